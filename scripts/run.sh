#!/usr/bin/env bash
# Sets up, builds the program (not the test suite) and starts it.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh" pictomerande
exec "${BUILD_DIR:-$root/build}/app/pictomerande" "$@"
