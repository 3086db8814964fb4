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

// The entry of pszFunction pointed at pStandIn for the object's lifetime
// (std::invalid_argument when the program does not import it).
class ImportStandIn {
public:
    ImportStandIn(const char *pszFunction, void *pStandIn);
    ~ImportStandIn();
    ImportStandIn(const ImportStandIn &) = delete;
    ImportStandIn &operator=(const ImportStandIn &) = delete;
    void *Real() const { return m_pReal; }  // what the entry held

private:
    void **m_ppEntry;
    void *m_pReal;
};

} // namespace testsupport
