/*
 * Walks a list of one entry: position 0 is before the media type, position 1 after it. Next lets
 * the pin fill a newly allocated type, Skip and Reset move just the position, and Clone starts a
 * second enumerator from the current one. The pin reference taken at construction keeps m_pPin
 * valid for Next and Clone.
 */
#include "EnumMediaTypes.h"

#include <new>

#include "SimPin.h"
#include "SimState.h"

namespace simcard {

namespace {
constexpr ULONG kTypeCount = 1;
}

CEnumMediaTypes::CEnumMediaTypes(CSimPin *pPin, ULONG nPosition)
    : m_pPin(pPin), m_nPosition(nPosition)
{
    m_pPin->AddRef();
}

CEnumMediaTypes::~CEnumMediaTypes()
{
    m_pPin->Release();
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
    // Comparing with what is left avoids overflow in the sum. From position 0, Skip(1) succeeds
    // and moves to 1; another Skip(1) finds 0 left and returns S_FALSE.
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
