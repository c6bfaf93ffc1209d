/*
 * Reads text from a module's version resource through the Win32 version functions and derives the
 * running program's version from it. appVersion takes the path of the running executable, looks up
 * its product version and cuts the build number off. When the path, the resource or the entry
 * cannot be read the result is an empty string, which passes through the trimming unchanged.
 */
#include "platform/win32/version_resource.h"

#include <windows.h>

#include <cstdio>
#include <vector>

std::wstring Win32::VersionResource::text(const std::wstring &modulePath,
                                          const std::wstring &name) {
    DWORD unused = 0;
    const DWORD size = GetFileVersionInfoSizeW(modulePath.c_str(), &unused);
    if (size == 0) return {};
    std::vector<unsigned char> block(size);
    if (!GetFileVersionInfoW(modulePath.c_str(), 0, size, block.data())) return {};

    // One entry of the resource's translation list: two 16-bit values, language first. The fields
    // mirror the stored bytes, so their order and size must stay.
    struct Translation {
        WORD language;
        WORD codePage;
    };
    Translation *translations = nullptr;
    UINT translationBytes = 0;
    // The pointer returned here, like the one for the value below, points into block, so block
    // must outlive both. The size check keeps translations[0] from reading a list shorter than one
    // entry.
    if (!VerQueryValueW(block.data(), L"\\VarFileInfo\\Translation",
                        reinterpret_cast<void **>(&translations), &translationBytes) ||
        translationBytes < sizeof(Translation))
        return {};

    wchar_t path[128];
    // Language 0x0409 with code page 0x04b0 gives \StringFileInfo\040904b0\ProductVersion; both
    // numbers need their leading zeros.
    std::swprintf(path, 128, L"\\StringFileInfo\\%04x%04x\\%ls", translations[0].language,
                  translations[0].codePage, name.c_str());
    wchar_t *value = nullptr;
    UINT length = 0;
    if (!VerQueryValueW(block.data(), path, reinterpret_cast<void **>(&value), &length) || !value)
        return {};
    // The length counts the terminating null when there is one.
    std::wstring result(value, length);
    if (const auto end = result.find(L'\0'); end != std::wstring::npos) result.resize(end);
    return result;
}

std::wstring Win32::VersionResource::productVersionOfProcess() {
    // Long paths: grow the buffer until the whole path fits.
    std::vector<wchar_t> path(MAX_PATH);
    for (;;) {
        // A path that does not fit is cut and the returned length equals the buffer size, so only
        // a smaller length proves it whole. The buffer grows from 260 to 520, 1040 and so on.
        const DWORD length = GetModuleFileNameW(nullptr, path.data(), DWORD(path.size()));
        if (length == 0) return {};
        if (length < path.size()) return text(std::wstring(path.data(), length), L"ProductVersion");
        path.resize(path.size() * 2);
    }
}

std::wstring Win32::VersionResource::withoutBuildSuffix(const std::wstring &productVersion) {
    // Without a "+" find gives npos, and substr then keeps the whole text.
    return productVersion.substr(0, productVersion.find(L'+'));
}

std::wstring Win32::VersionResource::appVersion() {
    return withoutBuildSuffix(productVersionOfProcess());
}
