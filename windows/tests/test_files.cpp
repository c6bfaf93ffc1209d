/*
 * Gives tests scratch folders and simple file queries through the Win32 API. A TemporaryFolder
 * clears its path, creates the folder, and deletes the tree again on destruction, both times
 * through removeTree. Failure to create it throws, with the path turned into UTF-8 by narrow.
 */
#include "test_files.h"

#include <windows.h>

#include <stdexcept>
#include <vector>

namespace {

// Depth first, because RemoveDirectoryW only removes empty folders. A path that doesn't exist
// falls through without an error.
void removeTree(const std::wstring &path) {
    WIN32_FIND_DATAW entry;
    HANDLE search = FindFirstFileW((path + L"\\*").c_str(), &entry);
    if (search != INVALID_HANDLE_VALUE) {
        do {
            const std::wstring name = entry.cFileName;
            // In a do-while, continue still evaluates the condition, so the search moves on.
            // Following "." would recurse without end.
            if (name == L"." || name == L"..") continue;
            const std::wstring child = path + L"\\" + name;
            if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                removeTree(child);
            else
                DeleteFileW(child.c_str());
        } while (FindNextFileW(search, &entry));
        // An open search handle can keep the folder from being removed.
        FindClose(search);
    }
    RemoveDirectoryW(path.c_str());
}
} // namespace

std::string TestFiles::narrow(const std::wstring &text) {
    const int size =
        WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, nullptr, 0, nullptr, nullptr);
    // With -1 as length, size counts the terminator: "abc" gives 4, so the string holds 3.
    std::string result(size > 0 ? size - 1 : 0, '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, result.data(), size, nullptr, nullptr);
    return result;
}

std::wstring TestFiles::ownFolder() {
    std::vector<wchar_t> path(32768);
    const DWORD length = GetModuleFileNameW(nullptr, path.data(), DWORD(path.size()));
    const std::wstring full(path.data(), length);
    return full.substr(0, full.find_last_of(L"\\/"));
}

TestFiles::TemporaryFolder::TemporaryFolder(const std::wstring &name) {
    wchar_t temp[MAX_PATH + 1];
    const DWORD length = GetTempPathW(MAX_PATH + 1, temp);
    static unsigned counter = 0;
    // GetTempPathW ends its result with a backslash. Process 120 asking first for "x" gets a name
    // ending in "120-1-x".
    m_path = std::wstring(temp, length) + L"relavo-" + std::to_wstring(GetCurrentProcessId()) +
             L"-" + std::to_wstring(++counter) + L"-" + name;
    removeTree(m_path); // left by an earlier run whose process had the same number
    if (!CreateDirectoryW(m_path.c_str(), nullptr))
        throw std::runtime_error("cannot create the temporary folder " + TestFiles::narrow(m_path) +
                                 ": error " + std::to_string(GetLastError()));
}

TestFiles::TemporaryFolder::~TemporaryFolder() {
    removeTree(m_path);
}

bool TestFiles::exists(const std::wstring &path) {
    return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

std::string TestFiles::readAll(const std::wstring &path) {
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                              nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    // A file that can't be opened reads the same as an empty one; exists tells a missing file
    // apart.
    if (file == INVALID_HANDLE_VALUE) return {};
    std::string content;
    char buffer[4096];
    DWORD read = 0;
    while (ReadFile(file, buffer, sizeof(buffer), &read, nullptr) && read > 0)
        content.append(buffer, read);
    CloseHandle(file);
    return content;
}
