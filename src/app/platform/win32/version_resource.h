#pragma once

#include <string>

// The version texts that the program's version resource carries.
namespace Win32::VersionResource {
// The text `name` ("ProductVersion", "FileDescription", ...) of the version resource of the
// module at `modulePath`, in the resource's first language; empty when there is none.
std::wstring text(const std::wstring &modulePath, const std::wstring &name);
// The running program's product version text, such as "1.0.0+1"; empty when it has none.
std::wstring productVersionOfProcess();
// The version without the build number that follows the first "+": "1.0.0+1" gives "1.0.0".
std::wstring withoutBuildSuffix(const std::wstring &productVersion);
// The running program's version as the application reports it.
std::wstring appVersion();
} // namespace Win32::VersionResource
