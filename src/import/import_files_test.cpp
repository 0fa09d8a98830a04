/*
 * Runs imports on real files, from planning through applying, logging and undoing, and compares
 * the bytes that result. The fixture holds one statement of three lines: one that matches a
 * record, one that conflicts and one that is new. PlanAndApply reads the log before it plans, so a
 * second call in the same test sees what the first one logged. The file system is wrapped so that
 * a chosen call can be made to fail, which the longest test uses to stop an import at each point
 * in turn.
 */
#include "import/import_files.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "console/replace_file.h"
#include "host/fault_file_system.h"
#include "import/testutil.h"

namespace norva {
namespace {

using testing::Cleared;
using testing::FileExists;
using testing::Line;
using testing::MakeStatement;
using testing::ReadFile;
using testing::TransactionBytes;
using testing::WriteFile;
using testing::WriteTransactions;

// Check 1234 of 125.00 on bank 1. The first statement line has the same number and amount, so they
// match although 27 days lie between them.
const std::string kCheck = TransactionBytes("110126", "01234", "Plumber", "000012500", 'C', '1');
const std::string kOpen = TransactionBytes("110326", "00099", "Roofer", "000030000", 'C', '1');
// The same 125.00, but on bank 2: an import for bank 1 must pass over it and keep its bytes.
const std::string kOther = TransactionBytes("110526", "00000", "Pay", "000012500", 'D', '2');

class ImportFilesTest : public ::testing::Test {
 protected:
  ImportFilesTest() {
    auto faults = std::make_unique<FaultFileSystem>(NewPosixFileSystem());
    // Taken before the move: fs owns the object from then on, and this pointer is good only as
    // long as fs holds it.
    faulty = faults.get();
    fs = std::move(faults);
    statement = MakeStatement(
        StatementFormat::kOfx,
        {Line(20261128, -12500, "01234", "", "F1"), Line(20261129, -30500, "00099", "", "F2"),
         Line(20261130, 4000, "", "Refund", "F3")},
        "ACC");
  }

  // A plan that cannot be made (a file that cannot be read) is a failed
  // apply.
  ApplyResult PlanAndApply() {
    std::vector<LoggedImport> logged;
    if (!ReadImportLog(*fs, &logged) ||
        !PlanImport(*fs, statement, '1', HistoryOf(logged), 50, &plan)) {
      ApplyResult failed;
      // The default status is kNothing, which would make a failed plan look like an import with
      // nothing to do.
      failed.status = ApplyResult::kFailed;
      return failed;
    }
    return ApplyPlan(*fs, plan, "stmt.ofx", "2026-12-01");
  }

  // Declared first, so it is built before the file system and destroyed after it.
  testing::ScopedTempDir dir;
  FaultFileSystem* faulty = nullptr;
  std::unique_ptr<FileSystem> fs;
  // The plan keeps a pointer to this statement, so it must stay alive and in place while the plan
  // is used.
  Statement statement;
  ImportPlan plan;
};

// What the refund line must become: 20261130 as 113026, 4000 cents as 000004000, type D for money
// coming in, a blank category and the cleared mark.
const std::string kRefund =
    TransactionBytes("113026", "00000", "Refund", "000004000", 'D', '1', "  ", ' ', 'Y');

TEST_F(ImportFilesTest, ApplyMarksAppendsKeepsTheOldFileAndLogs) {
  WriteTransactions({kCheck, kOther, kOpen});
  WriteFile("trans.bkp", "backup of the sort");
  const std::string before = ReadFile("trans.fil");
  const ApplyResult applied = PlanAndApply();
  ASSERT_EQ(applied.status, ApplyResult::kApplied) << applied.message;
  EXPECT_EQ(applied.matched, 1);
  EXPECT_EQ(applied.added, 1);
  // The conflict (check 99 of 300.00 against 305.00) is left alone.
  EXPECT_EQ(ReadFile("trans.fil"), Cleared(kCheck) + kOther + kOpen + kRefund);
  EXPECT_EQ(ReadFile("trans.imp"), before);
  EXPECT_EQ(ReadFile("trans.bkp"), "backup of the sort");
  std::vector<LoggedImport> logged;
  ASSERT_TRUE(ReadImportLog(*fs, &logged));
  ASSERT_EQ(logged.size(), 1u);
  EXPECT_EQ(logged[0].file, "stmt.ofx");
  EXPECT_EQ(logged[0].bank, '1');
  // The match and the new record are logged, the conflict is not, so it is decided afresh at the
  // next import.
  EXPECT_EQ(logged[0].lines.size(), 2u);
  std::string sum;
  ASSERT_TRUE(FileChecksum(*fs, "trans.fil", &sum));
  EXPECT_EQ(logged[0].afterSum, sum);
  ASSERT_TRUE(FileChecksum(*fs, "trans.imp", &sum));
  EXPECT_EQ(logged[0].beforeSum, sum);

  // The same statement again brings nothing and touches no file.
  const std::string after = ReadFile("trans.fil");
  const std::string log = ReadFile("import.log");
  const ApplyResult again = PlanAndApply();
  EXPECT_EQ(again.status, ApplyResult::kNothing);
  // F1 and F3 are in the log by now. F2 is not and still differs in amount, so it is a conflict
  // again, which alone gives nothing to apply.
  EXPECT_EQ(CountActions(plan).alreadyImported, 2);
  EXPECT_EQ(CountActions(plan).conflicts, 1);
  EXPECT_EQ(ReadFile("trans.fil"), after);
  EXPECT_EQ(ReadFile("import.log"), log);
  EXPECT_EQ(ReadFile("trans.imp"), before);
}

TEST_F(ImportFilesTest, UndoGivesTransFilBackByteForByteOnlyWhileItIsUnchanged) {
  WriteTransactions({kCheck, kOther, kOpen});
  const std::string before = ReadFile("trans.fil");
  ASSERT_EQ(PlanAndApply().status, ApplyResult::kApplied);
  const UndoResult undone = UndoLastImport(*fs);
  EXPECT_EQ(undone.status, UndoResult::kUndone) << undone.message;
  EXPECT_EQ(ReadFile("trans.fil"), before);
  EXPECT_EQ(ReadFile("import.log"), "");
  // The undo took the only block out of the log, which also lets the same statement be applied
  // once more below.
  EXPECT_EQ(UndoLastImport(*fs).status, UndoResult::kNothing);

  // After a later entry the undo is refused and names trans.imp.
  ASSERT_EQ(PlanAndApply().status, ApplyResult::kApplied);
  // One more record at the end is enough to change the checksum the undo compares.
  WriteFile("trans.fil", ReadFile("trans.fil") + kOther);
  const std::string entered = ReadFile("trans.fil");
  const UndoResult refused = UndoLastImport(*fs);
  EXPECT_EQ(refused.status, UndoResult::kChanged);
  EXPECT_NE(refused.message.find("trans.imp"), std::string::npos);
  EXPECT_EQ(ReadFile("trans.fil"), entered);
  EXPECT_NE(ReadFile("import.log"), "");
}

TEST_F(ImportFilesTest, AChangedTransFilIsNotApplied) {
  WriteTransactions({kCheck, kOther, kOpen});
  ASSERT_TRUE(PlanImport(*fs, statement, '1', {}, 50, &plan));
  // The same records and the same size, with the first two swapped. The plan refers to records by
  // position, so its match at position 0 would now fall on the record of bank 2.
  WriteTransactions({kOther, kCheck, kOpen});
  const ApplyResult result = ApplyPlan(*fs, plan, "stmt.ofx", "now");
  EXPECT_EQ(result.status, ApplyResult::kFailed);
  EXPECT_EQ(ReadFile("trans.fil"), kOther + kCheck + kOpen);
  EXPECT_FALSE(FileExists("import.log"));
}

// The machine stops at each call in turn, whether the old trans.fil is
// swapped out to trans.imp or copied there: trans.fil is then the file as
// before or as after the import, whole, and an import reported as applied
// is in the log. Started again (a swapped-out old trans.fil takes its
// name trans.imp), every import in the log can be undone back to the file
// as before, byte for byte.
TEST_F(ImportFilesTest, AStopAtAnyCallLeavesTransFilAsBeforeOrAsAfter) {
  WriteTransactions({kCheck, kOther, kOpen});
  const std::string before = ReadFile("trans.fil");
  ASSERT_EQ(PlanAndApply().status, ApplyResult::kApplied);
  const std::string after = ReadFile("trans.fil");
  using Arm = std::function<void(FaultFileSystem&, int)>;
  // The order must be that of `calls` below, as both are indexed by `kind`.
  const std::pair<const char*, Arm> kinds[] = {
      {"sync", [](FaultFileSystem& f, int nth) { f.FailSync(nth); }},
      {"open", [](FaultFileSystem& f, int nth) { f.FailOpen(nth); }},
      {"rename", [](FaultFileSystem& f, int nth) { f.FailRename(nth); }},
      {"delete", [](FaultFileSystem& f, int nth) { f.FailDelete(nth); }},
      {"write", [](FaultFileSystem& f, int nth) { f.FailWrite(nth, WriteFault::kShort); }},
  };
  // Puts the folder back to the state before any import. Faults are cleared as well, so none is
  // left over from the run before.
  auto reset = [&] {
    faulty->FailAllAfterFault(false);
    faulty->ClearFaults();
    for (const char* name :
         {"trans.imp", "import.log", "trans.fil.new", "trans.imp.new", "import.log.new"}) {
      std::remove(name);
    }
    for (const std::string& name : testing::FilesNamedLike(".held-")) std::remove(name.c_str());
    WriteFile("trans.fil", before);
  };
  for (bool exchange : {true, false}) {
    faulty->SetExchangeSupported(exchange);
    reset();
    faulty->ClearCounts();
    // A clean run from the same start counts the calls of each kind, those made while planning
    // included.
    ASSERT_EQ(PlanAndApply().status, ApplyResult::kApplied);
    const int calls[] = {faulty->Syncs(), faulty->Opens(), faulty->Renames(), faulty->Deletes(),
                         faulty->Writes()};
    for (size_t kind = 0; kind < std::size(kinds); ++kind) {
      // Goes one past the counted calls, so the range also covers a fault beyond the last call of
      // the clean run.
      for (int nth = 1; nth <= calls[kind] + 1; ++nth) {
        SCOPED_TRACE(std::string(kinds[kind].first) + " " + std::to_string(nth) +
                     (exchange ? ", swapped" : ", copied"));
        reset();
        // With this on, the calls after the fault fail too, so the code cannot tidy up, as after a
        // real stop.
        faulty->FailAllAfterFault(true);
        kinds[kind].second(*faulty, nth);
        const ApplyResult result = PlanAndApply();
        // Turned off before the log is read, since that goes through the same file system.
        faulty->FailAllAfterFault(false);
        faulty->ClearFaults();
        const std::string now = ReadFile("trans.fil");
        EXPECT_TRUE(now == before || now == after) << now.size();
        std::vector<LoggedImport> logged;
        ASSERT_TRUE(ReadImportLog(*fs, &logged));
        // Checked in one direction only: a run not reported as applied may still have reached the
        // log, and the undo below then has to work too.
        if (result.status == ApplyResult::kApplied) {
          EXPECT_EQ(now, after);
          EXPECT_EQ(logged.size(), 1u);
        }
        // Has to come before the undo, which needs the old file under the name trans.imp.
        EXPECT_TRUE(SettleHeldFiles(*fs));
        if (!logged.empty()) {
          const UndoResult undone = UndoLastImport(*fs);
          EXPECT_EQ(undone.status, UndoResult::kUndone) << undone.message;
          EXPECT_EQ(ReadFile("trans.fil"), before);
        }
      }
    }
  }
}

TEST_F(ImportFilesTest, AccountTies) {
  EXPECT_EQ(BankOfAccount(LoadAccountTies(*fs), "ACC"), 0);
  ASSERT_TRUE(SaveAccountTie(*fs, "ACC", '3'));
  ASSERT_TRUE(SaveAccountTie(*fs, "with\ttab", '2'));
  ASSERT_TRUE(SaveAccountTie(*fs, "ACC", '4'));
  const std::vector<AccountTie> ties = LoadAccountTies(*fs);
  EXPECT_EQ(ties.size(), 2u);
  EXPECT_EQ(BankOfAccount(ties, "ACC"), '4');
  EXPECT_EQ(BankOfAccount(ties, "with\ttab"), '2');
  // The tab inside the account is written as %09, because a bare tab separates account and bank.
  // The new tie of ACC stands at the end, and its old line is gone.
  EXPECT_EQ(ReadFile("import.acc"), "with%09tab\t2\nACC\t4\n");
}

}  // namespace
}  // namespace norva
