// Saving the channel table when the file refuses a write: every write failing
// in turn, through the test program's import of the profile writer. The file
// keeps its whole previous table and the user is told where it failed.
#include "AppState.h"
#include "ChannelSettings.h"
#include "FreshFolder.h"
#include "ImportFault.h"
#include "QuestionAnswerer.h"
#include "TestFiles.h"
#include "WindowDriver.h"
#include <gtest/gtest.h>
#include <memory>

using testfiles::ReadFile;
using testfiles::WriteFile;
using testsupport::Ansi;
using testsupport::ImportFault;
using testsupport::kProfileWriter;

namespace {

const int kWritesPerSave = 12 + 2;  // the slots and the two towers

// Previous contents of ZEBTV.INI, in the form the profile writer keeps.
const struct OldFile {
    const char *pszName;
    std::string strContent;  // empty: no file
} kOldFiles[] = {
    {"full table among other keys",
     "[Other]\r\nChannel1=9,Elsewhere\r\n"
     "[ZEBTV]\r\nChannel1=1,Old one\r\nChannel2=\r\nChannel3=\"3,  Blanks kept \"\r\nChannel4=\r\nChannel5=\r\n"
     "Channel6=\r\nExtra=stays\r\nChannel8=\r\nChannel9=\r\nChannel10=\r\nChannel11=\r\nChannel12=27,Old UHF\r\n"
     "VHFTOWER=OldV\r\nUHFTOWER=OldU\r\n"
     "[Last]\r\nKeep=1\r\n"},
    {"no channel section", "[Other]\r\nKeep=1\r\n"},
    {"no file", ""},
};

// The texts of the boxes answered, one after the other.
std::string BoxText(const QuestionAnswerer &answerer)
{
    std::string strText;
    for (const std::string &str : answerer.Texts())
        strText += str;
    return strText;
}

class SaveFaultTest : public ::testing::TestWithParam<OldFile> {
protected:
    void SetUp() override
    {
        m_strDir = testsupport::FreshFolder("save-fault-test");
        lstrcpynA(g_szModuleDir, m_strDir.c_str(), MAX_PATH);
        m_strPath = m_strDir + "ZEBTV.INI";
        m_newTable.astrStation[0] = "NHK";
        m_newTable.astrStation[11] = "TVA", m_newTable.anChannel[11] = 27;
        g_strSavedVhfTower = "NewV";
        g_strSavedUhfTower = Ansi("八王子").c_str();
    }
    void WriteOldFile()
    {
        DeleteFileA(m_strPath.c_str());
        if (!GetParam().strContent.empty())
            WriteFile(m_strPath, GetParam().strContent);
    }
    // Keys of section "ZEBTV", as the profile reader lists them.
    std::string ChannelKeys() const
    {
        char szKeys[1024] = {};
        const DWORD n = GetPrivateProfileStringA("ZEBTV", nullptr, "", szKeys, sizeof szKeys, m_strPath.c_str());
        return std::string(szKeys, n);
    }
    // Saves the new table with the profile writer failing as told; the
    // message boxes shown meanwhile are answered and their texts kept.
    BOOL Save(int nFailAt, bool bAndAfter, int *pnBoxes, std::string *pstrText)
    {
        QuestionAnswerer answerer(IDOK, kMainCaption);
        BOOL bSaved;
        {
            ImportFault fault(kProfileWriter, nFailAt, bAndAfter);
            bSaved = SaveChannelSettings(m_newTable, TRUE);
        }
        *pnBoxes = answerer.Count();
        *pstrText = BoxText(answerer);
        return bSaved;
    }

    std::string m_strDir, m_strPath;
    ChannelTable m_newTable;
};

TEST_P(SaveFaultTest, EachFailingWriteLeavesThePreviousFileAndTellsWhere)
{
    BOOL bSaved = FALSE;
    std::unique_ptr<QuestionAnswerer> answerer;
    const int nWrites = testsupport::SweepFailingCalls(
        kProfileWriter, false,
        [&] {
            WriteOldFile();
            answerer = std::make_unique<QuestionAnswerer>(IDOK, kMainCaption);
        },
        [&] { bSaved = SaveChannelSettings(m_newTable, TRUE); },
        [&](int nFailAt) {
            SCOPED_TRACE("write " + std::to_string(nFailAt) + " fails");
            EXPECT_FALSE(bSaved);
            if (GetParam().strContent.empty()) {
                EXPECT_EQ(ChannelKeys(), "");  // the section written meanwhile is gone again
            } else {
                EXPECT_EQ(ReadFile(m_strPath), GetParam().strContent);
            }
            EXPECT_EQ(answerer->Count(), 1);
            const std::string strText = BoxText(*answerer);
            EXPECT_NE(strText.find(Ansi("チャンネル設定を保存できませんでした。")), std::string::npos) << strText;
            EXPECT_NE(strText.find(m_strPath), std::string::npos) << strText;
            EXPECT_NE(strText.find(Ansi("前の設定のままです。")), std::string::npos) << strText;
        });
    EXPECT_EQ(nWrites, kWritesPerSave);
}

TEST_P(SaveFaultTest, AFileThatRefusesEveryWriteFromSomePointIsReportedAsPartlyWritten)
{
    for (int nFailAt : {1, 2, kWritesPerSave}) {
        SCOPED_TRACE("writes fail from " + std::to_string(nFailAt));
        WriteOldFile();
        int nBoxes = 0;
        std::string strText;
        EXPECT_FALSE(Save(nFailAt, true, &nBoxes, &strText));
        EXPECT_EQ(nBoxes, 1);
        EXPECT_NE(strText.find(m_strPath), std::string::npos) << strText;
        // Only when nothing was written does the message say the old settings are kept.
        const bool bKept = nFailAt == 1;
        EXPECT_EQ(strText.find(Ansi("前の設定のままです。")) != std::string::npos, bKept) << strText;
        EXPECT_EQ(strText.find(Ansi("設定の一部だけが書き換わった可能性があります。")) != std::string::npos, !bKept)
            << strText;
        if (bKept && !GetParam().strContent.empty()) {
            EXPECT_EQ(ReadFile(m_strPath), GetParam().strContent);
        }
    }
}

TEST_P(SaveFaultTest, WithoutAFailureTheWholeNewTableIsWrittenSilently)
{
    WriteOldFile();
    int nBoxes = 0;
    std::string strText;
    EXPECT_TRUE(Save(kWritesPerSave + 1, false, &nBoxes, &strText));
    EXPECT_EQ(nBoxes, 0);
    const ChannelTable reread = LoadChannelSettings();
    for (int i = 0; i < kSlotCount; ++i) {
        EXPECT_EQ(reread.astrStation[i], m_newTable.astrStation[i]) << i + 1;
        EXPECT_EQ(reread.anChannel[i], m_newTable.anChannel[i]) << i + 1;
    }
    EXPECT_STREQ(g_strSavedVhfTower, "NewV");
    EXPECT_EQ(std::string(g_strSavedUhfTower), Ansi("八王子"));
}

INSTANTIATE_TEST_SUITE_P(OldFiles, SaveFaultTest, ::testing::ValuesIn(kOldFiles),
                         [](const ::testing::TestParamInfo<OldFile> &info) {
                             std::string strName = info.param.pszName;
                             for (char &c : strName)
                                 if (c == ' ')
                                     c = '_';
                             return strName;
                         });

} // namespace
