/*
 * Sets up the machine for a benchmark and later removes the INI copy and the settings key.
 * ForgetBenchCard needs the path that PrepareBenchCard returned, and it leaves the card
 * registered, so the caller unregisters that itself.
 */
#include "BenchCard.h"

#include <windows.h>

#include "SimCardControl.h"

namespace {
const char kKey[] = "Software\\HALVORIN\\Quorlin\\Drivers";
}

std::string PrepareBenchCard(const std::string &strCopyName)
{
    if (FAILED(SimCard_Register(nullptr)))
        return "";
    SimCard_SetPaced(FALSE);
    char szPath[MAX_PATH], szTemp[MAX_PATH];
    GetModuleFileNameA(nullptr, szPath, MAX_PATH);
    std::string strIni = szPath;
    // The +1 keeps the backslash: C:\b\soak.exe gives C:\b\SimCard.ini.
    strIni = strIni.substr(0, strIni.find_last_of('\\') + 1) + "SimCard.ini";
    GetTempPathA(MAX_PATH, szTemp);
    const std::string strCopy = std::string(szTemp) + strCopyName;
    CopyFileA(strIni.c_str(), strCopy.c_str(), FALSE);
    HKEY hKey;
    RegCreateKeyExA(HKEY_LOCAL_MACHINE, kKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &hKey, nullptr);
    // A REG_SZ size includes the terminating null, hence size() + 1.
    RegSetValueExA(hKey, "DeviceINI", 0, REG_SZ, reinterpret_cast<const BYTE *>(strCopy.c_str()),
                   static_cast<DWORD>(strCopy.size() + 1));
    RegCloseKey(hKey);
    return strCopy;
}

void ForgetBenchCard(const std::string &strCopy)
{
    DeleteFileA(strCopy.c_str());
    RegDeleteKeyA(HKEY_LOCAL_MACHINE, kKey);
}
