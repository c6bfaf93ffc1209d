#pragma once

#include <QStringList>

#include <optional>

namespace app {
// Steps 2 to 12 of the start-up sequence on an existing QApplication. Returns the exit status
// when the process must end (a second instance), nothing otherwise.
std::optional<int> startUp(const QStringList &arguments);

// The entry point: runs the start-up sequence and the event loop; returns the exit status.
int main(const QStringList &arguments);
} // namespace app

// The symbol the host program looks up in the library.
extern "C" Q_DECL_EXPORT int relavo_app_main(int count, const char *const *utf8Arguments);
