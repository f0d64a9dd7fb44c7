#!/usr/bin/env bash
# Inside one xvfb-run: every wine run and the waits for wineserver, so the X
# server never goes away under a live wineserver.
set -uo pipefail
bin=$1
status=0

if [ ! -f "$WINEPREFIX/system.reg" ]; then
  wineboot --init >/dev/null 2>&1
  wineserver -w
fi

set_dpi() {
  wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$1" /f >/dev/null 2>&1
  wineserver -w
}
run() {
  echo "== $*"
  wine "$@" || status=1
}

cd "$bin"
set_dpi 96
ZV_TEST_DPI=96 run ./host_windows_test.exe
for dpi in 120 144; do
  set_dpi "$dpi"
  ZV_TEST_DPI=$dpi run ./host_windows_test.exe --gtest_filter='HostProcess.WindowGeometry*:MonitorDpi.*'
done
set_dpi 96
if [ -f ./zlv_core_dll_test.exe ]; then
  run ./zlv_core_dll_test.exe
fi
wineserver -w
exit $status
