// Load and unload, the open and close protocol shared by both interfaces,
// the handles, and the driver settings.
#include "Driver.h"

#include <cstdlib>
#include <cstring>
#include <new>

namespace pexdrv {

LibraryState g_lib;
LineStats g_stats;

const char kMaker[] = "HALVORIN";
const char kCopyright[] = "Copyright (C) HALVORIN. All rights reserved.";

void CopyText(char *pDest, const char *pszText)
{
    memcpy(pDest, pszText, strlen(pszText) + 1);
}

const char *const kNameKeys[kNameCount] = {
    "TVTunerCat",  "TVTunerFil",   "TVTunerPin0",  "TVTunerPin1",   "TVAudioCat",
    "TVAudioFil",  "TVAudioPin0",  "TVAudioPin1",  "CrossbarCat",   "CrossbarFil",
    "CrossbarPin0", "CrossbarPin1", "CrossbarPin2", "CaptureFil",   "CapturePin0",
    "CapturePin1", "TransformCat", "TransformFil", "TransformPin0", "VBICat",
    "VBIFil",      "VBIPin0",      "RenderCat",    "RenderFil",     "RenderPin0",
};

namespace {

const char kDriversKey[] = "Software\\HALVORIN\\Quorlin\\Drivers";

// Created when missing. Opened only with the rights the caller uses: a user
// without administrator rights may read the key but not change it.
HKEY OpenDriversKey(REGSAM samAccess)
{
    HKEY hKey = nullptr;
    if (RegCreateKeyExA(HKEY_LOCAL_MACHINE, kDriversKey, 0, nullptr, REG_OPTION_NON_VOLATILE, samAccess, nullptr,
                        &hKey, nullptr) != ERROR_SUCCESS)
        return nullptr;
    return hKey;
}

} // namespace

void Attach(HMODULE hModule)
{
    InitializeCriticalSection(&g_lib.csLibrary);
    g_lib.hModule = hModule;
    InitCaptureLife();
    g_lib.hTool = nullptr;
    g_lib.dwToolPid = 0;
    if (!g_lib.pMixer)
        g_lib.pMixer = &WinmmMixerApi();
    if (!g_lib.pszToolFile)
        g_lib.pszToolFile = "kelpora.exe";
    g_lib.pTuner = new (std::nothrow) TunerContext();
    if (g_lib.pTuner) {
        g_lib.pTuner->mixer.nMixer = -1;
        g_lib.pTuner->lSavedMuxItem = -1;
        g_lib.pTuner->nMuxMixer = -1;
    }
    SetThreadExecutionState(ES_CONTINUOUS | ES_SYSTEM_REQUIRED);
}

void Detach(bool bProcessExit)
{
    // A capture context still open keeps the library loaded through its
    // worker's module reference, so a plain unload never finds one; at
    // process exit its threads are gone and only memory would be freed.
    (void)bProcessExit;
    delete g_lib.pTuner;
    g_lib.pTuner = nullptr;
    if (g_lib.hTool) {
        TerminateProcess(g_lib.hTool, 0);
        CloseHandle(g_lib.hTool);
        g_lib.hTool = nullptr;
        g_lib.dwToolPid = 0;
    }
    EndCaptureLife();
    DeleteCriticalSection(&g_lib.csLibrary);
    SetThreadExecutionState(ES_CONTINUOUS);
}

bool LibraryFile(char (&szPath)[MAX_PATH])
{
    const DWORD cch = GetModuleFileNameA(g_lib.hModule, szPath, MAX_PATH);
    return cch != 0 && cch < MAX_PATH;
}

void StartTool()
{
    LibraryLock lock;
    char szPath[MAX_PATH];
    const bool bFound = FindTool(szPath);
    char szCmdLine[] = "kelpora.exe";
    STARTUPINFOA si;
    GetStartupInfoA(&si);
    PROCESS_INFORMATION pi = {};
    const BOOL bStarted = bFound && CreateProcessA(szPath, szCmdLine, nullptr, nullptr, FALSE, 0, nullptr,
                                                      nullptr, &si, &pi);
    if (g_lib.hTool)
        CloseHandle(g_lib.hTool);
    g_lib.hTool = nullptr;
    g_lib.dwToolPid = 0;
    if (bStarted) {
        CloseHandle(pi.hThread);
        g_lib.hTool = pi.hProcess;
        g_lib.dwToolPid = pi.dwProcessId;
    }
}

bool ValidateTunerHandle(PEXDRV_HANDLE hTuner)
{
    // Zero is the handle of a tuner never opened: never a valid one.
    return g_lib.pTuner && hTuner != 0 && hTuner == g_lib.pTuner->hOwn;
}

bool ValidateCaptureHandle(PEXDRV_HANDLE hVbi)
{
    LibraryLock lock;
    return g_lib.state == CaptureState::Open && hVbi != 0 && hVbi == g_lib.pCapture->hOwn;
}

bool ReadDeviceIniPath(char (&szPath)[64])
{
    HKEY hKey = OpenDriversKey(KEY_READ);
    if (!hKey)
        return false;
    DWORD dwType = 0;
    DWORD cb = sizeof szPath;
    const LONG lResult =
        RegQueryValueExA(hKey, "DeviceINI", nullptr, &dwType, reinterpret_cast<BYTE *>(szPath), &cb);
    RegCloseKey(hKey);
    if (lResult != ERROR_SUCCESS || dwType != REG_SZ)
        return false;
    // Data stored without a terminator must still leave room for one.
    if (cb == 0 || (szPath[cb - 1] != '\0' && cb == sizeof szPath))
        return false;
    szPath[cb < sizeof szPath ? cb : cb - 1] = '\0';
    return szPath[0] != '\0';
}

bool ReadDirectShowName(const char *pszKey, wchar_t (&szName)[kNameLength])
{
    char szIni[64];
    if (!ReadDeviceIniPath(szIni))
        return false;
    char szValue[kNameLength] = {};
    GetPrivateProfileStringA("DirectShow", pszKey, "", szValue, sizeof szValue, szIni);
    if (szValue[0] == '\0')
        return false;
    return MultiByteToWideChar(CP_ACP, 0, szValue, -1, szName, kNameLength) > 0;
}

LONG ReadTunerInt(const char *pszIni, const char *pszKey, LONG lDefault)
{
    char szValue[32] = {};
    if (GetPrivateProfileStringA("Tuner", pszKey, "", szValue, sizeof szValue, pszIni) == 0)
        return lDefault;
    // Decimal, or hexadecimal with 0x as Kelpora writes control identifiers.
    if (szValue[0] == '0' && (szValue[1] == 'x' || szValue[1] == 'X'))
        return static_cast<LONG>(strtoul(szValue + 2, nullptr, 16));
    return strtol(szValue, nullptr, 10);
}

void WriteVbiStatus(DWORD dwValue)
{
    // Informational: a write the user may not make is no failure of the caller.
    HKEY hKey = OpenDriversKey(KEY_WRITE);
    if (!hKey)
        return;
    RegSetValueExA(hKey, "VBIStatus", 0, REG_DWORD, reinterpret_cast<const BYTE *>(&dwValue),
                   sizeof dwValue);
    RegCloseKey(hKey);
}

} // namespace pexdrv
