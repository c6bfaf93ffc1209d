/*
 * Defines the logging category under the name that Qt's filter rules match.
 */
#include "realtime/realtime_logging.h"

Q_LOGGING_CATEGORY(lcRealtime, "relavo.realtime")
