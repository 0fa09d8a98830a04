#!/usr/bin/env bash
# Builds the libFuzzer targets (every src/*/*_fuzz.cpp) with clang++ in
# their own build folder and runs each for a fixed number of inputs from
# its seed corpus (src/FOLDER/testdata/NAME/). Fails when a fuzzer finds a
# crash, a sanitizer report, a leak or a timeout; the input that did it is
# kept in BUILD/artifacts/. Skips, successfully, when clang++ or libFuzzer
# is not installed (apt-get install clang).
#
#   tools/run_fuzzers.sh [BUILD_DIR]     default: build-fuzz in the source tree
#   JOBS=n                               parallel compile jobs (default 4)
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=$(realpath -m "${1:-$root/build-fuzz}")
jobs=${JOBS:-4}

# Inputs per fuzzer, beyond its seeds. The file-reading ones are slower per
# input (they write and read real files), so they get fewer.
declare -A runs=(
  [terminal_keys_fuzz]=50000
  [script_host_fuzz]=50000
  [digits_fuzz]=50000
  [help_viewer_fuzz]=30000
  [files_fuzz]=20000
  [close_year_fuzz]=5000
  [worksheet_file_fuzz]=20000
  [record_files_fuzz]=3000
  [check_printing_fuzz]=3000
  [printout_fuzz]=5000
  [export_fuzz]=3000
  [books_lock_fuzz]=50000
  [conflict_copies_fuzz]=5000
  [charts_fuzz]=500
)
default_runs=20000

if ! command -v clang++ > /dev/null; then
  echo "run_fuzzers: clang++ not found; fuzzers skipped (apt-get install clang)"
  exit 0
fi
probe=$(mktemp -d)
trap 'rm -rf "$probe"' EXIT
printf '#include <cstddef>\n#include <cstdint>\nextern "C" int LLVMFuzzerTestOneInput(const uint8_t*, size_t) { return 0; }\n' \
  > "$probe/probe.cpp"
if ! clang++ -fsanitize=fuzzer,address,undefined "$probe/probe.cpp" -o "$probe/probe" 2> "$probe/log"; then
  echo "run_fuzzers: clang++ cannot build libFuzzer programs; fuzzers skipped (apt-get install clang libclang-rt-dev)"
  sed 's/^/  /' "$probe/log" | head -5
  exit 0
fi

echo "run_fuzzers: building in $build"
cmake -S "$root" -B "$build" -DCMAKE_CXX_COMPILER=clang++ -DNORVA_FUZZ=ON -DNORVA_BENCHMARKS=OFF \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo > "$probe/configure.log" 2>&1 ||
  { cat "$probe/configure.log"; exit 1; }
cmake --build "$build" -j "$jobs" --target norva_fuzzers

mkdir -p "$build/artifacts"
status=0
shopt -s nullglob
for fuzzer in "$build"/fuzz/*_fuzz; do
  name=$(basename "$fuzzer")
  seeds=("$root"/src/*/testdata/"$name")
  n=${runs[$name]:-$default_runs}
  # New inputs go to a scratch corpus, never into the source tree; the
  # fuzzer's own temporary folders are made under the scratch folder too.
  work="$probe/$name"
  mkdir -p "$work/corpus"
  log="$work/log"
  printf 'run_fuzzers: %-22s %6d inputs ... ' "$name" "$n"
  if (cd "$work" && TMPDIR="$work" "$fuzzer" -runs="$n" -seed=1 -max_len=4096 -timeout=10 -rss_limit_mb=2560 \
        -artifact_prefix="$build/artifacts/$name-" "$work/corpus" "${seeds[@]}" > "$log" 2>&1); then
    echo "ok"
  else
    echo "FAILED"
    tail -40 "$log"
    status=1
  fi
done
[ $status -eq 0 ] && echo "run_fuzzers: all fuzzers passed"
exit $status
