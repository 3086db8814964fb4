// Restarting Windows on the user's consent. The NT family refuses
// ExitWindowsEx unless the caller's token has the shutdown privilege
// enabled; Windows 98 has no tokens, its token calls fail, and the restart
// goes ahead all the same.
#pragma once
#include <windows.h>

BOOL RestartWindows();

// The calls that begin and end the restart; tests replace them.
typedef BOOL(WINAPI *OpenProcessTokenProc)(HANDLE hProcess, DWORD dwAccess, PHANDLE phToken);
typedef BOOL(WINAPI *ExitWindowsExProc)(UINT uFlags, DWORD dwReserved);
extern OpenProcessTokenProc g_pfnOpenProcessToken;
extern ExitWindowsExProc g_pfnExitWindowsEx;
