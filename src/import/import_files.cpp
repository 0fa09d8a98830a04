/*
 * Carries an import plan into trans.fil, records it in import.log and can take the latest import
 * back; it also keeps the ties between accounts and banks. ApplyPlan copies trans.fil with the
 * matched records marked and the new ones added, keeps the old file as trans.imp, and then appends
 * a block to the log with the checksums before and after. UndoLastImport uses those checksums to
 * decide whether trans.imp may be put back, and removes the block last. ReadImportLog and
 * HistoryOf turn the same blocks into counts of what has been imported.
 */
#include "import/import_files.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>

#include "console/replace_file.h"
#include "household/files.h"

namespace norva {
namespace {

constexpr uint32_t kPiece = 64 * 1024;
// Records are copied and compared as raw bytes, so the layout of TransactionRecord is the layout
// of trans.fil.
constexpr size_t kRecordBytes = sizeof(TransactionRecord);

// A 64-bit FNV-1a hash. It works byte by byte, so the result does not depend on how the data is
// cut into pieces: WriteApplied and FileChecksum get the same sum for the same bytes.
class Checksum {
 public:
  void Add(const char* data, size_t n) {
    for (size_t i = 0; i < n; ++i) {
      hash_ ^= static_cast<unsigned char>(data[i]);
      hash_ *= 0x100000001B3ULL;
    }
  }
  std::string Hex() const {
    // Sixteen hex digits, padded with zeros, and the closing zero. The fixed width lets sums be
    // compared as text.
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash_));
    return text;
  }

 private:
  uint64_t hash_ = 0xCBF29CE484222325ULL;
};

// The whole of a small file; kNotFound and kFailed as the open answers, or
// kFailed for a read error.
OpenResult ReadWhole(FileSystem& fs, const std::string& name, std::string* bytes) {
  bytes->clear();
  std::unique_ptr<File> file;
  const OpenResult opened = fs.OpenForReading(name, &file);
  if (opened != OpenResult::kOk) return opened;
  std::vector<char> piece(kPiece);
  for (;;) {
    const int32_t got = file->Read(piece.data(), kPiece);
    if (got < 0) return OpenResult::kFailed;
    if (got == 0) return OpenResult::kOk;
    bytes->append(piece.data(), static_cast<size_t>(got));
  }
}

// A short write counts as a failure and is not continued. Empty bytes need no write and succeed.
bool WriteAll(File& file, const std::string& bytes) {
  size_t at = 0;
  while (at < bytes.size()) {
    const uint32_t n = static_cast<uint32_t>(std::min<size_t>(kPiece, bytes.size() - at));
    if (file.Write(bytes.data() + at, n) != static_cast<int32_t>(n)) return false;
    at += n;
  }
  return true;
}

// Tabs, line ends and '%' in a text that goes into a log field.
std::string Escaped(const std::string& text) {
  std::string out;
  for (char c : text) {
    // '%' is escaped as well, so that different texts stay different: a tab becomes %09, while a
    // literal "%09" becomes %2509. The cast keeps bytes from 0x80 up, which may be negative as
    // char, from passing for control characters.
    if (c == '%' || static_cast<unsigned char>(c) < 0x20) {
      char hex[4];
      std::snprintf(hex, sizeof hex, "%%%02X", static_cast<unsigned char>(c));
      out += hex;
    } else {
      out += c;
    }
  }
  return out;
}

// Splits at tabs and keeps empty fields. Even an empty line gives one field, so callers may look
// at f[0] without a check.
std::vector<std::string> Fields(std::string_view line) {
  std::vector<std::string> fields;
  for (;;) {
    const size_t tab = line.find('\t');
    fields.emplace_back(line.substr(0, tab));
    if (tab == std::string_view::npos) return fields;
    line.remove_prefix(tab + 1);
  }
}

// trans.fil copied to `out` with the cleared mark set on the records at
// `marks` (sorted record numbers, each with the bytes the plan saw there),
// then `added` behind its last whole record. A trailing piece shorter than
// a record (an interrupted write) is not copied. False on a read or write
// error, or when a marked record is no longer what the plan saw
// (*changed then set).
bool WriteApplied(File* in, File& out,
                  const std::vector<std::pair<int64_t, const TransactionRecord*>>& marks,
                  const std::vector<TransactionRecord>& added, int64_t expectedRecords,
                  Checksum* before, Checksum* after, bool* changed) {
  // Rounded down to whole records, so a full read ends where a record ends and `pending` is needed
  // after short reads only.
  std::vector<char> buffer(kPiece - kPiece % kRecordBytes);
  std::string pending;  // bytes of a record split across two reads
  int64_t record = 0;
  size_t nextMark = 0;
  std::vector<char> outBuffer;
  // The sum takes in the same bytes that go to the file, so `after` describes the finished
  // trans.fil.
  auto flush = [&] {
    if (outBuffer.empty()) return true;
    after->Add(outBuffer.data(), outBuffer.size());
    const bool ok = out.Write(outBuffer.data(), static_cast<uint32_t>(outBuffer.size())) ==
                    static_cast<int32_t>(outBuffer.size());
    outBuffer.clear();
    return ok;
  };
  // Handles one whole record in file order. At a mark all bytes must equal those the plan was made
  // from, or the mark could land on another transaction; then the clear flag is the one byte
  // changed. `marks` is walked once with nextMark, which is why it must be sorted.
  auto take = [&](const char* bytes) {
    TransactionRecord r;
    std::memcpy(&r, bytes, kRecordBytes);
    if (nextMark < marks.size() && marks[nextMark].first == record) {
      if (std::memcmp(&r, marks[nextMark].second, kRecordBytes) != 0) {
        *changed = true;
        return false;
      }
      r.clearFlag = 'Y';
      ++nextMark;
    }
    const char* p = reinterpret_cast<const char*>(&r);
    outBuffer.insert(outBuffer.end(), p, p + kRecordBytes);
    ++record;
    return outBuffer.size() < kPiece || flush();
  };
  while (in != nullptr) {
    const int32_t got = in->Read(buffer.data(), static_cast<uint32_t>(buffer.size()));
    if (got < 0) return false;
    if (got == 0) break;
    // The sum covers all bytes read, also a trailing piece that is not copied, because it is later
    // compared with the sum of the whole old file.
    before->Add(buffer.data(), static_cast<size_t>(got));
    size_t at = 0;
    // Finishes a record begun in an earlier read. With reads of 100 and 92 bytes, the first gives
    // one record and leaves 36 bytes; the second supplies the missing 28, and its other 64 are a
    // record of their own.
    if (!pending.empty()) {
      const size_t need = std::min(kRecordBytes - pending.size(), static_cast<size_t>(got));
      pending.append(buffer.data(), need);
      at = need;
      if (pending.size() == kRecordBytes) {
        if (!take(pending.data())) return false;
        pending.clear();
      }
    }
    for (; at + kRecordBytes <= static_cast<size_t>(got); at += kRecordBytes) {
      if (!take(buffer.data() + at)) return false;
    }
    pending.append(buffer.data() + at, static_cast<size_t>(got) - at);
  }
  // A file with more or fewer whole records than the plan counted has changed, even if the marked
  // ones agree. An unused mark, such as a second one on the same record, also ends here.
  if (record != expectedRecords || nextMark != marks.size()) {
    *changed = true;
    return false;
  }
  for (const TransactionRecord& r : added) {
    const char* p = reinterpret_cast<const char*>(&r);
    outBuffer.insert(outBuffer.end(), p, p + kRecordBytes);
    if (outBuffer.size() >= kPiece && !flush()) return false;
  }
  return flush();
}

}  // namespace

std::vector<AccountTie> LoadAccountTies(FileSystem& fs) {
  std::vector<AccountTie> ties;
  std::string text;
  // A missing file and one that cannot be read both give an empty list; callers cannot tell them
  // apart.
  if (ReadWhole(fs, kAccountFileName, &text) != OpenResult::kOk) return ties;
  size_t at = 0;
  while (at < text.size()) {
    // A last line without a line end runs to the end of the text; `at` then passes the size and
    // the loop stops.
    const size_t end = std::min(text.find('\n', at), text.size());
    const std::vector<std::string> f = Fields(std::string_view(text).substr(at, end - at));
    at = end + 1;
    // Lines that are not an account and one digit from 1 to 9 are skipped without an error.
    if (f.size() == 2 && f[1].size() == 1 && f[1][0] >= '1' && f[1][0] <= '9' && !f[0].empty()) {
      ties.push_back(AccountTie{f[0], f[1][0]});
    }
  }
  return ties;
}

char BankOfAccount(const std::vector<AccountTie>& ties, const std::string& account) {
  // Ties hold the account as it is written in the file, so the escaped form is compared. The first
  // tie found wins, and 0 means none.
  const std::string escaped = Escaped(account);
  for (const AccountTie& t : ties) {
    if (t.account == escaped) return t.bank;
  }
  return 0;
}

// Writes the file anew from the ties that could be read, with this account's old tie replaced and
// moved to the end. The bank should be '1' to '9', as LoadAccountTies skips other lines.
bool SaveAccountTie(FileSystem& fs, const std::string& account, char bank) {
  std::vector<AccountTie> ties = LoadAccountTies(fs);
  const std::string escaped = Escaped(account);
  std::string text;
  for (const AccountTie& t : ties) {
    if (t.account != escaped) text += t.account + "\t" + t.bank + "\n";
  }
  text += escaped + "\t" + bank + "\n";
  return WriteFileWhole(fs, kAccountFileName, [&](File& f) { return WriteAll(f, text); });
}

// A missing log is an empty history and succeeds; a read error returns false. An import is
// reported once its "end" line is seen, so a block that was cut off is passed over, though its
// text stays in *textOut.
bool ReadImportLog(FileSystem& fs, std::vector<LoggedImport>* imports, std::string* textOut) {
  imports->clear();
  std::string text;
  const OpenResult read = ReadWhole(fs, kImportLogName, &text);
  if (read == OpenResult::kFailed) return false;
  LoggedImport current;
  bool open = false;
  size_t at = 0;
  while (at < text.size()) {
    const size_t end = std::min(text.find('\n', at), text.size());
    const std::vector<std::string> f = Fields(std::string_view(text).substr(at, end - at));
    const size_t lineStart = at;
    at = end + 1;
    if (f[0] == "import" && f.size() == 6 && f[2].size() == 1) {
      current = LoggedImport{};
      current.file = f[1];
      current.bank = f[2][0];
      current.when = f[3];
      current.beforeSum = f[4];
      current.afterSum = f[5];
      // `begin` and `end` are byte positions in the text, from the start of the "import" line to
      // behind the "end" line, so that undo can cut out exactly this block.
      current.begin = lineStart;
      open = true;
    } else if (open && f[0] == "line" && f.size() == 4) {
      current.lines.push_back(LoggedLine{f[1], f[2], f[3]});
    } else if (open && f[0] == "end") {
      current.end = std::min(at, text.size());
      imports->push_back(std::move(current));
      open = false;
    }
  }
  if (textOut) *textOut = std::move(text);
  return true;
}

ImportHistory HistoryOf(const std::vector<LoggedImport>& imports) {
  ImportHistory history;
  for (const LoggedImport& i : imports) {
    for (const LoggedLine& l : i.lines) {
      // Counted rather than just noted, so two equal lines in a statement give 2. Lines logged as
      // already cleared have an empty record key and add an identity alone.
      ++history.identities[l.identity];
      if (!l.recordKey.empty()) ++history.recordKeys[l.recordKey];
    }
  }
  return history;
}

bool FileChecksum(FileSystem& fs, const std::string& name, std::string* sum) {
  std::unique_ptr<File> file;
  if (fs.OpenForReading(name, &file) != OpenResult::kOk) return false;
  std::vector<char> piece(kPiece);
  Checksum checksum;
  for (;;) {
    const int32_t got = file->Read(piece.data(), kPiece);
    if (got < 0) return false;
    if (got == 0) break;
    checksum.Add(piece.data(), static_cast<size_t>(got));
  }
  *sum = checksum.Hex();
  return true;
}

// Every failure comes back as kFailed with a message. The marks point into plan.records, so the
// plan must stay unchanged during the call.
ApplyResult ApplyPlan(FileSystem& fs, const ImportPlan& plan, const std::string& fileName,
                      const std::string& when) {
  ApplyResult result;
  std::vector<std::pair<int64_t, const TransactionRecord*>> marks;
  std::vector<size_t> newLines;
  std::string block;
  for (const PlannedLine& p : plan.lines) {
    // Conflicts, refused lines, and new lines that carry a reason go into neither list, so
    // trans.fil is left as it is for them.
    if (p.action == LineAction::kMatch && p.candidate >= 0) {
      const CandidateRecord& c = plan.records[p.candidate];
      marks.emplace_back(c.index, &c.record);
      ++result.matched;
    } else if (p.action == LineAction::kNew && p.reason.empty()) {
      newLines.push_back(p.line);
      ++result.added;
    }
  }
  if (marks.empty() && newLines.empty()) {
    result.message = "nothing to apply";
    return result;
  }
  // WriteApplied meets the records in file order and needs the marks in that order too.
  std::sort(marks.begin(), marks.end());
  // New records in posting-date order, file order among equal dates.
  std::stable_sort(newLines.begin(), newLines.end(), [&](size_t a, size_t b) {
    return plan.statement->lines[a].date < plan.statement->lines[b].date;
  });
  std::vector<TransactionRecord> added;
  for (size_t line : newLines) {
    for (const PlannedLine& p : plan.lines) {
      if (p.line == line) added.push_back(p.newRecord);
    }
  }

  auto fail = [&](std::string why) {
    // Clears the counts gathered above, so a failed apply does not report lines as matched or
    // added.
    result = ApplyResult{};
    result.status = ApplyResult::kFailed;
    result.message = std::move(why);
    return result;
  };
  std::vector<LoggedImport> logged;
  std::string logText;
  // Read before trans.fil is touched: a log that cannot be read stops the import while nothing has
  // changed. The text is also the start of the new log.
  if (!ReadImportLog(fs, &logged, &logText)) return fail("import.log cannot be read");
  if (!fs.Exists(kTransactionFileName)) {
    // An empty trans.fil first, so that trans.imp is this folder's state
    // before the import and never one left from earlier.
    std::unique_ptr<File> created;
    if (fs.Create(kTransactionFileName, &created) != OpenResult::kOk) {
      return fail("trans.fil cannot be created");
    }
  }
  Checksum before, after;
  bool changed = false;
  const bool replaced = ReplaceFile(fs, kTransactionFileName, kImportBackupName, [&](File& out) {
    std::unique_ptr<File> in;
    if (fs.OpenForReading(kTransactionFileName, &in) != OpenResult::kOk) return false;
    return WriteApplied(in.get(), out, marks, added, plan.recordCount, &before, &after, &changed);
  });
  if (!replaced) {
    // `changed` separates a file that no longer fits the plan, which calls for a new match, from a
    // plain read or write error.
    return fail(changed ? "trans.fil has changed since the statement was matched"
                        : "trans.fil could not be rewritten");
  }

  block = "import\t" + Escaped(fileName) + "\t" + plan.bank + "\t" + Escaped(when) + "\t" +
          before.Hex() + "\t" + after.Hex() + "\n";
  for (const PlannedLine& p : plan.lines) {
    // The key is taken from the record as the plan saw it, before the cleared mark. Already
    // cleared lines are logged with an empty key; conflicts and refused lines are left out, so the
    // log does not make them count as imported later.
    std::string key;
    if (p.action == LineAction::kMatch && p.candidate >= 0) {
      key = RecordKey(plan.records[p.candidate].record);
    } else if (p.action == LineAction::kNew && p.reason.empty()) {
      key = RecordKey(p.newRecord);
    } else if (p.action != LineAction::kAlreadyCleared) {
      continue;
    }
    block += "line\t" + p.identity + "\t" + key + "\t" + ActionName(p.action) + "\n";
  }
  block += "end\n";
  // The log is written whole, with the old text unchanged in front of the new block.
  const std::string newLog = logText + block;
  if (!WriteFileWhole(fs, kImportLogName, [&](File& f) { return WriteAll(f, newLog); })) {
    // Without its log block the import could not be undone or known again:
    // trans.fil goes back to what it was.
    std::string previous;
    const bool restored =
        ReadWhole(fs, kImportBackupName, &previous) == OpenResult::kOk &&
        WriteFileWhole(fs, kTransactionFileName, [&](File& f) { return WriteAll(f, previous); });
    return fail(restored ? "import.log could not be written; nothing was applied"
                         : "import.log could not be written, and trans.fil could not be put "
                           "back: its state before the import is in trans.imp");
  }
  result.status = ApplyResult::kApplied;
  result.message = "applied";
  return result;
}

UndoResult UndoLastImport(FileSystem& fs) {
  UndoResult result;
  std::vector<LoggedImport> logged;
  std::string logText;
  if (!ReadImportLog(fs, &logged, &logText)) {
    result.status = UndoResult::kFailed;
    result.message = "import.log cannot be read";
    return result;
  }
  if (logged.empty()) {
    result.message = "no import to undo";
    return result;
  }
  // From here on the result names the import concerned, also when the undo fails.
  const LoggedImport last = logged.back();
  result.undone = last;
  std::string now;
  if (!FileChecksum(fs, kTransactionFileName, &now)) {
    result.status = UndoResult::kFailed;
    result.message = "trans.fil cannot be read";
    return result;
  }
  // The file's sum picks one of three ways. Equal to beforeSum, it is already restored and the log
  // alone is left to do; equal to afterSum, it is untouched since the import and may be replaced;
  // with any other sum, later changes would be lost, so undo refuses.
  if (now != last.beforeSum) {
    if (now != last.afterSum) {
      result.status = UndoResult::kChanged;
      result.message =
          "trans.fil has changed since the import; its state before the import is in trans.imp";
      return result;
    }
    std::string previous, sum;
    // trans.imp holds one state, that before the latest import. After imports 1 and 2 and an undo
    // of 2, it still holds the state after 1; a further undo needs the state before 1, finds
    // another sum and stops here.
    if (ReadWhole(fs, kImportBackupName, &previous) != OpenResult::kOk ||
        !FileChecksum(fs, kImportBackupName, &sum) || sum != last.beforeSum) {
      result.status = UndoResult::kFailed;
      result.message = "trans.imp is not the file the import kept";
      return result;
    }
    if (!WriteFileWhole(fs, kTransactionFileName, [&](File& f) { return WriteAll(f, previous); })) {
      result.status = UndoResult::kFailed;
      result.message = "trans.fil could not be written";
      return result;
    }
  }
  // trans.fil is as before the import (now, or already by an undo cut
  // short): the import's block goes.
  const std::string rest = logText.substr(0, last.begin) + logText.substr(last.end);
  // The log comes after trans.fil on purpose. If this write fails, the block is still there, and
  // the next undo finds beforeSum and goes straight to this step.
  if (!WriteFileWhole(fs, kImportLogName, [&](File& f) { return WriteAll(f, rest); })) {
    result.status = UndoResult::kFailed;
    result.message =
        "trans.fil is back as before the import, but import.log could not be "
        "written; undo again to finish";
    return result;
  }
  result.status = UndoResult::kUndone;
  result.message = "the import of " + last.file + " is undone";
  return result;
}

}  // namespace norva
