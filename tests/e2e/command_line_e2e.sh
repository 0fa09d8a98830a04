#!/usr/bin/env bash
# The real norva's command line: --help and --version print and exit 0,
# a bad command line or folder exits 2 with the usage or a message on
# stderr, and none of these touches a file (norva export and norva rules
# neither). With tmux, `norva FOLDER` starts in FOLDER, and a start that
# ends on the open error exits 1.
# Usage: command_line_e2e.sh PATH_TO_NORVA
set -u

norva=${1:?usage: command_line_e2e.sh PATH_TO_NORVA}
case $norva in /*) ;; *) norva=$PWD/$norva ;; esac
base=$(mktemp -d)
dir=$base/work
mkdir "$dir"
socket=$base/tmux.sock
cleanup() {
  command -v tmux >/dev/null 2>&1 && tmux -S "$socket" kill-server >/dev/null 2>&1
  rm -rf "$base"
}
trap cleanup EXIT
cd "$dir" || exit 1

fail() {
  echo "FAIL: $*" >&2
  for f in "$base"/out "$base"/err; do [[ -s $f ]] && { echo "-- ${f##*/}:" && cat "$f"; } >&2; done
  exit 1
}

# run WANT_CODE ARGS...: runs norva here, stdout to $base/out, stderr to
# $base/err; the exit code must be WANT_CODE and the folder stay empty.
run() {
  local want=$1
  shift
  "$norva" "$@" >"$base/out" 2>"$base/err" </dev/null
  local code=$?
  [[ $code == "$want" ]] || fail "norva $* exited $code, not $want"
  [[ -z $(ls -A "$dir") ]] || fail "norva $* left files: $(ls -A "$dir")"
}

for opt in --help -h; do
  run 0 "$opt"
  grep -q "^usage: norva \[--century-pivot YY\] .*\[FOLDER\]$" "$base/out" || fail "$opt: no usage on stdout"
  [[ -s $base/err ]] && fail "$opt wrote to stderr"
done
for opt in --version -V; do
  run 0 "$opt"
  grep -qE "^norva [0-9]+\.[0-9]+" "$base/out" || fail "$opt: no version on stdout"
done

# Usage errors: nothing on stdout, the reason and the usage on stderr.
while IFS='|' read -r reason args; do
  # shellcheck disable=SC2086 # the table's arguments are split on purpose
  run 2 $args
  [[ -s $base/out ]] && fail "norva $args wrote to stdout"
  grep -qF -- "$reason" "$base/err" || fail "norva $args: \"$reason\" not said"
  grep -q "usage: norva" "$base/err" || fail "norva $args: no usage on stderr"
done <<'CASES'
unknown option --bogus|--bogus
unknown option -x|-x
more than one folder|one two
--century-pivot needs a value|--century-pivot
two-digit year, 00 to 99, not "100"|--century-pivot 100
two-digit year, 00 to 99, not "x"|--century-pivot=x
CASES

run 2 "$base/missing"
grep -qF "$base/missing" "$base/err" || fail "the missing folder is not named"
touch "$base/plain"
run 2 "$base/plain"

# Without a terminal: a clear message, exit 1, still no file.
run 1 "$dir"
grep -qF "must run in a terminal" "$base/err" || fail "no message without a terminal"

# norva export: a bad command line exits 2, a missing file 1, and neither
# touches the folder; "norva ./export" is a folder, not the command.
run 2 export
grep -q "usage: norva export" "$base/err" || fail "norva export: no usage on stderr"
run 2 export transactions --format xml
run 0 export --help
grep -q "^usage: norva export" "$base/out" || fail "norva export --help: no usage on stdout"
run 1 export transactions --format journal
grep -qF "trans.fil: no such file" "$base/err" || fail "norva export: the missing file is not named"
[[ -s $base/out ]] && fail "norva export wrote to stdout without trans.fil"
mkdir "$base/export"
(cd "$base" && "$norva" ./export >"$base/out" 2>"$base/err" </dev/null)
grep -qF "must run in a terminal" "$base/err" || fail "norva ./export did not start the program"

# norva merge and norva backups: usage errors exit 2, listing an empty
# folder exits 0, a merge of something that is no conflict copy 1; none
# touches the folder.
run 2 merge
grep -q "usage: norva merge" "$base/err" || fail "norva merge: no usage on stderr"
run 0 merge --help
grep -q "^usage: norva merge" "$base/out" || fail "norva merge --help: no usage on stdout"
run 1 merge trans.fil
grep -qF "is not a conflict copy" "$base/err" || fail "norva merge trans.fil: not refused"
run 0 backups
[[ -s $base/out ]] && fail "norva backups listed copies in an empty folder"
run 2 backups --restore
run 1 backups --restore notes.txt
# norva import: a bad command line exits 2, a missing file 1; a dry run
# touches nothing; FILE is named from where the command starts, the
# folder apart; --apply brings the lines in and --undo takes them out.
run 2 import
grep -q "usage: norva import" "$base/err" || fail "norva import: no usage on stderr"
run 2 import s.qif --dry-run --apply
run 0 import --help
grep -q "^usage: norva import" "$base/out" || fail "norva import --help: no usage on stdout"
run 1 import missing.qif --dry-run --bank 1
printf '!Type:Bank\nD12/01/26\nT-12.50\nN101\nPGrocer\n^\n' >"$base/stmt.qif"
run 4 import ../stmt.qif --apply
run 0 import ../stmt.qif --dry-run --bank 1
grep -qF "$(printf '2\t2026-12-01\t00101\t-12.50\tGrocer\tnew\t')" "$base/out" ||
  fail "norva import --dry-run: unexpected listing"
(cd "$base" && "$norva" import stmt.qif --apply --bank 1 work >"$base/out" 2>"$base/err" </dev/null) ||
  fail "norva import --apply failed"
[[ $(wc -c <"$dir/trans.fil") == 64 ]] || fail "norva import --apply: trans.fil is not one record"
(cd "$base" && "$norva" import --undo work >"$base/out" 2>"$base/err" </dev/null) ||
  fail "norva import --undo failed"
[[ ! -s $dir/trans.fil ]] || fail "norva import --undo: trans.fil is not empty again"
rm -f "$dir"/*
# norva rules check: a bad command line exits 2; rules with an error exit 1
# and are listed with their lines; good rules exit 0 with their counts; the
# folder may be named; nothing is written.
run 2 rules
grep -q "usage: norva rules" "$base/err" || fail "norva rules: no usage on stderr"
run 0 rules --help
grep -q "^usage: norva rules check" "$base/out" || fail "norva rules --help: no usage on stdout"
run 1 rules check
grep -qF "no rules.txt" "$base/err" || fail "norva rules check: the missing file is not named"
rules=$base/household
mkdir "$rules"
printf 'FOFood%026s%0108d' '' 0 >"$rules/tcode.fil"
printf 'payee contains "coffee" -> FO\n' >"$rules/rules.txt"
run 0 rules check "$rules"
grep -qE '^ +1 +0  payee contains "coffee" -> FO$' "$base/out" || fail "norva rules check: no count"
printf 'payee contains "tea" -> QQ\n' >>"$rules/rules.txt"
run 1 rules check "$rules"
grep -qF 'rules.txt:2: category code "QQ" is not in tcode.fil' "$base/out" ||
  fail "norva rules check: the unknown code is not reported with its line"
[[ $(ls -A "$rules") == $'rules.txt\ntcode.fil' ]] || fail "norva rules check wrote: $(ls -A "$rules")"

if ! command -v tmux >/dev/null 2>&1; then
  echo "PASS (tmux not installed: the runs in a terminal were skipped)"
  exit 0
fi

screen() { tmux -S "$socket" capture-pane -p -t "$1" 2>/dev/null; }
wait_for() {
  local session=$1 text=$2 i
  for ((i = 0; i < 200; i++)); do
    screen "$session" | grep -qF -- "$text" && return 0
    sleep 0.05
  done
  screen "$session" >&2
  fail "\"$text\" did not appear in $session"
}
# start SESSION ARGS: norva ARGS in an 80 x 25 pane whose shell is in $base.
start() {
  local session=$1
  shift
  tmux -S "$socket" -f /dev/null new-session -d -s "$session" -x 80 -y 25 -c "$base" \
    "env TERM=xterm-256color LANG=C.UTF-8 LC_ALL=C.UTF-8 '$norva' $*; echo \"[norva exited \$?]\"; sleep 600" ||
    fail "tmux did not start"
}

# norva FOLDER: the household's files go into FOLDER, none beside it.
start infolder work
for ((i = 0; i < 200; i++)); do
  [[ -f $dir/norva.cfg ]] && [[ -n $(screen infolder | tr -d ' \n') ]] && break
  sleep 0.05
done
[[ -f $dir/norva.cfg ]] || fail "norva work did not start in work/"
tmux -S "$socket" send-keys -t infolder x
wait_for infolder "C - Maintain Checkbook"
tmux -S "$socket" send-keys -t infolder E
wait_for infolder "[norva exited 0]"
[[ -f $dir/bank.fil && -f $dir/tcode.fil ]] || fail "first-run files not made in work/"
[[ -e $base/norva.cfg || -e $base/bank.fil ]] && fail "files made beside the folder"

# A bank file that cannot be opened: the open error, then exit code 1.
mkdir -p "$base/broken/bank.fil"
start broken broken
for ((i = 0; i < 200; i++)); do
  [[ -f $base/broken/norva.cfg ]] && [[ -n $(screen broken | tr -d ' \n') ]] && break
  sleep 0.05
done
tmux -S "$socket" send-keys -t broken x
wait_for broken "Open Error BANK.FIL"
tmux -S "$socket" send-keys -t broken x
wait_for broken "[norva exited 1]"

# norva import FILE FOLDER without --dry-run or --apply: the review screen
# on the terminal; Escape leaves it with nothing changed.
mkdir "$base/books"
printf '!Type:Bank\nD12/01/26\nT-12.50\nN101\nPGrocer\n^\n' >"$base/stmt.qif"
start review import stmt.qif books
wait_for review "Which bank is this statement?"
tmux -S "$socket" send-keys -t review 1
wait_for review "Grocer"
screen review | grep -qF "new check" || fail "the review screen does not show the new check"
tmux -S "$socket" send-keys -t review Escape
wait_for review "[norva exited 0]"
[[ ! -s $base/books/trans.fil && ! -e $base/books/import.log ]] ||
  fail "norva import changed the books after Escape"

echo "PASS"
