#!/usr/bin/env bash
# Builds the clang AddressSanitizer + UndefinedBehaviorSanitizer tree (the fuzzing build, in
# build-fuzz/) and runs the whole test suite in it. Arguments go to ctest.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build-fuzz}
jobs=${JOBS:-4}

# The ordinary build's packages, then the compiler and its sanitizer and libFuzzer runtimes.
"$root/scripts/install-packages.sh" clang-14 libclang-rt-14-dev

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_COMPILER=clang++-14 -DKR_FUZZ=ON
cmake --build "$build" -j "$jobs"

# A broken TIFF of the corpus makes libtiff ask for 171 GB, which it handles when refused.
export ASAN_OPTIONS=allocator_may_return_null=1:detect_leaks=1
# PRINT_SUPPRESSIONS=1 lists, after each test's output, the suppressions its leaks matched.
export LSAN_OPTIONS=suppressions=$root/fuzz/lsan.supp:print_suppressions=${PRINT_SUPPRESSIONS:-0}
# The build already stops at the first undefined behaviour; the options keep it so for any
# check left recoverable and name the place.
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
cd "$build"
ctest --output-on-failure -j "$jobs" "$@"
