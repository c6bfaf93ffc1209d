#pragma once

#include <QStringList>

namespace app {
// The entry point: runs the start-up sequence and the event loop; returns the exit status.
int main(const QStringList &arguments);
} // namespace app

// The symbol the host program looks up in the library.
extern "C" Q_DECL_EXPORT int relavo_app_main(int count, const char *const *utf8Arguments);
