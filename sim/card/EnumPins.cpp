/*
 * Walks the filter's pins by index, asking the filter for its pin count at each step. The filter
 * reference taken at construction keeps PinCount and PinAt usable for the enumerator's lifetime,
 * and a clone takes its own.
 */
#include "EnumPins.h"

#include <new>

#include "SimFilter.h"
#include "SimPin.h"
#include "SimState.h"

namespace simcard {

CEnumPins::CEnumPins(CSimFilter *pFilter, int nPosition)
    : m_pFilter(pFilter), m_nPosition(nPosition)
{
    m_pFilter->AddRef();
}

CEnumPins::~CEnumPins()
{
    m_pFilter->Release();
}

STDMETHODIMP CEnumPins::Next(ULONG cPins, IPin **ppPins, ULONG *pcFetched)
{
    if (!ppPins || (cPins > 1 && !pcFetched))
        return E_POINTER;
    ULONG nFetched = 0;
    while (nFetched < cPins && m_nPosition < m_pFilter->PinCount()) {
        CSimPin *pPin = m_pFilter->PinAt(m_nPosition++);
        // This reference belongs to the caller, who must release each pin received, also when Next
        // returns S_FALSE after a partial fill.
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
    // With 2 pins and position 1, Skip(2) exceeds the 1 left, so the position goes to the end.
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
