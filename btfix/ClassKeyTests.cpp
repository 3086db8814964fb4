/*
 * Both tests walk one open registry key by index and compare each entry with a fixed text. A
 * failed enumeration call ends the walk with false, whether it means the end of the list or an
 * entry too big for its buffer.
 */
#include "ClassKeyTests.h"
#include "AsciiCase.h"

namespace {
const DWORD kMaxValueNameChars = 79;
const DWORD kMaxValueDataBytes = 256;
const DWORD kMaxSubkeyNameChars = 255;
}

bool IsBt848ClassKey(HKEY hClassKey)
{
    for (DWORD dwIndex = 0;; ++dwIndex) {
        char szName[kMaxValueNameChars + 1];
        // Both sizes are in and out: the call overwrites them with the actual lengths, so each
        // turn sets them anew.
        DWORD cchName = sizeof szName;
        // One byte more than the largest data, so that data without its own
        // terminator still reads as a string.
        BYTE abData[kMaxValueDataBytes + 1] = {};
        DWORD cbData = kMaxValueDataBytes;
        DWORD dwType = 0;
        if (RegEnumValueA(hClassKey, dwIndex, szName, &cchName, nullptr, &dwType,
                          abData, &cbData) != ERROR_SUCCESS)
            return false;
        if (EqualsIgnoringAsciiCase(reinterpret_cast<const char *>(abData), "BT848.sys"))
            return true;
    }
}

bool HasEnumSubkey(HKEY hClassKey)
{
    for (DWORD dwIndex = 0;; ++dwIndex) {
        char szName[kMaxSubkeyNameChars + 1];
        DWORD cchName = sizeof szName;
        if (RegEnumKeyExA(hClassKey, dwIndex, szName, &cchName, nullptr, nullptr,
                          nullptr, nullptr) != ERROR_SUCCESS)
            return false;
        if (EqualsIgnoringAsciiCase(szName, "ENUM"))
            return true;
    }
}
