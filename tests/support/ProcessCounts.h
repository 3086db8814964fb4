// Resource counts of the calling process, for leak checks and soak runs.
#pragma once
#include <windows.h>

#include <map>
#include <set>
#include <string>
#include <vector>

namespace testsupport {

DWORD ThreadCount();
// The identifiers of the process's threads: a thread that ends and one that
// starts meanwhile do not cancel out, as they would in a count.
std::set<DWORD> ThreadIds();
// Open handles, from the system's handle list: Wine answers
// GetProcessHandleCount with 0. The functions that read that list throw
// std::runtime_error when the system does not give it.
DWORD HandleCount();
// Of those, the registry keys into the DirectShow device registry (a
// category's Instance keys, the user's ActiveMovie\devenum). Wine 8's device
// enumerator leaves one open for each entry it enumerates, however well the
// caller releases its monikers, enumerators and property bags.
DWORD DeviceRegistryKeys();
// Handles still open on the object that hObject refers to, hObject included.
ULONG HandlesOnObject(HANDLE hObject);

// The handles counted by object type and name ("Event ", "Key \REGISTRY\..."),
// the device registry keys together as one kind.
std::map<std::string, int> HandleCensus();
// What Wine 8 itself leaks for each filter graph a program builds: the
// unnamed event that the released graph leaves behind, and the device
// registry keys its device enumerator leaves open. Nothing on Windows.
struct GraphLeak {
    int nEvents;
    int nDeviceKeys;
};
// Measured from two censuses one graph apart (the device keys vary with the
// registered devices).
GraphLeak PlatformLeakPerGraph(const std::map<std::string, int> &before, const std::map<std::string, int> &after);
// The kinds whose count changed from before to after other than by the
// platform's leak for nGraphs graphs, each as "KIND: BEFORE -> AFTER".
std::vector<std::string> HandleChanges(const std::map<std::string, int> &before,
                                       const std::map<std::string, int> &after, int nGraphs,
                                       const GraphLeak &perGraph);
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
