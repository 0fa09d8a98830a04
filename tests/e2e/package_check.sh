#!/usr/bin/env bash
# Builds the Debian package of a finished build with cpack -G DEB in a
# scratch folder and lists it with dpkg-deb: it must hold the programs, the
# help files and the manual page, under /usr, and depend on ncursesw.
# Usage: package_check.sh BUILD_DIR. Exit 77 (skipped) without cpack or
# dpkg-deb.
set -u
build=${1:?usage: package_check.sh BUILD_DIR}
build=$(cd "$build" && pwd) || exit 1
for tool in cpack dpkg-deb; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "$tool not installed; skipping"
    exit 77
  fi
done
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT

fail() {
  echo "FAIL: $*" >&2
  for f in "$dir"/cpack.log "$dir"/contents.txt; do [[ -f $f ]] && cat "$f" >&2; done
  exit 1
}

cpack -G DEB --config "$build/CPackConfig.cmake" -B "$dir" >"$dir/cpack.log" 2>&1 ||
  fail "cpack -G DEB failed"
debs=("$dir"/norva_*.deb)
[[ ${#debs[@]} == 1 && -f ${debs[0]} ]] || fail "no single norva_*.deb made: $(ls "$dir")"
deb=${debs[0]}

dpkg-deb -c "$deb" >"$dir/contents.txt" || fail "dpkg-deb -c failed"
for f in usr/bin/norva usr/bin/norva-script usr/share/norva/help.txt usr/share/norva/help.idx \
  usr/share/man/man1/norva.1; do
  grep -qE " \./$f(\.gz)?$" "$dir/contents.txt" || fail "$f not in the package"
done
grep -qE '^-rwxr-xr-x .* \./usr/bin/norva$' "$dir/contents.txt" || fail "usr/bin/norva not executable"
grep -vE ' \./(usr/.*)?$' "$dir/contents.txt" && fail "files outside /usr"

[[ $(dpkg-deb -f "$deb" Package) == norva ]] || fail "the package is not named norva"
dpkg-deb -f "$deb" Depends | grep -q "libncursesw6" || fail "no dependency on libncursesw6"
[[ -n $(dpkg-deb -f "$deb" Maintainer) ]] || fail "no maintainer"
echo "PASS"
