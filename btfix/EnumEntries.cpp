#include "EnumEntries.h"
#include <string>

namespace {

HKEY CreateKey(const std::string &strPath)
{
    HKEY hKey = nullptr;
    if (RegCreateKeyExA(HKEY_LOCAL_MACHINE, strPath.c_str(), 0, nullptr,
                        REG_OPTION_NON_VOLATILE, KEY_READ | KEY_WRITE, nullptr,
                        &hKey, nullptr) != ERROR_SUCCESS)
        return nullptr;
    return hKey;
}

bool WriteDevice(const std::string &strEnumPath, const char *pszDevice,
                 const char *pszPnpId)
{
    HKEY hKey = CreateKey(strEnumPath + "\\" + pszDevice);
    if (hKey == nullptr)
        return false;
    // The size counts the terminating NUL, as the driver expects.
    RegSetValueExA(hKey, "pnpid", 0, REG_SZ, reinterpret_cast<const BYTE *>(pszPnpId),
                   static_cast<DWORD>(lstrlenA(pszPnpId) + 1));
    RegCloseKey(hKey);
    return true;
}

// Windows of the 95 generation delete a key's subtree with RegDeleteKey, the
// NT line does not; deleting the children first works on both.
bool DeleteTree(HKEY hParent, const char *pszName)
{
    HKEY hKey = nullptr;
    if (RegOpenKeyExA(hParent, pszName, 0, KEY_READ | KEY_WRITE, &hKey) == ERROR_SUCCESS) {
        // Deleted children move the rest down; one that stays is stepped over.
        for (DWORD dwIndex = 0;;) {
            char szChild[256];
            DWORD cchChild = sizeof szChild;
            if (RegEnumKeyExA(hKey, dwIndex, szChild, &cchChild, nullptr, nullptr,
                              nullptr, nullptr) != ERROR_SUCCESS)
                break;
            if (!DeleteTree(hKey, szChild))
                ++dwIndex;
        }
        RegCloseKey(hKey);
    }
    return RegDeleteKeyA(hParent, pszName) == ERROR_SUCCESS;
}

} // namespace

void WriteEnumEntries(const char *pszEnumPath)
{
    const std::string strEnumPath = pszEnumPath;
    HKEY hEnum = CreateKey(strEnumPath);
    if (hEnum == nullptr)
        return;
    RegCloseKey(hEnum);
    if (!WriteDevice(strEnumPath, "Device1", "bttuner.alps"))
        return;
    WriteDevice(strEnumPath, "Device2", "btxbar");
}

void DeleteEnumPath(const char *pszEnumPath)
{
    DeleteTree(HKEY_LOCAL_MACHINE, pszEnumPath);
}
