// The receiver service's render filter: one input pin and IVbiDataSource. It
// keeps a queue of raw VBI batches, filled at broadcast pace while the graph
// runs or on demand from a test, and signals the notify event for each batch.
#pragma once
#include <windows.h>

#include <cstdint>

#include "SimFilter.h"
#include "VbiBatch.h"
#include "VbiDataSource.h"

namespace simcard {

class CRenderFilter : public CSimFilter, public IVbiDataSource {
public:
    explicit CRenderFilter(int nUnit);

    SIM_FILTER_UNKNOWN

    // IVbiDataSource
    STDMETHODIMP Flush() override;
    STDMETHODIMP SetNotifyEvent(HANDLE hEvent) override;
    STDMETHODIMP GetDataSize(DWORD *pcbData) override;
    STDMETHODIMP GetData(BYTE *pbData) override;

    // Call with or without the state lock held, never with the queue lock held.
    void QueueBatches(LONG nBatches);

    static constexpr int kMaxQueued = 64;
    static constexpr DWORD kPaceMs = 66;  // about 15 batches (60 fields) a second

protected:
    ~CRenderFilter() override;
    HRESULT QueryRoleInterface(REFIID riid, void **ppv) override;
    void OnStateChanged(FILTER_STATE state) override;

private:
    static DWORD WINAPI PaceThread(LPVOID pParam);
    void StartPacing();
    void StopPacing();
    // Signals the notify event, counting a closed one. Queue lock held.
    void Notify();

    CRITICAL_SECTION m_csQueue;  // the queue, the event and the batch counter
    std::uint8_t m_batches[kMaxQueued][kBatchSize];
    int m_nHead;
    int m_nQueued;
    std::uint32_t m_nNextBatch;
    // The caller's event as given, as a real filter keeps it: the caller must
    // keep it open until the filter is stopped or has been given another.
    HANDLE m_hNotify;
    HANDLE m_hPaceThread;
    HANDLE m_hPaceStop;
};

} // namespace simcard
