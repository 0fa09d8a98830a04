#!/usr/bin/env bash
# Starts the real norva in a fresh directory inside an 80 x 25 tmux
# session, passes the banner, checks the first-run main menu, ends with E and
# checks the farewell and the files a first run creates.
# Usage: main_menu_e2e.sh PATH_TO_NORVA. Exit 77 (skipped) without tmux.
set -u

. "$(dirname "$0")/tmux_lib.sh"
e2e_setup main_menu_e2e.sh "${1:-}"
dir=$base/work
mkdir "$dir"

# The pane's shell stays after norva ends, so its exit code and the
# farewell it leaves behind can be read.
tmux -S "$socket" -f /dev/null new-session -d -s e2e -x 80 -y 25 -c "$dir" \
  "env TERM=xterm-256color LANG=C.UTF-8 LC_ALL=C.UTF-8 '$norva'; echo \"[norva exited \$?]\"; sleep 600" ||
  fail "tmux did not start"

# The banner: norva.cfg is written just before it, then the screen fills.
for ((i = 0; i < 200; i++)); do
  [[ -f $dir/norva.cfg ]] && [[ -n $(screen | tr -d ' \n') ]] && break
  sleep 0.05
done
[[ -f $dir/norva.cfg ]] || fail "no banner (norva.cfg not created)"
tmux -S "$socket" send-keys -t e2e x

wait_for "C - Maintain Checkbook"
wait_for "NOTE: No Bank File"
wait_for "E - End"
# While it runs, the books' lock names this machine and this process.
grep -q "^machine=$(head -1 /etc/machine-id 2>/dev/null)$" "$dir/norva.lck" ||
  fail "norva.lck does not name this machine: $(cat "$dir/norva.lck" 2>&1)"
grep -qE "^started=[0-9]{4}-[0-9]{2}-[0-9]{2}T[0-9]{2}:[0-9]{2}:[0-9]{2}Z$" "$dir/norva.lck" ||
  fail "norva.lck has no start time"

tmux -S "$socket" send-keys -t e2e E
wait_for "[norva exited 0]"
[[ -e $dir/norva.lck ]] && fail "norva.lck was left after End"
screen | grep -qF "Thank you for using NORVA." || fail "farewell not left on the terminal"

size() { stat -c %s "$dir/$1" 2>/dev/null || echo missing; }
[[ $(size norva.cfg) == 25 ]] || fail "norva.cfg is $(size norva.cfg) bytes, not 25"
[[ $(size bank.fil) == 30 ]] || fail "bank.fil is $(size bank.fil) bytes, not 30"
[[ $(size tcode.fil) == 140 ]] || fail "tcode.fil is $(size tcode.fil) bytes, not 140"
cfg=$(od -An -tx1 "$dir/norva.cfg" | tr -d ' \n')
[[ $cfg == 4e07070770$(printf '00%.0s' {1..20}) ]] || fail "norva.cfg holds $cfg"

echo "PASS"
