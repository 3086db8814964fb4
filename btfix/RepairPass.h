// One pass over the capture driver's class keys: repairs their "ENUM"
// entries and, when they had to be recreated, asks to restart Windows.
#pragma once
#include <windows.h>

enum PassMode { START_PASS, END_PASS };

void RunRepairPass(PassMode eMode);

// Set when a start pass recreated the entries and the user has not yet
// agreed to restart; it outlives the pass.
extern bool g_bRestartNeeded;

// The one call that restarts the machine; tests replace it.
typedef BOOL (*RestartWindowsProc)();
extern RestartWindowsProc g_pfnRestartWindows;
