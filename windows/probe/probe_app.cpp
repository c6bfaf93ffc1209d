// Stands in for the application library in the host's tests. It reports what the host handed
// it to the file named by RELAVO_PROBE_REPORT, says a line on standard output, and returns the
// exit code given in RELAVO_PROBE_EXIT_CODE (0 without one).
#include <windows.h>

#include <objbase.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {
// Unset, empty and too long all give an empty text. When the buffer is too small the call returns
// the size it needs instead of a copied length, hence the upper bound.
std::wstring environment(const wchar_t *name) {
    wchar_t buffer[1024];
    const DWORD length = GetEnvironmentVariableW(name, buffer, 1024);
    return length > 0 && length < 1024 ? std::wstring(buffer, length) : std::wstring();
}

// Hex keeps line breaks and equals signs in an argument from breaking the line-based report: the
// bytes C3 A9 become "c3a9".
std::string hex(const char *bytes) {
    static const char digits[] = "0123456789abcdef";
    std::string result;
    for (const char *c = bytes; *c; ++c) {
        // A plain char may be negative, and the shift would then give a negative index.
        const auto byte = static_cast<unsigned char>(*c);
        result += digits[byte >> 4];
        result += digits[byte & 15];
    }
    return result;
}

// The call fails on a thread without COM, which is reported as "none".
const char *apartment() {
    APTTYPE type;
    APTTYPEQUALIFIER qualifier;
    if (FAILED(CoGetApartmentType(&type, &qualifier))) return "none";
    switch (type) {
    case APTTYPE_STA:
    case APTTYPE_MAINSTA:
        return "sta";
    case APTTYPE_MTA:
        return "mta";
    default:
        return "other";
    }
}
} // namespace

extern "C" __declspec(dllexport) int relavo_app_main(int count, const char *const *arguments) {
    std::printf("probe: started\n");
    // Output to a pipe is buffered in full, so the line is pushed out now.
    std::fflush(stdout);

    std::string report = "apartment=" + std::string(apartment()) + "\n";
    report += "count=" + std::to_string(count) + "\n";
    for (int i = 0; i < count; ++i)
        report += "argument=" + hex(arguments[i]) + "\n";
    // Reads one element past the last argument, so the caller's array must have count + 1
    // elements.
    report += std::string("terminated=") + (arguments[count] == nullptr ? "yes" : "no") + "\n";

    const std::wstring path = environment(L"RELAVO_PROBE_REPORT");
    if (!path.empty()) {
        HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file != INVALID_HANDLE_VALUE) {
            DWORD written = 0;
            WriteFile(file, report.data(), DWORD(report.size()), &written, nullptr);
            CloseHandle(file);
        }
    }
    const std::wstring code = environment(L"RELAVO_PROBE_EXIT_CODE");
    // Text without leading digits gives 0.
    return code.empty() ? 0 : static_cast<int>(std::wcstoul(code.c_str(), nullptr, 10));
}
