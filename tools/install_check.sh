#!/usr/bin/env bash
# Installs the build under a scratch prefix (cmake --install --prefix) and
# runs the installed norva-script from an empty folder: H on the main menu
# must show the help page from the installed help files. Those are replaced
# by a marked copy first, so the build tree's own files cannot stand in for
# them. Then the same from the build tree, which must find its built files.
# Usage: install_check.sh BUILD_DIR MAKE_HELP
set -u
build=${1:?usage: install_check.sh BUILD_DIR MAKE_HELP}
make_help=${2:?usage: install_check.sh BUILD_DIR MAKE_HELP}
build=$(cd "$build" && pwd) || exit 1
case $make_help in /*) ;; *) make_help=$PWD/$make_help ;; esac
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
prefix=$dir/prefix

fail() {
  echo "FAIL: $*" >&2
  for f in "$dir"/install.log "$dir"/out.txt; do [[ -f $f ]] && cat "$f" >&2; done
  exit 1
}

cmake --install "$build" --prefix "$prefix" >"$dir/install.log" 2>&1 || fail "cmake --install failed"
for f in bin/norva-script share/norva/help.txt share/norva/help.idx; do
  [[ -f $prefix/$f ]] || fail "$f not installed under the prefix"
done
while read -r _ what path; do
  case $what in Installing: | Up-to-date:) [[ $path == "$prefix"/* ]] || fail "$path installed outside the prefix" ;; esac
done <"$dir/install.log"

printf '@topic 2\nINSTALLED HELP COPY\n' >"$dir/marked.src"
"$make_help" --txt "$prefix/share/norva/help.txt" --idx "$prefix/share/norva/help.idx" \
  "$dir/marked.src" || fail "make_help failed"

printf 'xH' >"$dir/keys.txt"
mkdir "$dir/empty" "$dir/empty2"
(cd "$dir/empty" && "$prefix/bin/norva-script" ../keys.txt --date 010190 >../out.txt) ||
  fail "installed norva-script failed"
grep -qF "HELP SCREEN" "$dir/out.txt" || fail "no help screen from the installed program"
grep -qF "INSTALLED HELP COPY" "$dir/out.txt" || fail "the installed help files were not used"

(cd "$dir/empty2" && "$build/src/app/norva-script" ../keys.txt --date 010190 >../out.txt) ||
  fail "norva-script of the build tree failed"
grep -qF "NORVA MAIN MENU" "$dir/out.txt" || fail "the build tree's help page was not shown"
grep -qF "Help Message Not Found" "$dir/out.txt" && fail "the build tree's help files were not found"
echo "PASS"
