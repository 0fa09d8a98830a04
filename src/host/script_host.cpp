/*
 * Plays the host for a program driven by a script: keys come from a parsed string, printed bytes
 * are recorded or passed to a printer, and the screen can be read back as text. ParseKeyScript
 * turns a script into key bytes up front, and ReadKey hands them out one at a time. Under a stall
 * limit, file calls and many of the host's own calls go through CountCall, which throws when too
 * many pass without a key being read. A flush that fails during a key wait is remembered in
 * spoolFailed_ until FlushPrinter or FinishPrintJob reports it.
 */
#include "host/script_host.h"

#include <cctype>
#include <string>

#include "host/cp437.h"
#include "host/forwarding_file_system.h"

namespace norva {
namespace {

// An extended key is sent as two bytes, key::kExtended and then `code`; any other key is `code`
// alone. Names must be lower case here, since ParseKeyScript lowers what it reads before
// comparing.
struct KeyName {
  const char* name;
  bool extended;
  uint8_t code;
};

constexpr KeyName kKeyNames[] = {
    {"enter", false, key::kEnter}, {"esc", false, key::kEscape}, {"bs", false, key::kBackspace},
    {"tab", false, key::kTab},     {"lt", false, '<'},           {"f1", true, key::kF1},
    {"f2", true, key::kF2},        {"f3", true, key::kF3},       {"f4", true, key::kF4},
    {"f5", true, key::kF5},        {"f6", true, key::kF6},       {"f7", true, key::kF7},
    {"f8", true, key::kF8},        {"f9", true, key::kF9},       {"f10", true, key::kF10},
    {"up", true, key::kUp},        {"down", true, key::kDown},   {"left", true, key::kLeft},
    {"right", true, key::kRight},  {"pgup", true, key::kPgUp},   {"pgdn", true, key::kPgDn},
    {"home", true, key::kHome},    {"end", true, key::kEnd},     {"ins", true, key::kIns},
    {"del", true, key::kDel},
};

// The file system as ScriptHost hands it out under a stall limit: every call
// on it and on the files it opens is counted by `count` and then passed on.
class CountingFile : public ForwardingFile {
 public:
  // `count` may throw. Each method calls it before forwarding, so a call that goes over the limit
  // does not reach the file underneath.
  CountingFile(std::unique_ptr<File> file, std::function<void()> count)
      : ForwardingFile(std::move(file)), count_(std::move(count)) {}
  int32_t Read(void* buffer, uint32_t n) override {
    count_();
    return ForwardingFile::Read(buffer, n);
  }
  int32_t Write(const void* buffer, uint32_t n) override {
    count_();
    return ForwardingFile::Write(buffer, n);
  }
  int64_t Seek(int64_t offset, SeekFrom from) override {
    count_();
    return ForwardingFile::Seek(offset, from);
  }
  bool Sync() override {
    count_();
    return ForwardingFile::Sync();
  }
  int64_t Size() override {
    count_();
    return ForwardingFile::Size();
  }
  bool Truncate(int64_t length) override {
    count_();
    return ForwardingFile::Truncate(length);
  }

 private:
  std::function<void()> count_;
};

class CountingFileSystem : public ForwardingFileSystem {
 public:
  CountingFileSystem(std::unique_ptr<FileSystem> files, std::function<void()> count)
      : ForwardingFileSystem(std::move(files)), count_(std::move(count)) {}
  OpenResult Open(const std::string& name, std::unique_ptr<File>* file) override {
    count_();
    return Wrap(ForwardingFileSystem::Open(name, file), file);
  }
  OpenResult OpenForReading(const std::string& name, std::unique_ptr<File>* file) override {
    count_();
    return Wrap(ForwardingFileSystem::OpenForReading(name, file), file);
  }
  OpenResult Create(const std::string& name, std::unique_ptr<File>* file) override {
    count_();
    return Wrap(ForwardingFileSystem::Create(name, file), file);
  }
  bool Delete(const std::string& name) override {
    count_();
    return ForwardingFileSystem::Delete(name);
  }
  bool Rename(const std::string& from, const std::string& to) override {
    count_();
    return ForwardingFileSystem::Rename(from, to);
  }
  bool Link(const std::string& from, const std::string& to) override {
    count_();
    return ForwardingFileSystem::Link(from, to);
  }
  bool RenameOver(const std::string& from, const std::string& to) override {
    count_();
    return ForwardingFileSystem::RenameOver(from, to);
  }
  ExchangeResult Exchange(const std::string& a, const std::string& b) override {
    count_();
    return ForwardingFileSystem::Exchange(a, b);
  }
  bool FileIdentity(const std::string& name, uint64_t* id) override {
    count_();
    return ForwardingFileSystem::FileIdentity(name, id);
  }
  bool Exists(const std::string& name) override {
    count_();
    return ForwardingFileSystem::Exists(name);
  }
  bool SyncFolder() override {
    count_();
    return ForwardingFileSystem::SyncFolder();
  }
  LockResult LockFolder() override {
    count_();
    return ForwardingFileSystem::LockFolder();
  }
  bool ListFolder(const std::string& folder, std::vector<FolderEntry>* entries) override {
    count_();
    return ForwardingFileSystem::ListFolder(folder, entries);
  }
  bool MakeFolder(const std::string& name) override {
    count_();
    return ForwardingFileSystem::MakeFolder(name);
  }

 private:
  // The open call has already filled `*file` when this runs. A null file stays null; any other is
  // wrapped with a copy of count_, so its calls add to the same total as those on the file system.
  OpenResult Wrap(OpenResult result, std::unique_ptr<File>* file) {
    if (*file) *file = std::make_unique<CountingFile>(std::move(*file), count_);
    return result;
  }

  std::function<void()> count_;
};

}  // namespace

// A plain character stands for itself and a name in angle brackets for a key, in upper or lower
// case. Line breaks are skipped, so a script may run over several lines and Enter has to be
// written `<enter>`. `a<F1>` gives three bytes: `a`, key::kExtended, key::kF1. Since `<` opens a
// name, the character itself is written `<lt>`. An unclosed or unknown name, `<>` included, throws
// std::invalid_argument.
std::vector<uint8_t> ParseKeyScript(std::string_view script) {
  std::vector<uint8_t> keys;
  for (size_t i = 0; i < script.size(); ++i) {
    char c = script[i];
    if (c == '\n' || c == '\r') continue;
    if (c != '<') {
      keys.push_back(static_cast<uint8_t>(c));
      continue;
    }
    size_t close = script.find('>', i);
    if (close == std::string_view::npos) throw std::invalid_argument("key name not closed");
    std::string name(script.substr(i + 1, close - i - 1));
    for (char& ch : name) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    bool found = false;
    for (const KeyName& k : kKeyNames) {
      if (name == k.name) {
        if (k.extended) keys.push_back(key::kExtended);
        keys.push_back(k.code);
        found = true;
        break;
      }
    }
    if (!found) throw std::invalid_argument("unknown key name <" + name + ">");
    // Stops on the `>`; the loop's own ++i steps past it.
    i = close;
  }
  return keys;
}

ScriptHost::ScriptHost(std::string_view script, std::unique_ptr<FileSystem> files)
    : files_(std::move(files)), keys_(ParseKeyScript(script)) {}

// The new script is parsed before keys_ is touched, so one that throws leaves the waiting keys as
// they were. next_ stays put when ReadKey throws ScriptEnded, so keys added afterwards are read
// from there.
void ScriptHost::AddKeys(std::string_view script) {
  std::vector<uint8_t> more = ParseKeyScript(script);
  keys_.insert(keys_.end(), more.begin(), more.end());
}

void ScriptHost::SetStallLimit(uint64_t calls) {
  // Wraps the file system when a limit is first set; going from one nonzero limit to another keeps
  // the wrapper. The callback holds `this`, so the wrapper and the files opened through it must
  // not be used after the host is gone. Files opened before the wrapping are not counted.
  if (stallLimit_ == 0 && calls != 0) {
    files_ = std::make_unique<CountingFileSystem>(std::move(files_), [this] { CountCall(); });
  }
  stallLimit_ = calls;
  callsSinceKey_ = 0;
}

void ScriptHost::CountCall() {
  // With a limit of 3, three calls pass and the fourth since the last key throws. A limit of 0
  // switches counting off, even with the wrapper in place.
  if (stallLimit_ != 0 && ++callsSinceKey_ > stallLimit_) throw ScriptStalled(stallLimit_);
}

uint8_t ScriptHost::ReadKey() {
  // Reset here so that the flush and the key wait task start with a full allowance, and again
  // after them so that their calls are not charged to the program.
  callsSinceKey_ = 0;
  // Whatever was printed reaches the spool before the program waits.
  if (streamed_ && !printer_->Flush()) spoolFailed_ = true;
  RunKeyWaitTask();
  callsSinceKey_ = 0;
  if (next_ >= keys_.size()) throw ScriptEnded();
  return keys_[next_++];
}

bool ScriptHost::PrintByte(uint8_t byte) {
  CountCall();
  // A failing printer still counts the call, but the byte is not recorded in printed_.
  if (printerFails_) return false;
  if (!streamed_) printed_.push_back(byte);
  return printer_ ? printer_->PrintByte(byte) : true;
}

bool ScriptHost::PrintBytes(const uint8_t* bytes, size_t count) {
  // Under a stall limit every byte counts as a call of its own, and the
  // limit may strike in the middle of the run.
  if (stallLimit_ != 0) return Host::PrintBytes(bytes, count);
  // An empty run succeeds even on a failing printer, since no byte of it is refused.
  if (printerFails_) return count == 0;
  if (!streamed_) printed_.insert(printed_.end(), bytes, bytes + count);
  return printer_ ? printer_->PrintBytes(bytes, count) : true;
}

bool ScriptHost::FlushPrinter() {
  CountCall();
  if (printerFails_) return false;
  if (streamed_) {
    // WriteOutPending stands before the && so that it runs even when an earlier failure is waiting
    // to be told. That failure is reported once and then cleared.
    const bool ok = printer_->WriteOutPending() && !spoolFailed_;
    spoolFailed_ = false;
    return ok;
  }
  return printer_ ? printer_->Flush() : true;
}

bool ScriptHost::FinishPrintJob() {
  CountCall();
  // Counted before the failure check, so jobs the printer refuses are included.
  ++jobsFinished_;
  if (printerFails_) return false;
  if (streamed_) {
    const bool ok = printer_->EndJob() && !spoolFailed_;
    spoolFailed_ = false;
    return ok;
  }
  return printer_ ? printer_->EndJob() : true;
}

CommandOutcome ScriptHost::RunPrinterCommand(const std::string& command,
                                             const std::vector<uint8_t>& input) {
  CountCall();
  // Nothing is executed: the command and its input are recorded, and the outcome set beforehand is
  // returned.
  commandRuns_.push_back({command, input});
  return commandOutcome_;
}

std::unique_ptr<uint8_t[]> ScriptHost::AllocateBlock(size_t bytes) {
  CountCall();
  // allocationFails_ lets a chosen size fail with null. A block that is granted comes filled with
  // zeros, as make_unique clears arrays.
  if (allocationFails_ && allocationFails_(bytes)) return nullptr;
  return std::make_unique<uint8_t[]>(bytes);
}

std::string ScriptHost::Text(int row, int col, int len) const {
  std::string text;
  int at = row * kScreenCols + col;
  // `len` may run past the end of a row: two cells from the last column take in the first cell of
  // the next row. The text stops at the end of the screen, so it can be shorter than `len`. Zero
  // cells read as spaces; other bytes stay in code page 437.
  for (int i = 0; i < len && at + i < kScreenCells; ++i) {
    uint8_t ch = Video().cells[at + i].ch;
    text.push_back(ch == 0 ? ' ' : static_cast<char>(ch));
  }
  return text;
}

uint8_t ScriptHost::Attr(int row, int col) const {
  // There is no range check, so `row` and `col` must lie on the screen.
  return Video().cells[row * kScreenCols + col].attr;
}

// Trailing blanks are kept, so each line stands for exactly kScreenCols cells.
std::string ScriptHost::ScreenAsUtf8() const {
  std::string out;
  for (int r = 0; r < kScreenRows; ++r) {
    for (int c = 0; c < kScreenCols; ++c)
      AppendUtf8(&out, Cp437ToUnicode(Video().cells[r * kScreenCols + c].ch));
    out.push_back('\n');
  }
  return out;
}

}  // namespace norva
