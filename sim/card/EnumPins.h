// Enumerator of a filter's pins; holds a reference to the filter.
#pragma once
#include <windows.h>
#include <strmif.h>

namespace simcard {

class CSimFilter;

class CEnumPins final : public IEnumPins {
public:
    CEnumPins(CSimFilter *pFilter, int nPosition);

    STDMETHODIMP QueryInterface(REFIID riid, void **ppv) override;
    STDMETHODIMP_(ULONG) AddRef() override;
    STDMETHODIMP_(ULONG) Release() override;
    STDMETHODIMP Next(ULONG cPins, IPin **ppPins, ULONG *pcFetched) override;
    STDMETHODIMP Skip(ULONG cPins) override;
    STDMETHODIMP Reset() override;
    STDMETHODIMP Clone(IEnumPins **ppEnum) override;

private:
    ~CEnumPins();

    LONG m_cRef;
    CSimFilter *m_pFilter;
    int m_nPosition;
};

} // namespace simcard
