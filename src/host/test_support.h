// Test helpers: every test runs in a fresh temporary directory, and small
// helpers read and write whole files there.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace norva::testing {

// Makes a fresh directory, enters it, and on destruction goes back and
// removes it with everything in it.
class ScopedTempDir {
 public:
  ScopedTempDir();
  ~ScopedTempDir();
  ScopedTempDir(const ScopedTempDir&) = delete;
  ScopedTempDir& operator=(const ScopedTempDir&) = delete;
  const std::string& path() const { return path_; }

 private:
  std::string path_;
  std::string previous_;
};

// Whole-file helpers for the current directory. ReadFile of a missing file
// returns "" and sets *exists (when given) to false.
std::string ReadFile(const std::string& name, bool* exists = nullptr);
void WriteFile(const std::string& name, const std::string& bytes);
bool FileExists(const std::string& name);
// The names in the current directory that contain `part`, sorted.
std::vector<std::string> FilesNamedLike(const std::string& part);

// Runs `run` (a screen or the whole program on a ScriptHost); true when it
// came back by itself, false when its key script ran out first.
bool RunsToEnd(const std::function<void()>& run);

// For the benchmarks: the number of records to generate, from the
// environment variable NORVA_BENCH_RECORDS when it holds a positive count,
// else `fallback`.
int64_t BenchmarkRecords(int64_t fallback);

// Runs `cat name > /dev/null`, the floor a pass over the file is measured
// against; false when it failed.
bool CatToNowhere(const std::string& name);

// The peak resident memory of this process so far, in megabytes (the
// benchmarks report it to show that no pass holds a file in memory).
double PeakResidentMegabytes();

}  // namespace norva::testing
