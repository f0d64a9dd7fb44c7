#!/bin/sh
# Runs a command inside a private D-Bus session with an unlocked gnome-keyring
# (Secret Service), with HOME and the XDG folders in a throw-away folder.
set -eu
KR_HOME=$(mktemp -d)
trap 'rm -rf "$KR_HOME"' EXIT INT TERM
export HOME="$KR_HOME" XDG_DATA_HOME="$KR_HOME/.local/share" XDG_CONFIG_HOME="$KR_HOME/.config" \
       XDG_CACHE_HOME="$KR_HOME/.cache" XDG_RUNTIME_DIR="$KR_HOME/run"
mkdir -p "$XDG_RUNTIME_DIR" "$XDG_DATA_HOME" && chmod 700 "$XDG_RUNTIME_DIR"
dbus-run-session -- sh -c '
  eval "$(printf test | gnome-keyring-daemon --unlock --components=secrets)"
  export GNOME_KEYRING_CONTROL
  "$@"
  status=$?
  [ -n "${GNOME_KEYRING_PID:-}" ] && kill "$GNOME_KEYRING_PID" 2>/dev/null
  exit $status' sh "$@"
