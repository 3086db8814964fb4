#include "EnumPins.h"

#include <new>

#include "SimFilter.h"
#include "SimPin.h"
#include "SimState.h"

namespace simcard {

CEnumPins::CEnumPins(CSimFilter *pFilter, int nPosition)
    : m_cRef(1), m_pFilter(pFilter), m_nPosition(nPosition)
{
    m_pFilter->AddRef();
    ObjectCreated();
}

CEnumPins::~CEnumPins()
{
    m_pFilter->Release();
    ObjectDestroyed();
}

STDMETHODIMP CEnumPins::QueryInterface(REFIID riid, void **ppv)
{
    if (!ppv)
        return E_POINTER;
    if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IEnumPins)) {
        *ppv = static_cast<IEnumPins *>(this);
        AddRef();
        return S_OK;
    }
    *ppv = nullptr;
    return E_NOINTERFACE;
}

STDMETHODIMP_(ULONG) CEnumPins::AddRef()
{
    return InterlockedIncrement(&m_cRef);
}

STDMETHODIMP_(ULONG) CEnumPins::Release()
{
    LONG cRef = InterlockedDecrement(&m_cRef);
    if (cRef == 0)
        delete this;
    return cRef;
}

STDMETHODIMP CEnumPins::Next(ULONG cPins, IPin **ppPins, ULONG *pcFetched)
{
    if (!ppPins || (cPins > 1 && !pcFetched))
        return E_POINTER;
    ULONG nFetched = 0;
    while (nFetched < cPins && m_nPosition < m_pFilter->PinCount()) {
        CSimPin *pPin = m_pFilter->PinAt(m_nPosition++);
        pPin->AddRef();
        ppPins[nFetched++] = pPin;
    }
    if (pcFetched)
        *pcFetched = nFetched;
    return nFetched == cPins ? S_OK : S_FALSE;
}

STDMETHODIMP CEnumPins::Skip(ULONG cPins)
{
    const int nLeft = m_pFilter->PinCount() - m_nPosition;
    if (cPins > static_cast<ULONG>(nLeft)) {
        m_nPosition = m_pFilter->PinCount();
        return S_FALSE;
    }
    m_nPosition += static_cast<int>(cPins);
    return S_OK;
}

STDMETHODIMP CEnumPins::Reset()
{
    m_nPosition = 0;
    return S_OK;
}

STDMETHODIMP CEnumPins::Clone(IEnumPins **ppEnum)
{
    if (!ppEnum)
        return E_POINTER;
    *ppEnum = new (std::nothrow) CEnumPins(m_pFilter, m_nPosition);
    return *ppEnum ? S_OK : E_OUTOFMEMORY;
}

} // namespace simcard
