// The card's control interfaces: the crossbar's routes and commands, the
// tuner's channel, country and input type, the TV audio mode; each recorded,
// and each step failing on request.
#include "CardFixture.h"

using namespace cardtest;

// Each test binds a filter by its ini keys, takes one control interface from it and then checks
// two things: the HRESULT its caller sees, and the SimCardRecord that GetRecord returns
// afterwards. No test here puts the filter into a graph, so the interfaces have to work on a
// filter that is bound on its own.
class ControlTest : public CardTest {
protected:
    template <class T>
    Ref<T> Interface(const char *pszCatKey, const char *pszFilKey, REFIID riid)
    {
        // Comes back empty both when the filter cannot be bound and when it refuses riid, so
        // callers test the result before using it. The reference that QueryInterface adds keeps
        // the object alive once the local filter is gone.
        Ref<T> itf;
        Ref<IBaseFilter> filter = BindIniFilter(pszCatKey, pszFilKey);
        if (filter)
            filter->QueryInterface(riid, itf.OutVoid());
        return itf;
    }
    Ref<IAMCrossbar> Crossbar() { return Interface<IAMCrossbar>("CrossbarCat", "CrossbarFil", IID_IAMCrossbar); }
    Ref<IAMTVTuner> Tuner() { return Interface<IAMTVTuner>("TVTunerCat", "TVTunerFil", IID_IAMTVTuner); }
    Ref<IAMTVAudio> Audio() { return Interface<IAMTVAudio>("TVAudioCat", "TVAudioFil", IID_IAMTVAudio); }
};

struct RouteCase {
    LONG lOutput, lInput;
    bool bAccepted;
};

TEST_F(ControlTest, CrossbarAcceptsTheCardsRoutesAndCommandsOnly)
{
    // Output 0 takes inputs 0 to 2; output 1 takes input 3 and the commands -2 to -5. The refused
    // rows lie just outside those ranges, such as 0,3 and 1,-1 and 1,-6, or name an output other
    // than 0 and 1.
    const RouteCase cases[] = {
        {0, 1, true},  {0, 2, true},   {0, 0, true},   {1, 3, true},   {1, -2, true},  {1, -3, true},
        {1, -4, true}, {1, -5, true},  {0, 3, false},  {0, -4, false}, {1, 0, false},  {1, -1, false},
        {1, -6, false}, {2, 1, false}, {-1, 1, false},
    };
    Ref<IAMCrossbar> crossbar = Crossbar();
    ASSERT_TRUE(crossbar);
    for (const RouteCase &c : cases) {
        // CanRoute answers a refusal with S_FALSE, which is a success code, so SUCCEEDED could not
        // tell the two answers apart. Route refuses with a failure code.
        EXPECT_EQ(crossbar->CanRoute(c.lOutput, c.lInput), c.bAccepted ? S_OK : S_FALSE)
            << c.lOutput << "," << c.lInput;
        EXPECT_EQ(SUCCEEDED(crossbar->Route(c.lOutput, c.lInput)), c.bAccepted) << c.lOutput << "," << c.lInput;
    }
    SimCardRecord rec = GetRecord();
    // The loop below uses this count to index cases, so a mismatch has to end the test. Each of
    // the 15 rows also called CanRoute, and the total of 15 shows that only Route is logged.
    ASSERT_EQ(rec.nRouteCalls, static_cast<LONG>(sizeof cases / sizeof cases[0]));
    for (LONG i = 0; i < rec.nRouteCalls; ++i) {
        EXPECT_EQ(rec.routes[i].lOutput, cases[i].lOutput);
        EXPECT_EQ(rec.routes[i].lInput, cases[i].lInput);
        EXPECT_EQ(SUCCEEDED(rec.routes[i].hr), cases[i].bAccepted);
    }
}

TEST_F(ControlTest, CrossbarCommandsSetSoundAndPictureState)
{
    Ref<IAMCrossbar> crossbar = Crossbar();
    ASSERT_TRUE(crossbar);
    ASSERT_EQ(crossbar->Route(1, SIM_XBAR_SOUND_MUTED), S_OK);
    ASSERT_EQ(crossbar->Route(1, SIM_XBAR_PICTURE_MUTED), S_OK);
    // A video route on output 0, made while both mutes are on: the record must show the flags and
    // the input side by side, and unmuting later must leave input 2 in place.
    ASSERT_EQ(crossbar->Route(0, 2), S_OK);
    SimCardRecord rec = GetRecord();
    EXPECT_EQ(rec.bSoundMuted, 1);
    EXPECT_EQ(rec.bPictureMuted, 1);
    EXPECT_EQ(rec.lVideoInput, 2);
    LONG lInput = -1;
    EXPECT_EQ(crossbar->get_IsRoutedTo(0, &lInput), S_OK);
    EXPECT_EQ(lInput, 2);
    ASSERT_EQ(crossbar->Route(1, SIM_XBAR_SOUND_ON), S_OK);
    ASSERT_EQ(crossbar->Route(1, SIM_XBAR_PICTURE_ON), S_OK);
    rec = GetRecord();
    EXPECT_EQ(rec.bSoundMuted, 0);
    EXPECT_EQ(rec.bPictureMuted, 0);
    EXPECT_EQ(rec.lVideoInput, 2);
}

TEST_F(ControlTest, AFailingRouteIsLoggedAndChangesNothing)
{
    Ref<IAMCrossbar> crossbar = Crossbar();
    ASSERT_TRUE(crossbar);
    SimCard_SetFailures(SIM_ROLE_CROSSBAR, SIM_STEP_ROUTE);
    EXPECT_EQ(crossbar->Route(1, SIM_XBAR_SOUND_MUTED), E_FAIL);
    EXPECT_EQ(crossbar->Route(0, 2), E_FAIL);
    SimCardRecord rec = GetRecord();
    // Failed calls are counted and stored with their result, so the log shows attempts, not
    // successes.
    EXPECT_EQ(rec.nRouteCalls, 2);
    EXPECT_EQ(rec.routes[0].hr, E_FAIL);
    EXPECT_EQ(rec.bSoundMuted, 0);
    // Input 1 is what the card holds before a route succeeds; the refused request for 2 did not
    // replace it.
    EXPECT_EQ(rec.lVideoInput, 1);
}

TEST_F(ControlTest, TunerRecordsCountryInputTypeAndChannel)
{
    Ref<IAMTVTuner> tuner = Tuner();
    ASSERT_TRUE(tuner);
    EXPECT_EQ(tuner->put_CountryCode(81), S_OK);
    EXPECT_EQ(tuner->put_InputType(0, TunerInputAntenna), S_OK);
    EXPECT_EQ(tuner->put_Channel(62, -2, -2), S_OK);
    LONG lChannel = 0, lVideo = 0, lAudio = 0;
    EXPECT_EQ(tuner->get_Channel(&lChannel, &lVideo, &lAudio), S_OK);
    EXPECT_EQ(lChannel, 62);
    SimCardRecord rec = GetRecord();
    EXPECT_EQ(rec.nCountryCodeCalls, 1);
    EXPECT_EQ(rec.lCountryCode, 81);
    EXPECT_EQ(rec.nInputTypeCalls, 1);
    EXPECT_EQ(rec.lInputType, TunerInputAntenna);
    EXPECT_EQ(rec.nChannelCalls, 1);
    EXPECT_EQ(rec.lVideoSubChannel, -2);
    EXPECT_EQ(rec.lAudioSubChannel, -2);
    EXPECT_EQ(rec.nGetChannelCalls, 1);
    // Through the base interface too, as the driver may ask for it.
    Ref<IAMTuner> base;
    EXPECT_EQ(tuner->QueryInterface(IID_IAMTuner, base.OutVoid()), S_OK);
}

// Pairs a failure step with the call it must break. The lambdas capture nothing, so they convert
// to plain function pointers.
struct TunerFailureCase {
    DWORD dwStep;
    HRESULT (*pfnCall)(IAMTVTuner *);
};

TEST_F(ControlTest, TunerStepsFailOnRequestAndKeepTheirValues)
{
    const TunerFailureCase cases[] = {
        {SIM_STEP_PUT_CHANNEL, [](IAMTVTuner *p) { return p->put_Channel(7, -1, -1); }},
        {SIM_STEP_PUT_COUNTRY, [](IAMTVTuner *p) { return p->put_CountryCode(1); }},
        {SIM_STEP_PUT_INPUT_TYPE, [](IAMTVTuner *p) { return p->put_InputType(0, TunerInputAntenna); }},
        {SIM_STEP_GET_CHANNEL, [](IAMTVTuner *p) {
             // Left unset because the call is expected to fail and the values are not read.
             LONG a, b, c;
             return p->get_Channel(&a, &b, &c);
         }},
    };
    Ref<IAMTVTuner> tuner = Tuner();
    ASSERT_TRUE(tuner);
    for (const TunerFailureCase &c : cases) {
        SimCard_SetFailures(SIM_ROLE_TUNER, c.dwStep);
        EXPECT_EQ(c.pfnCall(tuner.Get()), E_FAIL) << c.dwStep;
    }
    SimCardRecord rec = GetRecord();
    // The calls asked for channel 7, country 1 and antenna input. All three differ from the
    // starting values 0, 0 and cable, so a value stored in spite of the failure would show. The
    // counts still rise to 1.
    EXPECT_EQ(rec.lChannel, 0);
    EXPECT_EQ(rec.lCountryCode, 0);
    EXPECT_EQ(rec.lInputType, TunerInputCable);
    EXPECT_EQ(rec.nChannelCalls, 1);
    EXPECT_EQ(rec.nCountryCodeCalls, 1);
    EXPECT_EQ(rec.nInputTypeCalls, 1);
}

TEST_F(ControlTest, TvAudioModeIsKeptAndReported)
{
    Ref<IAMTVAudio> audio = Audio();
    ASSERT_TRUE(audio);
    LONG lMode = 0;
    EXPECT_EQ(audio->put_TVAudioMode(AMTVAUDIO_MODE_LANG_A), S_OK);
    EXPECT_EQ(audio->get_TVAudioMode(&lMode), S_OK);
    EXPECT_EQ(lMode, AMTVAUDIO_MODE_LANG_A);
    // A mode the hardware does not have is refused but recorded as asked.
    EXPECT_EQ(audio->put_TVAudioMode(0x80), E_INVALIDARG);
    SimCardRecord rec = GetRecord();
    // Both the accepted and the refused call count. The mode asked for and the mode in force are
    // separate fields, and only the first follows a refused call.
    EXPECT_EQ(rec.nAudioModeCalls, 2);
    EXPECT_EQ(rec.lAudioModeAsked, 0x80);
    EXPECT_EQ(rec.lAudioMode, AMTVAUDIO_MODE_LANG_A);
    // A test can make the card report a combination.
    SimCard_SetTvAudioMode(AMTVAUDIO_MODE_STEREO | AMTVAUDIO_MODE_LANG_B);
    EXPECT_EQ(audio->get_TVAudioMode(&lMode), S_OK);
    // Stereo is 0x02 and language B is 0x20, together 0x22; the earlier read left 0x10 in lMode,
    // so a stale value would be noticed.
    EXPECT_EQ(lMode, 0x22);
    SimCard_SetFailures(SIM_ROLE_TVAUDIO, SIM_STEP_GET_AUDIO_MODE | SIM_STEP_PUT_AUDIO_MODE);
    EXPECT_EQ(audio->get_TVAudioMode(&lMode), E_FAIL);
    EXPECT_EQ(audio->put_TVAudioMode(AMTVAUDIO_MODE_MONO), E_FAIL);
    // The failed request for mono leaves the combination in force.
    EXPECT_EQ(GetRecord().lAudioMode, 0x22);
}

TEST_F(ControlTest, MissingInterfacesAreNotOffered)
{
    SimCard_SetMissingInterface(SIM_ROLE_CROSSBAR, TRUE);
    SimCard_SetMissingInterface(SIM_ROLE_TUNER, TRUE);
    SimCard_SetMissingInterface(SIM_ROLE_TVAUDIO, TRUE);
    EXPECT_FALSE(Crossbar());
    EXPECT_FALSE(Tuner());
    EXPECT_FALSE(Audio());
    // The base interface has to disappear with IAMTVTuner, or the tuner could still be reached
    // through it.
    EXPECT_FALSE(Interface<IAMTuner>("TVTunerCat", "TVTunerFil", IID_IAMTuner));
    // The filters themselves are still there.
    EXPECT_TRUE(BindIniFilter("CrossbarCat", "CrossbarFil"));
}
