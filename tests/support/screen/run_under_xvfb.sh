#!/usr/bin/env bash
# Runs a screen test in a real X server of its own (xcb platform), so pictures
# show every layer of the controls. Xvfb picks a free display itself, so
# several of these can run at once.
set -euo pipefail
# ZV_A11Y_BUS=1: inside a private session bus with the accessibility bus up
# and Qt's bridge on, so the test reads the tree a screen reader reads.
if [ "${ZV_A11Y_BUS:-}" = 1 ] && [ -z "${ZV_A11Y_BUS_UP:-}" ]; then
  export ZV_A11Y_BUS_UP=1 QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
  exec dbus-run-session -- sh -c 'dbus-send --session --dest=org.a11y.Bus --print-reply /org/a11y/bus org.a11y.Bus.GetAddress >/dev/null && exec "$0" "$@"' "$0" "$@"
fi
fifo=$(mktemp -u)
mkfifo "$fifo"
Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp -noreset 3>"$fifo" >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null; wait $xvfb 2>/dev/null; rm -f "$fifo"' EXIT
read -r display <"$fifo"
export DISPLAY=":$display" QT_QPA_PLATFORM=xcb
unset QT_QUICK_BACKEND
"$@"
