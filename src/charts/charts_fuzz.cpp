// Fuzzer for the charts and the yearly report on any file bytes. The input
// is: one byte choosing which archive the first part is (trans.aYY, YY the
// byte modulo 100; 255 for none), two bytes giving the archive's length in
// bytes, the archive, then tcode.fil's length (two bytes) and bytes, then
// trans.fil's. Whatever the bytes, one pass gathers every figure, every
// kind of chart draws from it (each cell written, nothing outside the
// canvas), the balance series runs over the months with records, and the
// page is made and stays free of any raw '<' from the files.
//
// The files are written in a temporary folder the fuzzer moves into for
// its whole run: give corpus and artifact paths as absolute paths.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "charts/chart_draw.h"
#include "charts/year_report.h"
#include "host/fuzz_check.h"
#include "host/script_host.h"
#include "host/test_support.h"

namespace {

using namespace norva;

// `count` bytes from `data` at `*at` (fewer at the end), moving on.
std::string Take(const uint8_t* data, size_t size, size_t* at, size_t count) {
  const size_t n = std::min(count, size - *at);
  std::string bytes(reinterpret_cast<const char*>(data) + *at, n);
  *at += n;
  return bytes;
}

size_t Length(const uint8_t* data, size_t size, size_t* at) {
  const std::string two = Take(data, size, at, 2);
  return two.size() < 2 ? 0 : static_cast<uint8_t>(two[0]) << 8 | static_cast<uint8_t>(two[1]);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static testing::ScopedTempDir dir;
  if (size < 1) return 0;
  for (int y = 0; y < 100; ++y) {
    std::remove(("trans.a" + std::to_string(y / 10) + std::to_string(y % 10)).c_str());
  }
  size_t at = 1;
  const std::string archive = Take(data, size, &at, Length(data, size, &at));
  const std::string categories = Take(data, size, &at, Length(data, size, &at));
  const std::string trans = Take(data, size, &at, size);
  if (data[0] != 255) {
    const int yy = data[0] % 100;
    testing::WriteFile("trans.a" + std::to_string(yy / 10) + std::to_string(yy % 10), archive);
  }
  testing::WriteFile(kCategoryFileName, categories);
  testing::WriteFile(kTransactionFileName, trans);

  ScriptHost host;
  // One pass gathering everything, from which every chart is drawn.
  ChartRequest request;
  request.year = 1999 + data[0] % 2 * 27;
  request.month = 3;
  request.categories = request.flows = request.balances = request.netWorth = true;
  ChartFigures figures;
  std::string failed;
  FUZZ_CHECK(GatherChartFigures(host, 50, request, figures, &failed) == ChartPassResult::kOk);
  for (ChartKind kind :
       {ChartKind::kSpending, ChartKind::kBudget, ChartKind::kIncome, ChartKind::kBalance}) {
    const ChartChoice choice{kind, request.year, 3, kind == ChartKind::kBalance ? '1' : '0'};
    ChartCanvas canvas;
    for (Cell& c : canvas.cells) c = Cell{0xFF, 0xFF};
    DrawChart(choice, figures, ChartBanks{}, ChartColours(kColourOn), canvas);
    for (const Cell& c : canvas.cells) FUZZ_CHECK(c.attr != 0xFF);
  }
  if (figures.firstMonth >= 0) {
    for (char bank : {'0', '1'}) {
      FUZZ_CHECK(BalanceSeries(figures, bank, figures.firstMonth, figures.lastMonth).size() ==
                 static_cast<size_t>(figures.lastMonth - figures.firstMonth + 1));
    }
  }
  Norva n(host);
  std::string page;
  FUZZ_CHECK(MakeYearReport(n, 2026, ".", &page, &failed) == ChartPassResult::kOk);
  // Every '<' in the page opens one of the page's own tags.
  for (size_t i = page.find('<'); i != std::string::npos; i = page.find('<', i + 1)) {
    FUZZ_CHECK(i + 1 < page.size());
    const char next = page[i + 1];
    FUZZ_CHECK(next == '/' || next == '!' || (next >= 'a' && next <= 'z'));
  }
  FUZZ_CHECK(host.Printed().empty());
  return 0;
}
