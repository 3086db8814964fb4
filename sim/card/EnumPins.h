// Enumerator of a filter's pins; holds a reference to the filter.
#pragma once
#include <windows.h>
#include <strmif.h>

#include "ComObject.h"

namespace simcard {

class CSimFilter;

class CEnumPins final : public CComObject<IEnumPins, IID_IEnumPins> {
public:
    CEnumPins(CSimFilter *pFilter, int nPosition);

    STDMETHODIMP Next(ULONG cPins, IPin **ppPins, ULONG *pcFetched) override;
    STDMETHODIMP Skip(ULONG cPins) override;
    STDMETHODIMP Reset() override;
    STDMETHODIMP Clone(IEnumPins **ppEnum) override;

private:
    ~CEnumPins() override;

    CSimFilter *m_pFilter;
    int m_nPosition;
};

} // namespace simcard
