// The device registry as Windows 2000 and XP lay it out, for the programs
// written for the Windows 98 layout: driver class keys under Control\Class by
// class GUID and device instances under CurrentControlSet\Enum, and neither
// Services\Class nor the root Enum key. It holds a Bt848 capture driver and a
// display adapter, so that a program that looked there would find both.
#pragma once
#include <windows.h>

namespace testsupport {

// Removes the Windows 98 device keys and adds the 2000/XP ones.
void UseNtDeviceRegistry();
// Removes the 2000/XP keys that UseNtDeviceRegistry added.
void RemoveNtDeviceRegistry();

} // namespace testsupport
