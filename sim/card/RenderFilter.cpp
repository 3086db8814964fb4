/*
 * Keeps up to 64 VBI batches in a ring buffer and hands them out one at a time through
 * IVbiDataSource. QueueBatches fills the ring, called by the pace thread or on demand, and signals
 * the caller's event; GetData takes batches from the oldest end. Settings are read under the state
 * lock before the queue lock is taken, and the queue lock guards the ring and the event. Entering
 * the running state starts the pace thread if pacing is on; any other state stops it.
 */
#include "RenderFilter.h"

#include <new>

#include "Filters.h"
#include "SimState.h"

namespace simcard {

CRenderFilter::CRenderFilter(int nUnit)
    : CSimFilter(SIM_ROLE_RENDER, nUnit), m_nHead(0), m_nQueued(0), m_nNextBatch(1),
      m_hNotify(nullptr), m_hPaceThread(nullptr), m_hPaceStop(nullptr)
{
    InitializeCriticalSection(&m_csQueue);
    AddRenderFilter(this);
}

CRenderFilter::~CRenderFilter()
{
    // First leave the list, so that no test call reaches a filter being destroyed.
    RemoveRenderFilter(this);
    // The pace thread uses this object and its queue lock, so it must have ended before either
    // goes away.
    StopPacing();
    DeleteCriticalSection(&m_csQueue);
}

HRESULT CRenderFilter::QueryRoleInterface(REFIID riid, void **ppv)
{
    if (IsEqualIID(riid, IID_IVbiDataSource) && !LacksInterface(SIM_ROLE_RENDER)) {
        *ppv = static_cast<IVbiDataSource *>(this);
        AddRef();
        return S_OK;
    }
    return E_NOINTERFACE;
}

void CRenderFilter::QueueBatches(LONG nBatches)
{
    // Read once, so that all batches of one call share the same failed lines.
    DWORD dwFailedLines;
    {
        StateLock lock;
        dwFailedLines = Settings().dwFailedLines;
    }
    LONG nDropped = 0;
    {
        EnterCriticalSection(&m_csQueue);
        for (LONG i = 0; i < nBatches; ++i) {
            if (m_nQueued == kMaxQueued) {
                // A full queue loses its oldest batch, as a receiver that falls behind would.
                m_nHead = (m_nHead + 1) % kMaxQueued;
                --m_nQueued;
                ++nDropped;
            }
            // The first free slot behind the newest batch. With head 5 and 64 queued, the drop
            // above moves the head to 6 and leaves 63, so the slot is (6 + 63) % 64 = 5, the one
            // just freed.
            int nSlot = (m_nHead + m_nQueued) % kMaxQueued;
            MakeBatch(m_nNextBatch++, dwFailedLines, m_batches[nSlot]);
            ++m_nQueued;
        }
        // One signal covers the whole group, because GetData signals again while batches remain.
        if (nBatches > 0)
            Notify();
        LeaveCriticalSection(&m_csQueue);
    }
    StateLock lock;
    Record().nBatchesProduced += nBatches;
    Record().nBatchesDropped += nDropped;
}

STDMETHODIMP CRenderFilter::Flush()
{
    // Only the indexes are reset. The event is left as it is, so a waiter may still wake and get
    // S_FALSE from GetData.
    EnterCriticalSection(&m_csQueue);
    m_nHead = 0;
    m_nQueued = 0;
    LeaveCriticalSection(&m_csQueue);
    return S_OK;
}

void CRenderFilter::Notify()
{
    if (m_hNotify && !SetEvent(m_hNotify))
        CountStaleEvent();
}

STDMETHODIMP CRenderFilter::SetNotifyEvent(HANDLE hEvent)
{
    RecordNotifyEvent(hEvent);
    // After a refusal the filter keeps signalling its previous event.
    if (Fails(SIM_ROLE_RENDER, SIM_STEP_SET_NOTIFY))
        return E_FAIL;
    EnterCriticalSection(&m_csQueue);
    m_hNotify = hEvent;
    // Batches queued before the event was given would otherwise stay unannounced until the next
    // one arrives.
    if (m_nQueued > 0)
        Notify();
    LeaveCriticalSection(&m_csQueue);
    return S_OK;
}

STDMETHODIMP CRenderFilter::GetDataSize(DWORD *pcbData)
{
    if (!pcbData)
        return E_POINTER;
    DWORD cbBatch;
    {
        StateLock lock;
        cbBatch = Settings().cbBatch;
    }
    EnterCriticalSection(&m_csQueue);
    *pcbData = m_nQueued > 0 ? cbBatch : 0;
    LeaveCriticalSection(&m_csQueue);
    return S_OK;
}

// The buffer must hold kBatchSize bytes, whatever GetDataSize reported. An empty queue gives
// S_FALSE, which passes SUCCEEDED, so callers must check for S_OK before using the data.
STDMETHODIMP CRenderFilter::GetData(BYTE *pbData)
{
    if (!pbData)
        return E_POINTER;
    if (Fails(SIM_ROLE_RENDER, SIM_STEP_GET_DATA)) {
        StateLock lock;
        Record().nFetchesRefused += 1;
        return E_FAIL;
    }
    bool bFetched = false;
    EnterCriticalSection(&m_csQueue);
    if (m_nQueued > 0) {
        CopyMemory(pbData, m_batches[m_nHead], kBatchSize);
        m_nHead = (m_nHead + 1) % kMaxQueued;
        --m_nQueued;
        bFetched = true;
        // The event is auto-reset and wakes one fetch: signal again for the next batch.
        if (m_nQueued > 0)
            Notify();
    }
    LeaveCriticalSection(&m_csQueue);
    if (!bFetched)
        return S_FALSE;
    StateLock lock;
    Record().nBatchesFetched += 1;
    return S_OK;
}

void CRenderFilter::OnStateChanged(FILTER_STATE state)
{
    bool bPaced;
    {
        StateLock lock;
        // Sampled at the state change; a running pace thread does not look at the setting again.
        bPaced = Settings().bPaced != FALSE;
    }
    if (state == State_Running && bPaced)
        StartPacing();
    else
        StopPacing();
    // A running filter may signal at any moment up to its stop: the event
    // must still be open then. Checked here, where a race would hide it.
    DWORD dwFlags;
    EnterCriticalSection(&m_csQueue);
    if (state == State_Stopped && m_hNotify && !GetHandleInformation(m_hNotify, &dwFlags))
        CountStaleEvent();
    LeaveCriticalSection(&m_csQueue);
}

DWORD WINAPI CRenderFilter::PaceThread(LPVOID pParam)
{
    auto *pThis = static_cast<CRenderFilter *>(pParam);
    // The wait is both timer and stop signal: 66 ms without the event queues one batch, and the
    // set event ends the loop.
    while (WaitForSingleObject(pThis->m_hPaceStop, kPaceMs) == WAIT_TIMEOUT)
        pThis->QueueBatches(1);
    return 0;
}

void CRenderFilter::StartPacing()
{
    if (m_hPaceThread)
        return;
    m_hPaceStop = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    if (!m_hPaceStop)
        return;
    m_hPaceThread = CreateThread(nullptr, 0, PaceThread, this, 0, nullptr);
    if (!m_hPaceThread) {
        CloseHandle(m_hPaceStop);
        m_hPaceStop = nullptr;
    }
}

// Waits for the pace thread to return, so the caller must hold neither the state lock nor the
// queue lock, both of which QueueBatches takes on that thread. The handles are closed after the
// wait because the thread still uses m_hPaceStop until then.
void CRenderFilter::StopPacing()
{
    if (!m_hPaceThread)
        return;
    SetEvent(m_hPaceStop);
    WaitForSingleObject(m_hPaceThread, INFINITE);
    CloseHandle(m_hPaceThread);
    CloseHandle(m_hPaceStop);
    m_hPaceThread = nullptr;
    m_hPaceStop = nullptr;
}

HRESULT CreateRenderFilter(int nUnit, REFIID riid, void **ppv)
{
    return QueryNewObject(new (std::nothrow) CRenderFilter(nUnit), riid, ppv);
}

} // namespace simcard
