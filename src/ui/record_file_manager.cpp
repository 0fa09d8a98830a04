#include "ui/record_file_manager.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>
#include <vector>

#include "console/keyboard.h"
#include "console/screen.h"
#include "console/sort.h"
#include "ui/help_viewer.h"
#include "ui/refusal.h"

namespace norva {
namespace {

constexpr int kRowCol = 5;
constexpr int kBarWidth = 72;
constexpr LayoutBox kListBox{3, 3, 19, 78, ConfigAttr::kEntry, /*fillInside=*/true};
constexpr int kSortMessageRow = 24;
constexpr int kSortMessageWidth = 27;
constexpr int kHintWidth = 31;

class ListWindow;

// A key of the list and its action: `letter` (matched in either case) or
// another plain key byte, or `scanCode`, an extended key's; kNoKey for
// none. The action answers false when the list must close. The lookup
// window takes the keys that move (`moves`) and no other.
struct ListKey {
  int letter;
  int scanCode;
  bool (ListWindow::*action)();
  bool moves = false;
};
constexpr int kNoKey = -1;  // no key byte or scan code is negative

// The row of kListKeys (below ListWindow) that `k` selects, or nullptr.
const ListKey* FindListKey(const WholeKey& k);

bool IsTextKind(FieldKind kind) { return kind == FieldKind::kText || kind == FieldKind::kCode; }

// The cells a field's value takes on the form: a date six, even one typed
// as a number of seven keys (room for a point).
int ValueCells(const FormField& f) {
  const bool numberDate = f.kind == FieldKind::kNumber && f.dateRule != DateRule::kByKind;
  return f.kind == FieldKind::kDate || numberDate ? 6 : f.width;
}

// A field's empty value: spaces for text, '0' digits for numbers.
void ClearField(const FormField& f, char* record) {
  if (f.offset == kNotStored) return;
  std::memset(record + f.offset, IsTextKind(f.kind) ? ' ' : '0',
              static_cast<size_t>(StoredFieldSize(f)));
}

void DrawFormScreen(Norva& n, const RecordFileProfile& p, const ScreenName& title) {
  DrawLayout(n, ScreenLayout{title.name, title.id, p.formBoxes, {}, p.formLabels});
  if (p.hooks.formDrawn) p.hooks.formDrawn(n);
}

void ShowFormValues(Norva& n, const RecordFileProfile& p, const char* record) {
  for (const FormField& f : p.fields) {
    if (f.offset != kNotStored) ShowFieldValue(n, f, record);
  }
}

// Add and change on the form runner: the ESC hint, the highlighted value
// cells, add's cleared fields, Enter alone keeping a field's value, and
// the profile's hooks.
class RecordForm : public FormHooks {
 public:
  RecordForm(Norva& n, const RecordFileProfile& p, RecordCommand command, char* record)
      : n_(n), p_(p), command_(command), record_(record), kept_(InputBuffer::kMaxChars) {}

  char* Record() override { return record_; }

  void Start() override {
    DrawFormScreen(n_, p_, command_ == RecordCommand::kAdd ? p_.add : p_.change);
    if (command_ == RecordCommand::kChange) ShowFormValues(n_, p_, record_);
  }

  void BeforeRead(int i) override {
    const FormField& f = p_.fields[i];
    const ScreenPos hint = command_ == RecordCommand::kAdd ? p_.escHints.add : p_.escHints.change;
    PutPadded(n_, i == 0 ? "Press ESCape to Return to Menu" : "Press ESCape for previous entry",
              hint.row, hint.col, kHintWidth);
    if (f.offset != kNotStored) {
      if (command_ == RecordCommand::kAdd) {
        ClearField(f, record_);
        BlankCells(n_, f.row, f.col, ValueCells(f));
      }
      std::memcpy(kept_.data(), record_ + f.offset, static_cast<size_t>(StoredFieldSize(f)));
    }
    SetAttr(n_, f.row, f.col, ValueCells(f), HighlightAttr(n_.config.entryAttr));
    if (p_.hooks.beforeField) p_.hooks.beforeField(n_, command_, i, record_);
  }

  FormStep Accepted(int i, const FieldValue& value) override {
    const FormField& f = p_.fields[i];
    if (value.empty && f.offset != kNotStored) {
      // Nothing typed: the field keeps what it held (a text field's runner
      // has stored spaces by now).
      std::memcpy(record_ + f.offset, kept_.data(), static_cast<size_t>(StoredFieldSize(f)));
      ShowFieldValue(n_, f, record_);
    }
    SetAttr(n_, f.row, f.col, ValueCells(f), n_.config.entryAttr);
    if (value.empty && p_.hooks.empty) {
      const FormStep step = p_.hooks.empty(n_, command_, i, record_);
      if (step != FormStep::kNext) return step;
    }
    if (p_.hooks.accepted) return p_.hooks.accepted(n_, command_, i, record_);
    return FormStep::kNext;
  }

  void Escaped(int i) override {
    const FormField& f = p_.fields[i];
    SetAttr(n_, f.row, f.col, ValueCells(f), n_.config.entryAttr);
    if (f.offset != kNotStored) {
      if (command_ == RecordCommand::kAdd) {
        BlankCells(n_, f.row, f.col, ValueCells(f));
      } else {
        ShowFieldValue(n_, f, record_);
      }
    }
    if (p_.hooks.escaped) p_.hooks.escaped(n_, command_, i);
  }

  void CodeWindow(int i) override {
    if (p_.hooks.codeWindow) p_.hooks.codeWindow(n_, i);
  }

 private:
  Norva& n_;
  const RecordFileProfile& p_;
  RecordCommand command_;
  char* record_;
  std::vector<char> kept_;  // the field's bytes before its read
};

class ListWindow {
 public:
  ListWindow(Norva& n, const RecordFileProfile& p)
      : n_(n),
        p_(p),
        columns_(p.columns),
        record_(p.recordLength),
        name_(p.fileName),
        backup_(p.backupName) {}

  void Run() {
    if (!Open()) return;
    Draw();
    ShowPage(0);
    for (;;) {
      const ListKey* listKey = FindListKey(ReadWholeKey(n_));
      if (!listKey) {
        Beep(n_);
      } else if (!(this->*listKey->action)()) {
        return;
      }
    }
  }

  // The lookup window over `file`, open and left open: the index of the
  // record chosen with Enter, or -1 for Escape.
  int64_t Pick(RecordFile& file, const RecordPicker& picker) {
    file_ = &file;
    columns_ = picker.columns;
    SaveScreen(n_);
    DrawLayoutBox(n_, kListBox);
    PutTexts(n_, picker.texts);
    ShowPage(0);
    int64_t chosen = -1;
    for (;;) {
      const WholeKey k = ReadWholeKey(n_);
      if (k.Is(key::kEscape)) break;
      if (k.Is(key::kEnter)) {
        // A deleted record, or a row with none (an empty file), is nothing
        // to choose.
        if (bar_ < shown_ && file_->Read(pageTop_ + bar_, record_.data()) &&
            !IsDeletedRecord(record_.data())) {
          chosen = pageTop_ + bar_;
          break;
        }
        Beep(n_);
        continue;
      }
      const ListKey* listKey = FindListKey(k);
      if (listKey && listKey->moves) {
        (this->*listKey->action)();
      } else {
        Beep(n_);
      }
    }
    RestoreScreen(n_);
    return chosen;
  }

  // The list's commands (kListKeys): true keeps the list open.
  bool Up() {
    if (bar_ > 0) MoveBar(bar_ - 1);
    return true;
  }
  bool Down() {
    if (bar_ + 1 < shown_) MoveBar(bar_ + 1);
    return true;
  }
  bool Home() {
    ShowPage(0);
    return true;
  }
  bool End() {
    ShowPage(LastPageTop());
    return true;
  }
  bool PageDown() {
    ShowPage(Count() <= p_.rows ? 0 : pageTop_ + shown_);
    return true;
  }
  bool PageUp() {
    ShowPage(std::max<int64_t>(0, pageTop_ + shown_ - 2 * p_.rows));
    return true;
  }
  bool Add() {
    std::memset(record_.data(), ' ', record_.size());
    for (const FormField& f : p_.fields) {
      if (!IsTextKind(f.kind)) ClearField(f, record_.data());
    }
    RecordForm form(n_, p_, RecordCommand::kAdd, record_.data());
    if (RunForm(n_, Form{p_.fields, p_.promptArea}, form) == FormEnd::kCompleted &&
        !file_->Append(record_.data())) {
      TellWriteError();
    }
    Draw();
    ShowPage(LastPageTop());
    return true;
  }
  bool Change() {
    int64_t index;
    if (!ReadHighlighted(&index)) return true;
    RecordForm form(n_, p_, RecordCommand::kChange, record_.data());
    if (RunForm(n_, Form{p_.fields, p_.promptArea}, form) == FormEnd::kCompleted &&
        !file_->Rewrite(index, record_.data())) {
      TellWriteError();
    }
    ShowAfter(index);
    return true;
  }
  bool Display() {
    int64_t index;
    if (!ReadHighlighted(&index)) return true;
    DrawFormScreen(n_, p_, p_.display);
    ShowFormValues(n_, p_, record_.data());
    if (!p_.displayPrompt.text.empty()) PutPlaced(n_, p_.displayPrompt);
    WaitForAnyKey(n_);
    ShowAfter(index);
    return true;
  }
  bool Delete() {
    int64_t index;
    if (!ReadHighlighted(&index)) return true;
    record_[0] = static_cast<char>(DeletedMark);
    if (!file_->Rewrite(index, record_.data())) TellWriteError();
    ShowAfter(index);
    return true;
  }
  bool Print() {
    PrintPanel();
    return true;
  }
  bool Sort() { return SortBy(p_.sortKey); }
  bool SecondSort() { return SortBy(p_.secondSortKey); }
  bool Help() {
    ShowHelp(n_, p_.listHelp);
    return true;
  }
  bool Leave() { return false; }

 private:
  int64_t Count() {
    const int64_t count = file_->Count();
    return count < 0 ? 0 : count;
  }
  int64_t LastPageTop() { return std::max<int64_t>(0, Count() - p_.rows); }

  // Opens the file, creating it with its placeholder when it is missing;
  // false (after telling why) when the list cannot run.
  bool Open() {
    FileSystem& fs = n_.host.Files();
    if (RefuseMissingWithCopy(n_, p_)) return false;
    const OpenResult opened = RecordFile::OpenOrCreate(fs, name_, p_.recordLength, &owned_);
    file_ = owned_.get();
    switch (opened) {
      case OpenResult::kOk:
        return true;
      case OpenResult::kNotFound:
        MakePlaceholder(n_, p_, record_.data());
        if (!file_->Append(record_.data())) TellWriteError();
        return true;
      case OpenResult::kFailed:
        break;
    }
    ClearScreen(n_);
    PutPadded(n_, "Disk Error", 5, 10, 20);
    WaitForAnyKey(n_);
    return false;
  }

  void Draw() {
    ClearScreen(n_);
    ShowScreenTitle(n_, p_.list.name, p_.list.id);
    DrawLayoutBox(n_, kListBox);
    PutTexts(n_, p_.listTexts);
  }

  void PaintRow(int row, const char* record) {
    if (IsDeletedRecord(record)) {
      PutText(n_, p_.deletedText, row, kRowCol);
      return;
    }
    for (const ListColumn& c : columns_) {
      if (c.kind == ListColumn::kText) {
        PutText(n_, record + c.offset, row, c.col, c.width);
      } else {
        const FormattedAmount text = FormatAmount(record + c.offset, c.width, c.decimals);
        PutText(n_, text.View(), row, c.col);
      }
    }
  }

  // Shows the page from record `top`; past the end, the last page.
  void ShowPage(int64_t top) {
    // Only characters are blanked below: the bar's row gets its colour
    // back first, or a moved bar would stay lit beside the new one.
    SetAttr(n_, p_.firstRow + bar_, kRowCol, kBarWidth, n_.config.entryAttr);
    for (int r = 0; r < p_.rows; ++r) BlankCells(n_, p_.firstRow + r, kRowCol, kBarWidth);
    const int64_t count = Count();
    if (top >= count) top = LastPageTop();
    pageTop_ = top;
    shown_ = 0;
    while (shown_ < p_.rows && file_->Read(pageTop_ + shown_, record_.data())) {
      PaintRow(p_.firstRow + shown_, record_.data());
      ++shown_;
    }
    bar_ = 0;
    SetAttr(n_, p_.firstRow, kRowCol, kBarWidth, HighlightAttr(n_.config.entryAttr));
  }

  void MoveBar(int to) {
    SetAttr(n_, p_.firstRow + bar_, kRowCol, kBarWidth, n_.config.entryAttr);
    bar_ = to;
    SetAttr(n_, p_.firstRow + bar_, kRowCol, kBarWidth, HighlightAttr(n_.config.entryAttr));
  }

  // The highlighted record read into record_; false (a beep) when the bar
  // is on no record.
  bool ReadHighlighted(int64_t* index) {
    *index = pageTop_ + bar_;
    if (bar_ < shown_ && file_->Read(*index, record_.data())) return true;
    Beep(n_);
    return false;
  }

  // A record that did not reach the file, told the way the checkbook tells
  // its write errors and held until a key; the list that follows is read
  // from the file, so it shows what the disk holds.
  void TellWriteError() {
    std::string name = name_;
    for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    ShowError(n_, "Write Error " + name);
    WaitForAnyKey(n_);
  }

  // The list after a command on record `index`: that record on top.
  void ShowAfter(int64_t index) {
    Draw();
    ShowPage(Count() <= p_.rows ? 0 : index);
  }

  void PrintPanel() {
    std::string lines;
    for (std::string_view line : p_.panelLines) {
      std::string padded(line.substr(0, static_cast<size_t>(p_.panelWidth)));
      padded.resize(static_cast<size_t>(p_.panelWidth), ' ');
      lines += padded;
    }
    const int count = static_cast<int>(p_.panelLines.size());
    for (;;) {
      ShowSelectionList(n_, lines.data(), count, p_.panelWidth);
      for (int r = 0; r < p_.panelAttr.rows; ++r) {
        SetAttr(n_, 6 + r, p_.panelAttr.col, p_.panelAttr.width, n_.config.entryAttr);
      }
      ShowScreenTitle(n_, p_.print.name, p_.print.id);
      const WholeKey k = ReadWholeKey(n_);
      const uint8_t letter = static_cast<uint8_t>(std::toupper(k.code));
      if (k.Is(key::kEscape) || (!k.extended && letter == 'E')) break;
      if ((k.extended && k.code == key::kF1) || (!k.extended && letter == 'H')) {
        ShowHelp(n_, p_.printHelp);
        continue;
      }
      const PrintOption* option = nullptr;
      for (const PrintOption& o : p_.printOptions) {
        if (k.extended ? o.functionKey == k.code : o.digit == static_cast<char>(k.code)) {
          option = &o;
        }
      }
      if (option) {
        option->print(n_, *file_, p_);
        EndPrintJob(n_);
      } else {
        Beep(n_);
      }
    }
    Draw();
    ShowPage(0);
  }

  bool SortBy(const SortKey& key) {
    if (key.length == 0) {
      Beep(n_);
      return true;
    }
    owned_.reset();
    file_ = nullptr;
    char status = kSortOrdinary;
    SortFile(n_, name_, backup_, static_cast<int>(p_.recordLength), key.offset, key.length, status);
    if (!Open()) return false;
    std::string_view message;
    switch (status) {
      case kSortDone:
        message = "Sort Complete";
        break;
      case kSortNoWorkArea:
        message = "Not Enough Storage for Sort";
        break;
      default:
        // The sort tells a failed write or rename apart; the file is whole
        // and as it was, and the user must not take it for sorted.
        message = "Sort Failed, File Unchanged";
        break;
    }
    PutPadded(n_, message, kSortMessageRow, kRowCol, kSortMessageWidth);
    if (p_.brightSortMessage && status != kSortDone) {
      HighlightText(n_, kSortMessageRow, kRowCol, kSortMessageWidth);
    }
    ShowPage(0);
    return true;
  }

  Norva& n_;
  const RecordFileProfile& p_;
  std::span<const ListColumn> columns_;  // of each row
  std::unique_ptr<RecordFile> owned_;    // the list's file while it runs
  RecordFile* file_ = nullptr;           // the file shown
  std::vector<char> record_;
  const std::string name_;
  const std::string backup_;
  int64_t pageTop_ = 0;  // record on the first list row
  int shown_ = 0;        // records on the page
  int bar_ = 0;          // list row of the highlight, from 0
};

constexpr ListKey kListKeys[] = {
    {'A', key::kF2, &ListWindow::Add},
    {'D', key::kF3, &ListWindow::Display},
    {key::kEnter, kNoKey, &ListWindow::Display},
    {'C', key::kF4, &ListWindow::Change},
    {'L', key::kF5, &ListWindow::Delete},
    {'P', key::kF6, &ListWindow::Print},
    {'S', key::kF7, &ListWindow::Sort},
    {'T', key::kF8, &ListWindow::SecondSort},
    {'H', key::kF1, &ListWindow::Help},
    {'E', kNoKey, &ListWindow::Leave},
    {key::kEscape, kNoKey, &ListWindow::Leave},
    {kNoKey, key::kUp, &ListWindow::Up, true},
    {kNoKey, key::kDown, &ListWindow::Down, true},
    {kNoKey, key::kPgUp, &ListWindow::PageUp, true},
    {kNoKey, key::kPgDn, &ListWindow::PageDown, true},
    {kNoKey, key::kHome, &ListWindow::Home, true},
    {kNoKey, key::kEnd, &ListWindow::End, true},
};

const ListKey* FindListKey(const WholeKey& k) {
  const int letter = std::toupper(k.code);
  for (const ListKey& lk : kListKeys) {
    if (k.extended ? lk.scanCode == k.code : lk.letter == letter) return &lk;
  }
  return nullptr;
}

}  // namespace

void MakePlaceholder(Norva& n, const RecordFileProfile& profile, char* record) {
  std::memset(record, ' ', profile.recordLength);
  for (const PlacedBytes& b : profile.placeholder) {
    std::memcpy(record + b.offset, b.bytes.data(), b.bytes.size());
  }
  if (profile.hooks.placeholder) profile.hooks.placeholder(n, record);
}

bool RefuseMissingWithCopy(Norva& n, const RecordFileProfile& profile) {
  return RefuseMissingFile(n, std::string(profile.fileName), std::string(profile.backupName),
                           RefusalEnds::kScreen);
}

void RunRecordFile(Norva& n, const RecordFileProfile& profile) { ListWindow(n, profile).Run(); }

int64_t PickRecord(Norva& n, const RecordFileProfile& profile, RecordFile& file,
                   const RecordPicker& picker) {
  return ListWindow(n, profile).Pick(file, picker);
}

}  // namespace norva
