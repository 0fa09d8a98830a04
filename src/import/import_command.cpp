/*
 * Turns the words of the command line into a request and carries out an import, or its undoing, on
 * one folder without a screen. A run goes from the folder's lock to the loaded file, a bank for
 * each statement and the category rules, and then plans and applies (or lists) one statement after
 * another. Banks and rules are settled before the first plan, so an account without a bank stops
 * the run before anything is applied. Listing, balances and applying all work from the same plan.
 * Results go to `out` as tab-separated lines, messages to `err`.
 */
#include <memory>
#include <string>
#include <vector>

#include "console/command_line.h"
#include "console/dates.h"
#include "host/cp437.h"
#include "import/import.h"
#include "import/line_rules.h"
#include "rules/rules_command.h"

namespace norva {
namespace {

// A statement file larger than this is no bank's statement.
constexpr int64_t kMaxStatementBytes = 64 << 20;

// The listing is UTF-8, while the texts passed in here are CP437 with one byte a character: 0x82
// becomes the two bytes of é. The cast keeps bytes from 0x80 up from turning negative where char
// is signed.
std::string Utf8(const std::string& cp437) {
  std::string out;
  for (char c : cp437) AppendUtf8(&out, Cp437ToUnicode(static_cast<uint8_t>(c)));
  return out;
}

// One line of the listing: the line (its FITID for OFX), date, check
// number, amount, payee, action, the record it answers, and for a new
// line the category its record gets and the line of the rule that set it.
void ListLine(const ImportPlan& plan, const PlannedLine& p, std::ostream& out) {
  const Statement& s = *plan.statement;
  const StatementLine& l = s.lines[p.line];
  const bool byFitid = s.format == StatementFormat::kOfx && !l.fitid.empty();
  // Each line has nine tab-separated columns; one without a value stays empty but keeps its tab,
  // so the columns do not shift. An OFX line without a FITID is named by its line number, as are
  // QIF and CSV lines.
  out << (byFitid ? Utf8(l.fitid) : std::to_string(l.lineNumber)) << '\t'
      << (l.date ? IsoDate(l.date) : "") << '\t' << l.checkNumber << '\t'
      << (l.error.empty() ? CentsText(l.cents) : "") << '\t'
      << Utf8(l.payee.empty() ? l.memo : l.payee) << '\t' << ActionName(p.action);
  if (p.action == LineAction::kRefused) out << ": " << Utf8(p.reason);
  out << '\t';
  // Records are listed from 1, so index 0 shows as 1; a negative candidate means the line answers
  // no record.
  if (p.candidate >= 0) out << plan.records[p.candidate].index + 1;
  out << '\t';
  if (p.action == LineAction::kNew && HasCategory(p)) {
    std::string code = Utf8(std::string(p.newRecord.categoryCode, 2));
    while (!code.empty() && code.back() == ' ') code.pop_back();
    out << code;
  }
  out << '\t';
  if (p.action == LineAction::kNew && p.categoryOrigin == CategoryOrigin::kRule) out << p.ruleLine;
  out << '\n';
}

// The statement's closing balance and the bank's cleared balance once the
// plan is applied.
void ListBalances(const ImportPlan& plan, std::ostream& out) {
  const Statement& s = *plan.statement;
  out << "closing\t" << (s.hasClosing ? CentsText(s.closingCents) : "") << '\n';
  out << "cleared\t" << CentsText(ClearedAfter(plan)) << '\n';
}

int Undo(FileSystem& fs, std::ostream& out, std::ostream& err) {
  const UndoResult undo = UndoLastImport(fs);
  if (undo.status == UndoResult::kUndone) {
    out << "undone\t" << Utf8(undo.undone.file) << '\t' << undo.undone.bank << '\t'
        << Utf8(undo.undone.when) << '\n';
    return kImportOk;
  }
  err << "norva import: " << Utf8(undo.message) << '\n';
  return kImportFailed;
}

}  // namespace

// Works in two steps: the loop reads the options and collects the plain words, and only then are
// the words given out as FILE and FOLDER, because --undo may come after them. The first error or
// --help ends the parse: `--help --bank 12` gives the help, `--bank 12 --help` the error.
ImportCommandLine ParseImportCommandLine(const std::vector<std::string>& args) {
  ImportCommandLine line;
  ImportRequest& r = line.request;
  auto bad = [&line](std::string why) {
    line.action = ImportCommandLine::Action::kBad;
    line.error = std::move(why);
    return line;
  };
  bool haveFile = false, haveFolder = false, options = true, modeGiven = false;
  std::vector<std::string> words;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // True when the option is there, even if its value is missing; the error is then left in
    // line.error, so each caller tests that before it uses the value. `i` goes in by address
    // because `--bank 2` takes two words and `--bank=2` only one.
    auto value = [&](const std::string& name, std::string* out) {
      const OptionValue got = ReadOptionValue(args, &i, name, out);
      if (got == OptionValue::kMissing) line.error = name + " needs a value";
      return got != OptionValue::kAbsent;
    };
    auto mode = [&](ImportRequest::Mode m) {
      // The flag is needed because r.mode starts as kScreen, which would otherwise clash with the
      // first mode option. Giving the same mode twice is allowed.
      if (modeGiven && r.mode != m) return false;
      r.mode = m;
      modeGiven = true;
      return true;
    };
    std::string v;
    if (options && arg == "--") {
      options = false;
    } else if (options && (arg == "--help" || arg == "-h")) {
      line.action = ImportCommandLine::Action::kHelp;
      return line;
    } else if (options && arg == "--dry-run") {
      if (!mode(ImportRequest::Mode::kDryRun))
        return bad("--dry-run, --apply and --undo exclude each other");
    } else if (options && arg == "--apply") {
      if (!mode(ImportRequest::Mode::kApply))
        return bad("--dry-run, --apply and --undo exclude each other");
    } else if (options && arg == "--undo") {
      if (!mode(ImportRequest::Mode::kUndo))
        return bad("--dry-run, --apply and --undo exclude each other");
    } else if (options && value("--bank", &v)) {
      if (!line.error.empty()) return bad(line.error);
      if (v.size() != 1 || v[0] < '1' || v[0] > '9')
        return bad("the bank is 1 to 9, not \"" + v + "\"");
      r.bank = v[0];
    } else if (options && value("--profile", &v)) {
      if (!line.error.empty()) return bad(line.error);
      if (v.empty()) return bad("the profile name is empty");
      r.profile = v;
    } else if (options && value("--century-pivot", &v)) {
      if (!line.error.empty()) return bad(line.error);
      if (!ParseCenturyPivot(v, &r.centuryPivot)) {
        return bad(std::string(kCenturyPivotRule) + "\"" + v + "\"");
      }
    } else if (options && arg.size() > 1 && arg[0] == '-') {
      return bad("unknown option " + arg);
    } else {
      if (arg.empty()) return bad("an empty name was given");
      words.push_back(arg);
    }
  }
  // FILE and FOLDER by position: with --undo there is no FILE.
  const bool undo = r.mode == ImportRequest::Mode::kUndo;
  for (const std::string& w : words) {
    if (!undo && !haveFile) {
      r.file = w;
      haveFile = true;
    } else if (!haveFolder) {
      r.folder = w;
      haveFolder = true;
    } else {
      return bad("too many names given");
    }
  }
  if (!undo && !haveFile) return bad("name the statement file to import");
  if (undo && (r.bank || !r.profile.empty())) return bad("--undo takes no --bank or --profile");
  return line;
}

// The pivot's default and the exit statuses are written out by hand here and must be kept in step
// with ImportRequest and the status constants in import.h.
const char* ImportUsageText() {
  return "usage: norva import FILE [--bank N] [--profile NAME] [--century-pivot YY]\n"
         "                   [--dry-run | --apply] [FOLDER]\n"
         "       norva import --undo [FOLDER]\n"
         "\n"
         "Brings a bank's statement (OFX, QFX, QIF, or CSV through a profile of\n"
         "import.prf) into the checkbook of FOLDER (default: the current\n"
         "directory): each line is matched to a record, or added as a new one,\n"
         "cleared. FILE is read relative to the directory the command starts in.\n"
         "Without --dry-run or --apply the review screen opens.\n"
         "\n"
         "  --bank N            the bank (1 to 9) of a QIF or CSV file, or of an OFX\n"
         "                      account imported for the first time\n"
         "  --profile NAME      the CSV profile to read the file with\n"
         "  --century-pivot YY  two-digit years below YY are 20yy, the others 19yy\n"
         "                      (default 50)\n"
         "  --dry-run           list what would be done; change nothing\n"
         "  --apply             apply without the screen; conflicts and refused\n"
         "                      lines are listed and left alone\n"
         "  --undo              undo the last import while trans.fil is unchanged\n"
         "  -h, --help          print this text and exit\n"
         "\n"
         "Exit status: 0 done, 1 a file or data error (nothing applied), 2 a bad\n"
         "command line, 3 another copy of NORVA runs in the folder, 4 an account\n"
         "tied to no bank and no --bank. See norva(1).\n";
}

std::string CentsText(int64_t cents) {
  const bool negative = cents < 0;
  // Negated as unsigned, since the lowest int64_t has no positive counterpart. For -12505 `v` is
  // 12505, which gives 125, 0 and 5 and so "-125.05"; writing the two digits one by one keeps the
  // zero in front of 5 cents.
  const uint64_t v = negative ? 0 - static_cast<uint64_t>(cents) : static_cast<uint64_t>(cents);
  std::string text =
      std::to_string(v / 100) + "." + std::to_string(v % 100 / 10) + std::to_string(v % 10);
  return negative ? "-" + text : text;
}

// Works from the plan alone and reads no file, so it serves for a dry run as well. A cleared
// balance of 1000.00 with a match of -25.00 and a new line of 50.00 gives 1025.00. Lines with
// other actions, such as conflicts, add nothing.
int64_t ClearedAfter(const ImportPlan& plan) {
  int64_t cleared = plan.clearedCents;
  for (const PlannedLine& p : plan.lines) {
    if (p.action == LineAction::kMatch && p.candidate >= 0) {
      cleared += plan.records[p.candidate].cents;
    } else if (p.action == LineAction::kNew && p.reason.empty()) {
      int64_t cents = 0;
      if (RecordCents(p.newRecord, &cents)) cleared += cents;
    }
  }
  return cleared;
}

// Reads the whole file into memory first, as the readers work on one piece of text. False stands
// for an error of the file as a whole; bad lines within a readable statement carry their own
// `error` and the result is still true.
bool LoadStatement(FileSystem& fs, const std::string& path, const ImportRequest& request,
                   StatementFile* file, std::string* error, std::vector<std::string>* notes) {
  std::unique_ptr<File> f;
  const OpenResult opened = fs.OpenForReading(path, &f);
  if (opened != OpenResult::kOk) {
    *error = path + ": " + (opened == OpenResult::kNotFound ? "no such file" : "cannot be read");
    return false;
  }
  const int64_t size = f->Size();
  if (size > kMaxStatementBytes) {
    *error = path + ": too large for a statement";
    return false;
  }
  std::string bytes;
  std::vector<char> piece(64 * 1024);
  for (;;) {
    const int32_t got = f->Read(piece.data(), static_cast<uint32_t>(piece.size()));
    if (got < 0) {
      *error = path + ": cannot be read";
      return false;
    }
    if (got == 0) break;
    bytes.append(piece.data(), static_cast<size_t>(got));
    // The bytes really read are counted too, so the limit holds even if the file grew after Size()
    // was asked. A file of exactly the limit is still accepted.
    if (static_cast<int64_t>(bytes.size()) > kMaxStatementBytes) {
      *error = path + ": too large for a statement";
      return false;
    }
  }
  std::vector<CsvProfile> profiles;
  std::unique_ptr<File> p;
  // import.prf is optional: when it cannot be opened the profile list stays empty, and with an
  // empty list ReadCsv refuses every file.
  if (fs.OpenForReading(kProfileFileName, &p) == OpenResult::kOk) {
    std::string text;
    for (;;) {
      const int32_t got = p->Read(piece.data(), static_cast<uint32_t>(piece.size()));
      if (got <= 0) break;
      text.append(piece.data(), static_cast<size_t>(got));
      if (text.size() > (1u << 20)) break;
    }
    ProfileFile parsed = ParseProfiles(text);
    profiles = std::move(parsed.profiles);
    for (std::string& e : parsed.errors) notes->push_back(std::move(e));
  }
  *file = ReadStatementFile(bytes, profiles, request.profile, request.centuryPivot);
  if (!file->error.empty()) {
    *error = path + (file->errorLine ? ", line " + std::to_string(file->errorLine) : "") + ": " +
             file->error;
    return false;
  }
  return true;
}

char StatementBank(const Statement& statement, const StatementFile& file,
                   const std::vector<AccountTie>& ties, char requested) {
  if (statement.format == StatementFormat::kOfx) {
    if (const char tied = BankOfAccount(ties, statement.accountId)) return tied;
  }
  if (requested) return requested;
  if (file.profileBank > 0) return static_cast<char>('0' + file.profileBank);
  return 0;
}

int RunImportCommand(FileSystem& fs, const ImportRequest& request, const std::string& when,
                     std::ostream& out, std::ostream& err) {
  const bool writes = request.mode != ImportRequest::Mode::kDryRun;
  // A dry run changes nothing and so takes no lock; it can list a plan while another copy of NORVA
  // is running.
  if (writes && fs.LockFolder() == FileSystem::LockResult::kHeld) {
    err << "norva import: another copy of NORVA is running in this folder; nothing was done\n";
    return kImportLocked;
  }
  if (request.mode == ImportRequest::Mode::kUndo) return Undo(fs, out, err);

  StatementFile file;
  std::string error;
  std::vector<std::string> notes;
  const bool loaded = LoadStatement(fs, request.file, request, &file, &error, &notes);
  // Printed before the result of loading is looked at: a profile left out for an error may be why
  // the file's layout was not recognised.
  for (const std::string& note : notes) err << "norva import: " << Utf8(note) << '\n';
  if (!loaded) {
    err << "norva import: " << Utf8(error) << '\n';
    return kImportFailed;
  }
  const std::vector<AccountTie> ties = LoadAccountTies(fs);
  std::vector<char> banks;
  for (const Statement& s : file.statements) {
    const char tied = s.format == StatementFormat::kOfx ? BankOfAccount(ties, s.accountId) : 0;
    // Without this check StatementBank would let the tie win and quietly ignore --bank: an account
    // tied to bank 1 and imported with --bank 2 would land in bank 1.
    if (tied && request.bank && tied != request.bank) {
      err << "norva import: account " << Utf8(s.accountId) << " is tied to bank " << tied
          << " in import.acc, not bank " << request.bank << "; nothing was done\n";
      return kImportFailed;
    }
    banks.push_back(StatementBank(s, file, ties, request.bank));
    if (banks.back() == 0) {
      err << "norva import: "
          << (s.format == StatementFormat::kOfx
                  ? "account " + Utf8(s.accountId) + " is tied to no bank"
                  : std::string("the file names no bank"))
          << "; say which with --bank N\n";
      return kImportNoBank;
    }
  }

  // The rules of the folder; a file with an error applies nothing.
  CategoryCodeList codes;
  if (ReadLiveCategoryCodes(fs, &codes, &error) == OpenResult::kFailed) {
    err << "norva import: " << error << "; nothing was applied\n";
    return kImportFailed;
  }
  const RuleSet rules = LoadRules(fs, codes);
  if (!rules.Ok()) {
    for (const RuleError& e : rules.Errors()) {
      err << "norva import: " << kRulesFileName;
      if (e.line > 0) err << ":" << e.line;
      err << ": " << e.message << '\n';
    }
    // Applying would write new records without the categories the rules are there to set, so it
    // stops here; a dry run writes nothing and goes on.
    if (request.mode == ImportRequest::Mode::kApply) {
      err << "norva import: " << kRulesFileName << " has errors; nothing was applied\n";
      return kImportFailed;
    }
    err << "norva import: " << kRulesFileName << " has errors; the plan is listed without rules\n";
  }

  int status = kImportOk;
  for (size_t i = 0; i < file.statements.size(); ++i) {
    const Statement& s = file.statements[i];
    std::vector<LoggedImport> logged;
    ImportPlan plan;
    // The log is read and the plan made afresh for each statement, because applying the one before
    // has changed trans.fil; a plan made earlier would not know the records added since.
    if (!ReadImportLog(fs, &logged)) {
      err << "norva import: import.log cannot be read; nothing was applied\n";
      return kImportFailed;
    }
    if (!PlanImport(fs, s, banks[i], HistoryOf(logged), request.centuryPivot, &plan)) {
      err << "norva import: trans.fil cannot be read; nothing was applied\n";
      return kImportFailed;
    }
    // Has to run on the filled plan and before it is listed or applied, so that new lines have
    // their category and the line of the rule behind it by then.
    MatchPlanRules(plan, &rules, nullptr);
    out << "statement\t" << FormatName(s.format) << '\t' << Utf8(s.accountId) << '\t' << banks[i]
        << '\n';
    if (request.mode == ImportRequest::Mode::kDryRun) {
      for (const PlannedLine& p : plan.lines) ListLine(plan, p, out);
      ListBalances(plan, out);
      continue;
    }
    const ApplyResult applied = ApplyPlan(fs, plan, request.file, when);
    if (applied.status == ApplyResult::kFailed) {
      err << "norva import: " << Utf8(applied.message) << '\n';
      return kImportFailed;
    }
    // Tied only after the apply succeeded, so a failed one leaves no tie behind. Once the tie is
    // saved, the next import of the account needs no --bank.
    if (s.format == StatementFormat::kOfx && !BankOfAccount(ties, s.accountId) &&
        !SaveAccountTie(fs, s.accountId, banks[i])) {
      err << "norva import: import.acc could not be written\n";
      status = kImportFailed;
    }
    const PlanCounts counts = CountActions(plan);
    out << "applied\t" << counts.matched << " matched\t" << counts.added << " new\t"
        << counts.alreadyImported << " already imported\t" << counts.alreadyCleared
        << " already cleared\t" << counts.conflicts << " conflicts\t" << counts.refused
        << " refused\n";
    // A dry run lists every line; here the counts speak for the rest, and only the lines left
    // alone are listed for the user to settle.
    for (const PlannedLine& p : plan.lines) {
      if (p.action == LineAction::kConflict || p.action == LineAction::kRefused) {
        ListLine(plan, p, out);
      }
    }
    ListBalances(plan, out);
  }
  return status;
}

}  // namespace norva
