#!/bin/sh
# Runs every test suite: native under AddressSanitizer and UndefinedBehaviorSanitizer
# (leak detection on), the string thread test under ThreadSanitizer, each fuzz
# target for a short while, a Clang build with warnings as errors and its whole
# test suite (the code as another compiler makes it), a short run of
# the benchmarks, an install with the consumer projects built against it, the
# library embedded in another project, the Linux archives (.tar.gz, .deb), then
# the 32-bit Windows build under Wine and the SDK archive with its consumers.
# The release (tools/release.sh) feeds the archive checks, and a second release
# from a clone elsewhere must match it byte for byte.
#
# The console shows one line per step ("[3/12] fuzz smoke ... ok (41 s)"); each
# step's whole output goes to build/test-logs/NN-name.log, and a failed step
# shows the end of its log and the log's path. Environment: VEL_JOBS (parallel
# build and test jobs, default 2), VEL_FUZZ_SECONDS (per fuzz target, default 10).
set -eu
cd "$(dirname "$0")/.."

jobs="${VEL_JOBS:-2}"
logs="build/test-logs"
mkdir -p "$logs"
rm -f "$logs"/*.log

# ---- the steps, in order; each is a shell function -------------------------

step_native_build() {
  cmake --preset native-asan
  cmake --build --preset native-asan -j "$jobs"
}
step_native_tests() {
  ASAN_OPTIONS="detect_leaks=1:abort_on_error=0" UBSAN_OPTIONS="print_stacktrace=1" \
    ctest --preset native-asan -j "$jobs"
}
step_sarif() {
  sh tests/sarif/validate.sh build/native-asan/bin/vel_checker
}
step_browser() {
  node tests/browser/check-report.mjs --checker build/native-asan/bin/vel_checker
}
step_lsp() {
  node tests/lsp/check-protocol.mjs --checker build/native-asan/bin/vel_checker
  sh tests/lsp/check-neovim.sh build/native-asan/bin/vel_checker
}
step_thread_test() {
  cmake --preset native-tsan
  cmake --build --preset native-tsan -j "$jobs" --target test_rel_string_threads
  TSAN_OPTIONS="halt_on_error=1" ./build/native-tsan/bin/test_rel_string_threads
}
step_fuzz_smoke() {
  sh tools/fuzz.sh "${VEL_FUZZ_SECONDS:-10}"
}
step_clang_build() {
  cmake --preset native-clang
  cmake --build --preset native-clang -j "$jobs"
  ctest --preset native-clang -j "$jobs"
}
step_readme() {
  sh tests/readme/commands.sh build/native-clang/bin
}
step_install() {
  sh tests/install/linux.sh build/native-clang build/install-test
}
step_embedding() {
  sh tests/install/embedded.sh build/embed-test
}
step_bench_smoke() {
  cmake --preset bench
  cmake --build --preset bench -j "$jobs"
  build/bench/bin/vel_bench --vel_quick --benchmark_min_time=0.01 --benchmark_color=false
  build/bench/bin/vel_report_bench --vel_quick --benchmark_color=false
  build/bench/bin/vel_lsp_bench --vel_quick --benchmark_color=false
}
step_release() {
  VEL_JOBS="$jobs" sh tools/release.sh build/release
}
step_linux_archives() {
  sh tests/install/deb.sh build/release build/deb-test
}
step_windows_build() {
  cmake --preset win32
  cmake --build --preset win32 -j "$jobs"
}
step_windows_tests() {
  # The prefix made once, and one server kept for the Windows steps (the EXIT
  # trap below stops it).
  wineboot -i >/dev/null 2>&1 || true
  wineserver -p 60 >/dev/null 2>&1 || true
  ctest --preset win32 -j "$jobs"
}
step_windows_demo() {
  sh tests/tools/windows_demo.sh build/native-asan/bin/vel_demo build/win32/bin/vel_demo.exe \
    build/windows-demo-test
}
step_windows_bench_smoke() {
  cmake --preset win32-bench
  cmake --build --preset win32-bench -j "$jobs"
  wine build/win32-bench/bin/vel_bench_win32.exe --vel_quick
}
step_windows_console() {
  sh tests/tools/windows_console.sh build/win32/bin/vel_checker.exe
}
step_windows_sdk() {
  cmake --preset win32-release
  cmake --build --preset win32-release -j "$jobs"
  sh tests/install/windows.sh build/release build/win32-release build/sdk-test
}
step_reproducible() {
  VEL_JOBS="$jobs" sh tests/install/reproducible.sh build/release build/repro-test
}
step_differential() {
  python3 tests/cross/client_diff.py --native build/native-asan/bin/vel_checker \
    --windows build/win32/bin/vel_checker.exe --count 300 --jobs "$jobs"
}

# name:function, one per line
steps="
dependencies:sh tools/deps.sh
native-asan build (GCC, ASan + UBSan):step_native_build
native-asan tests:step_native_tests
checker SARIF through Microsoft's SARIF multitool:step_sarif
checker HTML report in chromium (puppeteer-core, axe-core):step_browser
checker language server (npm protocol client, Neovim headless):step_lsp
thread test (Clang, TSan):step_thread_test
fuzz smoke (Clang, libFuzzer):step_fuzz_smoke
native-clang build and tests:step_clang_build
README's tool commands, word for word:step_readme
install and consumers:step_install
embedding (add_subdirectory, FetchContent):step_embedding
benchmark smoke (reduced sizes, not timed):step_bench_smoke
release artifacts (tools/release.sh, the commit at HEAD):step_release
Linux archives (.tar.gz, .deb, lintian):step_linux_archives
win32 build (clang + lld, i686-w64-mingw32):step_windows_build
win32 tests under Wine:step_windows_tests
win32 demo's pictures against the native demo's (GDI labels):step_windows_demo
win32 benchmark smoke under Wine (reduced sizes, not timed):step_windows_bench_smoke
win32 checker on a code page 936 console:step_windows_console
win32 SDK archive and its consumers:step_windows_sdk
release rebuilt elsewhere, compared (diffoscope):step_reproducible
cross-build differential (300 client folders):step_differential
"

# ---- running them ------------------------------------------------------------

total=$(printf '%s\n' "$steps" | grep -c .)
n=0

# A ctest summary or a short last line worth showing after "ok".
summary_of() {
  grep -E '^[0-9]+% tests passed|^passed:' "$1" | tail -n 1 | cut -c1-100
}

# Runs one step with its output in a log; prints its line; on failure the
# end of the log (lines cut to 200 characters) and the status.
run_step() {
  name="$1"
  shift
  n=$((n + 1))
  log="$logs/$(printf '%02d' "$n")-$(printf '%s' "$name" | tr -c 'A-Za-z0-9\n' '-' | cut -c1-40).log"
  printf '[%d/%d] %s ... ' "$n" "$total" "$name"
  start=$(date +%s)
  status=0
  # In the background so that "set -e" holds inside the step (it is off in
  # a command whose status is tested).
  ( set -e; "$@" ) >"$log" 2>&1 </dev/null &
  wait $! || status=$?
  secs=$(( $(date +%s) - start ))
  if [ "$status" -eq 0 ]; then
    extra="$(summary_of "$log")"
    printf 'ok (%d s)%s\n' "$secs" "${extra:+; $extra}"
    return 0
  fi
  printf 'FAILED (exit %d, %d s)\n' "$status" "$secs"
  echo "---- last lines of $log"
  tail -n 60 "$log" | cut -c1-200
  echo "---- whole log: $log"
  return "$status"
}

export WINEPREFIX="$PWD/build/win32/wineprefix"
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
# One wine server for the whole run, stopped however the run ends.
trap 'wineserver -k >/dev/null 2>&1 || true' EXIT
began=$(date +%s)
echo "Full logs: $logs/"

printf '%s\n' "$steps" | grep . | {
  while IFS=: read -r name command; do
    # shellcheck disable=SC2086 # the command is words by design
    run_step "$name" $command || exit $?
  done
} || exit $?
echo "all $total steps passed in $(( ($(date +%s) - began) / 60 )) min"
