// make_tax: builds the tax table files taxYY.fil from the readable table of
// tax figures (data/tax/tax_facts.txt).
//
//   make_tax --out DIR [--years 87,88,...] FACTS
//
// writes DIR/taxYY.fil, 827 digits each, for every year of FACTS. With
// --years, FACTS must hold exactly those years (so the build's list of
// outputs and the facts cannot drift apart). Refuses, writing nothing,
// facts that do not read (see ParseTaxFacts) and any row whose tax at
// either end of its band is more than 2 cents from the figures.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tax/tax_facts.h"

namespace {

using norva::BracketFacts;
using norva::YearFacts;

constexpr int64_t kMaxErrorCents = 2;

int Usage() {
  std::cerr << "usage: make_tax --out DIR [--years YY,YY,...] FACTS\n";
  return 2;
}

// The taxable incomes (cents) where a band is checked: just inside its
// start and at its end (the top band at the largest "but not over").
std::vector<int64_t> BandEnds(const BracketFacts& band) {
  int64_t low = band.over == 0 ? 0 : band.over * 100 + 1;
  int64_t high = (band.Top() ? 999999 : band.butNotOver) * 100;
  return {low, high};
}

// Empty when every row of the year is within the allowed cents.
std::string CheckRows(const YearFacts& year) {
  for (int s = 0; s < norva::kSchedules; ++s) {
    for (const BracketFacts& band : year.brackets[s]) {
      norva::FittedRow row = norva::FitRow(band);
      for (int64_t cents : BandEnds(band)) {
        int64_t exact = norva::ExactTax(band, cents);
        int64_t got = norva::RowTaxCents(row, band.rate, cents) * norva::kUnitsPerCent;
        int64_t error = got > exact ? got - exact : exact - got;
        if (error > kMaxErrorCents * norva::kUnitsPerCent) {
          std::ostringstream out;
          out << "year " << year.year << " schedule " << s << " band from " << band.over
              << ": off by " << error / 1000.0 << " cents at " << cents << " cents";
          return out.str();
        }
      }
    }
  }
  return {};
}

}  // namespace

int main(int argc, char** argv) {
  std::string outDir;
  std::string yearsArg;
  std::string factsPath;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (arg == "--out" && i + 1 < argc) {
      outDir = argv[++i];
    } else if (arg == "--years" && i + 1 < argc) {
      yearsArg = argv[++i];
    } else if (!arg.empty() && arg[0] != '-' && factsPath.empty()) {
      factsPath = arg;
    } else {
      return Usage();
    }
  }
  if (outDir.empty() || factsPath.empty()) return Usage();

  std::ifstream in(factsPath, std::ios::binary);
  if (!in) {
    std::cerr << "make_tax: cannot read " << factsPath << "\n";
    return 1;
  }
  std::stringstream text;
  text << in.rdbuf();
  norva::TaxFacts facts = norva::ParseTaxFacts(text.str());
  if (!facts.error.empty()) {
    std::cerr << factsPath << ": " << facts.error << "\n";
    return 1;
  }

  if (!yearsArg.empty()) {
    std::set<int> wanted;
    std::stringstream list(yearsArg);
    for (std::string y; std::getline(list, y, ',');) wanted.insert(std::stoi(y));
    std::set<int> given;
    for (const YearFacts& y : facts.years) given.insert(y.year);
    if (wanted != given) {
      std::cerr << factsPath << ": the facts' years are not those of --years " << yearsArg << "\n";
      return 1;
    }
  }

  for (const YearFacts& year : facts.years) {
    if (std::string problem = CheckRows(year); !problem.empty()) {
      std::cerr << factsPath << ": " << problem << "\n";
      return 1;
    }
  }

  for (const YearFacts& year : facts.years) {
    norva::TaxTable table = norva::BuildTaxTable(year);
    const char yy[2] = {static_cast<char>('0' + year.year / 10),
                        static_cast<char>('0' + year.year % 10)};
    std::string path = outDir + "/" + norva::TaxTableFileName(yy);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(&table), sizeof table);
    out.close();
    if (!out) {
      std::cerr << "make_tax: cannot write " << path << "\n";
      std::remove(path.c_str());
      return 1;
    }
  }
  return 0;
}
