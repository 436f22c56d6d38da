#!/usr/bin/env bash
# Renders the icon sources to the PNGs beside this folder (authoring time only: needs
# rsvg-convert from librsvg2-bin; the build uses the committed PNGs).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
for svg in "$here"/*.svg; do
    rsvg-convert "$svg" -o "$here/../$(basename "${svg%.svg}").png"
done
