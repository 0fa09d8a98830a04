#include "tax/tax_table_file.h"

#include <gtest/gtest.h>

#include <string>

#include "host/script_host.h"
#include "host/test_support.h"
#include "tax/tax_test_support.h"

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
