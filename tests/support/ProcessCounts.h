// Resource counts of the calling process, for leak checks and soak runs.
#pragma once
#include <windows.h>

#include <map>
#include <string>

namespace testsupport {

DWORD ThreadCount();
// Open handles, from the system's handle list: Wine answers
// GetProcessHandleCount with 0.
DWORD HandleCount();
// Of those, the registry keys into the DirectShow device registry (a
// category's Instance keys, the user's ActiveMovie\devenum). Wine 8's device
// enumerator leaves one open for each entry it enumerates, however well the
// caller releases its monikers, enumerators and property bags.
DWORD DeviceRegistryKeys();
// The handles counted by object type and name ("Event", "Key \REGISTRY\..."),
// for comparing before and after. Under Wine it leaves out what Wine 8 itself
// leaks for every graph a program builds: those device registry keys, and the
// unnamed event that each filter graph leaves behind when released.
std::map<std::string, int> HandleCensus();
// Committed private memory of a process (what Windows calls private bytes;
// Wine leaves that counter at 0, so the address space is walked).
SIZE_T PrivateBytes(HANDLE hProcess = GetCurrentProcess());
// CPU seconds (user and kernel) that a process has used, from the system's
// process list (Wine answers GetProcessTimes on another process with the
// caller's own times); -1 when the process is not listed.
double ProcessCpuSeconds(DWORD dwProcessId);
// Bytes in use in every heap of the process.
SIZE_T HeapBytes();

} // namespace testsupport
