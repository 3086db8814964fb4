// A pin of a simulated filter: one media type, direct connections only, and
// on the capture output pin the pin category through IKsPropertySet.
// Shares the reference count of its filter.
#pragma once
#include <windows.h>
#include <strmif.h>

#include <string>

#include "SimNames.h"

namespace simcard {

class CSimFilter;

class CSimPin final : public IPin, public IKsPropertySet {
public:
    // nId: the pin's number in its filter's description.
    CSimPin(CSimFilter *pFilter, const PinDesc &desc, int nId);
    ~CSimPin();

    // IUnknown
    STDMETHODIMP QueryInterface(REFIID riid, void **ppv) override;
    STDMETHODIMP_(ULONG) AddRef() override;
    STDMETHODIMP_(ULONG) Release() override;
    // IPin
    STDMETHODIMP Connect(IPin *pReceivePin, const AM_MEDIA_TYPE *pmt) override;
    STDMETHODIMP ReceiveConnection(IPin *pConnector, const AM_MEDIA_TYPE *pmt) override;
    STDMETHODIMP Disconnect() override;
    STDMETHODIMP ConnectedTo(IPin **ppPin) override;
    STDMETHODIMP ConnectionMediaType(AM_MEDIA_TYPE *pmt) override;
    STDMETHODIMP QueryPinInfo(PIN_INFO *pInfo) override;
    STDMETHODIMP QueryDirection(PIN_DIRECTION *pDir) override;
    STDMETHODIMP QueryId(LPWSTR *ppszId) override;
    STDMETHODIMP QueryAccept(const AM_MEDIA_TYPE *pmt) override;
    STDMETHODIMP EnumMediaTypes(IEnumMediaTypes **ppEnum) override;
    STDMETHODIMP QueryInternalConnections(IPin **apPin, ULONG *nPin) override;
    STDMETHODIMP EndOfStream() override;
    STDMETHODIMP BeginFlush() override;
    STDMETHODIMP EndFlush() override;
    STDMETHODIMP NewSegment(REFERENCE_TIME tStart, REFERENCE_TIME tStop, double dRate) override;
    // IKsPropertySet
    STDMETHODIMP Set(REFGUID guidPropSet, DWORD dwPropID, LPVOID pInstanceData,
                     DWORD cbInstanceData, LPVOID pPropData, DWORD cbPropData) override;
    STDMETHODIMP Get(REFGUID guidPropSet, DWORD dwPropID, LPVOID pInstanceData,
                     DWORD cbInstanceData, LPVOID pPropData, DWORD cbPropData,
                     DWORD *pcbReturned) override;
    STDMETHODIMP QuerySupported(REFGUID guidPropSet, DWORD dwPropID, DWORD *pTypeSupport) override;

    const std::wstring &Name() const { return m_strName; }
    // Identifiers are numbers, as kernel-streaming filters give them: unique
    // within the filter, where names may repeat (transform and VBI filters).
    const std::wstring &Id() const { return m_strId; }
    PIN_DIRECTION Direction() const { return m_desc.dir; }
    // The one media type this pin offers (output) or accepts (input).
    void GetMediaType(AM_MEDIA_TYPE *pmt) const;

private:
    bool Accepts(const AM_MEDIA_TYPE *pmt) const;
    HRESULT CheckConnectable(IPin *pPeer) const;

    CSimFilter *m_pFilter;   // owner; pins live and die with it
    const PinDesc &m_desc;
    const std::wstring m_strName;
    const std::wstring m_strId;
    IPin *m_pPeer;           // AddRef'd while connected
    AM_MEDIA_TYPE m_mt;      // the connection's type (no format block)
};

} // namespace simcard
