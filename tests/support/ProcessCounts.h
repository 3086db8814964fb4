// Resource counts of the calling process, for leak checks and soak runs.
#pragma once
#include <windows.h>

namespace testsupport {

DWORD ThreadCount();
// Open handles. Wine answers GetProcessHandleCount with 0; there the handle
// table is probed instead.
DWORD HandleCount();
// Committed private memory (what Windows calls private bytes; Wine leaves that
// counter at 0, so the address space is walked).
SIZE_T PrivateBytes();

} // namespace testsupport
