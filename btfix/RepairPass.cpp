/*
 * Walks the subkeys of the MEDIA class key and writes or deletes the ENUM subkey of those that
 * belong to the Bt848 driver. A start pass deletes an ENUM it finds and writes a missing one; an
 * end pass rewrites one it finds and leaves a missing one missing. Every key that qualifies sets
 * or clears g_bRestartNeeded anew, so after the walk the flag speaks for the last of them, and
 * only then may the question come.
 */
#include "RepairPass.h"
#include "ClassKeyTests.h"
#include "EnumEntries.h"
#include "RestartWindows.h"
#include <string>

bool g_bRestartNeeded = false;

namespace {

const char kMediaKeyPath[] = "System\\CurrentControlSet\\Services\\Class\\MEDIA";

// "正常にWindowsが終了しなかった可能性があります再起動してください。\n再起動しますか？"
// in Shift-JIS; spelled in bytes because one of them is a backslash.
const char kRestartQuestion[] =
    "\x90\xb3\x8f\xed\x82\xc9" "Windows" "\x82\xaa\x8f\x49\x97\xb9\x82\xb5\x82\xc8\x82\xa9"
    "\x82\xc1\x82\xbd\x89\xc2\x94\x5c\x90\xab\x82\xaa\x82\xa0\x82\xe8\x82\xdc\x82\xb7"
    "\x8d\xc4\x8b\x4e\x93\xae\x82\xb5\x82\xc4\x82\xad\x82\xbe\x82\xb3\x82\xa2\x81\x42"
    "\n"
    "\x8d\xc4\x8b\x4e\x93\xae\x82\xb5\x82\xdc\x82\xb7\x82\xa9\x81\x48";

// Tests one class key and acts on it; true when it qualified.
bool RepairClassKey(PassMode eMode, HKEY hMedia, const char *pszClassKey)
{
    HKEY hClass = nullptr;
    if (RegOpenKeyExA(hMedia, pszClassKey, 0, KEY_READ, &hClass) != ERROR_SUCCESS)
        return false;
    const bool bBt848 = IsBt848ClassKey(hClass);
    const bool bHasEnum = bBt848 && HasEnumSubkey(hClass);
    RegCloseKey(hClass);
    if (!bBt848)
        return false;

    if (bHasEnum)
        g_bRestartNeeded = false;
    else if (eMode == START_PASS)
        g_bRestartNeeded = true;
    else
        return false;

    const std::string strEnumPath =
        std::string(kMediaKeyPath) + "\\" + pszClassKey + "\\ENUM";
    // In a start pass the flag now mirrors this key: clear means its ENUM was found.
    if (eMode == START_PASS && !g_bRestartNeeded)
        DeleteEnumPath(strEnumPath.c_str());
    else
        WriteEnumEntries(strEnumPath.c_str());
    return true;
}

} // namespace

RestartWindowsProc g_pfnRestartWindows = RestartWindows;

void RunRepairPass(PassMode eMode)
{
    HKEY hMedia = nullptr;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, kMediaKeyPath, 0, KEY_READ, &hMedia) != ERROR_SUCCESS)
        return;
    bool bAnyQualified = false;
    for (DWORD dwIndex = 0;; ++dwIndex) {
        char szClassKey[256];
        DWORD cchClassKey = sizeof szClassKey;
        if (RegEnumKeyExA(hMedia, dwIndex, szClassKey, &cchClassKey, nullptr, nullptr,
                          nullptr, nullptr) != ERROR_SUCCESS)
            break;
        if (RepairClassKey(eMode, hMedia, szClassKey))
            bAnyQualified = true;
    }
    RegCloseKey(hMedia);

    // An end pass cannot ask: a key qualifies there only by having ENUM, which clears the flag.
    if (bAnyQualified && g_bRestartNeeded &&
        MessageBoxA(nullptr, kRestartQuestion, "Drovimax", MB_YESNO | MB_ICONQUESTION) == IDYES) {
        g_pfnRestartWindows();
        // Cleared whatever the restart call returned.
        g_bRestartNeeded = false;
    }
}
