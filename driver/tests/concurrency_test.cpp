// The capture's life under several threads at once: a last close or an open
// from inside the callback while another thread opens or closes, callbacks
// calling into the library during the last close, and tuner calls from a
// third thread throughout. Each scenario runs many rounds; every wait is
// bounded, so a deadlock fails the test instead of hanging it.
#include "DriverFixture.h"

#include "TestThread.h"
#include "WaitUntil.h"

#include <cstdio>
#include <functional>
#include <initializer_list>

using namespace drivertest;
using pexdrv::g_lib;
using testsupport::TestThread;

namespace {

constexpr int kRounds = 40;
// Far beyond any step's time: reaching it means the threads wait for each other.
constexpr DWORD kDeadlockMs = 15000;

std::string CodeList(std::initializer_list<LONG> codes)
{
    std::string str;
    for (LONG l : codes)
        str += (str.empty() ? "" : " or ") + std::to_string(l);
    return str;
}

// What one round shares between the test, the callback and the other threads.
struct Round {
    PEXDRV_HANDLE hVbi = 0;
    PEXDRV_HANDLE hTuner = 0;  // valid from the first tuner open on, also while no tuner open is left
    HANDLE hInCallback = nullptr;  // manual reset: the callback has begun its part
    std::atomic<LONG> nCalls{0};
    std::atomic<bool> bOver{false};  // the callback's part is done, or the round ends
    CRITICAL_SECTION cs;
    std::vector<std::string> errors;

    Round()
    {
        InitializeCriticalSection(&cs);
        hInCallback = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    }
    ~Round()
    {
        CloseHandle(hInCallback);
        DeleteCriticalSection(&cs);
    }
    // Records a call whose code is none of those its documentation gives for the situation.
    void Expect(const char *pszCall, LONG lCode, std::initializer_list<LONG> allowed)
    {
        for (LONG l : allowed)
            if (lCode == l)
                return;
        EnterCriticalSection(&cs);
        errors.push_back(std::string(pszCall) + " returned " + std::to_string(lCode) + ", not " + CodeList(allowed));
        LeaveCriticalSection(&cs);
    }
    bool WaitForCallback() const { return WaitForSingleObject(hInCallback, kDeadlockMs) == WAIT_OBJECT_0; }
};
Round *g_pRound;

struct Scenario {
    const char *pszName;
    // Opens what the round holds, on the test's thread.
    void (*pfnSetUp)(Round &r);
    // Runs in each callback, on the worker, until the round is over.
    void (*pfnCallback)(Round &r, LONG nCall);
    // Runs on a second thread once the callback has begun its part.
    void (*pfnOther)(Round &r);
};

void WINAPI ScenarioCallback(PEXDRV_HANDLE, DWORD, VbiLineBlock *);
const Scenario *g_pScenario;

void WINAPI ScenarioCallback(PEXDRV_HANDLE, DWORD dwKind, VbiLineBlock *)
{
    Round &r = *g_pRound;
    if (dwKind != 1)
        r.Expect("the callback's kind", static_cast<LONG>(dwKind), {1});
    const LONG nCall = r.nCalls++;
    if (!r.bOver)
        g_pScenario->pfnCallback(r, nCall);
}

void OpenVbi(Round &r)
{
    r.Expect("VBIDRV_Open", VBIDRV_Open(0, &r.hVbi, ScenarioCallback), {0});
}

void OpenTunerAndVbi(Round &r)
{
    r.Expect("TNDRV_Open", TNDRV_Open(0, &r.hTuner, 0), {0});
    OpenVbi(r);
    r.Expect("VBIDRV_SetScanLines", VBIDRV_SetScanLines(r.hVbi, 0x1FFE00), {0});
}

// The last close from the callback; another thread opens the tuner meanwhile.
void CloseFromCallback(Round &r, LONG nCall)
{
    if (nCall != 0)
        return;
    SetEvent(r.hInCallback);
    r.Expect("VBIDRV_Close from the callback", VBIDRV_Close(r.hVbi), {0});
    r.bOver = true;
}

LONG OpenCount()
{
    return InterlockedCompareExchange(&g_lib.nOpenCount, 0, 0);
}

// Opens as soon as the callback's close has been counted, while its capture is dismantled.
void OpenTuneAndCloseTuner(Round &r)
{
    const DWORD dwStart = GetTickCount();
    while (OpenCount() != 0 && GetTickCount() - dwStart < kDeadlockMs)
        YieldProcessor();
    PEXDRV_HANDLE h = 0;
    r.Expect("TNDRV_Open", TNDRV_Open(0, &h, 0), {0});
    r.Expect("TNDRV_SetChannel", TNDRV_SetChannel(h, TNDRV_CHANNEL_TERRESTRIAL(8), 0), {0});
    r.Expect("TNDRV_Close", TNDRV_Close(h), {0});
}

// Another thread makes the last close; once it is counted, the callback opens.
// The new capture would have to wait until the dying one is dismantled, which
// waits for this callback to return: the open fails.
void OpenFromCallbackAfterTheClose(Round &r, LONG nCall, const char *pszCall, LONG (*pfnOpen)(), LONG lFailed)
{
    if (nCall != 0)
        return;
    SetEvent(r.hInCallback);
    if (!testsupport::WaitUntil([] { return OpenCount() == 0; }, kDeadlockMs))
        r.Expect("the other thread's close (open count)", g_lib.nOpenCount, {0});
    r.Expect(pszCall, pfnOpen(), {lFailed});
    r.bOver = true;
}

LONG OpenVbiWithoutCallback()
{
    PEXDRV_HANDLE h = 0;
    return VBIDRV_Open(0, &h, nullptr);
}

LONG OpenTuner()
{
    PEXDRV_HANDLE h = 0;
    return TNDRV_Open(0, &h, 0);
}

void CloseVbi(Round &r)
{
    r.Expect("VBIDRV_Close", VBIDRV_Close(r.hVbi), {0});
}

// Calls that take the library lock, in every callback, while the other thread closes both.
void CallLockedFunctions(Round &r, LONG nCall)
{
    SetEvent(r.hInCallback);
    VbiDiagRecord records[12];
    // Once the last close has counted, the VBI handle is refused and the graph gone.
    r.Expect("VBIDRV_GetDiagInfo from the callback", VBIDRV_GetDiagInfo(r.hVbi, records, sizeof records[0]), {0, 7});
    r.Expect("VBIDRV_SetScanLines from the callback", VBIDRV_SetScanLines(r.hVbi, 0x1FFE00), {0, 7});
    r.Expect("TNDRV_SetMute from the callback", TNDRV_SetMute(r.hTuner, nCall % 2), {0, 10});
}

void CloseTunerThenVbi(Round &r)
{
    r.Expect("TNDRV_Close", TNDRV_Close(r.hTuner), {0});
    r.Expect("VBIDRV_Close", VBIDRV_Close(r.hVbi), {0});
}

const Scenario kScenarios[] = {
    {"LastCloseFromTheCallbackWhileAnotherThreadOpens", OpenVbi, CloseFromCallback, OpenTuneAndCloseTuner},
    {"VbiOpenFromTheCallbackWhileAnotherThreadMakesTheLastClose", OpenVbi,
     [](Round &r, LONG n) { OpenFromCallbackAfterTheClose(r, n, "VBIDRV_Open from the callback", OpenVbiWithoutCallback, 8); },
     CloseVbi},
    {"TunerOpenFromTheCallbackWhileAnotherThreadMakesTheLastClose", OpenVbi,
     [](Round &r, LONG n) { OpenFromCallbackAfterTheClose(r, n, "TNDRV_Open from the callback", OpenTuner, 10); },
     CloseVbi},
    {"CallbackTakesTheLibraryLockDuringTheLastClose", OpenTunerAndVbi, CallLockedFunctions, CloseTunerThenVbi},
};

} // namespace

class ConcurrencyTest : public DriverTest, public ::testing::WithParamInterface<Scenario> {
protected:
    // Closes whatever a round left open, as its holders would.
    static void CloseLeftovers()
    {
        while (g_lib.nTunerOpens > 0)
            TNDRV_Close(g_lib.pTuner->hOwn);
        while (g_lib.nVbiOpens > 0 && g_lib.pCapture)
            VBIDRV_Close(g_lib.pCapture->hOwn);
    }
};

TEST_P(ConcurrencyTest, NoDeadlockNoSecondGraphNothingLeftAndEveryCodeAsDocumented)
{
    const Scenario &scenario = GetParam();
    g_pScenario = &scenario;
    Round warmUp;
    warmUp.bOver = true;
    g_pRound = &warmUp;
    const HandleBaseline handles = MeasureHandles(ScenarioCallback);
    // The tuner handle for the third thread: it stays valid after its close.
    PEXDRV_HANDLE hTuner = 0;
    ASSERT_EQ(TNDRV_Open(0, &hTuner, 0), 0);
    ASSERT_EQ(TNDRV_Close(hTuner), 0);
    const DWORD dwThreads = testsupport::ThreadCount();
    const LONG nObjects = Record().nLiveObjects;
    ASSERT_EQ(Record().nMostInstances[SIM_ROLE_TUNER], 1);

    int nFirstSecondGraph = 0;
    std::vector<std::string> errors;
    for (int nRound = 1; nRound <= kRounds; ++nRound) {
        Round r;
        g_pRound = &r;
        {
            // Tuner calls from a third thread throughout; the tuner handle
            // never becomes invalid, the graph comes and goes.
            std::atomic<bool> bRoundRunning{true};
            TestThread third([&] {
                for (LONG i = 0; bRoundRunning; ++i) {
                    LONG lValue = 0;
                    DWORD dwMode = 0;
                    r.Expect("TNDRV_GetMute", TNDRV_GetMute(hTuner, &lValue), {0});
                    r.Expect("TNDRV_SetChannel", TNDRV_SetChannel(hTuner, TNDRV_CHANNEL_TERRESTRIAL(1 + i % 62), 0), {0, 7});
                    r.Expect("TNDRV_GetChannel", TNDRV_GetChannel(hTuner, &lValue), {0, 7});
                    r.Expect("TNDRV_SetVideoMute", TNDRV_SetVideoMute(hTuner, i % 2), {0, 10});
                    r.Expect("TNDRV_GetOutputVoiceMode", TNDRV_GetOutputVoiceMode(hTuner, &dwMode), {0, 10});
                }
            }, kDeadlockMs);
            scenario.pfnSetUp(r);
            std::atomic<bool> bOtherDone{false};
            TestThread other([&] {
                if (r.WaitForCallback())
                    scenario.pfnOther(r);
                else
                    r.Expect("a callback (calls seen)", r.nCalls, {-1});
                bOtherDone = true;
            }, kDeadlockMs);
            // Batches until the other thread's part is done.
            const bool bEnded = testsupport::WaitUntil(
                [&] {
                    SimCard_ProduceBatches(1);
                    return bOtherDone.load();
                },
                kDeadlockMs);
            if (!bEnded)
                TestThread::Deadlocked(kDeadlockMs);
            r.bOver = true;
            bRoundRunning = false;
        }
        CloseLeftovers();
        EXPECT_TRUE(NoFilterAlive()) << "round " << nRound;
        // A worker whose capture was closed from its own callback ends by itself.
        EXPECT_TRUE(testsupport::WaitUntil([&] { return testsupport::ThreadCount() == dwThreads; }, 5000))
            << "round " << nRound << ": " << testsupport::ThreadCount() << " threads, " << dwThreads << " before";
        if (!nFirstSecondGraph && Record().nMostInstances[SIM_ROLE_TUNER] > 1)
            nFirstSecondGraph = nRound;
        errors.insert(errors.end(), r.errors.begin(), r.errors.end());
        if (nFirstSecondGraph || errors.size() > 20 || HasFailure())
            break;
    }
    g_pRound = &warmUp;

    EXPECT_EQ(nFirstSecondGraph, 0) << "round " << nFirstSecondGraph << " put a second graph on the card";
    std::string strErrors;
    for (size_t i = 0; i < errors.size() && i < 10; ++i)
        strErrors += errors[i] + "\n";
    EXPECT_EQ(strErrors, "");
    EXPECT_EQ(g_lib.nOpenCount, 0);
    EXPECT_EQ(g_lib.pCapture, nullptr);
    EXPECT_EQ(Record().nLiveObjects, nObjects) << "every COM object of the card released";
    EXPECT_EQ(handles.Changes(), "");
}

INSTANTIATE_TEST_SUITE_P(Scenarios, ConcurrencyTest, ::testing::ValuesIn(kScenarios),
                         [](const ::testing::TestParamInfo<Scenario> &info) { return std::string(info.param.pszName); });
