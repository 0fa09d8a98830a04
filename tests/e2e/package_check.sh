#!/usr/bin/env bash
# Builds the Debian package of a finished build with cpack -G DEB in a
# scratch folder and lists it with dpkg-deb: it must hold the program, the
# help files, the gzipped manual page, copyright and changelog, under /usr,
# depend on ncursesw and PCRE2, and leave the test runner norva-script out.
# With --lintian, lintian must find no error in it.
# Usage: package_check.sh [--lintian] BUILD_DIR. Exit 77 (skipped) without
# cpack or dpkg-deb (or lintian, when asked for).
set -u
lintian=0
if [[ ${1:-} == --lintian ]]; then
  lintian=1
  shift
fi
build=${1:?usage: package_check.sh [--lintian] BUILD_DIR}
build=$(cd "$build" && pwd) || exit 1
tools=(cpack dpkg-deb)
[[ $lintian == 1 ]] && tools+=(lintian)
for tool in "${tools[@]}"; do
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
for f in usr/bin/norva usr/share/norva/help.txt usr/share/norva/help.idx \
  usr/share/man/man1/norva.1.gz usr/share/doc/norva/copyright usr/share/doc/norva/changelog.gz; do
  grep -qE " \./$f$" "$dir/contents.txt" || fail "$f not in the package"
done
grep -q 'norva-script' "$dir/contents.txt" && fail "the test runner norva-script is in the package"
grep -qE '^-rwxr-xr-x .* \./usr/bin/norva$' "$dir/contents.txt" || fail "usr/bin/norva not executable"
grep -vE ' \./(usr/.*)?$' "$dir/contents.txt" && fail "files outside /usr"

[[ $(dpkg-deb -f "$deb" Package) == norva ]] || fail "the package is not named norva"
dpkg-deb -f "$deb" Depends | grep -q "libncursesw6" || fail "no dependency on libncursesw6"
dpkg-deb -f "$deb" Depends | grep -q "libpcre2-8-0" || fail "no dependency on libpcre2-8-0"
[[ -n $(dpkg-deb -f "$deb" Maintainer) ]] || fail "no maintainer"
if [[ $lintian == 1 ]]; then
  # Errors only: warnings and notes are advice.
  lintian --fail-on error "$deb" >"$dir/lintian.log" 2>&1 || {
    cat "$dir/lintian.log" >&2
    fail "lintian found errors"
  }
fi
echo "PASS"
