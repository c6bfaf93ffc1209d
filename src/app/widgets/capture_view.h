#pragma once

#include "flows/clip_capture.h"

class QWidget;

// A capture's prompts over the window of `shownIn`, and with `progress` its progress overlay
// there too. Nothing shows once `shownIn` has gone.
CaptureView captureViewOver(QWidget *shownIn, bool progress);
