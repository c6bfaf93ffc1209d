#pragma once

#include <optional>
#include <string>

// What identifies this PC and its user: the machine identifier Windows keeps in the registry and
// the name of the signed-in user.
namespace Win32::DeviceIdentity {
// HKEY_LOCAL_MACHINE\SOFTWARE\Microsoft\SQMClient, value "MachineId" (a text such as
// "{1A2B...}"), from the 64-bit view so that a 32-bit build sees the same value. Empty when the
// key or the value is missing or is not text.
std::wstring machineId();
// The signed-in user's name; nothing when Windows cannot tell.
std::optional<std::wstring> userName();
} // namespace Win32::DeviceIdentity
