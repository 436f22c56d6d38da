#!/usr/bin/env bash
# Sets up, builds and starts the program.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"
program=${BUILD_DIR:-$root/build}/app/pictomerande
if [ -x "$program" ]; then
    exec "$program" "$@"
fi
echo "Built. The application shell is not part of this build yet, so there is nothing to start."
