#!/usr/bin/env bash
# Builds the clang ThreadSanitizer tree (build-tsan/) and runs what converts on several threads:
# the batch and thumbnail tests (both pages), then krbatch with 8 threads over the sample images
# of the shared corpus (stills, animations, HEIF, RAW and corrupt files) into JPEG, GIF and
# WebP. Fails on any report. Arguments go to ctest.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build-tsan}
jobs=${JOBS:-4}
corpus=${CORPUS_DIR:-$root/../shared/corpus}
tests=(tst_krconvertthread tst_krpixelbudget tst_kriconreadthread tst_krexportthread
    tst_krfilebrowserframe tst_kreditingframe tst_rawiohandler tst_krquitsignals tst_krbatch)

# The ordinary build's packages, then the compiler and its sanitizer runtimes.
"$root/scripts/install-packages.sh" clang-14 libclang-rt-14-dev

[ -f "$build/CMakeCache.txt" ] || cmake -S "$root" -B "$build" -G Ninja \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++-14 -DKR_TSAN=ON
cmake --build "$build" -j "$jobs" --target "${tests[@]}" krbatch

# A report ends the program with exit code 66 once it has run to its end. Qt and the system's
# libraries are not instrumented: what they touch through intercepted calls is not checked. A
# hostile test file makes a reader ask for more memory than exists, which it handles when refused.
export TSAN_OPTIONS="halt_on_error=0:exitcode=66:second_deadlock_stack=1:\
ignore_noninstrumented_modules=1:allocator_may_return_null=1"
cd "$build"
ctest --output-on-failure -j "$jobs" -R "^($(IFS='|'; echo "${tests[*]}"))(_corpus)?\$" "$@"

if [ ! -d "$corpus" ]; then
    echo "tsan.sh: no corpus at $corpus; krbatch not run"
    exit 0
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
inputs=()
for kind in jpeg_photos gif png heif raw corrupt apng webp; do
    [ -d "$corpus/$kind" ] && inputs+=("$corpus/$kind"/*)
done
for format in 0 3 4; do
    mkdir -p "$work/$format"
    if ! QT_QPA_PLATFORM=offscreen "$build/bench/krbatch" --threads 8 --set format="$format" \
        --set resizeEnabled=1 --set resizeWidth=640 --set textEnabled=1 --set text=tsan \
        --out "$work/$format" "${inputs[@]}" >/dev/null 2>"$work/log"; then
        sed -n '/WARNING: ThreadSanitizer/,/^SUMMARY/p' "$work/log"
        echo "krbatch, format $format, 8 threads: failed (reports above)"
        exit 1
    fi
    echo "krbatch, format $format, 8 threads: no report"
done
