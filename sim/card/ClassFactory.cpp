#include "ClassFactory.h"

#include "Filters.h"
#include "SimState.h"

namespace simcard {

CClassFactory::CClassFactory(SimRole role, int nUnit) : m_cRef(1), m_role(role), m_nUnit(nUnit)
{
    ObjectCreated();
}

CClassFactory::~CClassFactory()
{
    ObjectDestroyed();
}

STDMETHODIMP CClassFactory::QueryInterface(REFIID riid, void **ppv)
{
    if (!ppv)
        return E_POINTER;
    if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IClassFactory)) {
        *ppv = static_cast<IClassFactory *>(this);
        AddRef();
        return S_OK;
    }
    *ppv = nullptr;
    return E_NOINTERFACE;
}

STDMETHODIMP_(ULONG) CClassFactory::AddRef()
{
    return InterlockedIncrement(&m_cRef);
}

STDMETHODIMP_(ULONG) CClassFactory::Release()
{
    LONG cRef = InterlockedDecrement(&m_cRef);
    if (cRef == 0)
        delete this;
    return cRef;
}

STDMETHODIMP CClassFactory::CreateInstance(IUnknown *pOuter, REFIID riid, void **ppv)
{
    if (!ppv)
        return E_POINTER;
    *ppv = nullptr;
    if (pOuter)
        return CLASS_E_NOAGGREGATION;
    if (Fails(m_role, SIM_STEP_CREATE))
        return E_FAIL;
    return CreateFilter(m_role, m_nUnit, riid, ppv);
}

STDMETHODIMP CClassFactory::LockServer(BOOL bLock)
{
    simcard::LockServer(bLock != FALSE);
    return S_OK;
}

} // namespace simcard

namespace simcard {

HRESULT CreateFilter(SimRole role, int nUnit, REFIID riid, void **ppv)
{
    switch (role) {
    case SIM_ROLE_TUNER:
        return CreateTvTunerFilter(nUnit, riid, ppv);
    case SIM_ROLE_TVAUDIO:
        return CreateTvAudioFilter(nUnit, riid, ppv);
    case SIM_ROLE_CROSSBAR:
        return CreateCrossbarFilter(nUnit, riid, ppv);
    case SIM_ROLE_CAPTURE:
        return CreateCaptureFilter(nUnit, riid, ppv);
    case SIM_ROLE_TRANSFORM:
        return CreateTransformFilter(nUnit, riid, ppv);
    case SIM_ROLE_VBI:
        return CreateVbiFilter(nUnit, riid, ppv);
    case SIM_ROLE_RENDER:
        return CreateRenderFilter(nUnit, riid, ppv);
    default:
        return CLASS_E_CLASSNOTAVAILABLE;
    }
}

} // namespace simcard
