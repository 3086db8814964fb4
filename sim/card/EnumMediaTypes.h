// Enumerator of a pin's one media type; holds a reference to the pin.
#pragma once
#include <windows.h>
#include <strmif.h>

#include "ComObject.h"

namespace simcard {

class CSimPin;

class CEnumMediaTypes final : public CComObject<IEnumMediaTypes, IID_IEnumMediaTypes> {
public:
    CEnumMediaTypes(CSimPin *pPin, ULONG nPosition);

    STDMETHODIMP Next(ULONG cTypes, AM_MEDIA_TYPE **ppTypes, ULONG *pcFetched) override;
    STDMETHODIMP Skip(ULONG cTypes) override;
    STDMETHODIMP Reset() override;
    STDMETHODIMP Clone(IEnumMediaTypes **ppEnum) override;

private:
    ~CEnumMediaTypes() override;

    CSimPin *m_pPin;
    ULONG m_nPosition;
};

} // namespace simcard
