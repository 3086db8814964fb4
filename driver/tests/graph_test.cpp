// The capture graph against the simulated card: the filters found by name and
// connected, every step failing in turn without a partial graph left, the
// render filter without its data interface, and teardown.
#include "DriverFixture.h"

#include <control.h>

#include <algorithm>
#include <iterator>
#include <set>
#include <vector>

#include "ComRef.h"
#include "ProcessCounts.h"

using namespace drivertest;
using pexdrv::g_lib;
using testsupport::ThreadIds;

namespace {

// Empty while no capture is open. GetFiltergraph hands out a counted reference, so whoever keeps
// the result past a close keeps the graph alive with it.
ComRef<IGraphBuilder> Graph()
{
    ComRef<IGraphBuilder> graph;
    if (g_lib.pCapture && g_lib.pCapture->pBuilder)
        g_lib.pCapture->pBuilder->GetFiltergraph(graph.Out());
    return graph;
}

// nName indexes the capture's own name table, so the lookup uses the names the driver holds. The
// result is empty when there is no graph or no filter of that name.
ComRef<IBaseFilter> GraphFilter(int nName)
{
    ComRef<IBaseFilter> filter;
    ComRef<IGraphBuilder> graph = Graph();
    // A graph in hand also means pCapture is set, since Graph() checks it; names may be read
    // without a second test.
    if (graph)
        graph->FindFilterByName(g_lib.pCapture->names[nName], filter.Out());
    return filter;
}

// Every pin of the filter that is connected.
int ConnectedPins(IBaseFilter *pFilter)
{
    // Starts at 0, so a filter with no connected pin gives 0. A null filter or a failed
    // enumeration gives -1 instead, which matches none of the expected counts of 1 to 3.
    int n = 0;
    ComRef<IEnumPins> pins;
    if (!pFilter || FAILED(pFilter->EnumPins(pins.Out())))
        return -1;
    ComRef<IPin> pin, peer;
    // Next reports the end with S_FALSE, which SUCCEEDED would accept, hence the comparison with
    // S_OK. ConnectedTo fails on an unconnected pin, so such a pin adds 0.
    while (pins->Next(1, pin.Out(), nullptr) == S_OK)
        n += SUCCEEDED(pin->ConnectedTo(peer.Out()));
    return n;
}

} // namespace

class GraphTest : public DriverTest {
protected:
    // Returns the driver's code instead of asserting, because the tests expect 0 in some places
    // and 8 in others. Each call overwrites m_hVbi, so a test that closes needs its last open to
    // be the successful one.
    LONG OpenVbi()
    {
        PEXDRV_HANDLE h = 0;
        const LONG lCode = VBIDRV_Open(0, &h, RecordingCallback);
        m_hVbi = h;
        return lCode;
    }
    PEXDRV_HANDLE m_hVbi = 0;
};

TEST_F(GraphTest, TheSevenFiltersJoinUnderTheirNamesConnectedAndStopped)
{
    ASSERT_EQ(OpenVbi(), 0);
    ASSERT_EQ(g_lib.pCapture->bGraphReady, 1);
    // A copy taken once after the open; the run and pause counts below therefore cover the whole
    // build.
    const SimCardRecord rec = Record();
    const struct {
        int nName;
        SimRole role;
        // The counts add up to 2+2+3+2+2+2+1 = 14 pin ends, that is seven connections. The
        // crossbar has three because the tuner's video and the TV audio's output both enter it and
        // one output leaves for the capture filter.
        int nConnected;
    } kFilters[] = {
        {pexdrv::TVTunerFil, SIM_ROLE_TUNER, 2},       {pexdrv::TVAudioFil, SIM_ROLE_TVAUDIO, 2},
        {pexdrv::CrossbarFil, SIM_ROLE_CROSSBAR, 3},   {pexdrv::CaptureFil, SIM_ROLE_CAPTURE, 2},
        {pexdrv::TransformFil, SIM_ROLE_TRANSFORM, 2}, {pexdrv::VBIFil, SIM_ROLE_VBI, 2},
        {pexdrv::RenderFil, SIM_ROLE_RENDER, 1},
    };
    for (const auto &f : kFilters) {
        ComRef<IBaseFilter> filter = GraphFilter(f.nName);
        ASSERT_TRUE(filter) << pexdrv::kNameKeys[f.nName];
        EXPECT_EQ(ConnectedPins(filter.Get()), f.nConnected) << pexdrv::kNameKeys[f.nName];
        // Unit 1 is the card's ordinary entry; a duplicate would show as 2 and an absent filter as
        // 0.
        EXPECT_EQ(rec.unitInGraph[f.role], 1);
        // Calls are counted rather than the state read, so a filter that was started and stopped
        // again during the build would still show.
        EXPECT_EQ(rec.nRunCalls[f.role] + rec.nPauseCalls[f.role], 0) << "built stopped";
    }
    EXPECT_NE(g_lib.pCapture->pSource.load(), nullptr);
}

// One fault for one role: a step that fails, a pin that is hidden or a device layout that lacks
// something. The fields not used by a case stay 0 or kPlain.
struct StepCase {
    const char *pszName;
    SimRole role;
    DWORD dwFailures;   // SimStep bits
    // Bit n hides pin n of the role's filter: for the tuner 1u << 0 takes away "Analog Video" and
    // 1u << 1 "Analog Audio".
    DWORD dwMissingPins;
    SimCardLayout layout;
    const char *pszDiagnostic;  // in the line left for a debugger
};

class GraphStepTest : public GraphTest, public ::testing::WithParamInterface<StepCase> {};

// The open is made to fail twice, with the thread baseline between the two; after the checks the
// fault is lifted and a third VBI open must build the graph.
TEST_P(GraphStepTest, AFailingStepFailsTheOpenAndLeavesNothingBehind)
{
    const StepCase &c = GetParam();
    // Taken before the first open, so objects left by any of the failing opens count against it.
    const LONG nBaseObjects = Record().nLiveObjects;
    ASSERT_EQ(SimCard_Register(&c.layout), S_OK);
    SimCard_SetFailures(c.role, c.dwFailures);
    SimCard_SetMissingPins(c.role, c.dwMissingPins);
    // A first failed open lets the platform start what it keeps (intelligent
    // connect may load audio devices with threads of their own).
    EXPECT_EQ(OpenVbi(), 8);
    const std::set<DWORD> baseThreads = ThreadIds();

    PEXDRV_HANDLE hTuner = 0;
    {
        // The scope confines the captured lines to the second open, so the diagnostic can't come
        // from the first one or from the tuner's open below.
        DebugLines debug;
        EXPECT_EQ(OpenVbi(), 8);
        // Find gives an empty string when no line contains the text.
        EXPECT_NE(debug.Find(c.pszDiagnostic), "") << c.pszDiagnostic;
    }
    // The wake-up event the render filter refused is closed: only the card's
    // own handle on it is left. (Its value may already name another handle.)
    if (c.dwFailures & SIM_STEP_SET_NOTIFY) {
        const HANDLE hWatch = Record().hNotifyEventWatch;
        // A null handle would mean no event had been offered to the render filter, and the count
        // below would then say nothing about the driver.
        ASSERT_NE(hWatch, nullptr);
        EXPECT_EQ(testsupport::HandlesOnObject(hWatch), 1u) << "the driver still holds the event it offered";
    }
    // The tuner's open builds the same graph and meets the same fault, but reports it as 10 where
    // the VBI side reports 8. It stands before the checks below so that they cover its cleanup
    // too.
    EXPECT_EQ(TNDRV_Open(0, &hTuner, 0), 10);
    EXPECT_EQ(g_lib.pCapture, nullptr);
    EXPECT_EQ(g_lib.nOpenCount, 0);
    EXPECT_TRUE(NoFilterAlive());
    const SimCardRecord rec = Record();
    // References are checked role by role to name the filter that was kept; the object total after
    // the loop also catches objects that are not filters, such as pins or enumerators.
    for (int role = 0; role < SIM_ROLE_COUNT; ++role)
        EXPECT_EQ(rec.nRefs[role], 0) << "role " << role;
    EXPECT_EQ(rec.nLiveObjects, nBaseObjects);
    // The platform's own idle threads may end meanwhile; none may be new.
    std::vector<DWORD> newThreads;
    const std::set<DWORD> threads = ThreadIds();
    // set_difference needs both ranges sorted, which std::set provides. With a baseline of {4, 8}
    // and {4, 12} now, the result is {12}: the new thread is reported and the ended one ignored.
    std::set_difference(threads.begin(), threads.end(), baseThreads.begin(), baseThreads.end(),
                        std::back_inserter(newThreads));
    EXPECT_TRUE(newThreads.empty()) << newThreads.size() << " thread(s) left behind";

    // A second attempt starts from nothing and, with the fault gone, builds.
    SimCard_SetFailures(c.role, 0);
    SimCard_SetMissingPins(c.role, 0);
    // Null brings back the ordinary layout. The failures and missing pins were cleared separately,
    // because a case may have used any of the three.
    ASSERT_EQ(SimCard_Register(nullptr), S_OK);
    EXPECT_EQ(OpenVbi(), 0);
    // More than one live render filter would mean that a failed attempt had left its own behind.
    EXPECT_EQ(Record().nInstances[SIM_ROLE_RENDER], 1);
}

constexpr SimCardLayout kPlain = {};
// The layout's fields are role masks in a fixed order: device omitted, category omitted, duplicate
// after, duplicate ahead, broken entry ahead. These helpers fill them by position, so a reordered
// struct would silently change the cases.
constexpr SimCardLayout OmitDevice(SimRole role) { return {SIM_ROLE_BIT(role), 0, 0, 0, 0}; }
constexpr SimCardLayout OmitCategory(SimRole role) { return {0, SIM_ROLE_BIT(role), 0, 0, 0}; }
constexpr SimCardLayout BrokenAhead(SimRole role) { return {0, 0, 0, 0, SIM_ROLE_BIT(role)}; }

// A refused connection is reported under the output pin, whichever side refused: when the TV audio
// filter refuses, the line names the tuner's "Analog Audio". A broken tuner entry fails the open
// although a working one follows it.
INSTANTIATE_TEST_SUITE_P(
    Steps, GraphStepTest,
    ::testing::Values(
        StepCase{"TunerCannotBeCreated", SIM_ROLE_TUNER, SIM_STEP_CREATE, 0, kPlain,
                 "create filter \"SimCard Bt848 TV Tuner\""},
        StepCase{"TvAudioCannotBeCreated", SIM_ROLE_TVAUDIO, SIM_STEP_CREATE, 0, kPlain,
                 "create filter \"SimCard Bt848 TV Audio\""},
        StepCase{"CrossbarCannotBeCreated", SIM_ROLE_CROSSBAR, SIM_STEP_CREATE, 0, kPlain,
                 "create filter \"SimCard Bt848 Crossbar\""},
        StepCase{"CaptureCannotBeCreated", SIM_ROLE_CAPTURE, SIM_STEP_CREATE, 0, kPlain,
                 "create filter \"SimCard Bt848 Video Capture\""},
        StepCase{"TransformCannotBeCreated", SIM_ROLE_TRANSFORM, SIM_STEP_CREATE, 0, kPlain,
                 "create filter \"SimCard VBI Transform\""},
        StepCase{"VbiCannotBeCreated", SIM_ROLE_VBI, SIM_STEP_CREATE, 0, kPlain,
                 "create filter \"SimCard VBI Decoder\""},
        StepCase{"RenderCannotBeCreated", SIM_ROLE_RENDER, SIM_STEP_CREATE, 0, kPlain,
                 "create filter \"SimCard VBI Render\""},
        StepCase{"NoTunerDevice", SIM_ROLE_TUNER, 0, 0, OmitDevice(SIM_ROLE_TUNER),
                 "find filter \"SimCard Bt848 TV Tuner\""},
        StepCase{"NoCaptureDevice", SIM_ROLE_CAPTURE, 0, 0, OmitDevice(SIM_ROLE_CAPTURE),
                 "find filter \"SimCard Bt848 Video Capture\""},
        StepCase{"NoRenderDevice", SIM_ROLE_RENDER, 0, 0, OmitDevice(SIM_ROLE_RENDER),
                 "find filter \"SimCard VBI Render\""},
        StepCase{"NoTvAudioCategory", SIM_ROLE_TVAUDIO, 0, 0, OmitCategory(SIM_ROLE_TVAUDIO),
                 "find category \"SimCard TV Audio Devices\""},
        StepCase{"NoVbiCategory", SIM_ROLE_VBI, 0, 0, OmitCategory(SIM_ROLE_VBI),
                 "find category \"SimCard VBI Decoder Filters\""},
        StepCase{"BrokenTunerEntryFirst", SIM_ROLE_TUNER, 0, 0, BrokenAhead(SIM_ROLE_TUNER),
                 "create filter \"SimCard Bt848 TV Tuner\""},
        StepCase{"TunerVideoPinMissing", SIM_ROLE_TUNER, 0, 1u << 0, kPlain, "find output pin \"Analog Video\""},
        StepCase{"TunerAudioPinMissing", SIM_ROLE_TUNER, 0, 1u << 1, kPlain, "find output pin \"Analog Audio\""},
        StepCase{"TvAudioOutputMissing", SIM_ROLE_TVAUDIO, 0, 1u << 1, kPlain, "find output pin \"TVAudio Out\""},
        StepCase{"CrossbarAudioInputMissing", SIM_ROLE_CROSSBAR, 0, 1u << 1, kPlain,
                 "find input pin \"Audio Tuner In\""},
        StepCase{"CrossbarOutputMissing", SIM_ROLE_CROSSBAR, 0, 1u << 2, kPlain,
                 "find output pin \"Video Decoder Out\""},
        StepCase{"CaptureInputMissing", SIM_ROLE_CAPTURE, 0, 1u << 0, kPlain, "find input pin \"Analog Video In\""},
        StepCase{"TransformOutputMissing", SIM_ROLE_TRANSFORM, 0, 1u << 1, kPlain, "find output pin \"VBI Lines\""},
        StepCase{"VbiInputMissing", SIM_ROLE_VBI, 0, 1u << 0, kPlain, "find input pin \"VBI Data\""},
        StepCase{"RenderInputMissing", SIM_ROLE_RENDER, 0, 1u << 0, kPlain, "find input pin \"VBI In\""},
        StepCase{"TunerRefusesConnections", SIM_ROLE_TUNER, SIM_STEP_CONNECT, 0, kPlain,
                 "connect output pin \"Analog Video\""},
        StepCase{"TvAudioRefusesConnections", SIM_ROLE_TVAUDIO, SIM_STEP_CONNECT, 0, kPlain,
                 "connect output pin \"Analog Audio\""},
        StepCase{"CaptureRefusesConnections", SIM_ROLE_CAPTURE, SIM_STEP_CONNECT, 0, kPlain,
                 "connect output pin \"Video Decoder Out\""},
        StepCase{"TransformRefusesConnections", SIM_ROLE_TRANSFORM, SIM_STEP_CONNECT, 0, kPlain,
                 "connect output pin \"Capture\""},
        StepCase{"RenderCannotTakeTheEvent", SIM_ROLE_RENDER, SIM_STEP_SET_NOTIFY, 0, kPlain,
                 "SetNotifyEvent of \"SimCard VBI Render\""},
        StepCase{"RenderRefusesConnections", SIM_ROLE_RENDER, SIM_STEP_CONNECT, 0, kPlain,
                 "connect output pin \"VBI Data\""}),
    [](const ::testing::TestParamInfo<StepCase> &info) { return std::string(info.param.pszName); });

struct DuplicateCase {
    const char *pszName;
    SimCardLayout layout;
    SimRole role;
    // The unit expected in the graph: 1 for the ordinary entry, 2 for the duplicate. With
    // TunerAhead the duplicate is enumerated first and gives 2; with TunerAfter it comes second
    // and gives 1.
    LONG nUnit;
};

class DuplicateTest : public GraphTest, public ::testing::WithParamInterface<DuplicateCase> {};

TEST_P(DuplicateTest, TheFirstEntryOfANameInEnumerationOrderIsUsed)
{
    const DuplicateCase &c = GetParam();
    ASSERT_EQ(SimCard_Register(&c.layout), S_OK);
    ASSERT_EQ(OpenVbi(), 0);
    EXPECT_EQ(Record().unitInGraph[c.role], c.nUnit);
}

INSTANTIATE_TEST_SUITE_P(
    Names, DuplicateTest,
    ::testing::Values(DuplicateCase{"TunerAfter", {0, 0, SIM_ROLE_BIT(SIM_ROLE_TUNER), 0, 0}, SIM_ROLE_TUNER, 1},
                      DuplicateCase{"TunerAhead", {0, 0, 0, SIM_ROLE_BIT(SIM_ROLE_TUNER), 0}, SIM_ROLE_TUNER, 2},
                      DuplicateCase{"RenderAhead", {0, 0, 0, SIM_ROLE_BIT(SIM_ROLE_RENDER), 0}, SIM_ROLE_RENDER, 2},
                      // Only the capture filter's lookup passes over an entry it cannot create.
                      DuplicateCase{"BrokenCaptureAhead", BrokenAhead(SIM_ROLE_CAPTURE), SIM_ROLE_CAPTURE, 1}),
    [](const ::testing::TestParamInfo<DuplicateCase> &info) { return std::string(info.param.pszName); });

TEST_F(GraphTest, NamesAreComparedWithTheirCase)
{
    char szName[128];
    GetPrivateProfileStringA("DirectShow", "VBIFil", "", szName, sizeof szName, m_strIni.c_str());
    // The device keeps its name "SimCard VBI Decoder" while the setting becomes all lower case, so
    // the two differ in nothing but case. A name without capitals would make this test
    // meaningless.
    CharLowerA(szName);
    SetIni("DirectShow", "VBIFil", szName);
    EXPECT_EQ(OpenVbi(), 8);
    EXPECT_TRUE(NoFilterAlive());
}

TEST_F(GraphTest, ARenderFilterWithoutTheDataInterfaceGivesAGraphWithoutData)
{
    // Must come before the open, since pSource is already settled when the open returns.
    SimCard_SetMissingInterface(SIM_ROLE_RENDER, TRUE);
    ASSERT_EQ(OpenVbi(), 0);
    EXPECT_EQ(g_lib.pCapture->bGraphReady, 1);
    EXPECT_EQ(g_lib.pCapture->pSource.load(), nullptr);
    ASSERT_EQ(VBIDRV_Resume(m_hVbi), 0);
    SimCard_ProduceBatches(2);
    // There is no event to wait for when nothing should arrive, so the worker simply gets 200 ms
    // in which a wrong delivery could show up.
    Sleep(200);
    EXPECT_EQ(m_delivery.nCalls, 0);
    // Stricter than the missing callbacks: the batches were not fetched and then dropped, they
    // were never taken from the card.
    EXPECT_EQ(Record().nBatchesFetched, 0);
}

TEST_F(GraphTest, TeardownPassesOverAFilterAlreadyRemoved)
{
    ASSERT_EQ(OpenVbi(), 0);
    ComRef<IGraphBuilder> graph = Graph();
    ComRef<IBaseFilter> vbi = GraphFilter(pexdrv::VBIFil);
    // Also covers graph, which is used next unchecked: GraphFilter finds nothing without a graph.
    ASSERT_TRUE(vbi);
    ASSERT_EQ(graph->RemoveFilter(vbi.Get()), S_OK);
    // Both references must go before the close. Held longer, they would keep the filter and the
    // graph alive, and NoFilterAlive would fail because of the test itself.
    vbi.Reset();
    graph.Reset();
    DebugLines debug;
    EXPECT_EQ(VBIDRV_Close(m_hVbi), 0);
    // The missing filter is reported but doesn't turn the close into a failure, and the filters
    // still in the graph are removed as usual.
    EXPECT_NE(debug.Find("find in the graph filter \"SimCard VBI Decoder\" failed"), "");
    EXPECT_TRUE(NoFilterAlive());
    const SimCardRecord rec = Record();
    for (int role = 0; role < SIM_ROLE_COUNT; ++role)
        EXPECT_EQ(rec.unitInGraph[role], 0) << "role " << role;
}

TEST_F(GraphTest, TheLastCloseStopsTheGraphAndReleasesEveryReference)
{
    const LONG nBaseObjects = Record().nLiveObjects;
    ASSERT_EQ(OpenVbi(), 0);
    ASSERT_EQ(VBIDRV_Resume(m_hVbi), 0);
    // Makes sure the graph really runs, so that State_Stopped below is the result of the close and
    // not the state it was built in.
    ASSERT_EQ(Record().state[SIM_ROLE_RENDER], State_Running);
    // Closed without a Suspend first: the close has to stop a running graph by itself.
    ASSERT_EQ(VBIDRV_Close(m_hVbi), 0);
    const SimCardRecord rec = Record();
    EXPECT_EQ(rec.state[SIM_ROLE_RENDER], State_Stopped);
    for (int role = 0; role < SIM_ROLE_COUNT; ++role)
        EXPECT_EQ(rec.nRefs[role], 0) << "role " << role;
    EXPECT_EQ(rec.nLiveObjects, nBaseObjects);
    EXPECT_EQ(rec.nStaleEvents, 0) << "the render filter's event stays open until the graph is stopped";
}

TEST_F(GraphTest, AFailedStateChangeLeavesALineForADebugger)
{
    ASSERT_EQ(OpenVbi(), 0);
    DebugLines debug;
    ASSERT_EQ(VBIDRV_Resume(m_hVbi), 0);
    EXPECT_EQ(debug.Lines(), std::vector<std::string>{}) << "nothing while every step succeeds";
    // Set after the Resume, because a DirectShow graph passes through pause on its way from
    // stopped to running and the Resume would already fail.
    SimCard_SetFailures(SIM_ROLE_CROSSBAR, SIM_STEP_PAUSE);
    EXPECT_EQ(VBIDRV_Suspend(m_hVbi), 8);
    // The prefix 0x8 fits the usual failure codes, such as 0x80004005, without tying the test to
    // the one the card returns.
    EXPECT_NE(debug.Find("pexdrv: Pause the graph failed, hr 0x8"), "");
}
