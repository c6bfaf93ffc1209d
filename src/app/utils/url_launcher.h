#pragma once

#include <QString>
#include <QCoro/QCoroTask>

namespace Utils {
// Opens the address in the user's default browser; when the platform cannot, the error alert
// "Could not launch the url".
QCoro::Task<> urlLauncher(QString url);
} // namespace Utils
