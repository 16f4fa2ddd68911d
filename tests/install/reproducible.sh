#!/bin/sh
# Builds a release a second time and compares it with a first one made by
# tools/release.sh from this checkout's HEAD: the second from a clone of the
# same commit in another folder, into another OUT, later, in another time zone
# and under another umask. Every file of the two OUTs must be byte-identical;
# diffoscope (Debian's diffoscope-minimal) compares them and names what
# differs, down into the archives, packages, DLLs and PDBs.
#   sh tests/install/reproducible.sh <first release folder> <scratch folder>
set -eu
[ $# -eq 2 ] || { echo "usage: $0 <first release folder> <scratch folder>" >&2; exit 2; }
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
first=$(cd "$1" && pwd)
scratch=$2
fail() { echo "reproducibility test: $*" >&2; exit 1; }
command -v diffoscope >/dev/null || fail "no diffoscope (sh tools/deps.sh installs diffoscope-minimal)"

rm -rf "$scratch"
mkdir -p "$scratch"
scratch=$(cd "$scratch" && pwd)
[ -s "$first/SHA256SUMS" ] || fail "$first holds no release (no SHA256SUMS)"
sha=$(git -C "$source_dir" rev-parse HEAD)

# The clone, at a path of another length than the checkout's.
clone="$scratch/another/checkout-of-the-same-commit"
git clone -q --no-checkout "$source_dir" "$clone"
git -C "$clone" checkout -q --detach "$sha"
second="$scratch/second-release"
(umask 077 && TZ=Pacific/Kiritimati VEL_RELEASE_COMMIT="$sha" sh "$clone/tools/release.sh" "$second") \
  >"$scratch/release.log" 2>&1 || fail "the second release failed: $(tail -30 "$scratch/release.log")"

# The same files, each the same bytes.
(cd "$first" && ls) >"$scratch/first.txt"
(cd "$second" && ls) >"$scratch/second.txt"
diff -u "$scratch/first.txt" "$scratch/second.txt" || fail "the two releases hold other files"
# The files' own times on this disk are no part of their bytes.
if ! diffoscope --no-progress --exclude-directory-metadata yes --text "$scratch/diffoscope.txt" \
     "$first" "$second" \
     >/dev/null 2>"$scratch/diffoscope.err"; then
  fail "the two releases differ: $(head -c 20000 "$scratch/diffoscope.txt") $(cat "$scratch/diffoscope.err")"
fi
cmp -s "$first/SHA256SUMS" "$second/SHA256SUMS" || fail "the checksums differ"
echo "reproducibility test: $(grep -c . "$first/SHA256SUMS") artifacts of $sha byte-identical from two folders"
