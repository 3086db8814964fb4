// IUnknown of the DLL's stand-alone COM objects (class factories, enumerators):
// own reference count, counted among the live objects while it exists.
#pragma once
#include <windows.h>
#include <unknwn.h>

#include "SimState.h"

namespace simcard {

template <class Interface, const IID &riidInterface>
class CComObject : public Interface {
public:
    STDMETHODIMP QueryInterface(REFIID riid, void **ppv) override
    {
        if (!ppv)
            return E_POINTER;
        if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, riidInterface)) {
            *ppv = static_cast<Interface *>(this);
            AddRef();
            return S_OK;
        }
        *ppv = nullptr;
        return E_NOINTERFACE;
    }
    STDMETHODIMP_(ULONG) AddRef() override { return InterlockedIncrement(&m_cRef); }
    STDMETHODIMP_(ULONG) Release() override
    {
        LONG cRef = InterlockedDecrement(&m_cRef);
        if (cRef == 0)
            delete this;
        return cRef;
    }

protected:
    CComObject() : m_cRef(1) { ObjectCreated(); }
    virtual ~CComObject() { ObjectDestroyed(); }

private:
    LONG m_cRef;
};

} // namespace simcard
