#include "LimitedUser.h"
#include "ImportEntry.h"
#include <windows.h>
#include <set>
#include <stdexcept>
#include <string>

namespace testsupport {

namespace {

// Rights that change a key, its values or its permissions.
const REGSAM kChangeRights = KEY_SET_VALUE | KEY_CREATE_SUB_KEY | KEY_CREATE_LINK | DELETE | WRITE_DAC |
                             WRITE_OWNER | GENERIC_WRITE | GENERIC_ALL;

struct LimitedState {
    bool bActive = false;
    int nRefusals = 0;
    CRITICAL_SECTION cs;
    std::set<HKEY> *pMachineKeys = nullptr;  // handles opened below HKEY_LOCAL_MACHINE
    decltype(&RegOpenKeyExA) pfnOpen = nullptr;
    decltype(&RegCreateKeyExA) pfnCreate = nullptr;
    decltype(&RegCloseKey) pfnClose = nullptr;
};
LimitedState g_limited;

struct Lock {
    Lock() { EnterCriticalSection(&g_limited.cs); }
    ~Lock() { LeaveCriticalSection(&g_limited.cs); }
};

bool IsMachineKey(HKEY hKey)
{
    Lock lock;
    return hKey == HKEY_LOCAL_MACHINE || g_limited.pMachineKeys->count(hKey) != 0;
}

LONG Refuse()
{
    Lock lock;
    ++g_limited.nRefusals;
    return ERROR_ACCESS_DENIED;
}

LONG Remember(LONG lResult, HKEY hParent, PHKEY phResult)
{
    if (lResult == ERROR_SUCCESS && IsMachineKey(hParent)) {
        Lock lock;
        g_limited.pMachineKeys->insert(*phResult);
    }
    return lResult;
}

LONG WINAPI LimitedRegOpenKeyExA(HKEY hKey, LPCSTR pszSubKey, DWORD dwOptions, REGSAM samDesired, PHKEY phResult)
{
    if (IsMachineKey(hKey) && (samDesired & kChangeRights))
        return Refuse();
    return Remember(g_limited.pfnOpen(hKey, pszSubKey, dwOptions, samDesired, phResult), hKey, phResult);
}

LONG WINAPI LimitedRegCreateKeyExA(HKEY hKey, LPCSTR pszSubKey, DWORD dwReserved, LPSTR pszClass, DWORD dwOptions,
                                   REGSAM samDesired, LPSECURITY_ATTRIBUTES pSecurity, PHKEY phResult,
                                   LPDWORD pdwDisposition)
{
    if (!IsMachineKey(hKey))
        return g_limited.pfnCreate(hKey, pszSubKey, dwReserved, pszClass, dwOptions, samDesired, pSecurity,
                                   phResult, pdwDisposition);
    if (samDesired & kChangeRights)
        return Refuse();
    // An existing key opens for reading; a missing one would have to be created.
    const LONG lResult = g_limited.pfnOpen(hKey, pszSubKey, 0, samDesired, phResult);
    if (lResult == ERROR_FILE_NOT_FOUND)
        return Refuse();
    if (lResult == ERROR_SUCCESS && pdwDisposition)
        *pdwDisposition = REG_OPENED_EXISTING_KEY;
    return Remember(lResult, hKey, phResult);
}

template <typename F> struct MachineRefusal;
template <typename... Args> struct MachineRefusal<LONG(WINAPI *)(HKEY, Args...)> {
    static LONG(WINAPI *s_pfnReal)(HKEY, Args...);
    static LONG WINAPI Call(HKEY hKey, Args... args)
    {
        if (IsMachineKey(hKey))
            return Refuse();
        return s_pfnReal(hKey, args...);
    }
};
template <typename... Args> LONG(WINAPI *MachineRefusal<LONG(WINAPI *)(HKEY, Args...)>::s_pfnReal)(HKEY, Args...);

LONG WINAPI LimitedRegCloseKey(HKEY hKey)
{
    {
        Lock lock;
        g_limited.pMachineKeys->erase(hKey);
    }
    return g_limited.pfnClose(hKey);
}

struct StandIn {
    const char *pszFunction;
    void *pStandIn;
    void **ppReal;  // where the stand-in finds the real function
    void **ppEntry;
    void *pReal;
};

template <typename F> void **RealSlot(F &pfn)
{
    return reinterpret_cast<void **>(&pfn);
}

StandIn g_standIns[] = {
    {"RegOpenKeyExA", reinterpret_cast<void *>(LimitedRegOpenKeyExA), RealSlot(g_limited.pfnOpen), nullptr,
     nullptr},
    {"RegCreateKeyExA", reinterpret_cast<void *>(LimitedRegCreateKeyExA), RealSlot(g_limited.pfnCreate), nullptr,
     nullptr},
    {"RegSetValueExA", reinterpret_cast<void *>(&MachineRefusal<decltype(&RegSetValueExA)>::Call),
     RealSlot(MachineRefusal<decltype(&RegSetValueExA)>::s_pfnReal), nullptr, nullptr},
    {"RegDeleteValueA", reinterpret_cast<void *>(&MachineRefusal<decltype(&RegDeleteValueA)>::Call),
     RealSlot(MachineRefusal<decltype(&RegDeleteValueA)>::s_pfnReal), nullptr, nullptr},
    {"RegDeleteKeyA", reinterpret_cast<void *>(&MachineRefusal<decltype(&RegDeleteKeyA)>::Call),
     RealSlot(MachineRefusal<decltype(&RegDeleteKeyA)>::s_pfnReal), nullptr, nullptr},
    {"RegCloseKey", reinterpret_cast<void *>(LimitedRegCloseKey), RealSlot(g_limited.pfnClose), nullptr, nullptr},
};

} // namespace

LimitedUser::LimitedUser()
{
    if (g_limited.bActive)
        throw std::logic_error("one limited user at a time");
    HMODULE hAdvapi = GetModuleHandleA("advapi32.dll");
    InitializeCriticalSection(&g_limited.cs);
    g_limited.pMachineKeys = new std::set<HKEY>;
    g_limited.nRefusals = 0;
    g_limited.bActive = true;
    // The real functions first, so that a stand-in never meets an empty slot.
    for (StandIn &s : g_standIns) {
        void *pReal = reinterpret_cast<void *>(GetProcAddress(hAdvapi, s.pszFunction));
        if (!pReal)
            throw std::runtime_error(std::string("no ") + s.pszFunction);
        *s.ppReal = pReal;
    }
    // A function the program does not import is one its code cannot call.
    for (StandIn &s : g_standIns) {
        s.ppEntry = FindImportEntry(s.pszFunction);
        if (s.ppEntry) {
            s.pReal = *s.ppEntry;
            SetImportEntry(s.ppEntry, s.pStandIn);
        }
    }
}

LimitedUser::~LimitedUser()
{
    for (StandIn &s : g_standIns)
        if (s.ppEntry) {
            SetImportEntry(s.ppEntry, s.pReal);
            s.ppEntry = nullptr;
        }
    delete g_limited.pMachineKeys;
    g_limited.pMachineKeys = nullptr;
    DeleteCriticalSection(&g_limited.cs);
    g_limited.bActive = false;
}

int LimitedUser::Refusals() const
{
    Lock lock;
    return g_limited.nRefusals;
}

} // namespace testsupport
