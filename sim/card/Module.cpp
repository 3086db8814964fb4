// The DLL's entry points: load and unload, class objects, unload query.
#include <windows.h>

#include <new>

#include "ClassFactory.h"
#include "SimNames.h"
#include "SimState.h"

namespace simcard {
// Registration uses this handle to find the path of the DLL.
HINSTANCE g_hModule = nullptr;
}

using namespace simcard;

extern "C" BOOL WINAPI DllMain(HINSTANCE hInstance, DWORD dwReason, LPVOID)
{
    if (dwReason == DLL_PROCESS_ATTACH) {
        g_hModule = hInstance;
        DisableThreadLibraryCalls(hInstance);
        // The state is set up at load, before a class object can be asked for.
        InitState();
    } else if (dwReason == DLL_PROCESS_DETACH) {
        FreeState();
    }
    return TRUE;
}

extern "C" HRESULT WINAPI DllGetClassObject(REFCLSID rclsid, REFIID riid, void **ppv)
{
    if (!ppv)
        return E_POINTER;
    *ppv = nullptr;
    SimRole role;
    int nUnit;
    if (!ParseFilterClsid(rclsid, &role, &nUnit))
        return CLASS_E_CLASSNOTAVAILABLE;
    CClassFactory *pFactory = new (std::nothrow) CClassFactory(role, nUnit);
    if (!pFactory)
        return E_OUTOFMEMORY;
    HRESULT hr = pFactory->QueryInterface(riid, ppv);
    // Drops the creation reference. If QueryInterface failed, this destroys the factory; otherwise
    // the caller holds the one remaining reference.
    pFactory->Release();
    return hr;
}

extern "C" HRESULT WINAPI DllCanUnloadNow(void)
{
    // Class factories and enumerators count as live objects too, so holding just a factory keeps
    // the DLL loaded.
    return LiveObjects() == 0 && ServerLocks() == 0 ? S_OK : S_FALSE;
}
