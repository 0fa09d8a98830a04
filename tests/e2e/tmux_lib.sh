# Sourced by the end-to-end tests that drive the real norva in tmux.
#   e2e_setup NAME PATH_TO_NORVA   checks the argument, skips (exit 77)
#                                  without tmux, makes $base (removed on
#                                  exit) with the tmux socket $socket, and
#                                  sets $norva to an absolute path
#   screen [PANE]                  the pane's text (default pane e2e)
#   fail MESSAGE                   prints MESSAGE (with $e2e_case, when
#                                  set) and the pane, then exits 1
#   wait_for TEXT [SECONDS] [PANE] polls the pane until TEXT shows
# Each test's tmux server has its own socket, so nothing of it outlives
# the test.

e2e_setup() {
  norva=${2:?usage: $1 PATH_TO_NORVA}
  if ! command -v tmux >/dev/null 2>&1; then
    echo "tmux not installed; skipping"
    exit 77
  fi
  case $norva in /*) ;; *) norva=$PWD/$norva ;; esac
  base=$(mktemp -d)
  socket=$base/tmux.sock
  export TERM=xterm-256color
  trap e2e_cleanup EXIT
}

e2e_cleanup() {
  tmux -S "$socket" kill-server >/dev/null 2>&1
  rm -rf "$base"
}

screen() { tmux -S "$socket" capture-pane -p -t "${1:-e2e}" 2>/dev/null; }

fail() {
  echo "FAIL${e2e_case:+ ($e2e_case)}: $*" >&2
  echo "---- screen ----" >&2
  screen "${e2e_pane:-e2e}" >&2
  echo "----------------" >&2
  exit 1
}

wait_for() {
  local text=$1 limit=${2:-10} pane=${3:-e2e} i
  for ((i = 0; i < limit * 20; i++)); do
    screen "$pane" | grep -qF -- "$text" && return 0
    sleep 0.05
  done
  e2e_pane=$pane fail "\"$text\" did not appear within ${limit}s"
}
