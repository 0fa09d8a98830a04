#!/usr/bin/env bash
# The manual page keeps up with the program: its SYNOPSIS names every
# subcommand and every option that `norva --help` lists (and export's of
# `norva export --help`), FILES names the files as the program writes them,
# and the examples stand under EXAMPLES.
# Usage: man_page_check.sh NORVA MAN_PAGE
set -u
norva=${1:?usage: man_page_check.sh NORVA MAN_PAGE}
page=${2:?usage: man_page_check.sh NORVA MAN_PAGE}
status=0
fail() {
  echo "FAIL: $*"
  status=1
}

# The section of the page from .SH NAME to the next .SH, troff escapes of
# the hyphen removed.
section() { sed -n "/^\\.SH $1\$/,/^\\.SH /p" "$page" | sed 's/\\-/-/g'; }
synopsis=$(section SYNOPSIS)

# Subcommands: the words after "norva " in the usage lines; options: every
# --long-option in the help texts.
help=$("$norva" --help)
export_help=$("$norva" export --help)
for word in $(sed -nE 's/^ *(usage: *)?norva ([a-z][a-z-]+).*/\2/p' <<<"$help" | sort -u); do
  grep -qE "^\\.B(R|I)? (norva )?\"?$word\\b|norva $word\\b" <<<"$synopsis" ||
    fail "SYNOPSIS does not name the subcommand $word"
done
for option in $(grep -oE -- '--[a-z][a-z-]+' <<<"$help$export_help" | sort -u); do
  grep -q -- "$option" <<<"$synopsis" || fail "SYNOPSIS does not name $option"
done

files=$(section FILES)
for name in HSEINV.fil asset.fil invst.fil indxcd.fil recur.fil norva.prn /usr/local/share/norva; do
  grep -q "$name" <<<"$files" || fail "FILES does not name $name"
done
grep -q 'hseinv.fil' <<<"$files" && fail "FILES names the inventory in the wrong case"
section EXAMPLES | grep -q 'norva export' || fail "EXAMPLES has no export example"
section "EXIT STATUS" | grep -q '^norva export transactions' && fail "an example stands under EXIT STATUS"

[[ $status == 0 ]] && echo "PASS"
exit $status
