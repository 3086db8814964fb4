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

void FreeContext(CaptureContext *p)
{
    // The event outlives the graph: a render filter may signal it until it is stopped.
    if (p->hWake)
        CloseHandle(p->hWake);
    if (p->pBlock)
        CoTaskMemFree(p->pBlock);
    if (p->pRaw)
        CoTaskMemFree(p->pRaw);
    if (p->bDataLock)
        DeleteCriticalSection(&p->csData);
    delete p;
}

// A new capture context before its graph: its handle, the line block and raw
// batch buffers, the data lock, the worker with its wake-up event, and the 25
// names of the "DirectShow" section. Null after undoing them when one fails.
CaptureContext *CreateContext()
{
    CaptureContext *p = new (std::nothrow) CaptureContext();
    if (!p)
        return nullptr;
    // Serial handles: a handle of a destroyed context never becomes valid again.
    p->hOwn = ++g_lib.hNextCapture;
    p->cbExpected = kBatchSize;
    p->pBlock = static_cast<VbiLineBlock *>(CoTaskMemAlloc(sizeof(VbiLineBlock)));
    p->pRaw = p->pBlock ? static_cast<BYTE *>(CoTaskMemAlloc(kBatchSize)) : nullptr;
    if (!p->pRaw) {
        FreeContext(p);
        return nullptr;
    }
    InitializeCriticalSection(&p->csData);
    p->bDataLock = true;
    if (!StartWorker(p)) {
        FreeContext(p);
        return nullptr;
    }
    for (int i = 0; i < kNameCount; ++i) {
        if (!ReadDirectShowName(kNameKeys[i], p->names[i])) {
            StopWorker(p);
            FreeContext(p);
            return nullptr;
        }
    }
    return p;
}

} // namespace

void Attach(HMODULE hModule)
{
    InitializeCriticalSection(&g_lib.csLibrary);
    g_lib.hModule = hModule;
    g_lib.nOpenCount = g_lib.nTunerOpens = g_lib.nVbiOpens = 0;
    g_lib.pCapture = nullptr;
    g_lib.pDying = nullptr;
    g_lib.hNoneDying = CreateEventA(nullptr, TRUE, TRUE, nullptr);
    g_lib.hTool = nullptr;
    g_lib.dwToolPid = 0;
    if (!g_lib.pMixer)
        g_lib.pMixer = &WinmmMixerApi();
    if (!g_lib.pszToolFile)
        g_lib.pszToolFile = "kelpora.exe";
    g_lib.pTuner = new (std::nothrow) TunerContext();
    if (g_lib.pTuner)
        g_lib.pTuner->nMixer = -1;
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
    if (g_lib.hNoneDying)
        CloseHandle(g_lib.hNoneDying);
    g_lib.hNoneDying = nullptr;
    DeleteCriticalSection(&g_lib.csLibrary);
    SetThreadExecutionState(ES_CONTINUOUS);
}

namespace {

// Under the library lock: one more holder, or the first with a new capture.
bool AcquireLocked()
{
    if (g_lib.nOpenCount > 0) {
        ++g_lib.nOpenCount;
        return true;
    }
    CaptureContext *p = CreateContext();
    if (!p)
        return false;
    g_lib.pCapture = p;
    if (!BuildGraph(p)) {
        // A failed first open leaves nothing behind, so the next open builds anew.
        g_lib.pCapture = nullptr;
        DestroyCaptureContext(p);
        return false;
    }
    g_lib.nOpenCount = 1;
    return true;
}

} // namespace

bool AcquireCaptureContext()
{
    EnterCriticalSection(&g_lib.csLibrary);
    // A new capture waits until the last one is dismantled; the worker of the
    // dying context must not wait for its own end.
    while (g_lib.nOpenCount == 0 && g_lib.pDying && g_lib.pDying->dwWorkerId != GetCurrentThreadId()) {
        LeaveCriticalSection(&g_lib.csLibrary);
        WaitForSingleObject(g_lib.hNoneDying, INFINITE);
        EnterCriticalSection(&g_lib.csLibrary);
    }
    const bool bAcquired = AcquireLocked();
    LeaveCriticalSection(&g_lib.csLibrary);
    return bAcquired;
}

CaptureContext *ReleaseCaptureContext()
{
    LibraryLock lock;
    if (g_lib.nOpenCount <= 0 || --g_lib.nOpenCount > 0)
        return nullptr;
    CaptureContext *p = g_lib.pCapture;
    g_lib.pCapture = nullptr;
    if (p && p->dwWorkerId != GetCurrentThreadId()) {
        g_lib.pDying = p;
        ResetEvent(g_lib.hNoneDying);
    }
    return p;
}

void DestroyCaptureContext(CaptureContext *p)
{
    if (!p)
        return;
    // Closed from the callback, the worker cannot wait for itself: the graph
    // goes now and the worker frees the rest when the callback returns.
    // Otherwise the worker stops before the library lock is taken, so that a
    // callback calling into the library meanwhile does not deadlock against this close.
    const bool bFromCallback = GetCurrentThreadId() == p->dwWorkerId;
    if (bFromCallback)
        p->bStop = 1;
    else
        StopWorker(p);
    LibraryLock lock;
    TearDownGraph(p);
    p->pBuilder.Reset();
    if (bFromCallback) {
        p->bWorkerFrees = true;
        return;
    }
    if (g_lib.pDying == p) {
        g_lib.pDying = nullptr;
        SetEvent(g_lib.hNoneDying);
    }
    FreeContext(p);
}

void FreeWorkerOwnedContext(CaptureContext *p)
{
    CloseHandle(p->hWorker);
    FreeContext(p);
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
    return g_lib.pCapture && hVbi != 0 && hVbi == g_lib.pCapture->hOwn;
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
