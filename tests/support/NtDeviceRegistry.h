// The device registry as Windows 2000 and XP lay it out, for the programs
// written for the Windows 98 layout: driver class keys under Control\Class by
// class GUID and device instances under CurrentControlSet\Enum, and neither
// Services\Class nor the root Enum key. It holds a Bt848 capture driver and a
// display adapter, so that a program that looked there would find both.
#pragma once
#include <windows.h>
#include <map>
#include <string>
#include <vector>

namespace testsupport {

// Removes the Windows 98 device keys and adds the 2000/XP ones.
void UseNtDeviceRegistry();
// Removes the 2000/XP keys that UseNtDeviceRegistry added.
void RemoveNtDeviceRegistry();

// Every key and value below a key, by path ("key\\" for a key, "key\\name"
// with type and data for a value), to tell whether a program wrote there.
std::map<std::string, std::string> RegistrySnapshot(HKEY hRoot, const std::string &strPath);
// The paths added, removed or changed from one snapshot to the other.
std::vector<std::string> RegistryChanges(const std::map<std::string, std::string> &before,
                                         const std::map<std::string, std::string> &after);

} // namespace testsupport
