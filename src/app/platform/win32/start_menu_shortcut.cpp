/*
 * Creates and reads shortcut files through COM: a shell link object holds the target path, and its
 * IPersistFile interface saves or loads the file. The Releasing guards drop both interfaces on
 * every return path, so the early returns need no clean-up.
 */
#include "platform/win32/start_menu_shortcut.h"

#include <windows.h>

#include <objbase.h>
#include <shlobj.h>

namespace {
// Releases a COM interface when the scope ends.
template <typename T> struct Releasing {
    T *pointer = nullptr;
    ~Releasing() {
        if (pointer) pointer->Release();
    }
    // For COM calls that hand back an interface. Use it only while pointer is null, since an
    // interface already held would be overwritten without a Release.
    void **out() { return reinterpret_cast<void **>(&pointer); }
};

bool exists(const std::wstring &path) {
    return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}
} // namespace

std::wstring Win32::StartMenuShortcut::programsFolder() {
    wchar_t *folder = nullptr;
    std::wstring result;
    if (SUCCEEDED(SHGetKnownFolderPath(FOLDERID_Programs, KF_FLAG_CREATE, nullptr, &folder)))
        result = folder;
    // The text must be freed whether or not the call succeeded; CoTaskMemFree ignores null.
    CoTaskMemFree(folder);
    return result;
}

bool Win32::StartMenuShortcut::ensure(const std::wstring &linkPath,
                                      const std::wstring &targetPath) {
    // An existing file is left untouched, whatever it points to, and COM is not needed in that
    // case.
    if (exists(linkPath)) return true;
    Releasing<IShellLinkW> link;
    if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                link.out())))
        return false;
    if (FAILED(link.pointer->SetPath(targetPath.c_str()))) return false;
    Releasing<IPersistFile> file;
    if (FAILED(link.pointer->QueryInterface(IID_IPersistFile, file.out()))) return false;
    return SUCCEEDED(file.pointer->Save(linkPath.c_str(), TRUE));
}

std::wstring Win32::StartMenuShortcut::target(const std::wstring &linkPath) {
    Releasing<IShellLinkW> link;
    if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                link.out())))
        return {};
    Releasing<IPersistFile> file;
    if (FAILED(link.pointer->QueryInterface(IID_IPersistFile, file.out())) ||
        FAILED(file.pointer->Load(linkPath.c_str(), STGM_READ)))
        return {};
    wchar_t path[MAX_PATH] = {};
    // SLGP_RAWPATH gives the path as stored, with environment variables left unexpanded.
    if (FAILED(link.pointer->GetPath(path, MAX_PATH, nullptr, SLGP_RAWPATH))) return {};
    return path;
}
