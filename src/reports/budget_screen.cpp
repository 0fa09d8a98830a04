#include "reports/budget_screen.h"

#include <array>
#include <cstddef>
#include <string_view>

#include "console/keyboard.h"
#include "console/screen.h"
#include "household/files.h"
#include "ui/fields.h"
#include "ui/form.h"
#include "ui/layout.h"

namespace norva {
namespace {

constexpr int kCodeWidth = 2;
constexpr int kDescriptionWidth = 30;
constexpr int kBudgetDigits = 7;
// Seven digits and room for a point and cents, which are dropped.
constexpr int kBudgetFieldWidth = 8;

constexpr std::string_view kNotFound = "Transaction Code Not Found";
constexpr std::string_view kWriteFailed = "Write Error TCODE.FIL";

// --- The code prompt ---------------------------------------------------------

constexpr PlacedText kCodePromptTexts[] = {
    {18, 12, "Enter Transaction Code -->"},
    {20, 12, "Press ESCape to return to Menu", 34},
};
constexpr ScreenLayout kCodePrompt{"    BUDGET MENU", "U01", {}, {}, kCodePromptTexts};
constexpr ScreenPos kCodeField{18, 40};

// --- The grid ----------------------------------------------------------------

// The frame in entryAttr with its shadow: row 18 from column 12, column 72
// from row 6.
constexpr LayoutBox kGridBox{5, 11, 17, 71, ConfigAttr::kEntry, true, true, 1};
constexpr ScreenLayout kGrid{"   BUDGET DISPLAY", "U03", {&kGridBox, 1}};

namespace box {
constexpr uint8_t kVertical = 0xB3;     // │
constexpr uint8_t kHorizontal = 0xC4;   // ─
constexpr uint8_t kCross = 0xC5;        // ┼
constexpr uint8_t kDoubleLine = 0xCD;   // ═
constexpr uint8_t kDoubleCross = 0xD8;  // ╪
constexpr uint8_t kTopJoin = 0xD1;      // ╤
constexpr uint8_t kBottomJoin = 0xCF;   // ╧
}  // namespace box

// The rules across the grid: under the month names of each half year and
// between the halves, each with its crossings and its joins to the frame.
struct GridRule {
  int row;
  uint8_t line, cross, left, right;
};
constexpr GridRule kRules[] = {
    {7, box::kHorizontal, box::kCross, 0xC7, 0xB6},         // ╟ ╢
    {11, box::kDoubleLine, box::kDoubleCross, 0xCC, 0xB9},  // ╠ ╣
    {13, box::kHorizontal, box::kCross, 0xC7, 0xB6},
};
constexpr int kColumnLines[] = {21, 31, 41, 51, 61};

constexpr int kHalfYearRows[2] = {9, 15};
constexpr int kMonthCols[6] = {13, 23, 33, 43, 53, 63};
constexpr std::string_view kMonthNames = "JanFebMarAprMayJunJulAugSepOctNovDec";
// A month's name stands three rows above its budget, two columns in.
constexpr int kNameRowsAbove = 3;
constexpr int kNameIndent = 2;

constexpr PlacedText kChangePrompts[] = {
    {19, 12, "Enter monthly budget amount and press enter."},
    {20, 12, "Just press enter to leave amount as is."},
};
constexpr PlacedText kDisplayPrompt{19, 12, "Press enter to return"};
constexpr int kEscapeHintWidth = 41;

// The twelve budgets, January first, as fields of the category record.
constexpr std::array<FormField, 12> MonthFields() {
  std::array<FormField, 12> fields{};
  for (int m = 0; m < 12; ++m) {
    fields[m] = FormField{
        .kind = FieldKind::kDollars,
        .row = kHalfYearRows[m / 6],
        .col = kMonthCols[m % 6],
        .width = kBudgetFieldWidth,
        .offset = static_cast<int>(offsetof(CategoryRecord, monthlyBudget)) + m * kBudgetDigits,
        .digits = kBudgetDigits,
        .decimals = 0,
        .prompts = {PlacedText{21, 12,
                               m == 0 ? "Press ESCape to return with no update."
                                      : "Press ESCape to return to previous month.",
                               kEscapeHintWidth}},
    };
  }
  return fields;
}
constexpr std::array<FormField, 12> kMonthFields = MonthFields();
constexpr Form kMonthForm{kMonthFields};

void DrawGridLines(Norva& n) {
  for (int col : kColumnLines) {
    FillChars(n, kGridBox.top, col, 1, box::kTopJoin);
    for (int row = kGridBox.top + 1; row < kGridBox.bottom; ++row) {
      FillChars(n, row, col, 1, box::kVertical);
    }
    FillChars(n, kGridBox.bottom, col, 1, box::kBottomJoin);
  }
  for (const GridRule& rule : kRules) {
    FillChars(n, rule.row, kGridBox.left + 1, kGridBox.right - kGridBox.left - 1, rule.line);
    for (int col : kColumnLines) FillChars(n, rule.row, col, 1, rule.cross);
    FillChars(n, rule.row, kGridBox.left, 1, rule.left);
    FillChars(n, rule.row, kGridBox.right, 1, rule.right);
  }
}

// The grid with the category's code, description, month names and budgets.
void ShowBudgets(Norva& n, const CategoryRecord& record) {
  DrawLayout(n, kGrid);
  DrawGridLines(n);
  PutText(n, record.code, 4, 30, kCodeWidth);
  PutText(n, record.description, 4, 35, kDescriptionWidth);
  const char* bytes = reinterpret_cast<const char*>(&record);
  for (size_t m = 0; m < kMonthFields.size(); ++m) {
    const FormField& f = kMonthFields[m];
    PutText(n, kMonthNames.data() + 3 * m, f.row - kNameRowsAbove, f.col + kNameIndent, 3);
    ShowFieldValue(n, f, bytes);
  }
}

// Asks for a category code until one is found (true, `record` holds it and
// the file stands just behind it) or Escape (false). `message` is shown on
// the fresh prompt (the outcome of the last change).
bool AskForCategory(Norva& n, RecordFile& file, CategoryRecord& record, std::string_view message) {
  DrawLayout(n, kCodePrompt);
  if (!message.empty()) ShowError(n, message);
  for (;;) {
    char code[kCodeWidth];
    TextEntry entry =
        ReadPaddedText(n, kCodeField.row, kCodeField.col, kCodeWidth, code, TextChars::kAny);
    if (entry.escaped) return false;
    if (entry.typed == 0) continue;
    if (FindCategory(file, code, record)) return true;
    ShowError(n, kNotFound);
    ShowScreenTitle(n, kCodePrompt.name, kCodePrompt.id);
    PutTexts(n, kCodePrompt.texts);
  }
}

// The month entry of change mode over the record as read.
class MonthEntry : public FormHooks {
 public:
  MonthEntry(Norva& n, CategoryRecord& record) : n_(n), record_(record) {}

  char* Record() override { return reinterpret_cast<char*>(&record_); }
  void Start() override { PutTexts(n_, kChangePrompts); }
  void BeforeRead(int month) override {
    const FormField& f = kMonthFields[month];
    SetAttr(n_, f.row, f.col, f.width, HighlightAttr(n_.config.entryAttr));
  }
  FormStep Accepted(int month, const FieldValue&) override {
    // An empty entry keeps the month; whatever was typed and rubbed out
    // goes from the screen with the month shown again.
    ShowMonth(month);
    return FormStep::kNext;
  }
  void Escaped(int month) override { ShowMonth(month); }

 private:
  void ShowMonth(int month) {
    const FormField& f = kMonthFields[month];
    SetAttr(n_, f.row, f.col, f.width, n_.config.entryAttr);
    ShowFieldValue(n_, f, Record());
  }

  Norva& n_;
  CategoryRecord& record_;
};

// Change mode on the shown grid. Returns the message for the next prompt:
// empty unless the changed record could not be written.
std::string_view ChangeBudgets(Norva& n, RecordFile& file, CategoryRecord record) {
  MonthEntry hooks(n, record);
  // Escape on January leaves the form: the record in the file stays as it was.
  if (RunForm(n, kMonthForm, hooks) != FormEnd::kCompleted) return {};
  return RewriteCategory(file, record) ? std::string_view{} : kWriteFailed;
}

}  // namespace

void RunBudgetScreen(Norva& n, BudgetScreenMode mode, std::unique_ptr<RecordFile>& categories) {
  if (!categories && OpenCategoryFile(n.host.Files(), &categories) == OpenResult::kFailed) {
    categories.reset();
    ShowOpenError(n, kCategoryFileName);
    return;
  }
  std::string_view message;
  for (;;) {
    CategoryRecord record;
    if (!AskForCategory(n, *categories, record, message)) return;
    ShowBudgets(n, record);
    if (mode == BudgetScreenMode::kDisplay) {
      PutPlaced(n, kDisplayPrompt);
      SetCursor(n, kDisplayPrompt.row,
                kDisplayPrompt.col + static_cast<int>(kDisplayPrompt.text.size()));
      WaitForAnyKey(n);
      message = {};
    } else {
      message = ChangeBudgets(n, *categories, record);
    }
  }
}

}  // namespace norva
