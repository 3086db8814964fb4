// The settings files and the tower dictionaries as the dialog uses them, in
// process, with the files in a folder of the test's own.
#include "AppState.h"
#include "ChannelSettings.h"
#include "ChannelSetupDlg.h"
#include "DictBuilder.h"
#include "FreshFolder.h"
#include "TestFiles.h"
#include "TowerChannels.h"
#include "WindowDriver.h"
#include <gtest/gtest.h>

using namespace dictfixture;
using testfiles::ReadFile;
using testfiles::WriteFile;
using testsupport::Ansi;

namespace {

// Fixture that gives each test an empty settings folder and cleared tower names. The code under
// test finds its files through the process-wide g_szModuleDir and keeps the towers in globals, so
// a test has to write its files before it constructs the dialog or calls a loader.
class SettingsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_strDir = testsupport::FreshFolder("settings-test");
        lstrcpynA(g_szModuleDir, m_strDir.c_str(), MAX_PATH);
        // These globals outlive a test. Without the reset, a tower left by an earlier test would,
        // for example, stop ProposeTowersFromHome, which acts only when both current names are
        // empty.
        g_strSavedVhfTower = g_strSavedUhfTower = g_strCurVhfTower = g_strCurUhfTower = "";
    }
    // The name is appended without a separator, so m_strDir must already end in one.
    std::string Path(const char *pszName) const { return m_strDir + pszName; }
    std::string Channel(const char *pszKey) const
    {
        char szValue[256];
        GetPrivateProfileStringA("ZEBTV", pszKey, "<none>", szValue, sizeof szValue, Path("ZEBTV.INI").c_str());
        return szValue;
    }
    std::string m_strDir;
};

TEST_F(SettingsTest, LoadTakesValidSlotsAndTowerNames)
{
    // Each key tries one rule: a number without a name, blanks after the comma, 89 just above the
    // highest accepted channel and 88 on it, text in place of a number, and values too long for
    // their buffers. Channel1 under [Other] must not be picked up.
    WriteFile(Path("ZEBTV.INI"),
              "[Other]\r\nChannel1=9,Elsewhere\r\n"
              "[ZEBTV]\r\n"
              "Channel1=1," + Ansi("ＮＨＫ総合") + "\r\n"
              "Channel2=2,\r\n"
              "Channel5=\"5,  TV Five \"\r\n"  // quoted: the profile functions keep the blanks
              "Channel7=89,Too high\r\n"
              "Channel8=88,Top\r\n"
              "Channel9=nine\r\n"
              "Channel12=27,UHF station with a name that is far too long\r\n"
              "VHFTOWER=" + Ansi("東京タワー") + "\r\n"
              "UHFTOWER=ABCDEFGHIJKLMNOPQRSTUVWXYZ\r\n");
    // Constructing the dialog is what loads the table and the saved tower names.
    CChannelSetupDlg dlg;
    const struct {
        int nSlot;
        std::string strStation;
        int nChannel;
    } expected[] = {
        {1, Ansi("ＮＨＫ総合"), 1}, {2, "", 2}, {3, "", 3}, {4, "", 4}, {5, "TV Five ", 5}, {6, "", 6},
        {7, "", 7}, {8, "Top", 88}, {9, "", 9}, {10, "", 10}, {11, "", 11},
        {12, std::string("UHF station with a name that"), 27},  // 31 bytes read
    };
    for (const auto &e : expected) {
        EXPECT_EQ(dlg.m_table.astrStation[e.nSlot - 1], e.strStation) << "slot " << e.nSlot;
        EXPECT_EQ(dlg.m_table.anChannel[e.nSlot - 1], e.nChannel) << "slot " << e.nSlot;
    }
    EXPECT_EQ(std::string(g_strSavedVhfTower), Ansi("東京タワー"));
    EXPECT_EQ(std::string(g_strSavedUhfTower), "ABCDEFGHIJKLMNOP");  // 16 bytes read
    EXPECT_FALSE(dlg.m_bChanged);
}

TEST_F(SettingsTest, MissingFileGivesFreeSlotsAndNoTowers)
{
    // A stale name shows that loading overwrites the global even when there is no file.
    g_strSavedVhfTower = "stale";
    CChannelSetupDlg dlg;
    for (int i = 0; i < kSlotCount; ++i) {
        EXPECT_TRUE(dlg.m_table.astrStation[i].empty());
        EXPECT_EQ(dlg.m_table.anChannel[i], i + 1);
    }
    EXPECT_TRUE(g_strSavedVhfTower.IsEmpty());
    EXPECT_TRUE(g_strSavedUhfTower.IsEmpty());
}

TEST_F(SettingsTest, SaveWithoutChangeWritesNothing)
{
    const std::string strBefore = "[ZEBTV]\r\nChannel1=1,A\r\nVHFTOWER=X\r\n";
    WriteFile(Path("ZEBTV.INI"), strBefore);
    CChannelSetupDlg dlg;
    // Both the table and the tower now differ from the file, so a save that ignored the unset
    // m_bChanged would show up in the comparison.
    dlg.m_table.astrStation[2] = "new";
    g_strSavedVhfTower = "Y";
    SaveChannelSettings(dlg.m_table, dlg.m_bChanged);
    EXPECT_EQ(ReadFile(Path("ZEBTV.INI")), strBefore);
    // With the file gone, a second save also proves that no empty file is created.
    DeleteFileA(Path("ZEBTV.INI").c_str());
    SaveChannelSettings(dlg.m_table, dlg.m_bChanged);
    EXPECT_FALSE(testfiles::FileExists(Path("ZEBTV.INI")));
}

TEST_F(SettingsTest, SaveWritesAllTwelveSlotsAndBothTowersKeepingOtherSections)
{
    WriteFile(Path("ZEBTV.INI"), "[Other]\r\nKeep=1\r\n[ZEBTV]\r\nChannel3=3,Old\r\nExtra=stays\r\n");
    CChannelSetupDlg dlg;
    // A default table drops the "Old" loaded for slot 3, so the save must blank that key and not
    // leave it as it was.
    dlg.m_table = ChannelTable();
    dlg.m_table.astrStation[0] = Ansi("ＮＨＫ総合").c_str();
    dlg.m_table.anChannel[0] = 1;
    dlg.m_table.astrStation[11] = "TVA";
    dlg.m_table.anChannel[11] = 27;
    dlg.m_table.astrStation[10] = std::string(40, 'L').c_str();
    dlg.m_table.anChannel[10] = 33;
    g_strSavedVhfTower = "";
    g_strSavedUhfTower = Ansi("八王子").c_str();
    // The table was filled directly, so the flag has to be set by hand or the save would write
    // nothing.
    dlg.m_bChanged = TRUE;
    SaveChannelSettings(dlg.m_table, dlg.m_bChanged);

    EXPECT_EQ(Channel("Channel1"), "1," + Ansi("ＮＨＫ総合"));
    for (int n = 2; n <= 10; ++n) {
        const std::string strKey = "Channel" + std::to_string(n);
        EXPECT_EQ(Channel(strKey.c_str()), "") << strKey;  // present, empty
    }
    EXPECT_EQ(Channel("Channel11"), "33," + std::string(28, 'L'));  // cut to fit 31 bytes
    EXPECT_EQ(Channel("Channel12"), "27,TVA");
    EXPECT_EQ(Channel("VHFTOWER"), "");
    EXPECT_EQ(Channel("UHFTOWER"), Ansi("八王子"));
    EXPECT_EQ(Channel("Extra"), "stays");
    char szKeep[8];
    GetPrivateProfileStringA("Other", "Keep", "", szKeep, sizeof szKeep, Path("ZEBTV.INI").c_str());
    EXPECT_STREQ(szKeep, "1");

    // What was written reads back as the same table.
    CChannelSetupDlg reread;
    EXPECT_EQ(reread.m_table.astrStation[0], Ansi("ＮＨＫ総合"));
    EXPECT_EQ(reread.m_table.anChannel[10], 33);
    EXPECT_EQ(reread.m_table.anChannel[11], 27);
}

TEST_F(SettingsTest, HomeLocationComesFromK7MapInTenthsOfUnits)
{
    long nX = -1, nY = -1;
    EXPECT_FALSE(ReadHomeLocation(&nX, &nY));
    // The values are hexadecimal tenths: 1F4 is 500 and gives 50, 3E8 is 1000 and gives 100.
    WriteFile(Path("K7MAP.INI"), "[K7Atlas]\r\nMyHomeLocation=1F4,3E8\r\n");
    ASSERT_TRUE(ReadHomeLocation(&nX, &nY));
    EXPECT_EQ(nX, 50);
    EXPECT_EQ(nY, 100);
    // The same key under another section must not count as a home location.
    WriteFile(Path("K7MAP.INI"), "[Other]\r\nMyHomeLocation=1F4,3E8\r\n");
    EXPECT_FALSE(ReadHomeLocation(&nX, &nY));
}

// Dictionaries with one VHF and one UHF tower near tile (10,10), and a weaker
// pair further away.
void WriteDictionaries(const std::string &strDir)
{
    WriteFile(strDir + "VMAP2CH.DIC",
              Dictionary({{10, 10, {Tower{Ansi("東京タワー"), 800, 750, {{"NHK", 1, 50000}, {"EDU", 3, 50000}}}}},
                          {20, 20, {Tower{"FarV", 10, 10, {{"FAR", 5, 50000}}}}}}));
    WriteFile(strDir + "UMAP2CH.DIC",
              Dictionary({{10, 10, {Tower{Ansi("八王子"), 700, 700, {{"TVA", 27, 1000}, {"TVB", 33, 1000}}}}},
                          {20, 20, {Tower{"FarU", 10, 10, {{"FARU", 40, 1000}}}}}}));
}

TEST_F(SettingsTest, BuildChannelTableRebuildsFromBothTowersAndSavesTheirNames)
{
    WriteDictionaries(m_strDir);
    CChannelSetupDlg dlg;
    // This entry must vanish, because BuildChannelTable returns a whole new table and does not
    // merge into the old one.
    dlg.m_table.astrStation[5] = "old entry";
    g_strCurVhfTower = Ansi("東京タワー").c_str();
    g_strCurUhfTower = Ansi("八王子").c_str();
    dlg.m_table = BuildChannelTable();
    ChannelTable expected;
    // VHF stations land in the slot of their channel number, NHK in 1 and EDU in 3. UHF stations
    // fill from the last slot downwards in dictionary order, TVA in 12 and TVB in 11, and need
    // their channel set because it differs from the slot number.
    expected.astrStation[0] = "NHK";
    expected.astrStation[2] = "EDU";
    expected.astrStation[11] = "TVA", expected.anChannel[11] = 27;
    expected.astrStation[10] = "TVB", expected.anChannel[10] = 33;
    for (int i = 0; i < kSlotCount; ++i) {
        EXPECT_EQ(dlg.m_table.astrStation[i], expected.astrStation[i]) << i + 1;
        EXPECT_EQ(dlg.m_table.anChannel[i], expected.anChannel[i]) << i + 1;
    }
    EXPECT_EQ(g_strSavedVhfTower, g_strCurVhfTower);
    EXPECT_EQ(g_strSavedUhfTower, g_strCurUhfTower);
}

TEST_F(SettingsTest, BuildChannelTableSkipsMissingDictionariesAndUnknownTowers)
{
    WriteDictionaries(m_strDir);
    DeleteFileA(Path("UMAP2CH.DIC").c_str());
    CChannelSetupDlg dlg;
    // The two bands fail differently: the VHF dictionary exists but has no such tower, while the
    // UHF tower name is good but its dictionary is deleted. Both must leave the slots free.
    g_strCurVhfTower = "gone";
    g_strCurUhfTower = Ansi("八王子").c_str();
    dlg.m_table = BuildChannelTable();
    for (int i = 0; i < kSlotCount; ++i) {
        EXPECT_TRUE(dlg.m_table.astrStation[i].empty()) << i + 1;
        EXPECT_EQ(dlg.m_table.anChannel[i], i + 1);
    }
    EXPECT_STREQ(g_strSavedVhfTower, "gone");  // written back unchanged
}

TEST_F(SettingsTest, ProposesTheBestTowersOnlyWhenBothAreEmpty)
{
    WriteDictionaries(m_strDir);
    // Home at the centre of tile (10,10), in tenths of units.
    char szHome[64];
    // The file holds hexadecimal tenths, hence the factor 10 and %lx: x is 16800 units, written as
    // 29040, and y is 32250 units, written as 4ebc4.
    wsprintfA(szHome, "[K7Atlas]\r\nMyHomeLocation=%lx,%lx\r\n", (10 * 1600 + 800) * 10, (22 * 1500 - 750) * 10);
    WriteFile(Path("K7MAP.INI"), szHome);

    ProposeTowersFromHome();
    EXPECT_EQ(std::string(g_strCurVhfTower), Ansi("東京タワー"));
    EXPECT_EQ(std::string(g_strCurUhfTower), Ansi("八王子"));

    g_strCurVhfTower = "";
    // One name already set is enough to hold back both proposals, so the empty VHF name stays
    // empty.
    g_strCurUhfTower = "kept";
    ProposeTowersFromHome();
    EXPECT_STREQ(g_strCurVhfTower, "");
    EXPECT_STREQ(g_strCurUhfTower, "kept");

    // Both names are empty again, so a proposal is made. The missing UHF dictionary leaves only
    // its own band without a tower.
    g_strCurUhfTower = "";
    DeleteFileA(Path("UMAP2CH.DIC").c_str());
    ProposeTowersFromHome();
    EXPECT_EQ(std::string(g_strCurVhfTower), Ansi("東京タワー"));
    EXPECT_STREQ(g_strCurUhfTower, "");

    // The UHF name is still empty from the step before, so the missing home location alone
    // prevents a VHF proposal here.
    g_strCurVhfTower = "";
    DeleteFileA(Path("K7MAP.INI").c_str());
    ProposeTowersFromHome();
    EXPECT_STREQ(g_strCurVhfTower, "");
}

} // namespace
