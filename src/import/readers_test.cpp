/*
 * Checks the statement readers from file bytes to finished lines, together with the helpers for
 * money, text encodings and CSV profiles. The sample files are string constants, and for OFX and
 * QIF they mostly go through ReadStatementFile, so that telling the format apart is tested along
 * with the reading. Expected amounts are signed cents, dates are yyyymmdd numbers, and payees are
 * compared both in code page 437 and in UTF-8. A bad line is expected to stay in its statement
 * with a reason, while a file that cannot be used carries an error of its own.
 */
#include "import/readers.h"

#include <gtest/gtest.h>

#include <string>

namespace norva {
namespace {

// An OFX 1.02 statement as banks send it: a header of NAME:VALUE lines,
// leaf tags never closed, a date with a time and zone, an entity and a
// Windows-1252 letter in the payee, and a second account.
const std::string kOfx1 =
    "OFXHEADER:100\r\nDATA:OFXSGML\r\nVERSION:102\r\nSECURITY:NONE\r\nENCODING:USASCII\r\n"
    "CHARSET:1252\r\nCOMPRESSION:NONE\r\nOLDFILEUID:NONE\r\nNEWFILEUID:NONE\r\n\r\n"
    "<OFX>\r\n<SIGNONMSGSRSV1><SONRS><STATUS><CODE>0<SEVERITY>INFO</STATUS>"
    "<DTSERVER>20261201120000<LANGUAGE>ENG</SONRS></SIGNONMSGSRSV1>\r\n"
    "<BANKMSGSRSV1><STMTTRNRS><TRNUID>1<STMTRS><CURDEF>USD\r\n"
    "<BANKACCTFROM><BANKID>121000248<ACCTID>000123456<ACCTTYPE>CHECKING</BANKACCTFROM>\r\n"
    "<BANKTRANLIST><DTSTART>20261101<DTEND>20261130\r\n"
    "<STMTTRN>\r\n<TRNTYPE>CHECK\r\n<DTPOSTED>20261128000000.000[-5:EST]\r\n"
    "<TRNAMT>-125.00\r\n<FITID>F1001\r\n<CHECKNUM>1234\r\n<NAME>Smith &amp; Sons\r\n"
    "</STMTTRN>\r\n"
    "<STMTTRN>\r\n<TRNTYPE>DEP\r\n<DTPOSTED>20261130233000[+12:NZST]\r\n<TRNAMT>1500.5\r\n"
    "<FITID>F1002\r\n<NAME>Caf\xE9 Payroll\r\n<MEMO>November\r\n</STMTTRN>\r\n"
    "<STMTTRN><TRNTYPE>SRVCHG<DTPOSTED>20261131<TRNAMT>-3.00<FITID>F1003</STMTTRN>\r\n"
    "</BANKTRANLIST><LEDGERBAL><BALAMT>2375.50<DTASOF>20261130</LEDGERBAL>"
    "<AVAILBAL><BALAMT>1.00<DTASOF>20261130</AVAILBAL>\r\n"
    "</STMTRS></STMTTRNRS></BANKMSGSRSV1>\r\n"
    "<CREDITCARDMSGSRSV1><CCSTMTTRNRS><CCSTMTRS><CCACCTFROM><ACCTID>4111-9</CCACCTFROM>"
    "<BANKTRANLIST><STMTTRN><TRNTYPE>DEBIT<DTPOSTED>20261105<TRNAMT>-20.00<FITID>C1"
    "<NAME>Fuel</BANKTRANLIST></CCSTMTRS></CCSTMTTRNRS></CREDITCARDMSGSRSV1></OFX>\r\n";

// OFX 2.x: XML, every tag closed, the payee in a PAYEE aggregate, extra
// tags of the QFX kind.
const std::string kOfx2 =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?>\n"
    "<?OFX OFXHEADER=\"200\" VERSION=\"211\" SECURITY=\"NONE\"?>\n"
    "<OFX><SIGNONMSGSRSV1><SONRS><INTU.BID>3000</INTU.BID></SONRS></SIGNONMSGSRSV1>\n"
    "<BANKMSGSRSV1><STMTTRNRS><STMTRS>\n"
    "  <BANKACCTFROM><BANKID>1</BANKID><ACCTID>99-1</ACCTID></BANKACCTFROM>\n"
    "  <BANKTRANLIST>\n"
    "    <STMTTRN><FITID>X1</FITID><TRNAMT>-42.10</TRNAMT><DTPOSTED>20261203</DTPOSTED>\n"
    "      <TRNTYPE>POS</TRNTYPE><PAYEE><NAME>M\xC3\xBCller &#38; Co "
    "&#x141;&#xD800;</NAME></PAYEE>\n"
    "    </STMTTRN>\n"
    "    <!-- a comment <STMTTRN> -->\n"
    "    <STMTTRN><TRNTYPE>INT</TRNTYPE><DTPOSTED>20261231</DTPOSTED>"
    "<TRNAMT>0.87</TRNAMT><FITID>X2</FITID><NAME/></STMTTRN>\n"
    "    <STMTTRN><TRNTYPE>DEBIT</TRNTYPE><DTPOSTED>2026-12-05</DTPOSTED>"
    "<TRNAMT>-1.00</TRNAMT><FITID>X3</FITID></STMTTRN>\n"
    "  </BANKTRANLIST>\n"
    "  <LEDGERBAL><BALAMT>-10.00</BALAMT><DTASOF>20261231</DTASOF></LEDGERBAL>\n"
    "</STMTRS></STMTTRNRS></BANKMSGSRSV1></OFX>\n";

// ASSERT guards the errors and sizes before anything is indexed, because a missing statement or
// line would otherwise be read out of range.
TEST(OfxReader, Version1SgmlWithUnclosedTagsZonesEntitiesAndTwoAccounts) {
  const StatementFile f = ReadStatementFile(kOfx1, {}, "", 50);
  ASSERT_EQ(f.error, "");
  EXPECT_EQ(f.format, StatementFormat::kOfx);
  ASSERT_EQ(f.statements.size(), 2u);
  const Statement& s = f.statements[0];
  EXPECT_EQ(s.accountId, "000123456");
  EXPECT_TRUE(s.hasClosing);
  // LEDGERBAL gives the closing balance of 2375.50; the AVAILBAL of 1.00 that follows it in the
  // sample must not replace it.
  EXPECT_EQ(s.closingCents, 237550);
  EXPECT_EQ(s.closingDate, 20261130);
  ASSERT_EQ(s.lines.size(), 3u);
  EXPECT_EQ(s.lines[0].date, 20261128);
  EXPECT_EQ(s.lines[0].cents, -12500);
  // Check numbers are brought to five digits with leading zeros, so 1234 becomes 01234.
  EXPECT_EQ(s.lines[0].checkNumber, "01234");
  EXPECT_EQ(s.lines[0].payee, "Smith & Sons");
  EXPECT_EQ(s.lines[0].fitid, "F1001");
  EXPECT_EQ(s.lines[0].kind, "CHECK");
  EXPECT_EQ(s.lines[0].lineNumber, 16);
  // The zone never moves the date: 23:30 at +12 is still the 30th.
  EXPECT_EQ(s.lines[1].date, 20261130);
  // One digit after the point is tenths: 1500.5 is 150050 cents, not 150005.
  EXPECT_EQ(s.lines[1].cents, 150050);
  // The sample's byte E9 is é in Windows-1252, which CHARSET:1252 names; code page 437 has the
  // same letter at 82.
  EXPECT_EQ(s.lines[1].payee, "Caf\x82 Payroll");
  EXPECT_EQ(s.lines[1].memo, "November");
  // The payee rules see the text as read, in UTF-8.
  EXPECT_EQ(s.lines[1].payeeText, "Caf\xC3\xA9 Payroll");
  EXPECT_EQ(s.lines[1].memoText, "November");
  EXPECT_EQ(s.lines[0].payeeText, "Smith & Sons");
  EXPECT_EQ(s.lines[1].error, "");
  // 31 November is no day: the line is kept, with its reason.
  EXPECT_EQ(s.lines[2].error, "bad date \"20261131\"");
  EXPECT_EQ(s.lines[2].fitid, "F1003");
  const Statement& card = f.statements[1];
  EXPECT_EQ(card.accountId, "4111-9");
  // The card's only STMTTRN has no end tag of its own, and the end of BANKTRANLIST must still
  // deliver it.
  ASSERT_EQ(card.lines.size(), 1u);
  EXPECT_EQ(card.lines[0].payee, "Fuel");
  EXPECT_EQ(card.lines[0].cents, -2000);
}

TEST(OfxReader, Version2Xml) {
  const StatementFile f = ReadStatementFile(kOfx2, {}, "", 50);
  ASSERT_EQ(f.error, "");
  ASSERT_EQ(f.statements.size(), 1u);
  const Statement& s = f.statements[0];
  EXPECT_EQ(s.accountId, "99-1");
  EXPECT_EQ(s.closingCents, -1000);
  // Three lines, not four: the STMTTRN inside the XML comment must not open a transaction.
  ASSERT_EQ(s.lines.size(), 3u);
  // The entity 141 hex is a letter that code page 437 lacks, and D800 hex is a surrogate and no
  // character at all, so both become a question mark here. In the UTF-8 text below only the
  // surrogate does.
  EXPECT_EQ(s.lines[0].payee, "M\x81ller & Co ??");
  EXPECT_EQ(s.lines[0].payeeText, "M\xC3\xBCller & Co \xC5\x81?");
  EXPECT_EQ(s.lines[0].cents, -4210);
  EXPECT_EQ(s.lines[0].kind, "POS");
  EXPECT_EQ(s.lines[1].kind, "INT");
  EXPECT_EQ(s.lines[1].cents, 87);
  // The empty element NAME/ gives an empty payee and must not swallow the text after it.
  EXPECT_EQ(s.lines[1].payee, "");
  // The hyphens break the run of eight digits that a date must open with, so the line is refused
  // although a person could read it.
  EXPECT_EQ(s.lines[2].error, "bad date \"2026-12-05\"");
}

// Neither a bare header nor an OFX body without a statement may pass as an empty success; both
// must set the file's error.
TEST(OfxReader, FilesThatHoldNoStatement) {
  EXPECT_NE(ReadOfx("OFXHEADER:100\r\n\r\n").error, "");
  EXPECT_NE(ReadOfx("<OFX><SIGNONMSGSRSV1></SIGNONMSGSRSV1></OFX>").error, "");
}

// QIF with two date styles (slash and apostrophe), a check number, a
// non-number N field, a record at the end without '^', and a card section.
const std::string kQif =
    "!Type:Bank\r\n"
    "D12/15/26\r\nT-1,234.56\r\nN1001\r\nPLandlord\r\nMDecember rent\r\nLRent\r\n^\r\n"
    "D12/16'26\r\nU25.00\r\nT25.00\r\nNDEP\r\nPRefund\r\n^\r\n"
    "D 6/ 4'18\r\nT-5\r\nPShop\r\n^\r\n"
    "D12/15/2026\r\nT1e3\r\n^\r\n"
    "!Type:CCard\r\n"
    "D1/2/27\r\nT-9.99\r\nPStream\r\n";

TEST(QifReader, FieldsDatesAndSections) {
  const StatementFile f = ReadStatementFile(kQif, {}, "", 50);
  ASSERT_EQ(f.error, "");
  EXPECT_EQ(f.format, StatementFormat::kQif);
  ASSERT_EQ(f.statements.size(), 2u);
  const auto& lines = f.statements[0].lines;
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(f.statements[0].qifType, "Bank");
  EXPECT_EQ(lines[0].date, 20261215);
  // The comma groups thousands and the point marks the cents, so -1,234.56 is -123456.
  EXPECT_EQ(lines[0].cents, -123456);
  EXPECT_EQ(lines[0].checkNumber, "01001");
  EXPECT_EQ(lines[0].payee, "Landlord");
  EXPECT_EQ(lines[0].memo, "December rent");
  EXPECT_EQ(lines[0].lineNumber, 2);
  EXPECT_EQ(lines[1].date, 20261216);
  // N also carries words such as DEP; these are no check number and leave the field empty.
  EXPECT_EQ(lines[1].checkNumber, "");
  // In 6/ 4'18 the day is padded with a blank and the year follows an apostrophe; 18 under the
  // pivot 50 is 2018.
  EXPECT_EQ(lines[2].date, 20180604);
  EXPECT_EQ(lines[2].cents, -500);
  EXPECT_EQ(lines[3].date, 20261215);
  // An exponent is not accepted as an amount. The date of the same record is still read, as the
  // check above shows.
  EXPECT_EQ(lines[3].error, "no amount \"1e3\"");
  EXPECT_EQ(f.statements[1].qifType, "CCard");
  ASSERT_EQ(f.statements[1].lines.size(), 1u);
  // The last record has no '^' and is closed by the end of the file. 1/2/27 could be read either
  // way, but the 12/15 dates keep the whole file month first, across sections.
  EXPECT_EQ(f.statements[1].lines[0].date, 20270102);
}

TEST(QifReader, DayFirstWhenTheFileNeedsItAndTheCenturyRule) {
  const StatementFile dmy = ReadQif("!Type:Bank\nD03/04/26\nT1\n^\nD25/04/26\nT1\n^\n", 50);
  ASSERT_EQ(dmy.statements.size(), 1u);
  // 03/04/26 alone would be March 4. The 25/04/26 in the next record can only be day first, and
  // that turns this date into 3 April as well.
  EXPECT_EQ(dmy.statements[0].lines[0].date, 20260403);
  EXPECT_EQ(dmy.statements[0].lines[1].date, 20260425);
  const StatementFile pivot = ReadQif("!Type:Cash\nD1/1/49\nT1\n^\n", 40);
  // With the pivot at 40 the year 49 belongs to the 1900s.
  EXPECT_EQ(pivot.statements[0].lines[0].date, 19490101);
  // An investment section is passed over, so no statement is left and the file itself reports an
  // error.
  EXPECT_NE(ReadQif("!Type:Invst\nD1/1/26\nT1\n^\n", 50).error, "");
}

// A mark of 0 leaves the decimal sign to be worked out from the text: 12,50 has two digits after
// the comma and is 12.50, while 1,234 has three and is a whole number. A given mark overrules
// this, so 1.250 with ',' is 1250.00. The largest amount is 9999999.99. A third decimal is refused
// in 1.005 but passes in 1.000, where nothing is lost.
TEST(Money, Table) {
  struct Case {
    const char* text;
    char mark;
    bool ok;
    int64_t cents;
  } cases[] = {
      {"-1,234.56", 0, true, -123456},
      {"12,50", 0, true, 1250},
      {"1.234,5", 0, true, 123450},
      {"1,234", 0, true, 123400},
      {"+100", 0, true, 10000},
      {"(12.50)", 0, true, -1250},
      {"12.50-", 0, true, -1250},
      {"$ 3.10", 0, true, 310},
      {"1.250", ',', true, 125000},
      {"9999999.99", 0, true, 999999999},
      {"10000000.00", 0, false, 0},
      {"1.005", '.', false, 0},
      {"1.000", '.', true, 100},
      {"", 0, false, 0},
      {"abc", 0, false, 0},
      {"-", 0, false, 0},
  };
  for (const Case& c : cases) {
    int64_t cents = 0;
    std::string why;
    EXPECT_EQ(ParseMoney(c.text, c.mark, &cents, &why), c.ok) << c.text;
    // The cents are compared only for accepted texts, since a refusal promises nothing about them.
    if (c.ok) {
      EXPECT_EQ(cents, c.cents) << c.text;
    }
  }
}

TEST(Text, EncodingsIntoCodePage437) {
  // Valid UTF-8 is taken as such under kAuto. The euro sign has no place in code page 437 and
  // becomes a question mark.
  EXPECT_EQ(ToCp437("Caf\xC3\xA9 \xE2\x82\xAC", TextEncoding::kAuto), "Caf\x82 ?");
  // A lone E9 is not valid UTF-8, so kAuto falls back to Windows-1252.
  EXPECT_EQ(ToCp437("Caf\xE9", TextEncoding::kAuto), "Caf\x82");
  // Tab and control bytes become blanks, which keeps the text free of anything below 20 hex.
  EXPECT_EQ(ToCp437("a\tb\x01", TextEncoding::kUtf8), "a b ");
  EXPECT_EQ(ToCp437("\xEF\xBB\xBFok", TextEncoding::kAuto), "ok");
  // The same text kept whole in UTF-8, for the payee rules.
  EXPECT_EQ(ToUtf8("\xC5\x81\xC3\xB3"
                   "d\xC5\xBA \xE2\x82\xAC",
                   TextEncoding::kAuto),
            "\xC5\x81\xC3\xB3"
            "d\xC5\xBA \xE2\x82\xAC");
  EXPECT_EQ(ToUtf8("Caf\xE9 \x80", TextEncoding::kAuto), "Caf\xC3\xA9 \xE2\x82\xAC");
  // With the encoding fixed as UTF-8 there is no fallback: the stray FF is replaced by a question
  // mark.
  EXPECT_EQ(ToUtf8("a\tb\x01\xFF", TextEncoding::kUtf8), "a b ?");
  EXPECT_EQ(ToUtf8("\xEF\xBB\xBFok", TextEncoding::kAuto), "ok");
}

const char kProfiles[] =
    "# two banks\n"
    "[First Bank]\nbank = 1\ndate = Date\namount = Amount\npayee = Description\n"
    "check = Check Number\n"
    "\n[Zweite Bank]\nbank = 2\nskip = 2\ndelimiter = ;\ndate = Buchungstag\n"
    "debit = Soll\ncredit = Haben\npayee = Empf\xC3\xA4nger\ndate order = DMY\ndecimal = ,\n"
    "\n[No header]\nheader = no\ndate = #1\namount = #2\ndebits positive = yes\n"
    "[Broken]\ndate = x\n";

TEST(CsvReader, ProfilesSignedAmountsAndDebitCreditColumns) {
  const ProfileFile profiles = ParseProfiles(kProfiles);
  ASSERT_EQ(profiles.profiles.size(), 3u);
  ASSERT_EQ(profiles.errors.size(), 1u);
  EXPECT_NE(profiles.errors[0].find("line 25"), std::string::npos) << profiles.errors[0];

  const StatementFile first = ReadStatementFile(
      "Date,Description,Amount,Check Number\r\n"
      "11/28/2026,\"Smith, J\",-125.00,1234\r\n"
      "\r\n"
      "11/30/2026,\"Pay \"\"Nov\"\"\",1500.50,\r\n",
      profiles.profiles, "", 50);
  ASSERT_EQ(first.error, "");
  EXPECT_EQ(first.profileName, "First Bank");
  EXPECT_EQ(first.profileBank, 1);
  const auto& a = first.statements.at(0).lines;
  ASSERT_EQ(a.size(), 2u);
  EXPECT_EQ(a[0].payee, "Smith, J");
  EXPECT_EQ(a[0].checkNumber, "01234");
  EXPECT_EQ(a[0].cents, -12500);
  EXPECT_EQ(a[1].payee, "Pay \"Nov\"");
  EXPECT_EQ(a[1].lineNumber, 4);

  const StatementFile second = ReadStatementFile(
      "Kontoauszug\nKonto 1;2\nBuchungstag;Empf\xC3\xA4nger;Soll;Haben\n"
      "01.12.2026;Miete;1.200,00;\n02.12.26;Lohn;;2.345,67\n03.12.26;Beides;1,00;2,00\n",
      profiles.profiles, "", 50);
  ASSERT_EQ(second.error, "");
  EXPECT_EQ(second.profileBank, 2);
  const auto& b = second.statements.at(0).lines;
  ASSERT_EQ(b.size(), 3u);
  EXPECT_EQ(b[0].date, 20261201);
  // A value in the debit column turns negative: 1.200,00 under Soll is -120000. The credit
  // 2.345,67 below stays positive.
  EXPECT_EQ(b[0].cents, -120000);
  EXPECT_EQ(b[0].lineNumber, 4);
  EXPECT_EQ(b[1].cents, 234567);
  EXPECT_EQ(b[1].payee, "Lohn");
  // With both columns filled the sign would be a guess, so the line is refused.
  EXPECT_EQ(b[2].error, "both a debit and a credit");

  // A profile without a header row has nothing to match against and is asked for by name, here in
  // another case than in the profile. Its "debits positive" setting turns 12.00 into -1200.
  const StatementFile headerless =
      ReadStatementFile("12/01/26,12.00\n", profiles.profiles, "no header", 50);
  ASSERT_EQ(headerless.error, "");
  EXPECT_EQ(headerless.statements.at(0).lines.at(0).cents, -1200);
}

TEST(CsvReader, UnknownLayoutsAreRefusedWithWhatIsMissing) {
  const ProfileFile profiles = ParseProfiles(kProfiles);
  const StatementFile unknown =
      ReadStatementFile("When,What,How much\n1/1/26,x,1\n", profiles.profiles, "", 50);
  EXPECT_NE(unknown.error.find("columns found \"When\", \"What\", \"How much\""), std::string::npos)
      << unknown.error;
  EXPECT_NE(unknown.error.find("profile \"First Bank\" misses date \"Date\""), std::string::npos)
      << unknown.error;
  EXPECT_NE(ReadStatementFile("a,b\n", {}, "", 50).error.find("has no profile"), std::string::npos);
  EXPECT_NE(ReadStatementFile("Date,Amount\n", profiles.profiles, "nobody", 50).error, "");
  // Two profiles with the same header: a name is needed.
  const ProfileFile twins = ParseProfiles("[A]\ndate=D\namount=X\n[B]\ndate=D\namount=X\n");
  EXPECT_NE(ReadStatementFile("D,X\n", twins.profiles, "", 50).error.find("several profiles"),
            std::string::npos);
  EXPECT_EQ(ReadStatementFile("D,X\n1/2/26,3\n", twins.profiles, "b", 50).error, "");
}

TEST(Detect, FormatComesFromTheContent) {
  EXPECT_EQ(DetectFormat(kOfx1), StatementFormat::kOfx);
  EXPECT_EQ(DetectFormat(kOfx2), StatementFormat::kOfx);
  // A byte order mark and an empty line before the '!' do not hide a QIF file.
  EXPECT_EQ(DetectFormat("\xEF\xBB\xBF\r\n!Type:Bank\n"), StatementFormat::kQif);
  EXPECT_EQ(DetectFormat("Date,Amount\n"), StatementFormat::kCsv);
  // A tag that is not OFX is not enough; what is neither OFX nor QIF counts as CSV.
  EXPECT_EQ(DetectFormat("<html>"), StatementFormat::kCsv);
}

}  // namespace
}  // namespace norva
