/*
 * Reads and changes values of the current user's Run key. The writers open the key through
 * openRunKey and must close the handle on their own; the readers let RegGetValueW open it by path,
 * so they never create it. An empty name is turned down before the registry is touched, because
 * there it would mean the key's default value.
 */
#include "platform/win32/run_key.h"

#include <windows.h>

#include <vector>

namespace {
const wchar_t *const runKeyPath = L"Software\\Microsoft\\Windows\\CurrentVersion\\Run";

HKEY openRunKey(REGSAM access) {
    HKEY key = nullptr;
    // Created on demand: a fresh profile may not have the key yet.
    if (RegCreateKeyExW(HKEY_CURRENT_USER, runKeyPath, 0, nullptr, 0, access, nullptr, &key,
                        nullptr) != ERROR_SUCCESS)
        return nullptr;
    return key;
}
} // namespace

std::wstring Win32::RunKey::commandFor(const std::wstring &programPath) {
    return L"\"" + programPath + L"\"";
}

bool Win32::RunKey::set(const std::wstring &name, const std::wstring &command) {
    if (name.empty()) return false;
    HKEY key = openRunKey(KEY_SET_VALUE);
    if (!key) return false;
    // The registry wants bytes, including the terminating null: a command of 10 characters gives
    // (10 + 1) * 2 = 22.
    const auto bytes = DWORD((command.size() + 1) * sizeof(wchar_t));
    const LSTATUS status = RegSetValueExW(key, name.c_str(), 0, REG_SZ,
                                          reinterpret_cast<const BYTE *>(command.c_str()), bytes);
    RegCloseKey(key);
    return status == ERROR_SUCCESS;
}

bool Win32::RunKey::remove(const std::wstring &name) {
    if (name.empty()) return false;
    HKEY key = openRunKey(KEY_SET_VALUE);
    if (!key) return false;
    const LSTATUS status = RegDeleteValueW(key, name.c_str());
    RegCloseKey(key);
    return status == ERROR_SUCCESS || status == ERROR_FILE_NOT_FOUND;
}

bool Win32::RunKey::contains(const std::wstring &name) {
    if (name.empty()) return false;
    // Without a buffer this is a pure existence test, and a value of any type counts, while
    // command accepts text only.
    return RegGetValueW(HKEY_CURRENT_USER, runKeyPath, name.c_str(), RRF_RT_ANY, nullptr, nullptr,
                        nullptr) == ERROR_SUCCESS;
}

std::wstring Win32::RunKey::command(const std::wstring &name) {
    if (name.empty()) return {};
    DWORD bytes = 0;
    const DWORD flags = RRF_RT_REG_SZ | RRF_RT_REG_EXPAND_SZ | RRF_NOEXPAND;
    if (RegGetValueW(HKEY_CURRENT_USER, runKeyPath, name.c_str(), flags, nullptr, nullptr,
                     &bytes) != ERROR_SUCCESS)
        return {};
    // The first call reported the size in bytes: 22 bytes give 22 / 2 + 1 = 12 characters, one of
    // them spare.
    std::vector<wchar_t> buffer(bytes / sizeof(wchar_t) + 1, L'\0');
    bytes = DWORD(buffer.size() * sizeof(wchar_t));
    if (RegGetValueW(HKEY_CURRENT_USER, runKeyPath, name.c_str(), flags, nullptr, buffer.data(),
                     &bytes) != ERROR_SUCCESS)
        return {};
    return std::wstring(buffer.data()); // RegGetValueW ends the text with a null
}
