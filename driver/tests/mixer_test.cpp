// The tuner's mixer line: the settings of section "Tuner" found on the
// scripted mixer at each open, the state saved then and written back at close.
#include "DriverFixture.h"

#include "RegistryFixture.h"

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

// The open saves mute 0 and item 2, then selects item 1 and mutes; the close puts item 2 and mute
// 0 back. The states differ, so each write is visible.
TEST_F(MixerTest, OpenSelectsTheTunersLineAndCloseRestoresWhatItFound)
{
    PEXDRV_HANDLE h = 0;
    ASSERT_EQ(TNDRV_Open(0, &h, 0), 0);
    EXPECT_EQ(g_lib.pTuner->nMixer, 0);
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

// With no close in between, the second open finds mute 1 and item 1, the first open's own
// settings, and saves them over mute 0 and item 2. The close therefore writes back those later
// values.
TEST_F(MixerTest, ASecondOpenSavesWhatTheFirstLeft)
{
    PEXDRV_HANDLE h = 0;
    ASSERT_EQ(TNDRV_Open(0, &h, 0), 0);
    ASSERT_EQ(TNDRV_Open(0, &h, 0), 0);
    EXPECT_EQ(g_lib.pTuner->lSavedMute, 1);
    EXPECT_EQ(g_lib.pTuner->lSavedMuxItem, 1);
    ASSERT_EQ(TNDRV_Close(h), 0);
    EXPECT_EQ(MixerValue(kLineInMute), 1);
    EXPECT_EQ(MixerValues(kRecordMux), (std::vector<LONG>{0, 1, 0, 0}));
}

// The saved item stays 2 here, where a second open that read its settings would have saved 1, as
// in the test above. The mixer also stays usable for muting.
TEST_F(MixerTest, AnOpenWithoutDeviceIniKeepsTheSettingsItHad)
{
    PEXDRV_HANDLE h = 0;
    ASSERT_EQ(TNDRV_Open(0, &h, 0), 0);
    testsupport::DeleteValue(HKEY_LOCAL_MACHINE, kDriversKey, "DeviceINI");
    ASSERT_EQ(TNDRV_Open(0, &h, 0), 0);
    EXPECT_EQ(g_lib.pTuner->nMixer, 0);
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

// The open itself must succeed in each case: a mixer that cannot be used costs the muting, not the
// tuner.
TEST_P(MixerSettingsTest, SettingsDecideWhetherAndHowTheMixerIsUsed)
{
    const MixerCase &c = GetParam();
    for (const auto &kv : c.ini)
        SetIni("Tuner", kv.first, kv.second);
    if (c.pfnWorld)
        c.pfnWorld();
    PEXDRV_HANDLE h = 0;
    ASSERT_EQ(TNDRV_Open(0, &h, 0), 0);
    EXPECT_EQ(g_lib.pTuner->nMixer, c.nMixer);
    EXPECT_EQ(g_lib.pTuner->lSavedMuxItem, c.lSavedItem);
    if (!simmixer::Installed().mixers.empty() && FindMixerControl(kRecordMux)) {
        EXPECT_EQ(MixerValues(kRecordMux), c.muxAtOpen);
    }
    // A negative nMixer means that no mixer is in use, and muting then reports 10.
    EXPECT_EQ(TNDRV_SetMute(h, 2), c.nMixer >= 0 ? 0 : 10);
    ASSERT_EQ(TNDRV_Close(h), 0);
    if (!simmixer::Installed().mixers.empty() && FindMixerControl(kRecordMux)) {
        EXPECT_EQ(MixerValues(kRecordMux), c.muxAtClose);
    }
    EXPECT_EQ(simmixer::OpenHandleCount(), 0);
}

// kCd is the selection SetUp leaves, kLine the one after the tuner's line, item 1, was chosen.
const std::vector<LONG> kCd = {0, 0, 1, 0}, kLine = {0, 1, 0, 0};

// With four items the valid indexes are 0 to 3, so MUXSw 4 leaves the multiplexer alone while the
// mixer stays in use. NothingSelectedBefore has no item to go back to, so the tuner's line is
// still selected after the close. An unreadable mute control ends the mixer setup before the
// multiplexer is switched, an unreadable volume only afterwards.
INSTANTIATE_TEST_SUITE_P(
    Cases, MixerSettingsTest,
    ::testing::Values(
        MixerCase{"AsDetected", {}, nullptr, 0, 2, kLine, kCd},
        MixerCase{"DecimalIdentifiers", {{"LineIn", "17"}, {"LineInVol", "16"}, {"MUX", "32"}}, nullptr, 0, 2,
                  kLine, kCd},
        MixerCase{"NoSectionAndNoDsXgMixer",
                  {{"Mixer", nullptr}, {"LineIn", nullptr}, {"LineInVol", nullptr}, {"MUX", nullptr},
                   {"MUXNum", nullptr}, {"MUXSw", nullptr}},
                  nullptr, -1, 0, kCd, kCd},
        MixerCase{"NameDiffersInCase", {{"Mixer", "scripted audio mixer"}}, nullptr, -1, 0, kCd, kCd},
        MixerCase{"SecondDeviceMatches", {}, [] {
                      simmixer::World world = simmixer::TypicalEnglishCard();
                      // The copy goes in at the front and moves the matching device to index 1,
                      // hence the expected nMixer of 1.
                      world.mixers.insert(world.mixers.begin(), world.mixers[0]);
                      world.mixers[0].strProduct = "Other Mixer";
                      // Without destinations the front device has no controls, so the multiplexer
                      // exists only at index 1.
                      world.mixers[0].destinations.clear();
                      simmixer::Install(world);
                      // Install replaces the world that SetUp prepared, and the selection with it,
                      // so item 2 has to be set again.
                      SetValues(kRecordMux, {0, 0, 1, 0});
                  }, 1, 2, kLine, kCd},
        MixerCase{"UnreadableCapsSkipped", {}, [] {
                      simmixer::World world = simmixer::TypicalEnglishCard();
                      world.mixers.insert(world.mixers.begin(), world.mixers[0]);
                      // This copy keeps the matching name; only its failing capabilities query
                      // sends the search on to index 1.
                      world.mixers[0].bCapsFail = true;
                      world.mixers[0].destinations.clear();
                      simmixer::Install(world);
                      SetValues(kRecordMux, {0, 0, 1, 0});
                  }, 1, 2, kLine, kCd},
        MixerCase{"MixerCannotOpen", {}, [] { simmixer::Installed().mixers[0].bOpenFail = true; }, -1, 0,
                  kCd, kCd},
        // The line was switched before the volume turned out unreadable; close leaves it.
        MixerCase{"VolumeUnreadable", {{"LineInVol", "0x99"}}, nullptr, -1, 2, kLine, kLine},
        MixerCase{"MuteUnreadable", {{"LineIn", "0x99"}}, nullptr, -1, -1, kCd, kCd},
        MixerCase{"TunerItemOutOfRange", {{"MUXSw", "4"}}, nullptr, 0, -1, kCd, kCd},
        MixerCase{"NothingSelectedBefore", {}, [] { SetValues(kRecordMux, {0, 0, 0, 0}); }, 0, -1, kLine, kLine},
        // More items than the library's array holds: the multiplexer is left alone.
        MixerCase{"MoreThanTwentyItems", {{"MUXNum", "21"}}, nullptr, 0, -1, kCd, kCd},
        MixerCase{"TwoVolumeChannels", {{"LineCh", "2"}}, nullptr, 0, 2, kLine, kCd},
        MixerCase{"NineMuteChannels", {{"LineSw", "9"}}, nullptr, -1, -1, kCd, kCd}),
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
