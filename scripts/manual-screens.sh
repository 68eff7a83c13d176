#!/usr/bin/env bash
# Takes the user manual's pictures of the real window anew: builds the screenshot
# tool, makes a demo fund in a temporary folder, grabs every page and the dialogs of
# a quarter's work at 1024x768 with the first half of 2013 open, and puts them in
# doc/podrecznik/obrazy (optimised with optipng when it is installed).
# Usage: scripts/manual-screens.sh [BUILD_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
cmake --build "$build" --target tervala-demo tervala-screens
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$build/tools/tervala-demo" "$work/demo" >/dev/null
QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen} "$build/tools/tervala-screens" "$work/demo" "$work/shots" 01 2013 06 2013 >/dev/null

# The manual's name of each picture, from the tool's.
images=doc/podrecznik/obrazy
mkdir -p "$images"
rm -f "$images"/*.png
pages=(dane-funduszu kapital zasady dane-zbiorcze aktywne)
for i in 1 2 3 4 5; do
    cp "$work/shots/1024x768-$i.png" "$images/strona-${pages[$((i - 1))]}.png"
done
for shot in "$work"/shots/okno-*.png; do
    cp "$shot" "$images/$(basename "$shot" | sed 's/^okno-//')"
done
if command -v optipng >/dev/null; then
    optipng -quiet -o2 -strip all "$images"/*.png
fi
ls -l "$images"
