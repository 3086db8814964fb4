// Base of the seven filters: IBaseFilter with its pins, graph membership,
// state changes and reference count, recorded in the card's shared state.
// Pins share the filter's reference count; the filter owns and deletes them.
#pragma once
#include <windows.h>
#include <strmif.h>

#include <string>
#include <vector>

#include "SimCardControl.h"

namespace simcard {

class CSimPin;

class CSimFilter : public IBaseFilter {
public:
    // IUnknown
    STDMETHODIMP QueryInterface(REFIID riid, void **ppv) override;
    STDMETHODIMP_(ULONG) AddRef() override;
    STDMETHODIMP_(ULONG) Release() override;
    // IPersist
    STDMETHODIMP GetClassID(CLSID *pClsid) override;
    // IMediaFilter
    STDMETHODIMP Stop() override;
    STDMETHODIMP Pause() override;
    STDMETHODIMP Run(REFERENCE_TIME tStart) override;
    STDMETHODIMP GetState(DWORD dwMilliSecsTimeout, FILTER_STATE *pState) override;
    STDMETHODIMP SetSyncSource(IReferenceClock *pClock) override;
    STDMETHODIMP GetSyncSource(IReferenceClock **ppClock) override;
    // IBaseFilter
    STDMETHODIMP EnumPins(IEnumPins **ppEnum) override;
    STDMETHODIMP FindPin(LPCWSTR pszId, IPin **ppPin) override;
    STDMETHODIMP QueryFilterInfo(FILTER_INFO *pInfo) override;
    STDMETHODIMP JoinFilterGraph(IFilterGraph *pGraph, LPCWSTR pszName) override;
    STDMETHODIMP QueryVendorInfo(LPWSTR *ppszVendorInfo) override;

    SimRole Role() const { return m_role; }
    FILTER_STATE State() const;
    int PinCount() const { return static_cast<int>(m_pins.size()); }
    // Not AddRef'd; valid while the filter lives.
    CSimPin *PinAt(int nIndex) const;

protected:
    CSimFilter(SimRole role, int nUnit);
    virtual ~CSimFilter();

    // The role's own interfaces; the base answers the DirectShow ones.
    virtual HRESULT QueryRoleInterface(REFIID riid, void **ppv);
    // Called after a state change took effect, outside the state lock.
    virtual void OnStateChanged(FILTER_STATE /*state*/) {}

private:
    HRESULT ChangeState(FILTER_STATE state, DWORD dwStep, REFERENCE_TIME tStart);

    LONG m_cRef;
    const SimRole m_role;
    const int m_nUnit;
    FILTER_STATE m_state;
    IFilterGraph *m_pGraph;   // not AddRef'd: the graph holds the filter
    std::wstring m_strName;
    IReferenceClock *m_pClock;
    std::vector<CSimPin *> m_pins;
    CRITICAL_SECTION m_csState;  // serialises state changes
};

// The IUnknown of a filter that adds role interfaces by multiple inheritance.
#define SIM_FILTER_UNKNOWN                                                          \
    STDMETHODIMP QueryInterface(REFIID riid, void **ppv) override                  \
    {                                                                               \
        return CSimFilter::QueryInterface(riid, ppv);                               \
    }                                                                               \
    STDMETHODIMP_(ULONG) AddRef() override { return CSimFilter::AddRef(); }         \
    STDMETHODIMP_(ULONG) Release() override { return CSimFilter::Release(); }

} // namespace simcard
