#pragma once

#include <QLoggingCategory>

// Diagnostics of the real-time channel. Lines name packet types, sizes and reasons, never the
// payload of an event: events carry clip content.
Q_DECLARE_LOGGING_CATEGORY(lcRealtime)
