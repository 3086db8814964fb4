// The seven filters in Wine's filter graph: connected in the driver's order
// through IGraphBuilder::Connect, found again by the capture graph builder,
// driven through the graph's states, and released to the last reference.
#include "CardFixture.h"

#include <control.h>
#include <uuids.h>

using namespace cardtest;

namespace {

// Gives the name that the pin's filter bears in its graph, or an empty string when the pin reports
// no filter. QueryPinInfo and QueryFilterInfo each hand over a counted pointer, pFilter and
// pGraph. Both must be released here, or the reference counts that the teardown tests compare with
// zero would stay up. The name sits in the local FILTER_INFO, so it outlives those releases.
std::wstring FilterNameOf(IPin *pPin)
{
    PIN_INFO pin = {};
    pPin->QueryPinInfo(&pin);
    FILTER_INFO filter = {};
    if (pin.pFilter) {
        pin.pFilter->QueryFilterInfo(&filter);
        pin.pFilter->Release();
    }
    if (filter.pGraph)
        filter.pGraph->Release();
    return filter.achName;
}

int CountFilters(IGraphBuilder *pGraph)
{
    Ref<IEnumFilters> filters;
    // No real count is negative, so a failed enumeration cannot pass for an empty graph.
    if (FAILED(pGraph->EnumFilters(filters.Out())))
        return -1;
    int n = 0;
    Ref<IBaseFilter> filter;
    // Next returns S_FALSE once no filter is left; any other code than S_OK ends the count as
    // well.
    while (filters->Next(1, filter.Out(), nullptr) == S_OK)
        ++n;
    return n;
}

// Reads the record straight from the card and wants zero in total and for each role, so a leak is
// reported with the role that holds it. Call it only when the graph and the Refs to its filters
// and pins are gone.
void ExpectNothingAlive()
{
    SimCardRecord rec;
    SimCard_GetRecord(&rec);
    EXPECT_EQ(rec.nLiveObjects, 0);
    for (int role = 0; role < SIM_ROLE_COUNT; ++role) {
        EXPECT_EQ(rec.nInstances[role], 0) << role;
        EXPECT_EQ(rec.nRefs[role], 0) << role;
    }
}

} // namespace

// Adds nothing to the fixture. Each test makes its own CardGraph, so it can set failures, missing
// pins or missing interfaces before the filters are created, and can end the graph's life before
// it counts references.
class GraphTest : public CardTest {};

TEST_F(GraphTest, ChainConnectsInOrderWithEveryPeerAndNothingInserted)
{
    CardGraph graph;
    ASSERT_EQ(graph.Build(), S_OK);
    // IGraphBuilder::Connect may add filters of its own to bridge two pins. A count of seven after
    // the build shows that it added none.
    EXPECT_EQ(CountFilters(graph.Graph()), 7);
    for (const Link &link : kChain) {
        SCOPED_TRACE(link.pszFromPin);
        Ref<IBaseFilter> from = graph.Filter(link.pszFromFil);
        Ref<IPin> out = FindPin(from.Get(), IniName(link.pszFromPin), PINDIR_OUTPUT);
        // The pin is used directly below, so the test has to stop here if it is not found.
        ASSERT_TRUE(out);
        Ref<IPin> peer;
        ASSERT_EQ(out->ConnectedTo(peer.Out()), S_OK);
        PIN_DIRECTION dir;
        ASSERT_EQ(peer->QueryDirection(&dir), S_OK);
        EXPECT_EQ(dir, PINDIR_INPUT);
        EXPECT_EQ(PinName(peer.Get()), IniName(link.pszToPin));
        EXPECT_EQ(FilterNameOf(peer.Get()), IniName(link.pszToFil));
        // The input side names the output pin as its peer.
        Ref<IPin> back;
        ASSERT_EQ(peer->ConnectedTo(back.Out()), S_OK);
        // Comparing the pointers shows that the peer holds this very pin, not another of the same
        // name.
        EXPECT_EQ(back.Get(), out.Get());
        AM_MEDIA_TYPE outType, inType;
        ASSERT_EQ(out->ConnectionMediaType(&outType), S_OK);
        ASSERT_EQ(peer->ConnectionMediaType(&inType), S_OK);
        // Both ends must report the same connection type; major type and subtype are compared.
        EXPECT_TRUE(IsEqualGUID(outType.majortype, inType.majortype));
        EXPECT_TRUE(IsEqualGUID(outType.subtype, inType.subtype));
    }
}

TEST_F(GraphTest, PinEnumeratorListsThePinsInOrderAndClonesItsPosition)
{
    Ref<IBaseFilter> crossbar = BindIniFilter("CrossbarCat", "CrossbarFil");
    ASSERT_TRUE(crossbar);
    Ref<IEnumPins> pins;
    ASSERT_EQ(crossbar->EnumPins(pins.Out()), S_OK);
    IPin *apPins[4] = {};
    ULONG nFetched = 0;
    // Asking for four pins when the filter has three gives S_FALSE, yet the three are delivered.
    // nFetched, not the return code, says how many array slots are valid.
    EXPECT_EQ(pins->Next(4, apPins, &nFetched), S_FALSE);
    ASSERT_EQ(nFetched, 3u);
    const char *const kNames[] = {"CrossbarPin0", "CrossbarPin1", "CrossbarPin2"};
    for (ULONG i = 0; i < nFetched; ++i) {
        EXPECT_EQ(PinName(apPins[i]), IniName(kNames[i]));
        // Next put counted references into a raw array, so each one is given back by hand.
        apPins[i]->Release();
    }
    // After Reset and Skip(2) the next pin is the third. The clone has to start from there: it
    // yields CrossbarPin2 and is then at its end.
    ASSERT_EQ(pins->Reset(), S_OK);
    ASSERT_EQ(pins->Skip(2), S_OK);
    Ref<IEnumPins> clone;
    ASSERT_EQ(pins->Clone(clone.Out()), S_OK);
    Ref<IPin> pin;
    ASSERT_EQ(clone->Next(1, pin.Out(), nullptr), S_OK);
    EXPECT_EQ(PinName(pin.Get()), IniName("CrossbarPin2"));
    EXPECT_EQ(clone->Next(1, pin.Out(), nullptr), S_FALSE);
    // At most one pin lies ahead of the original enumerator, so it cannot skip two.
    EXPECT_EQ(pins->Skip(2), S_FALSE);
}

TEST_F(GraphTest, APinOffersTheOneTypeItConnectsWith)
{
    CardGraph graph;
    ASSERT_EQ(graph.Build(), S_OK);
    Ref<IBaseFilter> capture = graph.Filter("CaptureFil");
    Ref<IPin> out = FindPin(capture.Get(), IniName("CapturePin1"), PINDIR_OUTPUT);
    ASSERT_TRUE(out);
    Ref<IEnumMediaTypes> types;
    ASSERT_EQ(out->EnumMediaTypes(types.Out()), S_OK);
    AM_MEDIA_TYPE *apTypes[2] = {};
    ULONG nFetched = 0;
    // Two slots are offered and one type comes back, hence S_FALSE with a count of 1.
    EXPECT_EQ(types->Next(2, apTypes, &nFetched), S_FALSE);
    ASSERT_EQ(nFetched, 1u);
    AM_MEDIA_TYPE connected;
    ASSERT_EQ(out->ConnectionMediaType(&connected), S_OK);
    EXPECT_TRUE(IsEqualGUID(apTypes[0]->majortype, MEDIATYPE_VBI));
    EXPECT_TRUE(IsEqualGUID(apTypes[0]->majortype, connected.majortype));
    EXPECT_TRUE(IsEqualGUID(apTypes[0]->subtype, connected.subtype));
    // The type a pin offers must also pass its own acceptance check.
    EXPECT_EQ(out->QueryAccept(apTypes[0]), S_OK);
    CoTaskMemFree(apTypes[0]);
    // The capture pin category, as capture filters report it.
    GUID category = GUID_NULL;
    DWORD cbReturned = 0;
    ASSERT_EQ(PinCategory(out.Get(), &category, &cbReturned), S_OK);
    EXPECT_TRUE(IsEqualGUID(category, PIN_CATEGORY_CAPTURE));
    EXPECT_EQ(cbReturned, sizeof(GUID));
    // Other pins have no pin category.
    Ref<IPin> in = FindPin(capture.Get(), IniName("CapturePin0"), PINDIR_INPUT);
    // A pin without a category answers with an error, so callers need not tell an empty GUID from
    // a real one.
    EXPECT_EQ(PinCategory(in.Get(), &category), E_NOINTERFACE);
}

TEST_F(GraphTest, TransformAndVbiPinsShareANameAndDifferInDirection)
{
    CardGraph graph;
    ASSERT_TRUE(graph.AddFilters());
    for (const char *pszFil : {"TransformFil", "VBIFil"}) {
        Ref<IBaseFilter> filter = graph.Filter(pszFil);
        // Picks the ini key of the pin from the first letter of the filter key: TransformFil leads
        // to TransformPin0, VBIFil to VBIPin0. One name is then looked up in both directions, so a
        // search by name alone would be ambiguous.
        const std::wstring strPin = IniName(pszFil[0] == 'T' ? "TransformPin0" : "VBIPin0");
        Ref<IPin> in = FindPin(filter.Get(), strPin, PINDIR_INPUT);
        Ref<IPin> out = FindPin(filter.Get(), strPin, PINDIR_OUTPUT);
        ASSERT_TRUE(in && out) << pszFil;
        EXPECT_NE(in.Get(), out.Get());
    }
}

// Apart from pszName, which becomes the suffix of the test's name, the fields are ini keys that
// IniName or the graph turns into real names.
struct RefusedCase {
    const char *pszName;
    const char *pszFromFil, *pszFromPin, *pszToFil, *pszToPin;
};

class RefusedConnectionTest : public CardTest, public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(RefusedConnectionTest, PinsStayUnconnected)
{
    const RefusedCase &c = GetParam();
    CardGraph graph;
    // The filters are added but not connected. In a built graph these pins would already have
    // peers, and the refusal would prove nothing about their types.
    ASSERT_TRUE(graph.AddFilters());
    Ref<IBaseFilter> from = graph.Filter(c.pszFromFil);
    Ref<IBaseFilter> to = graph.Filter(c.pszToFil);
    Ref<IPin> out = FindPin(from.Get(), IniName(c.pszFromPin), PINDIR_OUTPUT);
    Ref<IPin> in = FindPin(to.Get(), IniName(c.pszToPin), PINDIR_INPUT);
    ASSERT_TRUE(out && in);
    // This is the intelligent connect, which also tries to go through other filters. It must find
    // no way round the mismatch, and the count below shows that no helper filter stayed behind.
    EXPECT_TRUE(FAILED(graph.Graph()->Connect(out.Get(), in.Get())));
    Ref<IPin> peer;
    // Both ends are asked, since each pin keeps its own note of its peer and a failed attempt
    // could leave just one of them set.
    EXPECT_EQ(out->ConnectedTo(peer.Out()), VFW_E_NOT_CONNECTED);
    EXPECT_EQ(in->ConnectedTo(peer.Out()), VFW_E_NOT_CONNECTED);
    EXPECT_EQ(CountFilters(graph.Graph()), 7);
}

INSTANTIATE_TEST_SUITE_P(
    Mismatches, RefusedConnectionTest,
    ::testing::Values(
        RefusedCase{"AudioIntoVideo", "TVTunerFil", "TVTunerPin1", "CrossbarFil", "CrossbarPin0"},
        RefusedCase{"VideoIntoAudio", "TVTunerFil", "TVTunerPin0", "TVAudioFil", "TVAudioPin0"}),
    [](const ::testing::TestParamInfo<RefusedCase> &info) { return std::string(info.param.pszName); });

TEST_F(GraphTest, VbiStreamsConnectOnlyToTheFilterThatTakesTheirSubtype)
{
    CardGraph graph;
    ASSERT_TRUE(graph.AddFilters());
    Ref<IBaseFilter> capture = graph.Filter("CaptureFil");
    Ref<IBaseFilter> vbi = graph.Filter("VBIFil");
    Ref<IPin> out = FindPin(capture.Get(), IniName("CapturePin1"), PINDIR_OUTPUT);
    Ref<IPin> in = FindPin(vbi.Get(), IniName("VBIPin0"), PINDIR_INPUT);
    ASSERT_TRUE(out && in);
    // ConnectDirect puts no filter in between, so it fails when the two pins do not agree on a
    // type themselves.
    EXPECT_TRUE(FAILED(graph.Graph()->ConnectDirect(out.Get(), in.Get(), nullptr)));
    // Intelligent connect goes through the unconnected transform filter of the graph.
    ASSERT_EQ(graph.Graph()->Connect(out.Get(), in.Get()), S_OK);
    Ref<IPin> peer;
    ASSERT_EQ(out->ConnectedTo(peer.Out()), S_OK);
    // The capture pin's peer belongs to the transform filter, although Connect was given the VBI
    // filter's pin.
    EXPECT_EQ(FilterNameOf(peer.Get()), IniName("TransformFil"));
}

TEST_F(GraphTest, ConnectedPinRefusesASecondConnectionUntilDisconnected)
{
    CardGraph graph;
    ASSERT_EQ(graph.Build(), S_OK);
    Ref<IBaseFilter> tuner = graph.Filter("TVTunerFil");
    Ref<IBaseFilter> crossbar = graph.Filter("CrossbarFil");
    Ref<IPin> out = FindPin(tuner.Get(), IniName("TVTunerPin0"), PINDIR_OUTPUT);
    Ref<IPin> in = FindPin(crossbar.Get(), IniName("CrossbarPin0"), PINDIR_INPUT);
    // Calls the pin itself instead of the graph, so the refusal is the pin's own.
    EXPECT_EQ(out->Connect(in.Get(), nullptr), VFW_E_ALREADY_CONNECTED);
    EXPECT_EQ(out->Disconnect(), S_OK);
    // Disconnecting the output pin does not clear the input pin, so this side still returns S_OK.
    // Its second call finds nothing to undo and returns S_FALSE.
    EXPECT_EQ(in->Disconnect(), S_OK);
    EXPECT_EQ(in->Disconnect(), S_FALSE);
    // Link 0 can be made again only because both of its ends were cleared above.
    EXPECT_EQ(graph.Connect(0), S_OK);
}

TEST_F(GraphTest, FindInterfaceFromTheCaptureFilterReachesTheUpstreamFilters)
{
    CardGraph graph;
    ASSERT_EQ(graph.Build(), S_OK);
    Ref<IBaseFilter> capture = graph.Filter("CaptureFil");
    ASSERT_TRUE(capture);

    Ref<IAMCrossbar> crossbar;
    // The search starts at the capture filter and follows its capture pin's connections upstream,
    // so the links must have been made first. Each interface found is then used for a call, and
    // the record read at the end shows that the call reached the simulated card.
    ASSERT_EQ(graph.Builder()->FindInterface(&PIN_CATEGORY_CAPTURE, capture.Get(), IID_IAMCrossbar,
                                             crossbar.OutVoid()),
              S_OK);
    EXPECT_EQ(crossbar->Route(1, SIM_XBAR_SOUND_MUTED), S_OK);
    Ref<IAMTVTuner> tuner;
    ASSERT_EQ(graph.Builder()->FindInterface(&PIN_CATEGORY_CAPTURE, capture.Get(), IID_IAMTVTuner,
                                             tuner.OutVoid()),
              S_OK);
    EXPECT_EQ(tuner->put_Channel(5, AMTUNER_SUBCHAN_DEFAULT, AMTUNER_SUBCHAN_DEFAULT), S_OK);
    Ref<IAMTVAudio> audio;
    ASSERT_EQ(graph.Builder()->FindInterface(&PIN_CATEGORY_CAPTURE, capture.Get(), IID_IAMTVAudio,
                                             audio.OutVoid()),
              S_OK);
    EXPECT_EQ(audio->put_TVAudioMode(AMTVAUDIO_MODE_LANG_B), S_OK);

    SimCardRecord rec = GetRecord();
    EXPECT_EQ(rec.bSoundMuted, 1);
    EXPECT_EQ(rec.lChannel, 5);
    EXPECT_EQ(rec.lAudioMode, AMTVAUDIO_MODE_LANG_B);
}

TEST_F(GraphTest, WithoutTheCapturePinCategoryTheUpstreamFiltersAreNotSearched)
{
    // For the capture role, the interface taken away is the one that reports the pin's category.
    // The graph still builds, as connecting does not depend on it, but FindInterface can no longer
    // match a pin to PIN_CATEGORY_CAPTURE.
    SimCard_SetMissingInterface(SIM_ROLE_CAPTURE, TRUE);
    CardGraph graph;
    ASSERT_EQ(graph.Build(), S_OK);
    Ref<IBaseFilter> capture = graph.Filter("CaptureFil");
    Ref<IAMCrossbar> crossbar;
    EXPECT_TRUE(FAILED(graph.Builder()->FindInterface(&PIN_CATEGORY_CAPTURE, capture.Get(), IID_IAMCrossbar,
                                                      crossbar.OutVoid())));
}

struct MissingInterfaceCase {
    SimRole role;
    const IID *piid;
};

TEST_F(GraphTest, AMissingRoleInterfaceIsNotFound)
{
    const MissingInterfaceCase cases[] = {{SIM_ROLE_CROSSBAR, &IID_IAMCrossbar},
                                          {SIM_ROLE_TUNER, &IID_IAMTVTuner},
                                          {SIM_ROLE_TVAUDIO, &IID_IAMTVAudio}};
    CardGraph graph;
    ASSERT_EQ(graph.Build(), S_OK);
    Ref<IBaseFilter> capture = graph.Filter("CaptureFil");
    for (const MissingInterfaceCase &c : cases) {
        // The graph is already built when the switch is set, so the filter has to consult it at
        // each query and not just when it is created.
        SimCard_SetMissingInterface(c.role, TRUE);
        Ref<IUnknown> found;
        EXPECT_TRUE(FAILED(graph.Builder()->FindInterface(&PIN_CATEGORY_CAPTURE, capture.Get(), *c.piid,
                                                          found.OutVoid())))
            << c.role;
        // Restored before the next role, so that one role is missing at a time. The same search
        // now succeeds, which shows that the switch alone caused the failure.
        SimCard_SetMissingInterface(c.role, FALSE);
        EXPECT_EQ(graph.Builder()->FindInterface(&PIN_CATEGORY_CAPTURE, capture.Get(), *c.piid, found.OutVoid()),
                  S_OK)
            << c.role;
    }
}

TEST_F(GraphTest, RunPauseAndStopReachEveryFilter)
{
    SimCard_SetPaced(FALSE);
    CardGraph graph;
    ASSERT_EQ(graph.Build(), S_OK);
    Ref<IMediaControl> control = graph.Control();
    ASSERT_TRUE(control);
    const struct {
        // The calling convention is part of the pointer's type; on 32-bit x86 the pointer would
        // not match the COM methods without it.
        HRESULT (STDMETHODCALLTYPE IMediaControl::*pfn)();
        LONG lState;
    } steps[] = {{&IMediaControl::Run, State_Running},
                 {&IMediaControl::Pause, State_Paused},
                 {&IMediaControl::Stop, State_Stopped}};
    for (const auto &step : steps) {
        // Each step starts from the state the last one left: stopped to running, to paused, to
        // stopped. Success is tested loosely, since a graph may answer S_FALSE while a change is
        // still under way.
        ASSERT_TRUE(SUCCEEDED((control.Get()->*step.pfn)()));
        SimCardRecord rec = GetRecord();
        for (int role = 0; role < SIM_ROLE_COUNT; ++role)
            EXPECT_EQ(rec.state[role], step.lState) << "role " << role;
    }
    SimCardRecord rec = GetRecord();
    for (int role = 0; role < SIM_ROLE_COUNT; ++role) {
        // Run is passed on exactly once. For Pause only a minimum is fixed, because the graph may
        // also pause its filters on the way to running, in addition to the explicit Pause step.
        EXPECT_EQ(rec.nRunCalls[role], 1) << role;
        EXPECT_GE(rec.nPauseCalls[role], 1) << role;
    }
}

TEST_F(GraphTest, AFilterThatFailsAStateChangeKeepsItsState)
{
    SimCard_SetPaced(FALSE);
    CardGraph graph;
    ASSERT_EQ(graph.Build(), S_OK);
    Ref<IMediaControl> control = graph.Control();
    ASSERT_TRUE(control);
    // Wine's graph reports a filter's failed Pause; a failed Run it does not report,
    // but the filter stays paused while the others run.
    SimCard_SetFailures(SIM_ROLE_CROSSBAR, SIM_STEP_RUN);
    control->Run();
    SimCardRecord rec = GetRecord();
    // Paused is the state the crossbar had reached before its Run failed, and the failed call is
    // still counted.
    EXPECT_EQ(rec.state[SIM_ROLE_CROSSBAR], State_Paused);
    EXPECT_EQ(rec.state[SIM_ROLE_CAPTURE], State_Running);
    EXPECT_EQ(rec.nRunCalls[SIM_ROLE_CROSSBAR], 1);
    // Brings the crossbar back to stopped, so that the next half has a known state to keep when
    // Pause fails.
    ASSERT_TRUE(SUCCEEDED(control->Stop()));
    SimCard_SetFailures(SIM_ROLE_CROSSBAR, SIM_STEP_PAUSE);
    EXPECT_TRUE(FAILED(control->Pause()));
    EXPECT_EQ(GetRecord().state[SIM_ROLE_CROSSBAR], State_Stopped);
}

TEST_F(GraphTest, TeardownLeavesEveryReferenceCountAtItsStart)
{
    // Checked before anything is created, so that objects left over from elsewhere are not blamed
    // on this graph.
    ExpectNothingAlive();
    {
        // The inner block ends the life of the graph and of every Ref before the last check.
        // Locals are destroyed in reverse order, so the interfaces go before the graph.
        CardGraph graph;
        ASSERT_EQ(graph.Build(), S_OK);
        Ref<IBaseFilter> capture = graph.Filter("CaptureFil");
        Ref<IAMCrossbar> crossbar;
        ASSERT_EQ(graph.Builder()->FindInterface(&PIN_CATEGORY_CAPTURE, capture.Get(), IID_IAMCrossbar,
                                                 crossbar.OutVoid()),
                  S_OK);
        Ref<IMediaControl> control = graph.Control();
        ASSERT_TRUE(control);
        ASSERT_TRUE(SUCCEEDED(control->Run()));
        SimCardRecord rec = GetRecord();
        for (int role = 0; role < SIM_ROLE_COUNT; ++role) {
            EXPECT_EQ(rec.nInstances[role], 1) << role;
            // Exact counts depend on what the graph and the builder hold, so only the zero at the
            // end is fixed.
            EXPECT_GT(rec.nRefs[role], 0) << role;
        }
        // The driver's own teardown: stop, disconnect named pins, remove each filter.
        control->Stop();
        // Each pin clears only its own side, so both ends of every link are disconnected, and both
        // must report that they were connected until then.
        for (const Link &link : kChain) {
            Ref<IBaseFilter> from = graph.Filter(link.pszFromFil);
            Ref<IBaseFilter> to = graph.Filter(link.pszToFil);
            Ref<IPin> out = FindPin(from.Get(), IniName(link.pszFromPin), PINDIR_OUTPUT);
            Ref<IPin> in = FindPin(to.Get(), IniName(link.pszToPin), PINDIR_INPUT);
            EXPECT_EQ(out->Disconnect(), S_OK);
            EXPECT_EQ(in->Disconnect(), S_OK);
        }
    }
    ExpectNothingAlive();
}

TEST_F(GraphTest, AFilterWithoutANamedPinCannotBeConnected)
{
    // Bit n of the mask hides pin n, so 1u << 1 takes away the second pin. Links 0 and 1 do not
    // need it; link 2 does and ends with VFW_E_NOT_FOUND.
    SimCard_SetMissingPins(SIM_ROLE_CROSSBAR, 1u << 1);  // no audio tuner input
    {
        CardGraph graph;
        ASSERT_TRUE(graph.AddFilters());
        EXPECT_EQ(graph.Connect(0), S_OK);
        EXPECT_EQ(graph.Connect(1), S_OK);
        EXPECT_EQ(graph.Connect(2), VFW_E_NOT_FOUND);
    }
    // A graph left partly connected must be released as completely as a full one.
    ExpectNothingAlive();
}

TEST_F(GraphTest, AFilterToldToRefuseConnectionsFailsItsConnection)
{
    SimCard_SetFailures(SIM_ROLE_VBI, SIM_STEP_CONNECT);
    CardGraph graph;
    ASSERT_TRUE(graph.AddFilters());
    // Links 0 to 4 do not involve the VBI filter and still succeed; 5 and 6 both need it, so both
    // fail.
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(graph.Connect(i), S_OK) << i;
    EXPECT_TRUE(FAILED(graph.Connect(5)));
    EXPECT_TRUE(FAILED(graph.Connect(6)));
}

TEST_F(GraphTest, AFilterThatCannotBeCreatedIsNotBound)
{
    SimCard_SetFailures(SIM_ROLE_RENDER, SIM_STEP_CREATE);
    CardGraph graph;
    // One filter that cannot be created is enough to make AddFilters report failure for the whole
    // set.
    EXPECT_FALSE(graph.AddFilters());
}
