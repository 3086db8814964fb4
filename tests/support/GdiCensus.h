// The GDI objects and device contexts that the code linked into this test
// program creates and releases, counted through the program's import table
// while a census is alive: what it made and never gave back is a leak. Wine
// gives no count of a process's GDI objects (GetGuiResources answers 0), and
// on Windows 9x a few objects lost per paint exhaust the GDI heap.
#pragma once
#include <map>
#include <string>

namespace testsupport {

class GdiCensus {
public:
    GdiCensus();   // starts counting: every creation and release from now on
    ~GdiCensus();  // restores the import table
    GdiCensus(const GdiCensus &) = delete;
    GdiCensus &operator=(const GdiCensus &) = delete;

    // Objects made since the start and not released, by the function that
    // made them ("CreateCompatibleDC", "GetDC", ...); empty when none.
    std::map<std::string, int> Alive() const;
    // Objects made since the start, released or not.
    int Made() const;
};

} // namespace testsupport
