/*
 * Builds the device record from the Win32 identity helpers; an unknown user is an error, a missing
 * machine identifier just an empty text.
 */
#include "platform/device_info.h"

#include "platform/win32/device_identity.h"

#include <stdexcept>
#include <string>

#include <windows.h>

DeviceInfo DeviceInfo::read() {
    // Asked for first, so a failure throws before the registry is read.
    const std::optional<std::wstring> user = Win32::DeviceIdentity::userName();
    if (!user)
        throw std::runtime_error("GetUserNameW failed with error " +
                                 std::to_string(GetLastError()));
    return DeviceInfo{QString::fromStdWString(Win32::DeviceIdentity::machineId()),
                      QString::fromStdWString(*user)};
}
