/*
 * Holds one process-wide exit callback and passes exit requests to it, falling back to Qt's own
 * event loop while none is set.
 */
#include "platform/base/application_exit.h"

#include <QCoreApplication>

namespace zv {

namespace {

std::function<void(int)>& exitHook() {
    static std::function<void(int)> hook;
    return hook;
}

} // namespace

void setApplicationExit(std::function<void(int code)> exit) {
    exitHook() = std::move(exit);
}

void requestApplicationExit(int code) {
    if (exitHook())
        exitHook()(code);
    else
        QCoreApplication::exit(code);
}

} // namespace zv
