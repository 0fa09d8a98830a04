#!/usr/bin/env bash
# Runs norva-script in a fresh directory: past the banner into the main
# menu, where the keys run out; the screen must come out as 25 lines with the
# menu and the date given. Also checks that bad arguments give exit code 2.
# Usage: script_e2e.sh PATH_TO_NORVA_SCRIPT
set -u

script=${1:?usage: script_e2e.sh PATH_TO_NORVA_SCRIPT}
case $script in /*) ;; *) script=$PWD/$script ;; esac
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
cd "$dir" || exit 1

fail() {
  echo "FAIL: $*" >&2
  [[ -f out.txt ]] && cat out.txt >&2
  exit 1
}

printf 'x\n' >keys.txt
"$script" keys.txt --date 012590 >out.txt 2>err.txt || fail "exit code $? ($(cat err.txt))"
lines=$(wc -l <out.txt)
[[ $lines == 25 ]] || fail "$lines lines, not 25"
grep -qF "C - Maintain Checkbook" out.txt || fail "no main menu"
grep -qF "NOTE: No Bank File" out.txt || fail "no first-run note"
grep -qF "01/25/90" out.txt || fail "the date from --date is not in the title"
grep -qF "╔" out.txt || fail "frames not shown as box drawing characters"
[[ -f bank.fil && -f tcode.fil ]] || fail "first-run files not created here"

# The century pivot reaches the screens: the date sort puts 010100 after
# 123199 by default and before it under pivot 0.
printf 'xCT' >sortkeys.txt
for pivot in 50 0; do
  printf '%-64s%-64s' 010100 123199 >trans.fil
  "$script" sortkeys.txt --century-pivot "$pivot" >/dev/null 2>err.txt ||
    fail "sort with pivot $pivot: exit code $? ($(cat err.txt))"
  first=$(head -c 6 trans.fil)
  want=123199
  [[ $pivot == 0 ]] && want=010100
  [[ $first == "$want" ]] || fail "pivot $pivot: trans.fil starts with $first, not $want"
done
"$script" keys.txt --century-pivot 100 >/dev/null 2>&1
[[ $? == 2 ]] || fail "a bad century pivot should give exit code 2"

"$script" >/dev/null 2>&1
[[ $? == 2 ]] || fail "no arguments should give exit code 2"
"$script" keys.txt --date 133190 >/dev/null 2>&1
[[ $? == 2 ]] || fail "a bad date should give exit code 2"
printf '<Nokey>' >bad.txt
"$script" bad.txt >/dev/null 2>&1
[[ $? == 2 ]] || fail "an unknown key name should give exit code 2"
"$script" missing.txt >/dev/null 2>&1
[[ $? == 2 ]] || fail "a missing key file should give exit code 2"

echo "PASS"
