/*
 * Gives tests a throwaway directory to work in, whole-file helpers that take names relative to it,
 * and a few measurements for benchmarks. The directory belongs to the whole process, so the file
 * helpers follow whichever ScopedTempDir was entered last.
 */
#include "host/test_support.h"

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "host/script_host.h"

namespace norva::testing {

ScopedTempDir::ScopedTempDir() {
  previous_ = std::filesystem::current_path().string();
  // mkdtemp writes the unique name over the six X's in place, so the pattern is a mutable string
  // and path_ is taken from it only afterwards.
  std::string pattern = (std::filesystem::temp_directory_path() / "norva-test-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
  std::filesystem::current_path(path_);
}

ScopedTempDir::~ScopedTempDir() {
  // The error_code overloads keep a failed clean-up from throwing out of a destructor. The old
  // directory is entered first, so the process is not left standing in a removed one.
  std::error_code ec;
  std::filesystem::current_path(previous_, ec);
  std::filesystem::remove_all(path_, ec);
}

std::string ReadFile(const std::string& name, bool* exists) {
  std::ifstream in(name, std::ios::binary);
  if (exists) *exists = static_cast<bool>(in);
  if (!in) return "";
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

void WriteFile(const std::string& name, const std::string& bytes) {
  std::ofstream out(name, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

bool FileExists(const std::string& name) { return std::filesystem::exists(name); }

std::vector<std::string> FilesNamedLike(const std::string& part) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(".")) {
    const std::string name = entry.path().filename().string();
    if (name.find(part) != std::string::npos) names.push_back(name);
  }
  std::sort(names.begin(), names.end());
  return names;
}

// Only ScriptEnded means the script ran out; another exception passes through to the test.
bool RunsToEnd(const std::function<void()>& run) {
  try {
    run();
    return true;
  } catch (const ScriptEnded&) {
    return false;
  }
}

int64_t BenchmarkRecords(int64_t fallback) {
  const char* text = std::getenv("NORVA_BENCH_RECORDS");
  if (text == nullptr) return fallback;
  char* end = nullptr;
  const long long count = std::strtoll(text, &end, 10);
  // The whole text must be a number: "12x" stops at the x and gives the fallback, as do "", "0"
  // and "-5".
  return end != text && *end == '\0' && count > 0 ? count : fallback;
}

bool CatToNowhere(const std::string& name) {
  return std::system(("cat '" + name + "' > /dev/null").c_str()) == 0;
}

double PeakResidentMegabytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

}  // namespace norva::testing
