// The tuner interface on the simulated card: tuning and its ranges, the
// crossbar's routes and commands in order, the mute kinds, voice modes both
// ways, the capabilities and the functions not offered.
#include "DriverFixture.h"

#include <cstring>
#include <thread>

#include "WindowDriver.h"

using namespace drivertest;
using pexdrv::g_lib;

using Routes = std::vector<std::pair<LONG, LONG>>;

// Fixture that gives each test one open tuner handle on the simulated card. Opening already sends
// commands, so tests compare counts taken before and after a call.
class TunerTest : public DriverTest {
protected:
    void SetUp() override
    {
        DriverTest::SetUp();
        UseTypicalMixer();
        // The mixer is set up before this call because opening already mutes its line. A failure
        // here keeps the test body from running.
        ASSERT_EQ(TNDRV_Open(0, &m_h, 0), 0);
    }
    // Routes sent since the given count.
    static std::vector<std::pair<LONG, LONG>> RoutesSince(LONG nFrom)
    {
        const SimCardRecord rec = Record();
        std::vector<std::pair<LONG, LONG>> routes;
        // nRouteCalls may run past the stored array, so the loop also stops at SIM_MAX_ROUTES.
        // Commands beyond that are missing from the result, and nFrom equal to the count gives an
        // empty list.
        for (LONG i = nFrom; i < rec.nRouteCalls && i < SIM_MAX_ROUTES; ++i)
            routes.emplace_back(rec.routes[i].lOutput, rec.routes[i].lInput);
        return routes;
    }
    static size_t MixerWrites()
    {
        size_t n = 0;
        for (simmixer::Call call : simmixer::CallLog())
            n += call == simmixer::Call::SetControlDetails;
        return n;
    }
    PEXDRV_HANDLE m_h = 0;
};

// Opening sends a single crossbar command, {1, -5}, and makes two audio mode calls. Only the last
// mode is compared, so the count of 2 is what shows the earlier call.
TEST_F(TunerTest, OpenMutesTheSoundAndChoosesLanguageAAfterStereo)
{
    const SimCardRecord rec = Record();
    EXPECT_EQ(RoutesSince(0), (Routes{{1, -5}}));
    EXPECT_EQ(rec.nAudioModeCalls, 2);
    EXPECT_EQ(rec.lAudioModeAsked, AMTVAUDIO_MODE_LANG_A);
    LONG lState = 0;
    EXPECT_EQ(TNDRV_GetMute(m_h, &lState), 0);
    EXPECT_EQ(lState, 1);
    EXPECT_EQ(MixerValue(simmixer::kLineInMute), 1);
}

// One step of a sequence run on the same handle. The flags say which calls the step may cause, and
// lInputType is the kind remembered afterwards, which the next step starts from.
struct ChannelStep {
    // The high word is the kind of channel and the low word its number.
    DWORD dwCode;
    LONG lResult;
    bool bTunes;          // put_Channel called with the number
    bool bSetsKind;       // country code and input type sent
    LONG lInputType;      // after the step
    bool bClearsStats;
};

TEST_F(TunerTest, ChannelsTuneInTheirRangesAndSendTheKindOnlyWhenItChanges)
{
    // The rows depend on their order, since the kind is sent only when it differs from the
    // remembered one. Terrestrial accepts 1 to 62 and cable 13 to 38, with the first refused
    // number on each side tested. A refused number leaves the kind alone: after terrestrial 63 and
    // cable 12 and 39 it is still antenna, so cable 38 has to send it.
    const ChannelStep kSteps[] = {
        // The remembered input type starts as cable: the first cable tune sends no kind.
        {TNDRV_CHANNEL_CABLE(13), 0, true, false, TunerInputCable, true},
        {TNDRV_CHANNEL_TERRESTRIAL(62), 0, true, true, TunerInputAntenna, true},
        {TNDRV_CHANNEL_TERRESTRIAL(1), 0, true, false, TunerInputAntenna, true},
        {TNDRV_CHANNEL_TERRESTRIAL(63), 7, false, false, TunerInputAntenna, true},
        {TNDRV_CHANNEL_TERRESTRIAL(0), 7, false, false, TunerInputAntenna, true},
        {TNDRV_CHANNEL_CABLE(12), 7, false, false, TunerInputAntenna, true},
        {TNDRV_CHANNEL_CABLE(39), 7, false, false, TunerInputAntenna, true},
        {TNDRV_CHANNEL_CABLE(38), 0, true, true, TunerInputCable, true},
        {TNDRV_CHANNEL_EXTERNAL | 17, 0, false, false, TunerInputCable, true},
        {(1u << 16) | 5, 7, false, false, TunerInputCable, false},
        {0xFFFF0005u, 7, false, false, TunerInputCable, false},
        {TNDRV_CHANNEL_TERRESTRIAL(5), 0, true, true, TunerInputAntenna, true},
    };
    for (const ChannelStep &step : kSteps) {
        SCOPED_TRACE(testing::Message() << "code 0x" << std::hex << step.dwCode);
        VbiLineBlock empty = {};
        pexdrv::g_stats.Update(empty);
        const SimCardRecord before = Record();
        const size_t nMixerWrites = MixerWrites();

        EXPECT_EQ(TNDRV_SetChannel(m_h, step.dwCode, 0), step.lResult);

        const SimCardRecord after = Record();
        EXPECT_EQ(after.nChannelCalls - before.nChannelCalls, step.bTunes ? 1 : 0);
        if (step.bTunes) {
            EXPECT_EQ(after.lChannel, static_cast<LONG>(step.dwCode & 0xFFFF));
            EXPECT_EQ(after.lVideoSubChannel, -2);
            EXPECT_EQ(after.lAudioSubChannel, -2);
            EXPECT_EQ(after.lVideoInput, 1);
            // The line is muted around the tune and returns to its state.
            EXPECT_EQ(MixerWrites() - nMixerWrites, 2u);
        } else {
            EXPECT_EQ(MixerWrites(), nMixerWrites);
        }
        // Country code and input type go out together or not at all. Terrestrial 62 after cable
        // sends both, and terrestrial 1 after it sends neither.
        EXPECT_EQ(after.nCountryCodeCalls - before.nCountryCodeCalls, step.bSetsKind ? 1 : 0);
        EXPECT_EQ(after.nInputTypeCalls - before.nInputTypeCalls, step.bSetsKind ? 1 : 0);
        if (step.bSetsKind) {
            EXPECT_EQ(after.lCountryCode, 81);
            EXPECT_EQ(after.lInputTypeIndex, 0);
            EXPECT_EQ(after.lInputType, step.lInputType);
        }
        EXPECT_EQ(g_lib.pTuner->lLastInputType, step.lInputType);
        if ((step.dwCode >> 16) == 4) {
            EXPECT_EQ(after.lVideoInput, 2);
        }
        VbiDiagRecord diag;
        pexdrv::g_stats.Read(10, &diag);
        EXPECT_EQ(diag.dwSlots, step.bClearsStats ? 0u : 1u);
        pexdrv::g_stats.Clear();
    }
    EXPECT_EQ(MixerValue(simmixer::kLineInMute), 1) << "the muting the tuner had before";
}

TEST_F(TunerTest, ATuneSelectsTheTunersPictureFirst)
{
    const LONG nFrom = Record().nRouteCalls;
    ASSERT_EQ(TNDRV_SetChannel(m_h, TNDRV_CHANNEL_TERRESTRIAL(8), 0), 0);
    EXPECT_EQ(RoutesSince(nFrom), (Routes{{0, 1}}));
}

TEST_F(TunerTest, ATunerWithoutItsInterfaceFailsTheTuneButClearsTheStatistics)
{
    // The only holder closes first, so that the next open starts afresh with the tuner interface
    // missing.
    ASSERT_EQ(TNDRV_Close(m_h), 0);
    SimCard_SetMissingInterface(SIM_ROLE_TUNER, TRUE);
    ASSERT_EQ(TNDRV_Open(0, &m_h, 0), 0);
    VbiLineBlock empty = {};
    pexdrv::g_stats.Update(empty);
    LONG lChannel = 55;
    EXPECT_EQ(TNDRV_SetChannel(m_h, TNDRV_CHANNEL_TERRESTRIAL(8), 0), 7);
    EXPECT_EQ(TNDRV_GetChannel(m_h, &lChannel), 7);
    EXPECT_EQ(lChannel, 55);
    VbiDiagRecord diag;
    pexdrv::g_stats.Read(10, &diag);
    EXPECT_EQ(diag.dwSlots, 0u);
}

TEST_F(TunerTest, GetChannelReportsTheTunersChannelAndNothingWhenTheTunerFails)
{
    ASSERT_EQ(TNDRV_SetChannel(m_h, TNDRV_CHANNEL_CABLE(27), 0), 0);
    LONG lChannel = 0;
    EXPECT_EQ(TNDRV_GetChannel(m_h, &lChannel), 0);
    EXPECT_EQ(lChannel, 27);

    SimCard_SetFailures(SIM_ROLE_TUNER, SIM_STEP_GET_CHANNEL);
    lChannel = 55;
    EXPECT_EQ(TNDRV_GetChannel(m_h, &lChannel), 7);
    EXPECT_EQ(lChannel, 55);
}

struct MuteCase {
    LONG lKind;
    LONG lBefore;        // TNDRV_SetMute kind that sets the starting state
    LONG lResult;
    Routes routes;       // crossbar commands of the case
    LONG lState;         // TNDRV_GetMute afterwards
    LONG lLineMute;      // the mixer's mute control afterwards
};

TEST_F(TunerTest, MuteKindsActOnTheCrossbarAndTheMixerLine)
{
    // Kinds 0, 1 and -1 send a crossbar command and set both state and line; -1 mutes like 1 but
    // is reported back as -1. Kinds 2 and 3 touch only the mixer line, so after 2 the state is
    // still 0 while the line is muted. Kinds 5 and -2 return 10 and change nothing.
    const MuteCase kCases[] = {
        {0, 1, 0, {{1, -4}}, 0, 0},  {1, 0, 0, {{1, -5}}, 1, 1}, {-1, 0, 0, {{1, -5}}, -1, 1},
        {2, 0, 0, {}, 0, 1},         {3, 1, 0, {}, 1, 0},        {5, 1, 10, {}, 1, 1},
        {-2, 0, 10, {}, 0, 0},
    };
    for (const MuteCase &c : kCases) {
        SCOPED_TRACE(testing::Message() << "kind " << c.lKind);
        ASSERT_EQ(TNDRV_SetMute(m_h, c.lBefore), 0);
        // Taken after the starting state is set, because that call sends a route too.
        const LONG nFrom = Record().nRouteCalls;
        EXPECT_EQ(TNDRV_SetMute(m_h, c.lKind), c.lResult);
        EXPECT_EQ(RoutesSince(nFrom), c.routes);
        LONG lState = 99;
        EXPECT_EQ(TNDRV_GetMute(m_h, &lState), 0);
        EXPECT_EQ(lState, c.lState);
        EXPECT_EQ(MixerValue(simmixer::kLineInMute), c.lLineMute);
    }
}

// Opening left the sound state at 1 and the video state at 0. Each request asks for the opposite,
// so a state stored in spite of the refused command would show.
TEST_F(TunerTest, ARefusedSoundCommandFailsAndKeepsTheState)
{
    SimCard_SetFailures(SIM_ROLE_CROSSBAR, SIM_STEP_ROUTE);
    EXPECT_EQ(TNDRV_SetMute(m_h, 0), 10);
    EXPECT_EQ(TNDRV_SetVideoMute(m_h, 1), 10);
    LONG lState = 99;
    TNDRV_GetMute(m_h, &lState);
    EXPECT_EQ(lState, 1);
    TNDRV_GetVideoMute(m_h, &lState);
    EXPECT_EQ(lState, 0);
}

TEST_F(TunerTest, MuteKindFourShowsItsMessageAndFails)
{
    // TNDRV_SetMute does not return until its message box is closed, so a second thread has to
    // answer it and must be started first. The box is found by process, the dialog class #32770
    // and its title.
    std::thread answer([] {
        HWND hBox = testsupport::WaitForTopLevelWindow(GetCurrentProcessId(), "#32770", "pexdrv", 10000);
        if (hBox) {
            EXPECT_EQ(testsupport::StaticTexts(hBox), std::vector<std::string>{"TNRESULT_NOTIMPL"});
            testsupport::PressDialogButton(hBox, IDOK);
        } else {
            ADD_FAILURE() << "no message box";
        }
    });
    // A non-fatal check, so that the join below is reached; destroying a thread that is still
    // joinable ends the program.
    EXPECT_EQ(TNDRV_SetMute(m_h, 4), 10);
    answer.join();
}

TEST_F(TunerTest, VideoMuteSendsThePictureCommands)
{
    // Zero sends -3, while 1 and -7 both send -2. The flag is kept as given, so -7 reads back as
    // -7.
    const struct {
        LONG lFlag;
        LONG lInput;
    } kCases[] = {{1, -2}, {0, -3}, {-7, -2}};
    for (const auto &c : kCases) {
        const LONG nFrom = Record().nRouteCalls;
        EXPECT_EQ(TNDRV_SetVideoMute(m_h, c.lFlag), 0);
        EXPECT_EQ(RoutesSince(nFrom), (Routes{{1, c.lInput}}));
        LONG lFlag = 99;
        EXPECT_EQ(TNDRV_GetVideoMute(m_h, &lFlag), 0);
        EXPECT_EQ(lFlag, c.lFlag);
    }
}

TEST_F(TunerTest, OutputVoiceModesMapOneToOne)
{
    const struct {
        DWORD dwMode;
        LONG lResult;
        LONG lAsked;  // 0: no call
    } kCases[] = {
        {0, 10, 0},
        {1, 0, AMTVAUDIO_MODE_LANG_A},
        {2, 0, AMTVAUDIO_MODE_LANG_B},
        {3, 0, AMTVAUDIO_MODE_LANG_C},
        {4, 0, AMTVAUDIO_MODE_MONO},
        {5, 0, AMTVAUDIO_MODE_STEREO},
        {6, 10, 0},
    };
    for (const auto &c : kCases) {
        const LONG nCalls = Record().nAudioModeCalls;
        EXPECT_EQ(TNDRV_SetOutputVoiceMode(m_h, c.dwMode), c.lResult) << c.dwMode;
        EXPECT_EQ(Record().nAudioModeCalls - nCalls, c.lAsked ? 1 : 0) << c.dwMode;
        if (c.lAsked) {
            EXPECT_EQ(Record().lAudioModeAsked, c.lAsked);
        }
    }
    // The mode's own result does not count.
    SimCard_SetFailures(SIM_ROLE_TVAUDIO, SIM_STEP_PUT_AUDIO_MODE);
    EXPECT_EQ(TNDRV_SetOutputVoiceMode(m_h, 4), 0);
}

TEST_F(TunerTest, VoiceModesAreReportedFromTheTvAudioMode)
{
    // The mode has to match one value exactly. 0x12 is language A plus stereo and 0x30 is
    // languages A and B, and both give 0 with result 0. A single language reads as its own number
    // on output but as 6 on input.
    const struct {
        LONG lTvAudio;
        DWORD dwOutput, dwInput;
    } kCases[] = {
        {AMTVAUDIO_MODE_LANG_A, 1, 6}, {AMTVAUDIO_MODE_LANG_B, 2, 6}, {AMTVAUDIO_MODE_LANG_C, 3, 6},
        {AMTVAUDIO_MODE_MONO, 4, 4},   {AMTVAUDIO_MODE_STEREO, 5, 5}, {0x12, 0, 0},
        {0, 0, 0},                     {0x30, 0, 0},
    };
    for (const auto &c : kCases) {
        SimCard_SetTvAudioMode(c.lTvAudio);
        DWORD dwOutput = 99, dwInput = 99;
        EXPECT_EQ(TNDRV_GetOutputVoiceMode(m_h, &dwOutput), 0);
        EXPECT_EQ(TNDRV_GetInputVoiceMode(m_h, &dwInput), 0);
        EXPECT_EQ(dwOutput, c.dwOutput) << c.lTvAudio;
        EXPECT_EQ(dwInput, c.dwInput) << c.lTvAudio;
    }
    SimCard_SetFailures(SIM_ROLE_TVAUDIO, SIM_STEP_GET_AUDIO_MODE);
    DWORD dwMode = 99;
    EXPECT_EQ(TNDRV_GetOutputVoiceMode(m_h, &dwMode), 10);
    EXPECT_EQ(TNDRV_GetInputVoiceMode(m_h, &dwMode), 10);
    EXPECT_EQ(dwMode, 99u);
}

TEST_F(TunerTest, CloseLeavesTheOtherHolderWithSoundOnPictureMutedAndTheExternalInput)
{
    PEXDRV_HANDLE hSecond = 0;
    ASSERT_EQ(TNDRV_Open(0, &hSecond, 0), 0);
    ASSERT_EQ(TNDRV_SetChannel(m_h, TNDRV_CHANNEL_TERRESTRIAL(4), 0), 0);
    const LONG nFrom = Record().nRouteCalls;
    ASSERT_EQ(TNDRV_Close(m_h), 0);
    // The order counts: the picture goes to input 2, then the sound is turned on, then the picture
    // is muted.
    EXPECT_EQ(RoutesSince(nFrom), (Routes{{0, 2}, {1, -4}, {1, -2}}));
    const SimCardRecord rec = Record();
    EXPECT_EQ(rec.lVideoInput, 2);
    EXPECT_FALSE(rec.bSoundMuted);
    EXPECT_TRUE(rec.bPictureMuted);
    LONG lState = 99;
    EXPECT_EQ(TNDRV_GetMute(hSecond, &lState), 0);
    EXPECT_EQ(lState, 0);
    EXPECT_EQ(TNDRV_GetVideoMute(hSecond, &lState), 0);
    EXPECT_EQ(lState, 1);
}

using Unexamined1 = LONG(WINAPI *)(PEXDRV_HANDLE, DWORD_PTR);
using Unexamined2 = LONG(WINAPI *)(PEXDRV_HANDLE, DWORD_PTR, DWORD_PTR);
using Unexamined0 = LONG(WINAPI *)(PEXDRV_HANDLE);

TEST_F(TunerTest, VolumePresetsAndSignalStatusAreNotOffered)
{
    // The 1 passed below is no usable address, so a function that went through its argument would
    // fault instead of returning 9.
    const Unexamined1 kOne[] = {TNDRV_SetVolume,      TNDRV_GetVolume,      TNDRV_SetPreset,      TNDRV_GetPreset,
                                TNDRV_SetNumOfPreset, TNDRV_GetNumOfPreset, TNDRV_GetSignalStatus};
    for (Unexamined1 pfn : kOne) {
        EXPECT_EQ(pfn(m_h, 1), 9);
        // A wrong handle gives 3 rather than 9, so the handle is checked before the refusal.
        EXPECT_EQ(pfn(m_h + 1, 1), 3);
    }
    for (Unexamined0 pfn : {TNDRV_NextPreset, TNDRV_PrevPreset}) {
        EXPECT_EQ(pfn(m_h), 9);
        EXPECT_EQ(pfn(m_h + 1), 3);
    }
    for (Unexamined2 pfn : {TNDRV_SetChannelOfPreset, TNDRV_GetChannelOfPreset}) {
        EXPECT_EQ(pfn(m_h, 1, 2), 9);
        EXPECT_EQ(pfn(m_h + 1, 1, 2), 3);
    }
}

TEST_F(TunerTest, CapsCarryTheFixedValuesAndTexts)
{
    TunerCaps caps;
    memset(&caps, 0xCC, sizeof caps);
    ASSERT_EQ(TNDRV_GetCaps(m_h, &caps, 0), 0);
    // Read by byte offset rather than by member, which pins the layout: texts start 128 bytes
    // apart from 8 to 520, and the last one at 552.
    const BYTE *p = reinterpret_cast<const BYTE *>(&caps);
    DWORD dwId;
    WORD w4, w6;
    memcpy(&dwId, p, 4);
    memcpy(&w4, p + 4, 2);
    memcpy(&w6, p + 6, 2);
    EXPECT_EQ(dwId, 0x34087u);
    EXPECT_EQ(w4, 1);
    EXPECT_EQ(w6, 0);
    EXPECT_STRNE(reinterpret_cast<const char *>(p + 8), "");
    EXPECT_STREQ(reinterpret_cast<const char *>(p + 136), "ZEB VBI Tuner Driver");
    EXPECT_STREQ(reinterpret_cast<const char *>(p + 264), "2.0");
    EXPECT_STRNE(reinterpret_cast<const char *>(p + 392), "");
    EXPECT_STREQ(reinterpret_cast<const char *>(p + 520), "");
    EXPECT_EQ(p + 521 < p + sizeof caps && p[521] == 0xCC, true) << "nothing after the terminator";
    EXPECT_STREQ(reinterpret_cast<const char *>(p + 552), "Quorlin/VBI Tuner Driver");
    // The text has 24 characters and its terminator is at offset 24, so 25 is the first byte that
    // must stay untouched.
    EXPECT_EQ(p[552 + 25], 0xCC);
    EXPECT_EQ(TNDRV_GetCaps(m_h + 1, &caps, 0), 3);
}
