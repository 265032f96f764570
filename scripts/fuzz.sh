#!/usr/bin/env bash
# Builds the parsers' libFuzzer targets (clang, with AddressSanitizer and
# UndefinedBehaviorSanitizer) into build-fuzz/ and runs each for SECONDS
# (default 25), starting from the seeds in tests/fuzz/corpus/<target>/.
# New inputs collect in build-fuzz/corpus/; an input that breaks a target is
# saved as build-fuzz/crashes/<target>-crash-…: add it to the seeds once fixed.
#   scripts/fuzz.sh [SECONDS] [TARGET…]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-25}
shift || true
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  targets=(json_scan content_readers date_key settings info_plist jpeg_decoder)
fi

scripts/install-deps.sh
cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DCMAKE_CXX_COMPILER=clang++ -DKALENDRA_FUZZ=ON -DKALENDRA_SANITIZE=address,undefined \
      -DKALENDRA_TESTS=OFF -DKALENDRA_BENCHMARKS=OFF
cmake --build build-fuzz -j"$(nproc)" --target kalendra_fuzzers

export ASAN_OPTIONS="detect_leaks=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
mkdir -p build-fuzz/crashes
failed=()
for target in "${targets[@]}"; do
  mkdir -p "build-fuzz/corpus/$target"
  dictionary=()
  if [ -f "tests/fuzz/$target.dict" ]; then dictionary=(-dict="tests/fuzz/$target.dict"); fi
  echo "== fuzz_$target for $seconds s"
  if ! "build-fuzz/tests/fuzz/fuzz_$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
        -print_final_stats=1 -artifact_prefix="build-fuzz/crashes/$target-" "${dictionary[@]}" \
        "build-fuzz/corpus/$target" "tests/fuzz/corpus/$target"; then
    failed+=("$target")
  fi
done
if [ ${#failed[@]} -gt 0 ]; then
  echo "Fuzz targets that failed: ${failed[*]} (inputs in build-fuzz/crashes/)" >&2
  exit 1
fi
