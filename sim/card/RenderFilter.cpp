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
    StopPacing();
    if (m_hNotify)
        CloseHandle(m_hNotify);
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
            int nSlot = (m_nHead + m_nQueued) % kMaxQueued;
            MakeBatch(m_nNextBatch++, dwFailedLines, m_batches[nSlot]);
            ++m_nQueued;
        }
        if (nBatches > 0 && m_hNotify)
            SetEvent(m_hNotify);
        LeaveCriticalSection(&m_csQueue);
    }
    StateLock lock;
    Record().nBatchesProduced += nBatches;
    Record().nBatchesDropped += nDropped;
}

STDMETHODIMP CRenderFilter::Flush()
{
    EnterCriticalSection(&m_csQueue);
    m_nHead = 0;
    m_nQueued = 0;
    LeaveCriticalSection(&m_csQueue);
    return S_OK;
}

STDMETHODIMP CRenderFilter::SetNotifyEvent(HANDLE hEvent)
{
    // A duplicate of our own keeps signalling safe after the caller closes its handle.
    HANDLE hOwn = nullptr;
    if (hEvent && !DuplicateHandle(GetCurrentProcess(), hEvent, GetCurrentProcess(), &hOwn, 0,
                                   FALSE, DUPLICATE_SAME_ACCESS))
        return HRESULT_FROM_WIN32(GetLastError());
    EnterCriticalSection(&m_csQueue);
    HANDLE hOld = m_hNotify;
    m_hNotify = hOwn;
    if (m_hNotify && m_nQueued > 0)
        SetEvent(m_hNotify);
    LeaveCriticalSection(&m_csQueue);
    if (hOld)
        CloseHandle(hOld);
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

STDMETHODIMP CRenderFilter::GetData(BYTE *pbData)
{
    if (!pbData)
        return E_POINTER;
    if (Fails(SIM_ROLE_RENDER, SIM_STEP_GET_DATA))
        return E_FAIL;
    bool bFetched = false;
    EnterCriticalSection(&m_csQueue);
    if (m_nQueued > 0) {
        CopyMemory(pbData, m_batches[m_nHead], kBatchSize);
        m_nHead = (m_nHead + 1) % kMaxQueued;
        --m_nQueued;
        bFetched = true;
        // The event is auto-reset and wakes one fetch: signal again for the next batch.
        if (m_nQueued > 0 && m_hNotify)
            SetEvent(m_hNotify);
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
        bPaced = Settings().bPaced != FALSE;
    }
    if (state == State_Running && bPaced)
        StartPacing();
    else
        StopPacing();
}

DWORD WINAPI CRenderFilter::PaceThread(LPVOID pParam)
{
    auto *pThis = static_cast<CRenderFilter *>(pParam);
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
