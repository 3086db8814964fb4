// The tuner's mixer line: the settings of section "Tuner" found on the
// scripted mixer at each open, the state saved then and written back at close.
#include "DriverFixture.h"

#include "RegistryFixture.h"

#include <algorithm>

using namespace drivertest;
using pexdrv::g_lib;
using simmixer::kLineInMute;
using simmixer::kLineInVolume;
using simmixer::kRecordMux;

namespace {

// Replaces all values of a control. The installed mixer must have the control, as the lookup's
// result is used directly.
void SetValues(DWORD dwId, std::vector<LONG> values)
{
    FindMixerControl(dwId)->values = std::move(values);
}

} // namespace

class MixerTest : public DriverTest {
protected:
    // The order matters: the values live in the scripted mixer's controls, so the mixer has to be
    // installed first. Each test starts unmuted, at volume 40000, with item 2 recording.
    void SetUp() override
    {
        DriverTest::SetUp();
        UseTypicalMixer();
        SetValues(kLineInMute, {0});
        SetValues(kLineInVolume, {40000});
        SetValues(kRecordMux, {0, 0, 1, 0});  // CD Audio records
    }
    // Counts each GetControlDetails call in the log, whichever control it was for, so mute and
    // volume reads are included.
    size_t MuxReads() const
    {
        size_t n = 0;
        for (simmixer::Call call : simmixer::CallLog())
            n += call == simmixer::Call::GetControlDetails;
        return n;
    }
};

TEST_F(MixerTest, OpenSelectsTheTunersLineAndCloseRestoresWhatItFound)
{
    PEXDRV_HANDLE h = 0;
    ASSERT_EQ(TNDRV_Open(0, &h, 0), 0);
    EXPECT_EQ(g_lib.pTuner->mixer.nMixer, 0);
    EXPECT_EQ(g_lib.pTuner->lSavedMute, 0);
    EXPECT_EQ(g_lib.pTuner->lVolumeAtOpen, 40000);
    EXPECT_EQ(g_lib.pTuner->lSavedMuxItem, 2);
    EXPECT_EQ(MixerValues(kRecordMux), (std::vector<LONG>{0, 1, 0, 0}));
    EXPECT_EQ(MixerValue(kLineInMute), 1);

    ASSERT_EQ(TNDRV_Close(h), 0);
    EXPECT_EQ(MixerValues(kRecordMux), (std::vector<LONG>{0, 0, 1, 0}));
    EXPECT_EQ(MixerValue(kLineInMute), 0);
    EXPECT_EQ(simmixer::OpenHandleCount(), 0);
}

// A second open finds the line as the first left it (muted, recording the
// tuner); the mixer is put back as the first open found it, at the last close.
TEST_F(MixerTest, TwoOpensLeaveTheMixerAsTheFirstFoundIt)
{
    PEXDRV_HANDLE h = 0;
    ASSERT_EQ(TNDRV_Open(0, &h, 0), 0);
    ASSERT_EQ(TNDRV_Open(0, &h, 0), 0);
    EXPECT_EQ(g_lib.pTuner->lSavedMute, 0);
    EXPECT_EQ(g_lib.pTuner->lSavedMuxItem, 2);
    ASSERT_EQ(TNDRV_Close(h), 0);
    EXPECT_EQ(MixerValues(kRecordMux), (std::vector<LONG>{0, 1, 0, 0})) << "the other holder still records the tuner";
    SetValues(kLineInMute, {1});
    ASSERT_EQ(TNDRV_Close(h), 0);
    EXPECT_EQ(MixerValue(kLineInMute), 0);
    EXPECT_EQ(MixerValues(kRecordMux), (std::vector<LONG>{0, 0, 1, 0}));

    // The next first open saves afresh.
    SetValues(kLineInMute, {1});
    SetValues(kRecordMux, {1, 0, 0, 0});
    ASSERT_EQ(TNDRV_Open(0, &h, 0), 0);
    ASSERT_EQ(TNDRV_Close(h), 0);
    EXPECT_EQ(MixerValue(kLineInMute), 1);
    EXPECT_EQ(MixerValues(kRecordMux), (std::vector<LONG>{1, 0, 0, 0}));
}

// The tuner's opens are counted apart from the VBI side's: with the capture
// kept by a VBI holder, a new first tuner open saves what it finds.
TEST_F(MixerTest, ATunerOpenedAgainBesideTheVbiHolderSavesAfresh)
{
    PEXDRV_HANDLE hTuner = 0, hVbi = 0;
    ASSERT_EQ(VBIDRV_Open(0, &hVbi, nullptr), 0);
    ASSERT_EQ(TNDRV_Open(0, &hTuner, 0), 0);
    ASSERT_EQ(TNDRV_Close(hTuner), 0);
    EXPECT_EQ(MixerValues(kRecordMux), (std::vector<LONG>{0, 0, 1, 0}));
    SetValues(kRecordMux, {0, 0, 0, 1});
    ASSERT_EQ(TNDRV_Open(0, &hTuner, 0), 0);
    EXPECT_EQ(g_lib.pTuner->lSavedMuxItem, 3);
    ASSERT_EQ(TNDRV_Close(hTuner), 0);
    EXPECT_EQ(MixerValues(kRecordMux), (std::vector<LONG>{0, 0, 0, 1}));
    EXPECT_EQ(VBIDRV_Close(hVbi), 0);
}

TEST_F(MixerTest, AnOpenWithoutDeviceIniKeepsTheSettingsItHad)
{
    PEXDRV_HANDLE h = 0;
    ASSERT_EQ(TNDRV_Open(0, &h, 0), 0);
    testsupport::DeleteValue(HKEY_LOCAL_MACHINE, kDriversKey, "DeviceINI");
    ASSERT_EQ(TNDRV_Open(0, &h, 0), 0);
    EXPECT_EQ(g_lib.pTuner->mixer.nMixer, 0);
    EXPECT_EQ(g_lib.pTuner->lSavedMuxItem, 2);
    EXPECT_EQ(TNDRV_SetMute(h, 3), 0);
}

struct MixerCase {
    const char *pszName;
    std::vector<std::pair<const char *, const char *>> ini;  // "Tuner" keys; null value deletes
    // Runs after the settings are written and before the open; null keeps the mixer from SetUp.
    void (*pfnWorld)();
    LONG nMixer;                 // after open
    // 2 is the item SetUp selects, -1 means there is none to restore, and 0 is found where no
    // mixer was opened.
    LONG lSavedItem;
    std::vector<LONG> muxAtOpen;
    std::vector<LONG> muxAtClose;
};

class MixerSettingsTest : public MixerTest, public ::testing::WithParamInterface<MixerCase> {};

TEST_P(MixerSettingsTest, SettingsDecideWhetherAndHowTheMixerIsUsed)
{
    const MixerCase &c = GetParam();
    for (const auto &kv : c.ini)
        SetIni("Tuner", kv.first, kv.second);
    if (c.pfnWorld)
        c.pfnWorld();
    PEXDRV_HANDLE h = 0;
    ASSERT_EQ(TNDRV_Open(0, &h, 0), 0);
    EXPECT_EQ(g_lib.pTuner->mixer.nMixer, c.nMixer);
    EXPECT_EQ(g_lib.pTuner->lSavedMuxItem, c.lSavedItem);
    if (!simmixer::Installed().mixers.empty() && FindMixerControl(kRecordMux)) {
        EXPECT_EQ(MixerValues(kRecordMux), c.muxAtOpen);
    }
    EXPECT_EQ(TNDRV_SetMute(h, 2), c.nMixer >= 0 ? 0 : 10);
    ASSERT_EQ(TNDRV_Close(h), 0);
    if (!simmixer::Installed().mixers.empty() && FindMixerControl(kRecordMux)) {
        EXPECT_EQ(MixerValues(kRecordMux), c.muxAtClose);
    }
    EXPECT_EQ(simmixer::OpenHandleCount(), 0);
}

// kCd is the selection SetUp leaves, kLine the one after the tuner's line, item 1, was chosen.
const std::vector<LONG> kCd = {0, 0, 1, 0}, kLine = {0, 1, 0, 0};

INSTANTIATE_TEST_SUITE_P(
    Cases, MixerSettingsTest,
    ::testing::Values(
        MixerCase{"AsDetected", {}, nullptr, 0, 2, kLine, kCd},
        MixerCase{"DecimalIdentifiers", {{"LineIn", "17"}, {"LineInVol", "16"}, {"MUX", "32"}}, nullptr, 0, 2,
                  kLine, kCd},
        MixerCase{"NoSectionAndNoDsXgMixer",
                  {{"Mixer", nullptr}, {"LineIn", nullptr}, {"LineInVol", nullptr}, {"MUX", nullptr},
                   {"MUXNum", nullptr}, {"MUXSw", nullptr}},
                  nullptr, -1, -1, kCd, kCd},
        MixerCase{"NameDiffersInCase", {{"Mixer", "scripted audio mixer"}}, nullptr, -1, -1, kCd, kCd},
        MixerCase{"SecondDeviceMatches", {}, [] {
                      simmixer::World world = simmixer::TypicalEnglishCard();
                      world.mixers.insert(world.mixers.begin(), world.mixers[0]);
                      world.mixers[0].strProduct = "Other Mixer";
                      world.mixers[0].destinations.clear();
                      simmixer::Install(world);
                      SetValues(kRecordMux, {0, 0, 1, 0});
                  }, 1, 2, kLine, kCd},
        MixerCase{"UnreadableCapsSkipped", {}, [] {
                      simmixer::World world = simmixer::TypicalEnglishCard();
                      world.mixers.insert(world.mixers.begin(), world.mixers[0]);
                      world.mixers[0].bCapsFail = true;
                      world.mixers[0].destinations.clear();
                      simmixer::Install(world);
                      SetValues(kRecordMux, {0, 0, 1, 0});
                  }, 1, 2, kLine, kCd},
        MixerCase{"MixerCannotOpen", {}, [] { simmixer::Installed().mixers[0].bOpenFail = true; }, -1, -1,
                  kCd, kCd},
        // The selector was switched before the volume turned out unreadable; close still puts it back.
        MixerCase{"VolumeUnreadable", {{"LineInVol", "0x99"}}, nullptr, -1, 2, kLine, kCd},
        MixerCase{"MuteUnreadable", {{"LineIn", "0x99"}}, nullptr, -1, -1, kCd, kCd},
        MixerCase{"TunerItemOutOfRange", {{"MUXSw", "4"}}, nullptr, 0, -1, kCd, kCd},
        MixerCase{"NothingSelectedBefore", {}, [] { SetValues(kRecordMux, {0, 0, 0, 0}); }, 0, -1, kLine, kLine},
        // More items than the library's array holds: the multiplexer is left alone.
        MixerCase{"MoreThanTwentyItems", {{"MUXNum", "21"}}, nullptr, 0, -1, kCd, kCd},
        MixerCase{"TwoVolumeChannels", {{"LineCh", "2"}}, nullptr, 0, 2, kLine, kCd},
        MixerCase{"NineMuteChannels", {{"LineSw", "9"}}, nullptr, -1, -1, kCd, kCd},
        // What Kelpora writes when it finds no selector, no item of the tuner's line, no mute control.
        MixerCase{"NoSelectorFound", {{"MUXNum", "-1"}}, nullptr, 0, -1, kCd, kCd},
        MixerCase{"NoSelectorItemFound", {{"MUXSw", "-1"}}, nullptr, 0, -1, kCd, kCd},
        MixerCase{"NoMuteControlFound", {{"LineIn", "0xffffffff"}}, nullptr, -1, -1, kCd, kCd}),
    [](const ::testing::TestParamInfo<MixerCase> &info) { return std::string(info.param.pszName); });

// The MoreThanTwentyItems case sees only that the selection is unchanged. Counting the reads also
// catches a request that reads the multiplexer and changes nothing.
TEST_F(MixerTest, MoreThanTwentyItemsNeverReachTheMixer)
{
    SetIni("Tuner", "MUXNum", "21");
    PEXDRV_HANDLE h = 0;
    ASSERT_EQ(TNDRV_Open(0, &h, 0), 0);
    // Mute read, volume read, mute read and write of the open's muting: no multiplexer request.
    EXPECT_EQ(MuxReads(), 3u);
}

struct MixerFaultCase {
    const char *pszName;
    size_t nFailing;  // the call of TNDRV_SetMute's open, read, write and close that fails
};

class MixerFaultTest : public MixerTest, public ::testing::WithParamInterface<MixerFaultCase> {};

// Kinds 2 and 3 act on the mixer only: a failed open or read writes nothing,
// a failed write fails the call too.
TEST_P(MixerFaultTest, MixerOnlyMuteKindsFailWithTheMixer)
{
    PEXDRV_HANDLE h = 0;
    ASSERT_EQ(TNDRV_Open(0, &h, 0), 0);
    for (LONG lKind : {2, 3}) {
        const LONG lBefore = lKind == 2 ? 0 : 1;
        SetValues(kLineInMute, {lBefore});
        const size_t nCalls = simmixer::CallLog().size();
        simmixer::FailCall(static_cast<int>(nCalls + GetParam().nFailing));
        EXPECT_EQ(TNDRV_SetMute(h, lKind), 10) << "kind " << lKind;
        const std::vector<simmixer::Call> &log = simmixer::CallLog();
        ASSERT_EQ(log[nCalls], simmixer::Call::MixerOpen);
        if (GetParam().nFailing < 2) {
            EXPECT_EQ(std::count(log.begin() + nCalls, log.end(), simmixer::Call::SetControlDetails), 0);
            EXPECT_EQ(MixerValue(kLineInMute), lBefore);
        }
        EXPECT_EQ(simmixer::OpenHandleCount(), 0);
        simmixer::FailCall(-1);
        EXPECT_EQ(TNDRV_SetMute(h, lKind), 0) << "the next call finds the mixer again";
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, MixerFaultTest,
                         ::testing::Values(MixerFaultCase{"OpenFails", 0}, MixerFaultCase{"ReadFails", 1},
                                           MixerFaultCase{"WriteFails", 2}),
                         [](const ::testing::TestParamInfo<MixerFaultCase> &info) {
                             return std::string(info.param.pszName);
                         });

// The selector refuses the tuner's item at open: nothing was switched, so
// close selects nothing and the user's recording source stays.
TEST_F(MixerTest, ARefusedSelectorWriteLeavesTheRecordingSource)
{
    PEXDRV_HANDLE h = 0;
    ASSERT_EQ(TNDRV_Open(0, &h, 0), 0);
    const std::vector<simmixer::Call> log = simmixer::CallLog();
    ASSERT_EQ(TNDRV_Close(h), 0);
    // The open's first write is the selector's.
    const auto itWrite = std::find(log.begin(), log.end(), simmixer::Call::SetControlDetails);
    ASSERT_NE(itWrite, log.end());

    UseTypicalMixer();
    SetValues(kLineInMute, {0});
    SetValues(kLineInVolume, {40000});
    SetValues(kRecordMux, {0, 0, 1, 0});
    simmixer::FailCall(static_cast<int>(itWrite - log.begin()));
    ASSERT_EQ(TNDRV_Open(0, &h, 0), 0);
    EXPECT_EQ(g_lib.pTuner->lSavedMuxItem, -1);
    EXPECT_EQ(MixerValues(kRecordMux), kCd);
    const size_t nBeforeClose = simmixer::CallLog().size();
    ASSERT_EQ(TNDRV_Close(h), 0);
    EXPECT_EQ(MixerValues(kRecordMux), kCd);
    EXPECT_EQ(MixerValue(kLineInMute), 0);
    // Close writes the line's mute twice (sound on, then the saved value) and no selector.
    size_t nWrites = 0;
    for (size_t i = nBeforeClose; i < simmixer::CallLog().size(); ++i)
        nWrites += simmixer::CallLog()[i] == simmixer::Call::SetControlDetails;
    EXPECT_EQ(nWrites, 2u);
}

struct TuneMuteCase {
    const char *pszName;
    LONG lSoundKind;  // TNDRV_SetMute kind before the line is muted alone
    LONG lLineAfterTune;
};

class TuneMuteTest : public MixerTest, public ::testing::WithParamInterface<TuneMuteCase> {};

// A tune mutes the line for the change and then returns it to the sound
// state last chosen, also when the line was muted alone in between.
TEST_P(TuneMuteTest, ATuneReturnsTheLineToTheChosenSoundState)
{
    PEXDRV_HANDLE h = 0;
    ASSERT_EQ(TNDRV_Open(0, &h, 0), 0);
    ASSERT_EQ(TNDRV_SetMute(h, GetParam().lSoundKind), 0);
    ASSERT_EQ(TNDRV_SetMute(h, 2), 0);
    ASSERT_EQ(MixerValue(kLineInMute), 1);
    ASSERT_EQ(TNDRV_SetChannel(h, TNDRV_CHANNEL_TERRESTRIAL(8), 0), 0);
    EXPECT_EQ(MixerValue(kLineInMute), GetParam().lLineAfterTune);
}

INSTANTIATE_TEST_SUITE_P(Cases, TuneMuteTest,
                         ::testing::Values(TuneMuteCase{"SoundOn", 0, 0}, TuneMuteCase{"SoundMuted", 1, 1},
                                           TuneMuteCase{"SoundMutedMinusOne", -1, 1}),
                         [](const ::testing::TestParamInfo<TuneMuteCase> &info) {
                             return std::string(info.param.pszName);
                         });
