// Test helpers of the checkbook: the bytes of its records as they lie in
// the files, for tests to write fixtures and compare results. Header only:
// every non-test source of this folder goes into the module's library.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <string>

#include "household/files.h"
#include "household/recurring_record.h"

namespace norva::testing {

// `text` cut or padded with spaces to `width`.
inline std::string Padded(std::string text, size_t width) {
  text.resize(width, ' ');
  return text;
}

inline std::string Bytes(const void* p, size_t n) {
  return std::string(static_cast<const char*>(p), n);
}

// The bytes of a record struct.
template <typename Record>
std::string Bytes(const Record& r) {
  return std::string(reinterpret_cast<const char*>(&r), sizeof r);
}

// Fills a record field of `width` with `text`, space-padded.
inline void SetField(char* field, size_t width, const std::string& text) {
  std::memset(field, ' ', width);
  std::memcpy(field, text.data(), std::min(width, text.size()));
}

// One trans.fil record, 64 bytes, field by field as the entry screens write
// it: the description and category padded with spaces, reserved bytes
// spaces.
inline std::string TransactionBytes(const std::string& date, const std::string& check,
                                    const std::string& description, const std::string& amount,
                                    char type, char bank, const std::string& category = "01",
                                    char printFlag = ' ', char clearFlag = ' ') {
  std::string r = date + check + Padded(description, 30) + amount + type + Padded(category, 2) +
                  "    " + printFlag + clearFlag + bank + "    ";
  EXPECT_EQ(r.size(), sizeof(TransactionRecord)) << r;
  return r;
}

// `record` with the clear flag set.
inline std::string Cleared(std::string record) {
  record[offsetof(TransactionRecord, clearFlag)] = 'Y';
  return record;
}

// A TransactionRecord as the entry screens start one (BlankTransaction)
// with these fields set.
inline TransactionRecord TransactionRecordOf(const std::string& date,
                                             const std::string& description, char type, char bank) {
  TransactionRecord r = BlankTransaction();
  std::memcpy(r.date, date.data(), std::min<size_t>(6, date.size()));
  SetField(r.description, sizeof r.description, description);
  r.type = type;
  r.bankNumber = bank;
  return r;
}

// One tcode.fil record, 140 bytes: code and description padded with spaces,
// then the 108 bytes of budgets and reserved all `tail` ('0' as the
// category menu adds a record, ' ' as start-up writes its placeholder).
inline std::string CategoryBytes(const std::string& code, const std::string& description,
                                 char tail = '0') {
  return Padded(code, 2) + Padded(description, 30) + std::string(108, tail);
}

inline CategoryRecord CategoryRecordOf(const std::string& code, const std::string& description) {
  CategoryRecord r;
  std::memcpy(&r, CategoryBytes(code, description).data(), sizeof r);
  return r;
}

// `record` (a tcode.fil record) deleted as the category menu deletes: both
// code bytes FFh.
inline std::string DeletedCategory(const std::string& record) {
  return "\xFF\xFF" + record.substr(2);
}

// bank.fil as the program writes it: 32-byte slots, each name padded to 30,
// the last slot without its two filler bytes.
inline std::string BankFileBytes(std::initializer_list<std::string> names) {
  std::string file;
  for (const std::string& name : names) {
    if (!file.empty()) file += std::string(2, '\0');
    file += Padded(name, 30);
  }
  return file;
}

// One recur.fil record, 162 bytes: the payee and a second pay-to line, two
// blank lines, the memo, the amount (9 digits as stored), the category
// code, the last date and the check number.
inline std::string Recurring(const std::string& payee, const std::string& amount,
                             const std::string& code, const std::string& date,
                             const std::string& number, const std::string& line2 = "",
                             const std::string& memo = "") {
  std::string r = Padded(payee, 30) + Padded(line2, 30) + std::string(60, ' ') + Padded(memo, 20) +
                  amount + Padded(code, 2) + date + number;
  EXPECT_EQ(r.size(), sizeof(RecurringCheckRecord));
  return r;
}

// The placeholder record a new recur.fil starts with.
inline std::string RecurringPlaceholder() { return Padded("Dummy Record", 162); }

// cknr.fil with bank 1's last date and check number and the other eight
// banks all '0'.
inline std::string BankOneCheckNumbers(const std::string& date, const std::string& number) {
  return date + number + std::string(88, '0');
}

}  // namespace norva::testing
