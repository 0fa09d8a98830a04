/*
 * Pins the matching rules by planning small statements against a trans.fil that each test writes
 * first. The fixture's Plan turns the outcome into short strings such as "match 2", so a test
 * reads as lines in and actions out. The plan stays in the fixture afterwards, and tests that need
 * more than the action look there for new records, refusal reasons, balances and alternatives.
 * Planning marks nothing in trans.fil, so a test can plan several times against the same records
 * and a match in one call does not use up the record for the next.
 */
#include "import/matching.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "import/testutil.h"

namespace norva {
namespace {

using testing::Cleared;
using testing::Line;
using testing::MakeStatement;
using testing::TransactionBytes;
using testing::WriteTransactions;

class MatchingTest : public ::testing::Test {
 protected:
  // Plans `lines` (a QIF statement) for bank 1 against trans.fil as
  // written; the actions in statement order, with the 1-based record
  // number each line answers ("match 2", "new").
  std::vector<std::string> Plan(const std::vector<StatementLine>& lines,
                                const ImportHistory& history = {},
                                StatementFormat format = StatementFormat::kQif) {
    // Kept in the fixture rather than in a local because ImportPlan holds a pointer to its
    // statement, and tests go on using the plan after this returns.
    statement = MakeStatement(format, lines, "ACC");
    // The pivot of 50 is what makes the 1949 line in the refusal test fail while the 2026 lines
    // pass.
    EXPECT_TRUE(PlanImport(*fs, statement, '1', history, 50, &plan));
    std::vector<std::string> out;
    for (const PlannedLine& p : plan.lines) {
      std::string text = ActionName(p.action);
      // A candidate of -1 adds no number. Conflicts and already cleared lines carry a candidate
      // too, so they are numbered like matches.
      if (p.candidate >= 0) text += " " + std::to_string(plan.records[p.candidate].index + 1);
      out.push_back(text);
    }
    return out;
  }

  // Declared first so that it is destroyed last, after the file system and the plan.
  testing::ScopedTempDir dir;
  std::unique_ptr<FileSystem> fs = NewPosixFileSystem();
  Statement statement;
  ImportPlan plan;
};

using Actions = std::vector<std::string>;

TEST_F(MatchingTest, ACheckClearsByItsNumberWeeksAfterItWasWritten) {
  // Both checks have the same amount and date, so only the number can tell them apart. The lines
  // come 27 days later, well past kMatchDays, so a match by date could not find them.
  WriteTransactions({TransactionBytes("110126", "01234", "Plumber", "000012500", 'C', '1'),
                     TransactionBytes("110126", "01235", "Grocer", "000012500", 'C', '1')});
  EXPECT_EQ(Plan({Line(20261128, -12500, "01234")}), (Actions{"match 1"}));
  EXPECT_EQ(Plan({Line(20261128, -12500, "01235")}), (Actions{"match 2"}));
}

TEST_F(MatchingTest, SameNumberAnotherAmountIsAConflict) {
  // The unnumbered line of 2 November below has this record's exact amount and is one day away, so
  // it would match if the conflict did not hold the record.
  WriteTransactions({TransactionBytes("110126", "01234", "Plumber", "000010000", 'C', '1')});
  EXPECT_EQ(Plan({Line(20261128, -11000, "01234")}), (Actions{"conflict 1"}));
  // The conflicting record is held for the user: no other line takes it.
  EXPECT_EQ(Plan({Line(20261102, -11000, "01234"), Line(20261102, -10000)}),
            (Actions{"conflict 1", "new"}));
}

TEST_F(MatchingTest, IdenticalLinesAndWeeklyPaymentsAreNeverMerged) {
  // Two equal card payments on one day, one of them entered: one match,
  // one new; with none entered, both new.
  WriteTransactions({TransactionBytes("120526", "00000", "Cafe", "000000450", 'C', '1')});
  EXPECT_EQ(Plan({Line(20261205, -450, "", "Cafe"), Line(20261205, -450, "", "Cafe")}),
            (Actions{"match 1", "new"}));
  // Empties trans.fil; the Cafe record would otherwise answer the first line again.
  WriteTransactions({});
  EXPECT_EQ(Plan({Line(20261205, -450, "", "Cafe"), Line(20261205, -450, "", "Cafe")}),
            (Actions{"new", "new"}));
  // Weekly payments of one amount each take their own record; the third
  // week, 7 days after a record already taken, is new.
  WriteTransactions({TransactionBytes("110326", "00000", "Gym", "000005000", 'C', '1'),
                     TransactionBytes("111026", "00000", "Gym", "000005000", 'C', '1')});
  // The lines stand newest first to show that posting date decides, not file order. 3 November
  // takes record 1 and 10 November record 2, which leaves 17 November with nothing. In file order,
  // 17 November would take record 2, 10 November would take record 1, and 3 November would be the
  // new one.
  EXPECT_EQ(Plan({Line(20261117, -5000), Line(20261110, -5000), Line(20261103, -5000)}),
            (Actions{"new", "match 2", "match 1"}));
}

TEST_F(MatchingTest, NearestDateFirstTiesToTheEarliestRecordWithinSevenDays) {
  // Seen from 8 November, A is 3 days off and B and C are 1 day off. E is on the very day, but its
  // type C makes it -2000, so it cannot answer a deposit.
  WriteTransactions({TransactionBytes("110526", "00000", "A", "000002000", 'D', '1'),
                     TransactionBytes("110926", "00000", "B", "000002000", 'D', '1'),
                     TransactionBytes("110926", "00000", "C", "000002000", 'D', '1'),
                     TransactionBytes("110926", "00000", "D", "000002000", 'D', '2'),
                     TransactionBytes("110826", "00000", "E", "000002000", 'C', '1')});
  // A deposit line: the records of 9 November (the earlier one first),
  // then 5 November; bank 2 and the check never.
  EXPECT_EQ(Plan({Line(20261108, 2000), Line(20261108, 2000), Line(20261108, 2000),
                  Line(20261108, 2000)}),
            (Actions{"match 2", "match 3", "match 1", "new"}));
  // Eight days apart is too far.
  EXPECT_EQ(Plan({Line(20261117, 2000)}), (Actions{"new"}));
  // Exactly 7 days after 9 November, so the limit is inclusive. Records 2 and 3 tie and the
  // earlier one wins.
  EXPECT_EQ(Plan({Line(20261116, 2000)}), (Actions{"match 2"}));
}

TEST_F(MatchingTest, RecordsBalancedByHandAnswerAsAlreadyCleared) {
  const std::string byHand =
      Cleared(TransactionBytes("120126", "00000", "Rent", "000090000", 'C', '1'));
  // Dated two months before its line: a cleared check is also found by number whatever its date.
  const std::string check =
      Cleared(TransactionBytes("100126", "00077", "Old", "000001000", 'C', '1'));
  WriteTransactions({byHand, check});
  EXPECT_EQ(Plan({Line(20261202, -90000), Line(20261202, -90000), Line(20261201, -1000, "00077")}),
            (Actions{"already cleared 1", "new", "already cleared 2"}));
  // The same record, cleared by an earlier import, answers nothing: a
  // weekly payment of that amount is new.
  TransactionRecord r;
  // Rebuilds the record from the bytes written to the file, so that RecordKey sees the same fields
  // as the planner.
  std::memcpy(&r, byHand.data(), sizeof r);
  ImportHistory history;
  // Without this entry the line below, 4 days after the record, would come out as already cleared.
  history.recordKeys[RecordKey(r)] = 1;
  EXPECT_EQ(Plan({Line(20261205, -90000)}, history), (Actions{"new"}));
}

TEST_F(MatchingTest, LinesBroughtInBeforeAreAlreadyImportedAsOftenAsLogged) {
  WriteTransactions({});
  const std::vector<StatementLine> lines = {Line(20261205, -450, "", "Cafe"),
                                            Line(20261205, -450, "", "Cafe")};
  // Built without the account that Plan passes. A QIF identity is made of bank, date, amount,
  // check number and payee, so the logged identity still fits.
  statement = MakeStatement(StatementFormat::kQif, lines);
  ImportHistory history;
  // Both lines have this same identity, so the count alone decides how many of them are taken as
  // imported.
  history.identities[LineIdentity(statement, lines[0], '1')] = 1;
  EXPECT_EQ(Plan(lines, history), (Actions{"already imported", "new"}));
  history.identities[LineIdentity(statement, lines[0], '1')] = 2;
  EXPECT_EQ(Plan(lines, history), (Actions{"already imported", "already imported"}));
  // OFX lines by account, FITID and amount, whatever else they say.
  const std::vector<StatementLine> ofx = {Line(20261205, -450, "", "Cafe", "F1")};
  // Here the account must be the one Plan uses, because an OFX identity contains it.
  Statement s = MakeStatement(StatementFormat::kOfx, ofx, "ACC");
  StatementLine moved = ofx[0];
  moved.date = 20261206;
  moved.payee = "CAFE";
  ImportHistory ofxHistory;
  ofxHistory.identities[LineIdentity(s, moved, '1')] = 1;
  EXPECT_EQ(Plan(ofx, ofxHistory, StatementFormat::kOfx), (Actions{"already imported"}));
}

TEST_F(MatchingTest, NewRecordsAndRefusedLines) {
  WriteTransactions({});
  std::vector<StatementLine> lines = {Line(20261201, -2500, "00042", "Electric"),
                                      Line(20261202, 10000, "", "", ""),
                                      Line(20261203, -300),
                                      Line(20261204, 12),
                                      Line(20261205, -100),
                                      Line(19491231, -100)};
  // With no payee, the memo has to supply the description.
  lines[1].memo = "Salary";
  // The kind overrides the sign: SRVCHG gives type S and INT gives type I, where a plain negative
  // line gives C and a plain positive one D.
  lines[2].kind = "SRVCHG";
  lines[3].kind = "INT";
  lines[4].error = "bad date \"x\"";
  EXPECT_EQ(Plan(lines), (Actions{"new", "new", "new", "new", "refused", "refused"}));
  // Compares the whole record, so the blank category and the cleared mark are checked along with
  // the text. The amount is stored without a sign; type C carries it.
  EXPECT_EQ(testing::Bytes(plan.lines[0].newRecord),
            testing::TransactionBytes("120126", "00042", "Electric", "000002500", 'C', '1', "  ",
                                      ' ', 'Y'));
  EXPECT_EQ(std::string(plan.lines[1].newRecord.description, 6), "Salary");
  EXPECT_EQ(plan.lines[1].newRecord.type, 'D');
  EXPECT_EQ(plan.lines[2].newRecord.type, 'S');
  EXPECT_EQ(plan.lines[3].newRecord.type, 'I');
  EXPECT_EQ(plan.lines[4].reason, "bad date \"x\"");
  // 31 December 1949 is a real day, but its two-digit year does not stand for 1949 under pivot 50.
  EXPECT_NE(plan.lines[5].reason.find("century"), std::string::npos);
}

TEST_F(MatchingTest, ClearedBalanceAndPickingAnotherCandidate) {
  WriteTransactions({Cleared(TransactionBytes("110126", "00000", "In", "000100000", 'D', '1')),
                     Cleared(TransactionBytes("110226", "00000", "Out", "000025050", 'C', '1')),
                     Cleared(TransactionBytes("110226", "00000", "Other", "000000100", 'C', '2')),
                     TransactionBytes("110526", "00000", "X", "000001000", 'C', '1'),
                     TransactionBytes("110626", "00000", "Y", "000001000", 'C', '1')});
  EXPECT_EQ(Plan({Line(20261106, -1000)}), (Actions{"match 5"}));
  // 100000 - 25050 = 74950. The cleared record of bank 2 and the two uncleared ones stay out of
  // the sum.
  EXPECT_EQ(plan.clearedCents, 74950);
  EXPECT_EQ(plan.recordCount, 5);
  // An ASSERT, because the calls below index into the alternatives.
  ASSERT_EQ(plan.lines[0].alternatives.size(), 2u);
  // Alternative 0 is X, one day from the line, in place of Y, which matched on the exact day.
  EXPECT_TRUE(ChooseAlternative(plan, 0, 0));
  EXPECT_EQ(plan.records[plan.lines[0].candidate].index, 3);
  EXPECT_TRUE(ChooseAlternative(plan, 0, -1));
  EXPECT_EQ(plan.lines[0].action, LineAction::kNew);
}

}  // namespace
}  // namespace norva
