#include "tax/tax_table_file.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <string_view>

#include "host/script_host.h"
#include "host/test_support.h"
#include "tax/testutil.h"

namespace norva {
namespace {

using testing::Row;
using testing::TableFile;
using testing::WriteFile;

class TaxTableFileTest : public ::testing::Test {
 protected:
  // The exemption in the six digits of a short table.
  std::string Exemption() {
    return std::string(n.tables.Find<TaxTableState>()->table.exemption + 3, 6);
  }
  std::string LoadedYear() {
    const TaxTableState* s = n.tables.Find<TaxTableState>();
    return s && s->loaded ? std::string(s->year, 2) : "none";
  }

  testing::ScopedTempDir dir;
  ScriptHost host;
  Norva n{host};
  const Row rows[1] = {{0, 999999, 0, 150, 0}};
};

TEST_F(TaxTableFileTest, SuppliedTablesAreFound) {
  for (const char* year : {"87", "88", "89", "90", "91"}) {
    SCOPED_TRACE(year);
    EXPECT_EQ(UseTaxTable(n, year), TableLoad::kOk);
    EXPECT_EQ(LoadedYear(), year);
  }
  EXPECT_EQ(Exemption(), "215000");
}

// Every year from 1992 has a long table of its own year; the two digits
// are taken by the century rule, so with the pivot elsewhere the same file
// is another year's and is not used. A short table has no year.
TEST_F(TaxTableFileTest, LongTablesAreFoundForTheirOwnYear) {
  for (int year = 1992; year <= 2026; ++year) {
    SCOPED_TRACE(year);
    const char yy[2] = {static_cast<char>('0' + year % 100 / 10),
                        static_cast<char>('0' + year % 10)};
    ASSERT_EQ(UseTaxTable(n, yy), TableLoad::kOk);
    const TaxTableState& s = *n.tables.Find<TaxTableState>();
    EXPECT_FALSE(s.shortTable);
    EXPECT_EQ(s.fullYear, year);
    EXPECT_EQ(std::string(s.table.year, 4), std::to_string(year));
  }
  struct {
    const char* yy;
    int pivot;
    TableLoad result;
  } cases[] = {
      {"26", 27, TableLoad::kOk},        // 2026
      {"26", 26, TableLoad::kNotFound},  // 1926
      {"92", 92, TableLoad::kOk},        // 1992
      {"92", 93, TableLoad::kNotFound},  // 2092
      {"87", 90, TableLoad::kOk},        // 2087 takes the short table of 87
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.yy << " pivot " << c.pivot);
    n.tables.Release<TaxTableState>();
    n.centuryPivot = c.pivot;
    EXPECT_EQ(UseTaxTable(n, c.yy), c.result);
    EXPECT_EQ(LoadedYear(), c.result == TableLoad::kOk ? c.yy : "none");
  }
  // The table in memory is the year's only under the pivot it was read with.
  n.centuryPivot = 50;
  ASSERT_EQ(UseTaxTable(n, "26"), TableLoad::kOk);
  n.centuryPivot = 20;
  EXPECT_EQ(UseTaxTable(n, "26"), TableLoad::kNotFound);
  EXPECT_EQ(n.tables.Find<TaxTableState>()->fullYear, 2026);
}

// A file with the long table's header that is short or unsound is damaged:
// the message says so and the table in memory stays.
TEST_F(TaxTableFileTest, DamagedLongTables) {
  // A long table is kept in memory as it lies in its file.
  ASSERT_EQ(UseTaxTable(n, "26"), TableLoad::kOk);
  const std::string good(reinterpret_cast<const char*>(&n.tables.Find<TaxTableState>()->table),
                         kLongTaxTableBytes);
  const auto with = [&good](size_t at, std::string_view bytes) {
    std::string damaged = good;
    damaged.replace(at, bytes.size(), bytes);
    return damaged;
  };
  constexpr size_t kStatus1 = offsetof(LongTaxTable, status);
  constexpr size_t kBands = kStatus1 + offsetof(StatusFigures, bands);
  struct {
    const char* what;
    std::string bytes;
    TableLoad result;
  } cases[] = {
      {"the header alone", good.substr(0, 8), TableLoad::kDamaged},
      {"one byte short", good.substr(0, kLongTaxTableBytes - 1), TableLoad::kDamaged},
      {"a letter", with(700, "x"), TableLoad::kDamaged},
      {"confirmation mark 2", with(offsetof(LongTaxTable, unconfirmed), "2"), TableLoad::kDamaged},
      {"share of 0/0", with(offsetof(LongTaxTable, share), "00"), TableLoad::kDamaged},
      {"share above one", with(offsetof(LongTaxTable, share), "21"), TableLoad::kDamaged},
      {"top-bracket fraction 38/37", with(offsetof(LongTaxTable, topLimit), "3837"),
       TableLoad::kDamaged},
      {"no bands", with(kStatus1 + offsetof(StatusFigures, bandCount), "0"), TableLoad::kDamaged},
      {"eight bands", with(kStatus1 + offsetof(StatusFigures, bandCount), "8"),
       TableLoad::kDamaged},
      {"bands that do not meet", with(kBands + sizeof(LongRateRow), "000000001"),
       TableLoad::kDamaged},
      {"a top band that ends", with(kBands + 6 * sizeof(LongRateRow) + 9, "999999998"),
       TableLoad::kDamaged},
      {"a phase-out without its step", with(offsetof(LongTaxTable, phaseOutRate), "0200"),
       TableLoad::kDamaged},
      {"another year's", with(offsetof(LongTaxTable, year), "2025"), TableLoad::kNotFound},
      // What follows the table is not looked at.
      {"longer", good + "\r\n", TableLoad::kOk},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(UseTaxTable(n, "91"), TableLoad::kOk);
    WriteFile("tax26.fil", c.bytes);
    EXPECT_EQ(UseTaxTable(n, "26"), c.result);
    EXPECT_EQ(LoadedYear(), c.result == TableLoad::kOk ? "26" : "91");
  }
}

TEST_F(TaxTableFileTest, CurrentDirectoryFirstAndReadOnce) {
  WriteFile("tax90.fil", TableFile(rows));  // exemption 2,000.00
  ASSERT_EQ(UseTaxTable(n, "90"), TableLoad::kOk);
  EXPECT_EQ(Exemption(), "200000");
  // The year in memory is not read again ...
  WriteFile("tax90.fil", "garbage");
  EXPECT_EQ(UseTaxTable(n, "90"), TableLoad::kOk);
  EXPECT_EQ(Exemption(), "200000");
  // ... until another year has been used.
  ASSERT_EQ(UseTaxTable(n, "89"), TableLoad::kOk);
  EXPECT_EQ(UseTaxTable(n, "90"), TableLoad::kNotATable);
  EXPECT_EQ(LoadedYear(), "89");
}

TEST_F(TaxTableFileTest, RefusedFilesLeaveTheTableInMemory) {
  const std::string good = TableFile(rows);
  std::string letter = good;
  letter[500] = 'x';
  std::string blank = good;
  blank[0] = ' ';
  struct {
    const char* what;
    std::string bytes;
    TableLoad result;
  } cases[] = {
      {"empty", "", TableLoad::kNotATable},
      {"one byte short", good.substr(0, 826), TableLoad::kNotATable},
      {"a letter", letter, TableLoad::kNotATable},
      {"a blank", blank, TableLoad::kNotATable},
      // What follows the table is not looked at (a copy with a line end).
      {"longer", good + "\r\n", TableLoad::kOk},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(UseTaxTable(n, "91"), TableLoad::kOk);
    WriteFile("tax95.fil", c.bytes);
    EXPECT_EQ(UseTaxTable(n, "95"), c.result);
    EXPECT_EQ(LoadedYear(), c.result == TableLoad::kOk ? "95" : "91");
    EXPECT_EQ(Exemption(), c.result == TableLoad::kOk ? "200000" : "215000");
  }
}

TEST_F(TaxTableFileTest, NothingLoadedAtStartAndOddYearDigits) {
  EXPECT_EQ(UseTaxTable(n, "49"), TableLoad::kNotFound);  // 2049
  EXPECT_EQ(LoadedYear(), "none");
  // Year digits are part of the file name: nothing else may get there.
  WriteFile("tax.9.fil", TableFile(rows));
  EXPECT_EQ(UseTaxTable(n, ".9"), TableLoad::kNotFound);
  EXPECT_EQ(UseTaxTable(n, "/9"), TableLoad::kNotFound);
  EXPECT_EQ(LoadedYear(), "none");
  // A table of a year without one that the user supplies is used like any
  // other.
  WriteFile("tax49.fil", TableFile(rows));
  EXPECT_EQ(UseTaxTable(n, "49"), TableLoad::kOk);
  EXPECT_EQ(LoadedYear(), "49");
}

}  // namespace
}  // namespace norva
