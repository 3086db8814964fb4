// The test program's own import address table, where the fault and
// permission stand-ins take the place of Windows functions.
#pragma once

namespace testsupport {

// The entry of a function the program imports by name, or null.
void **FindImportEntry(const char *pszFunction);

// Points the entry at pTarget.
void SetImportEntry(void **ppEntry, void *pTarget);

} // namespace testsupport
