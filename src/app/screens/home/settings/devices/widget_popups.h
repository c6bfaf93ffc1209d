#pragma once

#include "models/model_device_details.h"

#include <QString>

#include <functional>

class AuthProvider;
class QWidget;

namespace WidgetPopups {
// The device manager for an account that is not signed in here, in a sheet rising from the
// bottom of the window. Closing it returns to the sign-in page unchanged.
void ShowDeviceManagerPopup(QWidget *context, AuthProvider &auth, const QString &email);
// The unlink confirmation for one device, in a rounded dialog that a click outside closes.
void ShowUnlinkDevicePopup(QWidget *context, AuthProvider &auth,
                           const ModelDeviceDetails &deviceData, std::function<void()> afterUnlink);
} // namespace WidgetPopups
