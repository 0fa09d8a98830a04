#!/usr/bin/env bash
# Ends the real norva by Ctrl-C, SIGTERM, SIGQUIT and SIGHUP right after a check has
# been entered, and by closing its terminal, each in a fresh directory
# inside an 80 x 25 tmux session. Each time the check must be in trans.fil
# and its number in cknr.fil (as leaving the checkbook menu would have
# saved it), the exit status must be 128 + the signal, and the terminal
# must be back in its ordinary mode, and the books' lock norva.lck gone.
# Usage: signal_e2e.sh PATH_TO_NORVA. Exit 77 (skipped) without tmux.
set -u

. "$(dirname "$0")/tmux_lib.sh"
e2e_setup signal_e2e.sh "${1:-}"

keys() { tmux -S "$socket" send-keys -t e2e "$@"; }

# cknr.fil with bank 1 at date 000000 and check 00002 (the half-typed
# second check had taken its number, as escaping from it would), the other
# eight banks all zeros.
expected_table=01019000002$(printf '0%.0s' {1..88})

for how in INT TERM QUIT HUP close; do
  e2e_case=$how
  dir=$base/$how
  mkdir "$dir"
  rm -f "$base/pid" "$base/status" "$base/stty"
  # The pane's shell records norva's process id and, after it, its status
  # and the terminal's modes, which must be the ordinary ones again.
  tmux -S "$socket" -f /dev/null new-session -d -s e2e -x 80 -y 25 -c "$dir" \
    "sh -c 'echo \$\$ > $base/pid; exec env TERM=xterm-256color LANG=C.UTF-8 LC_ALL=C.UTF-8 $norva'; echo \$? > $base/status; stty -a > $base/stty; echo '[norva exited]'; sleep 600" ||
    fail "tmux did not start"
  for ((i = 0; i < 200; i++)); do
    [[ -f $dir/norva.cfg ]] && [[ -n $(screen | tr -d ' \n') ]] && break
    sleep 0.05
  done
  keys x
  wait_for "C - Maintain Checkbook"
  keys C
  wait_for "TRANSACTION MENU"
  keys C
  wait_for "CHECK ENTRY"
  # Date 010190 (a new bank's 000000 names no day), the number as offered,
  # payee X, amount 1, no category: appended.
  keys 010190 Enter
  wait_for "Enter Check Number"
  keys Enter
  wait_for "Enter Description"
  keys X Enter
  wait_for "Enter Check Amount"
  keys 1 Enter
  wait_for "Enter Category Code"
  keys Enter
  for ((i = 0; i < 100; i++)); do
    [[ $(stat -c %s "$dir/trans.fil" 2>/dev/null) == 64 ]] && break
    sleep 0.05
  done
  [[ $(stat -c %s "$dir/trans.fil" 2>/dev/null) == 64 ]] || fail "the check was not appended"
  # A second check half typed: it must not be written.
  keys Enter Enter Y
  sleep 0.3
  pid=$(cat "$base/pid")
  case $how in
    INT) keys C-c; want=130 ;;
    QUIT) kill -QUIT "$pid"; want=131 ;;
    TERM) kill -TERM "$pid"; want=143 ;;
    QUIT) kill -QUIT "$pid"; want=131 ;;
    HUP) kill -HUP "$pid"; want=129 ;;
    close) tmux -S "$socket" kill-server; want= ;;
  esac
  if [[ -n $want ]]; then
    wait_for "[norva exited]"
    [[ $(cat "$base/status") == "$want" ]] || fail "exit status $(cat "$base/status"), not $want"
    grep -q -- "-icanon" "$base/stty" && fail "the terminal was left in raw mode"
    grep -q -- " echo" "$base/stty" || fail "the terminal was left without echo"
  else
    # Generous: on a loaded machine the hangup can take a while to act.
    for ((i = 0; i < 400; i++)); do
      kill -0 "$pid" 2>/dev/null || break
      sleep 0.05
    done
    kill -0 "$pid" 2>/dev/null && fail "norva still runs after its terminal closed"
  fi
  [[ $(stat -c %s "$dir/trans.fil") == 64 ]] || fail "trans.fil is $(stat -c %s "$dir/trans.fil") bytes, not 64"
  table=$(cat "$dir/cknr.fil")
  [[ $table == "$expected_table" ]] || fail "cknr.fil holds $table"
  [[ -f $dir/cknr.bkp ]] || fail "no cknr.bkp: cknr.fil was not replaced"
  ls "$dir" | grep -q '\.new$' && fail "a temporary file was left"
  [[ -e $dir/norva.lck ]] && fail "norva.lck was left"
  tmux -S "$socket" kill-server >/dev/null 2>&1
  sleep 0.1
done

echo "PASS"
