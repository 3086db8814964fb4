/*
 * Runs the mixer detection against scripted sound cards and checks what it leaves behind: the
 * global g_DetectionResult, the MixSet and MixSetError values in the registry, and the "Tuner"
 * section of the INI file. A test builds a World, usually the typical English card with one detail
 * changed, and Run resets the global result, installs the world and starts the detection. The
 * function table and the result are globals, so the fixture sets them before a test and puts the
 * real table back afterwards. ClassifyLine is tested by itself, on line structures filled in by
 * hand.
 */
#include "KelporaFixture.h"
#include "MixerDetection.h"
#include "Topologies.h"

using namespace simmixer;
using testsupport::SetValue;

namespace {

// What a DWORD field holds when nothing was found; the LONG fields show the same bits as -1.
const DWORD kNone = 0xFFFFFFFF;

class MixerDetectionTest : public DriverSettingsTest {
protected:
    void SetUp() override
    {
        DriverSettingsTest::SetUp();
        g_pMixerApi = &ScriptedMixerApi();
        // The result is a global that outlives each test, so values from the previous one would
        // otherwise look like findings.
        g_DetectionResult = DetectionResult();
    }
    void TearDown() override
    {
        g_pMixerApi = &WinmmMixerApi();
        DriverSettingsTest::TearDown();
    }

    // Neither the settings key nor the INI file is cleared here, so a second Run in one test
    // starts from what the first wrote.
    void Run(World world)
    {
        g_DetectionResult = DetectionResult();
        Install(std::move(world));
        RunMixerDetection();
        EXPECT_EQ(OpenHandleCount(), 0) << "the mixer is closed at the end of the run";
    }
};

// One scripted card and the result expected from it. The world is given as a function, so it is
// built only when its test runs.
struct WalkCase {
    const char *pszName;
    World (*pfnWorld)();
    DWORD dwLineIn;
    // Three bytes, not three characters: a double-byte name may be cut in the middle of a
    // character.
    std::string strPrefix;
    DWORD dwMux;
    // The item count from the selector's description, not the number of list texts:
    // SelectorWithoutMultiple supplies one text per channel and still expects 4.
    LONG lMuxNum;
    // Zero-based item of the selector that stands for the tuner's line, or -1.
    LONG lMuxSw;
    // Index of the line taken for the tuner among its destination's sources. It stands in for
    // lMuxSw when the item texts can't be read, as in UnreadableSelector, where both are 2.
    LONG lBack;
};

World FullWidthLineIn() { return CardWithLineName(kFullWidthLineIn); }
World HalfWidthLine() { return CardWithLineName(kHalfWidthLine); }
World FullWidthLine() { return CardWithLineName(kFullWidthLine); }
// Names are matched with regard to case, so this line is passed over and Aux is taken instead.
World CapitalLineIn() { return CardWithLineName("LINE IN"); }
// Destination 0 is the speakers and its source 0 is Line In. The line is still found under
// wave-in, but without its mute switch the selector item stays -1 too.
World SpeakersLineInUnreadable()
{
    World world = TypicalEnglishCard();
    world.mixers[0].destinations[0].sources[0].bInfoFails = true;
    return world;
}
World SpeakersLineInControlsFail()
{
    World world = TypicalEnglishCard();
    world.mixers[0].destinations[0].sources[0].bControlsFail = true;
    return world;
}
// Destination 1 is wave-in, and the selector belongs to that line itself. Losing it costs MUX,
// MUXNum and MUXSw, while the mute switch under speakers is still found.
World WaveInControlsFail()
{
    World world = TypicalEnglishCard();
    world.mixers[0].destinations[1].line.bControlsFail = true;
    return world;
}
// The mute switch is the last control of the line, so pop_back takes away just that. The line's
// prefix and the selector item are then missing from the result as well.
World LineInWithoutMute()
{
    World world = TypicalEnglishCard();
    world.mixers[0].destinations[0].sources[0].controls.pop_back();
    return world;
}
World SelectorWithoutMultiple()
{
    // One list text read for each channel, the tuner's in the second only:
    // the item index is 0, not the entry's index 1.
    World world = TypicalEnglishCard();
    Control &mux = world.mixers[0].destinations[1].line.controls[0];
    mux.fdwControl = 0;
    mux.listTexts = {"Video"};
    mux.channelListTexts = {{"Video"}, {"Line In"}};
    return world;
}
World NonUniformSelector()
{
    // Two channels of four items each, the tuner's line only in the second:
    // the match there gives the item 3, not the entry's index 7.
    World world = TypicalEnglishCard();
    Control &mux = world.mixers[0].destinations[1].line.controls[0];
    // Multiple without the uniform flag makes the texts run channel after channel: entry 7 is item
    // 7 - 4 = 3 of the second channel.
    mux.fdwControl = MIXERCONTROL_CONTROLF_MULTIPLE;
    mux.listTexts = {"Aux", "CD Audio", "Microphone", "Video"};
    mux.channelListTexts = {{"Aux", "CD Audio", "Microphone", "Video"}, {"Aux", "CD Audio", "Microphone", "Line In"}};
    return world;
}

// Adds the parameter to the fixture, so each row is a test of its own with its own SetUp and
// TearDown.
class Walk : public MixerDetectionTest, public ::testing::WithParamInterface<WalkCase> {};

TEST_P(Walk, FindsTheTunerLineItsMuteAndItsSelectorItem)
{
    const WalkCase &c = GetParam();
    Run(c.pfnWorld());
    EXPECT_EQ(g_DetectionResult.LineIn, c.dwLineIn);
    EXPECT_EQ(std::string(g_DetectionResult.LinePrefix), c.strPrefix);
    EXPECT_EQ(g_DetectionResult.MUX, c.dwMux);
    EXPECT_EQ(g_DetectionResult.MUXNum, c.lMuxNum);
    EXPECT_EQ(g_DetectionResult.MUXSw, c.lMuxSw);
    EXPECT_EQ(g_DetectionResult.gdwMUXSwBack, c.lBack);
    EXPECT_STREQ(g_DetectionResult.Mixer, "Scripted Audio Mixer");
    // Taking some line for the tuner's is enough for success: the rows without a mute switch or a
    // selector end in MixSet 1 too.
    EXPECT_EQ(Dword("MixSet"), 1u);
    EXPECT_EQ(Dword("MixSetError"), 0u);
}

// The lambda at the end makes pszName the test's name, so the names must be unique and hold only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Topologies, Walk,
    ::testing::Values(
        WalkCase{"TypicalEnglishCard", TypicalEnglishCard, kLineInMute, "Lin", kRecordMux, 4, 1, 2},
        WalkCase{"FullWidthLineIn", FullWidthLineIn, kLineInMute, "\x83\x89\x83", kRecordMux, 4, 1, 2},
        WalkCase{"HalfWidthLine", HalfWidthLine, kLineInMute, "\xd7\xb2\xdd", kRecordMux, 4, 1, 2},
        WalkCase{"FullWidthLine", FullWidthLine, kLineInMute, "\x82\x6b\x82", kRecordMux, 4, 1, 2},
        // Taken under wave-in before speakers were seen: no mute switch, no prefix, no item.
        WalkCase{"WaveInBeforeSpeakers", WaveInBeforeSpeakers, kNone, "", kRecordMux, 4, -1, 2},
        // Found by the second pass under speakers, both sides in one call.
        WalkCase{"TunerOnAux", TunerOnAux, kAuxMute, "Aux", kRecordMux, 4, 0, 1},
        WalkCase{"TunerOnAnalog", TunerOnAnalog, kLineInMute, "Lin", kRecordMux, 4, 1, 0},
        WalkCase{"CapitalLineInIsNoTunerLine", CapitalLineIn, kAuxMute, "Aux", kRecordMux, 4, 0, 1},
        WalkCase{"UnreadableSelector", UnreadableSelector, kLineInMute, "Lin", kRecordMux, 4, 2, 2},
        WalkCase{"LineWithoutControls", LineWithoutControls, kNone, "", kRecordMux, 2, -1, 1},
        WalkCase{"TwoWaveIns", TwoWaveIns, kLineInMute, "Lin", kSecondRecordMux, 3, 2, 2},
        WalkCase{"SpeakersLineInUnreadable", SpeakersLineInUnreadable, kNone, "", kRecordMux, 4, -1, 2},
        WalkCase{"SpeakersLineInControlsFail", SpeakersLineInControlsFail, kNone, "", kRecordMux, 4, -1, 2},
        WalkCase{"LineInWithoutMute", LineInWithoutMute, kNone, "", kRecordMux, 4, -1, 2},
        WalkCase{"WaveInControlsFail", WaveInControlsFail, kLineInMute, "Lin", kNone, -1, -1, 2},
        WalkCase{"SelectorWithoutMultiple", SelectorWithoutMultiple, kLineInMute, "Lin", kRecordMux, 4, 0, 2},
        WalkCase{"NonUniformSelector", NonUniformSelector, kLineInMute, "Lin", kRecordMux, 4, 3, 2}),
    [](const ::testing::TestParamInfo<WalkCase> &info) { return std::string(info.param.pszName); });

TEST_F(MixerDetectionTest, WritesTheTunerKeysInTheirWrittenForms)
{
    // One foreign key in the "Tuner" section and one in another section are planted first;
    // rewriting the whole section would lose LineSw.
    WritePrivateProfileStringA("Tuner", "LineSw", "1", m_strIni.c_str());
    WritePrivateProfileStringA("DirectShow", "TVTunerCat", "Tuner", m_strIni.c_str());
    World world = TypicalEnglishCard();
    // The two ids show the form of the numbers: lower-case hex digits without padding, and a value
    // with the top bit set that must not come out negative.
    world.mixers[0].destinations[0].sources[0].controls[1].dwId = 0x2000AB;
    world.mixers[0].destinations[1].line.controls[0].dwId = 0xF000000C;
    Run(world);
    EXPECT_EQ(Tuner("Mixer"), "Scripted Audio Mixer");
    EXPECT_EQ(Tuner("LineIn"), "0x2000ab");
    EXPECT_EQ(Tuner("MUX"), "0xf000000c");
    EXPECT_EQ(Tuner("MUXNum"), "4");
    EXPECT_EQ(Tuner("MUXSw"), "1");
    // Only those five keys are Kelpora's.
    EXPECT_EQ(Tuner("LineSw"), "1");
    char sz[32];
    GetPrivateProfileStringA("DirectShow", "TVTunerCat", "", sz, sizeof sz, m_strIni.c_str());
    EXPECT_STREQ(sz, "Tuner");
}

TEST_F(MixerDetectionTest, ValuesNeverFoundAreWrittenAsAllBitsSet)
{
    Run(WaveInControlsFail());
    EXPECT_EQ(Tuner("MUX"), "0xffffffff");
    EXPECT_EQ(Tuner("MUXNum"), "-1");
    EXPECT_EQ(Tuner("MUXSw"), "-1");
    // The first run stored a real LineIn, so this also shows that a value not found replaces an
    // older one in the file.
    Run(WaveInBeforeSpeakers());
    EXPECT_EQ(Tuner("LineIn"), "0xffffffff");
}

TEST_F(MixerDetectionTest, NoTunerLineLeavesBothValuesZeroAndNoFile)
{
    World world = CardWithLineName("LINE IN");
    // With "LINE IN" and "AUX" no source is left whose name matches in case.
    for (Destination &dest : world.mixers[0].destinations)
        for (Line &source : dest.sources)
            if (source.strName == "Aux")
                source.strName = "AUX";
    // An old code, 0x66 = 102 in little-endian order, is planted to show that the run resets it.
    // MixSet 0 with MixSetError 0 then means that the mixer worked but had no tuner line.
    SetValue(HKEY_LOCAL_MACHINE, kDriversKey, "MixSetError", REG_DWORD, std::string("\x66\0\0\0", 4));
    Run(world);
    EXPECT_EQ(Dword("MixSet"), 0u);
    EXPECT_EQ(Dword("MixSetError"), 0u);
    EXPECT_FALSE(IniExists());
    EXPECT_EQ(g_dwRunStatus, 0u);
}

TEST_F(MixerDetectionTest, CapabilitiesOrOpenFailuresAreCodes101And102)
{
    // When both calls fail the code is 101, because the capabilities are asked for before the
    // mixer is opened.
    struct { bool bCaps, bOpen; DWORD dwCode; } cases[] = {{true, false, 101}, {false, true, 102}, {true, true, 101}};
    for (const auto &c : cases) {
        World world = TypicalEnglishCard();
        world.mixers[0].bCapsFail = c.bCaps;
        world.mixers[0].bOpenFail = c.bOpen;
        Run(world);
        EXPECT_EQ(Dword("MixSet"), 0u);
        EXPECT_EQ(Dword("MixSetError"), c.dwCode);
        EXPECT_EQ(g_dwRunStatus, c.dwCode);
        EXPECT_FALSE(IniExists());
    }
}

TEST_F(MixerDetectionTest, TheFirstReadableWaveOutDeviceChoosesTheMixer)
{
    // Each bool says whether that wave-out device can be read; the index of the first readable one
    // selects the mixer, and without one it is device 0.
    struct { std::vector<bool> waveOut; const char *pszMixer; } cases[] = {
        {{}, "First"}, {{false, false}, "First"}, {{false, true}, "Second"}, {{true, true}, "First"}};
    for (const auto &c : cases) {
        World world = TypicalEnglishCard();
        // The second mixer is a copy, so only the product name tells which one was walked.
        world.mixers.push_back(world.mixers[0]);
        world.mixers[0].strProduct = "First";
        world.mixers[1].strProduct = "Second";
        world.waveOut = c.waveOut;
        Run(world);
        EXPECT_STREQ(g_DetectionResult.Mixer, c.pszMixer);
        EXPECT_EQ(Tuner("Mixer"), c.pszMixer);
    }
}

TEST_F(MixerDetectionTest, AProductNameFillingItsFieldIsCutAtTheField)
{
    World world = TypicalEnglishCard();
    // The name field has 32 characters including the terminator, so 31 of the 40 remain.
    world.mixers[0].strProduct = std::string(40, 'M');
    Run(world);
    EXPECT_EQ(std::string(g_DetectionResult.Mixer), std::string(31, 'M'));
}

TEST_F(MixerDetectionTest, WithoutDeviceIniTheRunSucceedsAndWritesNoFile)
{
    testsupport::DeleteValue(HKEY_LOCAL_MACHINE, kDriversKey, "DeviceINI");
    Run(TypicalEnglishCard());
    EXPECT_EQ(Dword("MixSet"), 1u);
    EXPECT_FALSE(IniExists());
}

TEST_F(MixerDetectionTest, AnUnwritableIniFileStillEndsInMixSetOne)
{
    // Writing a profile string creates a missing file but not a missing folder, so the write fails
    // without changing the stored outcome.
    const char szIni[] = "C:\\no-such-folder\\tuner.ini";
    testsupport::SetString(HKEY_LOCAL_MACHINE, kDriversKey, "DeviceINI", szIni);
    Run(TypicalEnglishCard());
    EXPECT_EQ(GetFileAttributesA(szIni), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(Dword("MixSet"), 1u);
    EXPECT_EQ(Dword("MixSetError"), 0u);
}

TEST_F(MixerDetectionTest, ADeviceIniOfSixtyFourCharactersIsNotRead)
{
    std::string strLong = m_strIni;
    // Pads the name just before ".ini": a path of 40 characters gets 24 more. SetUp has checked
    // that the path is shorter than 64, so the unsigned difference can't wrap.
    strLong.insert(strLong.size() - 4, 64 - strLong.size(), 'x');
    ASSERT_EQ(strLong.size(), 64u);
    testsupport::SetString(HKEY_LOCAL_MACHINE, kDriversKey, "DeviceINI", strLong);
    Run(TypicalEnglishCard());
    EXPECT_EQ(Dword("MixSet"), 1u);
    EXPECT_EQ(GetFileAttributesA(strLong.c_str()), INVALID_FILE_ATTRIBUTES);
    // Clean deletes only m_strIni, so this file must be removed here should it exist after all.
    DeleteFileA(strLong.c_str());
}

// Each call of a run on the typical card fails in turn: the device calls
// end the run with 101 or 102, a failed line or control query skips that
// line or control, and the mixer is always closed.
TEST_F(MixerDetectionTest, EveryFailingCallInTurn)
{
    struct Outcome {
        Call call;
        DWORD dwError;   // MixSetError
        DWORD dwLineIn;
        DWORD dwMux;
        LONG lMuxSw;
        LONG lBack;
    };
    const DWORD L = kLineInMute, M = kRecordMux;
    // The rows stand in the order of the calls, and a row's index is the number given to FailCall:
    // row 3 is MixerOpen and expects 102. A change in the order of the detection's calls must be
    // followed here.
    const Outcome outcomes[] = {
        {Call::WaveOutGetNumDevs, 0, L, M, 1, 2},   // device 0 all the same
        {Call::WaveOutGetDevCaps, 0, L, M, 1, 2},
        {Call::MixerGetDevCaps, 101, kNone, kNone, -1, -1},
        {Call::MixerOpen, 102, kNone, kNone, -1, -1},
        {Call::GetLineInfo, 0, kNone, M, -1, 2},    // speakers: no mute switch, no prefix
        {Call::GetLineInfo, 0, kNone, M, -1, 2},    // Line In under speakers
        {Call::GetLineControls, 0, kNone, M, -1, 2},
        {Call::GetLineInfo, 0, L, M, 1, 2},         // Aux, CD, Microphone: not looked at
        {Call::GetLineInfo, 0, L, M, 1, 2},
        {Call::GetLineInfo, 0, L, M, 1, 2},
        {Call::GetLineInfo, 0, L, M, 1, 2},         // wave-in: the second pass finds it
        {Call::GetLineInfo, 0, L, M, 1, 2},         // Microphone, CD under wave-in
        {Call::GetLineInfo, 0, L, M, 1, 2},
        {Call::GetLineInfo, 0, L, M, 1, 0},         // Line In under wave-in: taken under speakers
        {Call::GetLineControls, 0, L, M, 1, 0},
        {Call::GetLineInfo, 0, L, M, 1, 2},         // selector search: speakers
        {Call::GetLineInfo, 0, L, kNone, -1, 2},    // selector search: wave-in
        {Call::GetLineControls, 0, L, kNone, -1, 2},
        {Call::GetControlDetails, 0, L, M, 2, 2},   // item texts unread: the source index
        {Call::MixerClose, 0, L, M, 1, 2},
    };
    // A run without failures first proves that the table matches the call log; the size is
    // asserted before the log is indexed.
    Run(TypicalEnglishCard());
    ASSERT_EQ(CallLog().size(), std::size(outcomes));
    for (size_t k = 0; k < std::size(outcomes); ++k) {
        const Outcome &o = outcomes[k];
        SCOPED_TRACE("call " + std::to_string(k));
        ASSERT_EQ(CallLog()[k], o.call);
    }
    // Run can't be used here: FailCall has to come between Install and the detection, and Run
    // expects no open handle, while the MixerClose row leaves one.
    for (size_t k = 0; k < std::size(outcomes); ++k) {
        const Outcome &o = outcomes[k];
        SCOPED_TRACE("failing call " + std::to_string(k));
        // Without this, the file of an earlier round would satisfy IniExists.
        DeleteFileA(m_strIni.c_str());
        g_DetectionResult = DetectionResult();
        Install(TypicalEnglishCard());
        FailCall(static_cast<int>(k));
        RunMixerDetection();
        ASSERT_EQ(CallLog()[k], o.call) << "the run is the same up to the failing call";
        EXPECT_EQ(OpenHandleCount(), o.call == Call::MixerClose ? 1 : 0);
        EXPECT_EQ(Dword("MixSetError"), o.dwError);
        EXPECT_EQ(Dword("MixSet"), o.dwError == 0 ? 1u : 0u);
        EXPECT_EQ(IniExists(), o.dwError == 0);
        EXPECT_EQ(g_DetectionResult.LineIn, o.dwLineIn);
        EXPECT_EQ(g_DetectionResult.MUX, o.dwMux);
        EXPECT_EQ(g_DetectionResult.MUXSw, o.lMuxSw);
        EXPECT_EQ(g_DetectionResult.gdwMUXSwBack, o.lBack);
    }
}

// A source's class is 10 plus its offset from the first source type, a destination's is its type
// plus 1: SRC_LINE gives 12, DST_WAVEIN 7 + 1 = 8. A type past the range, or one that contradicts
// the source flag, gives 0.
TEST(ClassifyLine, SourcesTenToTwentyDestinationsOneToNine)
{
    const struct {
        bool bSource;
        DWORD dwType;
        int nClass;
    } cases[] = {
        {true, MIXERLINE_COMPONENTTYPE_SRC_UNDEFINED, 10},
        {true, MIXERLINE_COMPONENTTYPE_SRC_LINE, 12},
        {true, MIXERLINE_COMPONENTTYPE_SRC_ANALOG, 20},
        {true, MIXERLINE_COMPONENTTYPE_SRC_ANALOG + 1, 0},
        {true, MIXERLINE_COMPONENTTYPE_DST_SPEAKERS, 0},
        {false, MIXERLINE_COMPONENTTYPE_DST_UNDEFINED, 1},
        {false, MIXERLINE_COMPONENTTYPE_DST_LINE, 3},
        {false, MIXERLINE_COMPONENTTYPE_DST_SPEAKERS, 5},
        {false, MIXERLINE_COMPONENTTYPE_DST_WAVEIN, 8},
        {false, MIXERLINE_COMPONENTTYPE_DST_VOICEIN, 9},
        {false, MIXERLINE_COMPONENTTYPE_DST_VOICEIN + 1, 0},
        {false, MIXERLINE_COMPONENTTYPE_SRC_LINE, 0},
    };
    for (const auto &c : cases) {
        MIXERLINEA line = {};
        line.fdwLine = c.bSource ? MIXERLINE_LINEF_SOURCE : 0;
        line.dwComponentType = c.dwType;
        EXPECT_EQ(ClassifyLine(line), c.nClass) << std::hex << c.dwType << " source " << c.bSource;
    }
}

} // namespace
