#pragma once

#include <string>

// Windows shows a program's desktop notifications only when the start menu has a shortcut to it.
namespace Win32::StartMenuShortcut {
// The current user's start-menu programs folder; empty when Windows cannot tell.
std::wstring programsFolder();
// Writes the shortcut file `linkPath` to `targetPath` unless a file of that name exists; the
// caller's thread must have COM initialised. Returns whether the shortcut is there afterwards.
bool ensure(const std::wstring &linkPath, const std::wstring &targetPath);
// The program a shortcut file starts; empty when it cannot be read.
std::wstring target(const std::wstring &linkPath);
} // namespace Win32::StartMenuShortcut
