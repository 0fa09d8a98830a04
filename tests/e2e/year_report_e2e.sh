#!/usr/bin/env bash
# The yearly report and the charts of the real program on a small
# household: norva chart draws its bars on standard output; norva export
# report writes a page that xmllint reads as well-formed XML (its HTML
# parser knows no SVG, so the XML one judges), with its SVG charts and the files' text escaped; headless Chromium renders
# it to a screenshot that differs from one of an empty page. Skipped (77)
# only when chromium is not installed. With KEEP_SCREENSHOT=FILE the page's
# screenshot is copied there (for the README).
# Usage: year_report_e2e.sh NORVA
set -u
norva=${1:?usage: year_report_e2e.sh NORVA}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0
fail() {
  echo "FAIL: $*"
  status=1
}

home="$work/house & <home>"
mkdir -p "$home"
pad() { printf '%-*.*s' "$2" "$2" "$1"; }
# tcode.fil: code, description, twelve 7-digit budgets, 24 reserved.
category() {
  local budgets=""
  for _ in 1 2 3 4 5 6 7 8 9 10 11 12; do budgets+=$(printf '%07d' "$3"); done
  printf '%s%s%s%s' "$(pad "$1" 2)" "$(pad "$2" 30)" "$budgets" "000000000000000000000000"
}
# trans.fil: date, check, description, amount, type, category, flags, bank.
trans() {
  printf '%s00000%s%09d%s%s    %s %s    ' "$1" "$(pad "$2" 30)" "$3" "$4" "$(pad "$5" 2)" " " "$6"
}
{
  category 01 "Groceries" 400
  category 02 "Rent" 1200
  category 03 "Fun & <games>" 100
  # A description with a code page 437 letter (82h is e acute).
  printf '04Caf\x82%s' "$(pad "" 26)"
  printf '%0108d' 0
} >"$home/tcode.fil"
[[ $(stat -c %s "$home/tcode.fil") == $((4 * 140)) ]] || fail "the fixture's tcode.fil is not 4 records"
printf '%-30s\0\0%-30s' "First Bank & <Trust>" "Savings" >"$home/bank.fil"
: >"$home/trans.fil"
for m in 01 02 03 04 05 06 07 08 09 10 11 12; do
  {
    trans "${m}0126" "Salary" 300000 D IN 1
    trans "${m}0226" "Landlord" 120000 C 02 1
    trans "${m}0526" "Shop & <Co>" $((35000 + 10#$m * 1000)) C 01 1
    trans "${m}0926" "Cinema" 8000 C 03 1
    trans "${m}1026" "Caf"$'\x82' 4000 C 04 2
  } >>"$home/trans.fil"
done
[[ $(stat -c %s "$home/trans.fil") == $((60 * 64)) ]] || fail "the fixture's trans.fil is not 60 records"

# The chart on standard output.
chart=$("$norva" chart spending --year 2026 --month 3 "$home") || fail "norva chart exited $?"
grep -q 'Spending by category  March 2026' <<<"$chart" || fail "no chart heading: $chart"
grep -q '02 Rent  *▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓ *1200.00' <<<"$chart" ||
  fail "the largest bar is not full width: $chart"
grep -q '04 Café' <<<"$chart" || fail "code page 437 not shown as UTF-8: $chart"
"$norva" chart pie "$home" >/dev/null 2>&1
[[ $? == 2 ]] || fail "a bad chart name does not exit 2"

# The page.
page="$work/page.html"
"$norva" export report --year 2026 "$home" >"$page" || fail "norva export report exited $?"
xmllint --noout "$page" || fail "the page is not well-formed XML"
svgs=$(xmllint --xpath 'count(//*[local-name()="svg"])' "$page")
rects=$(xmllint --xpath 'count(//*[local-name()="rect"])' "$page")
[[ $svgs == 2 ]] || fail "the page has $svgs SVG charts, not 2"
[[ $rects -ge 36 ]] || fail "the charts have $rects bars"
grep -q 'Fun &amp; &lt;games&gt;' "$page" || fail "a category's text is not escaped"
grep -q 'First Bank &amp; &lt;Trust&gt;' "$page" || fail "a bank's name is not escaped"
grep -q 'Café' "$page" || fail "code page 437 is not UTF-8 in the page"
grep -q 'house &amp; &lt;home&gt;' "$page" || fail "the page does not name its folder"
grep -q '<script' "$page" && fail "the page has a script"
grep -qE '(src|href)="(https?:)?//' "$page" && fail "the page fetches something"
grep -q 'N E T   W O R T H' "$page" || fail "no net worth statement"

if ! command -v chromium >/dev/null 2>&1; then
  echo "SKIP: chromium is not installed"
  [[ $status == 0 ]] && exit 77
  exit $status
fi
shot() {
  local flags=(--headless --disable-gpu --disable-background-networking --disable-component-update
    --no-first-run --disable-sync --hide-scrollbars --window-size=820,1700 --force-device-scale-factor=0.6
    --user-data-dir="$work/profile-$2")
  [[ $(id -u) == 0 ]] && flags+=(--no-sandbox)
  timeout 120 chromium "${flags[@]}" --screenshot="$work/$2.png" "file://$1" >"$work/$2.log" 2>&1
  [[ -s $work/$2.png ]] || fail "chromium made no screenshot of $1: $(tail -3 "$work/$2.log")"
}
printf '<!DOCTYPE html><html><head><meta charset="utf-8"><title>empty</title></head><body></body></html>\n' \
  >"$work/empty.html"
shot "$page" page
shot "$work/empty.html" empty
if [[ -s $work/page.png && -s $work/empty.png ]]; then
  cmp -s "$work/page.png" "$work/empty.png" && fail "the page renders as an empty page"
fi
[[ -n ${KEEP_SCREENSHOT:-} && -s $work/page.png ]] && cp "$work/page.png" "$KEEP_SCREENSHOT"
[[ $status == 0 ]] && echo "PASS"
exit $status
