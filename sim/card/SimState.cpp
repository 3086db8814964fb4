/*
 * Backs the card's filters and the exported SimCard_ functions with a set of globals: filters
 * report into the record and ask for their configured faults, while the exports set those faults
 * and copy the record out. InitState has to run first, because it creates the critical section and
 * the filter list that the other functions use, and FreeState has to run last. The object,
 * server-lock and stale-event counters are interlocked, so counting needs no lock.
 */
#include "SimState.h"

#include <strmif.h>

#include <vector>

#include "RenderFilter.h"
#include "VbiBatch.h"

namespace simcard {

namespace {

CRITICAL_SECTION g_cs;
SimCardRecord g_record;
Config g_config;
LONG g_cLiveObjects = 0;
LONG g_cServerLocks = 0;
LONG g_cStaleEvents = 0;
std::vector<CRenderFilter *> *g_pRenderFilters = nullptr;

void ClearRecordAndConfig()
{
    // The duplicate handle belongs to the record, so it must be closed before the record is
    // overwritten, or it would leak.
    if (g_record.hNotifyEventWatch)
        CloseHandle(g_record.hNotifyEventWatch);
    const SimCardRecord old = g_record;
    g_record = SimCardRecord{};
    // Reference counts describe live objects, not what was asked: they survive a reset.
    for (int role = 0; role < SIM_ROLE_COUNT; ++role) {
        g_record.nInstances[role] = old.nInstances[role];
        // The peak restarts from the present count: with two instances alive it becomes 2, not 0.
        g_record.nMostInstances[role] = old.nInstances[role];
        g_record.nRefs[role] = old.nRefs[role];
        g_record.state[role] = -1;
    }
    g_record.lVideoInput = 1;
    g_record.lAudioMode = AMTVAUDIO_MODE_STEREO;
    g_config = Config{};
    g_config.cbBatch = kBatchSize;
    g_config.bPaced = TRUE;
}

} // namespace

StateLock::StateLock()
{
    EnterCriticalSection(&g_cs);
}

StateLock::~StateLock()
{
    LeaveCriticalSection(&g_cs);
}

SimCardRecord &Record()
{
    return g_record;
}

Config &Settings()
{
    return g_config;
}

bool Fails(SimRole role, DWORD dwStep)
{
    StateLock lock;
    // Tests for an overlap of bits: with failures 0x5, step 0x4 fails and step 0x2 does not.
    return (g_config.dwFailures[role] & dwStep) != 0;
}

bool LacksInterface(SimRole role)
{
    StateLock lock;
    return g_config.bMissingInterface[role] != FALSE;
}

void ObjectCreated()
{
    InterlockedIncrement(&g_cLiveObjects);
}

void ObjectDestroyed()
{
    InterlockedDecrement(&g_cLiveObjects);
}

LONG LiveObjects()
{
    // Exchanging 0 for 0 changes nothing, which makes this an atomic read.
    return InterlockedCompareExchange(&g_cLiveObjects, 0, 0);
}

void RecordNotifyEvent(HANDLE hEvent)
{
    StateLock lock;
    g_record.hNotifyEvent = hEvent;
    if (g_record.hNotifyEventWatch)
        CloseHandle(g_record.hNotifyEventWatch);
    g_record.hNotifyEventWatch = nullptr;
    // The duplicate refers to the same event but stays usable after the caller closes its own
    // handle.
    if (hEvent)
        DuplicateHandle(GetCurrentProcess(), hEvent, GetCurrentProcess(), &g_record.hNotifyEventWatch, 0, FALSE,
                        DUPLICATE_SAME_ACCESS);
}

void CountStaleEvent()
{
    InterlockedIncrement(&g_cStaleEvents);
}

void LockServer(bool bLock)
{
    if (bLock)
        InterlockedIncrement(&g_cServerLocks);
    else
        InterlockedDecrement(&g_cServerLocks);
}

LONG ServerLocks()
{
    return InterlockedCompareExchange(&g_cServerLocks, 0, 0);
}

void AddRenderFilter(CRenderFilter *pFilter)
{
    StateLock lock;
    g_pRenderFilters->push_back(pFilter);
}

void RemoveRenderFilter(CRenderFilter *pFilter)
{
    StateLock lock;
    for (auto it = g_pRenderFilters->begin(); it != g_pRenderFilters->end(); ++it) {
        if (*it == pFilter) {
            g_pRenderFilters->erase(it);
            // The erase invalidates the iterator, so the loop must stop here.
            break;
        }
    }
}

void InitState()
{
    InitializeCriticalSection(&g_cs);
    g_pRenderFilters = new std::vector<CRenderFilter *>;
    // Needs no lock of its own; on the first run the zero-initialised record holds no handle to
    // close.
    ClearRecordAndConfig();
}

void FreeState()
{
    delete g_pRenderFilters;
    g_pRenderFilters = nullptr;
    DeleteCriticalSection(&g_cs);
}

} // namespace simcard

using namespace simcard;

extern "C" {

void SimCard_Reset(void)
{
    StateLock lock;
    ClearRecordAndConfig();
    InterlockedExchange(&g_cStaleEvents, 0);
}

void SimCard_GetRecord(SimCardRecord *pRecord)
{
    if (!pRecord)
        return;
    StateLock lock;
    *pRecord = g_record;
    // These counters live outside the record, so the copy is completed from them. The copied watch
    // handle still belongs to the card and is closed by the next reset.
    pRecord->nLiveObjects = LiveObjects();
    pRecord->nServerLocks = ServerLocks();
    pRecord->nStaleEvents = InterlockedCompareExchange(&g_cStaleEvents, 0, 0);
}

void SimCard_SetFailures(SimRole role, DWORD dwSteps)
{
    if (role < 0 || role >= SIM_ROLE_COUNT)
        return;
    StateLock lock;
    // Replaces the earlier mask rather than adding to it; 0 clears the role's failures.
    g_config.dwFailures[role] = dwSteps;
}

void SimCard_SetMissingPins(SimRole role, DWORD dwPinMask)
{
    if (role < 0 || role >= SIM_ROLE_COUNT)
        return;
    StateLock lock;
    g_config.dwMissingPins[role] = dwPinMask;
}

void SimCard_SetMissingInterface(SimRole role, BOOL bMissing)
{
    if (role < 0 || role >= SIM_ROLE_COUNT)
        return;
    StateLock lock;
    g_config.bMissingInterface[role] = bMissing;
}

void SimCard_SetTvAudioMode(LONG lMode)
{
    StateLock lock;
    g_record.lAudioMode = lMode;
}

void SimCard_SetBatchSize(DWORD cbBatch)
{
    StateLock lock;
    g_config.cbBatch = cbBatch;
}

void SimCard_SetFailedLines(DWORD dwLineMask)
{
    StateLock lock;
    g_config.dwFailedLines = dwLineMask;
}

void SimCard_SetPaced(BOOL bPaced)
{
    StateLock lock;
    g_config.bPaced = bPaced;
}

LONG SimCard_ProduceBatches(LONG nBatches)
{
    StateLock lock;
    LONG nTaken = 0;
    for (CRenderFilter *pFilter : *g_pRenderFilters) {
        // The lock is held across this call so that no other thread can remove the filter
        // meanwhile. QueueBatches must not add or remove render filters: the lock is recursive and
        // would let it through, breaking this iteration.
        pFilter->QueueBatches(nBatches);
        ++nTaken;
    }
    return nTaken;
}

} // extern "C"
