// The estimator as the main menu's F item runs it: every year of the
// supplied tables and every filing status, filled in, computed, saved,
// cleared and read back.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "app/app.h"
#include "host/script_host.h"
#include "host/test_support.h"
#include "tax/tax_calc.h"
#include "tax/testutil.h"
#include "tax/worksheet.h"
#include "tax/worksheet_file.h"

namespace norva {
namespace {

using testing::AmountText;
using testing::ReadFile;
using testing::SetAmount;

// The amounts typed, in entry order after the exemptions (wages ... other
// payments); empty ones are passed with Enter.
constexpr const char* kAmounts[] = {"98000", "1200", "800", "", "",      "", "",    "350",
                                    "2000",  "",     "300", "", "15000", "", "1000"};

std::string Trimmed(const std::string& text) {
  const size_t first = text.find_first_not_of(' ');
  return first == std::string::npos ? ""
                                    : text.substr(first, text.find_last_not_of(' ') - first + 1);
}

TEST(TaxEstimatorFromTheMainMenu, EveryYearAndStatusFillsComputesSavesAndReads) {
  for (const char* year : {"87", "88", "89", "90", "91"}) {
    for (char status = '1'; status <= '5'; ++status) {
      const std::string what = std::string("year ") + year + " status " + status;
      testing::ScopedTempDir dir;
      std::string keys = std::string(" Fx") + year + "<Enter>" + status + "<Enter>3<Enter>";
      for (const char* amount : kAmounts) keys += std::string(amount) + "<Enter>";
      keys += "<F8><F9>return<Enter><F7><F4><Enter>";
      ScriptHost host(keys);
      EXPECT_FALSE(testing::RunsToEnd([&] { RunNorva(host); })) << what;

      // The same return computed directly.
      ScriptHost other("");
      Norva n(other);
      TaxWorksheet w;
      std::memcpy(w.taxYear, "0", 1);
      std::memcpy(w.taxYear + 1, year, 2);
      w.filingStatus[0] = status;
      std::memcpy(w.exemptionCount, "03", 2);
      char* fields[] = {w.wages,
                        w.interestIncome,
                        w.dividendIncome,
                        w.scheduleC,
                        w.scheduleD,
                        w.scheduleE,
                        w.scheduleF,
                        w.otherIncome,
                        w.adjustments,
                        w.scheduleADeductions,
                        w.credits,
                        w.otherTaxes,
                        w.federalTaxWithheld,
                        w.excessFicaWithheld,
                        w.otherPayments};
      for (size_t i = 0; i < std::size(kAmounts); ++i)
        if (*kAmounts[i]) SetAmount(fields[i], kAmounts[i]);
      ASSERT_EQ(CalcTax(n, w), CalcTaxResult::kDone) << what;

      // The file: 1033 bytes, the entries and lines of the computed return.
      const std::string file = ReadFile("return");
      ASSERT_EQ(file.size(), kWorksheetFileBytes) << what;
      EXPECT_EQ(file.substr(0, 5), std::string(year) + status + "03") << what;
      EXPECT_EQ(file.substr(490, 9), std::string(w.tax.digits, 9)) << what;
      EXPECT_EQ(file.substr(500, 9), std::string(w.balanceDue.digits, 9)) << what;

      // The screen after reading it back shows that return again.
      EXPECT_EQ(host.Text(1, 25, 20), "INCOME TAX ESTIMATOR") << what;
      EXPECT_EQ(host.Text(3, 8, 3), std::string("0") + year) << what;
      EXPECT_EQ(Trimmed(host.Text(6, 28, 11)), "98000.00") << what;
      EXPECT_EQ(Trimmed(host.Text(7, 68, 11)), AmountText(w.taxableIncome.digits)) << what;
      EXPECT_EQ(Trimmed(host.Text(9, 68, 11)), AmountText(w.tax.digits)) << what;
      std::string balance = AmountText(w.balanceDue.digits);
      if (balance.back() == '-') balance.pop_back();
      EXPECT_EQ(Trimmed(host.Text(16, 68, 11)), balance) << what;
      EXPECT_EQ(host.Text(16, 41, 15), BalanceDueLabel(w)) << what;
    }
  }
}

}  // namespace
}  // namespace norva
