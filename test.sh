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

run_suite() {
  local dir=$1
  shift
  cmake -S . -B "$dir" -DNORVA_WERROR=ON "$@" >/dev/null
  cmake --build "$dir" -j "$jobs"
  (cd "$dir" && ctest --output-on-failure -j "$jobs")
}

echo "== build and test"
run_suite build-test -DCMAKE_BUILD_TYPE=RelWithDebInfo
echo "== build and test with AddressSanitizer and UndefinedBehaviorSanitizer"
run_suite build-sanitize -DCMAKE_BUILD_TYPE=Debug -DNORVA_SANITIZE=ON -DNORVA_BENCHMARKS=OFF

# Fuzzers: each target for a fixed number of inputs.
echo "== fuzzers"
JOBS="$jobs" tools/run_fuzzers.sh build-fuzz
