#pragma once

#include <QString>

#include <optional>

namespace Utils {
// At most this many characters of a message reach a toast, an alert or a dialog: a service may
// answer with a message of megabytes, and laying that out would freeze the window for seconds.
inline constexpr qsizetype maxShownMessageLength = 300;

// The text cut to maxLength characters, ending in "…" when it was cut. A character pair that
// encodes one character is never split.
QString elideForDisplay(const QString &text, qsizetype maxLength = maxShownMessageLength);

// The default alert that services and screens post their results through. An error without a
// message reads "Something went wrong". While one alert is being posted, further requests
// through this entry point are dropped (so one run of code shows only its first alert).
void showDefaultAlert(const std::optional<QString> &message = std::nullopt, bool isError = true);
} // namespace Utils

namespace RootUtils {
// The capture flow's own error-only alert, guarded by a flag of its own so that it never blocks
// (and is never blocked by) the default alert above.
void showDefaultAlert(const std::optional<QString> &message = std::nullopt);
} // namespace RootUtils
