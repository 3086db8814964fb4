// The library's entry point: load and unload.
#include "Driver.h"

BOOL WINAPI DllMain(HINSTANCE hInstance, DWORD dwReason, LPVOID pReserved)
{
    switch (dwReason) {
    case DLL_PROCESS_ATTACH:
        DisableThreadLibraryCalls(hInstance);
        pexdrv::Attach(hInstance);
        break;
    case DLL_PROCESS_DETACH:
        // Windows passes a non-null pReserved when the process is ending, and null when
        // FreeLibrary or a failed load unloads the library.
        pexdrv::Detach(pReserved != nullptr);
        break;
    default:
        break;
    }
    return TRUE;
}
