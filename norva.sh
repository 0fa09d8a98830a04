#!/usr/bin/env bash
# ./norva.sh [FOLDER]: installs what building NORVA needs when it is missing
# (cmake, g++, make, pkg-config, libncurses-dev, libpcre2-dev, with
# apt-get), builds the program when needed and runs it with FOLDER as the
# folder holding the household's files. Other arguments (--help,
# --version, subcommands) go to the program as they are. Works from any
# directory.
#
# Without a FOLDER the household lives in the current directory, except
# inside this clone, where `git clean -x` would delete it: there it goes to
# ${XDG_DATA_HOME:-~/.local/share}/norva, unless the current directory
# already holds a household (bank.fil or trans.fil), which is kept and told
# how to move. NORVA_SH_PRINT_FOLDER=1 prints the folder chosen and stops.
# The build lives in build/ beside this script (NORVA_BUILD_DIR overrides
# it), without the tests, so it needs no test libraries; ./test.sh builds
# in folders of its own.
set -euo pipefail

here=$(cd "$(dirname "$(readlink -f "${BASH_SOURCE[0]}")")" && pwd)
build=${NORVA_BUILD_DIR:-$here/build}

# The FOLDER argument the program will get: the one given, or the choice
# above. Options that take a value are skipped with it.
choose_folder() {
  local arg skip=0
  for arg in "$@"; do
    if [[ $skip == 1 ]]; then
      skip=0
      continue
    fi
    case $arg in
      --help | -h | --version) return 1 ;;
      --century-pivot | --printer) skip=1 ;;
      -*) ;;
      *) return 1 ;;  # a folder was given, or a subcommand with its own
    esac
  done
  local cwd
  cwd=$(pwd -P)
  case $cwd/ in
    "$here"/*) ;;
    *) return 1 ;;  # outside the clone: the current directory, as always
  esac
  if compgen -G "$cwd/[bB][aA][nN][kK].[fF][iI][lL]" >/dev/null ||
    compgen -G "$cwd/[tT][rR][aA][nN][sS].[fF][iI][lL]" >/dev/null; then
    local data=${XDG_DATA_HOME:-$HOME/.local/share}/norva
    echo "norva.sh: the household in $cwd lies inside the NORVA clone, where" \
      "'git clean -x' would delete it. Move the files NORVA keeps there (bank.fil," \
      "trans.fil and the rest) to a folder of their own, such as $data, and start" \
      "./norva.sh $data." >&2
    return 1
  fi
  folder=${XDG_DATA_HOME:-$HOME/.local/share}/norva
  mkdir -p "$folder"
  echo "norva.sh: the household's files are kept in $folder, outside the clone" \
    "(./norva.sh FOLDER uses another folder)." >&2
}

folder=
choose_folder "$@" || true
if [[ ${NORVA_SH_PRINT_FOLDER:-} == 1 ]]; then
  echo "${folder:-.}"
  exit 0
fi
[[ -n $folder ]] && set -- "$@" "$folder"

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
