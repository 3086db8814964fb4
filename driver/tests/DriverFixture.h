// pexdrv loaded in-process against the simulated card and the scripted
// mixer: the driver settings key pointing at a short copy of the card's INI
// file, the card registered, the library attached with the scripted mixer.
#pragma once
#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <vector>

#include "Driver.h"
#include "ProcessCounts.h"
#include "SimCardControl.h"
#include "Topologies.h"

namespace drivertest {

extern const char kDriversKey[];

// The first control of the installed mixers with this identifier, or null.
simmixer::Control *FindMixerControl(DWORD dwId);

// Callback counters shared with the worker thread.
struct Delivery {
    std::atomic<LONG> nCalls{0};
    std::atomic<LONG> nBadKind{0};
    VbiLineBlock last = {};
    std::vector<VbiLineBlock> blocks;  // every block, when keeping them
    bool bKeep = false;
    CRITICAL_SECTION cs;
    Delivery() { InitializeCriticalSection(&cs); }
    ~Delivery() { DeleteCriticalSection(&cs); }
};
extern Delivery *g_pDelivery;
void WINAPI RecordingCallback(PEXDRV_HANDLE hVbi, DWORD dwKind, VbiLineBlock *pBlock);

// The lines given to OutputDebugStringA while it lives, caught with a
// vectored handler before the platform passes them to a debugger.
class DebugLines {
public:
    DebugLines();
    ~DebugLines();
    DebugLines(const DebugLines &) = delete;
    DebugLines &operator=(const DebugLines &) = delete;
    std::vector<std::string> Lines() const;
    // The first line that contains TEXT, or an empty string.
    std::string Find(const char *pszText) const;

private:
    PVOID m_pHandler;
};

// The process's handles before a run, with the platform's own leak for each
// graph measured by building one more (what it keeps after first use is in
// the figures already: one cycle of each interface goes first).
struct HandleBaseline {
    std::map<std::string, int> handles;
    testsupport::GraphLeak perGraph;
    LONG nGraphs;  // graphs built by then
    // "" when the handles are as they were but for the platform's leak of the
    // graphs built since; otherwise the changed kinds, a line each.
    std::string Changes() const;
};
// Opens and closes both interfaces (the VBI one with CALLBACK) to measure it.
HandleBaseline MeasureHandles(VbiDataCallback pfnCallback);

class DriverTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Sets a key of the driver INI file (nullptr deletes it).
    void SetIni(const char *pszSection, const char *pszKey, const char *pszValue);
    // The scripted mixer's typical card with the tuner's line named in section "Tuner".
    void UseTypicalMixer();
    // Re-attaches the library, as a fresh load would.
    void Reload();

    static SimCardRecord Record();
    static LONG MixerValue(DWORD dwControl, size_t nIndex = 0);
    static std::vector<LONG> MixerValues(DWORD dwControl);
    // Queues batches and waits until the callback has seen nFields more fields.
    bool Deliver(LONG nBatches, LONG nFields, DWORD dwTimeoutMs = 5000);
    // Waits until the card counts no live filter of any role.
    static bool NoFilterAlive(DWORD dwTimeoutMs = 2000);

    std::string m_strIni;
    Delivery m_delivery;
};

} // namespace drivertest
