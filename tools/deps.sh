#!/bin/sh
# Installs what the build and the tests need (Debian packages), when missing.
# As root it installs them with apt-get; otherwise it says what to install.
#   sh tools/deps.sh          everything the test command needs
#   sh tools/deps.sh native   only what the native build (and the demo) needs
set -eu

# The build finds nlohmann-json3-dev and libcli11-dev through their CMake
# packages and libstb-dev through its pkg-config file (hence pkg-config).
native="cmake ninja-build g++ googletest libgtest-dev libgmock-dev nlohmann-json3-dev
  libcli11-dev libstb-dev pkg-config fonts-wqy-microhei"
packages="$native clang libclang-rt-14-dev lld llvm python3 libbenchmark-dev g++-mingw-w64-i686 wine wine32:i386
  libinih-dev"
[ "${1:-}" = "native" ] && packages="$native"
# The HTML report's browser checks: Debian's chromium, driven by puppeteer-core
# and axe-core from npm (tests/browser, installed from its lockfile).
if [ "${1:-}" != "native" ]; then
  packages="$packages chromium nodejs"
  command -v npm >/dev/null 2>&1 || packages="$packages npm"
fi
browser_modules() {
  [ "${1:-}" = "native" ] && return 0
  dir="$(dirname "$0")/../tests/browser"
  [ -d "$dir/node_modules" ] && return 0
  echo "Installing the browser checks' npm packages (tests/browser)"
  (cd "$dir" && PUPPETEER_SKIP_DOWNLOAD=1 npm ci --no-audit --no-fund >/dev/null)
}

missing=""
for p in $packages; do
  if ! dpkg-query -W -f='${Status}\n' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing="$missing $p"
  fi
done
if [ -z "$missing" ]; then
  browser_modules "${1:-}"
  exit 0
fi

if [ "$(id -u)" -ne 0 ]; then
  echo "Missing packages:$missing" >&2
  echo "Install them as root with:" >&2
  echo "  dpkg --add-architecture i386 && apt-get update && apt-get install -y$missing" >&2
  exit 1
fi

echo "Installing:$missing"
case " $(dpkg --print-foreign-architectures | tr '\n' ' ') " in
  *" i386 "*) ;;
  *) dpkg --add-architecture i386 ;;
esac
apt-get update -qq
DEBIAN_FRONTEND=noninteractive apt-get install -y -qq $missing >/dev/null
browser_modules "${1:-}"
