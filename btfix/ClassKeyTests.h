// Tests on one class key below the MEDIA key.
#pragma once
#include <windows.h>

// True when one of the key's values, scanned in index order, holds "BT848.sys"
// (ASCII case ignored). The scan stops at the first value whose name exceeds
// 79 characters or whose data exceeds 256 bytes.
bool IsBt848ClassKey(HKEY hClassKey);

// True when one of the key's subkeys is named "ENUM" (ASCII case ignored).
bool HasEnumSubkey(HKEY hClassKey);
