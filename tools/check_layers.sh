#!/usr/bin/env bash
# Fails when a source file includes a header against the layering, or when
# anything but the terminal host includes curses. One folder is one layer;
# each may include only itself and the folders listed for it:
#   host <- console <- ui <- modules (checkbook; reports, recordfiles and
#   yearend on checkbook; tax; export on recordfiles) <- app
set -u
src=${1:?usage: check_layers.sh SRC_DIR}
status=0

declare -A below=(
  [host]=""
  [console]="host"
  [ui]="host console"
  [checkbook]="host console ui"
  [reports]="host console ui checkbook"
  [recordfiles]="host console ui checkbook"
  [yearend]="host console ui checkbook"
  [tax]="host console ui"
  [export]="host console ui checkbook recordfiles"
  [app]="host console ui checkbook reports recordfiles yearend tax export"
)

while IFS= read -r file; do
  rel=${file#"$src"/}
  layer=${rel%%/*}
  if [[ -z ${below[$layer]+set} ]]; then
    echo "$rel is in folder $layer, which is no known layer"
    status=1
    continue
  fi
  ok="$layer ${below[$layer]}"
  while IFS= read -r inc; do
    folder=${inc%%/*}
    if [[ " $ok " != *" $folder "* ]]; then
      echo "$rel includes $inc against the layering"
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
