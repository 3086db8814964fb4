// Class factory of one filter class (role and unit).
#pragma once
#include <windows.h>
#include <unknwn.h>

#include "ComObject.h"
#include "SimCardControl.h"

namespace simcard {

class CClassFactory final : public CComObject<IClassFactory, IID_IClassFactory> {
public:
    CClassFactory(SimRole role, int nUnit);

    STDMETHODIMP CreateInstance(IUnknown *pOuter, REFIID riid, void **ppv) override;
    STDMETHODIMP LockServer(BOOL bLock) override;

private:
    SimRole m_role;
    int m_nUnit;
};

// Creates a filter of the role; defined with the filters.
HRESULT CreateFilter(SimRole role, int nUnit, REFIID riid, void **ppv);

} // namespace simcard
