#include "platform/device_info.h"

#include <stdexcept>
#include <string>
#include <vector>

#include <windows.h>

namespace {
// HKEY_LOCAL_MACHINE\SOFTWARE\Microsoft\SQMClient, value "MachineId" (a REG_SZ such as
// "{1A2B...}"), read from the 64-bit view so that a 32-bit build sees the same value. A missing
// key or value gives empty text.
QString readMachineId() {
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Microsoft\\SQMClient", 0,
                      KEY_QUERY_VALUE | KEY_WOW64_64KEY, &key) != ERROR_SUCCESS)
        return {};
    QString id;
    DWORD type = 0;
    DWORD bytes = 0;
    if (RegQueryValueExW(key, L"MachineId", nullptr, &type, nullptr, &bytes) == ERROR_SUCCESS &&
        type == REG_SZ && bytes >= sizeof(wchar_t)) {
        // One spare character: the stored text need not end in a null.
        std::vector<wchar_t> buffer(bytes / sizeof(wchar_t) + 1, L'\0');
        DWORD size = DWORD(buffer.size() * sizeof(wchar_t));
        if (RegQueryValueExW(key, L"MachineId", nullptr, &type,
                             reinterpret_cast<LPBYTE>(buffer.data()), &size) == ERROR_SUCCESS &&
            type == REG_SZ) {
            buffer.back() = L'\0';
            id = QString::fromWCharArray(buffer.data()); // up to the first null
        }
    }
    RegCloseKey(key);
    return id;
}

// The signed-in user's name; UNLEN + 1 = 257 characters is the longest Windows allows.
QString readUserName() {
    wchar_t buffer[257];
    DWORD length = 257;
    if (!GetUserNameW(buffer, &length))
        throw std::runtime_error("GetUserNameW failed with error " +
                                 std::to_string(GetLastError()));
    // On success length counts the terminating null.
    return QString::fromWCharArray(buffer, length > 0 ? int(length) - 1 : 0);
}
} // namespace

DeviceInfo DeviceInfo::read() {
    return DeviceInfo{readMachineId(), readUserName()};
}
