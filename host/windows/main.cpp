/*
 * Runs the host, then ends the process with its exit code.
 */
#include "host_main.h"

#include <windows.h>

int APIENTRY wWinMain(HINSTANCE, HINSTANCE, wchar_t*, int) {
    zv::host::endProcess(zv::host::runHost());
}
