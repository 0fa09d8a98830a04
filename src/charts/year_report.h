// The yearly report for the browser: one self-contained HTML page (inline
// CSS and SVG, no script, nothing fetched) with the bank balances at 31
// December of the year, the categories against their budgets, the monthly
// income and spending and the month-end balances as charts, and the net
// worth statement as of the day the page is made. It is well-formed XML
// (XHTML), so that XML tools read it as well as browsers. Text from the
// files is converted from code page 437 to UTF-8 and escaped.
#pragma once

#include <string>

#include "charts/chart_data.h"
#include "console/norva.h"

namespace norva {

// The page for `year` (four digits) from the files of n.host.Files(),
// made on n.dates, the folder named `folder`. trans.fil and every archive
// are read once; the net worth statement is made on a printer of its own
// (nothing reaches n's printer). kOpenFailed: *failedFile names the file
// that is there but would not open; *page is then empty.
ChartPassResult MakeYearReport(Norva& n, int year, const std::string& folder, std::string* page,
                               std::string* failedFile);

// The name the graphs menu writes the page under: report-YYYY.html.
std::string YearReportName(int year);

// `text` (code page 437 bytes) as UTF-8 with &, <, >, " and ' escaped.
std::string HtmlText(const std::string& text);

}  // namespace norva
