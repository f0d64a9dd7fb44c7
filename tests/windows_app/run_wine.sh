#!/usr/bin/env bash
# The Windows build, run under wine as a student would run it: a fresh
# prefix, the checks of the program's own code where Windows differs, the
# walk through every section against the loopback backend, a restart that
# must find the sealed record, the real program's window seen from outside,
# a start without the crypto core, and 144 dpi with a dark title bar.
#
#   run_wine.sh <source> <windows build> <walk_backend> <pictures>
#
# Exit 77 (skipped) when the Windows build is not there.
set -uo pipefail
src=$1 win=$2 backend=$3 pictures=$4

for needed in "$win/bin/zelvora.exe" "$win/tests-bin/zelvora_walk.exe" "$win/tests-bin/win_probe.exe" \
              "$win/tests-bin/data/app.so"; do
    if [ ! -f "$needed" ]; then
        echo "skipped: $needed is not built (scripts/build-windows makes it)"
        exit 77
    fi
done
command -v wine >/dev/null || { echo "skipped: wine is not installed"; exit 77; }

work="$win/wine-run"
rm -rf "$work"
mkdir -p "$work" "$pictures"
failures=0
fail() { echo "FAILED: $*"; failures=$((failures + 1)); }

# Wine's GDI returns garbage metrics for the colour-bitmap emoji font that
# fontconfig offers it, and Qt's font fallback then reads past them: wine
# gets the plain fonts only (Windows has its own emoji font).
cat > "$work/fonts.conf" <<EOF
<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "fonts.dtd">
<fontconfig>
  <dir>/usr/share/fonts/truetype/dejavu</dir>
  <cachedir>$work/fontconfig</cachedir>
</fontconfig>
EOF
export FONTCONFIG_FILE="$work/fonts.conf"
export WINEPREFIX="$work/prefix" WINEARCH=win64 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="

exec 3< <(Xvfb -displayfd 4 -screen 0 2400x1600x24 -nolisten tcp 4>&1 2>/dev/null)
xvfb_pid=$!
read -r -t 20 display <&3 || { echo "FAILED: Xvfb did not start"; exit 1; }
export DISPLAY=":$display"
backend_pid=
cleanup() {
    wineserver -k 2>/dev/null
    [ -n "$backend_pid" ] && kill "$backend_pid" 2>/dev/null
    kill "$xvfb_pid" 2>/dev/null
}
trap cleanup EXIT

timeout 300 wineboot -i >/dev/null 2>&1
wineserver -w
# Windows' interface faces (Segoe UI, and Tahoma that wine names as the
# system's) are not in a fresh prefix, which would draw the program's text in
# a serif face: the host's DejaVu Sans stands in for them, as a sans-serif
# face does on Windows.
for face in "Segoe UI" "Tahoma" "MS Shell Dlg" "MS Shell Dlg 2" "Microsoft Sans Serif"; do
    wine reg add 'HKCU\Software\Wine\Fonts\Replacements' /v "$face" /t REG_SZ /d "DejaVu Sans" /f >/dev/null 2>&1
done
wineserver -w

setting() { # key value name
    wine reg add "$1" /v "$3" /t REG_DWORD /d "$2" /f >/dev/null 2>&1
}
appearance() { # dpi light
    setting 'HKCU\Control Panel\Desktop' "$1" LogPixels
    setting 'HKCU\Software\Microsoft\Windows\CurrentVersion\Themes\Personalize' "$2" AppsUseLightTheme
    wineserver -w
}

# As an installer lays it out; the walk's folder adds the walker and the
# module built for the loopback backend.
cp -a "$win/bin" "$work/app"
cp -a "$win/bin" "$work/walk"
cp "$win"/tests-bin/*.exe "$win"/tests-bin/*.dll "$work/walk/"
cp -a "$win/tests-bin/pdf" "$work/walk/pdf"
cp "$win/tests-bin/data/app.so" "$work/walk/data/app.so"
cp -a "$work/walk" "$work/nocore"
rm "$work/nocore/zlv_core.dll"
probe="$work/walk/win_probe.exe"

port=$(sed -n 's/^ZV_WALK_BACKEND_PORT:STRING=//p' "$win/CMakeCache.txt")
"$backend" "${port:-47615}" > "$work/backend.log" 2>&1 &
backend_pid=$!
for _ in $(seq 50); do grep -q listening "$work/backend.log" && break; sleep 0.1; done
grep -q listening "$work/backend.log" || fail "the loopback backend did not start: $(cat "$work/backend.log")"

# Wine passes no QT_* variable from Unix to its programs: they are set inside.
# wine 8 shows nothing of OpenGL or Direct3D drawn into a child window (the
# frames are swapped, the window stays black), so under wine the view draws
# with the software scene graph; on Windows Direct3D 11 stays the default.
run() { # seconds folder program arguments...
    local seconds=$1 folder=$2
    shift 2
    (cd "$folder" && timeout "$seconds" wine cmd /c "set QT_QUICK_BACKEND=software&& $*")
}
picture_arg() { winepath -w "$pictures/$1"; }

# 0. The program's own code where Windows differs (paths, starting programs).
echo "--- units"
(cd "$work/walk" && timeout 120 wine win_units.exe -o "$(winepath -w "$work/units.txt"),txt")
units=$?
cat "$work/units.txt" 2>/dev/null
[ "$units" = 0 ] || fail "the Windows unit checks"

# 1. Every section and tools tile, the sign-in, a GPA edit closed at once.
appearance 96 1
echo "--- walk (96 dpi, light)"
run 600 "$work/walk" zelvora_walk.exe walk "$(winepath -w "$pictures")" || fail "the walk"
wineserver -w

# 2. After the restart: the sealed GPA record, its key in the credential store.
echo "--- restart"
run 300 "$work/walk" zelvora_walk.exe verify "$(winepath -w "$pictures")" || fail "the restart"
wineserver -w
(cd "$work/walk" && timeout 60 wine win_probe.exe credential zlv.master_key) ||
    fail "the master key is not in the credential store"
appdata=$(find "$WINEPREFIX/drive_c/users" -path '*AppData/Roaming*' -name preferences.ini | head -1)
if [ -z "$appdata" ]; then
    fail "no preferences under the user's application-data folder"
else
    echo "preferences: ${appdata#"$WINEPREFIX/"}"
    grep -q 'enc1:' "$appdata" || fail "the preferences hold no sealed record"
    grep -q 'Kapanis Dersi' "$appdata" && fail "the GPA course is stored in the clear"
fi

# 3. The program itself, seen from outside: drawn inside its window, ended
# by the window's close; and with OpenGL's render thread (which wine cannot
# show inside the window) it still ends.
program() { # label picture-or-empty set-command
    local label=$1 picture=$2 setting=$3
    echo "--- zelvora.exe ($label)"
    (cd "$work/app" && exec timeout 300 wine cmd /c "$setting zelvora.exe") &
    local app_pid=$!
    if [ -n "$picture" ]; then
        (cd "$work/walk" && timeout 120 wine win_probe.exe window 90 "$(picture_arg "$picture")") ||
            fail "the program's window ($label)"
    fi
    (cd "$work/walk" && timeout 120 wine win_probe.exe close 90) || fail "no window to close ($label)"
    local started code
    started=$(date +%s)
    wait "$app_pid"
    code=$?
    echo "zelvora.exe ended with $code, $(($(date +%s) - started)) s after the close"
    [ "$code" = 0 ] || fail "zelvora.exe ($label) ended with $code after its window closed"
    [ $(($(date +%s) - started)) -le 30 ] || fail "zelvora.exe ($label) took more than 30 s to end after the close"
    wineserver -w
}
program "software" windows-program.png "set QT_QUICK_BACKEND=software&&"
program "OpenGL" "" "set QSG_RHI_BACKEND=opengl&&"

# 4. Without the crypto core the program starts, says so, and the sealed
# records are still there once the core is back.
echo "--- without zlv_core.dll"
run 300 "$work/nocore" zelvora_walk.exe nocore "$(winepath -w "$pictures")" || fail "without the core"
wineserver -w
run 300 "$work/walk" zelvora_walk.exe verify "$(winepath -w "$pictures")" || fail "the restart with the core back"
wineserver -w

# 5. 144 dpi and the dark title bar: scaled once, the title bar follows.
appearance 144 0
echo "--- 144 dpi, dark"
run 300 "$work/walk" zelvora_walk.exe dpi "$(winepath -w "$pictures")" || fail "144 dpi"

echo "pictures in $pictures"
if [ "$failures" -gt 0 ]; then
    echo "$failures failed"
    exit 1
fi
echo "all held"
