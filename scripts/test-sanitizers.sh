#!/usr/bin/env bash
# Builds everything with clang, AddressSanitizer and UndefinedBehaviorSanitizer
# into build-sanitize/ and runs the tests there. Any finding fails its test.
#
# Left out: the "session" tests (real Xorg, sway run as another user, xfdesktop)
# and app_end_to_end (the whole program under Xvfb with a tray). They start
# display servers and desktop programs of their own and wait on them with fixed
# time limits; under the sanitizers' slowdown on a shared machine they fail on
# those limits rather than on anything in our code, and they test the outside
# programs' behaviour, which the ordinary run already covers.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake -S . -B build-sanitize -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DCMAKE_CXX_COMPILER=clang++ -DKALENDRA_SANITIZE=address,undefined \
      -DKALENDRA_BENCHMARKS=OFF -DKALENDRA_TEST_TIMEOUT=300 "$@"
cmake --build build-sanitize -j"$(nproc)"

suppressions="$PWD/tests/support"
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:strict_string_checks=1:detect_stack_use_after_return=1:check_initialization_order=1"
export LSAN_OPTIONS="suppressions=$suppressions/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1:suppressions=$suppressions/ubsan.supp"
ctest --test-dir build-sanitize --output-on-failure -j"$(nproc)" -LE session -E '^app_end_to_end$'
