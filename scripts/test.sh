#!/usr/bin/env bash
# Sets up, builds and runs the whole test suite headless, then says how many tests of the shared
# sample images (ctest label corpus) did not run, and why.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"
cd "${BUILD_DIR:-$root/build}"
log=$(mktemp)
trap 'rm -f "$log"' EXIT
status=0
ctest --output-on-failure -j "$(nproc)" "$@" | tee "$log" || status=$?

corpus=$(cd "$root/.." && pwd)/shared/corpus
not_run=$(grep -cE '^\s*[0-9]+ - \S+_corpus \((Skipped|Not Run|Disabled)\)' "$log" || true)
if [ "$not_run" -gt 0 ]; then
    reason="no corpus at $corpus"
    [ -d "$corpus" ] && reason="see the skip messages of ctest --output-on-failure -L corpus"
    echo "Corpus tests: $not_run did not run ($reason)."
else
    echo "Corpus tests: none skipped (corpus at $corpus)."
fi
exit "$status"
