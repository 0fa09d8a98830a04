// Test helpers of the record files: the bytes of their records as they lie
// in the files, and the expected printouts kept in testdata/. Header only.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "console/testutil.h"

namespace norva::testing {

// `text` cut or padded with spaces to `width`.
inline std::string Field(std::string text, size_t width) {
  text.resize(width, ' ');
  return text;
}

// An expected file of testdata/ beside the tests.
inline std::string RecordFilesTestData(const std::string& name) {
  return TestDataFile(NORVA_RECORDFILES_TESTDATA, name);
}

// One HSEINV.fil record, 180 bytes; amounts and dates as stored (9 and 6
// characters), text padded with spaces. Unset fields are spaces, as in the
// placeholder.
struct Item {
  std::string location = "";
  std::string description = "";
  std::string datePurchased = "      ";
  std::string purchasePrice = "         ";
  std::string placePurchased = "";
  std::string currentValue = "         ";
  std::string dateValued = "      ";
  std::string warranty = "";
  std::string serialNumber = "";
  std::string modelNumber = "";
  std::string comments1 = "";
  std::string comments2 = "";

  std::string Bytes() const {
    const std::string r = Field(location, 10) + Field(description, 30) + Field(datePurchased, 6) +
                          Field(purchasePrice, 9) + Field(placePurchased, 20) +
                          Field(currentValue, 9) + Field(dateValued, 6) + Field(warranty, 10) +
                          Field(serialNumber, 10) + Field(modelNumber, 10) + Field(comments1, 30) +
                          Field(comments2, 30);
    EXPECT_EQ(r.size(), 180u);
    return r;
  }
};

// One asset.fil record, 50 bytes.
inline std::string AssetBytes(const std::string& account, const std::string& description,
                              const std::string& value) {
  return Field(account, 5) + Field(description, 30) + value + std::string(6, ' ');
}

// One invst.fil record, 75 bytes; quantity, price, extended price (9
// digits each) and date as stored.
inline std::string InvestmentBytes(const std::string& account, const std::string& description,
                                   const std::string& quantity, const std::string& price,
                                   const std::string& extended, const std::string& date) {
  return Field(account, 5) + Field(description, 30) + quantity + price + extended + date +
         std::string(7, ' ');
}

// The same with quantity and price 1.0000 each, dated 01/25/90.
inline std::string InvestmentBytes(const std::string& account, const std::string& description,
                                   const std::string& extended) {
  return InvestmentBytes(account, description, "000010000", "000010000", extended, "012590");
}

// `record` marked deleted.
inline std::string Deleted(std::string record) {
  record[0] = '\xFF';
  return record;
}

}  // namespace norva::testing
