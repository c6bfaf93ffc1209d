/*
 * Ends the process, or passes mode and status to an installed handler that replaces the real exit.
 */
#include "core/process_exit.h"

#include <QCoreApplication>

#include <cstdio>
#include <cstdlib>

namespace {
ProcessExit::Handler &exitHandler() {
    static ProcessExit::Handler handler;
    return handler;
}
} // namespace

void ProcessExit::setHandlerForTests(Handler handler) {
    exitHandler() = std::move(handler);
}

void ProcessExit::end(Mode mode, int status) {
    if (auto &handler = exitHandler()) {
        handler(mode, status);
        return;
    }
    if (mode == Mode::Orderly) {
        QCoreApplication::exit(status);
        return;
    }
    // _Exit runs no destructors and may leave streams unflushed, so buffered output goes out
    // first.
    std::fflush(nullptr);
    std::_Exit(status);
}
