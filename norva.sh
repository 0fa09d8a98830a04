#!/usr/bin/env bash
# ./norva.sh [FOLDER]: builds NORVA when needed and runs it with FOLDER
# (default: the current directory) as the folder holding the household's
# files. Works from any directory. The build lives in build/ beside this
# script (NORVA_BUILD_DIR overrides it).
set -euo pipefail

here=$(cd "$(dirname "$(readlink -f "${BASH_SOURCE[0]}")")" && pwd)
build=${NORVA_BUILD_DIR:-$here/build}
folder=${1:-.}
if [[ ! -d $folder ]]; then
  echo "norva.sh: $folder is not a folder" >&2
  exit 2
fi

log=$(mktemp)
trap 'rm -f "$log"' EXIT
[[ -f $build/CMakeCache.txt ]] || echo "Configuring NORVA in $build ..." >&2
# Configuring again is quick and picks up a tree that changed under an old
# build folder.
if ! cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=Release >"$log" 2>&1; then
  cat "$log" >&2
  exit 1
fi
if ! make -C "$build" -s -j"$(nproc 2>/dev/null || echo 2)" norva >"$log" 2>&1; then
  cat "$log" >&2
  echo "norva.sh: the build failed" >&2
  exit 1
fi
rm -f "$log"
trap - EXIT

cd "$folder"
exec "$build/src/app/norva"
