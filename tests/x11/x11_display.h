#pragma once

#include <QString>

namespace X11Display {
// Why the X tests cannot run (no Xvfb), or empty when the process runs on its own X display.
QString skipReason();
} // namespace X11Display
