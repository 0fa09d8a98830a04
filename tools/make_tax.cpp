// make_tax: builds the tax table files taxYY.fil from the readable table of
// tax figures (data/tax/tax_facts.txt).
//
//   make_tax --out DIR [--years 87,88,...] FACTS
//
// writes DIR/taxYY.fil for every year of FACTS: the 827-digit short table
// for a year given by two digits, the 1372-byte long table (header
// "NORVATX2", layout in src/tax/tax_table.h) for one given by four. With
// --years (the YY of the file names), FACTS must hold exactly those years
// (so the build's list of outputs and the facts cannot drift apart).
// Refuses, writing nothing, facts that do not read (see ParseTaxFacts),
// any short row whose tax at either end of its band is more than 2 cents
// from the figures and any long one more than 1 cent (its base is rounded
// to the cent), and a long table that would not read back as sound.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tax/tax_facts.h"
#include "tax/tax_table.h"

namespace {

using norva::BracketFacts;
using norva::YearFacts;

constexpr int64_t kMaxShortErrorCents = 2;
constexpr int64_t kShortTopCents = 99999900;  // a short table's "but not over" 999,999
constexpr int64_t kLongTopCents = 899999999;  // the largest taxable income a worksheet holds
constexpr int64_t kMaxLongErrorCents = 1;

int Usage() {
  std::cerr << "usage: make_tax --out DIR [--years YY,YY,...] FACTS\n";
  return 2;
}

// The taxable incomes (cents) where a band is checked: just inside its
// start and at its end (the top band at the largest "but not over" of a
// short table, or of a worksheet amount).
std::vector<int64_t> BandEnds(const YearFacts& year, const BracketFacts& band) {
  int64_t low = band.over == 0 ? 0 : band.over * 100 + 1;
  int64_t high =
      band.Top() ? (year.Long() ? kLongTopCents : kShortTopCents) : band.butNotOver * 100;
  return {low, high};
}

// The tax the year's table gives for the band, in cents.
int64_t TableTaxCents(const YearFacts& year, const BracketFacts& band, int64_t cents) {
  if (year.Long())
    return norva::BandTaxCents(norva::LongBaseCents(band), band.over, band.rate, cents);
  return norva::RowTaxCents(norva::FitRow(band), band.rate, cents);
}

// Empty when every row of the year is within the allowed cents.
std::string CheckRows(const YearFacts& year) {
  const int64_t allowed = year.Long() ? kMaxLongErrorCents : kMaxShortErrorCents;
  for (int s = 0; s < norva::kSchedules; ++s) {
    for (const BracketFacts& band : year.brackets[s]) {
      for (int64_t cents : BandEnds(year, band)) {
        int64_t exact = norva::ExactTax(band, cents);
        int64_t got = TableTaxCents(year, band, cents) * norva::kUnitsPerCent;
        int64_t error = got > exact ? got - exact : exact - got;
        if (error > allowed * norva::kUnitsPerCent) {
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

// The bytes of the year's table file.
std::string Image(const YearFacts& year) {
  if (year.Long()) {
    norva::LongTaxTable table = norva::BuildLongTaxTable(year);
    return std::string(reinterpret_cast<const char*>(&table), sizeof table);
  }
  norva::TaxTable table = norva::BuildTaxTable(year);
  return std::string(reinterpret_cast<const char*>(&table), sizeof table);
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
    for (const YearFacts& y : facts.years) given.insert(y.FileYear());
    if (wanted != given) {
      std::cerr << factsPath << ": the facts' years are not those of --years " << yearsArg << "\n";
      return 1;
    }
  }

  std::vector<std::string> images;
  for (const YearFacts& year : facts.years) {
    if (std::string problem = CheckRows(year); !problem.empty()) {
      std::cerr << factsPath << ": " << problem << "\n";
      return 1;
    }
    images.push_back(Image(year));
    if (year.Long() && !norva::IsLongTaxTableImage(images.back().data(), images.back().size())) {
      std::cerr << factsPath << ": year " << year.year << " does not make a sound long table\n";
      return 1;
    }
  }

  for (size_t i = 0; i < facts.years.size(); ++i) {
    const int yy2 = facts.years[i].FileYear();
    const char yy[2] = {static_cast<char>('0' + yy2 / 10), static_cast<char>('0' + yy2 % 10)};
    std::string path = outDir + "/" + norva::TaxTableFileName(yy);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(images[i].data(), static_cast<std::streamsize>(images[i].size()));
    out.close();
    if (!out) {
      std::cerr << "make_tax: cannot write " << path << "\n";
      std::remove(path.c_str());
      return 1;
    }
  }
  return 0;
}
