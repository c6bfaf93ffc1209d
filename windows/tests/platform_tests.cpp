// The Win32 halves of the platform facilities against Wine's real registry, shell and version
// resources.
#include "platform/win32/device_identity.h"
#include "platform/win32/run_key.h"
#include "platform/win32/start_menu_shortcut.h"
#include "platform/win32/title_bar_theme.h"
#include "platform/win32/version_resource.h"
#include "test_files.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <objbase.h>

#include <optional>
#include <string>
#include <vector>

namespace {
using TestFiles::narrow;

// One registry value that a test changes; whatever was there before comes back afterwards, so
// that the shared Wine prefix stays as it was.
class SavedRegistryValue {
  public:
    // Keeps the value's type and raw bytes, whatever they are. The first query asks only for the
    // size, the second fetches the data; if there is no value, m_existed stays false and the
    // destructor deletes what the test wrote.
    SavedRegistryValue(HKEY root, std::wstring path, std::wstring name)
        : m_root(root), m_path(std::move(path)), m_name(std::move(name)) {
        HKEY key = open();
        DWORD bytes = 0;
        if (key && RegQueryValueExW(key, m_name.c_str(), nullptr, &m_type, nullptr, &bytes) ==
                       ERROR_SUCCESS) {
            m_data.resize(bytes);
            RegQueryValueExW(key, m_name.c_str(), nullptr, &m_type, m_data.data(), &bytes);
            m_existed = true;
        }
        if (key) RegCloseKey(key);
    }
    // Runs on every way out of the test's scope, including a fatal assertion, so a test needs no
    // clean-up of its own.
    ~SavedRegistryValue() {
        if (m_existed)
            write(m_type, m_data.data(), DWORD(m_data.size()));
        else
            remove();
    }
    void write(DWORD type, const void *data, DWORD bytes) {
        HKEY key = open();
        // A fatal assertion leaves only this method: the calling test carries on, marked as
        // failed.
        ASSERT_NE(key, nullptr);
        EXPECT_EQ(
            RegSetValueExW(key, m_name.c_str(), 0, type, static_cast<const BYTE *>(data), bytes),
            ERROR_SUCCESS);
        RegCloseKey(key);
    }
    void writeNumber(DWORD value) { write(REG_DWORD, &value, sizeof(value)); }
    void writeText(const std::wstring &text) {
        // The size is in bytes and includes the terminating null: the text "0" is stored as (1 +
        // 1) * 2 = 4 bytes.
        write(REG_SZ, text.c_str(), DWORD((text.size() + 1) * sizeof(wchar_t)));
    }
    // Deleting a value that does not exist is fine, so the result is not checked.
    void remove() {
        if (HKEY key = open()) {
            RegDeleteValueW(key, m_name.c_str());
            RegCloseKey(key);
        }
    }

  private:
    // Opens the key, creating it when it is missing, and returns null on failure. The caller
    // closes it. The 64-bit view is asked for explicitly, because a 32-bit process would otherwise
    // be redirected to another copy of some keys, such as those under HKEY_LOCAL_MACHINE\SOFTWARE.
    HKEY open() {
        HKEY key = nullptr;
        if (RegCreateKeyExW(m_root, m_path.c_str(), 0, nullptr, 0,
                            KEY_QUERY_VALUE | KEY_SET_VALUE | KEY_WOW64_64KEY, nullptr, &key,
                            nullptr) != ERROR_SUCCESS)
            return nullptr;
        return key;
    }
    HKEY m_root;
    std::wstring m_path, m_name;
    bool m_existed = false;
    DWORD m_type = 0;
    std::vector<BYTE> m_data;
};

// How a test sets a registry value up: a number, a text, or no value at all.
struct RegistrySetting {
    // Decides which of the two members below counts. They are filled in order, so a text case has
    // to give a number first, as in {Text, 0, L"0"}; that number is ignored.
    enum Kind { Number, Text, Missing } kind;
    DWORD number = 0;
    std::wstring text;
    void applyTo(SavedRegistryValue &value) const {
        if (kind == Number) value.writeNumber(number);
        if (kind == Text) value.writeText(text);
        if (kind == Missing) value.remove();
    }
};
} // namespace

TEST(RunKey, EnableQueryDisableStartAtLogin) {
    // A name of this run's own: the prefix is shared by every run.
    const std::wstring name = L"Relavo test " + std::to_wstring(GetCurrentProcessId());
    // The path contains a blank, so the stored command has to carry quotes around it.
    const std::wstring command =
        Win32::RunKey::commandFor(L"C:\\Program Files\\Relavo\\Relavo.exe");
    EXPECT_TRUE(command == L"\"C:\\Program Files\\Relavo\\Relavo.exe\"") << narrow(command);

    // The steps build on each other: absent, set, found, removed, absent again. Setting is a fatal
    // check because nothing after it would mean anything without the entry.
    EXPECT_FALSE(Win32::RunKey::contains(name));
    ASSERT_TRUE(Win32::RunKey::set(name, command));
    EXPECT_TRUE(Win32::RunKey::contains(name));
    EXPECT_TRUE(Win32::RunKey::command(name) == command);

    // Windows reads the value itself at sign-in: it must be a plain text in the user's Run key.
    wchar_t stored[MAX_PATH] = {};
    // Counted in bytes, not characters: 260 * 2 = 520. The call overwrites it with the size of the
    // data.
    DWORD bytes = sizeof(stored);
    EXPECT_EQ(RegGetValueW(HKEY_CURRENT_USER, L"Software\\Microsoft\\Windows\\CurrentVersion\\Run",
                           name.c_str(), RRF_RT_REG_SZ, nullptr, stored, &bytes),
              ERROR_SUCCESS);
    EXPECT_TRUE(command == stored);

    EXPECT_TRUE(Win32::RunKey::remove(name));
    EXPECT_FALSE(Win32::RunKey::contains(name));
    EXPECT_TRUE(Win32::RunKey::command(name).empty());
    EXPECT_TRUE(Win32::RunKey::remove(name)) << "removing twice must not fail";
}

TEST(RunKey, RefusesAnEmptyName) {
    // An empty name would be the key's default value, which is not a start entry.
    EXPECT_FALSE(Win32::RunKey::set(L"", L"\"C:\\x.exe\""));
    EXPECT_FALSE(Win32::RunKey::contains(L""));
}

TEST(TitleBarTheme, FollowsAppsUseLightTheme) {
    struct Case {
        const char *name;
        RegistrySetting setting;
        // Three outcomes: dark, light, or no value when the registry holds no usable choice. An
        // empty optional is not equal to false, so the comparison below keeps "light" and "no
        // choice" apart.
        std::optional<bool> dark;
    };
    const std::vector<Case> cases = {
        {"apps in dark mode", {RegistrySetting::Number, 0}, true},
        {"apps in light mode", {RegistrySetting::Number, 1}, false},
        {"any other number is light", {RegistrySetting::Number, 7}, false},
        {"no value: leave the title bar alone", {RegistrySetting::Missing}, std::nullopt},
        {"a text is not a choice", {RegistrySetting::Text, 0, L"0"}, std::nullopt},
    };
    // Declared outside the loop: each case overwrites or deletes the value completely, and the
    // original comes back once, after the last case.
    SavedRegistryValue value(HKEY_CURRENT_USER,
                             L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize",
                             L"AppsUseLightTheme");
    for (const auto &testCase : cases) {
        SCOPED_TRACE(testCase.name);
        testCase.setting.applyTo(value);
        EXPECT_EQ(Win32::TitleBarTheme::prefersDarkTitleBar(), testCase.dark);
    }
}

TEST(TitleBarTheme, AppliesToAWindowOnlyWhenThereIsAChoice) {
    // The window is created without WS_VISIBLE and is never shown; the test only needs a valid
    // handle.
    HWND window = CreateWindowExW(0, L"STATIC", L"Relavo test", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100,
                                  nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    // Skips before the registry value is touched.
    if (!window) GTEST_SKIP() << "Wine cannot create windows without a display here";
    SavedRegistryValue value(HKEY_CURRENT_USER,
                             L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize",
                             L"AppsUseLightTheme");
    // First no value, where apply must report false, then 0 for dark mode, where it must report
    // true. The null window is tried while that choice is still stored, so its failure can only be
    // due to the handle.
    value.remove();
    EXPECT_FALSE(Win32::TitleBarTheme::apply(window));
    value.writeNumber(0);
    EXPECT_TRUE(Win32::TitleBarTheme::apply(window));
    EXPECT_FALSE(Win32::TitleBarTheme::apply(nullptr));
    DestroyWindow(window);
}

// WM_SETTINGCHANGE is sent for many kinds of settings, and its LPARAM points to the name of the
// area that changed. Only one area counts here, and the null case checks that a message without a
// name is handled.
TEST(TitleBarTheme, RecognisesTheMessagesOfAColourModeSwitch) {
    struct Case {
        UINT message;
        const wchar_t *area;
        bool change;
    };
    const std::vector<Case> cases = {
        {WM_DWMCOLORIZATIONCOLORCHANGED, nullptr, true},
        {WM_SETTINGCHANGE, L"ImmersiveColorSet", true},
        {WM_SETTINGCHANGE, L"intl", false},
        {WM_SETTINGCHANGE, nullptr, false},
        {WM_SIZE, nullptr, false},
    };
    for (const auto &testCase : cases) {
        SCOPED_TRACE(testCase.message);
        EXPECT_EQ(Win32::TitleBarTheme::isThemeChange(testCase.message,
                                                      reinterpret_cast<LPARAM>(testCase.area)),
                  testCase.change);
    }
}

// The text must come back unchanged, braces included; a missing value and one of another type both
// give an empty text.
TEST(DeviceIdentity, MachineIdIsTheRegistryTextOrEmpty) {
    struct Case {
        const char *name;
        RegistrySetting setting;
        std::wstring expected;
    };
    const std::vector<Case> cases = {
        {"a stored identifier",
         {RegistrySetting::Text, 0, L"{0C1D2E3F-4A5B-6C7D-8E9F-A0B1C2D3E4F5}"},
         L"{0C1D2E3F-4A5B-6C7D-8E9F-A0B1C2D3E4F5}"},
        {"no value", {RegistrySetting::Missing}, L""},
        {"a number is not an identifier", {RegistrySetting::Number, 42}, L""},
    };
    // This value is machine-wide, so the process needs the right to write under
    // HKEY_LOCAL_MACHINE.
    SavedRegistryValue value(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Microsoft\\SQMClient", L"MachineId");
    for (const auto &testCase : cases) {
        SCOPED_TRACE(testCase.name);
        testCase.setting.applyTo(value);
        EXPECT_TRUE(Win32::DeviceIdentity::machineId() == testCase.expected)
            << narrow(Win32::DeviceIdentity::machineId());
    }
}

TEST(DeviceIdentity, UserNameIsTheSignedInUser) {
    const std::optional<std::wstring> name = Win32::DeviceIdentity::userName();
    // Fatal, because the lines below dereference the optional.
    ASSERT_TRUE(name.has_value());
    ASSERT_FALSE(name->empty());
    EXPECT_EQ(name->find(L'\0'), std::wstring::npos) << "the terminating null leaked in";
    // The variable is a second source for the same name, and the comparison is left out when it is
    // not set.
    wchar_t environment[257] = {};
    if (GetEnvironmentVariableW(L"USERNAME", environment, 257) > 0)
        EXPECT_TRUE(*name == environment) << narrow(*name);
}

TEST(VersionResource, AppVersionIsTheProductVersionBeforeThePlus) {
    struct Case {
        const wchar_t *product;
        const wchar_t *app;
    };
    // The cut is at the first plus: "2.10.3+45+6" gives "2.10.3", not "2.10.3+45". A leading plus
    // leaves nothing, and a text without one stays whole.
    const std::vector<Case> cases = {
        {L"1.0.0+1", L"1.0.0"}, {L"1.0.0", L"1.0.0"}, {L"2.10.3+45+6", L"2.10.3"},
        {L"+7", L""},           {L"", L""},
    };
    for (const auto &testCase : cases) {
        SCOPED_TRACE(narrow(testCase.product));
        EXPECT_TRUE(Win32::VersionResource::withoutBuildSuffix(testCase.product) == testCase.app);
    }
}

TEST(VersionResource, ReadsTheRunningProgramsOwnResource) {
    // This test program carries the same version resource as Relavo.exe.
    EXPECT_TRUE(Win32::VersionResource::productVersionOfProcess() == L"1.0.0+1");
    // The same text with its build suffix cut off, so both functions are checked against one
    // resource.
    EXPECT_TRUE(Win32::VersionResource::appVersion() == L"1.0.0");
}

// Two different causes, a library without version texts and a file that does not exist, must both
// end in an empty text.
TEST(VersionResource, ModulesWithoutAResourceGiveEmptyTexts) {
    EXPECT_TRUE(Win32::VersionResource::text(TestFiles::ownFolder() + L"\\probe_no_entry.dll",
                                             L"ProductVersion")
                    .empty());
    EXPECT_TRUE(Win32::VersionResource::text(TestFiles::ownFolder() + L"\\no such file.exe",
                                             L"ProductVersion")
                    .empty());
}

namespace {
// Gives each test a single-threaded COM apartment on its own thread and takes it down afterwards.
class StartMenuShortcut : public testing::Test {
  protected:
    void SetUp() override {
        // SUCCEEDED also accepts S_FALSE, which means the thread was already initialised; that
        // result needs its CoUninitialize as well, so the pair in TearDown stays balanced.
        ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)));
    }
    void TearDown() override { CoUninitialize(); }
};
} // namespace

TEST_F(StartMenuShortcut, IsWrittenOnceAndPointsAtTheProgram) {
    TestFiles::TemporaryFolder folder(L"shortcut");
    const std::wstring link = folder.file(L"Relavo.lnk");
    // Nothing creates this program: the shortcut must be writable and readable without its target
    // being there.
    const std::wstring program = L"C:\\Program Files\\Relavo\\Relavo.exe";
    ASSERT_TRUE(Win32::StartMenuShortcut::ensure(link, program));
    ASSERT_TRUE(TestFiles::exists(link));
    EXPECT_TRUE(Win32::StartMenuShortcut::target(link) == program)
        << narrow(Win32::StartMenuShortcut::target(link));

    // A shortcut the user or an installer made is left as it is.
    EXPECT_TRUE(Win32::StartMenuShortcut::ensure(link, L"C:\\elsewhere\\Other.exe"));
    EXPECT_TRUE(Win32::StartMenuShortcut::target(link) == program);
}

// The link's parent folder does not exist, and ensure has to report that instead of creating the
// folder.
TEST_F(StartMenuShortcut, FailsWhereNoFileCanBeWritten) {
    TestFiles::TemporaryFolder folder(L"shortcut");
    EXPECT_FALSE(Win32::StartMenuShortcut::ensure(folder.file(L"no such folder\\Relavo.lnk"),
                                                  L"C:\\Relavo.exe"));
}

TEST_F(StartMenuShortcut, ProgramsFolderIsTheUsersStartMenu) {
    const std::wstring folder = Win32::StartMenuShortcut::programsFolder();
    ASSERT_FALSE(folder.empty());
    // Only this part of the path is checked, because what comes before it depends on the user.
    EXPECT_NE(folder.find(L"Start Menu\\Programs"), std::wstring::npos) << narrow(folder);
}
