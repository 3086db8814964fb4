// MAPTUNE.exe as a user meets it: started with its files beside it, driven
// through its dialog, and judged by the files it leaves.
#include "ChildProcess.h"
#include "DictBuilder.h"
#include "TestFiles.h"
#include "WindowDriver.h"
#include <gtest/gtest.h>
#include <memory>

using namespace dictfixture;
using namespace testsupport;
using testfiles::ReadFile;
using testfiles::WriteFile;

namespace {

const char kFolder[] = "maptune-run";

std::string Caption() { return Ansi("quorlin ＴＶセットアップ"); }

class ProgramTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_strDir = testfiles::FreshFolder(kFolder);
        ASSERT_TRUE(CopyFileA((TestProgramDir() + "MAPTUNE.exe").c_str(), (m_strDir + "MAPTUNE.exe").c_str(), FALSE));
        WriteFile(m_strDir + "VMAP2CH.DIC",
                  Dictionary({{10, 10, {Tower{Ansi("東京タワー"), 800, 750, {{Ansi("ＮＨＫ総合"), 1, 50000},
                                                                             {Ansi("日本テレビ"), 4, 50000}}}}}}));
        WriteFile(m_strDir + "UMAP2CH.DIC",
                  Dictionary({{10, 10, {Tower{Ansi("八王子"), 700, 700, {{Ansi("ＮＨＫ総合"), 27, 300},
                                                                          {Ansi("ｔｖｋ"), 42, 300}}}}}}));
    }

    // Starts the program and waits for its dialog.
    HWND Start(std::unique_ptr<ChildProcess> &process)
    {
        process = std::make_unique<ChildProcess>(std::string(kFolder) + "\\MAPTUNE.exe");
        EXPECT_TRUE(process->Started());
        HWND hDlg = WaitForTopLevelWindow(process->Id(), "#32770", Caption().c_str(), 10000);
        // The dialog exists before its initialisation; it shows when that is done.
        const DWORD dwStart = GetTickCount();
        while (hDlg && !IsWindowVisible(hDlg) && GetTickCount() - dwStart < 10000)
            Sleep(20);
        return hDlg;
    }

public:
    // Presses a button that ends the dialog and waits for the program to end.
    static void PressAndWaitForEnd(HWND hDlg, int nId, ChildProcess &process)
    {
        ASSERT_TRUE(PressDialogButton(hDlg, nId));
        ASSERT_TRUE(process.Wait(10000));
        EXPECT_EQ(process.ExitCode(), 0u);
    }

protected:
    std::string Ini() const { return ReadFile(m_strDir + "ZEBTV.INI"); }
    std::string Key(const char *pszKey) const
    {
        char szValue[256];
        GetPrivateProfileStringA("ZEBTV", pszKey, "<none>", szValue, sizeof szValue, (m_strDir + "ZEBTV.INI").c_str());
        return szValue;
    }
    void WriteStoredTowers() const
    {
        WriteFile(m_strDir + "ZEBTV.INI", "[ZEBTV]\r\nChannel6=6,Stale\r\nVHFTOWER=" + Ansi("東京タワー") +
                                              "\r\nUHFTOWER=" + Ansi("八王子") + "\r\n");
    }
    void WriteHome() const
    {
        char szHome[64];
        wsprintfA(szHome, "[K7Atlas]\r\nMyHomeLocation=%lx,%lx\r\n", (10 * 1600 + 800) * 10, (22 * 1500 - 750) * 10);
        WriteFile(m_strDir + "K7MAP.INI", szHome);
    }

    std::string m_strDir;
};

std::string ControlText(HWND hDlg, int nId) { return WindowText(GetDlgItem(hDlg, nId)); }

TEST_F(ProgramTest, DialogFollowsItsTemplate)
{
    std::unique_ptr<ChildProcess> process;
    HWND hDlg = Start(process);
    ASSERT_NE(hDlg, nullptr);
    const struct {
        int nId;
        const char *pszClass;
        std::string strText;
        bool bEnabled;
        DWORD dwStyleBits;
    } controls[] = {
        {1, "Button", "OK", true, BS_DEFPUSHBUTTON},
        {2, "Button", Ansi("ｷｬﾝｾﾙ"), true, 0},
        {1073, "Static", "VHF", true, 0},
        {1074, "Static", "UHF", true, 0},
        {1077, "Static", "", true, SS_SUNKEN},
        {1078, "Static", "", true, SS_SUNKEN},
        {1063, "Button", Ansi("変更"), true, 0},
        {1064, "Button", Ansi("変更"), true, 0},
        {1065, "Button", Ansi("削除"), true, 0},
        {1066, "Button", Ansi("削除"), true, 0},
        {3, "Button", Ansi("詳細設定"), false, 0},
    };
    for (const auto &c : controls) {
        HWND hControl = GetDlgItem(hDlg, c.nId);
        ASSERT_NE(hControl, nullptr) << c.nId;
        char szClass[32] = {};
        GetClassNameA(hControl, szClass, sizeof szClass);
        EXPECT_STREQ(szClass, c.pszClass) << c.nId;
        EXPECT_EQ(WindowText(hControl), c.strText) << c.nId;
        EXPECT_EQ(IsWindowEnabled(hControl) != FALSE, c.bEnabled) << c.nId;
        EXPECT_EQ((DWORD)GetWindowLongA(hControl, GWL_STYLE) & c.dwStyleBits, c.dwStyleBits) << c.nId;
    }
    const DWORD dwStyle = (DWORD)GetWindowLongA(hDlg, GWL_STYLE);
    EXPECT_EQ(dwStyle & (WS_POPUP | WS_CAPTION | WS_SYSMENU), (DWORD)(WS_POPUP | WS_CAPTION | WS_SYSMENU));
    // Icon group 128 is in the program (Wine answers WM_GETICON only inside the process).
    HMODULE hProgram = LoadLibraryExA((m_strDir + "MAPTUNE.exe").c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_NE(hProgram, nullptr);
    EXPECT_NE(FindResourceA(hProgram, MAKEINTRESOURCEA(128), (LPCSTR)RT_GROUP_ICON), nullptr);
    FreeLibrary(hProgram);
    // The posted command 2001 makes the shown dialog topmost.
    const DWORD dwStart = GetTickCount();
    while (!(GetWindowLongA(hDlg, GWL_EXSTYLE) & WS_EX_TOPMOST) && GetTickCount() - dwStart < 3000)
        Sleep(20);
    EXPECT_TRUE(GetWindowLongA(hDlg, GWL_EXSTYLE) & WS_EX_TOPMOST);
    PressAndWaitForEnd(hDlg, IDCANCEL, *process);
    EXPECT_FALSE(testfiles::FileExists(m_strDir + "ZEBTV.INI"));
}

TEST_F(ProgramTest, DeleteAndOkWritesTheTableRebuiltFromTheOtherTower)
{
    WriteStoredTowers();
    std::unique_ptr<ChildProcess> process;
    HWND hDlg = Start(process);
    ASSERT_NE(hDlg, nullptr);
    ASSERT_TRUE(PressDialogButton(hDlg, 1065));
    const DWORD dwStart = GetTickCount();
    while (!ControlText(hDlg, 1077).empty() && GetTickCount() - dwStart < 3000)
        Sleep(20);
    EXPECT_EQ(ControlText(hDlg, 1077), "");
    EXPECT_EQ(ControlText(hDlg, 1078), Ansi("八王子"));
    PressAndWaitForEnd(hDlg, IDOK, *process);

    for (int n = 1; n <= 10; ++n) {
        const std::string strKey = "Channel" + std::to_string(n);
        EXPECT_EQ(Key(strKey.c_str()), "") << strKey;
    }
    EXPECT_EQ(Key("Channel11"), "42," + Ansi("ｔｖｋ"));
    EXPECT_EQ(Key("Channel12"), "27," + Ansi("ＮＨＫ総合"));
    EXPECT_EQ(Key("VHFTOWER"), "");
    EXPECT_EQ(Key("UHFTOWER"), Ansi("八王子"));
}

TEST_F(ProgramTest, ConfirmedMapSelectionMarksTheSettingsChanged)
{
    WriteStoredTowers();
    std::unique_ptr<ChildProcess> process;
    HWND hDlg = Start(process);
    ASSERT_NE(hDlg, nullptr);
    // The map frame disables the dialog while it is open; its closing command
    // enables it again, and with result 1 the settings count as changed.
    EnableWindow(hDlg, FALSE);
    SendMessageA(hDlg, WM_COMMAND, 103, 0);
    EXPECT_TRUE(IsWindowEnabled(hDlg));
    SendMessageA(hDlg, WM_COMMAND, 103, 1);
    EXPECT_EQ(ControlText(hDlg, 1077), Ansi("東京タワー"));
    PressAndWaitForEnd(hDlg, IDOK, *process);
    // The VHF station NHK takes UHF channel 27 in its own slot.
    EXPECT_EQ(Key("Channel1"), "27," + Ansi("ＮＨＫ総合"));
    EXPECT_EQ(Key("Channel4"), "4," + Ansi("日本テレビ"));
    EXPECT_EQ(Key("Channel6"), "");
    EXPECT_EQ(Key("Channel12"), "42," + Ansi("ｔｖｋ"));
    EXPECT_EQ(Key("VHFTOWER"), Ansi("東京タワー"));
}

TEST_F(ProgramTest, SecondInstanceEndsAndTheFirstDialogStays)
{
    std::unique_ptr<ChildProcess> first;
    HWND hDlg = Start(first);
    ASSERT_NE(hDlg, nullptr);
    // Another window takes the foreground; the second start gives it back to the dialog.
    HWND hOther = CreateWindowExA(0, "STATIC", "other", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50, nullptr, nullptr,
                                  nullptr, nullptr);
    ASSERT_TRUE(SetForegroundWindow(hOther));
    ASSERT_EQ(GetForegroundWindow(), hOther);
    ChildProcess second(std::string(kFolder) + "\\MAPTUNE.exe");
    ASSERT_TRUE(second.Wait(10000));
    EXPECT_EQ(second.ExitCode(), 0u);
    EXPECT_EQ(FindTopLevelWindow(second.Id(), nullptr, nullptr), nullptr);
    EXPECT_TRUE(IsWindow(hDlg));
    EXPECT_EQ(GetForegroundWindow(), hDlg);
    DestroyWindow(hOther);
    EXPECT_TRUE(first->IsRunning());
    PressAndWaitForEnd(hDlg, IDCANCEL, *first);
    // With the first instance gone, a new start shows its dialog again.
    std::unique_ptr<ChildProcess> again;
    HWND hAgain = Start(again);
    ASSERT_NE(hAgain, nullptr);
    PressAndWaitForEnd(hAgain, IDCANCEL, *again);
}

// Ways through the dialog that must leave both files byte for byte as they were.
struct UnchangedCase {
    const char *pszName;
    bool bStoredTowers;  // else no towers and a home location to propose from
    void (*pfnEnd)(HWND hDlg, ChildProcess &process);
};

void PressOk(HWND hDlg, ChildProcess &process) { ProgramTest::PressAndWaitForEnd(hDlg, IDOK, process); }

class FilesUnchanged : public ProgramTest, public ::testing::WithParamInterface<UnchangedCase> {};

TEST_P(FilesUnchanged, ShowsTheTowersAndWritesNothing)
{
    const UnchangedCase &c = GetParam();
    WriteHome();
    if (c.bStoredTowers)
        WriteStoredTowers();
    else
        WriteFile(m_strDir + "ZEBTV.INI", "[ZEBTV]\r\nChannel1=1,Old\r\n");
    const std::string strIni = Ini(), strHome = ReadFile(m_strDir + "K7MAP.INI");
    std::unique_ptr<ChildProcess> process;
    HWND hDlg = Start(process);
    ASSERT_NE(hDlg, nullptr);
    EXPECT_EQ(ControlText(hDlg, 1077), Ansi("東京タワー"));
    EXPECT_EQ(ControlText(hDlg, 1078), Ansi("八王子"));
    c.pfnEnd(hDlg, *process);
    ASSERT_TRUE(process->Wait(10000));
    EXPECT_EQ(Ini(), strIni);
    EXPECT_EQ(ReadFile(m_strDir + "K7MAP.INI"), strHome);
}

INSTANTIATE_TEST_SUITE_P(Ways, FilesUnchanged, ::testing::Values(
    UnchangedCase{"OkWithStoredTowers", true, PressOk},
    UnchangedCase{"OkWithProposedTowers", false, PressOk},
    UnchangedCase{"DeleteThenCancel", true,
                  [](HWND hDlg, ChildProcess &process) {
                      SendMessageA(hDlg, WM_COMMAND, 1066, 0);
                      ProgramTest::PressAndWaitForEnd(hDlg, IDCANCEL, process);
                  }},
    UnchangedCase{"MapClosedWithoutConfirmationThenOk", true,
                  [](HWND hDlg, ChildProcess &process) {
                      SendMessageA(hDlg, WM_COMMAND, 103, 0);
                      PressOk(hDlg, process);
                  }},
    UnchangedCase{"DeleteThenDisplayChange", true,
                  [](HWND hDlg, ChildProcess &) {
                      SendMessageA(hDlg, WM_COMMAND, 1065, 0);  // a change that OK would save
                      PostMessageA(hDlg, WM_DISPLAYCHANGE, 16, MAKELPARAM(800, 600));
                  }}),
    [](const ::testing::TestParamInfo<UnchangedCase> &info) { return std::string(info.param.pszName); });

} // namespace
