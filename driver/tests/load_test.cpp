// Several threads opening, using and closing both interfaces while the worker
// delivers as fast as the card produces: no deadlock, no torn statistics
// record, and nothing left behind after a thousand cycles.
#include "DriverFixture.h"

#include "ProcessCounts.h"
#include "TestThread.h"

#include <algorithm>

using namespace drivertest;
using pexdrv::g_lib;
using namespace testsupport;

namespace {

// Atomic because the driver delivers on a thread of its own while the test's threads run.
std::atomic<LONG> g_nFields;

void WINAPI CountingCallback(PEXDRV_HANDLE, DWORD, VbiLineBlock *)
{
    ++g_nFields;
}

// Far beyond a run's time natively (seconds): reaching it means the threads
// wait for each other. The test's own time limit is five minutes.
constexpr DWORD kDeadlockMs = 240000;

} // namespace

class LoadTest : public DriverTest {};

TEST_F(LoadTest, AThousandInterleavedCyclesLeaveNothingBehind)
{
    constexpr int kCycles = 1000;
    UseTypicalMixer();
    g_nFields = 0;

    const HandleBaseline handles = MeasureHandles(CountingCallback);
    const DWORD dwThreads = ThreadCount();
    const LONG nObjects = Record().nLiveObjects;

    std::atomic<bool> bRunning{true};
    std::atomic<LONG> nTorn{0}, nFailures{0};
    auto Check = [&](const char *pszCall, LONG lCode) {
        if (lCode == 0)
            return true;
        ++nFailures;
        printf("%s returned %ld\n", pszCall, static_cast<long>(lCode));
        return false;
    };
    std::atomic<LONG> nMostTuners{0};
    const auto Produce = [&] {
        while (bRunning) {
            // Never two graphs holding the card at once.
            nMostTuners = std::max(nMostTuners.load(), Record().nInstances[SIM_ROLE_TUNER]);
            SimCard_ProduceBatches(1);
            Sleep(1);
        }
    };
    const auto CycleVbi = [&] {
        for (int i = 0; i < kCycles; ++i) {
            PEXDRV_HANDLE hVbi = 0;
            if (!Check("VBIDRV_Open", VBIDRV_Open(0, &hVbi, CountingCallback)))
                continue;
            Check("VBIDRV_SetScanLines", VBIDRV_SetScanLines(hVbi, 0x1FFE00));
            if (i % 10 == 0)
                Check("VBIDRV_Resume", VBIDRV_Resume(hVbi));
            Check("VBIDRV_Close", VBIDRV_Close(hVbi));
        }
    };
    const auto CycleTuner = [&] {
        for (int i = 0; i < kCycles; ++i) {
            PEXDRV_HANDLE hTuner = 0;
            if (!Check("TNDRV_Open", TNDRV_Open(0, &hTuner, 0)))
                continue;
            Check("TNDRV_SetChannel", TNDRV_SetChannel(hTuner, TNDRV_CHANNEL_TERRESTRIAL(1 + i % 62), 0));
            LONG lChannel = 0;
            Check("TNDRV_GetChannel", TNDRV_GetChannel(hTuner, &lChannel));
            Check("TNDRV_SetMute", TNDRV_SetMute(hTuner, i % 2));
            Check("TNDRV_Close", TNDRV_Close(hTuner));
        }
    };
    const auto CycleReader = [&] {
        for (int i = 0; i < kCycles; ++i) {
            PEXDRV_HANDLE hVbi = 0;
            if (!Check("VBIDRV_Open", VBIDRV_Open(0, &hVbi, CountingCallback)))
                continue;
            Check("VBIDRV_SetScanLines", VBIDRV_SetScanLines(hVbi, 0x1FFE00));
            for (int n = 0; n < 3; ++n) {
                VbiDiagRecord records[12];
                Check("VBIDRV_GetDiagInfo", VBIDRV_GetDiagInfo(hVbi, records, sizeof records[0]));
                for (const VbiDiagRecord &rec : records) {
                    // The card's received statuses are 0 to 15.
                    if (rec.dwSlots > 1200 || rec.dwReceived > rec.dwSlots || rec.dwStatusSum > 15 * rec.dwReceived)
                        ++nTorn;
                }
                if (n == 1)
                    Check("VBIDRV_ClearDiagInfo", VBIDRV_ClearDiagInfo(hVbi));
            }
            Check("VBIDRV_Close", VBIDRV_Close(hVbi));
        }
    };
    {
        TestThread producer(Produce, kDeadlockMs);
        {
            TestThread vbi(CycleVbi, kDeadlockMs), tuner(CycleTuner, kDeadlockMs), reader(CycleReader, kDeadlockMs);
        }  // the cycles have ended
        bRunning = false;
    }

    EXPECT_EQ(nFailures, 0);
    EXPECT_EQ(nTorn, 0);
    EXPECT_EQ(nMostTuners, 1);
    EXPECT_EQ(Record().nMostInstances[SIM_ROLE_TUNER], 1);
    EXPECT_GT(g_nFields, 0) << "the worker delivered during the run";
    EXPECT_EQ(g_lib.nOpenCount, 0);
    EXPECT_EQ(g_lib.pCapture, nullptr);
    EXPECT_TRUE(NoFilterAlive());
    EXPECT_EQ(Record().nLiveObjects, nObjects);
    EXPECT_EQ(ThreadCount(), dwThreads);
    // The handles as they were, but for the platform's own leak per graph built.
    EXPECT_EQ(handles.Changes(), "");
    const LONG nBuilt = Record().nCreated[SIM_ROLE_TUNER] - handles.nGraphs;
    printf("fields delivered: %ld, batches produced %ld, fetched %ld, graphs built %ld\n",
           static_cast<long>(g_nFields.load()), static_cast<long>(Record().nBatchesProduced),
           static_cast<long>(Record().nBatchesFetched), static_cast<long>(nBuilt));
}

// The graph's own lookups are not safe against a state change running beside
// them: tuner calls on a graph that one thread keeps running and pausing must
// still find every interface.
TEST_F(LoadTest, TunerCallsBesideStateChangesAlwaysFindTheGraph)
{
    constexpr int kRounds = 2000;
    UseTypicalMixer();
    PEXDRV_HANDLE hVbi = 0, hTuner = 0;
    ASSERT_EQ(VBIDRV_Open(0, &hVbi, CountingCallback), 0);
    ASSERT_EQ(TNDRV_Open(0, &hTuner, 0), 0);

    std::atomic<bool> bRunning{true};
    std::atomic<LONG> nStateFailures{0};
    LONG nTunerFailures = 0;
    {
        TestThread changer([&] {
            while (bRunning) {
                nStateFailures += VBIDRV_Resume(hVbi) != 0;
                nStateFailures += VBIDRV_Suspend(hVbi) != 0;
            }
        }, kDeadlockMs);
        for (int i = 0; i < kRounds; ++i) {
            LONG lChannel = 0;
            nTunerFailures += TNDRV_SetMute(hTuner, i % 2) != 0;
            nTunerFailures += TNDRV_GetChannel(hTuner, &lChannel) != 0;
        }
        bRunning = false;
    }

    EXPECT_EQ(nTunerFailures, 0);
    EXPECT_EQ(nStateFailures, 0);
    EXPECT_EQ(TNDRV_Close(hTuner), 0);
    EXPECT_EQ(VBIDRV_Close(hVbi), 0);
}
