#!/bin/sh
# Real-window smoke test: the console under Xvfb with the X11 platform shows the model chooser, saves
# a screenshot and ends cleanly when Esc cancels the chooser (KORA_SMOKE_SCREENSHOT, see app/main.cpp).
set -eu
console=$1
shot=$2
rm -f "$shot"
mkdir -p "$(dirname "$shot")"
workdir=$(mktemp -d)
trap 'rm -rf "$workdir"' EXIT
cd "$workdir"
HOME="$workdir" XDG_CONFIG_HOME="$workdir/config" XDG_RUNTIME_DIR="$workdir" \
  KORA_SMOKE_SCREENSHOT="$shot" QT_QPA_PLATFORM=xcb \
  timeout 60 xvfb-run -a -s "-screen 0 1600x1000x24" "$console"
test -s "$shot"
echo "screenshot: $shot"
