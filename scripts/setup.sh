#!/usr/bin/env bash
# Installs the missing system packages, configures build/ the first time and builds the targets
# named as arguments (all by default). Later runs leave configuring to the build, which runs
# CMake again when a CMakeLists.txt changes.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build}

"$root/scripts/install-packages.sh"

if [ ! -f "$build/build.ninja" ] || [ -n "${BUILD_TYPE:-}" ]; then
    cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE="${BUILD_TYPE:-RelWithDebInfo}"
fi
targets=()
[ $# -eq 0 ] || targets=(--target "$@")
cmake --build "$build" "${targets[@]}"
