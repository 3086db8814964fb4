/*
 * Gives the filter roles a common COM base: identity, a reference count mirrored in the shared
 * record, pins, graph membership and state changes. Stop, Pause and Run all go through
 * ChangeState, which counts the request, applies a configured failure and otherwise changes the
 * state and calls OnStateChanged. QueryInterface answers the common interfaces and passes the rest
 * to QueryRoleInterface of the derived class. The state lock guards the record, the clock, the
 * graph pointer and the name, and is taken inside m_csState during a state change.
 */
#include "SimFilter.h"

#include <vfwmsgs.h>

#include <new>

#include "EnumPins.h"
#include "SimNames.h"
#include "SimPin.h"
#include "SimState.h"

namespace simcard {

CSimFilter::CSimFilter(SimRole role, int nUnit)
    : m_cRef(1), m_role(role), m_nUnit(nUnit), m_state(State_Stopped), m_pGraph(nullptr),
      m_pClock(nullptr)
{
    InitializeCriticalSection(&m_csState);
    ObjectCreated();
    DWORD dwMissing;
    {
        StateLock lock;
        Record().nInstances[role] += 1;
        if (Record().nInstances[role] > Record().nMostInstances[role])
            Record().nMostInstances[role] = Record().nInstances[role];
        Record().nCreated[role] += 1;
        // This matches the initial m_cRef of 1, the creation reference, which the creator must
        // release.
        Record().nRefs[role] += 1;
        dwMissing = Settings().dwMissingPins[role];
    }
    const RoleDesc &desc = Describe(role);
    for (int i = 0; i < desc.nPins; ++i) {
        // A pin left out does not renumber the others. With three pins and a mask of 0x1, the pins
        // numbered 1 and 2 remain, and PinAt returns them for indexes 0 and 1.
        if (!(dwMissing & (1u << i)))
            m_pins.push_back(new CSimPin(this, desc.pins[i], i));
    }
}

CSimFilter::~CSimFilter()
{
    // Pins count their references on the filter, so they are deleted directly instead of being
    // released.
    for (CSimPin *pPin : m_pins)
        delete pPin;
    if (m_pClock)
        m_pClock->Release();
    {
        StateLock lock;
        Record().nInstances[m_role] -= 1;
    }
    ObjectDestroyed();
    DeleteCriticalSection(&m_csState);
}

STDMETHODIMP CSimFilter::QueryInterface(REFIID riid, void **ppv)
{
    if (!ppv)
        return E_POINTER;
    // These interfaces form one inheritance chain, so one pointer serves them all, and IUnknown
    // yields the same address each time, as COM identity requires.
    if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IPersist) ||
        IsEqualIID(riid, IID_IMediaFilter) || IsEqualIID(riid, IID_IBaseFilter)) {
        *ppv = static_cast<IBaseFilter *>(this);
        AddRef();
        return S_OK;
    }
    *ppv = nullptr;
    // An override need only fill *ppv on success; on failure it is cleared here whatever the
    // override did.
    HRESULT hr = QueryRoleInterface(riid, ppv);
    if (FAILED(hr))
        *ppv = nullptr;
    return hr;
}

HRESULT CSimFilter::QueryRoleInterface(REFIID, void **)
{
    return E_NOINTERFACE;
}

STDMETHODIMP_(ULONG) CSimFilter::AddRef()
{
    LONG cRef = InterlockedIncrement(&m_cRef);
    StateLock lock;
    Record().nRefs[m_role] += 1;
    return cRef;
}

STDMETHODIMP_(ULONG) CSimFilter::Release()
{
    LONG cRef = InterlockedDecrement(&m_cRef);
    {
        StateLock lock;
        Record().nRefs[m_role] -= 1;
    }
    // The record was updated first because that needs m_role; after the delete only the local cRef
    // may be used.
    if (cRef == 0)
        delete this;
    return cRef;
}

STDMETHODIMP CSimFilter::GetClassID(CLSID *pClsid)
{
    if (!pClsid)
        return E_POINTER;
    *pClsid = FilterClsid(m_role, m_nUnit);
    return S_OK;
}

// Counts each request, even one that is then failed. A failed step leaves the state alone and
// skips the hook, so a render filter told to fail Stop goes on pacing.
HRESULT CSimFilter::ChangeState(FILTER_STATE state, DWORD dwStep, REFERENCE_TIME)
{
    EnterCriticalSection(&m_csState);
    bool bFail;
    {
        StateLock lock;
        SimCardRecord &rec = Record();
        if (dwStep == SIM_STEP_RUN)
            rec.nRunCalls[m_role] += 1;
        else if (dwStep == SIM_STEP_PAUSE)
            rec.nPauseCalls[m_role] += 1;
        else
            rec.nStopCalls[m_role] += 1;
        bFail = (Settings().dwFailures[m_role] & dwStep) != 0;
        if (!bFail) {
            m_state = state;
            rec.state[m_role] = state;
        }
    }
    // Called after the state lock is released, because the render filter's hook may wait for its
    // pace thread, which takes that lock. m_csState stays held so that two changes cannot start
    // and stop pacing at the same time.
    if (!bFail)
        OnStateChanged(state);
    LeaveCriticalSection(&m_csState);
    return bFail ? E_FAIL : S_OK;
}

STDMETHODIMP CSimFilter::Stop()
{
    return ChangeState(State_Stopped, SIM_STEP_STOP, 0);
}

STDMETHODIMP CSimFilter::Pause()
{
    return ChangeState(State_Paused, SIM_STEP_PAUSE, 0);
}

STDMETHODIMP CSimFilter::Run(REFERENCE_TIME tStart)
{
    return ChangeState(State_Running, SIM_STEP_RUN, tStart);
}

FILTER_STATE CSimFilter::State() const
{
    StateLock lock;
    return m_state;
}

// The timeout is ignored because a state change is complete when Stop, Pause or Run returns.
STDMETHODIMP CSimFilter::GetState(DWORD, FILTER_STATE *pState)
{
    if (!pState)
        return E_POINTER;
    *pState = State();
    // A live source delivers nothing while paused, and says so as real capture filters do.
    if (m_role == SIM_ROLE_CAPTURE && *pState == State_Paused)
        return VFW_S_CANT_CUE;
    return S_OK;
}

STDMETHODIMP CSimFilter::SetSyncSource(IReferenceClock *pClock)
{
    StateLock lock;
    // The new clock is referenced before the old one is released, so setting the same clock again
    // cannot drop its last reference in between.
    if (pClock)
        pClock->AddRef();
    if (m_pClock)
        m_pClock->Release();
    m_pClock = pClock;
    return S_OK;
}

STDMETHODIMP CSimFilter::GetSyncSource(IReferenceClock **ppClock)
{
    if (!ppClock)
        return E_POINTER;
    // Without a clock the call succeeds and returns null; otherwise the caller must release the
    // clock.
    StateLock lock;
    *ppClock = m_pClock;
    if (m_pClock)
        m_pClock->AddRef();
    return S_OK;
}

CSimPin *CSimFilter::PinAt(int nIndex) const
{
    // The pin list is fixed after construction, so it is read without a lock.
    if (nIndex < 0 || nIndex >= PinCount())
        return nullptr;
    return m_pins[nIndex];
}

STDMETHODIMP CSimFilter::EnumPins(IEnumPins **ppEnum)
{
    if (!ppEnum)
        return E_POINTER;
    *ppEnum = new (std::nothrow) CEnumPins(this, 0);
    return *ppEnum ? S_OK : E_OUTOFMEMORY;
}

STDMETHODIMP CSimFilter::FindPin(LPCWSTR pszId, IPin **ppPin)
{
    if (!pszId || !ppPin)
        return E_POINTER;
    for (CSimPin *pPin : m_pins) {
        // Compares the pin's number, not its name, which two pins may share. The reference handed
        // out keeps the whole filter alive.
        if (pPin->Id() == pszId) {
            *ppPin = pPin;
            pPin->AddRef();
            return S_OK;
        }
    }
    *ppPin = nullptr;
    return VFW_E_NOT_FOUND;
}

STDMETHODIMP CSimFilter::QueryFilterInfo(FILTER_INFO *pInfo)
{
    if (!pInfo)
        return E_POINTER;
    StateLock lock;
    // A longer name is cut to MAX_FILTER_NAME - 1 characters and still terminated.
    lstrcpynW(pInfo->achName, m_strName.c_str(), MAX_FILTER_NAME);
    pInfo->pGraph = m_pGraph;
    // The caller receives its own reference to the graph and must release it.
    if (m_pGraph)
        m_pGraph->AddRef();
    return S_OK;
}

STDMETHODIMP CSimFilter::JoinFilterGraph(IFilterGraph *pGraph, LPCWSTR pszName)
{
    StateLock lock;
    // A null graph means the filter is leaving, which also sets its role's unitInGraph to 0.
    m_pGraph = pGraph;
    m_strName = pszName ? pszName : L"";
    Record().unitInGraph[m_role] = pGraph ? m_nUnit : 0;
    return S_OK;
}

STDMETHODIMP CSimFilter::QueryVendorInfo(LPWSTR *ppszVendorInfo)
{
    if (!ppszVendorInfo)
        return E_POINTER;
    *ppszVendorInfo = nullptr;
    return E_NOTIMPL;
}

} // namespace simcard
