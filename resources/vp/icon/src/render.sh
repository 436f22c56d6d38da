#!/usr/bin/env bash
# Renders the icon sources to the PNGs beside this folder, at their own size and at twice that
# for high-density screens. Authoring time only: needs rsvg-convert (librsvg2-bin); the build
# uses the committed PNGs.
set -euo pipefail
cd "$(dirname "$0")"
for svg in *.svg; do
    name=${svg%.svg}
    rsvg-convert "$svg" -o "../$name.png"
    rsvg-convert --zoom=2 "$svg" -o "../$name@2x.png"
done
