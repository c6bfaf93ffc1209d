#pragma once

#include <QStringList>

#include <memory>
#include <optional>

class AppRoot;

namespace app {
// Steps 2 to 12 of the start-up sequence on an existing QApplication. Returns the exit status
// when the process must end (a second instance), nothing otherwise; then `root` holds the
// composition root, which the caller destroys before the QApplication (it takes the window's
// content with it).
std::optional<int> startUp(const QStringList &arguments, std::unique_ptr<AppRoot> &root);

// The entry point: runs the start-up sequence and the event loop; returns the exit status.
int main(const QStringList &arguments);
} // namespace app

// The symbol the host program looks up in the library.
extern "C" Q_DECL_EXPORT int relavo_app_main(int count, const char *const *utf8Arguments);
