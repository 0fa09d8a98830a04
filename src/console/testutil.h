// The scripted-run fixtures of screen tests: a fresh temporary directory, a
// ScriptHost and the run state on it, and a Run that plays keys into a
// screen. Header only: every non-test source of this folder goes into the
// console library.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "console/norva.h"
#include "host/file_system.h"
#include "host/script_host.h"
#include "host/test_support.h"

namespace norva::testing {

// The bytes of the expected file `name` in the test data folder `folder`
// (a folder's testdata/, named by its CMake definition); a file that is
// not there fails the test.
inline std::string TestDataFile(const std::string& folder, const std::string& name) {
  bool exists = false;
  std::string bytes = ReadFile(folder + "/" + name, &exists);
  EXPECT_TRUE(exists) << name;
  return bytes;
}

// One host for the whole test: keys are added to its script run by run, and
// what the host counts (beeps, printed bytes) adds up.
class ScreenFixture : public ::testing::Test {
 protected:
  explicit ScreenFixture(std::unique_ptr<FileSystem> files = NewPosixFileSystem())
      : host("", std::move(files)) {}

  // Adds `keys` to the script and runs `screen` (any callable). True when it
  // came back by itself, having taken every key; false when the keys ran
  // out first, the screen then showing where it waits.
  template <typename Screen>
  bool RunScreen(std::string_view keys, Screen&& screen) {
    host.AddKeys(keys);
    if (!RunsToEnd(std::forward<Screen>(screen))) return false;
    EXPECT_EQ(host.KeysLeft(), 0u) << keys;
    return true;
  }

  ScopedTempDir dir;
  ScriptHost host;
  Norva n{host};
};

// A fresh host and run state for every run, in one directory: each run
// starts from the files alone, with nothing counted yet.
class FreshRunFixture : public ::testing::Test {
 protected:
  // Runs `screen(Norva&)` on a new ScriptHost (keys `keys`, files `files`)
  // and a new Norva, kept in host_ and n_ for the checks after it. True
  // when it came back by itself, false when the keys ran out first.
  template <typename Screen>
  bool RunFresh(std::string_view keys, Screen&& screen,
                std::unique_ptr<FileSystem> files = NewPosixFileSystem()) {
    host_ = std::make_unique<ScriptHost>(keys, std::move(files));
    n_ = std::make_unique<Norva>(*host_);
    return RunsToEnd([&] { screen(*n_); });
  }

  ScopedTempDir dir_;
  std::unique_ptr<ScriptHost> host_;
  std::unique_ptr<Norva> n_;
};

}  // namespace norva::testing
