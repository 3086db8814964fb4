// Makes one call of an imported Windows function fail inside this test
// program: the code under test is linked in and calls through the program's
// import address table, whose entry is pointed at a failing stand-in while the
// fault is armed. Nothing of the shipped programs changes.
#pragma once
#include <functional>
#include <string>
#include <vector>

namespace testsupport {

class ImportFault {
public:
    // Arms the fault: the nFailAt-th call (from 1) of pszFunction fails the way
    // the system reports a refused write (access denied, disk full), and with
    // bAndAfter every later call too (a full disk, a file another program
    // holds); nFailAt 0 only counts the calls. One fault at a time.
    ImportFault(const char *pszFunction, int nFailAt, bool bAndAfter = false);
    ~ImportFault();  // restores the entry
    ImportFault(const ImportFault &) = delete;
    ImportFault &operator=(const ImportFault &) = delete;

    int Calls() const;   // calls seen so far, the failed one included
    bool Failed() const; // the nFailAt-th call came
};

// Runs fnRun once counting the calls of pszFunction, then once for each of
// them with that call failing (and with bAndAfter every later one too):
// fnPrepare before every run, fnCheck after each failing one, given the
// number of the failed call. Returns the count.
int SweepFailingCalls(const char *pszFunction, bool bAndAfter, const std::function<void()> &fnPrepare,
                      const std::function<void()> &fnRun, const std::function<void(int)> &fnCheck);

// The registry functions the programs' passes call, and the profile writer.
const std::vector<std::string> &RegistryFunctions();
extern const char kProfileWriter[];

} // namespace testsupport
