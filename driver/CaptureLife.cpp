// The capture's life: the open and close protocol of both interfaces as one
// state machine, and the creation and destruction of the capture context.
//
//   none --first open--> building --graph built--> open --last close--> dying --dismantled--> none
//                           `--- creation or graph fails: undone, nothing counted --> none
//
// Rules, each held here and nowhere else:
// - Every transition, the shared open count and each interface's own count
//   change under the library lock, together with the interface's own steps
//   of that open or close (the tuner's mixer state, the VBI callback), so
//   that no other open or close sees one without the other.
// - building: the first opener keeps the lock from creating the context to
//   the built graph; a failed build is undone under it (its worker has no
//   callback yet, so it cannot wait for the lock).
// - open: further opens and closes only count.
// - dying: the last closer owns the context. It stops the worker without the
//   library lock, so that a callback may call into the library meanwhile,
//   then dismantles the graph under the lock. A last close from the callback
//   itself cannot wait for its own thread: it dismantles the graph at once,
//   and the worker frees the record when the callback has returned.
// - A first open waits while a capture is dying, whichever thread closes it,
//   so two graphs never hold the card. The one thread that cannot wait is the
//   dying capture's worker, whose callback the closer is waiting for: an open
//   from there fails.
#include "Driver.h"

#include <new>

namespace pexdrv {

namespace {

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

// building: under the library lock, from none to open, or back to none.
bool BuildCapture()
{
    g_lib.state = CaptureState::Building;
    CaptureContext *p = CreateContext();
    if (p) {
        g_lib.pCapture = p;
        if (BuildGraph(p)) {
            g_lib.state = CaptureState::Open;
            return true;
        }
        // A failed first open leaves nothing behind, so the next open builds anew.
        g_lib.pCapture = nullptr;
        StopWorker(p);
        TearDownGraph(p);
        p->pBuilder.Reset();
        FreeContext(p);
    }
    g_lib.state = CaptureState::None;
    return false;
}

LONG &InterfaceOpens(Holder who)
{
    return who == Holder::Tuner ? g_lib.nTunerOpens : g_lib.nVbiOpens;
}

bool IsDyingWorker()
{
    return g_lib.pDying && g_lib.pDying->dwWorkerId == GetCurrentThreadId();
}

// dying, without the library lock: the worker stops, the graph goes, the card is free.
void Dismantle(CaptureContext *p)
{
    const bool bFromCallback = GetCurrentThreadId() == p->dwWorkerId;
    if (bFromCallback)
        p->bStop = 1;
    else
        StopWorker(p);
    LibraryLock lock;
    TearDownGraph(p);
    p->pBuilder.Reset();
    g_lib.pDying = nullptr;
    g_lib.state = CaptureState::None;
    SetEvent(g_lib.hNoneDying);
    if (bFromCallback)
        p->bWorkerFrees = true;
    else
        FreeContext(p);
}

} // namespace

void InitCaptureLife()
{
    g_lib.state = CaptureState::None;
    g_lib.nOpenCount = g_lib.nTunerOpens = g_lib.nVbiOpens = 0;
    g_lib.pCapture = nullptr;
    g_lib.pDying = nullptr;
    g_lib.hNoneDying = CreateEventA(nullptr, TRUE, TRUE, nullptr);
}

void EndCaptureLife()
{
    if (g_lib.hNoneDying)
        CloseHandle(g_lib.hNoneDying);
    g_lib.hNoneDying = nullptr;
}

bool AcquireCaptureContext(Holder who, const std::function<void(bool bFirstOfInterface)> &opened)
{
    EnterCriticalSection(&g_lib.csLibrary);
    while (g_lib.state == CaptureState::Dying) {
        if (IsDyingWorker()) {
            LeaveCriticalSection(&g_lib.csLibrary);
            return false;
        }
        LeaveCriticalSection(&g_lib.csLibrary);
        WaitForSingleObject(g_lib.hNoneDying, INFINITE);
        EnterCriticalSection(&g_lib.csLibrary);
    }
    const bool bAcquired = g_lib.state == CaptureState::Open || BuildCapture();
    if (bAcquired) {
        ++g_lib.nOpenCount;
        const bool bFirst = InterfaceOpens(who)++ == 0;
        opened(bFirst);
    }
    LeaveCriticalSection(&g_lib.csLibrary);
    return bAcquired;
}

bool ReleaseCaptureContext(Holder who, PEXDRV_HANDLE hHolder, const std::function<void(bool bLastOfInterface)> &closing)
{
    CaptureContext *pLast = nullptr;
    {
        LibraryLock lock;
        const bool bValid = who == Holder::Tuner ? ValidateTunerHandle(hHolder) : ValidateCaptureHandle(hHolder);
        // A close beyond the interface's opens would take another holder's count.
        if (!bValid || InterfaceOpens(who) <= 0)
            return false;
        closing(InterfaceOpens(who) == 1);
        --InterfaceOpens(who);
        if (--g_lib.nOpenCount > 0)
            return true;
        pLast = g_lib.pCapture;
        g_lib.pCapture = nullptr;
        g_lib.pDying = pLast;
        g_lib.state = CaptureState::Dying;
        ResetEvent(g_lib.hNoneDying);
    }
    Dismantle(pLast);
    return true;
}

void FreeWorkerOwnedContext(CaptureContext *p)
{
    CloseHandle(p->hWorker);
    FreeContext(p);
}

} // namespace pexdrv
