#include "platform/win32/device_identity.h"

#include <windows.h>

#include <vector>

namespace {
const wchar_t *const machineKeyPath = L"SOFTWARE\\Microsoft\\SQMClient";
const wchar_t *const machineValueName = L"MachineId";
} // namespace

std::wstring Win32::DeviceIdentity::machineId() {
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, machineKeyPath, 0, KEY_QUERY_VALUE | KEY_WOW64_64KEY,
                      &key) != ERROR_SUCCESS)
        return {};
    std::wstring id;
    DWORD bytes = 0;
    if (RegGetValueW(key, nullptr, machineValueName, RRF_RT_REG_SZ, nullptr, nullptr, &bytes) ==
        ERROR_SUCCESS) {
        // One spare character: RegGetValueW adds the null a stored text may lack.
        std::vector<wchar_t> buffer(bytes / sizeof(wchar_t) + 1, L'\0');
        bytes = DWORD(buffer.size() * sizeof(wchar_t));
        if (RegGetValueW(key, nullptr, machineValueName, RRF_RT_REG_SZ, nullptr, buffer.data(),
                         &bytes) == ERROR_SUCCESS)
            id = buffer.data(); // up to the first null
    }
    RegCloseKey(key);
    return id;
}

std::optional<std::wstring> Win32::DeviceIdentity::userName() {
    // UNLEN + 1 = 257 characters is the longest name Windows allows.
    wchar_t buffer[257];
    DWORD length = 257;
    if (!GetUserNameW(buffer, &length)) return std::nullopt;
    // On success the length counts the terminating null.
    return std::wstring(buffer, length > 0 ? length - 1 : 0);
}
