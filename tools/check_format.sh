#!/usr/bin/env bash
# Fails when a C++ source under src/ or tools/ differs from what
# clang-format makes of it with the repository's .clang-format. Exit 77
# (skipped) when clang-format is not installed.
set -u
root=${1:?usage: check_format.sh SOURCE_DIR}
cd "$root" || exit 2
if ! command -v clang-format >/dev/null 2>&1; then
  echo "clang-format not installed; skipping"
  exit 77
fi
mapfile -t files < <(find src tools -name '*.cpp' -o -name '*.h' | sort)
# One clang-format for every file; it names each file and line that differ.
if ! clang-format --style=file --dry-run -Werror "${files[@]}" 2>&1 | grep -E '^[^ ].*error:' |
  sed -E 's/^([^:]+):.*/\1 is not formatted (run clang-format -i \1)/' | sort -u | grep .; then
  echo "formatting ok"
  exit 0
fi
exit 1
