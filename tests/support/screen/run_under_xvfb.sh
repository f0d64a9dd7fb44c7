#!/usr/bin/env bash
# Runs a screen test in a real X server of its own (xcb platform), so pictures
# show every layer of the controls. Xvfb picks a free display itself, so
# several of these can run at once.
set -euo pipefail
fifo=$(mktemp -u)
mkfifo "$fifo"
Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp -noreset 3>"$fifo" >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null; wait $xvfb 2>/dev/null; rm -f "$fifo"' EXIT
read -r display <"$fifo"
export DISPLAY=":$display" QT_QPA_PLATFORM=xcb
unset QT_QUICK_BACKEND
"$@"
