#include "EnumMediaTypes.h"

#include <new>

#include "SimPin.h"
#include "SimState.h"

namespace simcard {

namespace {
constexpr ULONG kTypeCount = 1;
}

CEnumMediaTypes::CEnumMediaTypes(CSimPin *pPin, ULONG nPosition)
    : m_cRef(1), m_pPin(pPin), m_nPosition(nPosition)
{
    m_pPin->AddRef();
    ObjectCreated();
}

CEnumMediaTypes::~CEnumMediaTypes()
{
    m_pPin->Release();
    ObjectDestroyed();
}

STDMETHODIMP CEnumMediaTypes::QueryInterface(REFIID riid, void **ppv)
{
    if (!ppv)
        return E_POINTER;
    if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IEnumMediaTypes)) {
        *ppv = static_cast<IEnumMediaTypes *>(this);
        AddRef();
        return S_OK;
    }
    *ppv = nullptr;
    return E_NOINTERFACE;
}

STDMETHODIMP_(ULONG) CEnumMediaTypes::AddRef()
{
    return InterlockedIncrement(&m_cRef);
}

STDMETHODIMP_(ULONG) CEnumMediaTypes::Release()
{
    LONG cRef = InterlockedDecrement(&m_cRef);
    if (cRef == 0)
        delete this;
    return cRef;
}

STDMETHODIMP CEnumMediaTypes::Next(ULONG cTypes, AM_MEDIA_TYPE **ppTypes, ULONG *pcFetched)
{
    if (!ppTypes || (cTypes > 1 && !pcFetched))
        return E_POINTER;
    ULONG nFetched = 0;
    while (nFetched < cTypes && m_nPosition < kTypeCount) {
        // The caller frees the type with CoTaskMemFree (it has no format block).
        auto *pmt = static_cast<AM_MEDIA_TYPE *>(CoTaskMemAlloc(sizeof(AM_MEDIA_TYPE)));
        if (!pmt)
            break;
        m_pPin->GetMediaType(pmt);
        ppTypes[nFetched++] = pmt;
        ++m_nPosition;
    }
    if (pcFetched)
        *pcFetched = nFetched;
    return nFetched == cTypes ? S_OK : S_FALSE;
}

STDMETHODIMP CEnumMediaTypes::Skip(ULONG cTypes)
{
    if (cTypes > kTypeCount - m_nPosition) {
        m_nPosition = kTypeCount;
        return S_FALSE;
    }
    m_nPosition += cTypes;
    return S_OK;
}

STDMETHODIMP CEnumMediaTypes::Reset()
{
    m_nPosition = 0;
    return S_OK;
}

STDMETHODIMP CEnumMediaTypes::Clone(IEnumMediaTypes **ppEnum)
{
    if (!ppEnum)
        return E_POINTER;
    *ppEnum = new (std::nothrow) CEnumMediaTypes(m_pPin, m_nPosition);
    return *ppEnum ? S_OK : E_OUTOFMEMORY;
}

} // namespace simcard
