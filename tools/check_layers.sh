#!/usr/bin/env bash
# Fails when a source file includes a header against the layering, or when
# anything but the terminal host includes curses. One folder is one layer;
# each may include only itself and the folders listed for it:
#   host <- console <- ui <- household (the books as records) <- lookups
#   (windows over them) <- modules (checkbook and reports on lookups;
#   recordfiles, yearend and rules on household; tax on ui; charts on
#   recordfiles; reports and export on charts too; import on lookups and
#   rules) <- app
# Every include of a project header counts however it is written: spaces
# or tabs after the '#' or before the name, and <folder/name.h> as well as
# "folder/name.h".
set -u
src=${1:?usage: check_layers.sh SRC_DIR}
status=0

declare -A below=(
  [host]=""
  [console]="host"
  [ui]="host console"
  [household]="host console ui"
  [lookups]="host console ui household"
  [checkbook]="host console ui household lookups"
  [reports]="host console ui household lookups charts"
  [recordfiles]="host console ui household"
  [charts]="host console ui household recordfiles"
  [yearend]="host console ui household"
  [tax]="host console ui"
  [export]="host console ui household recordfiles charts"
  [rules]="host console ui household"
  [import]="host console ui household lookups rules"
  [app]="host console ui household lookups checkbook reports recordfiles charts yearend tax export rules import"
)

# Only includes that name one of the project's folders are judged, so that
# <gtest/gtest.h> and <sys/stat.h> pass.
project_folders=$(cd "$src" && find . -mindepth 1 -maxdepth 1 -type d -printf '%f|' | sed 's/|$//')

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
  done < <(grep -hoE '^[[:space:]]*#[[:space:]]*include[[:space:]]*["<][a-z_]+/[A-Za-z_0-9.]+[">]' "$file" \
             | sed -E 's/.*include[[:space:]]*["<]([^">]*)[">]/\1/' \
             | grep -E "^(${project_folders})/")
  if [[ $(basename "$rel") != terminal_* ]] && grep -qE '^[[:space:]]*#[[:space:]]*include[[:space:]]*<n?curses' "$file"; then
    echo "$rel includes curses; only the terminal host may"
    status=1
  fi
done < <(find "$src" -name '*.cpp' -o -name '*.h')
[ $status -eq 0 ] && echo "layering ok"
exit $status
