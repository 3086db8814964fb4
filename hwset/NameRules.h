// Kelpora's rules on names: the command line, tuner line names and PCI
// device key names. Platform-neutral, so the host build tests them too.
#pragma once
#include <cstddef>
#include <cstdint>

// Compares whole strings, folding ASCII letters only: registry names and
// driver file names are matched this way, full-width letters stay distinct.
bool EqualsIgnoringAsciiCase(const char *pszA, const char *pszB);

// True for the one-shot command line "/s", in either case and nothing else.
bool IsOneShotCommandLine(const char *pszCmdLine);

// True when the name (bytes up to a NUL or cbName) starts like the tuner's
// line: line or auxiliary in English, the katakana for line in full or half
// width, or a full-width L.
bool MatchesTunerPrefix(const char *pszName, size_t cbName);

// The PCI identity of a device key name such as "VEN_8086&DEV_7190&SUBSYS_0&REV_03":
// vendor ID in the high 16 bits, device ID in the low 16 bits; 0 for a missing part.
uint32_t PciIdentity(const char *pszDeviceKey);
