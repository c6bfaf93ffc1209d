#pragma once

#include <QWidget>

#include <functional>

// Calls `then` once, right after the first frame that draws `widget` has been handed to the
// screen: the moment a user first sees it.
void afterFirstPaint(QWidget *widget, std::function<void()> then);
