// MAPTUNE.exe as a user meets it: started with its files beside it, driven
// through its dialog, and judged by the files it leaves.
#include "ChildProcess.h"
#include "DictBuilder.h"
#include "FreshFolder.h"
#include "PlaceSearch.h"
#include "ShippedPlaceData.h"
#include "TestFiles.h"
#include "WaitUntil.h"
#include "WindowDriver.h"
#include <gtest/gtest.h>
#include <algorithm>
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
        m_strDir = testsupport::FreshFolder(m_strFolder);
        ASSERT_TRUE(CopyFileA((TestProgramDir() + "MAPTUNE.exe").c_str(), (m_strDir + "MAPTUNE.exe").c_str(), FALSE));
        // On the map view centred on tile (10, 10): 東京タワー at client (240, 180),
        // スカイツリー 16 pixels east of it, 千葉 one tile further east; 八王子
        // at (230, 176), 横浜 at (260, 188). Home (K7MAP.INI) is at 東京タワー.
        WriteFile(m_strDir + "VMAP2CH.DIC",
                  Dictionary({{10, 10, {Tower{Ansi("東京タワー"), 800, 750, {{Ansi("ＮＨＫ総合"), 1, 50000},
                                                                             {Ansi("日本テレビ"), 4, 50000}}},
                                        Tower{Ansi("スカイツリー"), 960, 750, {{Ansi("ＴＢＳ"), 6, 50000}}}}},
                              {11, 10, {Tower{Ansi("千葉"), 800, 750, {{Ansi("千葉テレビ"), 3, 50000}}}}}}));
        WriteFile(m_strDir + "UMAP2CH.DIC",
                  Dictionary({{10, 10, {Tower{Ansi("八王子"), 700, 700, {{Ansi("ＮＨＫ総合"), 27, 300},
                                                                          {Ansi("ｔｖｋ"), 42, 300}}},
                                        Tower{Ansi("横浜"), 1000, 850, {{Ansi("ｔｖｋ"), 42, 300}}}}}}));
        WriteFile(m_strDir + "TVMAP.JPN", EmptyMapFile());
    }

    // A map file with its colour header and no tile images.
    static std::string EmptyMapFile()
    {
        std::string file(4096 + 1064, '\0');
        file[4096] = 40;      // biSize
        file[4096 + 12] = 1;  // biPlanes
        file[4096 + 14] = 8;  // biBitCount
        return file;
    }

    // Starts the program and waits for its dialog: at most 30 s, generous for
    // the first start of the 32-bit build under emulation.
    HWND Start(std::unique_ptr<ChildProcess> &process)
    {
        process = std::make_unique<ChildProcess>(m_strDir + "MAPTUNE.exe");
        EXPECT_TRUE(process->Started()) << "error " << process->StartError();
        HWND hDlg = WaitForTopLevelWindow(process->Id(), "#32770", Caption().c_str(), 30000);
        // The dialog exists before its initialisation; it shows when that is done.
        if (hDlg)
            WaitUntil([&] { return IsWindowVisible(hDlg) != FALSE; }, 10000);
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

    std::string m_strFolder = kFolder;  // in the temporary folder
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
    EXPECT_TRUE(WaitUntil([&] { return (GetWindowLongA(hDlg, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0; }, 3000));
    PressAndWaitForEnd(hDlg, IDCANCEL, *process);
    EXPECT_FALSE(testfiles::FileExists(m_strDir + "ZEBTV.INI"));
}

// A band's "削除" and OK: the table rebuilt from the other band's tower alone,
// the removed band's tower stored empty.
struct DeleteCase {
    const char *pszName;
    int nButton;
    int nEmptied, nKept;          // the name controls
    const char *pszKept;          // UTF-8
    const char *apszChannels[12]; // Channel1..12 afterwards, UTF-8
    const char *pszVhf, *pszUhf;
};

class DeleteThenOk : public ProgramTest, public ::testing::WithParamInterface<DeleteCase> {};

TEST_P(DeleteThenOk, WritesTheTableRebuiltFromTheOtherTower)
{
    const DeleteCase &c = GetParam();
    WriteStoredTowers();
    std::unique_ptr<ChildProcess> process;
    HWND hDlg = Start(process);
    ASSERT_NE(hDlg, nullptr);
    ASSERT_TRUE(PressDialogButton(hDlg, c.nButton));
    WaitUntil([&] { return ControlText(hDlg, c.nEmptied).empty(); }, 3000);
    EXPECT_EQ(ControlText(hDlg, c.nEmptied), "");
    EXPECT_EQ(ControlText(hDlg, c.nKept), Ansi(c.pszKept));
    PressAndWaitForEnd(hDlg, IDOK, *process);

    for (int n = 1; n <= 12; ++n) {
        const std::string strKey = "Channel" + std::to_string(n);
        EXPECT_EQ(Key(strKey.c_str()), Ansi(c.apszChannels[n - 1])) << strKey;
    }
    EXPECT_EQ(Key("VHFTOWER"), Ansi(c.pszVhf));
    EXPECT_EQ(Key("UHFTOWER"), Ansi(c.pszUhf));
}

INSTANTIATE_TEST_SUITE_P(Bands, DeleteThenOk, ::testing::Values(
    DeleteCase{"Vhf", 1065, 1077, 1078, "八王子",
               {"", "", "", "", "", "", "", "", "", "", "42,ｔｖｋ", "27,ＮＨＫ総合"}, "", "八王子"},
    DeleteCase{"Uhf", 1066, 1078, 1077, "東京タワー",
               {"1,ＮＨＫ総合", "", "", "4,日本テレビ", "", "", "", "", "", "", "", ""}, "東京タワー", ""}),
    [](const ::testing::TestParamInfo<DeleteCase> &info) { return std::string(info.param.pszName); });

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
    ChildProcess second(m_strDir + "MAPTUNE.exe");
    ASSERT_TRUE(second.Wait(10000));
    EXPECT_EQ(second.ExitCode(), 0u);
    EXPECT_EQ(FindTopLevelWindow(second.Id(), nullptr, nullptr), nullptr);
    EXPECT_TRUE(IsWindow(hDlg));
    // The foreground moves once the first instance handles its activation.
    WaitUntil([&] { return GetForegroundWindow() == hDlg; }, 5000);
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

// The map frame as a user drives it: the change button, a click on the
// overview, a click on the map, the tower list and the frame's buttons.
namespace mapflow {

// Client points of the frame (pane buttons) and of its two map windows.
const POINT kOverviewTile10 = {157, 118};  // opens the map on tile (10, 10)
const POINT kTokyoTower = {240, 180};      // on the map view, on 東京タワー
const POINT kYokohama = {260, 188};
const POINT kConfirm = {530, 330}, kCancel = {530, 350}, kArrowRight = {567, 268};
POINT Row(int n) { return {530, 26 + 18 * n}; }

struct Flow {
    HWND hDlg;
    HWND hFrame;
    DWORD dwProcessId;
};

void Click(const Flow &f, POINT pt) { ASSERT_TRUE(ClickAt(f.hFrame, pt.x, pt.y)); }
// A click the frame has handled on return: what it posted itself in answer
// (an arrow's key) is queued ahead of anything posted after.
void ClickHandled(const Flow &f, POINT pt)
{
    const LPARAM lPoint = MAKELPARAM(pt.x, pt.y);
    DWORD_PTR dwResult = 0;
    ASSERT_TRUE(SendMessageTimeoutA(f.hFrame, WM_LBUTTONDOWN, MK_LBUTTON, lPoint, SMTO_NORMAL, 5000, &dwResult));
    ASSERT_TRUE(SendMessageTimeoutA(f.hFrame, WM_LBUTTONUP, 0, lPoint, SMTO_NORMAL, 5000, &dwResult));
}
void ClickMap(const Flow &f, POINT pt) { ASSERT_TRUE(ClickAt(GetDlgItem(f.hFrame, 2), pt.x, pt.y)); }
void PickArea(const Flow &f)
{
    ASSERT_TRUE(ClickAt(GetDlgItem(f.hFrame, 1), kOverviewTile10.x, kOverviewTile10.y));
    ASSERT_TRUE(WaitUntil([&] { return GetDlgItem(f.hFrame, 2) != nullptr; }, 5000))
        << "no map view after the overview click";
    EXPECT_EQ(GetDlgItem(f.hFrame, 1), nullptr);
}
void PickTokyo(const Flow &f)
{
    PickArea(f);
    ClickMap(f, kTokyoTower);
}

struct FlowCase {
    const char *pszName;
    int nChangeButton;
    void (*pfnSteps)(const Flow &f);
    bool bFrameCloses;      // by the steps themselves
    const char *pszVhf;     // the dialog's towers afterwards (UTF-8)
    const char *pszUhf;
    bool bWritten;          // OK then writes ZEBTV.INI
};

const FlowCase kFlows[] = {
    {"ConfirmAtOnceTakesTheBestTower", 1063, [](const Flow &f) { PickTokyo(f); Click(f, kConfirm); },
     true, "東京タワー", "八王子", true},
    {"PickedRowIsConfirmed", 1063, [](const Flow &f) { PickTokyo(f); Click(f, Row(1)); Click(f, kConfirm); },
     true, "スカイツリー", "八王子", true},
    {"GreyRowBelowTheListChangesNothing", 1063,
     [](const Flow &f) { PickTokyo(f); Click(f, Row(1)); Click(f, Row(5)); Click(f, kConfirm); },
     true, "スカイツリー", "八王子", true},
    {"UhfFrameSetsOnlyTheUhfTower", 1064,
     [](const Flow &f) { PickArea(f); ClickMap(f, kYokohama); Click(f, kConfirm); },
     true, "東京タワー", "横浜", true},
    {"ConfirmAfterAScrollBeepsAndKeepsTheFrame", 1063,
     [](const Flow &f) {
         PickTokyo(f);
         ClickHandled(f, kArrowRight);  // its key, and so the scroll, comes before the next click
         Click(f, kConfirm);  // the scroll emptied the list: a beep, the frame stays
         Sleep(300);
         ASSERT_TRUE(IsWindow(f.hFrame));
         EXPECT_FALSE(IsWindowEnabled(f.hDlg));
         ClickMap(f, kTokyoTower);  // the view now centres on tile (11, 10): 千葉
         Click(f, kConfirm);
     },
     true, "千葉", "八王子", true},
    {"CancelOnTheOverview", 1063, [](const Flow &f) { Click(f, kCancel); }, true, "東京タワー", "八王子", false},
    {"CancelAfterASelection", 1063, [](const Flow &f) { PickTokyo(f); Click(f, Row(1)); Click(f, kCancel); },
     true, "東京タワー", "八王子", false},
    {"CloseBoxAfterASelection", 1063,
     [](const Flow &f) {
         PickTokyo(f);
         Click(f, Row(1));
         ASSERT_TRUE(PostMessageA(f.hFrame, WM_SYSCOMMAND, SC_CLOSE, 0));
     },
     true, "東京タワー", "八王子", false},
};

} // namespace mapflow

class MapFlow : public ProgramTest, public ::testing::WithParamInterface<mapflow::FlowCase> {};

TEST_P(MapFlow, LeavesTheTowersAndTheFile)
{
    const mapflow::FlowCase &c = GetParam();
    WriteStoredTowers();
    const std::string strIni = Ini();
    std::unique_ptr<ChildProcess> process;
    HWND hDlg = Start(process);
    ASSERT_NE(hDlg, nullptr);
    ASSERT_TRUE(PressDialogButton(hDlg, c.nChangeButton));
    HWND hFrame = WaitForTopLevelWindow(process->Id(), "K7MAPTUNE", "K7TVMAP", 10000);
    ASSERT_NE(hFrame, nullptr);
    EXPECT_TRUE(IsWindowVisible(hFrame));
    EXPECT_FALSE(IsWindowEnabled(hDlg));
    EXPECT_EQ(GetWindow(hFrame, GW_OWNER), hDlg);
    RECT rc;
    GetClientRect(hFrame, &rc);
    EXPECT_EQ(rc.right, 583);
    EXPECT_EQ(rc.bottom, 394);
    const DWORD dwStyle = (DWORD)GetWindowLongA(hFrame, GWL_STYLE);
    EXPECT_EQ(dwStyle & (WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX),
              (DWORD)(WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN));
    HWND hOverview = GetDlgItem(hFrame, 1);
    ASSERT_NE(hOverview, nullptr);
    GetWindowRect(hOverview, &rc);
    MapWindowPoints(nullptr, hFrame, (POINT *)&rc, 2);
    EXPECT_EQ(rc.left, 2);
    EXPECT_EQ(rc.top, 2);
    EXPECT_EQ(rc.right, 482);
    EXPECT_EQ(rc.bottom, 362);

    c.pfnSteps({hDlg, hFrame, process->Id()});
    if (HasFatalFailure())
        return;
    ASSERT_TRUE(WaitForWindowGone(hFrame, 5000));
    EXPECT_TRUE(WaitUntil([&] { return IsWindowEnabled(hDlg) != FALSE; }, 5000));
    EXPECT_EQ(ControlText(hDlg, 1077), Ansi(c.pszVhf));
    EXPECT_EQ(ControlText(hDlg, 1078), Ansi(c.pszUhf));
    PressAndWaitForEnd(hDlg, IDOK, *process);
    if (!c.bWritten) {
        EXPECT_EQ(Ini(), strIni);
        return;
    }
    EXPECT_EQ(Key("VHFTOWER"), Ansi(c.pszVhf));
    EXPECT_EQ(Key("UHFTOWER"), Ansi(c.pszUhf));
    EXPECT_EQ(Key("Channel6"), c.pszVhf == std::string("スカイツリー") ? "6," + Ansi("ＴＢＳ") : "");
}

INSTANTIATE_TEST_SUITE_P(Ways, MapFlow, ::testing::ValuesIn(mapflow::kFlows),
                         [](const ::testing::TestParamInfo<mapflow::FlowCase> &info) {
                             return std::string(info.param.pszName);
                         });

TEST_F(ProgramTest, DisplayChangeWhileTheFrameIsOpenEndsWithoutSaving)
{
    WriteStoredTowers();
    const std::string strIni = Ini();
    std::unique_ptr<ChildProcess> process;
    HWND hDlg = Start(process);
    ASSERT_NE(hDlg, nullptr);
    ASSERT_TRUE(PressDialogButton(hDlg, 1063));
    HWND hFrame = WaitForTopLevelWindow(process->Id(), "K7MAPTUNE", "K7TVMAP", 10000);
    ASSERT_NE(hFrame, nullptr);
    mapflow::PickTokyo({hDlg, hFrame, process->Id()});
    mapflow::Click({hDlg, hFrame, process->Id()}, mapflow::Row(1));
    PostMessageA(hDlg, WM_DISPLAYCHANGE, 16, MAKELPARAM(800, 600));
    ASSERT_TRUE(process->Wait(10000));
    EXPECT_EQ(process->ExitCode(), 0u);
    EXPECT_EQ(Ini(), strIni);
}

// The place search of the area pick, with the shipped map, dictionaries and
// place file beside the program.
namespace search {

const POINT kFind = {530, 330};  // "MAPFIND" in the area pick
const int kText = 1001, kList = 1002;

std::string SearchCaption() { return Ansi("地名で探す"); }

std::vector<std::string> Rows(HWND hSearch)
{
    HWND hList = GetDlgItem(hSearch, kList);
    std::vector<std::string> rows;
    const int nCount = (int)SendMessageA(hList, LB_GETCOUNT, 0, 0);
    // Read as Unicode, which every system carries to another process, then as the program's code page.
    for (int i = 0; i < nCount; ++i) {
        wchar_t szRow[128] = {};
        if ((int)SendMessageW(hList, LB_GETTEXTLEN, i, 0) < 128)
            SendMessageW(hList, LB_GETTEXT, i, (LPARAM)szRow);
        char szAnsi[256] = {};
        WideCharToMultiByte(CP_ACP, 0, szRow, -1, szAnsi, sizeof szAnsi, nullptr, nullptr);
        rows.push_back(szAnsi);
    }
    return rows;
}

// Rows of the list's height.
int RowsThatFit(HWND hSearch)
{
    HWND hList = GetDlgItem(hSearch, kList);
    RECT rc;
    GetClientRect(hList, &rc);
    return rc.bottom / (int)SendMessageA(hList, LB_GETITEMHEIGHT, 0, 0);
}

bool StartsWith(const std::string &s, const std::string &head) { return s.compare(0, head.size(), head) == 0; }
bool EndsWith(const std::string &s, const std::string &tail)
{
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

} // namespace search

class PlaceSearchProgram : public ProgramTest {
protected:
    void SetUp() override
    {
        ProgramTest::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(testfiles::CopyShippedPlaceData(m_strDir, &m_book));
        m_hDlg = Start(m_process);
        ASSERT_NE(m_hDlg, nullptr);
    }
    HWND OpenFrame(int nChangeButton)
    {
        EXPECT_TRUE(PressDialogButton(m_hDlg, nChangeButton));
        HWND hFrame = WaitForTopLevelWindow(m_process->Id(), "K7MAPTUNE", "K7TVMAP", 10000);
        EXPECT_NE(hFrame, nullptr);
        return hFrame;
    }
    HWND OpenSearch(HWND hFrame)
    {
        EXPECT_TRUE(ClickAt(hFrame, search::kFind.x, search::kFind.y));
        HWND hSearch = WaitForTopLevelWindow(m_process->Id(), "#32770", search::SearchCaption().c_str(), 10000);
        EXPECT_NE(hSearch, nullptr) << "no search dialog";
        return hSearch;
    }
    static void Type(HWND hSearch, const char *pszUtf8)
    {
        SendMessageA(GetDlgItem(hSearch, search::kText), WM_SETTEXT, 0, (LPARAM)Ansi(pszUtf8).c_str());
    }
    // The place of row nRow of the list for a text, by the program's own search of the file.
    const Place &PlaceOfRow(const char *pszUtf8, int nRow) const
    {
        return m_book.places.at(FindPlaces(m_book, Ansi(pszUtf8).c_str(), 64).at(nRow));
    }
    // The user's way to the place: the overview on its tile, the map view at
    // its office, then OK on the tower list. Returns the tower the dialog shows.
    std::string ConfirmByClicks(int nChangeButton, const Place &place, int nTowerRow)
    {
        HWND hFrame = OpenFrame(nChangeButton);
        const int nTileX = place.nX / 160, nTileY = place.nY / 120;
        const int nViewX = nTileX < 5 ? 5 : nTileX > 25 ? 25 : nTileX, nViewY = nTileY < 3 ? 3 : nTileY > 28 ? 28 : nTileY;
        EXPECT_TRUE(ClickAt(GetDlgItem(hFrame, 1), nTileX * 15 + 7, (nTileY * 45 + 22) / 4));
        EXPECT_TRUE(WaitUntil([&] { return GetDlgItem(hFrame, 2) != nullptr; }, 5000));
        EXPECT_TRUE(ClickAt(GetDlgItem(hFrame, 2), place.nX - (nViewX - 1) * 160, place.nY - (nViewY - 1) * 120));
        return ConfirmRow(hFrame, nTowerRow);
    }
    std::string ConfirmRow(HWND hFrame, int nTowerRow)
    {
        if (nTowerRow > 0)
            EXPECT_TRUE(ClickAt(hFrame, 530, 26 + 18 * nTowerRow));
        EXPECT_TRUE(ClickAt(hFrame, 530, 330));  // "MAPOK"
        EXPECT_TRUE(WaitForWindowGone(hFrame, 5000));
        EXPECT_TRUE(WaitUntil([&] { return IsWindowEnabled(m_hDlg) != FALSE; }, 5000));
        return ControlText(m_hDlg, m_nLastBand == 1 ? 1077 : 1078);
    }

    PlaceBook m_book;
    std::unique_ptr<ChildProcess> m_process;
    HWND m_hDlg = nullptr;
    int m_nLastBand = 1;
};

TEST_F(PlaceSearchProgram, SearchIsOwnedByTheFrameCentredOnItAndListsAReadingsPlacesBestFirst)
{
    HWND hFrame = OpenFrame(1063);
    ASSERT_NE(hFrame, nullptr);
    HWND hSearch = OpenSearch(hFrame);
    ASSERT_NE(hSearch, nullptr);
    EXPECT_EQ(GetWindow(hSearch, GW_OWNER), hFrame);
    EXPECT_FALSE(IsWindowEnabled(hFrame));
    RECT rcFrame, rcSearch;
    GetWindowRect(hFrame, &rcFrame);
    GetWindowRect(hSearch, &rcSearch);
    EXPECT_NEAR((rcSearch.left + rcSearch.right) / 2, (rcFrame.left + rcFrame.right) / 2, 1);
    EXPECT_NEAR((rcSearch.top + rcSearch.bottom) / 2, (rcFrame.top + rcFrame.bottom) / 2, 1);
    const std::vector<std::string> texts = StaticTexts(hSearch);
    EXPECT_NE(std::find(texts.begin(), texts.end(), Ansi("市区町村の名前か、よみを入れてください")), texts.end());
    EXPECT_EQ(ControlText(hSearch, IDCANCEL), Ansi("キャンセル"));
    EXPECT_TRUE(search::Rows(hSearch).empty());

    // A reading: 鹿児島市 first, then the towns of its prefecture, as many as the list shows.
    Type(hSearch, "かごしま");
    const std::vector<std::string> rows = search::Rows(hSearch);
    ASSERT_GT(rows.size(), 1u);
    EXPECT_EQ((int)rows.size(), search::RowsThatFit(hSearch));
    EXPECT_EQ(rows[0], Ansi("鹿児島県 鹿児島市"));
    for (const std::string &row : rows)
        EXPECT_TRUE(search::StartsWith(row, Ansi("鹿児島県 "))) << row;
    EXPECT_EQ(SendMessageA(GetDlgItem(hSearch, search::kList), LB_GETCURSEL, 0, 0), 0);

    // A prefecture typed alone: Tokyo's wards come first.
    Type(hSearch, "東京");
    for (const std::string &row : search::Rows(hSearch))
        EXPECT_TRUE(search::StartsWith(row, Ansi("東京都 ")) && search::EndsWith(row, Ansi("区"))) << row;
    EXPECT_EQ((int)search::Rows(hSearch).size(), search::RowsThatFit(hSearch));
    EXPECT_EQ(search::Rows(hSearch).front(), Ansi("東京都 千代田区"));

    ASSERT_TRUE(PressDialogButton(hSearch, IDCANCEL));
    ASSERT_TRUE(WaitForWindowGone(hSearch, 5000));
    ASSERT_TRUE(PostMessageA(hFrame, WM_CLOSE, 0, 0));
    ASSERT_TRUE(WaitForWindowGone(hFrame, 5000));
    PressAndWaitForEnd(m_hDlg, IDCANCEL, *m_process);
}

TEST_F(PlaceSearchProgram, NothingMatchedChoosesNothingAndEscLeavesTheOverview)
{
    const std::string strIni = Ini();
    HWND hFrame = OpenFrame(1063);
    ASSERT_NE(hFrame, nullptr);
    HWND hSearch = OpenSearch(hFrame);
    ASSERT_NE(hSearch, nullptr);
    HWND hText = GetDlgItem(hSearch, search::kText);
    for (const char *pszText : {"ぬぬぬ", ""}) {
        SCOPED_TRACE(pszText);
        Type(hSearch, "かごしま");
        Type(hSearch, pszText);
        EXPECT_TRUE(search::Rows(hSearch).empty());
        // Enter in the text box, and the OK button: the dialog stays, nothing opens.
        ASSERT_TRUE(PostMessageA(hText, WM_KEYDOWN, VK_RETURN, 1));
        ASSERT_TRUE(PressDialogButton(hSearch, IDOK));
        Sleep(300);
        EXPECT_TRUE(IsWindow(hSearch));
        EXPECT_EQ(GetDlgItem(hFrame, 2), nullptr);
    }
    // Esc: back to the overview as it was.
    Type(hSearch, "かごしま");
    ASSERT_TRUE(PostMessageA(hText, WM_KEYDOWN, VK_ESCAPE, 1));
    ASSERT_TRUE(WaitForWindowGone(hSearch, 5000));
    EXPECT_TRUE(WaitUntil([&] { return IsWindowEnabled(hFrame) != FALSE; }, 3000));
    EXPECT_NE(GetDlgItem(hFrame, 1), nullptr);
    EXPECT_EQ(GetDlgItem(hFrame, 2), nullptr);
    // The overview still picks the area, and CANCEL still closes the frame.
    ASSERT_TRUE(ClickAt(hFrame, 530, 350));
    ASSERT_TRUE(WaitForWindowGone(hFrame, 5000));
    EXPECT_EQ(ControlText(m_hDlg, 1077), "");
    PressAndWaitForEnd(m_hDlg, IDOK, *m_process);
    EXPECT_EQ(Ini(), strIni);
}

// Ways of choosing a row of the list; each must confirm the tower that the
// overview click and the map click at that place's office give.
struct ChoiceCase {
    const char *pszName;
    int nChangeButton;
    const char *pszText;  // UTF-8
    int nRow;             // the row chosen
    int nTowerRow;        // the tower row confirmed on the list
    void (*pfnChoose)(HWND hSearch, int nRow);
};

void ChooseWithEnter(HWND hSearch, int)
{
    ASSERT_TRUE(PostMessageA(GetDlgItem(hSearch, search::kText), WM_KEYDOWN, VK_RETURN, 1));
}
void ChooseWithOk(HWND hSearch, int nRow)
{
    ASSERT_EQ(SendMessageA(GetDlgItem(hSearch, search::kList), LB_SETCURSEL, nRow, 0), nRow);
    ASSERT_TRUE(PressDialogButton(hSearch, IDOK));
}
void ChooseWithDoubleClick(HWND hSearch, int nRow)
{
    HWND hList = GetDlgItem(hSearch, search::kList);
    const int nHeight = (int)SendMessageA(hList, LB_GETITEMHEIGHT, 0, 0);
    const LPARAM lPoint = MAKELPARAM(10, nHeight * nRow + nHeight / 2);
    ASSERT_TRUE(PostMessageA(hList, WM_LBUTTONDOWN, MK_LBUTTON, lPoint));
    ASSERT_TRUE(PostMessageA(hList, WM_LBUTTONUP, 0, lPoint));
    ASSERT_TRUE(PostMessageA(hList, WM_LBUTTONDBLCLK, MK_LBUTTON, lPoint));
    ASSERT_TRUE(PostMessageA(hList, WM_LBUTTONUP, 0, lPoint));
}

class PlaceChoiceProgram : public PlaceSearchProgram, public ::testing::WithParamInterface<ChoiceCase> {};

TEST_P(PlaceChoiceProgram, ConfirmsTheTowerOfAClickAtTheOfficeAndSavesItOnOk)
{
    const ChoiceCase &c = GetParam();
    m_nLastBand = c.nChangeButton == 1063 ? 1 : 2;
    const Place &place = PlaceOfRow(c.pszText, c.nRow);
    const std::string strByClicks = ConfirmByClicks(c.nChangeButton, place, c.nTowerRow);
    ASSERT_FALSE(strByClicks.empty());
    // Again by name: the frame opens afresh on the overview.
    HWND hFrame = OpenFrame(c.nChangeButton);
    ASSERT_NE(hFrame, nullptr);
    HWND hSearch = OpenSearch(hFrame);
    ASSERT_NE(hSearch, nullptr);
    Type(hSearch, c.pszText);
    c.pfnChoose(hSearch, c.nRow);
    ASSERT_TRUE(WaitForWindowGone(hSearch, 5000));
    ASSERT_TRUE(WaitUntil([&] { return GetDlgItem(hFrame, 2) != nullptr; }, 5000)) << "no map view";
    EXPECT_EQ(GetDlgItem(hFrame, 1), nullptr);
    EXPECT_EQ(ConfirmRow(hFrame, c.nTowerRow), strByClicks);
    PressAndWaitForEnd(m_hDlg, IDOK, *m_process);
    EXPECT_EQ(Key(m_nLastBand == 1 ? "VHFTOWER" : "UHFTOWER"), strByClicks);
}

INSTANTIATE_TEST_SUITE_P(Ways, PlaceChoiceProgram, ::testing::Values(
    ChoiceCase{"KagoshimaWithEnterVhf", 1063, "かごしま", 0, 0, ChooseWithEnter},
    ChoiceCase{"KagoshimaSecondTowerUhf", 1064, "かごしま", 0, 1, ChooseWithEnter},
    ChoiceCase{"SecondRowWithADoubleClick", 1063, "かごしま", 1, 0, ChooseWithDoubleClick},
    ChoiceCase{"TokyoWardWithTheOkButton", 1064, "東京", 2, 0, ChooseWithOk},
    ChoiceCase{"IshigakiInTheSouthernRow", 1063, "いしがき", 0, 0, ChooseWithEnter}),
    [](const ::testing::TestParamInfo<ChoiceCase> &info) { return std::string(info.param.pszName); });

// The program in a folder whose Shift-JIS name has trail bytes of a
// backslash's value (表 0x95 0x5C, ソ 0x83 0x5C), common in Japanese names.
class JapaneseFolder : public ProgramTest {
protected:
    JapaneseFolder() { m_strFolder = Ansi("表示ソフト"); }
};

TEST_F(JapaneseFolder, ReadsItsMapAndDictionariesThereAndWritesItsSettingsThere)
{
    ASSERT_NE(m_strDir.find("\x95\x5C\x8E\xA6\x83\x5C"), std::string::npos) << "the folder's name in Shift-JIS";
    WriteHome();
    std::unique_ptr<ChildProcess> process;
    HWND hDlg = Start(process);
    ASSERT_NE(hDlg, nullptr);
    // Proposed from K7MAP.INI and both dictionaries of the folder.
    EXPECT_EQ(ControlText(hDlg, 1077), Ansi("東京タワー"));
    EXPECT_EQ(ControlText(hDlg, 1078), Ansi("八王子"));
    // The map view lists towers only when it has read the folder's TVMAP.JPN.
    ASSERT_TRUE(PressDialogButton(hDlg, 1063));
    HWND hFrame = WaitForTopLevelWindow(process->Id(), "K7MAPTUNE", "K7TVMAP", 10000);
    ASSERT_NE(hFrame, nullptr);
    const mapflow::Flow flow = {hDlg, hFrame, process->Id()};
    mapflow::PickTokyo(flow);
    mapflow::Click(flow, mapflow::Row(1));
    mapflow::Click(flow, mapflow::kConfirm);
    ASSERT_TRUE(WaitForWindowGone(hFrame, 5000));
    EXPECT_TRUE(WaitUntil([&] { return ControlText(hDlg, 1077) == Ansi("スカイツリー"); }, 5000));
    PressAndWaitForEnd(hDlg, IDOK, *process);
    EXPECT_EQ(Key("VHFTOWER"), Ansi("スカイツリー"));
    EXPECT_EQ(Key("UHFTOWER"), Ansi("八王子"));
    EXPECT_EQ(Key("Channel6"), "6," + Ansi("ＴＢＳ"));
    EXPECT_EQ(Key("Channel11"), "42," + Ansi("ｔｖｋ"));
    EXPECT_EQ(Key("Channel12"), "27," + Ansi("ＮＨＫ総合"));
    // Nowhere else, not in the folder above.
    const std::string strTemp = m_strDir.substr(0, m_strDir.size() - m_strFolder.size() - 1);
    EXPECT_EQ(GetFileAttributesA((strTemp + "ZEBTV.INI").c_str()), INVALID_FILE_ATTRIBUTES);
    RemoveFolder(m_strDir);
}

// The screen-settings launcher, against the stand-in ZEBOVC.EXE.
namespace launch {

// A window of the process with the class and caption other than hExcept.
HWND FindOther(DWORD dwProcessId, const char *pszClass, const std::string &strCaption, HWND hExcept)
{
    return FindTopLevelWindow(dwProcessId, pszClass, strCaption.c_str(), hExcept);
}

bool Topmost(HWND hWnd) { return (GetWindowLongA(hWnd, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0; }

// OK, Cancel and the settings button, as enabled (true) or not.
std::vector<bool> LaunchControls(HWND hDlg)
{
    std::vector<bool> states;
    for (int nId : {IDOK, IDCANCEL, 3})
        states.push_back(IsWindowEnabled(GetDlgItem(hDlg, nId)) != FALSE);
    return states;
}
const std::vector<bool> kAllEnabled = {true, true, true}, kAllDisabled = {false, false, false};

HWND StandInWindow(int n)
{
    return FindTopLevelWindow(0, "ZebOvcStandIn", ("ZEBOVC " + std::to_string(n)).c_str());
}

} // namespace launch

class Launcher : public ProgramTest {
protected:
    void SetUp() override
    {
        ProgramTest::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(CopyFileA((TestProgramDir() + "ZEBOVC.EXE").c_str(), (m_strDir + "ZEBOVC.EXE").c_str(), FALSE));
    }
    std::string Log() const { return ReadFile(m_strDir + "ZEBOVC.LOG"); }
};

TEST_F(ProgramTest, LauncherWithoutTheProgramShowsTheBox)
{
    std::unique_ptr<ChildProcess> process;
    HWND hDlg = Start(process);
    ASSERT_NE(hDlg, nullptr);
    PostMessageA(hDlg, WM_COMMAND, 3, 0);
    HWND hBox = nullptr;
    ASSERT_TRUE(WaitUntil(
        [&] { return (hBox = launch::FindOther(process->Id(), "#32770", Caption(), hDlg)) != nullptr; }, 10000));
    const std::vector<std::string> texts = StaticTexts(hBox);
    EXPECT_NE(std::find(texts.begin(), texts.end(), Ansi("「画面設定」は起動されませんでした。")), texts.end());
    EXPECT_EQ(GetWindow(hBox, GW_OWNER), hDlg);
    // The box has one button, OK.
    EXPECT_NE(GetDlgItem(hBox, IDOK), nullptr);
    EXPECT_EQ(GetDlgItem(hBox, IDCANCEL), nullptr);
    ASSERT_TRUE(PressDialogButton(hBox, IDOK));
    ASSERT_TRUE(WaitForWindowGone(hBox, 5000));
    EXPECT_EQ(launch::LaunchControls(hDlg), (std::vector<bool>{true, true, false}));
    PressAndWaitForEnd(hDlg, IDCANCEL, *process);
}

TEST_F(Launcher, WindowThatComesLateEndsTheWatchAtOnce)
{
    WriteFile(m_strDir + "ZEBOVC.INI", "[ZEBOVC]\r\nDelayMs=2500\r\n");
    std::unique_ptr<ChildProcess> process;
    HWND hDlg = Start(process);
    ASSERT_NE(hDlg, nullptr);
    PostMessageA(hDlg, WM_COMMAND, 3, 0);
    ASSERT_TRUE(WaitUntil([&] { return launch::LaunchControls(hDlg) == launch::kAllDisabled; }, 5000));
    // The first watch step finds no window and gives the controls back.
    ASSERT_TRUE(WaitUntil([&] { return launch::LaunchControls(hDlg) == launch::kAllEnabled; }, 2000));
    EXPECT_EQ(launch::StandInWindow(1), nullptr);
    HWND hLate = nullptr;
    ASSERT_TRUE(WaitUntil([&] { return (hLate = launch::StandInWindow(1)) != nullptr; }, 10000));
    Sleep(1000);
    EXPECT_FALSE(launch::Topmost(hLate));
    EXPECT_EQ(launch::LaunchControls(hDlg), launch::kAllEnabled);
    PostMessageA(hLate, WM_CLOSE, 0, 0);
    ASSERT_TRUE(WaitForWindowGone(hLate, 5000));
    EXPECT_EQ(Log(), "/overlayonly\n");
    PressAndWaitForEnd(hDlg, IDCANCEL, *process);
}

TEST_F(Launcher, TwoWindowsOneTopmostUntilBothCloseThenItStartsAgain)
{
    // The watch ends when the program has no window at its first look, 700 ms
    // after the start; an emulated 32-bit program takes longer to open one.
    if (GetEnvironmentVariableA("QUORLIN_EMULATED", nullptr, 0) != 0)
        GTEST_SKIP() << "the stand-in cannot open its windows within the watch period under emulation";
    WriteFile(m_strDir + "ZEBOVC.INI", "[ZEBOVC]\r\nWindows=2\r\n");
    std::unique_ptr<ChildProcess> process;
    HWND hDlg = Start(process);
    ASSERT_NE(hDlg, nullptr);
    auto topmostCount = [] {
        return (int)launch::Topmost(launch::StandInWindow(1)) + (int)launch::Topmost(launch::StandInWindow(2));
    };
    // Started first by the command, then again by the button it enabled.
    for (int nRun = 0; nRun < 2; ++nRun) {
        SCOPED_TRACE(nRun);
        if (nRun == 0)
            PostMessageA(hDlg, WM_COMMAND, 3, 0);
        else
            ASSERT_TRUE(PressDialogButton(hDlg, 3));
        ASSERT_TRUE(WaitUntil([] { return launch::StandInWindow(1) && launch::StandInWindow(2); }, 10000));
        ASSERT_TRUE(WaitUntil([&] { return topmostCount() == 1; }, 5000));
        EXPECT_EQ(launch::LaunchControls(hDlg), launch::kAllDisabled);
        HWND hTop = launch::Topmost(launch::StandInWindow(1)) ? launch::StandInWindow(1) : launch::StandInWindow(2);
        HWND hOther = hTop == launch::StandInWindow(1) ? launch::StandInWindow(2) : launch::StandInWindow(1);
        PostMessageA(hTop, WM_CLOSE, 0, 0);
        ASSERT_TRUE(WaitForWindowGone(hTop, 5000));
        // Further watch steps find the other window: still watching, and it
        // is not made topmost a second time.
        Sleep(1600);
        EXPECT_FALSE(launch::Topmost(hOther));
        EXPECT_EQ(launch::LaunchControls(hDlg), launch::kAllDisabled);
        PostMessageA(hOther, WM_CLOSE, 0, 0);
        ASSERT_TRUE(WaitForWindowGone(hOther, 5000));
        ASSERT_TRUE(WaitUntil([&] { return launch::LaunchControls(hDlg) == launch::kAllEnabled; }, 3000));
    }
    EXPECT_EQ(Log(), "/overlayonly\n/overlayonly\n");
    PressAndWaitForEnd(hDlg, IDCANCEL, *process);
}

} // namespace
