/*
 * Exercises the scripted mixer through its table of function pointers, much as a program would
 * call the winmm mixer functions. The fixture installs the typical card before each of its tests
 * and has helpers that open a device and fill in the request structures. A test that needs another
 * card changes a copy of the typical one and installs that before it opens a handle. The last test
 * stands apart from the fixture: it only builds the named topologies and makes no mixer calls.
 */
#include "Topologies.h"
#include <gtest/gtest.h>

using namespace simmixer;

namespace {

class ScriptedMixerTest : public ::testing::Test {
protected:
    // Install also empties the call log, which the log test relies on when it compares the whole
    // log with the calls it made itself.
    void SetUp() override { Install(TypicalEnglishCard()); }

    // Bound when the fixture is constructed, before SetUp runs, and kept when a test installs
    // another card, so the table must serve whichever card is current.
    const MixerApi &api = ScriptedMixerApi();

    // Uses EXPECT because a gtest ASSERT returns without a value and cannot stand in a function
    // that returns one. After a failed open the test therefore goes on and its next mixer call
    // reports the bad handle.
    HMIXER Open(UINT uDevice = 0)
    {
        HMIXER hMixer = nullptr;
        EXPECT_EQ(api.pfnMixerOpen(&hMixer, uDevice, 0, 0, CALLBACK_WINDOW), MMSYSERR_NOERROR);
        return hMixer;
    }
    // The mixer calls take either a handle or a device index in this one type; the MIXER_OBJECTF
    // flag passed along says which it is.
    static HMIXEROBJ Obj(HMIXER hMixer) { return reinterpret_cast<HMIXEROBJ>(hMixer); }

    // Clears the whole structure first, so a result cannot be left over from an earlier call.
    // cbStruct is a parameter only so that a test can pass a wrong size.
    MMRESULT GetSource(HMIXER hMixer, DWORD d, DWORD s, MIXERLINEA *pLine, DWORD cbStruct = sizeof(MIXERLINEA))
    {
        *pLine = {};
        pLine->cbStruct = cbStruct;
        pLine->dwDestination = d;
        pLine->dwSource = s;
        return api.pfnMixerGetLineInfoA(Obj(hMixer), pLine, MIXER_OBJECTF_HMIXER | MIXER_GETLINEINFOF_SOURCE);
    }

    // All controls of a line.
    MMRESULT GetControls(HMIXER hMixer, const MIXERLINEA &line, std::vector<MIXERCONTROLA> *pControls)
    {
        // The buffer is sized from the line's own count, so the line must come from a successful
        // line info call.
        pControls->assign(line.cControls, {});
        MIXERLINECONTROLSA request = {};
        request.cbStruct = sizeof request;
        request.dwLineID = line.dwLineID;
        request.cControls = line.cControls;
        request.cbmxctrl = sizeof(MIXERCONTROLA);
        request.pamxctrl = pControls->data();
        return api.pfnMixerGetLineControlsA(Obj(hMixer), &request, MIXER_OBJECTF_HMIXER | MIXER_GETLINECONTROLSF_ALL);
    }

    // Texts come back channel by channel: item i of channel c is at c * cItems + i.
    MMRESULT GetListTexts(HMIXER hMixer, DWORD dwId, DWORD cChannels, DWORD cItems,
                          std::vector<MIXERCONTROLDETAILS_LISTTEXTA> *pEntries)
    {
        // A request with no items still gets one entry per channel, so the buffer is not empty and
        // a refusal has to come from the control itself.
        pEntries->assign(cChannels * (cItems ? cItems : 1), {});
        MIXERCONTROLDETAILS request = {};
        request.cbStruct = sizeof request;
        request.dwControlID = dwId;
        request.cChannels = cChannels;
        request.cMultipleItems = cItems;
        // The size of one entry, not of the whole buffer.
        request.cbDetails = sizeof(MIXERCONTROLDETAILS_LISTTEXTA);
        request.paDetails = pEntries->data();
        return api.pfnMixerGetControlDetailsA(Obj(hMixer), &request,
                                              MIXER_OBJECTF_HMIXER | MIXER_GETCONTROLDETAILSF_LISTTEXT);
    }
};

TEST_F(ScriptedMixerTest, DescribesTheCardThroughTheMixerCalls)
{
    MIXERCAPSA caps = {};
    ASSERT_EQ(api.pfnMixerGetDevCapsA(0, &caps, sizeof caps), MMSYSERR_NOERROR);
    EXPECT_STREQ(caps.szPname, "Scripted Audio Mixer");
    EXPECT_EQ(caps.cDestinations, 2u);

    HMIXER hMixer = Open();
    MIXERLINEA dest = {};
    dest.cbStruct = sizeof dest;
    // The typical card has the speakers as destination 0 and wave-in as destination 1.
    dest.dwDestination = 1;
    ASSERT_EQ(api.pfnMixerGetLineInfoA(Obj(hMixer), &dest, MIXER_OBJECTF_HMIXER | MIXER_GETLINEINFOF_DESTINATION),
              MMSYSERR_NOERROR);
    EXPECT_EQ(dest.dwComponentType, static_cast<DWORD>(MIXERLINE_COMPONENTTYPE_DST_WAVEIN));
    EXPECT_EQ(dest.cConnections, 4u);
    EXPECT_EQ(dest.fdwLine & MIXERLINE_LINEF_SOURCE, 0u);

    MIXERLINEA source;
    // Wave-in's sources run Microphone, CD Audio, Line In, Aux, so Line In is source 2 here, while
    // the selector checked below lists it as item 1. Code that maps one to the other must go by
    // name, not by index.
    ASSERT_EQ(GetSource(hMixer, 1, 2, &source), MMSYSERR_NOERROR);
    EXPECT_STREQ(source.szName, "Line In");
    EXPECT_NE(source.fdwLine & MIXERLINE_LINEF_SOURCE, 0u);
    EXPECT_EQ(source.dwComponentType, static_cast<DWORD>(MIXERLINE_COMPONENTTYPE_SRC_LINE));
    EXPECT_EQ(source.dwLineID, SourceLineId(1, 2));

    // The line's controls, all at once, then one by id and one by type.
    std::vector<MIXERCONTROLA> controls;
    ASSERT_EQ(GetControls(hMixer, dest, &controls), MMSYSERR_NOERROR);
    EXPECT_EQ(controls[0].dwControlID, static_cast<DWORD>(kRecordMux));
    EXPECT_EQ(controls[0].cMultipleItems, 4u);
    EXPECT_EQ(controls[1].dwControlType, static_cast<DWORD>(MIXERCONTROL_CONTROLTYPE_VOLUME));

    MIXERCONTROLA one = {};
    MIXERLINECONTROLSA request = {};
    request.cbStruct = sizeof request;
    request.cbmxctrl = sizeof(MIXERCONTROLA);
    request.cControls = 1;
    request.pamxctrl = &one;
    // Source 0 under the speakers is Line In, so asking for its mute control must give kLineInMute
    // and not the mute of another line.
    request.dwLineID = SourceLineId(0, 0);
    request.dwControlType = MIXERCONTROL_CONTROLTYPE_MUTE;
    ASSERT_EQ(api.pfnMixerGetLineControlsA(Obj(hMixer), &request, MIXER_OBJECTF_HMIXER | MIXER_GETLINECONTROLSF_ONEBYTYPE),
              MMSYSERR_NOERROR);
    EXPECT_EQ(one.dwControlID, static_cast<DWORD>(kLineInMute));
    // dwControlID shares a union with dwControlType, so this replaces the type set above. dwLineID
    // still names Line In, yet the CD control must be found: a lookup by id goes by the control id
    // alone.
    request.dwControlID = kCdVolume;
    ASSERT_EQ(api.pfnMixerGetLineControlsA(Obj(hMixer), &request, MIXER_OBJECTF_HMIXER | MIXER_GETLINECONTROLSF_ONEBYID),
              MMSYSERR_NOERROR);
    EXPECT_EQ(one.dwControlType, static_cast<DWORD>(MIXERCONTROL_CONTROLTYPE_VOLUME));

    std::vector<MIXERCONTROLDETAILS_LISTTEXTA> entries;
    ASSERT_EQ(GetListTexts(hMixer, kRecordMux, 1, 4, &entries), MMSYSERR_NOERROR);
    EXPECT_STREQ(entries[0].szName, "Aux");
    EXPECT_STREQ(entries[1].szName, "Line In");
    EXPECT_STREQ(entries[3].szName, "Microphone");

    EXPECT_EQ(api.pfnMixerClose(hMixer), MMSYSERR_NOERROR);
    EXPECT_EQ(OpenHandleCount(), 0);
}

TEST_F(ScriptedMixerTest, ChecksTheSizeFieldsAsWinmmDoes)
{
    MIXERCAPSA caps = {};
    // Sizes have to match exactly: one byte too few is refused here, four too many just below.
    EXPECT_EQ(api.pfnMixerGetDevCapsA(0, &caps, sizeof caps - 1), static_cast<MMRESULT>(MMSYSERR_INVALPARAM));
    WAVEOUTCAPSA woc = {};
    EXPECT_EQ(api.pfnWaveOutGetDevCapsA(0, &woc, sizeof woc + 4), static_cast<MMRESULT>(MMSYSERR_INVALPARAM));
    EXPECT_EQ(api.pfnWaveOutGetDevCapsA(0, &woc, sizeof woc), MMSYSERR_NOERROR);

    HMIXER hMixer = Open();
    MIXERLINEA line;
    EXPECT_EQ(GetSource(hMixer, 0, 0, &line, sizeof line - 4), static_cast<MMRESULT>(MMSYSERR_INVALPARAM));

    MIXERCONTROLA control = {};
    MIXERLINECONTROLSA request = {};
    request.cbStruct = sizeof request;
    request.dwLineID = SourceLineId(0, 0);
    request.cControls = 2;
    request.cbmxctrl = sizeof(MIXERCONTROLA) - 4;
    request.pamxctrl = &control;
    // MIXER_GETLINECONTROLSF_ALL is zero, so leaving it out still asks for all controls.
    EXPECT_EQ(api.pfnMixerGetLineControlsA(Obj(hMixer), &request, MIXER_OBJECTF_HMIXER), static_cast<MMRESULT>(MMSYSERR_INVALPARAM));
    // The entry size is put right before the structure size is spoilt, so each refusal has a
    // single cause. The list text requests below do the same.
    request.cbmxctrl = sizeof(MIXERCONTROLA);
    request.cbStruct = sizeof request + 4;
    EXPECT_EQ(api.pfnMixerGetLineControlsA(Obj(hMixer), &request, MIXER_OBJECTF_HMIXER), static_cast<MMRESULT>(MMSYSERR_INVALPARAM));

    MIXERCONTROLDETAILS_LISTTEXTA entries[4] = {};
    MIXERCONTROLDETAILS details = {};
    details.cbStruct = sizeof details;
    details.dwControlID = kRecordMux;
    details.cChannels = 1;
    details.cMultipleItems = 4;
    details.cbDetails = sizeof entries[0] - 1;
    details.paDetails = entries;
    EXPECT_EQ(api.pfnMixerGetControlDetailsA(Obj(hMixer), &details, MIXER_OBJECTF_HMIXER | MIXER_GETCONTROLDETAILSF_LISTTEXT),
              static_cast<MMRESULT>(MMSYSERR_INVALPARAM));
    details.cbDetails = sizeof entries[0];
    details.cbStruct = sizeof details - 4;
    EXPECT_EQ(api.pfnMixerGetControlDetailsA(Obj(hMixer), &details, MIXER_OBJECTF_HMIXER | MIXER_GETCONTROLDETAILSF_LISTTEXT),
              static_cast<MMRESULT>(MMSYSERR_INVALPARAM));
    api.pfnMixerClose(hMixer);
}

TEST_F(ScriptedMixerTest, RefusesHandlesThatAreNotOpen)
{
    HMIXER hMixer = Open();
    ASSERT_EQ(api.pfnMixerClose(hMixer), MMSYSERR_NOERROR);
    MIXERLINEA line;
    EXPECT_EQ(GetSource(hMixer, 0, 0, &line), static_cast<MMRESULT>(MMSYSERR_INVALHANDLE));
    // A second close of the same handle must be reported, not ignored.
    EXPECT_EQ(api.pfnMixerClose(hMixer), static_cast<MMRESULT>(MMSYSERR_INVALHANDLE));
    // A device index is accepted as such.
    line = {};
    line.cbStruct = sizeof line;
    EXPECT_EQ(api.pfnMixerGetLineInfoA(reinterpret_cast<HMIXEROBJ>(0), &line,
                                       MIXER_OBJECTF_MIXER | MIXER_GETLINEINFOF_DESTINATION),
              MMSYSERR_NOERROR);
    // The card has one mixer, so index 1 is the first that does not exist; it gives a bad device
    // id, not a bad handle.
    EXPECT_EQ(api.pfnMixerGetLineInfoA(reinterpret_cast<HMIXEROBJ>(1), &line,
                                       MIXER_OBJECTF_MIXER | MIXER_GETLINEINFOF_DESTINATION),
              static_cast<MMRESULT>(MMSYSERR_BADDEVICEID));
}

TEST_F(ScriptedMixerTest, ScriptedFailuresHitTheirLineOrControl)
{
    World world = TypicalEnglishCard();
    world.mixers[0].destinations[0].sources[1].bInfoFails = true;
    world.mixers[0].destinations[0].sources[0].bControlsFail = true;
    world.mixers[0].destinations[1].line.controls[0].bListTextFails = true;
    // One flag per wave-out device: device 0 fails its capabilities query and device 1 answers it.
    world.waveOut = {false, true};
    world.mixers[0].bOpenFail = true;
    // The copy is taken after the line and control failures are set, so mixer 1 has them too. Only
    // its open failure is lifted, since the checks below need a handle to reach those lines.
    world.mixers.push_back(world.mixers[0]);
    world.mixers[1].bOpenFail = false;
    world.mixers[1].bCapsFail = true;
    Install(world);

    WAVEOUTCAPSA woc;
    EXPECT_NE(api.pfnWaveOutGetDevCapsA(0, &woc, sizeof woc), MMSYSERR_NOERROR);
    EXPECT_EQ(api.pfnWaveOutGetDevCapsA(1, &woc, sizeof woc), MMSYSERR_NOERROR);
    MIXERCAPSA caps;
    EXPECT_NE(api.pfnMixerGetDevCapsA(1, &caps, sizeof caps), MMSYSERR_NOERROR);
    HMIXER hMixer = nullptr;
    EXPECT_NE(api.pfnMixerOpen(&hMixer, 0, 0, 0, CALLBACK_WINDOW), MMSYSERR_NOERROR);
    hMixer = Open(1);

    MIXERLINEA line;
    EXPECT_NE(GetSource(hMixer, 0, 1, &line), MMSYSERR_NOERROR);
    // Source 0 must still describe itself, because its failure is scripted for the controls query,
    // and that query needs this line's id and count.
    ASSERT_EQ(GetSource(hMixer, 0, 0, &line), MMSYSERR_NOERROR);
    std::vector<MIXERCONTROLA> controls;
    EXPECT_NE(GetControls(hMixer, line, &controls), MMSYSERR_NOERROR);
    std::vector<MIXERCONTROLDETAILS_LISTTEXTA> entries;
    EXPECT_NE(GetListTexts(hMixer, kRecordMux, 1, 4, &entries), MMSYSERR_NOERROR);
    api.pfnMixerClose(hMixer);
}

TEST_F(ScriptedMixerTest, FailsExactlyTheChosenCallAndLogsEveryCall)
{
    const MixerApi &a = api;
    // Calls are counted from zero: call 0 succeeds, call 1 fails by returning no devices, and call
    // 2 succeeds again. The failed call is logged like the others.
    FailCall(1);
    EXPECT_EQ(a.pfnWaveOutGetNumDevs(), 1u);
    EXPECT_EQ(a.pfnMixerGetNumDevs(), 0u);  // the failing one
    EXPECT_EQ(a.pfnMixerGetNumDevs(), 1u);
    EXPECT_EQ(CallLog(), (std::vector<Call>{Call::WaveOutGetNumDevs, Call::MixerGetNumDevs, Call::MixerGetNumDevs}));
    Install(TypicalEnglishCard());
    EXPECT_TRUE(CallLog().empty());
}

TEST_F(ScriptedMixerTest, ListTextsFillEveryChannelOfANonUniformSelector)
{
    World world = TypicalEnglishCard();
    Control &mux = world.mixers[0].destinations[1].line.controls[0];
    // Assigning the flags, instead of adding to them, drops the uniform flag that Mux sets, so the
    // two channels are now addressed separately.
    mux.fdwControl = MIXERCONTROL_CONTROLF_MULTIPLE;
    Install(world);
    HMIXER hMixer = Open();
    std::vector<MIXERCONTROLDETAILS_LISTTEXTA> entries;
    // Three channels are too many for this line, and in the next request three items do not match
    // the selector's four.
    EXPECT_EQ(GetListTexts(hMixer, kRecordMux, 3, 4, &entries), static_cast<MMRESULT>(MMSYSERR_INVALPARAM));
    EXPECT_EQ(GetListTexts(hMixer, kRecordMux, 2, 3, &entries), static_cast<MMRESULT>(MMSYSERR_INVALPARAM));
    ASSERT_EQ(GetListTexts(hMixer, kRecordMux, 2, 4, &entries), MMSYSERR_NOERROR);
    // With two channels of four items, entry 4 is item 0 of the second channel (1 * 4 + 0), so the
    // list starts again with Aux.
    EXPECT_STREQ(entries[4].szName, "Aux");
    EXPECT_STREQ(entries[5].szName, "Line In");
    // A control without list texts has none to give.
    EXPECT_NE(GetListTexts(hMixer, kLineInMute, 1, 0, &entries), MMSYSERR_NOERROR);
    api.pfnMixerClose(hMixer);
}

TEST_F(ScriptedMixerTest, KeepsTheValuesSetOnAControl)
{
    HMIXER hMixer = Open();
    // One value per selector item; the 1 at index 2 picks CD Audio.
    LONG values[4] = {0, 0, 1, 0};
    MIXERCONTROLDETAILS details = {};
    details.cbStruct = sizeof details;
    details.dwControlID = kRecordMux;
    details.cChannels = 1;
    details.cMultipleItems = 4;
    details.cbDetails = sizeof(LONG);
    details.paDetails = values;
    ASSERT_EQ(api.pfnMixerSetControlDetails(Obj(hMixer), &details, MIXER_OBJECTF_HMIXER | MIXER_SETCONTROLDETAILSF_VALUE),
              MMSYSERR_NOERROR);
    // Looks into the installed world directly, so a set call that merely returned success would
    // not pass.
    EXPECT_EQ(Installed().mixers[0].destinations[1].line.controls[0].values, (std::vector<LONG>{0, 0, 1, 0}));
    // The nines differ from the values stored, so a read that leaves the buffer untouched is
    // noticed.
    LONG read[4] = {9, 9, 9, 9};
    details.paDetails = read;
    ASSERT_EQ(api.pfnMixerGetControlDetailsA(Obj(hMixer), &details, MIXER_OBJECTF_HMIXER | MIXER_GETCONTROLDETAILSF_VALUE),
              MMSYSERR_NOERROR);
    EXPECT_EQ(read[2], 1);
    EXPECT_EQ(read[0], 0);
    api.pfnMixerClose(hMixer);
}

// A new topology has to be added to this list by hand to be covered.
TEST(Topologies, EveryNamedTopologyHasAMixer)
{
    for (const char *pszName : {"TypicalEnglishCard", "FullWidthLineIn", "HalfWidthLine", "FullWidthLine",
                                "WaveInBeforeSpeakers", "TunerOnAux", "TunerOnAnalog", "UnreadableSelector",
                                "LineWithoutControls", "TwoWaveIns"}) {
        // A fresh world each time round, so a lookup that returns true without filling it is
        // caught by the check for mixers.
        World world;
        ASSERT_TRUE(TopologyByName(pszName, &world)) << pszName;
        EXPECT_FALSE(world.mixers.empty()) << pszName;
    }
    World world;
    EXPECT_FALSE(TopologyByName("NoSuchCard", &world));
}

} // namespace
