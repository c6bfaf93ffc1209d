#pragma once

#include <QSize>

// The main window's sizes: at the first start, and the smallest it may become.
namespace WindowSizes {
inline constexpr QSize initial(770, 550);
inline constexpr QSize minimum(700, 400);
} // namespace WindowSizes
