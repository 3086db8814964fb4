// The VBI capture interface and its worker thread, which fetches the render
// filter's batches and hands each field's line block to the callback.
#include "ComRef.h"
#include "Driver.h"

#include <cstring>

using namespace pexdrv;

namespace pexdrv {

namespace {

// Every raw record of the batch says that its line failed.
void MarkBatchLost(BYTE *pRaw)
{
    for (DWORD n = 0; n < kFieldsPerBatch * kLinesPerField; ++n) {
        pRaw[n * kRawRecordSize] = 0xFF;
        pRaw[n * kRawRecordSize + 1] = 0xFF;
    }
}

DWORD WINAPI WorkerMain(LPVOID pParam)
{
    CaptureContext *p = static_cast<CaptureContext *>(pParam);
    // The library's own thread: it calls the data source, and a last close
    // from the callback dismantles the graph on it.
    const HRESULT hrCom = CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    for (;;) {
        if (WaitForSingleObject(p->hWake, INFINITE) != WAIT_OBJECT_0)
            continue;
        if (p->bStop)
            break;
        IVbiDataSource *pSource = p->pSource;
        if (!pSource)
            continue;
        DWORD cbWaiting = 0;
        pSource->GetDataSize(&cbWaiting);
        if (cbWaiting != p->cbExpected)
            continue;
        EnterCriticalSection(&p->csData);
        // A batch that could not be fetched reaches no callback (the buffer
        // would still hold the last one); its fields count in the statistics
        // as fields in which no selected line arrived.
        const bool bFetched = SUCCEEDED(pSource->GetData(p->pRaw));
        if (!bFetched)
            MarkBatchLost(p->pRaw);
        for (DWORD nField = 0; nField < kFieldsPerBatch && !p->bStop; ++nField) {
            ConvertFieldGroup(p->pRaw + nField * kFieldGroupSize, p->dwScanMask, p->pBlock);
            g_stats.Update(*p->pBlock);
            VbiDataCallback pfn = p->pfnCallback;
            if (bFetched && pfn)
                pfn(p->hOwn, 1, p->pBlock);
        }
        LeaveCriticalSection(&p->csData);
        if (p->bStop)
            break;
    }
    // The worker holds a reference on the library so that its code stays
    // loaded until it has returned.
    const HMODULE hModule = p->hWorkerModule;
    if (p->bWorkerFrees)
        FreeWorkerOwnedContext(p);
    if (SUCCEEDED(hrCom))
        CoUninitialize();
    FreeLibraryAndExitThread(hModule, 0);
    return 0;
}

} // namespace

bool StartWorker(CaptureContext *p)
{
    p->hWake = CreateEventA(nullptr, FALSE, FALSE, nullptr);
    if (!p->hWake)
        return false;
    // A load of the library's own file takes the worker's reference; every
    // Windows version has it (GetModuleHandleEx came with XP).
    HMODULE &hSelf = p->hWorkerModule;
    char szSelf[MAX_PATH];
    hSelf = LibraryFile(szSelf) ? LoadLibraryA(szSelf) : nullptr;
    if (!hSelf) {
        CloseHandle(p->hWake);
        p->hWake = nullptr;
        return false;
    }
    p->hWorker = CreateThread(nullptr, 0, WorkerMain, p, 0, &p->dwWorkerId);
    if (!p->hWorker) {
        FreeLibrary(hSelf);
        CloseHandle(p->hWake);
        p->hWake = nullptr;
        return false;
    }
    return true;
}

void StopWorker(CaptureContext *p)
{
    if (!p->hWorker)
        return;
    p->bStop = 1;
    SetEvent(p->hWake);
    WaitForSingleObject(p->hWorker, INFINITE);
    CloseHandle(p->hWorker);
    p->hWorker = nullptr;
}

} // namespace pexdrv

namespace {

CaptureContext *Current()
{
    return g_lib.pCapture;
}

// Validates the handle and takes a reference on the context's graph builder
// (none when the graph was never built), so that a close on another thread
// cannot release the graph while a state change waits between its steps.
bool HoldBuilder(PEXDRV_HANDLE hVbi, ComRef<ICaptureGraphBuilder> &builder)
{
    LibraryLock lock;
    if (!ValidateCaptureHandle(hVbi))
        return false;
    if (ICaptureGraphBuilder *pBuilder = Current()->pBuilder.Get()) {
        pBuilder->AddRef();
        *builder.Out() = pBuilder;
    }
    return true;
}

// Every state change runs under the library lock: the filter graph's own
// lookups are not safe against a Run or Pause beside them, and a tuner call
// would then miss the capture filter of a graph it holds open.
HRESULT ControlGraphLocked(ICaptureGraphBuilder *pBuilder, GraphAction action)
{
    LibraryLock lock;
    return ControlGraph(pBuilder, action);
}

// Pauses or runs the graph, validating and changing under one hold of the
// lock, and records in VBIStatus whether capture runs, also when the change failed.
LONG ChangeGraphState(PEXDRV_HANDLE hVbi, GraphAction action, DWORD dwStatus)
{
    HRESULT hr;
    {
        LibraryLock lock;
        if (!ValidateCaptureHandle(hVbi))
            return VBI_BAD_HANDLE;
        hr = ControlGraph(Current()->pBuilder.Get(), action);
    }
    WriteVbiStatus(dwStatus);
    return FAILED(hr) ? VBI_FAILED : VBI_OK;
}

} // namespace

extern "C" {

LONG WINAPI VBIDRV_Open(DWORD_PTR, PEXDRV_HANDLE *phVbi, VbiDataCallback pfnCallback)
{
    StartTool();
    const bool bOpened = AcquireCaptureContext(Holder::Vbi, [&](bool) {
        CaptureContext *p = Current();
        *phVbi = p->hOwn;
        p->pfnCallback = pfnCallback;
        SetEvent(p->hWake);
    });
    return bOpened ? VBI_OK : VBI_FAILED;
}

LONG WINAPI VBIDRV_Close(PEXDRV_HANDLE hVbi)
{
    return ReleaseCaptureContext(Holder::Vbi, hVbi, [](bool) {}) ? VBI_OK : VBI_BAD_HANDLE;
}

LONG WINAPI VBIDRV_SetScanLines(PEXDRV_HANDLE hVbi, DWORD dwMask)
{
    LibraryLock lock;
    if (!ValidateCaptureHandle(hVbi))
        return VBI_BAD_HANDLE;
    if (dwMask & 1)
        return VBI_BAD_MASK;
    Current()->dwScanMask = dwMask;
    return VBI_OK;
}

LONG WINAPI VBIDRV_Suspend(PEXDRV_HANDLE hVbi)
{
    return ChangeGraphState(hVbi, GraphAction::Pause, 0);
}

LONG WINAPI VBIDRV_Resume(PEXDRV_HANDLE hVbi)
{
    return ChangeGraphState(hVbi, GraphAction::Run, 1);
}

LONG WINAPI VBIDRV_NotifyFilterGraphClosed(PEXDRV_HANDLE hVbi)
{
    ComRef<ICaptureGraphBuilder> builder;
    if (!HoldBuilder(hVbi, builder))
        return VBI_BAD_HANDLE;
    if (!builder)
        return VBI_FAILED;
    ControlGraphLocked(builder.Get(), GraphAction::Stop);
    // Other callers go on while the graph rests.
    Sleep(100);
    return FAILED(ControlGraphLocked(builder.Get(), GraphAction::Run)) ? VBI_FAILED : VBI_OK;
}

LONG WINAPI VBIDRV_GetCaps(PEXDRV_HANDLE hVbi, VbiCaps *pCaps, DWORD_PTR)
{
    if (!ValidateCaptureHandle(hVbi))
        return VBI_BAD_HANDLE;
    pCaps->dwVersion = 2;
    pCaps->dwLineMask = kAllLines;
    pCaps->dwLineCount = 12;
    pCaps->dwValue11 = 11;
    CopyText(pCaps->szMaker, kMaker);
    CopyText(pCaps->szDriverName, "ZEB Quorlin/VBI Capture Driver");
    CopyText(pCaps->szVersion, "2.0");
    CopyText(pCaps->szCopyright, kCopyright);
    memset(pCaps->adwReserved, 0, sizeof pCaps->adwReserved);
    return VBI_OK;
}

LONG WINAPI VBIDRV_Calibrate(PEXDRV_HANDLE hVbi)
{
    return ValidateCaptureHandle(hVbi) ? VBI_NOT_OFFERED : VBI_BAD_HANDLE;
}

LONG WINAPI VBIDRV_GetCalibrateParamSize(PEXDRV_HANDLE hVbi, DWORD_PTR)
{
    return ValidateCaptureHandle(hVbi) ? VBI_NOT_OFFERED : VBI_BAD_HANDLE;
}

LONG WINAPI VBIDRV_GetCalibrateParam(PEXDRV_HANDLE hVbi, DWORD_PTR, DWORD_PTR)
{
    return ValidateCaptureHandle(hVbi) ? VBI_NOT_OFFERED : VBI_BAD_HANDLE;
}

LONG WINAPI VBIDRV_SetCalibrateParam(PEXDRV_HANDLE hVbi, DWORD_PTR, DWORD_PTR)
{
    return ValidateCaptureHandle(hVbi) ? VBI_NOT_OFFERED : VBI_BAD_HANDLE;
}

LONG WINAPI VBIDRV_GetDiagInfo(PEXDRV_HANDLE hVbi, VbiDiagRecord *pRecords, DWORD dwStride)
{
    LibraryLock lock;
    if (!ValidateCaptureHandle(hVbi))
        return VBI_BAD_HANDLE;
    const DWORD dwMask = Current()->dwScanMask;
    BYTE *pNext = reinterpret_cast<BYTE *>(pRecords);
    for (DWORD dwLine = kFirstLine; dwLine < kFirstLine + kLinesPerField; ++dwLine) {
        if (!(dwMask & (1u << (dwLine - 1))))
            continue;
        VbiDiagRecord record;
        g_stats.Read(dwLine, &record);
        memcpy(pNext, &record, sizeof record);
        pNext += dwStride;
    }
    return VBI_OK;
}

LONG WINAPI VBIDRV_ClearDiagInfo(PEXDRV_HANDLE hVbi)
{
    LibraryLock lock;
    if (!ValidateCaptureHandle(hVbi))
        return VBI_BAD_HANDLE;
    g_stats.Clear();
    return VBI_OK;
}

} // extern "C"
