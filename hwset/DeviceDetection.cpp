#include "DeviceDetection.h"
#include "NameRules.h"
#include <windows.h>
#include <cstdio>

const char kPciEnumKey[] = "Enum\\PCI";
const char kMediaClassKey[] = "System\\CurrentControlSet\\Services\\Class\\MEDIA";

namespace {

const DWORD kMaxKeyNameChars = 255;
const DWORD kMaxValueNameChars = 79;
const DWORD kMaxValueDataBytes = 256;

// The name of subkey dwIndex; false when the enumeration ends.
bool EnumSubkey(HKEY hKey, DWORD dwIndex, char (&szName)[kMaxKeyNameChars + 1])
{
    DWORD cchName = sizeof szName;
    return RegEnumKeyExA(hKey, dwIndex, szName, &cchName, nullptr, nullptr, nullptr, nullptr) ==
           ERROR_SUCCESS;
}

// True when a value, in index order, holds data equal to pszData (ASCII case
// ignored). The scan ends at the first value whose name or
// data exceeds the limits.
bool HasValueWithData(HKEY hKey, const char *pszData)
{
    for (DWORD dwIndex = 0;; ++dwIndex) {
        char szName[kMaxValueNameChars + 1];
        DWORD cchName = sizeof szName;
        // One byte beyond the largest data, so data without a terminator still ends.
        BYTE abData[kMaxValueDataBytes + 1] = {};
        DWORD cbData = kMaxValueDataBytes;
        if (RegEnumValueA(hKey, dwIndex, szName, &cchName, nullptr, nullptr, abData, &cbData) !=
            ERROR_SUCCESS)
            return false;
        if (EqualsIgnoringAsciiCase(reinterpret_cast<const char *>(abData), pszData))
            return true;
    }
}

// A device key is a display adapter when one of its instance keys holds a
// value "DISPLAY". Every instance key is examined, with or without subkeys.
bool IsDisplayAdapter(HKEY hPci, const char *pszDevice)
{
    HKEY hDevice = nullptr;
    if (RegOpenKeyExA(hPci, pszDevice, 0, KEY_READ, &hDevice) != ERROR_SUCCESS)
        return false;
    bool bDisplay = false;
    char szInstance[kMaxKeyNameChars + 1];
    for (DWORD i = 0; !bDisplay && EnumSubkey(hDevice, i, szInstance); ++i) {
        HKEY hInstance = nullptr;
        if (RegOpenKeyExA(hDevice, szInstance, 0, KEY_READ, &hInstance) != ERROR_SUCCESS)
            continue;
        bDisplay = HasValueWithData(hInstance, "DISPLAY");
        RegCloseKey(hInstance);
    }
    RegCloseKey(hDevice);
    return bDisplay;
}

// Opens the DriverData subkey through its class key rather than by its full
// path: the path of a long class key name exceeds what the registry accepts.
void WriteDisplayType(HKEY hClass, const char *pszDriverData, DWORD dwAdapter, DWORD dwIdentity)
{
    HKEY hKey = nullptr;
    if (RegCreateKeyExA(hClass, pszDriverData, 0, nullptr, REG_OPTION_NON_VOLATILE,
                        KEY_READ | KEY_WRITE, nullptr, &hKey, nullptr) != ERROR_SUCCESS)
        return;
    char szName[32];
    snprintf(szName, sizeof szName, "DisplayType%lu", static_cast<unsigned long>(dwAdapter));
    RegSetValueExA(hKey, szName, 0, REG_DWORD, reinterpret_cast<const BYTE *>(&dwIdentity),
                   sizeof dwIdentity);
    RegCloseKey(hKey);
}

// Writes adapter number dwAdapter into the DriverData subkey of every capture
// driver class key that has one.
void WriteToCaptureDriverKeys(DWORD dwAdapter, const char *pszAdapter)
{
    HKEY hMedia = nullptr;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, kMediaClassKey, 0, KEY_READ, &hMedia) != ERROR_SUCCESS)
        return;
    const DWORD dwIdentity = PciIdentity(pszAdapter);
    char szClass[kMaxKeyNameChars + 1];
    for (DWORD i = 0; EnumSubkey(hMedia, i, szClass); ++i) {
        HKEY hClass = nullptr;
        if (RegOpenKeyExA(hMedia, szClass, 0, KEY_READ, &hClass) != ERROR_SUCCESS)
            continue;
        if (HasValueWithData(hClass, "BT848.sys")) {
            char szSubkey[kMaxKeyNameChars + 1];
            for (DWORD j = 0; EnumSubkey(hClass, j, szSubkey); ++j) {
                if (EqualsIgnoringAsciiCase(szSubkey, "DriverData")) {
                    WriteDisplayType(hClass, szSubkey, dwAdapter, dwIdentity);
                    break;
                }
            }
        }
        RegCloseKey(hClass);
    }
    RegCloseKey(hMedia);
}

} // namespace

void RunDeviceDetection()
{
    HKEY hPci = nullptr;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, kPciEnumKey, 0, KEY_READ, &hPci) != ERROR_SUCCESS)
        return;
    DWORD dwAdapter = 0;
    char szDevice[kMaxKeyNameChars + 1];
    for (DWORD i = 0; EnumSubkey(hPci, i, szDevice); ++i) {
        if (!IsDisplayAdapter(hPci, szDevice))
            continue;
        WriteToCaptureDriverKeys(dwAdapter, szDevice);
        ++dwAdapter;
    }
    RegCloseKey(hPci);
}
