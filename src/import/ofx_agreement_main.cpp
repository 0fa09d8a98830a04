// Checks the import's OFX reader against libofx on sample files: for every
// file given, both read its transactions, and each transaction's FITID,
// posting date (libofx's in UTC: run with TZ=UTC), amount, check number and
// name must agree, in the same order. Built only for the tests, and only
// where libofx is installed; the program never links it.
//
//   ofx_agreement FILE...     exit 0 when all agree, 1 otherwise
#include <libofx/libofx.h>

#include <cmath>
#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

#include "import/readers.h"

namespace {

// The form both readers' transactions are brought to before comparing: date as yyyymmdd, amount in
// signed cents. A field that libofx does not mark valid keeps its default here.
struct Seen {
  std::string fitid;
  long date = 0;
  long long cents = 0;
  std::string check;
  std::string name;
};

// libofx calls this once for each transaction while it processes the file. `user` is the vector
// given at registration, so the order of the calls becomes the order compared.
int OnTransaction(const struct OfxTransactionData data, void* user) {
  auto* seen = static_cast<std::vector<Seen>*>(user);
  Seen s;
  if (data.fi_id_valid) s.fitid = data.fi_id;
  if (data.date_posted_valid) {
    std::tm utc{};
    const std::time_t t = data.date_posted;
    gmtime_r(&t, &utc);
    // tm_year counts from 1900 and tm_mon from 0: 126, 11 and 5 give 20261205.
    s.date = (utc.tm_year + 1900L) * 10000 + (utc.tm_mon + 1) * 100 + utc.tm_mday;
  }
  // libofx hands amounts over as doubles. 4.35 * 100.0 comes out just under 435, so truncating
  // would lose a cent.
  if (data.amount_valid) s.cents = std::llround(data.amount * 100.0);
  // Goes through the import's own normalizing, so a mere difference in how the number is written
  // does not count as a disagreement.
  if (data.check_number_valid) s.check = norva::CheckNumberOf(data.check_number);
  if (data.name_valid) s.name = data.name;
  seen->push_back(s);
  return 0;
}

std::vector<Seen> Ours(const std::string& path, bool* ok) {
  std::vector<Seen> seen;
  // Binary mode, so the reader gets the bytes exactly as they are in the file.
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (f == nullptr) {
    *ok = false;
    return seen;
  }
  std::string bytes;
  char piece[4096];
  size_t got;
  while ((got = std::fread(piece, 1, sizeof piece, f)) > 0) bytes.append(piece, got);
  std::fclose(f);
  const norva::StatementFile file = norva::ReadOfx(bytes);
  *ok = file.error.empty();
  // Runs all statements together into one list, because the libofx callback also delivers a single
  // sequence for the whole file.
  for (const norva::Statement& st : file.statements) {
    for (const norva::StatementLine& l : st.lines) {
      seen.push_back(
          Seen{l.fitid, l.date, static_cast<long long>(l.cents), l.checkNumber, l.payee});
    }
  }
  return seen;
}

}  // namespace

int main(int argc, char** argv) {
  int failures = 0;
  for (int i = 1; i < argc; ++i) {
    const std::string path = argv[i];
    std::vector<Seen> theirs;
    // A fresh context for each file, so nothing registered or read for one file carries over to
    // the next.
    LibofxContextPtr context = libofx_get_new_context();
    // Must come before processing: the callback fills `theirs` during libofx_proc_file.
    ofx_set_transaction_cb(context, OnTransaction, &theirs);
    libofx_proc_file(context, path.c_str(), AUTODETECT);
    libofx_free_context(context);
    bool ok = true;
    const std::vector<Seen> ours = Ours(path, &ok);
    // Reports and counts but does not stop, so one run lists every disagreement found.
    auto fail = [&](const std::string& what) {
      std::fprintf(stderr, "ofx_agreement: %s: %s\n", path.c_str(), what.c_str());
      ++failures;
    };
    if (!ok) fail("the import's reader refused the file");
    // Two empty lists would otherwise agree, and a file neither reader understood would pass.
    if (theirs.empty()) fail("libofx found no transaction");
    if (ours.size() != theirs.size()) {
      fail(std::to_string(ours.size()) + " transactions, libofx " + std::to_string(theirs.size()));
      // The comparison below goes by position and indexes both lists with one counter, so it needs
      // equal lengths.
      continue;
    }
    for (size_t k = 0; k < ours.size(); ++k) {
      const Seen& a = ours[k];
      const Seen& b = theirs[k];
      const std::string at = "transaction " + std::to_string(k + 1) + " (" + a.fitid + "): ";
      if (a.fitid != b.fitid) fail(at + "FITID, libofx " + b.fitid);
      if (a.date != b.date)
        fail(at + "date " + std::to_string(a.date) + ", libofx " + std::to_string(b.date));
      if (a.cents != b.cents)
        fail(at + "amount " + std::to_string(a.cents) + ", libofx " + std::to_string(b.cents));
      if (a.check != b.check) fail(at + "check number " + a.check + ", libofx " + b.check);
      if (a.name != b.name) fail(at + "name \"" + a.name + "\", libofx \"" + b.name + "\"");
    }
    std::printf("%s: %zu transactions agree\n", path.c_str(), ours.size());
  }
  // Not the count itself: an exit status keeps only its low 8 bits on POSIX, so 256 failures would
  // look like success.
  return failures == 0 ? 0 : 1;
}
