#!/usr/bin/env bash
# ./norva.sh [FOLDER]: installs what building NORVA needs when it is missing
# (cmake, g++, make, libncurses-dev, with apt-get), builds the program when
# needed and runs it with FOLDER (default: the current directory) as the
# folder holding the household's files. Other arguments (--help,
# --version) go to the program as they are. Works from any directory.
# The build lives in build/ beside this script (NORVA_BUILD_DIR overrides
# it), without the tests, so it needs no test libraries; ./test.sh builds
# in folders of its own.
set -euo pipefail

here=$(cd "$(dirname "$(readlink -f "${BASH_SOURCE[0]}")")" && pwd)
build=${NORVA_BUILD_DIR:-$here/build}

"$here/tools/install_deps.sh" build

log=$(mktemp)
trap 'rm -f "$log"' EXIT
[[ -f $build/CMakeCache.txt ]] || echo "Configuring NORVA in $build ..." >&2
# Configuring again is quick and picks up a tree that changed under an old
# build folder.
if ! cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=Release \
  -DNORVA_TESTS=OFF -DNORVA_BENCHMARKS=OFF >"$log" 2>&1; then
  cat "$log" >&2
  echo "norva.sh: configuring the build failed (see above)" >&2
  exit 1
fi

# The build's own output goes to the log; while anything is compiled, one
# line shows how far it is. Nothing is shown when the build is up to date.
set +e
cmake --build "$build" --target norva -j "$(nproc 2>/dev/null || echo 2)" 2>&1 |
  tee "$log" | {
  shown=0
  while IFS= read -r line; do
    [[ $line =~ ^\[\ *([0-9]+)%\]\ (Building|Linking) ]] || continue
    if [[ -t 2 ]]; then
      printf '\rBuilding NORVA in %s ... %3s%%' "$build" "${BASH_REMATCH[1]}" >&2
    elif [[ $shown == 0 ]]; then
      printf 'Building NORVA in %s ...' "$build" >&2
    fi
    shown=1
  done
  if [[ $shown == 1 ]]; then
    [[ -t 2 ]] && printf '\rBuilding NORVA in %s ...' "$build" >&2
    printf ' done\n' >&2
  fi
  true
}
status=${PIPESTATUS[0]}
set -e
if [[ $status != 0 ]]; then
  echo >&2
  cat "$log" >&2
  echo "norva.sh: the build failed (see above)" >&2
  exit 1
fi
rm -f "$log"
trap - EXIT

exec "$build/src/app/norva" "$@"
