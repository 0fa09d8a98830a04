#include "tax/worksheet_screens.h"

#include <array>
#include <cstddef>
#include <cstring>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "console/digits.h"
#include "console/field_entry.h"
#include "console/keyboard.h"
#include "console/screen.h"
#include "tax/tax_calc.h"
#include "tax/tax_table_file.h"
#include "tax/worksheet.h"
#include "tax/worksheet_file.h"
#include "ui/fields.h"
#include "ui/form.h"
#include "ui/help_viewer.h"
#include "ui/layout.h"

namespace norva {
namespace {

// The offset of a member in the worksheet record.
#define AT(member) static_cast<int>(offsetof(TaxWorksheet, member))

class WorksheetRun;

// What F2 to F10 do on a screen (F1 is always the field's help; Escape acts
// as F10): each key's action on the screen's run.
using TaxKeyAction = FormStep (*)(WorksheetRun& run);
using TaxKeyTable = std::array<TaxKeyAction, 10>;  // F1 .. F10

// The actions, defined below WorksheetRun.
FormStep NoAction(WorksheetRun& run);  // entry goes on at the field
FormStep OpenScheduleA(WorksheetRun& run);
FormStep OpenScheduleB(WorksheetRun& run);
FormStep ReadFromFile(WorksheetRun& run);
FormStep ClearSheet(WorksheetRun& run);
FormStep CalcSheet(WorksheetRun& run);
FormStep SaveToFile(WorksheetRun& run);
FormStep LeaveSheet(WorksheetRun& run);

// One entry field of a worksheet screen, or `count` of them on the rows
// below one another, 9 bytes apart in the record (Schedule B's lists).
// Fields without decimals and fewer than nine digits (year, status,
// exemptions) are typed as digits and shown after entry as a figure, their
// leading zeros blank; `rawWhenRedrawn` ones show the digits they hold when
// the whole screen is shown again.
struct WorksheetField {
  int offset;
  int row;
  int col;
  int digits;
  int decimals;
  uint16_t help;
  std::array<std::string_view, 5> prompts;
  int count = 1;
  bool rawWhenRedrawn = false;
};

// A value the screen shows besides its entry fields.
struct ShownValue {
  int offset;
  int row;
  int col;
  bool magnitude = false;  // the sign's cell is blanked after it is shown
};

enum class Sheet { kForm1040, kScheduleA, kScheduleB };

struct WorksheetScreen {
  Sheet sheet;
  ScreenLayout layout;
  std::span<const WorksheetField> fields;
  std::span<const ShownValue> values;
  TaxKeyTable keys;
  int promptRow;      // prompts from here to row 23, column 41, 38 wide
  int entryRowsLeft;  // rows 21 to 24 of the left half take entryAttr too
  const AmountNotice* notice;
  void (*restoreMessageLine)(Norva&);
  void (*drawExtra)(Norva&);
};

constexpr int kPromptCol = 41;
constexpr int kNoteRow = 0, kNoteCol = 1, kNoteWidth = 78;
constexpr int kPromptWidth = 38;
constexpr int kAmountCells = kAmountDigits + 2;  // digits, point, minus

// --- Form 1040 (F01) ---------------------------------------------------

constexpr WorksheetField kForm1040Fields[] = {
    {AT(taxYear), 3, 8, 3, 0, 210, {"Enter two position year."}, 1, true},
    {AT(filingStatus),
     3,
     21,
     1,
     0,
     215,
     {"Filing Status - 1 Single", "                2 Married Joint Rtn",
      "                3 Married Separate Rtn", "                4 Head of Household",
      "                5 Widower w/dep Child"},
     1,
     true},
    {AT(exemptionCount), 4, 25, 2, 0, 220, {"Total Number of Exemptions Claimed"}},
    {AT(wages), 6, 28, 9, 2, 225, {"Wages, Salaries, Tips, etc."}},
    {AT(interestIncome), 7, 28, 9, 2, 230, {"Interest Income", "(From Schedule B if over $400)"}},
    {AT(dividendIncome),
     8,
     28,
     9,
     2,
     235,
     {"Taxable Dividend Income", "(From Schedule B if over $400)"}},
    {AT(scheduleC), 9, 28, 9, 2, 240, {"Business Income. From Schedule C"}},
    {AT(scheduleD), 10, 28, 9, 2, 245, {"Capital Gain/Loss. From Schedule D"}},
    {AT(scheduleE),
     11,
     28,
     9,
     2,
     250,
     {"Rents, royalties, partnerships,", "estates, trusts, etc. From Schedule E"}},
    {AT(scheduleF), 12, 28, 9, 2, 255, {"Farm Income.  From Schedule F"}},
    {AT(otherIncome), 13, 28, 9, 2, 260, {"Other Income"}},
    {AT(adjustments), 15, 28, 9, 2, 265, {"Total Adjustments"}},
    {AT(scheduleADeductions), 4, 68, 9, 2, 270, {"Schedule A Deductions"}},
    {AT(credits), 10, 68, 9, 2, 275, {"Credits, Lines 40-46"}},
    {AT(otherTaxes), 11, 68, 9, 2, 280, {"Other Taxes, Lines 48-52"}},
    {AT(federalTaxWithheld), 12, 68, 9, 2, 285, {"Federal Income Tax Withheld"}},
    {AT(excessFicaWithheld),
     13,
     68,
     9,
     2,
     290,
     {"Excess Social Security tax and RRTA", "tax withheld"}},
    {AT(otherPayments),
     14,
     68,
     9,
     2,
     295,
     {"Estimated Tax Paymts, EIC, 4868,", "Gas tax credit, Invstmt Co. Credit"}},
};

constexpr ShownValue kForm1040Values[] = {
    {AT(totalIncome.digits), 14, 28},
    {AT(adjustedGrossIncome.digits), 16, 28},
    {AT(adjustedGrossIncome.digits), 3, 68},
    {AT(standardDeduction), 5, 68},
    {AT(personalExemptions.digits), 6, 68},
    {AT(taxableIncome.digits), 7, 68},
    {AT(tax.digits), 9, 68},
    {AT(balanceDue.digits), 16, 68, true},
};

constexpr PlacedText kForm1040Texts[] = {
    {3, 2, "Year:"},
    {3, 13, "Status:"},
    {3, 40, "Adjusted Gross Income:"},
    {4, 2, "Nbr Pers. Exemptions:"},
    {4, 41, "Sch. A Deductions:"},
    {5, 41, "Standard Deduction:"},
    {6, 2, "Wages, Salaries:"},
    {6, 41, "Personal Exemptions:"},
    {7, 2, "Sch. B Int Income:"},
    {7, 40, "Taxable Income:"},
    {8, 2, "Sch. B Div Income:"},
    {9, 2, "Sch. C Gain/Loss:"},
    {9, 40, "Tax:"},
    {10, 2, "Sch. D Capital G/L:"},
    {10, 41, "Credits:"},
    {11, 2, "Sch. E Gain/Loss:"},
    {11, 41, "Other Taxes:"},
    {12, 2, "Sch. F Gain/Loss:"},
    {12, 41, "Federal Tax Withheld:"},
    {13, 2, "Other Income:"},
    {13, 41, "Excess FICA Withheld:"},
    {14, 1, "Total Income:"},
    {14, 41, "Other Payments:"},
    {15, 2, "Adjustments:"},
    {16, 1, "Adjusted Gross Income:"},
    {19, 2, "F1 - HELP         F6 -"},
    {20, 2, "F2 - Schedule A   F7 - Clear Amounts"},
    {21, 2, "F3 - Schedule B   F8 - Calc Tax"},
    {22, 2, "F4 - Read File    F9 - Save File"},
    {23, 2, "F5 -             ESC - Exit"},
};

constexpr LayoutBox kForm1040Boxes[] = {{2, 0, 17, 79, ConfigAttr::kNormal}};

// The lower box of F01: single lines, rows 18 to 24, split at column 39.
void DrawForm1040LowerBox(Norva& n) {
  constexpr uint8_t kLine = 0xC4, kBar = 0xB3;
  FillChars(n, 18, 1, 78, kLine);
  FillChars(n, 24, 1, 78, kLine);
  for (int r = 19; r <= 23; ++r)
    for (int c : {0, 39, 79}) FillChars(n, r, c, 1, kBar);
  FillChars(n, 18, 0, 1, 0xDA);
  FillChars(n, 18, 39, 1, 0xC2);
  FillChars(n, 18, 79, 1, 0xBF);
  FillChars(n, 24, 0, 1, 0xC0);
  FillChars(n, 24, 39, 1, 0xC1);
  FillChars(n, 24, 79, 1, 0xD9);
}

constexpr AmountNotice kForm1040Notice{ShowTaxMessage, RedrawTaxMessageLine};

constexpr WorksheetScreen kForm1040Screen{
    Sheet::kForm1040,
    {"INCOME TAX ESTIMATOR", "F01", kForm1040Boxes, {}, kForm1040Texts},
    kForm1040Fields,
    kForm1040Values,
    {NoAction, OpenScheduleA, OpenScheduleB, ReadFromFile, NoAction, NoAction, ClearSheet,
     CalcSheet, SaveToFile, LeaveSheet},
    19,
    0,
    &kForm1040Notice,
    RedrawTaxMessageLine,
    DrawForm1040LowerBox,
};

// --- The schedules (F02, F03) ---------------------------------------------

constexpr std::string_view kScheduleHint = "F1-Help F7-Blank F8-Calc ESC-Return";

void RestoreScheduleHint(Norva& n) { PutPadded(n, kScheduleHint, 24, 1, kPromptWidth); }

constexpr AmountNotice kScheduleNotice{ShowTaxMessage, RestoreScheduleHint};

constexpr TaxKeyTable kScheduleKeys = {NoAction, NoAction,   NoAction,  NoAction, NoAction,
                                       NoAction, ClearSheet, CalcSheet, NoAction, LeaveSheet};

constexpr WorksheetField kScheduleAFields[] = {
    {AT(scheduleA.line1a),
     4,
     28,
     9,
     2,
     315,
     {"Prescription medicines and drugs,", "insulin, doctors, dentists, nurses,",
      "hospitals, insurance premiums you paid", "for medical and dental care, etc."}},
    {AT(scheduleA.line1b), 5, 28, 9, 2, 320, {"Transportation and Lodging"}},
    {AT(scheduleA.line1c),
     6,
     28,
     9,
     2,
     325,
     {"Other (include hearing aids, dentures,", "eyeglasses, etc.)"}},
    {AT(scheduleA.line5), 11, 28, 9, 2, 330, {"State and Local Income Taxes"}},
    {AT(scheduleA.line6), 12, 28, 9, 2, 335, {"Real Estate Taxes"}},
    {AT(scheduleA.line7), 13, 28, 9, 2, 340, {"Other taxes (include Personal", "Property taxes)"}},
    {AT(scheduleA.line9a),
     16,
     28,
     9,
     2,
     345,
     {"Deductible home mortgage interest you", "paid to financial institutions"}},
    {AT(scheduleA.line9b),
     17,
     28,
     9,
     2,
     350,
     {"Deductible home mortgage interest you", "paid to individuals"}},
    {AT(scheduleA.line10), 18, 28, 9, 2, 355, {"Deductible points"}},
    {AT(scheduleA.line11), 19, 28, 9, 2, 360, {"Deductible investment interest"}},
    {AT(scheduleA.line12a), 20, 28, 9, 2, 365, {"Personal interest you paid"}},
    {AT(scheduleA.line14a),
     4,
     68,
     9,
     2,
     370,
     {"Cash contributions (If you gave $3000", "or more to any one organization,",
      "report those contributions on line", "14b)"}},
    {AT(scheduleA.line14b),
     5,
     68,
     9,
     2,
     375,
     {"Cash contributions totaling $3000 or", "more to any one organization"}},
    {AT(scheduleA.line15), 6, 68, 9, 2, 380, {"Other than cash"}},
    {AT(scheduleA.line16), 7, 68, 9, 2, 385, {"Carryover from prior year"}},
    {AT(scheduleA.line18), 9, 68, 9, 2, 390, {"Casualty or theft losses"}},
    {AT(scheduleA.line19), 10, 68, 9, 2, 395, {"Moving expenses"}},
    {AT(scheduleA.line20), 12, 68, 9, 2, 400, {"Unreimbursed employee business", "expenses"}},
    {AT(scheduleA.line21), 13, 68, 9, 2, 405, {"Other expenses"}},
    {AT(scheduleA.line25),
     17,
     68,
     9,
     2,
     410,
     {"Miscellaneous expenses not subject to", "2% AGI limit"}},
};

constexpr ShownValue kScheduleAValues[] = {
    {AT(scheduleALines.line2.digits), 7, 28},          {AT(scheduleALines.line3.digits), 8, 28},
    {AT(scheduleALines.line4.digits), 9, 28},          {AT(scheduleALines.line8.digits), 14, 28},
    {AT(scheduleALines.line12b.digits), 21, 28},       {AT(scheduleALines.line13.digits), 22, 28},
    {AT(scheduleALines.line17.digits), 8, 68},         {AT(scheduleALines.line22.digits), 14, 68},
    {AT(scheduleALines.line23.digits), 15, 68},        {AT(scheduleALines.line24.digits), 16, 68},
    {AT(scheduleALines.totalItemized.digits), 18, 68},
};

constexpr PlacedText kScheduleATexts[] = {
    {3, 1, "MEDICAL AND DENTAL:"},
    {4, 2, "1a. Doctors, etc."},
    {5, 2, "1b. Transp. and Lodging"},
    {6, 2, "1c. Other"},
    {7, 2, "2.  Total Med/Dental"},
    {8, 2, "3.  7.5% 1040 Line 31"},
    {9, 2, "4.  Deductible Med/Dental"},
    {10, 1, "TAXES YOU PAID:"},
    {11, 2, "5.  State/Local Taxes"},
    {12, 2, "6.  Real Estate Taxes"},
    {13, 2, "7.  Other Taxes"},
    {14, 2, "8.  Total Taxes"},
    {15, 1, "INTEREST YOU PAID:"},
    {16, 2, "9a. Home Mtge/Fincial"},
    {17, 2, "9b. Home Mtge/Indiv"},
    {18, 2, "10. Points"},
    {19, 2, "11. Investment Interest"},
    {20, 2, "12a. Personal Interest"},
    {21, 2, "12b. Deduct. Portion"},
    {22, 2, "13.  Total Interest"},
    {3, 40, "CONTRIBUTIONS:"},
    {4, 41, "14a. Cash Contributions"},
    {5, 41, "14b. Cash over $3000"},
    {6, 41, "15.  Other"},
    {7, 41, "16.  Carry over"},
    {8, 41, "17.  Total Contributions"},
    {9, 40, "CASUALTY OR THEFT:"},
    {10, 40, "MOVING EXPENSES:"},
    {11, 40, "MISC. SUBJECT TO 2% LIMIT:"},
    {12, 41, "20.  Business Expenses"},
    {13, 41, "21.  Other"},
    {14, 41, "22.  Total"},
    {15, 41, "23.  2% 1040 Line 31"},
    {16, 41, "24.  Deductible Misc."},
    {17, 40, "MISC NOT SUBJECT TO 2% LIMIT:"},
    {18, 40, "TOTAL ITEMIZED DEDUCTIONS"},
    {2, 39, "\xCB"},
    {23, 39, "\xB9"},
    {19, 39, "\xCC"},
    {19, 79, "\xB9"},
    {24, 1, kScheduleHint},
};

// Both schedules: a box on the left (rows 2-23) and one on the right (rows
// 2-24), the right one split by a double line at `split`.
constexpr LayoutBox kScheduleBoxes[] = {{2, 0, 23, 39, ConfigAttr::kNormal},
                                        {2, 39, 24, 79, ConfigAttr::kNormal}};
constexpr PlacedRun kScheduleARuns[] = {{19, 40, 39, 0xCD}};

constexpr WorksheetScreen kScheduleAScreen{
    Sheet::kScheduleA,
    {"FORM 1040 SCHEDULE A", "F02", kScheduleBoxes, kScheduleARuns, kScheduleATexts},
    kScheduleAFields,
    kScheduleAValues,
    kScheduleKeys,
    20,
    40,
    &kScheduleNotice,
    RestoreScheduleHint,
    nullptr,
};

constexpr WorksheetField kScheduleBFields[] = {
    {AT(scheduleB.line1), 4, 28, 9, 2, 450, {"Interest income from seller-financed", "mortgages."}},
    {AT(scheduleB.line2), 5, 28, 9, 2, 455, {"Other interest income"}, 10},
    {AT(scheduleB.line4), 4, 68, 9, 2, 460, {"Dividend income"}, 8},
    {AT(scheduleB.line6), 14, 68, 9, 2, 465, {"Capital gain distributions."}},
    {AT(scheduleB.line7), 15, 68, 9, 2, 470, {"Nontaxable distributions."}},
};

constexpr ShownValue kScheduleBValues[] = {
    {AT(scheduleBLines.line3.digits), 15, 28},
    {AT(scheduleBLines.line5.digits), 13, 68},
    {AT(scheduleBLines.line8.digits), 16, 68},
    {AT(scheduleBLines.line9.digits), 17, 68},
};

constexpr PlacedText kScheduleBTexts[] = {
    {3, 1, "PART I.  Interest Income"},
    {4, 2, "1.  Int. Seller Mtge."},
    {5, 2, "2.  Other Int. Income"},
    {15, 2, "3.  Total Interest"},
    {3, 40, "PART II.  Dividend Income"},
    {4, 42, "4.  Dividend Income"},
    {13, 42, "5.  Total Dividends"},
    {14, 42, "6.  Cap Gain Distr"},
    {15, 42, "7.  Non-Tax Distr"},
    {16, 42, "8.  Total Reductions"},
    {17, 42, "9.  Total Div. Income"},
    {2, 39, "\xCB"},
    {23, 39, "\xB9"},
    {18, 39, "\xCC"},
    {18, 79, "\xB9"},
    {24, 1, kScheduleHint},
};
constexpr PlacedRun kScheduleBRuns[] = {{18, 40, 39, 0xCD}};

constexpr WorksheetScreen kScheduleBScreen{
    Sheet::kScheduleB,
    {"FORM 1040 SCHEDULE B", "F03", kScheduleBoxes, kScheduleBRuns, kScheduleBTexts},
    kScheduleBFields,
    kScheduleBValues,
    kScheduleKeys,
    19,
    40,
    &kScheduleNotice,
    RestoreScheduleHint,
    nullptr,
};

#undef AT

// --- The notice ----------------------------------------------------------

constexpr std::string_view kNotice[] = {
    "This Income Tax Estimator is provided strictly as a means to",
    "help you calculate and estimate your federal income taxes.  ",
    "The determination of what to include as income and expenses,",
    "and what items are deductible is strictly up to you as an   ",
    "individual taxpayer.  If you have any doubts about what to  ",
    "include, you should contact your accountant or tax preparer.",
    "Taxes are calculated based on the Tax Schedules.  The       ",
    "instructions state that if your Taxable Income is less than ",
    "$50,000 you must use the Tax Tables.  Each entry has it's   ",
    "own help screen.  Information on the help screens is taken  ",
    "from IRS booklets.      Press any Key to Start.             ",
};

void ShowNotice(Norva& n) {
  ClearScreen(n);
  ShowScreenTitle(n, kForm1040Screen.layout.name, kForm1040Screen.layout.id);
  for (size_t i = 0; i < std::size(kNotice); ++i)
    PutText(n, kNotice[i], 5 + static_cast<int>(i), 5);
}

// --- The file name dialog --------------------------------------------------

constexpr std::string_view kSavePrompt = "Enter Filename to save.";
constexpr std::string_view kReadPrompt = "Enter Filename to read.";
constexpr std::string_view kFileNotFound = "File Not Found - Press Enter";
constexpr std::string_view kNotAWorksheet = "Not a Worksheet File";
constexpr std::string_view kFileNotSaved = "File Not Saved";
constexpr std::string_view kNameRefused = "Not a Worksheet File Name";

// A dialog message in the prompt area, with a beep, until a key is pressed.
void TellAndWait(Norva& n, std::string_view message) {
  PutPadded(n, message, 19, kPromptCol, kPromptWidth);
  Beep(n);
  WaitForAnyKey(n);
}

// Asks for a file name over the screen (the caller has saved it). Returns
// the name to use, empty when there is none or the dialog was left with
// Escape; a refused name has been told.
std::string AskWorksheetName(Norva& n, std::string_view prompt) {
  WorksheetFileState& state = n.tables.Get<WorksheetFileState>();
  DrawMenuBox(n, 10, 25, 12, 55);
  BlankCells(n, 11, 26, 29);
  PutPadded(n, prompt, 19, kPromptCol, kPromptWidth);
  for (int r = 20; r <= 23; ++r) BlankCells(n, r, kPromptCol, kPromptWidth);
  PutText(n, state.name, 11, 27, sizeof state.name);
  for (;;) {
    KeyFlags flags;
    InputBuffer in(sizeof state.name);  // 24 characters
    SetCursor(n, 11, 27);
    ReadText(n, flags, in, TextChars::kPrintable);
    if (flags.Escape()) return {};
    // A function or arrow key is no answer: the name is asked again.
    if (flags.Any()) continue;
    std::string name = WorksheetFileName(in.Text(), state);
    if (name.empty()) return {};
    if (IsRefusedWorksheetName(name)) {
      TellAndWait(n, kNameRefused);
      return {};
    }
    return name;
  }
}

void RememberName(Norva& n, const std::string& name) {
  WorksheetFileState& state = n.tables.Get<WorksheetFileState>();
  PadInto(name, state.name, sizeof state.name);
}

// --- One screen's run -------------------------------------------------------

class WorksheetRun : public FormHooks {
 public:
  WorksheetRun(Norva& n, const WorksheetScreen& screen)
      : n_(n), screen_(screen), w_(n.tables.Get<TaxWorksheet>()) {
    for (const WorksheetField& f : screen.fields) {
      for (int k = 0; k < f.count; ++k) {
        const bool digitsOnly = f.decimals == 0 && f.digits < kAmountDigits;
        // An amount keeps the first two decimals typed ("12.345" is
        // 12.34); only too many whole digits are refused, and the refusal
        // blanks every cell the value takes, its minus too.
        fields_.push_back(FormField{.kind = digitsOnly ? FieldKind::kDigits : FieldKind::kAmount,
                                    .row = f.row + k,
                                    .col = f.col,
                                    .width = f.digits,
                                    .offset = f.offset + k * kAmountDigits,
                                    .digits = f.digits,
                                    .decimals = f.decimals,
                                    .blankOnRefusal = digitsOnly ? 0 : kAmountCells,
                                    .cutDecimals = !digitsOnly});
        entries_.push_back(&f);
        entered_.push_back(false);
      }
    }
    form_.fields = fields_;
    form_.arrows = true;
    form_.functionKeys = true;
    form_.escapeAsKey = 10;
    form_.wrap = true;
    form_.amountNotice = screen.notice;
  }

  // Draws the screen and runs it until its F10 or Escape.
  void Run() {
    Draw();
    RunForm(n_, form_, *this);
  }

  char* Record() override { return reinterpret_cast<char*>(&w_); }
  void Start() override { ShowAll(); }

  void BeforeRead(int i) override {
    if (messageField_ >= 0 && i != messageField_) {
      screen_.restoreMessageLine(n_);
      messageField_ = -1;
    }
    // A field left with an arrow key.
    if (lit_ >= 0) ShowEntry(lit_, Shown::kEntered);
    lit_ = i;
    const FormField& f = fields_[i];
    SetAttr(n_, f.row, f.col, Cells(i), HighlightAttr(n_.config.entryAttr));
    ShowPrompts(i);
  }

  FormStep Accepted(int i, const FieldValue&) override {
    ShowEntry(i, Shown::kEntered);
    lit_ = -1;
    return FormStep::kNext;
  }

  FormStep FunctionKey(int i, int key) override {
    // Typed text goes: the field shows its value again, as it showed it.
    ShowEntry(i, Shown::kAsBefore);
    lit_ = -1;
    if (key == 1) {
      ShowHelp(n_, entries_[i]->help);
      return FormStep::kAgain;
    }
    return screen_.keys[key - 1](*this);
  }

  int GoToField() override { return goTo_; }

 private:
  void Draw() {
    DrawLayout(n_, screen_.layout);
    if (screen_.drawExtra) screen_.drawExtra(n_);
    for (int r = 2; r <= 20; ++r) SetAttr(n_, r, 0, 80, n_.config.entryAttr);
    if (screen_.entryRowsLeft > 0)
      for (int r = 21; r <= 24; ++r) SetAttr(n_, r, 0, screen_.entryRowsLeft, n_.config.entryAttr);
  }

  int Cells(int i) const {
    const FormField& f = fields_[i];
    return f.digits + (f.decimals > 0 ? 1 : 0);
  }

  void ShowAmountAt(int offset, int row, int col, bool magnitude) {
    const char* value = Record() + offset;
    BlankCells(n_, row, col, kAmountCells);
    ShowAmount(n_, value, kAmountDigits, kAmountDecimals, row, col, false);
    if (magnitude) BlankCells(n_, row, col + kAmountCells - 1, 1);
  }

  // How an entry field's value is shown again.
  enum class Shown {
    kRedrawn,   // with the whole screen
    kEntered,   // when the field is left
    kAsBefore,  // as it was last shown
  };

  // An entry field's value in entryAttr. The digit fields show a figure
  // with its leading zeros blank, as an amount is shown; the year and the
  // status on a redrawn screen their digits. The figure carries no sign: a
  // leading 9 is a digit here (status 9, year 990), not a negative.
  void ShowEntry(int i, Shown how) {
    const FormField& f = fields_[i];
    if (how != Shown::kAsBefore) entered_[i] = how == Shown::kEntered;
    if (f.kind == FieldKind::kDigits) {
      const char* digits = Record() + f.offset;
      char text[kAmountDigits];
      if (entered_[i] || !entries_[i]->rawWhenRedrawn) {
        BlankLeadingZeros(digits, f.digits, text);
        digits = text;
      }
      PutText(n_, digits, f.row, f.col, f.digits);
    } else {
      ShowAmountAt(f.offset, f.row, f.col, false);
    }
    SetAttr(n_, f.row, f.col, Cells(i), n_.config.entryAttr);
  }

  void ShowAll() {
    for (int i = 0; i < static_cast<int>(fields_.size()); ++i) ShowEntry(i, Shown::kRedrawn);
    for (const ShownValue& v : screen_.values) ShowAmountAt(v.offset, v.row, v.col, v.magnitude);
    if (screen_.sheet == Sheet::kForm1040 && labelShown_) {
      PutText(n_, BalanceDueLabel(w_), 16, 41);
      // The top row, which the screen does not otherwise use, says when the
      // figures of the year computed are not all confirmed.
      PutPadded(n_, UnconfirmedNote(n_.tables.Get<TaxTableState>()), kNoteRow, kNoteCol,
                kNoteWidth);
    }
    lit_ = -1;
  }

  void ShowPrompts(int i) {
    for (int r = screen_.promptRow; r <= 23; ++r) BlankCells(n_, r, kPromptCol, kPromptWidth);
    int row = screen_.promptRow;
    for (std::string_view line : entries_[i]->prompts) {
      if (line.empty()) break;
      PutText(n_, line, row++, kPromptCol);
    }
  }

  // A computation's message is on row 24: entry goes on at `field`, and the
  // line is put back when another field is entered.
  FormStep ResumeAfterMessage(int field) {
    messageField_ = field;
    goTo_ = field;
    return FormStep::kGoTo;
  }

  FormStep AfterCalcTax() {
    switch (CalcTax(n_, w_)) {
      case CalcTaxResult::kDone:
        labelShown_ = true;
        return FormStep::kRestart;
      case CalcTaxResult::kTableNotFound:
        ShowAll();
        return ResumeAfterMessage(0);
      case CalcTaxResult::kBadStatus:
        ShowAll();
        return ResumeAfterMessage(1);
    }
    return FormStep::kRestart;
  }

 public:
  // The work of the function keys' actions (TaxKeyTable).
  FormStep Calc() {
    switch (screen_.sheet) {
      case Sheet::kForm1040:
        return AfterCalcTax();
      case Sheet::kScheduleA:
        if (!CalcScheduleA(n_, w_)) return ResumeAfterMessage(0);
        break;
      case Sheet::kScheduleB:
        CalcScheduleB(w_);
        break;
    }
    return FormStep::kRestart;
  }

  void Clear() {
    switch (screen_.sheet) {
      case Sheet::kForm1040:
        ClearForm1040(w_);
        break;
      case Sheet::kScheduleA:
        ClearScheduleA(w_);
        break;
      case Sheet::kScheduleB:
        ClearScheduleB(w_);
        break;
    }
  }

  void RunSchedule(const WorksheetScreen& schedule) {
    SaveScreen(n_);
    WorksheetRun(n_, schedule).Run();
    RestoreScreen(n_);
  }

  void SaveFile() {
    SaveScreen(n_);
    const std::string name = AskWorksheetName(n_, kSavePrompt);
    if (!name.empty()) {
      if (WriteWorksheetFile(n_.host.Files(), name, w_)) {
        RememberName(n_, name);
      } else {
        TellAndWait(n_, kFileNotSaved);
      }
    }
    RestoreScreen(n_);
  }

  FormStep ReadFile() {
    SaveScreen(n_);
    const std::string name = AskWorksheetName(n_, kReadPrompt);
    WorksheetRead read = WorksheetRead::kNotFound;
    if (!name.empty()) {
      read = ReadWorksheetFile(n_.host.Files(), name, w_);
      switch (read) {
        case WorksheetRead::kOk:
          RememberName(n_, name);
          break;
        case WorksheetRead::kNotFound:
          TellAndWait(n_, kFileNotFound);
          break;
        case WorksheetRead::kNotAWorksheet:
          TellAndWait(n_, kNotAWorksheet);
          break;
      }
    }
    RestoreScreen(n_);
    return read == WorksheetRead::kOk ? AfterCalcTax() : FormStep::kRestart;
  }

 private:
  Norva& n_;
  const WorksheetScreen& screen_;
  TaxWorksheet& w_;
  std::vector<FormField> fields_;
  std::vector<const WorksheetField*> entries_;  // the table row of each field
  std::vector<bool> entered_;                   // each field last shown as left, not redrawn
  Form form_;
  int lit_ = -1;           // the field shown in the reverse attribute
  int messageField_ = -1;  // a message on row 24 stays while this field is read
  int goTo_ = 0;
  bool labelShown_ = false;
};

FormStep NoAction(WorksheetRun&) { return FormStep::kAgain; }

FormStep OpenScheduleA(WorksheetRun& run) {
  run.RunSchedule(kScheduleAScreen);
  return FormStep::kRestart;
}

FormStep OpenScheduleB(WorksheetRun& run) {
  run.RunSchedule(kScheduleBScreen);
  return FormStep::kRestart;
}

FormStep ReadFromFile(WorksheetRun& run) { return run.ReadFile(); }

FormStep ClearSheet(WorksheetRun& run) {
  run.Clear();
  return FormStep::kRestart;
}

FormStep CalcSheet(WorksheetRun& run) { return run.Calc(); }

FormStep SaveToFile(WorksheetRun& run) {
  run.SaveFile();
  return FormStep::kRestart;
}

FormStep LeaveSheet(WorksheetRun&) { return FormStep::kLeave; }

}  // namespace

void RunTaxEstimator(Norva& n) {
  ShowNotice(n);
  WaitForAnyKey(n);
  WorksheetRun(n, kForm1040Screen).Run();
}

}  // namespace norva
