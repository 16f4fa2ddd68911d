#!/bin/sh
# Builds the fuzz targets (preset "fuzz") and runs each for a while, one
# process at a time. A crash, a sanitizer report or a leak fails the run; the
# input that caused it is kept in build/fuzz/artifacts/.
#
#   tools/fuzz.sh [seconds per target] [target...]     (default: 25 s, all ten)
#
# Inputs of the reader, loader, client, checker, veldat, demo copy and registry targets
# may reach 64 KB (128 KB for the two that take four files), so lines over
# 1,023 bytes and files of thousands of lines are reached.
#
# Extra libFuzzer options may be given in VEL_FUZZ_OPTIONS (for instance
# "-runs=10000000" in place of a time limit; with workers, each worker's
# count). VEL_FUZZ_WORKERS=N runs N processes of each target at once on one
# corpus (each takes up the others' new inputs); the executions printed are
# their sum. The corpus each run grows is kept in build/fuzz/corpus/<target>,
# seeded from fuzz/corpus/<target>.
set -eu
cd "$(dirname "$0")/.."
seconds="${1:-25}"
[ $# -gt 0 ] && shift
targets="${*:-ini datfile format client registry logmsg checker dattool democopy lsp}"
jobs="${VEL_JOBS:-2}"
workers="${VEL_FUZZ_WORKERS:-1}"

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "$jobs"

# The targets' own folders (the registry's files, the checker's and veldat's)
# go to a memory file system where there is one: a disk's metadata writes
# would take most of the time.
if [ -z "${TMPDIR:-}" ] && [ -d /dev/shm ] && [ -w /dev/shm ]; then
  export TMPDIR=/dev/shm
fi

root="$PWD/build/fuzz"
mkdir -p "$root/artifacts"
for target in $targets; do
  work="$root/corpus/$target"
  mkdir -p "$work"
  case "$target" in
    client|checker|lsp) max_len="-max_len=131072" ;;
    ini|datfile|registry|dattool|democopy) max_len="-max_len=65536" ;;
    logmsg) max_len="-max_len=4096" ;;
    *) max_len="" ;;
  esac
  printf '\n--- fuzz_%s, %s s, %s process(es)\n' "$target" "$seconds" "$workers"
  rm -f "$root"/fuzz_"$target".*.log
  pids=""
  worker=1
  while [ "$worker" -le "$workers" ]; do
    # shellcheck disable=SC2086
    "$root/bin/fuzz_$target" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=2560 $max_len \
        -dict="$PWD/fuzz/client.dict" -artifact_prefix="$root/artifacts/$target-" \
        -print_final_stats=1 ${VEL_FUZZ_OPTIONS:-} "$work" "$PWD/fuzz/corpus/$target" \
        >"$root/fuzz_$target.$worker.log" 2>&1 &
    pids="$pids $!"
    worker=$((worker + 1))
  done
  worker=1
  failed=0
  for pid in $pids; do
    if ! wait "$pid"; then
      tail -n 40 "$root/fuzz_$target.$worker.log"
      echo "fuzz_$target failed (log: $root/fuzz_$target.$worker.log)"
      failed=1
    fi
    worker=$((worker + 1))
  done
  [ "$failed" -eq 0 ] || exit 1
  cat "$root"/fuzz_"$target".*.log | awk -v n="$workers" '
    /^stat::number_of_executed_units/ { runs += $2 }
    /^stat::peak_rss_mb/ { if ($2 > rss) rss = $2 }
    END { printf "executions: %d in %d process(es), peak memory %d MB\n", runs, n, rss }'
done
