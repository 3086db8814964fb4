// Several threads opening, using and closing both interfaces while the worker
// delivers as fast as the card produces: no deadlock, no torn statistics
// record, and nothing left behind after a thousand cycles.
#include "DriverFixture.h"

#include <tlhelp32.h>

#include <thread>

using namespace drivertest;
using pexdrv::g_lib;

namespace {

std::atomic<LONG> g_nFields;

void WINAPI CountingCallback(PEXDRV_HANDLE, DWORD, VbiLineBlock *)
{
    ++g_nFields;
}

DWORD ThreadCount()
{
    DWORD n = 0;
    HANDLE hSnap = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
    THREADENTRY32 entry = {};
    entry.dwSize = sizeof entry;
    for (BOOL b = Thread32First(hSnap, &entry); b; b = Thread32Next(hSnap, &entry))
        n += entry.th32OwnerProcessID == GetCurrentProcessId();
    CloseHandle(hSnap);
    return n;
}

DWORD HandleCount()
{
    DWORD n = 0;
    GetProcessHandleCount(GetCurrentProcess(), &n);
    return n;
}

// COM for a thread of the test.
struct ComThread {
    ComThread() { CoInitializeEx(nullptr, COINIT_MULTITHREADED); }
    ~ComThread() { CoUninitialize(); }
};

} // namespace

class LoadTest : public DriverTest {};

TEST_F(LoadTest, AThousandInterleavedCyclesLeaveNothingBehind)
{
    constexpr int kCycles = 1000;
    UseTypicalMixer();
    g_nFields = 0;

    // One cycle first, so that what the platform keeps after first use is in the baseline.
    PEXDRV_HANDLE h = 0;
    ASSERT_EQ(VBIDRV_Open(0, &h, CountingCallback), 0);
    ASSERT_EQ(VBIDRV_Close(h), 0);
    ASSERT_EQ(TNDRV_Open(0, &h, 0), 0);
    ASSERT_EQ(TNDRV_Close(h), 0);
    const DWORD dwHandles = HandleCount();
    const DWORD dwThreads = ThreadCount();
    const LONG nObjects = Record().nLiveObjects;

    std::atomic<bool> bRunning{true};
    std::atomic<LONG> nTorn{0}, nFailures{0};
    std::thread producer([&] {
        while (bRunning) {
            SimCard_ProduceBatches(1);
            Sleep(1);
        }
    });
    std::thread vbi([&] {
        ComThread com;
        for (int i = 0; i < kCycles; ++i) {
            PEXDRV_HANDLE hVbi = 0;
            if (VBIDRV_Open(0, &hVbi, CountingCallback) != 0) {
                ++nFailures;
                continue;
            }
            nFailures += VBIDRV_SetScanLines(hVbi, 0x1FFE00) != 0;
            if (i % 10 == 0)
                nFailures += VBIDRV_Resume(hVbi) != 0;
            nFailures += VBIDRV_Close(hVbi) != 0;
        }
    });
    std::thread tuner([&] {
        ComThread com;
        for (int i = 0; i < kCycles; ++i) {
            PEXDRV_HANDLE hTuner = 0;
            if (TNDRV_Open(0, &hTuner, 0) != 0) {
                ++nFailures;
                continue;
            }
            nFailures += TNDRV_SetChannel(hTuner, TNDRV_CHANNEL_TERRESTRIAL(1 + i % 62), 0) != 0;
            LONG lChannel = 0;
            nFailures += TNDRV_GetChannel(hTuner, &lChannel) != 0;
            nFailures += TNDRV_SetMute(hTuner, i % 2) != 0;
            nFailures += TNDRV_Close(hTuner) != 0;
        }
    });
    std::thread reader([&] {
        ComThread com;
        for (int i = 0; i < kCycles; ++i) {
            PEXDRV_HANDLE hVbi = 0;
            if (VBIDRV_Open(0, &hVbi, CountingCallback) != 0) {
                ++nFailures;
                continue;
            }
            nFailures += VBIDRV_SetScanLines(hVbi, 0x1FFE00) != 0;
            for (int n = 0; n < 3; ++n) {
                VbiDiagRecord records[12];
                nFailures += VBIDRV_GetDiagInfo(hVbi, records, sizeof records[0]) != 0;
                for (const VbiDiagRecord &rec : records) {
                    // The card's received statuses are 0 to 15.
                    if (rec.dwSlots > 1200 || rec.dwReceived > rec.dwSlots || rec.dwStatusSum > 15 * rec.dwReceived)
                        ++nTorn;
                }
                if (n == 1)
                    nFailures += VBIDRV_ClearDiagInfo(hVbi) != 0;
            }
            nFailures += VBIDRV_Close(hVbi) != 0;
        }
    });
    vbi.join();
    tuner.join();
    reader.join();
    bRunning = false;
    producer.join();

    EXPECT_EQ(nFailures, 0);
    EXPECT_EQ(nTorn, 0);
    EXPECT_GT(g_nFields, 0) << "the worker delivered during the run";
    EXPECT_EQ(g_lib.nOpenCount, 0);
    EXPECT_EQ(g_lib.pCapture, nullptr);
    EXPECT_TRUE(NoFilterAlive());
    EXPECT_EQ(Record().nLiveObjects, nObjects);
    EXPECT_EQ(ThreadCount(), dwThreads);
    EXPECT_EQ(HandleCount(), dwHandles);
    printf("fields delivered: %ld, batches produced %ld, fetched %ld\n", static_cast<long>(g_nFields.load()),
           static_cast<long>(Record().nBatchesProduced), static_cast<long>(Record().nBatchesFetched));
}
