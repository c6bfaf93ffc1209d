// The Windows host: loads data\app.dll beside the executable and runs its entry point with the
// command-line arguments (without the program name) converted from UTF-16 to UTF-8.
#include <windows.h>
#include <shellapi.h>

#include <string>
#include <vector>

namespace {
std::wstring executableDirectory() {
    wchar_t path[MAX_PATH];
    const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring full(path, length);
    const auto slash = full.find_last_of(L"\\/");
    return slash == std::wstring::npos ? L"." : full.substr(0, slash);
}

std::string toUtf8(const wchar_t *text) {
    const int size = WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, text, -1, nullptr, 0,
                                         nullptr, nullptr);
    if (size <= 0) return {}; // an argument that cannot be converted becomes an empty text
    std::string result(static_cast<size_t>(size - 1), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, -1, result.data(), size, nullptr, nullptr);
    return result;
}
} // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
    if (!AttachConsole(ATTACH_PARENT_PROCESS) && IsDebuggerPresent()) {
        AllocConsole();
        FILE *unused = nullptr;
        freopen_s(&unused, "CONOUT$", "w", stdout);
        freopen_s(&unused, "CONOUT$", "w", stderr);
    }
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);

    const std::wstring library = executableDirectory() + L"\\data\\app.dll";
    HMODULE module = LoadLibraryW(library.c_str());
    if (!module) return 1;
    using EntryPoint = int (*)(int, const char *const *);
    auto entry = reinterpret_cast<EntryPoint>(GetProcAddress(module, "relavo_app_main"));
    if (!entry) return 1;

    int count = 0;
    wchar_t **wide = CommandLineToArgvW(GetCommandLineW(), &count);
    std::vector<std::string> utf8;
    for (int i = 1; i < count; ++i) utf8.push_back(toUtf8(wide[i]));
    LocalFree(wide);
    std::vector<const char *> arguments;
    for (const auto &argument : utf8) arguments.push_back(argument.c_str());

    const int status = entry(static_cast<int>(arguments.size()), arguments.data());
    CoUninitialize();
    return status;
}
