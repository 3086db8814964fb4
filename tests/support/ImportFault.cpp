#include "ImportFault.h"
#include "ImportEntry.h"
#include <windows.h>
#include <cstring>
#include <stdexcept>

namespace testsupport {

// The extern declaration in the header gives this constant external linkage; without it a const
// here would be private to this source.
const char kProfileWriter[] = "WritePrivateProfileStringA";

namespace {

struct FaultState {
    const char *pszFunction = nullptr;
    int nFailAt = 0;
    bool bAndAfter = false;
    int nCalls = 0;
    void *pReal = nullptr;     // what the entry held
    void **ppEntry = nullptr;  // the entry
};
// A non-null ppEntry also marks a fault as armed.
FaultState g_fault;

// True when this call is the one that fails.
bool Hit()
{
    ++g_fault.nCalls;
    // With nFailAt 3, call 3 alone fails, or with bAndAfter calls 3, 4, 5 and so on; 0 fails none
    // but still counts.
    return g_fault.nFailAt > 0 &&
           (g_fault.bAndAfter ? g_fault.nCalls >= g_fault.nFailAt : g_fault.nCalls == g_fault.nFailAt);
}

template <typename F> F Real()
{
    return reinterpret_cast<F>(g_fault.pReal);
}

// A registry function that refuses as a key the user may not change: the
// stand-in of each takes its arguments as the real function does.
template <typename F> struct RefusingRegistryCall;
template <typename... Args> struct RefusingRegistryCall<LONG(WINAPI *)(Args...)> {
    static LONG WINAPI Call(Args... args)
    {
        if (Hit())
            return ERROR_ACCESS_DENIED;
        return Real<LONG(WINAPI *)(Args...)>()(args...);
    }
};
// The argument only lets the compiler deduce F; its value is not used.
template <typename F> void *Refusing(F)
{
    return reinterpret_cast<void *>(&RefusingRegistryCall<F>::Call);
}

LONG WINAPI FailRegCloseKey(HKEY hKey)
{
    // A close that fails still gives the handle back: the caller cannot retry.
    const LONG lResult = Real<decltype(&RegCloseKey)>()(hKey);
    return Hit() ? ERROR_INVALID_HANDLE : lResult;
}

BOOL WINAPI FailWritePrivateProfileStringA(LPCSTR pszSection, LPCSTR pszKey, LPCSTR pszValue, LPCSTR pszFile)
{
    if (Hit()) {
        // The function itself returns just FALSE, so the reason travels in the last error, whereas
        // the registry functions return their code.
        SetLastError(ERROR_DISK_FULL);
        return FALSE;
    }
    return Real<decltype(&WritePrivateProfileStringA)>()(pszSection, pszKey, pszValue, pszFile);
}

const struct {
    const char *pszFunction;
    void *pStandIn;
} kStandIns[] = {
    {"RegOpenKeyExA", Refusing(&RegOpenKeyExA)},
    {"RegCreateKeyExA", Refusing(&RegCreateKeyExA)},
    {"RegSetValueExA", Refusing(&RegSetValueExA)},
    {"RegQueryValueExA", Refusing(&RegQueryValueExA)},
    {"RegEnumKeyExA", Refusing(&RegEnumKeyExA)},
    {"RegEnumValueA", Refusing(&RegEnumValueA)},
    {"RegDeleteKeyA", Refusing(&RegDeleteKeyA)},
    {"RegCloseKey", reinterpret_cast<void *>(FailRegCloseKey)},
    {kProfileWriter, reinterpret_cast<void *>(FailWritePrivateProfileStringA)},
};

} // namespace

ImportFault::ImportFault(const char *pszFunction, int nFailAt, bool bAndAfter)
{
    if (g_fault.ppEntry)
        throw std::logic_error("one import fault at a time");
    void *pStandIn = nullptr;
    for (const auto &s : kStandIns)
        if (strcmp(s.pszFunction, pszFunction) == 0)
            pStandIn = s.pStandIn;
    void **ppEntry = FindImportEntry(pszFunction);
    // Checked before g_fault changes, so a throw leaves no fault armed.
    if (pStandIn == nullptr || ppEntry == nullptr)
        throw std::invalid_argument(std::string("no import fault for ") + pszFunction);
    g_fault = FaultState{pszFunction, nFailAt, bAndAfter, 0, *ppEntry, ppEntry};
    SetImportEntry(ppEntry, pStandIn);
}

ImportFault::~ImportFault()
{
    SetImportEntry(g_fault.ppEntry, g_fault.pReal);
    // Clearing ppEntry lets the next fault be armed.
    g_fault = FaultState();
}

int ImportFault::Calls() const
{
    return g_fault.nCalls;
}

bool ImportFault::Failed() const
{
    return g_fault.nFailAt > 0 && g_fault.nCalls >= g_fault.nFailAt;
}

int SweepFailingCalls(const char *pszFunction, bool bAndAfter, const std::function<void()> &fnPrepare,
                      const std::function<void()> &fnRun, const std::function<void(int)> &fnCheck)
{
    int nCalls;
    fnPrepare();
    {
        // The enclosing block restores the entry before fnPrepare runs again, so only the calls of
        // fnRun are counted.
        ImportFault count(pszFunction, 0);
        fnRun();
        nCalls = count.Calls();
    }
    // A run of 3 calls leads to 3 failing runs, 4 runs in all; with no calls, fnCheck is not
    // called.
    for (int nFailAt = 1; nFailAt <= nCalls; ++nFailAt) {
        fnPrepare();
        {
            ImportFault fault(pszFunction, nFailAt, bAndAfter);
            fnRun();
        }
        // The fault has ended by now, so the check's own calls reach the real function.
        fnCheck(nFailAt);
    }
    return nCalls;
}

const std::vector<std::string> &RegistryFunctions()
{
    static const std::vector<std::string> names = [] {
        std::vector<std::string> list;
        // Built from kStandIns, so a registry row added there joins the list; the prefix test
        // leaves out the profile writer.
        for (const auto &s : kStandIns)
            if (strncmp(s.pszFunction, "Reg", 3) == 0)
                list.push_back(s.pszFunction);
        return list;
    }();
    return names;
}

} // namespace testsupport
