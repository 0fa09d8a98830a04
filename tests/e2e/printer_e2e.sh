#!/usr/bin/env bash
# The real norva with a printer command, in an 80 x 25 tmux session: a
# summary printed from the reports menu reaches the command as UTF-8 text
# with its form feed (and norva.prn as printed), the message line tells the
# pages, V (and norva view) shows the page; a command that fails is told with its status
# and output. Usage: printer_e2e.sh PATH_TO_NORVA. Exit 77 without tmux.
set -u

. "$(dirname "$0")/tmux_lib.sh"
e2e_setup printer_e2e.sh "${1:-}"

# start NAME COMMAND: norva in a fresh folder $base/NAME with COMMAND as
# its printer, past the banner to the main menu.
start() {
  dir=$base/$1
  mkdir "$dir"
  : > "$dir/trans.fil"
  tmux -S "$socket" -f /dev/null new-session -d -s "$1" -x 80 -y 25 -c "$dir" \
    "env -u NORVA_PRINTER TERM=xterm-256color LANG=C.UTF-8 LC_ALL=C.UTF-8 '$norva' --printer '$2'; sleep 600" ||
    fail "tmux did not start"
  e2e_pane=$1
  wait_for "Press any key" 10 "$1"
  tmux -S "$socket" send-keys -t "$1" x
  wait_for "E - End" 10 "$1"
}

e2e_case="command takes the job"
start good 'cat > job.txt; echo done'
tmux -S "$socket" send-keys -t good P
wait_for "V - View Printed Reports" 10 good
tmux -S "$socket" send-keys -t good S
wait_for "Printed 1 page to norva.prn" 10 good
[[ -s $dir/job.txt ]] || fail "the command got nothing"
grep -q $'\f' "$dir/job.txt" || fail "no form feed in what the command got"
grep -q $'\r' "$dir/job.txt" && fail "carriage returns in what the command got"
grep -q $'\r' "$dir/norva.prn" || fail "norva.prn is not as printed"
screen good | grep -q "done" && fail "the command's output was drawn on the screen"
tmux -S "$socket" send-keys -t good V
wait_for "Job 1 of 1  Page 1 of 1" 10 good
wait_for "TRANSACTION SUMMARY" 10 good

e2e_case="norva view"
tmux -S "$socket" -f /dev/null new-session -d -s view -x 80 -y 25 -c "$base" \
  "env TERM=xterm-256color LANG=C.UTF-8 LC_ALL=C.UTF-8 '$norva' view good; echo \"[view exited \$?]\"; sleep 600" ||
  fail "tmux did not start"
e2e_pane=view
wait_for "Job 1 of 1  Page 1 of 1" 10 view
wait_for "TRANSACTION SUMMARY" 10 view
tmux -S "$socket" send-keys -t view Escape
wait_for "[view exited 0]" 10 view

e2e_case="failing command"
start bad 'echo no such printer >&2; exit 4'
tmux -S "$socket" send-keys -t bad P
wait_for "V - View Printed Reports" 10 bad
tmux -S "$socket" send-keys -t bad S
wait_for "The printer command failed: exit status 4." 10 bad
wait_for "no such printer" 10 bad
[[ -s $dir/norva.prn ]] || fail "the job is not in norva.prn"

echo "PASS"
