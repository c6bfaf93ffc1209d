// Relavo.exe run in folders laid out as shipped, with a probe library in place of the
// application, and its embedded resources read back the way Windows reads them.
#include "platform/win32/version_resource.h"
#include "test_files.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <optional>
#include <string>
#include <vector>

using TestFiles::TemporaryFolder;

namespace {
// Resolves the ".." that builtHost puts in the path; it does not check that the file exists.
std::wstring fullPath(const std::wstring &path) {
    wchar_t buffer[MAX_PATH];
    const DWORD length = GetFullPathNameW(path.c_str(), MAX_PATH, buffer, nullptr);
    return std::wstring(buffer, length);
}

std::wstring builtHost() {
    return fullPath(TestFiles::ownFolder() + L"\\..\\bin\\Relavo.exe");
}
std::wstring probeLibrary() {
    return TestFiles::ownFolder() + L"\\app.dll";
}
std::wstring libraryWithoutEntry() {
    return TestFiles::ownFolder() + L"\\probe_no_entry.dll";
}

// In C++20 a u8 literal is made of char8_t and does not convert to std::string; reading the same
// bytes as char is allowed.
std::string utf8(const char8_t *text) {
    return reinterpret_cast<const char *>(text);
}

// Quotes one argument so that the command-line parser of the started program gives it back
// unchanged: backslashes count only before a quote.
std::wstring quoted(const std::wstring &argument) {
    // An empty argument has to be quoted too, or it would vanish from the command line.
    if (!argument.empty() && argument.find_first_of(L" \t\n\v\"") == std::wstring::npos)
        return argument;
    std::wstring result = L"\"";
    // The loop has no condition of its own: it ends at the break, once a run of backslashes
    // reaches the end of the text. Each round handles one run of backslashes, possibly empty, and
    // the character after it.
    for (auto it = argument.begin();; ++it) {
        size_t backslashes = 0;
        while (it != argument.end() && *it == L'\\')
            ++it, ++backslashes;
        if (it == argument.end()) {
            // The closing quote follows these backslashes, so each is doubled; otherwise the last
            // one would escape that quote and the argument would run on into the next.
            result.append(backslashes * 2, L'\\');
            break;
        }
        if (*it == L'"') {
            // Doubling keeps the backslashes themselves, and the extra one escapes the quote: two
            // backslashes and a quote become five backslashes and a quote.
            result.append(backslashes * 2 + 1, L'\\');
        } else {
            // Before an ordinary character backslashes stand for themselves and are copied as they
            // are.
            result.append(backslashes, L'\\');
        }
        result.push_back(*it);
    }
    result.push_back(L'"');
    return result;
}

// The inverse of the probe's hex: "c3a9" gives the two bytes C3 A9. The loop takes whole pairs, so
// a single digit left over is dropped; a pair that does not start with a hex digit makes std::stoi
// throw.
std::string fromHex(const std::string &digits) {
    std::string bytes;
    for (size_t i = 0; i + 1 < digits.size(); i += 2)
        bytes.push_back(static_cast<char>(std::stoi(digits.substr(i, 2), nullptr, 16)));
    return bytes;
}

// What the probe library reported about its call.
struct ProbeReport {
    // Stays false when the report file is missing or empty, which is how a test tells that the
    // probe never ran.
    bool written = false;
    std::string apartment;
    // Starts at -1 so that a missing count cannot pass for a call with zero arguments.
    int count = -1;
    std::vector<std::string> arguments;
    bool terminated = false;
};

// Splits the text into key=value lines. Lines without an equals sign and unknown keys are skipped,
// and the argument lines are appended in file order, so the vector keeps the order of the call.
ProbeReport parseReport(const std::string &text) {
    ProbeReport report;
    report.written = !text.empty();
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        // A last line without a line break still counts; start then moves past the end of the text
        // and the loop stops.
        if (end == std::string::npos) end = text.size();
        const std::string line = text.substr(start, end - start);
        start = end + 1;
        const size_t equals = line.find('=');
        if (equals == std::string::npos) continue;
        const std::string key = line.substr(0, equals), value = line.substr(equals + 1);
        if (key == "apartment") report.apartment = value;
        if (key == "count") report.count = std::stoi(value);
        if (key == "argument") report.arguments.push_back(fromHex(value));
        if (key == "terminated") report.terminated = value == "yes";
    }
    return report;
}

// A copy of the built host in a folder of its own, with or without a data folder and library.
class Installation {
  public:
    // The folder member is initialised before the body runs, so program() already has a path to
    // copy to. Fatal assertions cannot be used in a constructor, hence EXPECT.
    explicit Installation(const std::wstring &name) : m_folder(name) {
        EXPECT_TRUE(CopyFileW(builtHost().c_str(), program().c_str(), FALSE))
            << "the host was not built";
    }
    // Whatever the source file is called, the copy is named data\app.dll. The result of creating
    // the folder is not checked, because a folder that could not be made shows up as a failed
    // copy.
    void addLibrary(const std::wstring &library) {
        CreateDirectoryW(m_folder.file(L"data").c_str(), nullptr);
        EXPECT_TRUE(CopyFileW(library.c_str(), m_folder.file(L"data\\app.dll").c_str(), FALSE));
    }
    std::wstring program() const { return m_folder.file(L"Relavo.exe"); }
    std::wstring file(const std::wstring &name) const { return m_folder.file(name); }
    const std::wstring &folder() const { return m_folder.path(); }

  private:
    TemporaryFolder m_folder;
};

// If the program does not start, the report keeps written == false and the output stays empty.
struct HostRun {
    DWORD exitCode = 0;
    ProbeReport report;
    std::string output;
};

// Starts the program with the arguments and waits for its end; the probe's exit code and report
// file travel in the environment, which the program inherits.
HostRun runHost(const Installation &installation, const std::vector<std::wstring> &arguments,
                std::optional<unsigned> probeExitCode = std::nullopt,
                const std::wstring &workingFolder = L"") {
    const std::wstring reportPath = installation.file(L"report.txt");
    // One installation serves several runs. Without this, a run in which the probe was never
    // called would be judged by the report of the run before.
    DeleteFileW(reportPath.c_str());
    SetEnvironmentVariableW(L"RELAVO_PROBE_REPORT", reportPath.c_str());
    // A null value deletes the variable, so that a code set by an earlier run is not inherited by
    // this one. The temporary string lives until the call has returned.
    SetEnvironmentVariableW(L"RELAVO_PROBE_EXIT_CODE",
                            probeExitCode ? std::to_wstring(*probeExitCode).c_str() : nullptr);

    // The program's output goes into a pipe that only its end of writing is inherited of; what
    // the probe says is far less than the pipe holds, so it is read after the program ended.
    SECURITY_ATTRIBUTES inheritable{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    HANDLE outputRead = nullptr, outputWrite = nullptr;
    EXPECT_TRUE(CreatePipe(&outputRead, &outputWrite, &inheritable, 1 << 16));
    SetHandleInformation(outputRead, HANDLE_FLAG_INHERIT, 0);
    // The program's own path comes first, as in any command line, and needs quoting because
    // installation folders may contain blanks.
    std::wstring commandLine = quoted(installation.program());
    for (const auto &argument : arguments)
        commandLine += L" " + quoted(argument);

    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    // Both streams share the pipe, so the output holds error messages as well. The handles reach
    // the program only because CreateProcessW is told below to let it inherit handles.
    startup.hStdOutput = outputWrite;
    startup.hStdError = outputWrite;
    PROCESS_INFORMATION process{};
    HostRun run;
    // CreateProcessW may write into the command line, so it gets the string's own mutable buffer.
    // An empty working folder is passed as null, which means the test's current folder.
    const BOOL started = CreateProcessW(
        installation.program().c_str(), commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr,
        workingFolder.empty() ? nullptr : workingFolder.c_str(), &startup, &process);
    CloseHandle(outputWrite);
    EXPECT_TRUE(started) << "CreateProcessW failed with error " << GetLastError();
    if (started) {
        // The report and the pipe are read only after this wait, when the probe has finished
        // writing both. If the wait times out, the exit code reads as 259 (STILL_ACTIVE).
        EXPECT_EQ(WaitForSingleObject(process.hProcess, 60000), WAIT_OBJECT_0) << "the host hangs";
        GetExitCodeProcess(process.hProcess, &run.exitCode);
        CloseHandle(process.hThread);
        CloseHandle(process.hProcess);
        run.report = parseReport(TestFiles::readAll(reportPath));
        DWORD available = 0;
        // Asks how many bytes are waiting without blocking, so a program that printed nothing
        // leaves the output empty and ReadFile is not called.
        if (PeekNamedPipe(outputRead, nullptr, 0, nullptr, &available, nullptr) && available) {
            run.output.resize(available);
            DWORD read = 0;
            ReadFile(outputRead, run.output.data(), available, &read, nullptr);
            run.output.resize(read);
        }
    }
    CloseHandle(outputRead);
    return run;
}

// An installation path with blanks and letters outside ASCII: the host must not go through the
// ANSI code page to find itself.
const wchar_t *const installationName = L"Relavo \u00dcbung \u65e5\u672c";
} // namespace

// Every start of the program is slow under Wine: each run checks all that it can.
TEST(Host, HandsTheArgumentsOverAsUtf8InASingleThreadedApartment) {
    struct Case {
        const char *name;
        std::vector<std::wstring> arguments;
        std::vector<std::string> expected;
    };
    const std::wstring loneSurrogate(1, wchar_t(0xD800));
    // The program's own name is not among the expected arguments: the first case expects a count
    // of 0.
    const std::vector<Case> cases = {
        {"no arguments", {}, {}},
        {"in order, with blanks, quotes, backslashes and empty text",
         {L"one", L"two words", L"say \"hi\"", L"C:\\folder\\", L"", L"last"},
         {"one", "two words", "say \"hi\"", "C:\\folder\\", "", "last"}},
        {"letters outside ASCII; a text that is not valid UTF-16 becomes empty",
         {L"Gr\u00fc\u00dfe", L"\u65e5\u672c\u8a9e", L"\U0001F600", loneSurrogate,
          L"\u00e9t\u00e9 caf\u00e9"},
         {utf8(u8"Grüße"), utf8(u8"日本語"), utf8(u8"😀"), "", utf8(u8"été café")}},
    };
    // Shared by all the cases, so the host and library are copied once; runHost clears the old
    // report before each run.
    Installation installation(installationName);
    installation.addLibrary(probeLibrary());
    for (const auto &testCase : cases) {
        SCOPED_TRACE(testCase.name);
        const HostRun run = runHost(installation, testCase.arguments);
        EXPECT_EQ(run.exitCode, 0u);
        // Stops the test here, because the checks below would only compare the defaults of an
        // empty report.
        ASSERT_TRUE(run.report.written) << "the entry point did not run";
        EXPECT_EQ(run.report.count, int(testCase.expected.size()));
        EXPECT_EQ(run.report.arguments, testCase.expected);
        EXPECT_TRUE(run.report.terminated) << "the argument list does not end in a null";
        EXPECT_EQ(run.report.apartment, "sta");
        // Output that the starting program redirected stays where it sent it.
        EXPECT_NE(run.output.find("probe: started"), std::string::npos) << run.output;
    }
}

TEST(Host, EndsWithTheEntryPointsExitCode) {
    Installation installation(L"exit codes");
    installation.addLibrary(probeLibrary());
    // 70000 does not fit into 16 bits: a host that narrowed the code would return 4464 (70000 -
    // 65536), while 42 alone would get through unnoticed.
    for (const unsigned code : {42u, 70000u}) {
        SCOPED_TRACE(code);
        EXPECT_EQ(runHost(installation, {L"an argument"}, code).exitCode, code);
    }
}

// In each case the host must end with 1 and no report may appear. The probe is told to return 0,
// so a probe that ran by mistake would break both expectations.
TEST(Host, EndsWithOneWhenTheLibraryOrItsEntryPointIsMissing) {
    struct Case {
        const char *name;
        std::optional<std::wstring> library; // copied to data\app.dll when set
        bool libraryInWorkingFolderOnly;
    };
    const std::vector<Case> cases = {
        {"no data folder", std::nullopt, false},
        {"a library without the entry point", libraryWithoutEntry(), false},
        {"the library only in the working folder's data folder", std::nullopt, true},
    };
    for (const auto &testCase : cases) {
        SCOPED_TRACE(testCase.name);
        Installation installation(L"missing");
        if (testCase.library) installation.addLibrary(*testCase.library);
        // Filled only for the last case. It is declared outside the if so that the second folder
        // still exists while the host runs.
        std::optional<Installation> elsewhere;
        // The host starts with a current folder that does hold data\app.dll. It must still fail,
        // which shows that it does not look for the library relative to the current folder.
        if (testCase.libraryInWorkingFolderOnly) {
            elsewhere.emplace(L"working folder");
            elsewhere->addLibrary(probeLibrary());
        }
        const HostRun run = runHost(installation, {L"ignored"}, 0u,
                                    elsewhere ? elsewhere->folder() : std::wstring());
        EXPECT_EQ(run.exitCode, 1u);
        EXPECT_FALSE(run.report.written) << "an application ran";
    }
}

TEST(HostVersion, TextsNameTheProduct) {
    const std::wstring host = builtHost();
    const std::map<std::wstring, std::wstring> expected = {
        {L"FileDescription", L"Relavo Desktop"},
        {L"FileVersion", L"1.0.0+1"},
        {L"InternalName", L"Relavo"},
        {L"OriginalFilename", L"Relavo.exe"},
        {L"ProductName", L"Relavo"},
        {L"ProductVersion", L"1.0.0+1"},
    };
    for (const auto &[name, text] : expected) {
        // Narrowing character by character is enough here because the names are plain ASCII.
        SCOPED_TRACE(std::string(name.begin(), name.end()));
        EXPECT_TRUE(Win32::VersionResource::text(host, name) == text);
    }
    // These two only have to be present; their wording is not fixed by the test.
    for (const wchar_t *name : {L"CompanyName", L"LegalCopyright"})
        EXPECT_FALSE(Win32::VersionResource::text(host, name).empty());
}

TEST(HostVersion, NumbersAreOneZeroZeroOne) {
    const std::wstring host = builtHost();
    DWORD unused = 0;
    // A size of 0 means that the file has no version resource or cannot be read.
    const DWORD size = GetFileVersionInfoSizeW(host.c_str(), &unused);
    ASSERT_GT(size, 0u);
    std::vector<unsigned char> block(size);
    ASSERT_TRUE(GetFileVersionInfoW(host.c_str(), 0, size, block.data()));
    // Will point into block, so it is valid only as long as block is and must not be freed.
    VS_FIXEDFILEINFO *fixed = nullptr;
    UINT length = 0;
    // The path of a single backslash selects the fixed binary part of the resource rather than one
    // of its texts.
    ASSERT_TRUE(VerQueryValueW(block.data(), L"\\", reinterpret_cast<void **>(&fixed), &length));
    ASSERT_EQ(fixed->dwSignature, 0xFEEF04BDu);
    // Each DWORD packs two 16-bit parts: a high word pair of 0x00010000 and a low one of
    // 0x00000001 give {1, 0, 0, 1}.
    auto quad = [](DWORD high, DWORD low) {
        return std::vector<unsigned>{HIWORD(high), LOWORD(high), HIWORD(low), LOWORD(low)};
    };
    const std::vector<unsigned> oneZeroZeroOne = {1, 0, 0, 1};
    EXPECT_EQ(quad(fixed->dwFileVersionMS, fixed->dwFileVersionLS), oneZeroZeroOne);
    EXPECT_EQ(quad(fixed->dwProductVersionMS, fixed->dwProductVersionLS), oneZeroZeroOne);
}

namespace {
// The host's resources, read from the file without running it.
class HostResources : public testing::Test {
  protected:
    void SetUp() override {
        // Loaded as data the file is only mapped: none of its code runs and its imports are not
        // resolved, but its resources can be looked up.
        m_module = LoadLibraryExW(builtHost().c_str(), nullptr,
                                  LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
        // A fatal failure here skips the test body but not TearDown, which is why TearDown checks
        // for null.
        ASSERT_NE(m_module, nullptr);
    }
    void TearDown() override {
        if (m_module) FreeLibrary(m_module);
    }
    // Gives an empty string when the resource is missing. The loaded data belongs to the module,
    // so it is copied out and there is nothing to free.
    std::string resource(const wchar_t *type, WORD id) {
        HRSRC found = FindResourceW(m_module, MAKEINTRESOURCEW(id), type);
        if (!found) return {};
        HGLOBAL loaded = LoadResource(m_module, found);
        const auto *data = static_cast<const char *>(LockResource(loaded));
        return data ? std::string(data, SizeofResource(m_module, found)) : std::string();
    }
    HMODULE m_module = nullptr;
};
} // namespace

TEST_F(HostResources, ManifestRunsAsInvokerPerMonitorAwareOnWindows7To11) {
    const std::string manifest = resource(RT_MANIFEST, 1); // CREATEPROCESS_MANIFEST_RESOURCE_ID
    ASSERT_FALSE(manifest.empty()) << "no manifest embedded";
    // A plain text search: quotes, case and spacing in the manifest have to match exactly.
    for (const char *part : {
             "level=\"asInvoker\"", ">PerMonitorV2</dpiAwareness>",
             "{35138b9a-5d96-4fbd-8e2d-a2440225f93a}", // Windows 7
             "{4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38}", // Windows 8
             "{1f676c76-80e1-4239-95bb-83d0f6d0da78}", // Windows 8.1
             "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}", // Windows 10 and 11
         }) {
        EXPECT_NE(manifest.find(part), std::string::npos) << part;
    }
}

TEST_F(HostResources, ProgramIconIsGroup101WithItsImages) {
    const std::string group = resource(RT_GROUP_ICON, 101);
    // Makes sure that the 6 header bytes exist before they are read through the pointer below.
    ASSERT_GE(group.size(), 6u) << "no icon group 101";
    // GRPICONDIR: reserved, type 1 (icon), count, then 14-byte entries ending in the image's id.
    const auto *header = reinterpret_cast<const WORD *>(group.data());
    EXPECT_EQ(header[1], 1);
    const WORD count = header[2];
    ASSERT_GT(count, 0);
    // Ties the count to the real size, so the loop cannot read past the end: 3 images need 6 + 14
    // * 3 = 48 bytes.
    ASSERT_EQ(group.size(), 6u + 14u * count);
    for (WORD i = 0; i < count; ++i) {
        WORD imageId = 0;
        // The id is the last 2 bytes of an entry, at offset 12: for the second entry that is 6 +
        // 14 + 12 = 32.
        std::memcpy(&imageId, group.data() + 6 + 14 * i + 12, sizeof(imageId));
        // The group only lists ids; each image is a resource of its own and could be missing
        // although the group is complete.
        EXPECT_FALSE(resource(RT_ICON, imageId).empty()) << "image " << imageId;
    }
}
