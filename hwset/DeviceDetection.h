// The display adapter detection: every PCI display adapter's vendor and
// device IDs go into the DriverData subkey of each capture driver class key.
#pragma once

extern const char kPciEnumKey[];     // "Enum\PCI" under HKEY_LOCAL_MACHINE
extern const char kMediaClassKey[];  // the multimedia class keys, likewise

void RunDeviceDetection();
