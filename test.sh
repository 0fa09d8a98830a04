#!/usr/bin/env bash
# Installs what the build and the tests need (only what is missing, see
# tools/install_deps.sh), builds NORVA with warnings as errors, and runs
# every test through ctest: once in an ordinary build (build-test/) and once
# built with AddressSanitizer and UndefinedBehaviorSanitizer
# (build-sanitize/). ./norva.sh builds in build/, so neither rebuilds the
# other's folder.
set -euo pipefail
cd "$(dirname "$(readlink -f "${BASH_SOURCE[0]}")")"

tools/install_deps.sh test

jobs=$(nproc 2>/dev/null || echo 2)

# Tests passed over every suite, for the closing line.
passed=0
log=$(mktemp)
trap 'rm -f "$log"' EXIT

run_suite() {
  local dir=$1
  shift
  cmake -S . -B "$dir" -DNORVA_WERROR=ON "$@" >/dev/null
  cmake --build "$dir" -j "$jobs"
  (cd "$dir" && ctest --output-on-failure -j "$jobs") | tee "$log"
  local count
  count=$(sed -nE 's/.* tests passed, 0 tests failed out of ([0-9]+)$/\1/p' "$log" | tail -1)
  passed=$((passed + ${count:-0}))
}

echo "== build and test"
run_suite build-test -DCMAKE_BUILD_TYPE=RelWithDebInfo
echo "== build and test with AddressSanitizer and UndefinedBehaviorSanitizer"
run_suite build-sanitize -DCMAKE_BUILD_TYPE=Debug -DNORVA_SANITIZE=ON -DNORVA_BENCHMARKS=OFF

# Fuzzers: each target for a fixed number of inputs.
echo "== fuzzers"
JOBS="$jobs" tools/run_fuzzers.sh build-fuzz | tee "$log"
passed=$((passed + $(grep -c ' inputs \.\.\. ok$' "$log" || true)))

# Every suite passed (set -e ends the script at the first that fails).
echo "test.sh: $passed passed, 0 failed"
