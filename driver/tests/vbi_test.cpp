// The VBI interface: raw batches turned into line blocks, the line
// statistics, scan-line masks, graph state changes, capabilities, and a
// callback that closes the interface from the worker thread.
#include "DriverFixture.h"

#include <cstring>

#include "RegistryFixture.h"
#include "VbiBatch.h"
#include "WaitUntil.h"

using namespace drivertest;
using pexdrv::g_lib;
using pexdrv::g_stats;

namespace {

// One raw field group whose record i has status STATUS(i).
void MakeGroup(BYTE *pGroup, WORD (*pfnStatus)(int))
{
    // Twelve records of 32 bytes: the status low byte first, a header, 22 data bytes, a trailer
    // and 4 bytes of 0xFF. Header and trailer carry i in their low byte, so a record taken from
    // the wrong place shows.
    for (int i = 0; i < 12; ++i) {
        BYTE *p = pGroup + i * 32;
        const WORD wStatus = pfnStatus(i);
        p[0] = static_cast<BYTE>(wStatus);
        p[1] = static_cast<BYTE>(wStatus >> 8);
        p[2] = static_cast<BYTE>(0x40 + i);
        p[3] = 0xA5;
        for (int b = 0; b < 22; ++b)
            p[4 + b] = static_cast<BYTE>(i * 22 + b);
        p[26] = static_cast<BYTE>(0x10 + i);
        p[27] = 0x5A;
        memset(p + 28, 0xFF, 4);
    }
}

std::vector<DWORD> Lines(const VbiLineBlock &block)
{
    std::vector<DWORD> lines;
    for (DWORD i = 0; i < block.dwCount; ++i)
        lines.push_back(block.records[i].dwLine);
    return lines;
}

VbiDiagRecord Stats(DWORD dwLine)
{
    VbiDiagRecord rec;
    g_stats.Read(dwLine, &rec);
    return rec;
}

} // namespace

TEST(VbiConversion, TheMaskSelectsLinesInAscendingOrder)
{
    const struct {
        DWORD dwMask;
        std::vector<DWORD> lines;
    } kCases[] = {
        {0, {}},
        {0x400, {11}},
        {0x200 | 0x100000, {10, 21}},
        {0x1FFE00, {10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21}},
        {0xFFFFFFFE, {10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21}},
        {0x1FF, {}},
    };
    BYTE group[384];
    MakeGroup(group, [](int) -> WORD { return 3; });
    for (const auto &c : kCases) {
        VbiLineBlock block;
        // With this fill a count that was not written would read 0xEEEEEEEE, so an empty mask has
        // to store 0 itself.
        memset(&block, 0xEE, sizeof block);
        pexdrv::ConvertFieldGroup(group, c.dwMask, &block);
        EXPECT_EQ(Lines(block), c.lines) << std::hex << c.dwMask;
    }
}

TEST(VbiConversion, ARecordCarriesTheRawFieldsOfItsLine)
{
    BYTE group[384];
    MakeGroup(group, [](int i) -> WORD { return i == 1 ? 15 : i == 2 ? 16 : 0x1234; });
    VbiLineBlock block;
    memset(&block, 0xEE, sizeof block);
    pexdrv::ConvertFieldGroup(group, 0x400 | 0x800 | 0x1000, &block);
    ASSERT_EQ(block.dwCount, 3u);
    const struct {
        DWORD dwLine, dwError, dwStatus;
    } kExpected[] = {{11, 0, 15}, {12, 1, 16}, {13, 1, 0x1234}};
    for (int n = 0; n < 3; ++n) {
        const VbiLineRecord &rec = block.records[n];
        const int i = static_cast<int>(kExpected[n].dwLine) - 10;  // the raw record of the line
        EXPECT_EQ(rec.dwLine, kExpected[n].dwLine);
        EXPECT_EQ(rec.dwError, kExpected[n].dwError);
        EXPECT_EQ(rec.dwStatus, kExpected[n].dwStatus);
        EXPECT_EQ(rec.wHeader, 0xA540 + i);
        EXPECT_EQ(rec.wReserved, 0xEEEE) << "not written";
        EXPECT_EQ(memcmp(rec.abData, group + i * 32 + 4, 22), 0);
        EXPECT_EQ(rec.wTrailer, 0x5A10 + i);
    }
}

// g_stats is one global object, so it is cleared before and after each test; otherwise slots would
// leak from one test into the next.
class VbiStatsTest : public ::testing::Test {
protected:
    void SetUp() override { g_stats.Clear(); }
    void TearDown() override { g_stats.Clear(); }
    static void Field(DWORD dwMask, WORD wStatus)
    {
        static BYTE group[384];
        // MakeGroup takes a plain function pointer, which a capturing lambda cannot become, so the
        // status reaches the lambda through a static.
        static WORD s_wStatus;
        s_wStatus = wStatus;
        MakeGroup(group, [](int) -> WORD { return s_wStatus; });
        VbiLineBlock block;
        pexdrv::ConvertFieldGroup(group, dwMask, &block);
        g_stats.Update(block);
    }
};

TEST_F(VbiStatsTest, ReceivedLinesCountWithTheirStatusAndFailedLinesCountNothing)
{
    Field(0x200 | 0x400, 15);
    Field(0x200 | 0x400, 16);
    Field(0x200, 7);
    const VbiDiagRecord line10 = Stats(10), line11 = Stats(11), line12 = Stats(12);
    EXPECT_EQ(line10.dwReceived, 2u);
    EXPECT_EQ(line10.dwStatusSum, 22u);
    EXPECT_EQ(line10.dwSlots, 3u);
    EXPECT_EQ(line11.dwReceived, 1u);
    EXPECT_EQ(line11.dwStatusSum, 15u);
    EXPECT_EQ(line11.dwSlots, 3u) << "the position is shared by every line";
    EXPECT_EQ(line12.dwReceived, 0u);
}

TEST_F(VbiStatsTest, TheWindowWrapsAt1200FieldsAndOverwritesTheOldest)
{
    for (int i = 0; i < 1199; ++i)
        Field(0x200, 1);
    EXPECT_EQ(Stats(10).dwSlots, 1199u);
    Field(0x200, 1);
    EXPECT_EQ(Stats(10).dwSlots, 1200u);
    EXPECT_EQ(Stats(10).dwReceived, 1200u);
    Field(0x200, 16);  // overwrites the first field's slot
    Field(0, 0);       // line 10 not selected: its second slot stays
    EXPECT_EQ(Stats(10).dwSlots, 1200u);
    EXPECT_EQ(Stats(10).dwReceived, 1199u);
    EXPECT_EQ(Stats(10).dwStatusSum, 1199u);
    g_stats.Clear();
    EXPECT_EQ(Stats(10).dwSlots, 0u);
    EXPECT_EQ(Stats(10).dwReceived, 0u);
}

// Fixture with one open VBI handle whose callback records into m_delivery. A test has to select
// lines itself to get any records.
class VbiTest : public DriverTest {
protected:
    void SetUp() override
    {
        DriverTest::SetUp();
        ASSERT_EQ(VBIDRV_Open(0, &m_h, RecordingCallback), 0);
    }
    PEXDRV_HANDLE m_h = 0;
};

TEST_F(VbiTest, UntilLinesAreSelectedEachFieldGivesAnEmptyBlockAndAdvancesTheStatistics)
{
    // A batch holds four fields, so two batches give eight callbacks and eight slots even with an
    // empty mask.
    ASSERT_TRUE(Deliver(2, 8));
    EXPECT_EQ(m_delivery.last.dwCount, 0u);
    EXPECT_EQ(m_delivery.nBadKind, 0);
    EXPECT_EQ(Stats(10).dwSlots, 8u);
}

TEST_F(VbiTest, SelectedLinesArriveWithTheBroadcastsBytes)
{
    ASSERT_EQ(VBIDRV_SetScanLines(m_h, 0x400 | 0x100000), 0);
    SimCard_SetFailedLines(1u << 11);  // line 21
    m_delivery.bKeep = true;
    ASSERT_TRUE(Deliver(1, 4));
    BYTE batch[simcard::kBatchSize];
    simcard::MakeBatch(1, 1u << 11, batch);
    ASSERT_EQ(m_delivery.blocks.size(), 4u);
    for (DWORD field = 0; field < 4; ++field) {
        const VbiLineBlock &block = m_delivery.blocks[field];
        ASSERT_EQ(Lines(block), (std::vector<DWORD>{11, 21}));
        const BYTE *pRaw11 = batch + field * 384 + 1 * 32;
        EXPECT_EQ(memcmp(block.records[0].abData, pRaw11 + 4, 22), 0);
        EXPECT_EQ(block.records[0].wHeader, (field << 8) | 11);
        EXPECT_EQ(block.records[0].dwError, 0u);
        EXPECT_EQ(block.records[1].dwError, 1u);
    }
    const VbiDiagRecord line21 = Stats(21);
    EXPECT_EQ(line21.dwReceived, 0u);
    EXPECT_EQ(Stats(11).dwReceived, 4u);
}

TEST_F(VbiTest, ABatchThatCannotBeFetchedIsDeliveredToNoOneAndCountsAsLost)
{
    ASSERT_EQ(VBIDRV_SetScanLines(m_h, 0x400), 0);  // line 11
    m_delivery.bKeep = true;
    ASSERT_TRUE(Deliver(1, 4));
    SimCard_SetFailures(SIM_ROLE_RENDER, SIM_STEP_GET_DATA);
    SimCard_ProduceBatches(1);
    // Each refused fetch (a wake-up left from the first batch may add one)
    // shows in the statistics as four fields more, none of them received.
    VbiDiagRecord line11 = {};
    LONG nRefused = 0;
    const DWORD dwStart = GetTickCount();
    do {
        nRefused = Record().nFetchesRefused;
        ASSERT_EQ(VBIDRV_GetDiagInfo(m_h, &line11, sizeof line11), 0);
    } while ((nRefused == 0 || line11.dwSlots != 4u + 4 * nRefused) && GetTickCount() - dwStart < 5000);
    ASSERT_GE(nRefused, 1);
    EXPECT_EQ(line11.dwSlots, 4u + 4 * nRefused);
    EXPECT_EQ(line11.dwReceived, 4u);
    EXPECT_EQ(m_delivery.nCalls, 4) << "the first batch was not delivered again";

    // The batch the filter kept arrives once it can be fetched, then the next.
    SimCard_SetFailures(SIM_ROLE_RENDER, 0);
    ASSERT_TRUE(Deliver(1, 8));
    // A wake-up may have met one more refusal before the failure was cleared;
    // with both batches delivered, the worker has made its last attempt.
    nRefused = Record().nFetchesRefused;
    ASSERT_EQ(m_delivery.blocks.size(), 12u);
    for (DWORD nBatch = 1; nBatch <= 3; ++nBatch) {
        BYTE batch[simcard::kBatchSize];
        simcard::MakeBatch(nBatch, 0, batch);
        const VbiLineBlock &block = m_delivery.blocks[(nBatch - 1) * 4];
        ASSERT_EQ(block.dwCount, 1u);
        EXPECT_EQ(memcmp(block.records[0].abData, batch + 32 + 4, 22), 0) << "batch " << nBatch;
    }
    ASSERT_EQ(VBIDRV_GetDiagInfo(m_h, &line11, sizeof line11), 0);
    EXPECT_EQ(line11.dwSlots, 12u + 4 * nRefused);
    EXPECT_EQ(line11.dwReceived, 12u);
}

TEST_F(VbiTest, MasksWithBitZeroAreRefusedAndLeaveTheMask)
{
    // The rows run in order on one handle, so the first three must still find 0x800. 0x1FFE01 is
    // refused for bit 0 alone, while 0xFFFFFFFE is stored whole although its high bits select no
    // line.
    ASSERT_EQ(VBIDRV_SetScanLines(m_h, 0x800), 0);
    const struct {
        DWORD dwMask;
        LONG lResult;
        DWORD dwStored;
    } kCases[] = {
        {0x1FFE01, 4, 0x800}, {0x401, 4, 0x800}, {1, 4, 0x800}, {0xFFFFFFFE, 0, 0xFFFFFFFE}, {0, 0, 0},
    };
    for (const auto &c : kCases) {
        EXPECT_EQ(VBIDRV_SetScanLines(m_h, c.dwMask), c.lResult) << std::hex << c.dwMask;
        EXPECT_EQ(g_lib.pCapture->dwScanMask.load(), c.dwStored) << std::hex << c.dwMask;
    }
    EXPECT_EQ(VBIDRV_SetScanLines(m_h + 1, 0x400), 7);
}

TEST_F(VbiTest, BatchesOfTheWrongSizeAreNeverRead)
{
    for (DWORD cb : {1535u, 1537u, 0u}) {
        SimCard_SetBatchSize(cb);
        SimCard_ProduceBatches(1);
    }
    // There is no event for something that must not happen, so the worker is simply given time in
    // which a wrong read would show.
    Sleep(300);
    EXPECT_EQ(Record().nBatchesFetched, 0);
    EXPECT_EQ(m_delivery.nCalls, 0);
    // The batches still wait and are read once their size is right.
    SimCard_SetBatchSize(1536);
    // Three waiting batches and the new one, four fields each, make 16 calls.
    ASSERT_TRUE(Deliver(1, 16));
}

TEST_F(VbiTest, DiagnosticRecordsFollowTheMaskAndTheGivenDistance)
{
    ASSERT_EQ(VBIDRV_SetScanLines(m_h, 0x1FFE00), 0);
    SimCard_SetFailedLines(1u << 0);  // line 10
    ASSERT_TRUE(Deliver(1, 4));
    for (DWORD dwStride : {16u, 32u}) {
        BYTE buffer[12 * 32 + 16];
        memset(buffer, 0xCC, sizeof buffer);
        ASSERT_EQ(VBIDRV_GetDiagInfo(m_h, reinterpret_cast<VbiDiagRecord *>(buffer), dwStride), 0);
        BYTE batch[simcard::kBatchSize];
        simcard::MakeBatch(1, 1, batch);
        for (DWORD i = 0; i < 12; ++i) {
            VbiDiagRecord rec;
            memcpy(&rec, buffer + i * dwStride, sizeof rec);
            EXPECT_EQ(rec.dwLine, 10 + i);
            EXPECT_EQ(rec.dwSlots, 4u);
            DWORD dwSum = 0;
            for (int field = 0; field < 4; ++field)
                dwSum += batch[field * 384 + i * 32];
            EXPECT_EQ(rec.dwReceived, i == 0 ? 0u : 4u);
            EXPECT_EQ(rec.dwStatusSum, i == 0 ? 0u : dwSum);
            for (DWORD b = 16; b < dwStride; ++b)
                EXPECT_EQ(buffer[i * dwStride + b], 0xCC) << "gap after record " << i;
        }
        EXPECT_EQ(buffer[12 * dwStride], 0xCC) << "nothing after the last record";
    }
    ASSERT_EQ(VBIDRV_SetScanLines(m_h, 0x1000), 0);
    VbiDiagRecord records[2];
    memset(records, 0xCC, sizeof records);
    ASSERT_EQ(VBIDRV_GetDiagInfo(m_h, records, 16), 0);
    EXPECT_EQ(records[0].dwLine, 13u);
    EXPECT_EQ(records[1].dwLine, 0xCCCCCCCCu);

    ASSERT_EQ(VBIDRV_ClearDiagInfo(m_h), 0);
    EXPECT_EQ(Stats(13).dwSlots, 0u);
    EXPECT_EQ(Stats(13).dwReceived, 0u);
    EXPECT_EQ(VBIDRV_ClearDiagInfo(m_h + 1), 7);
    EXPECT_EQ(VBIDRV_GetDiagInfo(m_h + 1, records, 16), 7);
}

TEST_F(VbiTest, WithoutACallbackStatisticsAreStillKept)
{
    PEXDRV_HANDLE h = 0;
    // Opening again returns the same handle and puts the null callback in place of the recording
    // one, which is why nCalls stays 0.
    ASSERT_EQ(VBIDRV_Open(0, &h, nullptr), 0);
    ASSERT_EQ(h, m_h);
    ASSERT_EQ(VBIDRV_SetScanLines(h, 0x400), 0);
    SimCard_ProduceBatches(2);
    testsupport::WaitUntil([] { return Stats(11).dwSlots >= 8; }, 5000);
    EXPECT_EQ(Stats(11).dwSlots, 8u);
    EXPECT_EQ(Stats(11).dwReceived, 8u);
    EXPECT_EQ(m_delivery.nCalls, 0);
}

DWORD VbiStatus()
{
    return testsupport::GetDword(HKEY_LOCAL_MACHINE, kDriversKey, "VBIStatus").value_or(99);
}

TEST_F(VbiTest, ResumeAndSuspendRunAndPauseTheGraphAndRecordIt)
{
    EXPECT_EQ(VBIDRV_Resume(m_h), 0);
    EXPECT_EQ(Record().state[SIM_ROLE_RENDER], State_Running);
    EXPECT_EQ(VbiStatus(), 1u);
    EXPECT_EQ(VBIDRV_Suspend(m_h), 0);
    EXPECT_EQ(Record().state[SIM_ROLE_RENDER], State_Paused);
    EXPECT_EQ(VbiStatus(), 0u);

    // A failing change is reported, and the status is written all the same.
    EXPECT_EQ(VBIDRV_Resume(m_h), 0);
    SimCard_SetFailures(SIM_ROLE_VBI, SIM_STEP_PAUSE);
    EXPECT_EQ(VBIDRV_Suspend(m_h), 8);
    EXPECT_EQ(VbiStatus(), 0u);
    // A wrong handle must not write: the status is 0 here, and a Resume that got as far as the
    // registry would make it 1.
    EXPECT_EQ(VBIDRV_Suspend(m_h + 1), 7);
    EXPECT_EQ(VBIDRV_Resume(m_h + 1), 7);
    EXPECT_EQ(VbiStatus(), 0u);
}

TEST_F(VbiTest, NotifyFilterGraphClosedStopsAndRunsTheGraph)
{
    ASSERT_EQ(VBIDRV_Resume(m_h), 0);
    // With the value deleted, 99 afterwards proves that the restart wrote nothing.
    testsupport::DeleteValue(HKEY_LOCAL_MACHINE, kDriversKey, "VBIStatus");
    const SimCardRecord before = Record();
    EXPECT_EQ(VBIDRV_NotifyFilterGraphClosed(m_h), 0);
    const SimCardRecord after = Record();
    EXPECT_EQ(after.nStopCalls[SIM_ROLE_RENDER] - before.nStopCalls[SIM_ROLE_RENDER], 1);
    EXPECT_EQ(after.nRunCalls[SIM_ROLE_RENDER] - before.nRunCalls[SIM_ROLE_RENDER], 1);
    EXPECT_EQ(after.state[SIM_ROLE_RENDER], State_Running);
    EXPECT_EQ(VbiStatus(), 99u) << "not recorded";
    EXPECT_EQ(VBIDRV_NotifyFilterGraphClosed(m_h + 1), 7);
}

TEST_F(VbiTest, CapsCarryTheFixedValuesAndCalibrationIsNotOffered)
{
    VbiCaps caps;
    memset(&caps, 0xCC, sizeof caps);
    ASSERT_EQ(VBIDRV_GetCaps(m_h, &caps, 0), 0);
    EXPECT_EQ(caps.dwVersion, 2u);
    EXPECT_EQ(caps.dwLineMask, 0x1FFE00u);
    EXPECT_EQ(caps.dwLineCount, 12u);
    EXPECT_EQ(caps.dwValue11, 11u);
    EXPECT_STRNE(caps.szMaker, "");
    EXPECT_STREQ(caps.szDriverName, "ZEB Quorlin/VBI Capture Driver");
    EXPECT_STREQ(caps.szVersion, "2.0");
    // The terminator of the version is at index 3; index 4 must still hold the fill.
    EXPECT_EQ(static_cast<BYTE>(caps.szVersion[4]), 0xCC);
    EXPECT_STRNE(caps.szCopyright, "");
    for (DWORD dw : caps.adwReserved)
        EXPECT_EQ(dw, 0u);

    // A good handle gives 5 and a wrong one 7, so the handle is checked first.
    EXPECT_EQ(VBIDRV_Calibrate(m_h), 5);
    EXPECT_EQ(VBIDRV_GetCalibrateParamSize(m_h, 0), 5);
    EXPECT_EQ(VBIDRV_GetCalibrateParam(m_h, 0, 0), 5);
    EXPECT_EQ(VBIDRV_SetCalibrateParam(m_h, 0, 0), 5);
    EXPECT_EQ(VBIDRV_Calibrate(m_h + 1), 7);
    EXPECT_EQ(VBIDRV_GetCaps(m_h + 1, &caps, 0), 7);
}

namespace {

PEXDRV_HANDLE g_hClosing;
// Shared between the worker, which writes them in the callback, and the test, which polls them;
// hence atomic. A result of -1 means that no close has returned yet.
std::atomic<LONG> g_nClosingCalls;
std::atomic<LONG> g_lCloseResult;

void WINAPI ClosingCallback(PEXDRV_HANDLE hVbi, DWORD, VbiLineBlock *)
{
    if (g_nClosingCalls++ == 0)
        g_lCloseResult = VBIDRV_Close(hVbi);
}

} // namespace

TEST_F(VbiTest, ACallbackMayCloseTheLastHolderFromTheWorker)
{
    // The fixture's own holder goes first, so that the close from the callback is the last one and
    // takes the capture down on the worker thread itself.
    ASSERT_EQ(VBIDRV_Close(m_h), 0);
    ASSERT_EQ(g_lib.pCapture, nullptr);
    g_nClosingCalls = 0;
    g_lCloseResult = -1;
    ASSERT_EQ(VBIDRV_Open(0, &g_hClosing, ClosingCallback), 0);
    SimCard_ProduceBatches(3);
    // The result is stored after VBIDRV_Close has returned, so the checks below see the capture
    // gone. Three batches hold 12 fields, yet only the first may be delivered.
    testsupport::WaitUntil([] { return g_lCloseResult != -1; }, 5000);
    EXPECT_EQ(g_lCloseResult, 0);
    EXPECT_EQ(g_lib.pCapture, nullptr);
    EXPECT_TRUE(NoFilterAlive());
    EXPECT_EQ(g_nClosingCalls, 1) << "no field after the close";
    // The library opens again as usual.
    ASSERT_EQ(VBIDRV_Open(0, &m_h, RecordingCallback), 0);
    EXPECT_TRUE(Deliver(1, 4));
}

TEST_F(VbiTest, ACallbackMayCloseWhileTheTunerKeepsTheCapture)
{
    PEXDRV_HANDLE hTuner = 0;
    ASSERT_EQ(TNDRV_Open(0, &hTuner, 0), 0);
    g_nClosingCalls = 0;
    g_lCloseResult = -1;
    ASSERT_EQ(VBIDRV_Open(0, &g_hClosing, ClosingCallback), 0);
    ASSERT_EQ(g_lib.nOpenCount, 3);
    SimCard_ProduceBatches(1);
    // The first callback stores the close result before the worker goes on, so it is set by the
    // fourth call.
    testsupport::WaitUntil([] { return g_nClosingCalls >= 4; }, 5000);
    EXPECT_EQ(g_lCloseResult, 0);
    EXPECT_EQ(g_lib.nOpenCount, 2);
    EXPECT_EQ(g_nClosingCalls, 4) << "the callback stays while the capture lives";
}

namespace {

std::atomic<HRESULT> g_hrWorkerCom;

// Asks for COM in the multithreaded apartment: S_FALSE when the thread has it already.
void WINAPI ComProbeCallback(PEXDRV_HANDLE, DWORD, VbiLineBlock *)
{
    if (g_hrWorkerCom != E_PENDING)
        return;
    const HRESULT hr = CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    if (SUCCEEDED(hr))
        CoUninitialize();
    g_hrWorkerCom = hr;
}

} // namespace

// The worker is the library's own thread and initialises COM for itself, so
// that a close from its callback dismantles the graph on a thread with COM.
class VbiWorkerTest : public DriverTest {};

TEST_F(VbiWorkerTest, TheCallbackRunsOnAThreadWithComInTheMultithreadedApartment)
{
    g_hrWorkerCom = E_PENDING;
    PEXDRV_HANDLE h = 0;
    ASSERT_EQ(VBIDRV_Open(0, &h, ComProbeCallback), 0);
    SimCard_ProduceBatches(1);
    ASSERT_TRUE(testsupport::WaitUntil([] { return g_hrWorkerCom != E_PENDING; }, 5000));
    EXPECT_EQ(g_hrWorkerCom, S_FALSE);
    EXPECT_EQ(VBIDRV_Close(h), 0);
}
