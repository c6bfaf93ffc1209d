#pragma once

#include <QString>

namespace Utils {
// The dark-mode setting read at start: the preference "isDarkMode", else the stored row.
bool getThemeLocally();
} // namespace Utils
