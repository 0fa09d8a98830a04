#!/usr/bin/env bash
# tools/install_deps.sh build|test: installs with apt-get the Debian packages
# a set needs, only those that are missing. "build" is what compiling the
# program needs; "test" adds the test libraries and tools (GoogleTest,
# Google Benchmark, tmux, clang for the fuzzers, clang-format, what cpack
# needs for the .deb and lintian, which judges it, ledger, which balances
# the exported journal, libofx with pkgconf, which the import's OFX reader
# is checked against in a test (the program never links it), and xmllint
# and chromium, which read and render the yearly HTML report). Runs apt-get
# update once before installing, and sudo only when not already root. Says
# what it installs on stderr; silent when
# nothing is missing.
set -euo pipefail

build_packages=(cmake g++ make pkg-config libncurses-dev libpcre2-dev)
test_packages=("${build_packages[@]}" googletest libgtest-dev libgmock-dev libbenchmark-dev
  tmux clang libclang-rt-dev clang-format dpkg-dev fakeroot lintian ledger libofx-dev pkgconf
  libxml2-utils chromium)

case ${1:-} in
  build) packages=("${build_packages[@]}") ;;
  test) packages=("${test_packages[@]}") ;;
  *)
    echo "usage: install_deps.sh build|test" >&2
    exit 2
    ;;
esac

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

if ! command -v apt-get >/dev/null 2>&1; then
  echo "Missing packages: ${missing[*]}" >&2
  echo "This is not a Debian-like system (no apt-get): please install them by hand." >&2
  exit 1
fi
sudo_cmd=()
if [[ $(id -u) -ne 0 ]]; then
  if ! command -v sudo >/dev/null 2>&1; then
    echo "Missing packages: ${missing[*]}" >&2
    echo "Installing them needs root: run, as root, apt-get install ${missing[*]}" >&2
    exit 1
  fi
  sudo_cmd=(sudo)
fi
what=${1/build/building NORVA}; what=${what/test/building and testing NORVA}
echo "Installing what $what needs: ${missing[*]}" >&2
"${sudo_cmd[@]}" apt-get update -qq >&2
"${sudo_cmd[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}" >&2
