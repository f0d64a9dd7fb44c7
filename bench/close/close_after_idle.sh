#!/usr/bin/env bash
# Closes the real program after its window has stood idle, many times over,
# and counts the runs that do not end promptly with 0. Each run has an X
# server and a window manager of its own (openbox), and the close comes as a
# user's would: the window manager's close request (wmctrl -c). A run still
# alive 10 s after the close is a hang: its threads' stacks are kept.
#
#   bench/close/close_after_idle.sh build-bench/bin/zelvora [tries=60] [idle=20] [parallel=10]
#
# Needs xvfb, openbox, wmctrl and gdb (for the stacks of a hang). Set
# CLOSE_BUS=1 to run each program inside a D-Bus session with a keyring.
set -uo pipefail
program=$(realpath "$1")
tries=${2:-60}
idle=${3:-20}
parallel=${4:-10}
out=$(mktemp -d /tmp/close-after-idle.XXXXXX)

one() {
    local n=$1 dir="$out/run$1"
    mkdir -p "$dir/data" "$dir/config" "$dir/run"
    chmod 700 "$dir/run"
    xvfb-run -a -s "-screen 0 1920x1080x24 -noreset" bash -c '
        dir=$1 program=$2 idle=$3
        openbox >/dev/null 2>&1 &
        wm=$!
        sleep 1
        export XDG_DATA_HOME=$dir/data XDG_CONFIG_HOME=$dir/config XDG_RUNTIME_DIR=$dir/run QT_QPA_PLATFORM=xcb
        if [ "${CLOSE_BUS:-0}" = 1 ]; then
            run=(dbus-run-session -- bash -c "echo -n x | gnome-keyring-daemon --unlock --components=secrets >/dev/null; exec \"\$0\"" "$program")
        else
            run=("$program")
        fi
        "${run[@]}" >"$dir/log" 2>&1 &
        pid=$!
        for _ in $(seq 300); do
            wmctrl -l 2>/dev/null | grep -q " Zelvora$" && break
            sleep 0.1
        done
        if ! wmctrl -l | grep -q " Zelvora$"; then
            echo "nowindow" >"$dir/result"; kill -9 $pid; kill $wm; exit 0
        fi
        sleep "$idle"
        wmctrl -l >"$dir/windows"
        start=$(date +%s%N)
        wmctrl -c Zelvora
        for _ in $(seq 100); do
            kill -0 $pid 2>/dev/null || break
            sleep 0.1
        done
        if kill -0 $pid 2>/dev/null; then
            target=$(pgrep -P $pid -x zelvora || echo $pid)
            gdb -p "$target" -batch -ex "thread apply all bt" >"$dir/stacks" 2>&1
            wmctrl -l >"$dir/windows-after"
            echo "hang" >"$dir/result"
            kill -9 $pid
        else
            wait $pid
            code=$?
            echo "exit $code $(( ($(date +%s%N) - start) / 1000000 ))ms" >"$dir/result"
        fi
        kill $wm 2>/dev/null
    ' _ "$dir" "$program" "$idle"
}

for ((i = 0; i < tries; i += parallel)); do
    for ((j = i; j < i + parallel && j < tries; ++j)); do
        one "$j" &
    done
    wait
done

hangs=0 failures=0
for ((i = 0; i < tries; ++i)); do
    result=$(cat "$out/run$i/result" 2>/dev/null || echo "noresult")
    case "$result" in
        "exit 0 "*) ;;
        hang) hangs=$((hangs + 1)) ;;
        *) failures=$((failures + 1)) ;;
    esac
    echo "run $i: $result"
done
echo "$tries runs, idle ${idle}s: $hangs hung, $failures other failures ($out)"
