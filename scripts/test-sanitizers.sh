#!/usr/bin/env bash
# Builds everything with clang, AddressSanitizer and UndefinedBehaviorSanitizer
# into build-sanitize/ and runs the tests there. Any finding fails its test.
# Every test runs, the session tests and app_end_to_end included (the program
# they start is the sanitized one). Leaks inside system libraries are listed in
# tests/support/lsan.supp.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake -S . -B build-sanitize -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DCMAKE_CXX_COMPILER=clang++ -DKALENDRA_SANITIZE=address,undefined \
      -DKALENDRA_BENCHMARKS=OFF -DKALENDRA_TEST_TIMEOUT=300 "$@"
cmake --build build-sanitize -j"$(nproc)"

suppressions="$PWD/tests/support"
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:detect_stack_use_after_return=1:check_initialization_order=1"
export LSAN_OPTIONS="suppressions=$suppressions/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1:suppressions=$suppressions/ubsan.supp"
# LeakSanitizer's own tracer crashes at the end of these two (signal 11 while it
# reads a dynamic TLS block whose recorded range is impossible, "DTLS 9 at 0x261-0x800001363"):
# a fault of clang 14's runtime, not a leak. They run without the leak check only.
no_leak_check='SwayDesktop.SetsEachOutputRecordsItAndReportsSwaysComplaint|SwaybgDesktop.OneProcessPerOutputReplacingTheOldOne'
status=0
ctest --test-dir build-sanitize --output-on-failure -j"$(nproc)" -E "^($no_leak_check)\$" || status=1
ASAN_OPTIONS="$ASAN_OPTIONS:detect_leaks=0" \
  ctest --test-dir build-sanitize --output-on-failure -R "^($no_leak_check)\$" || status=1
exit $status
