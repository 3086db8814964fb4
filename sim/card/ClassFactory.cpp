/*
 * Turns a COM creation request into one of the simulated filters. The factory keeps the role and
 * unit it was built with, and CreateInstance hands both to CreateFilter, which picks the creation
 * function by role. A role outside the switch ends in CLASS_E_CLASSNOTAVAILABLE.
 */
#include "ClassFactory.h"

#include "Filters.h"
#include "SimState.h"

namespace simcard {

CClassFactory::CClassFactory(SimRole role, int nUnit) : m_role(role), m_nUnit(nUnit)
{
}

STDMETHODIMP CClassFactory::CreateInstance(IUnknown *pOuter, REFIID riid, void **ppv)
{
    if (!ppv)
        return E_POINTER;
    *ppv = nullptr;
    if (pOuter)
        return CLASS_E_NOAGGREGATION;
    // The configured refusal is tested here, before any filter object exists, so a refused request
    // leaves *ppv null.
    if (Fails(m_role, SIM_STEP_CREATE))
        return E_FAIL;
    return CreateFilter(m_role, m_nUnit, riid, ppv);
}

STDMETHODIMP CClassFactory::LockServer(BOOL bLock)
{
    // The namespace qualifier is needed: a plain LockServer would find this member function and
    // recurse.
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
