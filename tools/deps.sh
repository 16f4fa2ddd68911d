#!/bin/sh
# Installs what the build and the tests need (Debian packages), when missing,
# and says what it does. As root it installs them with apt-get (first adding
# dpkg's i386 architecture, which the 32-bit wine32 package needs); otherwise
# it says what to install and how.
#   sh tools/deps.sh          everything the test command needs
#   sh tools/deps.sh native   only what the native build (and the demo) needs
set -eu

# The build finds nlohmann-json3-dev and libcli11-dev through their CMake
# packages and libstb-dev through its pkg-config file (hence pkg-config).
# The demo draws its labels' font through FreeType (libfreetype-dev).
native="cmake ninja-build g++ googletest libgtest-dev libgmock-dev nlohmann-json3-dev
  libcli11-dev libstb-dev pkg-config fonts-wqy-microhei libfreetype-dev"
packages="$native clang libclang-rt-14-dev lld llvm python3 libbenchmark-dev g++-mingw-w64-i686 wine wine32:i386
  libinih-dev lintian"
# The checker's JSON Schema and SARIF checks: python3-jsonschema, node and npm
# (Debian's npm only where no npm came with node), ICU for the SARIF multitool.
packages="$packages python3-jsonschema nodejs libicu72"
command -v npm >/dev/null 2>&1 || packages="$packages npm"
# The HTML report's browser checks: Debian's chromium, driven by puppeteer-core
# and axe-core from npm (tests/browser), which download no browser.
packages="$packages chromium"
# Its pictures' labels are checked in two monospace fonts (found with fc-list).
packages="$packages fonts-dejavu-core fonts-noto-mono fontconfig"
# The release's checks: git (release.sh builds the commit), dpkg-dev
# (dpkg-shlibdeps, dpkg-architecture), gdb (symbols by build id), diffoscope.
packages="$packages git
  dpkg-dev
  gdb
  diffoscope-minimal"
# The tools' scratch folders as the system sees them made (tests/tools/scratch_syscalls.py).
packages="$packages strace"
# The checker's language server: Debian's Neovim drives it headless, and an
# npm client of the protocol (tests/lsp) checks its errors.
packages="$packages neovim"
export PUPPETEER_SKIP_DOWNLOAD=1
[ "${1:-}" = "native" ] && packages="$native"

missing=""
for p in $packages; do
  if ! dpkg-query -W -f='${Status}\n' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing="$missing $p"
  fi
done
# npm packages of the tests, from their committed package-lock.json.
npm_ci() {
  dir="$(cd "$(dirname "$0")/.." && pwd)/$1"
  [ -d "$dir/node_modules" ] && return 0
  echo "tools/deps.sh: installing $1's npm packages (npm ci, from its package-lock.json)"
  (cd "$dir" && npm ci --no-audit --no-fund >/dev/null)
}
if [ -n "$missing" ]; then
  if [ "$(id -u)" -ne 0 ]; then
    echo "Missing packages:$missing" >&2
    echo "Install them as root with:" >&2
    echo "  dpkg --add-architecture i386 && apt-get update && apt-get install -y$missing" >&2
    exit 1
  fi

  echo "tools/deps.sh: installing Debian packages:$missing"
  case " $(dpkg --print-foreign-architectures | tr '\n' ' ') " in
    *" i386 "*) ;;
    *) case "$missing" in
         *:i386*) echo "tools/deps.sh: adding dpkg's i386 architecture (for wine32:i386)"
                  dpkg --add-architecture i386 ;;
       esac ;;
  esac
  apt-get update -qq
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq $missing >/dev/null
fi
[ "${1:-}" = "native" ] || { npm_ci tests/sarif; npm_ci tests/browser; npm_ci tests/lsp; }
# inih's source, the Windows benchmark's peer (built for MinGW by the preset
# win32-bench): Debian's source package of the libinih-dev above, fetched with
# apt-get source through a deb-src twin of the system's Debian sources.
inih_src=/usr/local/src/vel-inih
if [ "${1:-}" != "native" ] && [ ! -f "$inih_src/ini.c" ]; then
  if [ "$(id -u)" -ne 0 ]; then
    echo "inih's source is missing from $inih_src: run tools/deps.sh as root" >&2
    exit 1
  fi
  echo "tools/deps.sh: unpacking inih's source (apt-get source libinih) into $inih_src"
  if [ -f /etc/apt/sources.list.d/debian.sources ]; then
    sed 's/^Types: deb$/Types: deb-src/' /etc/apt/sources.list.d/debian.sources \
      > /etc/apt/sources.list.d/vel-deb-src.sources
    chmod 0644 /etc/apt/sources.list.d/vel-deb-src.sources
  else
    grep '^deb ' /etc/apt/sources.list | sed 's/^deb /deb-src /' > /etc/apt/sources.list.d/vel-deb-src.list
    chmod 0644 /etc/apt/sources.list.d/vel-deb-src.list
  fi
  apt-get update -qq
  inih_tmp=$(mktemp -d)
  (cd "$inih_tmp" && apt-get source -qq --download-only "libinih=$(dpkg-query -W -f='${Version}' libinih-dev)" >/dev/null 2>&1)
  tar -xzf "$inih_tmp"/libinih_*.orig.tar.gz -C "$inih_tmp"
  mkdir -p "$inih_src"
  cp "$inih_tmp"/inih-*/ini.c "$inih_tmp"/inih-*/ini.h "$inih_tmp"/inih-*/LICENSE.txt "$inih_src"/
  chmod 0644 "$inih_src"/*
  rm -rf "$inih_tmp"
fi
