#include "ProcessCounts.h"

#include <tlhelp32.h>

namespace testsupport {

DWORD ThreadCount()
{
    DWORD n = 0;
    HANDLE hSnap = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
    THREADENTRY32 entry = {};
    entry.dwSize = sizeof entry;
    for (BOOL b = Thread32First(hSnap, &entry); b; b = Thread32Next(hSnap, &entry))
        n += entry.th32OwnerProcessID == GetCurrentProcessId();
    CloseHandle(hSnap);
    return n;
}

DWORD HandleCount()
{
    DWORD n = 0;
    if (GetProcessHandleCount(GetCurrentProcess(), &n) && n != 0)
        return n;
    // Handle values are multiples of four, handed out lowest first.
    for (ULONG_PTR h = 4; h < 0x10000; h += 4) {
        DWORD dwFlags;
        n += GetHandleInformation(reinterpret_cast<HANDLE>(h), &dwFlags) != 0;
    }
    return n;
}

SIZE_T PrivateBytes()
{
    SIZE_T cb = 0;
    MEMORY_BASIC_INFORMATION mbi;
    for (const char *p = nullptr; VirtualQuery(p, &mbi, sizeof mbi) == sizeof mbi;
         p = static_cast<const char *>(mbi.BaseAddress) + mbi.RegionSize) {
        if (mbi.State == MEM_COMMIT && mbi.Type == MEM_PRIVATE)
            cb += mbi.RegionSize;
    }
    return cb;
}

} // namespace testsupport
