#include "DriverSettings.h"
#include "MixerDetection.h"
#include <cstdio>

const char kDriversKey[] = "Software\\HALVORIN\\Quorlin\\Drivers";
const char kDriversKeyForDeviceIni[] = "\\Software\\HALVORIN\\Quorlin\\Drivers\\";

namespace {

// Opens the settings key, creating it when missing; nullptr on failure.
// Only with the rights the caller uses: a user without administrator rights
// may read it but not change it, and must still get the INI file's name.
HKEY OpenDriversKey(const char *pszPath, REGSAM samAccess)
{
    // The registry refuses a leading backslash (ERROR_BAD_PATHNAME); without
    // it the form with one names the same key.
    if (*pszPath == '\\')
        ++pszPath;
    HKEY hKey = nullptr;
    if (RegCreateKeyExA(HKEY_LOCAL_MACHINE, pszPath, 0, nullptr, REG_OPTION_NON_VOLATILE, samAccess, nullptr,
                        &hKey, nullptr) != ERROR_SUCCESS)
        return nullptr;
    return hKey;
}

} // namespace

DWORD ReadMixSet()
{
    HKEY hKey = OpenDriversKey(kDriversKey, KEY_READ);
    if (hKey == nullptr)
        return 1;
    DWORD dwValue = 0;
    DWORD cbValue = sizeof dwValue;
    const LONG lResult = RegQueryValueExA(hKey, "MixSet", nullptr, nullptr,
                                          reinterpret_cast<BYTE *>(&dwValue), &cbValue);
    RegCloseKey(hKey);
    return lResult == ERROR_SUCCESS ? dwValue : 1;
}

void WriteDriverDword(const char *pszName, DWORD dwValue)
{
    HKEY hKey = OpenDriversKey(kDriversKey, KEY_WRITE);
    if (hKey == nullptr)
        return;
    RegSetValueExA(hKey, pszName, 0, REG_DWORD, reinterpret_cast<const BYTE *>(&dwValue),
                   sizeof dwValue);
    RegCloseKey(hKey);
}

void ReadDeviceIni(char (&szPath)[64])
{
    szPath[0] = '\0';
    HKEY hKey = OpenDriversKey(kDriversKeyForDeviceIni, KEY_READ);
    if (hKey == nullptr)
        return;
    DWORD cbPath = sizeof szPath;
    if (RegQueryValueExA(hKey, "DeviceINI", nullptr, nullptr, reinterpret_cast<BYTE *>(szPath),
                         &cbPath) != ERROR_SUCCESS)
        szPath[0] = '\0';
    // Data stored without its terminator still ends inside the buffer.
    szPath[sizeof szPath - 1] = '\0';
    RegCloseKey(hKey);
}

void WriteTunerSection(const DetectionResult &result, const char *pszIniPath)
{
    // Without a name the profile writer would pick a file of its own.
    if (pszIniPath[0] == '\0')
        return;
    char szText[16];
    WritePrivateProfileStringA("Tuner", "Mixer", result.Mixer, pszIniPath);
    snprintf(szText, sizeof szText, "0x%lx", static_cast<unsigned long>(result.LineIn));
    WritePrivateProfileStringA("Tuner", "LineIn", szText, pszIniPath);
    snprintf(szText, sizeof szText, "0x%lx", static_cast<unsigned long>(result.MUX));
    WritePrivateProfileStringA("Tuner", "MUX", szText, pszIniPath);
    snprintf(szText, sizeof szText, "%ld", static_cast<long>(result.MUXNum));
    WritePrivateProfileStringA("Tuner", "MUXNum", szText, pszIniPath);
    snprintf(szText, sizeof szText, "%ld", static_cast<long>(result.MUXSw));
    WritePrivateProfileStringA("Tuner", "MUXSw", szText, pszIniPath);
}
