#!/bin/sh
# Runs every test suite: native under AddressSanitizer and UndefinedBehaviorSanitizer
# (leak detection on), the string thread test under ThreadSanitizer, each fuzz
# target for a short while, a Clang build with warnings as errors, a short run of
# the benchmarks, an install with the consumer projects built against it, then
# the 32-bit Windows build under Wine and the SDK archive with its consumers.
set -eu
cd "$(dirname "$0")/.."
sh tools/deps.sh

jobs="${VEL_JOBS:-2}"
step() { printf '\n=== %s\n' "$*"; }

step "native build (GCC, ASan + UBSan)"
cmake --preset native-asan >/dev/null
cmake --build --preset native-asan -j "$jobs"
step "native tests"
ASAN_OPTIONS="detect_leaks=1:abort_on_error=0" UBSAN_OPTIONS="print_stacktrace=1" \
  ctest --preset native-asan -j "$jobs"
step "HTML report in the browser (Debian's chromium, puppeteer-core, axe-core)"
node tests/browser/check-report.mjs --checker build/native-asan/bin/vel_checker

step "checker SARIF checked by Microsoft's SARIF multitool"
sh tests/sarif/validate.sh build/native-asan/bin/vel_checker

step "thread test (Clang, ThreadSanitizer)"
cmake --preset native-tsan >/dev/null
cmake --build --preset native-tsan -j "$jobs" --target test_rel_string_threads
TSAN_OPTIONS="halt_on_error=1" ./build/native-tsan/bin/test_rel_string_threads

step "fuzz smoke (Clang, libFuzzer, ASan + UBSan)"
sh tools/fuzz.sh "${VEL_FUZZ_SECONDS:-10}"

step "native build (Clang)"
cmake --preset native-clang >/dev/null
cmake --build --preset native-clang -j "$jobs"
step "Clang build: the exports are the checked-in list, no test hook inside"
ctest --preset native-clang -R '^abi\.(Exports|NoTestHooks)$'
step "install into a scratch prefix; consumers with find_package and pkg-config"
sh tests/install/linux.sh build/native-clang build/install-test

step "benchmarks (short run with reduced sizes: they run, not how fast)"
cmake --preset bench >/dev/null
cmake --build --preset bench -j "$jobs"
build/bench/bin/vel_bench --vel_quick --benchmark_min_time=0.01 --benchmark_color=false
build/bench/bin/vel_report_bench --vel_quick --benchmark_color=false

step "Windows build (MinGW-w64 i686)"
cmake --preset win32 >/dev/null
cmake --build --preset win32 -j "$jobs"
step "Windows tests under Wine"
export WINEPREFIX="$PWD/build/win32/wineprefix"
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
wineboot -i >/dev/null 2>&1 || true
wineserver -p 60 >/dev/null 2>&1 || true
status=0
ctest --preset win32 -j "$jobs" || status=$?
step "Windows checker on a code page 936 console (Wine, pseudo-terminal)"
sh tests/tools/windows_console.sh build/win32/bin/vel_checker.exe || status=$?
if [ "$status" -eq 0 ]; then
  step "Windows SDK: optimised build, cpack, consumers from the archive under Wine"
  cmake --preset win32-release >/dev/null
  cmake --build --preset win32-release -j "$jobs"
  sh tests/install/windows.sh build/win32-release build/sdk-test || status=$?
fi
step "cross-build differential (native and Windows checker on random client folders)"
python3 tests/cross/client_diff.py --native build/native-asan/bin/vel_checker \
  --windows build/win32/bin/vel_checker.exe --count 300 --jobs "$jobs" || status=$?
wineserver -k >/dev/null 2>&1 || true
[ "$status" -eq 0 ] || exit "$status"

step "all suites passed"
