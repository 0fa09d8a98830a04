#!/usr/bin/env bash
# Where ./norva.sh keeps the household when no FOLDER is given: outside the
# clone the current directory; inside it the user's data folder, unless the
# current directory already holds a household. NORVA_SH_PRINT_FOLDER=1 makes
# the script print its choice and stop before building.
# Usage: norva_sh_folder_e2e.sh SOURCE_DIR
set -u
src=${1:?usage: norva_sh_folder_e2e.sh SOURCE_DIR}
src=$(cd "$src" && pwd -P)
scratch=$(mktemp -d)
inside=$(mktemp -d "$src/tests/e2e/.folder-check.XXXXXX")
trap 'rm -rf "$scratch" "$inside"' EXIT
export XDG_DATA_HOME=$scratch/xdg NORVA_SH_PRINT_FOLDER=1
status=0

# dir | arguments | expected folder argument
check() {
  local dir=$1 args=$2 want=$3 got
  # shellcheck disable=SC2086
  got=$(cd "$dir" && "$src/norva.sh" $args 2>/dev/null)
  if [[ $got != "$want" ]]; then
    echo "FAIL: in $dir with '$args': got '$got', want '$want'"
    status=1
  fi
}

check "$scratch" "" "."
check "$inside" "" "$XDG_DATA_HOME/norva"
check "$inside" "--century-pivot 30" "$XDG_DATA_HOME/norva"
check "$src" "/some/folder" "."
check "$src" "--version" "."
check "$src" "export transactions" "."
[[ -d $XDG_DATA_HOME/norva ]] || { echo "FAIL: the data folder was not made"; status=1; }
: >"$inside/TRANS.FIL"
check "$inside" "" "."
message=$(cd "$inside" && "$src/norva.sh" 2>&1 >/dev/null)
[[ $message == *"git clean -x"* ]] || { echo "FAIL: no word on moving the household: $message"; status=1; }

[[ $status == 0 ]] && echo "PASS"
exit $status
