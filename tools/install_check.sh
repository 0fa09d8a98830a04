#!/usr/bin/env bash
# Installs the build under a scratch prefix (cmake --install --prefix) and
# runs norva-script, put beside the installed norva as the test runner of an
# installed program (it is not installed itself), from an empty folder:
# H on the main menu
# must show the help page from the installed help files. Those are replaced
# by a marked copy first, so the build tree's own files cannot stand in for
# them. Then the same from the build tree, which must find its built files.
# The tax tables (tax87.fil to tax91.fil, and the later years such as
# tax26.fil) must be installed beside the help
# files, and F on the main menu must compute with the installed table (a
# marked copy of tax90.fil whose exemption amount is 1,234.00).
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
[[ -e $prefix/bin/norva-script ]] && fail "the test runner norva-script was installed"
cp "$build/src/app/norva-script" "$prefix/bin/" || fail "norva-script not built"
for f in bin/norva-script share/norva/help.txt share/norva/help.idx \
  share/norva/tax87.fil share/norva/tax88.fil share/norva/tax89.fil share/norva/tax90.fil \
  share/norva/tax91.fil share/norva/tax92.fil share/norva/tax26.fil; do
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

printf '123400' | dd of="$prefix/share/norva/tax90.fil" bs=1 seek=2 conv=notrunc 2>/dev/null ||
  fail "could not mark the installed tax90.fil"
printf 'xFx90<Enter>1<Enter>1<Enter>20000<Enter><F8>' >"$dir/taxkeys.txt"
mkdir "$dir/empty3"
(cd "$dir/empty3" && "$prefix/bin/norva-script" ../taxkeys.txt --date 010190 >../out.txt) ||
  fail "installed norva-script failed on the tax estimator"
grep -qF "INCOME TAX ESTIMATOR" "$dir/out.txt" || fail "no tax estimator from the installed program"
grep -qF "Tax Table not found" "$dir/out.txt" && fail "the installed program found no tax table"
grep -qE "Personal Exemptions: +1234\.00" "$dir/out.txt" || fail "the installed tax tables were not used"

(cd "$dir/empty2" && "$build/src/app/norva-script" ../keys.txt --date 010190 >../out.txt) ||
  fail "norva-script of the build tree failed"
grep -qF "NORVA MAIN MENU" "$dir/out.txt" || fail "the build tree's help page was not shown"
grep -qF "Help Message Not Found" "$dir/out.txt" && fail "the build tree's help files were not found"
echo "PASS"
