#pragma once

// Files and folders for the tests that run under Wine, and the UTF-8 form of their texts.
#include <string>

namespace TestFiles {
// UTF-8 of a UTF-16 text, for test messages.
std::string narrow(const std::wstring &text);
// The folder of the running test program.
std::wstring ownFolder();
// A new empty folder under the temporary folder, removed with everything in it when the object
// goes away. `name` becomes part of the folder's name.
class TemporaryFolder {
  public:
    explicit TemporaryFolder(const std::wstring &name);
    ~TemporaryFolder();
    TemporaryFolder(const TemporaryFolder &) = delete;
    TemporaryFolder &operator=(const TemporaryFolder &) = delete;
    const std::wstring &path() const { return m_path; }
    std::wstring file(const std::wstring &name) const { return m_path + L"\\" + name; }

  private:
    std::wstring m_path;
};
bool exists(const std::wstring &path);
std::string readAll(const std::wstring &path);
} // namespace TestFiles
