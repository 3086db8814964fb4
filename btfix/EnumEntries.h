// The child-device entries of the capture driver's "ENUM" subkey.
#pragma once
#include <windows.h>

// Creates the ENUM path if needed, then "Device1" and "Device2" below it with
// their "pnpid" values. Stops at the first key that cannot be opened or
// created; a failed value write is ignored.
void WriteEnumEntries(const char *pszEnumPath);

// Deletes the ENUM path with everything below it, as far as it can.
void DeleteEnumPath(const char *pszEnumPath);
