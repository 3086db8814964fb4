// The test program's own import address table: the code under test is linked
// in and calls the system through it, so a test can put a stand-in in front
// of an imported function while it runs. Nothing of the shipped programs changes.
#pragma once

namespace testsupport {

// The entry of the function imported by name, or null when the program does
// not import it.
void **FindImportEntry(const char *pszFunction);
// Points the entry at pTarget.
void SetImportEntry(void **ppEntry, void *pTarget);

} // namespace testsupport
