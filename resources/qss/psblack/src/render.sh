#!/usr/bin/env bash
# Renders the style sheet's images from their sources to the PNGs beside this folder, at the size
# the style sheet draws them. Authoring time only: needs rsvg-convert (librsvg2-bin); the build
# uses the committed PNGs.
set -euo pipefail
cd "$(dirname "$0")"
for svg in *.svg; do
    rsvg-convert "$svg" -o "../${svg%.svg}.png"
done
