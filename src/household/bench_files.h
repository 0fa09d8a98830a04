// The large households the benchmarks measure, written without holding
// them in memory, so that the peak memory a pass reports is its own.
// Header only: used by the *_bench.cpp files.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "host/file_system.h"
#include "household/files.h"

namespace norva::testing {

// Writes trans.fil of `count` records, record i being `make(i)` (a
// TransactionRecord; `make` may take i unsigned), in pieces of 1 MiB. False when the file could not
// be made or written.
template <class Make>
bool WriteTransactionsInPieces(FileSystem& fs, int64_t count, Make make) {
  std::unique_ptr<File> file;
  if (fs.Create(kTransactionFileName, &file) != OpenResult::kOk) return false;
  std::string piece;
  bool written = true;
  for (int64_t i = 0; i < count; ++i) {
    const TransactionRecord r = make(i);
    piece.append(reinterpret_cast<const char*>(&r), sizeof r);
    if (piece.size() >= (1 << 20) || i + 1 == count) {
      written = written && file->Write(piece.data(), static_cast<uint32_t>(piece.size())) ==
                               static_cast<int32_t>(piece.size());
      piece.clear();
    }
  }
  return written;
}

// bank.fil naming all nine banks "Bank number N", as the program writes it.
inline std::string NineBanksFile() {
  std::string bank;
  for (int i = 0; i < kBankCount; ++i) {
    std::string name = "Bank number " + std::to_string(i + 1);
    name.resize(30, ' ');
    bank += name + (i + 1 < kBankCount ? std::string(2, '\0') : "");
  }
  return bank;
}

// tcode.fil of `count` categories coded 10, 11, ..., described as `stem`
// and the category's number (0, 1, ...), budgets all zero.
inline std::string CategoriesFile(int count, const std::string& stem) {
  std::string tcode;
  for (int i = 0; i < count; ++i) {
    std::string record = std::to_string(10 + i) + stem + std::to_string(i);
    record.resize(32, ' ');
    tcode += record + std::string(108, '0');
  }
  return tcode;
}

}  // namespace norva::testing
