/*
 * Connects pins directly to each other and answers what a graph asks about them. A connection
 * starts at the output pin: Connect offers its one media type to the peer's ReceiveConnection, and
 * each side then stores the other pin, with a reference, and the agreed type. A pin counts as
 * connected while m_pPeer is set; Disconnect clears it together with m_mt. References to a pin are
 * passed on to its filter, so a connected pin keeps the whole filter of a simulated peer alive.
 * Connecting and disconnecting both require a stopped filter.
 */
#include "SimPin.h"

#include <uuids.h>
#include <vfwmsgs.h>

#include <new>

#include "EnumMediaTypes.h"
#include "SimFilter.h"
#include "SimState.h"

namespace simcard {

CSimPin::CSimPin(CSimFilter *pFilter, const PinDesc &desc, int nId)
    : m_pFilter(pFilter), m_desc(desc), m_strName(desc.pszName), m_strId(std::to_wstring(nId)), m_pPeer(nullptr),
      m_mt{}
{
}

CSimPin::~CSimPin()
{
    // A graph disconnects pins before it lets go of a filter; a filter released
    // while still connected drops its own side here.
    if (m_pPeer)
        m_pPeer->Release();
}

STDMETHODIMP CSimPin::QueryInterface(REFIID riid, void **ppv)
{
    if (!ppv)
        return E_POINTER;
    // IKsPropertySet is offered only by a pin marked as capture pin, and even there the settings
    // can withhold it for the role. The check is made on each query, so a changed setting applies
    // to existing pins too.
    if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IPin)) {
        *ppv = static_cast<IPin *>(this);
    } else if (IsEqualIID(riid, IID_IKsPropertySet) && m_desc.bCapturePin &&
               !LacksInterface(m_pFilter->Role())) {
        *ppv = static_cast<IKsPropertySet *>(this);
    } else {
        *ppv = nullptr;
        return E_NOINTERFACE;
    }
    AddRef();
    return S_OK;
}

STDMETHODIMP_(ULONG) CSimPin::AddRef()
{
    // The pin has no count of its own; holding a pin holds its filter, which deletes the pins in
    // its destructor.
    return m_pFilter->AddRef();
}

STDMETHODIMP_(ULONG) CSimPin::Release()
{
    return m_pFilter->Release();
}

void CSimPin::GetMediaType(AM_MEDIA_TYPE *pmt) const
{
    *pmt = AM_MEDIA_TYPE{};
    pmt->majortype = *m_desc.pMajorType;
    pmt->subtype = *m_desc.pSubType;
    pmt->bFixedSizeSamples = TRUE;
    pmt->lSampleSize = 1;
    // No format block goes with the type, so a copy of the structure leaves the receiver nothing
    // to free.
    pmt->formattype = GUID_NULL;
}

bool CSimPin::Accepts(const AM_MEDIA_TYPE *pmt) const
{
    if (!pmt)
        return false;
    if (!IsEqualGUID(pmt->majortype, *m_desc.pMajorType))
        return false;
    // GUID_NULL in the pin's description takes any subtype, but GUID_NULL in pmt does not match a
    // pin that names a subtype.
    return IsEqualGUID(*m_desc.pSubType, GUID_NULL) || IsEqualGUID(pmt->subtype, *m_desc.pSubType);
}

// The order decides the result: a connected pin on a running filter reports
// VFW_E_ALREADY_CONNECTED, not VFW_E_NOT_STOPPED.
HRESULT CSimPin::CheckConnectable(IPin *pPeer) const
{
    if (!pPeer)
        return E_POINTER;
    if (m_pPeer)
        return VFW_E_ALREADY_CONNECTED;
    if (m_pFilter->State() != State_Stopped)
        return VFW_E_NOT_STOPPED;
    return S_OK;
}

STDMETHODIMP CSimPin::Connect(IPin *pReceivePin, const AM_MEDIA_TYPE *pmt)
{
    if (m_desc.dir != PINDIR_OUTPUT)
        return E_UNEXPECTED;
    HRESULT hr = CheckConnectable(pReceivePin);
    if (FAILED(hr))
        return hr;
    // The failure setting is tested before the peer is asked, so a forced failure here leaves the
    // peer untouched.
    if (Fails(m_pFilter->Role(), SIM_STEP_CONNECT))
        return VFW_E_NO_ACCEPTABLE_TYPES;
    AM_MEDIA_TYPE mt;
    GetMediaType(&mt);
    // A partial type from the caller must agree with ours where it says anything.
    if (pmt && ((!IsEqualGUID(pmt->majortype, GUID_NULL) && !IsEqualGUID(pmt->majortype, mt.majortype)) ||
                (!IsEqualGUID(pmt->subtype, GUID_NULL) && !IsEqualGUID(pmt->subtype, mt.subtype))))
        return VFW_E_NO_ACCEPTABLE_TYPES;
    // The peer is asked before anything is stored, so a refusal leaves this pin unconnected.
    hr = pReceivePin->ReceiveConnection(this, &mt);
    // Whatever the peer's reason, the caller sees this one code; a peer that is already connected
    // looks the same as one that rejects the type.
    if (FAILED(hr))
        return VFW_E_NO_ACCEPTABLE_TYPES;
    StateLock lock;
    m_pPeer = pReceivePin;
    m_pPeer->AddRef();
    m_mt = mt;
    return S_OK;
}

STDMETHODIMP CSimPin::ReceiveConnection(IPin *pConnector, const AM_MEDIA_TYPE *pmt)
{
    if (m_desc.dir != PINDIR_INPUT)
        return E_UNEXPECTED;
    HRESULT hr = CheckConnectable(pConnector);
    if (FAILED(hr))
        return hr;
    if (!pmt)
        return E_POINTER;
    PIN_DIRECTION dir;
    if (FAILED(pConnector->QueryDirection(&dir)) || dir != PINDIR_OUTPUT)
        return VFW_E_INVALID_DIRECTION;
    if (Fails(m_pFilter->Role(), SIM_STEP_CONNECT) || !Accepts(pmt))
        return VFW_E_TYPE_NOT_ACCEPTED;
    StateLock lock;
    m_pPeer = pConnector;
    m_pPeer->AddRef();
    m_mt = *pmt;
    // The structure was copied flat, and these pointers belong to the caller, so they must not be
    // kept beyond the call.
    m_mt.pUnk = nullptr;
    m_mt.cbFormat = 0;
    m_mt.pbFormat = nullptr;
    return S_OK;
}

STDMETHODIMP CSimPin::Disconnect()
{
    // Only this side is cleared; the peer keeps its reference to this pin until its own Disconnect
    // is called.
    if (m_pFilter->State() != State_Stopped)
        return VFW_E_NOT_STOPPED;
    IPin *pPeer;
    {
        StateLock lock;
        pPeer = m_pPeer;
        m_pPeer = nullptr;
        m_mt = AM_MEDIA_TYPE{};
    }
    if (!pPeer)
        return S_FALSE;
    // Released after the lock is left, since this may be the last reference and run the peer
    // filter's destructor.
    pPeer->Release();
    return S_OK;
}

STDMETHODIMP CSimPin::ConnectedTo(IPin **ppPin)
{
    if (!ppPin)
        return E_POINTER;
    StateLock lock;
    *ppPin = m_pPeer;
    if (!m_pPeer)
        return VFW_E_NOT_CONNECTED;
    m_pPeer->AddRef();
    return S_OK;
}

STDMETHODIMP CSimPin::ConnectionMediaType(AM_MEDIA_TYPE *pmt)
{
    if (!pmt)
        return E_POINTER;
    StateLock lock;
    if (!m_pPeer) {
        *pmt = AM_MEDIA_TYPE{};
        return VFW_E_NOT_CONNECTED;
    }
    *pmt = m_mt;
    return S_OK;
}

STDMETHODIMP CSimPin::QueryPinInfo(PIN_INFO *pInfo)
{
    if (!pInfo)
        return E_POINTER;
    pInfo->pFilter = m_pFilter;
    // The caller receives this reference through pInfo->pFilter and has to release it.
    m_pFilter->AddRef();
    pInfo->dir = m_desc.dir;
    lstrcpynW(pInfo->achName, m_strName.c_str(), MAX_PIN_NAME);
    return S_OK;
}

STDMETHODIMP CSimPin::QueryDirection(PIN_DIRECTION *pDir)
{
    if (!pDir)
        return E_POINTER;
    *pDir = m_desc.dir;
    return S_OK;
}

STDMETHODIMP CSimPin::QueryId(LPWSTR *ppszId)
{
    if (!ppszId)
        return E_POINTER;
    // The size includes the terminating null: the Id "1" takes (1 + 1) * 2 = 4 bytes. The caller
    // frees the string with CoTaskMemFree.
    size_t cb = (m_strId.size() + 1) * sizeof(WCHAR);
    *ppszId = static_cast<LPWSTR>(CoTaskMemAlloc(cb));
    if (!*ppszId)
        return E_OUTOFMEMORY;
    CopyMemory(*ppszId, m_strId.c_str(), cb);
    return S_OK;
}

STDMETHODIMP CSimPin::QueryAccept(const AM_MEDIA_TYPE *pmt)
{
    if (!pmt)
        return E_POINTER;
    return Accepts(pmt) ? S_OK : S_FALSE;
}

STDMETHODIMP CSimPin::EnumMediaTypes(IEnumMediaTypes **ppEnum)
{
    if (!ppEnum)
        return E_POINTER;
    *ppEnum = new (std::nothrow) CEnumMediaTypes(this, 0);
    return *ppEnum ? S_OK : E_OUTOFMEMORY;
}

STDMETHODIMP CSimPin::QueryInternalConnections(IPin **, ULONG *)
{
    // By DirectShow convention this answer means that every input pin of the filter feeds every
    // output pin.
    return E_NOTIMPL;
}

// Streaming notifications, here and in the three methods below, are accepted without any effect on
// the pin.
STDMETHODIMP CSimPin::EndOfStream()
{
    return S_OK;
}

STDMETHODIMP CSimPin::BeginFlush()
{
    return S_OK;
}

STDMETHODIMP CSimPin::EndFlush()
{
    return S_OK;
}

STDMETHODIMP CSimPin::NewSegment(REFERENCE_TIME, REFERENCE_TIME, double)
{
    return S_OK;
}

STDMETHODIMP CSimPin::Set(REFGUID, DWORD, LPVOID, DWORD, LPVOID, DWORD)
{
    return E_PROP_SET_UNSUPPORTED;
}

STDMETHODIMP CSimPin::Get(REFGUID guidPropSet, DWORD dwPropID, LPVOID, DWORD, LPVOID pPropData,
                          DWORD cbPropData, DWORD *pcbReturned)
{
    if (!IsEqualGUID(guidPropSet, AMPROPSETID_Pin))
        return E_PROP_SET_UNSUPPORTED;
    if (dwPropID != AMPROPERTY_PIN_CATEGORY)
        return E_PROP_ID_UNSUPPORTED;
    if (!pPropData)
        return E_POINTER;
    // A larger buffer is fine; only the size of one GUID is written and reported.
    if (cbPropData < sizeof(GUID))
        return E_UNEXPECTED;
    *static_cast<GUID *>(pPropData) = PIN_CATEGORY_CAPTURE;
    if (pcbReturned)
        *pcbReturned = sizeof(GUID);
    return S_OK;
}

STDMETHODIMP CSimPin::QuerySupported(REFGUID guidPropSet, DWORD dwPropID, DWORD *pTypeSupport)
{
    if (!IsEqualGUID(guidPropSet, AMPROPSETID_Pin))
        return E_PROP_SET_UNSUPPORTED;
    if (dwPropID != AMPROPERTY_PIN_CATEGORY)
        return E_PROP_ID_UNSUPPORTED;
    // The pointer is optional: a caller may pass null just to learn whether the property exists.
    if (pTypeSupport)
        *pTypeSupport = KSPROPERTY_SUPPORT_GET;
    return S_OK;
}

} // namespace simcard
