#include "core/process_exit.h"

#include <QCoreApplication>

#include <cstdio>
#include <cstdlib>

void ProcessExit::end(Mode mode, int status) {
    if (mode == Mode::Orderly) {
        QCoreApplication::exit(status);
        return;
    }
    std::fflush(nullptr);
    std::_Exit(status);
}
