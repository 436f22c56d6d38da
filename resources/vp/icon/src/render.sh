#!/usr/bin/env bash
# Renders the viewer icons from their sources, at their shown size and at twice that for
# high-density screens. Authoring only: needs rsvg-convert (librsvg2-bin).
set -euo pipefail
cd "$(dirname "$0")"
for svg in *.svg; do
    name=${svg%.svg}
    size=$(sed -n 's/.* width="\([0-9]*\)".*/\1/p' "$svg" | head -1)
    rsvg-convert -w "$size" -h "$size" "$svg" -o "../$name.png"
    rsvg-convert -w $((size * 2)) -h $((size * 2)) "$svg" -o "../$name@2x.png"
done
