#!/usr/bin/env bash
# Fails when a source file includes a header against the layering
#   host <- console <- shell (menu driver, help viewer) <- checkbook <- main menu
# or when anything but the terminal host includes ncurses.
set -u
src=${1:?usage: check_layers.sh SRC_DIR}
status=0

allowed() {  # allowed include folders for a file
  local rel=$1 base
  base=$(basename "$rel")
  case $rel in
    host/*) echo "host" ;;
    console/*) echo "host console" ;;
    shell/menu_* | shell/help_*) echo "host console shell" ;;
    shell/*) echo "host console shell checkbook reports recordfiles tax" ;;
    checkbook/*) echo "host console shell checkbook" ;;
    reports/* | recordfiles/*) echo "host console shell checkbook $(dirname "$rel")" ;;
    tax/*) echo "host console shell tax" ;;
    *) echo "" ;;
  esac
}

while IFS= read -r file; do
  rel=${file#"$src"/}
  ok=$(allowed "$rel")
  while IFS= read -r inc; do
    folder=${inc%%/*}
    if [[ " $ok " != *" $folder "* ]]; then
      echo "$rel includes $inc against the layering"
      status=1
    fi
    # Within shell, only the main menu side may use the modules.
    if [[ $rel == shell/menu_* || $rel == shell/help_* ]] && [[ $inc == shell/* ]] &&
       [[ $inc != shell/menu_* && $inc != shell/help_* ]]; then
      echo "$rel includes $inc, which sits above it"
      status=1
    fi
  done < <(grep -hoE '^#include "[a-z_]+/[a-z_0-9.]+"' "$file" | sed -E 's/#include "(.*)"/\1/')
  if [[ $(basename "$rel") != terminal_* ]] && grep -qE '^#include <n?curses' "$file"; then
    echo "$rel includes curses; only the terminal host may"
    status=1
  fi
done < <(find "$src" -name '*.cpp' -o -name '*.h')
[ $status -eq 0 ] && echo "layering ok"
exit $status
