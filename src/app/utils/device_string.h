#pragma once

#include "platform/device_info.h"

#include <QString>

// The device string that identifies this PC to the service: the machine identifier, "/*~*/",
// and the Base64 of the user name. It is the "DeviceToken" header, the "deviceId" of this PC's
// device record and of every clip it uploads. It is a credential of sorts: never log it.
namespace Utils {
QString getDeviceString();
// The string for the given information (empty user name: nothing after the separator).
QString deviceStringOf(const DeviceInfo &info);
} // namespace Utils

// The tray's paste path computes the string through its own entry point; it behaves the same.
namespace RootUtils {
QString getDeviceString();
} // namespace RootUtils
