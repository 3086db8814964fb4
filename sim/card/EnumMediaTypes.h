// Enumerator of a pin's one media type; holds a reference to the pin.
#pragma once
#include <windows.h>
#include <strmif.h>

namespace simcard {

class CSimPin;

class CEnumMediaTypes final : public IEnumMediaTypes {
public:
    CEnumMediaTypes(CSimPin *pPin, ULONG nPosition);

    STDMETHODIMP QueryInterface(REFIID riid, void **ppv) override;
    STDMETHODIMP_(ULONG) AddRef() override;
    STDMETHODIMP_(ULONG) Release() override;
    STDMETHODIMP Next(ULONG cTypes, AM_MEDIA_TYPE **ppTypes, ULONG *pcFetched) override;
    STDMETHODIMP Skip(ULONG cTypes) override;
    STDMETHODIMP Reset() override;
    STDMETHODIMP Clone(IEnumMediaTypes **ppEnum) override;

private:
    ~CEnumMediaTypes();

    LONG m_cRef;
    CSimPin *m_pPin;
    ULONG m_nPosition;
};

} // namespace simcard
