// The Windows host: loads data\app.dll beside the executable and runs its entry point with the
// command-line arguments (without the program name) converted from UTF-16 to UTF-8. The window,
// its DPI handling and its title bar belong to the application, which creates them through Qt.
#include <windows.h>

#include <objbase.h>
#include <shellapi.h>

#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

namespace {
std::wstring executableDirectory() {
    // Long paths: grow the buffer until the whole path fits.
    std::vector<wchar_t> path(MAX_PATH);
    DWORD length = 0;
    for (;;) {
        length = GetModuleFileNameW(nullptr, path.data(), DWORD(path.size()));
        if (length == 0) return L".";
        if (length < path.size()) break;
        path.resize(path.size() * 2);
    }
    const std::wstring full(path.data(), length);
    const auto slash = full.find_last_of(L"\\/");
    return slash == std::wstring::npos ? L"." : full.substr(0, slash);
}

// An argument that is not valid UTF-16 (a lone surrogate) becomes an empty text.
std::string toUtf8(const wchar_t *text) {
    const int size =
        WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, text, -1, nullptr, 0, nullptr, nullptr);
    if (size <= 0) return {};
    std::string result(static_cast<size_t>(size), '\0');
    if (WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, text, -1, result.data(), size, nullptr,
                            nullptr) <= 0)
        return {};
    result.pop_back(); // the terminating null
    return result;
}

std::vector<std::string> utf8Arguments() {
    std::vector<std::string> arguments;
    int count = 0;
    wchar_t **wide = CommandLineToArgvW(GetCommandLineW(), &count);
    if (!wide) return arguments;
    for (int i = 1; i < count; ++i)
        arguments.push_back(toUtf8(wide[i]));
    LocalFree(wide);
    return arguments;
}

bool hasHandle(DWORD which) {
    const HANDLE handle = GetStdHandle(which);
    return handle && handle != INVALID_HANDLE_VALUE;
}

// A GUI program starts without a console. Diagnostic lines reach the console of the program that
// started this one (a terminal), or a new one while a debugger watches. Output the parent already
// redirected (to a file or a pipe) stays where it goes.
void attachConsole() {
    const bool attached = AttachConsole(ATTACH_PARENT_PROCESS);
    bool created = false;
    if (!attached) {
        if (!IsDebuggerPresent() || !AllocConsole()) return;
        created = true;
    }
    FILE *unused = nullptr;
    if (created || !hasHandle(STD_OUTPUT_HANDLE)) {
        freopen_s(&unused, "CONOUT$", "w", stdout);
        SetStdHandle(STD_OUTPUT_HANDLE,
                     CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_WRITE,
                                 nullptr, OPEN_EXISTING, 0, nullptr));
    }
    if (created || !hasHandle(STD_ERROR_HANDLE)) {
        freopen_s(&unused, "CONOUT$", "w", stderr);
        SetStdHandle(STD_ERROR_HANDLE,
                     CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_WRITE,
                                 nullptr, OPEN_EXISTING, 0, nullptr));
    }
    // The C++ streams follow the C streams they now point to.
    std::ios::sync_with_stdio();
}
} // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
    // Before the library loads: its runtime takes the standard handles as it finds them.
    attachConsole();
    // The clipboard, drag and drop and the shell's dialogs want a single-threaded apartment on
    // the UI thread.
    const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);

    const std::wstring library = executableDirectory() + L"\\data\\app.dll";
    // The library's own dependencies (Qt) sit beside it, not beside the executable.
    HMODULE module =
        LoadLibraryExW(library.c_str(), nullptr,
                       LOAD_LIBRARY_SEARCH_DLL_LOAD_DIR | LOAD_LIBRARY_SEARCH_DEFAULT_DIRS);
    using EntryPoint = int (*)(int, const char *const *);
    auto entry = module ? reinterpret_cast<EntryPoint>(
                              reinterpret_cast<void *>(GetProcAddress(module, "relavo_app_main")))
                        : nullptr;
    int status = 1;
    if (entry) {
        const std::vector<std::string> utf8 = utf8Arguments();
        std::vector<const char *> arguments;
        for (const auto &argument : utf8)
            arguments.push_back(argument.c_str());
        arguments.push_back(nullptr); // as argv ends
        status = entry(static_cast<int>(utf8.size()), arguments.data());
    }
    if (SUCCEEDED(com)) CoUninitialize();
    return status;
}
