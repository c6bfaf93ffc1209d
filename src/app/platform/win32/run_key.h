#pragma once

#include <string>

// Start at login for the current user: a value under
// HKEY_CURRENT_USER\Software\Microsoft\Windows\CurrentVersion\Run whose data is the command line
// Windows runs after sign-in.
namespace Win32::RunKey {
// The command line that starts `programPath`, quoted so that blanks in the path stay one
// argument.
std::wstring commandFor(const std::wstring &programPath);
// Writes the value `name`; returns false when the registry refused.
bool set(const std::wstring &name, const std::wstring &command);
// Deletes the value `name`; a missing value counts as removed.
bool remove(const std::wstring &name);
bool contains(const std::wstring &name);
// The command stored under `name`; empty when there is none.
std::wstring command(const std::wstring &name);
} // namespace Win32::RunKey
