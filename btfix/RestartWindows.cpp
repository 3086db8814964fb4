#include "RestartWindows.h"

OpenProcessTokenProc g_pfnOpenProcessToken = OpenProcessToken;
ExitWindowsExProc g_pfnExitWindowsEx = ExitWindowsEx;

namespace {

// Best effort: whatever fails here, the restart is still asked for, so that
// Windows 98 restarts as before and an NT system says no only if it must.
void EnableShutdownPrivilege()
{
    HANDLE hToken = nullptr;
    if (!g_pfnOpenProcessToken(GetCurrentProcess(), TOKEN_ADJUST_PRIVILEGES | TOKEN_QUERY, &hToken))
        return;
    TOKEN_PRIVILEGES privileges = {};
    privileges.PrivilegeCount = 1;
    privileges.Privileges[0].Attributes = SE_PRIVILEGE_ENABLED;
    if (LookupPrivilegeValueA(nullptr, SE_SHUTDOWN_NAME, &privileges.Privileges[0].Luid))
        AdjustTokenPrivileges(hToken, FALSE, &privileges, 0, nullptr, nullptr);
    CloseHandle(hToken);
}

} // namespace

BOOL RestartWindows()
{
    EnableShutdownPrivilege();
    return g_pfnExitWindowsEx(EWX_REBOOT, 0);
}
