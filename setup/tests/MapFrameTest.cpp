// The map frame in the test's own process: its two states, the tower list as
// it is drawn and pressed, and what it tells its owner when it goes.
#include "AppState.h"
#include "DibCanvas.h"
#include "DictBuilder.h"
#include "FreshFolder.h"
#include "MapFrame.h"
#include "TestFiles.h"
#include "WindowDriver.h"
#include <gtest/gtest.h>
#include <cstring>
#include <map>
#include <vector>

using namespace dictfixture;

namespace {

// The owner dialog's stand-in: records the commands it receives.
class CRecordingOwner : public CWnd {
public:
    // m_commands is built before this body runs, so messages sent during CreateEx can already pass
    // through WindowProc.
    CRecordingOwner()
    {
        CreateEx(0, QfxRegisterWndClass("FrameTestOwner", 0), "owner", WS_POPUP | WS_VISIBLE, CRect(0, 0, 200, 100),
                 nullptr, 0);
    }
    // The window goes while the object is still a CRecordingOwner, so a message sent by its
    // destruction still finds WindowProc and m_commands alive.
    ~CRecordingOwner() override { ::DestroyWindow(m_hWnd); }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // Recorded before the base class handles it. LOWORD keeps the command id and drops the
        // notification code in the high word; lParam is kept because the confirm test compares it
        // too.
        if (message == WM_COMMAND)
            m_commands.push_back({LOWORD(wParam), lParam});
        return CWnd::WindowProc(message, wParam, lParam);
    }
    std::vector<std::pair<int, LPARAM>> m_commands;
};

const COLORREF kGreen = RGB(0, 255, 0), kGrey = RGB(192, 192, 192);
// Row n of the list in the frame's client area.
CRect RowRect(int n) { return CRect(485, 17 + 18 * n, 580, 35 + 18 * n); }

// The members are public because the ranking test's table holds plain functions that reach
// m_pFrame and ClickFrame through a MapFrameTest pointer, which protected access would not allow
// even from a derived test.
class MapFrameTest : public ::testing::Test {
public:
    void SetUp() override
    {
        const std::string strDir = testsupport::FreshFolder("mapframe");
        lstrcpynA(g_szModuleDir, strDir.c_str(), MAX_PATH);
        g_nModuleDirLength = lstrlenA(g_szModuleDir);
        // The smallest map file that counts as one: a 4096-byte index of zeros, then 1064 bytes
        // for a 40-byte bitmap header and 256 colours of 4 bytes.
        std::string map(4096 + 1064, '\0');
        // The low bytes of biSize (40), biPlanes (1) and biBitCount (8). biClrUsed stays 0, which
        // for 8 bits per pixel means the full 256 colours.
        map[4096] = 40;
        map[4096 + 12] = 1;
        map[4096 + 14] = 8;
        testfiles::WriteFile(strDir + "TVMAP.JPN", map);
        // Around client (240, 180) of the view on tile (10, 10): a tower on
        // the point, one 16 pixels east with a name of 16 bytes.
        testfiles::WriteFile(strDir + "VMAP2CH.DIC",
                             Dictionary({{10, 10, {Tower{"NEAR", 800, 750, {{"ST", 1, 1000}}},
                                                   Tower{"SIXTEEN-BYTES-XX", 960, 750, {{"ST", 2, 1000}}}}}}));
        // With band 1 the frame works on the VHF tower. The two names are markers, so that a test
        // can tell which one a confirm replaced.
        g_nBand = 1;
        g_strCurVhfTower = "old";
        g_strCurUhfTower = "uhf";
        m_pFrame = new CMapFrame(&m_owner);
        g_pMapFrame = m_pFrame;
    }
    void TearDown() override
    {
        // Some tests close the frame themselves and g_pMapFrame is null by then, hence the check
        // on the global and not on m_pFrame, which would still hold the old pointer.
        if (g_pMapFrame)
            g_pMapFrame->DestroyWindow();
        testsupport::PumpMessages();
    }
    // Draws the pane tree straight into the canvas, without WM_PAINT, so pixels can be counted
    // whatever the screen shows. Child windows such as the map view are not part of this picture.
    void Paint(DibCanvas &canvas)
    {
        CDC dc;
        dc.Attach(canvas.dc());
        m_pFrame->m_pRootPane->Paint(&dc, nullptr, 0, 0);
        // The canvas owns the device context; a CDC still attached when it goes out of scope would
        // delete it.
        dc.Detach();
    }
    // A full press and release at one point of the frame, then a pump, so that anything the press
    // posted has taken effect before the test looks.
    void ClickFrame(int x, int y)
    {
        m_pFrame->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
        m_pFrame->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(x, y));
        testsupport::PumpMessages();
    }
    // Brings the frame from the overview to a ranked tower list. An overview tile is 15 x 11.25
    // pixels, so (157, 118) gives 157 / 15 = 10 and 118 / 11.25 = 10, tile (10, 10). The view then
    // has that tile in its centre slot, and (240, 180) is the tile's middle, where the fixture's
    // first tower stands.
    void PickAreaAndHome()
    {
        ::SendMessageA(m_pFrame->GetDlgItem(1), WM_LBUTTONUP, 0, MAKELPARAM(157, 118));
        ASSERT_NE(m_pFrame->m_pMapWnd, nullptr);
        m_pFrame->m_pMapWnd->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(240, 180));
        testsupport::PumpMessages();
    }

    // Declared in the fixture so that it outlives the frame: TearDown destroys the frame before
    // the members are destroyed.
    CRecordingOwner m_owner;
    CMapFrame *m_pFrame = nullptr;
};

TEST_F(MapFrameTest, AreaPickSwapsTheOverviewAndTheColumn)
{
    // The owner is disabled as long as the frame is open, as with a modal dialog; the tests that
    // close the frame check that it is enabled again.
    EXPECT_FALSE(m_owner.IsWindowEnabled());
    EXPECT_EQ(g_pszPrompt, g_szHomePrompt);
    ASSERT_NE(m_pFrame->m_pWideWnd, nullptr);
    EXPECT_EQ(g_pWidePane->GetPaneWindow(), m_pFrame);
    // Both columns exist from the start, but just one hangs in the frame's tree at a time; the
    // detached one reports no window.
    EXPECT_EQ(g_pAreaPane->GetPaneWindow(), nullptr);
    ::SendMessageA(m_pFrame->GetDlgItem(1), WM_LBUTTONUP, 0, MAKELPARAM(157, 118));
    EXPECT_EQ(m_pFrame->m_pWideWnd, nullptr);
    EXPECT_EQ(m_pFrame->GetDlgItem(1), nullptr);
    ASSERT_NE(m_pFrame->m_pMapWnd, nullptr);
    EXPECT_EQ(m_pFrame->m_pMapWnd->m_nTileX, 10);
    EXPECT_EQ(m_pFrame->m_pMapWnd->m_nTileY, 10);
    EXPECT_EQ(g_pWidePane->GetPaneWindow(), nullptr);
    EXPECT_EQ(g_pAreaPane->GetPaneWindow(), m_pFrame);
    // "AREA" is the root's last child.
    CPane *pLast = m_pFrame->m_pRootPane->m_pFirstChild;
    while (pLast->m_pNextSibling)
        pLast = pLast->m_pNextSibling;
    EXPECT_EQ(pLast, g_pAreaPane);
}

TEST_F(MapFrameTest, TowerListShowsTheCandidatesAndOutlinesTheSelection)
{
    PickAreaAndHome();
    ASSERT_EQ(m_pFrame->CandidateCount(), 2);
    EXPECT_EQ(g_pszPrompt, g_szTowerPrompt);
    DibCanvas canvas(583, 394);
    Paint(canvas);
    // Row 0 is selected: a green outline; row 1 has none; the others are plain grey.
    const CRect rc0 = RowRect(0), rc1 = RowRect(1), rc2 = RowRect(2);
    // The pixels of a one-pixel border, with the four corners counted once: 2 * (95 + 18) - 4 =
    // 222.
    EXPECT_EQ(canvas.Count(rc0, kGreen), 2 * (rc0.Width() + rc0.Height()) - 4);
    EXPECT_EQ(canvas.Count(rc1, kGreen), 0);
    // With two candidates row 2 is empty, so all 95 * 18 pixels must be grey.
    EXPECT_EQ(canvas.Count(rc2, kGrey), rc2.Width() * rc2.Height());
    // Inside the outline the row's picture and its white name.
    EXPECT_LT(canvas.Count(CRect(rc1.left + 1, rc1.top + 1, rc1.right - 1, rc1.bottom - 1), kGrey),
              (rc1.Width() - 2) * (rc1.Height() - 2) / 2);
    EXPECT_GT(canvas.Count(rc1, RGB(255, 255, 255)), 10);

    // Pressing row 1 selects it and clears the prompt.
    ClickFrame(530, rc1.top + 9);
    EXPECT_EQ(m_pFrame->m_pMapWnd->GetSelected(), 1);
    EXPECT_EQ(g_pszPrompt, nullptr);
    Paint(canvas);
    EXPECT_EQ(canvas.Count(rc0, kGreen), 0);
    EXPECT_EQ(canvas.Count(rc1, kGreen), 2 * (rc1.Width() + rc1.Height()) - 4);
}

TEST_F(MapFrameTest, RowPressesBeyondTheListOrOnTheSelectionKeepIt)
{
    PickAreaAndHome();
    // Row 5 starts at 17 + 18 * 5 = 107, far below the two listed towers. The prompt must stay as
    // well, which sets this press apart from one on the selected row.
    ClickFrame(530, RowRect(5).top + 9);  // a grey row: nothing at all
    EXPECT_EQ(m_pFrame->m_pMapWnd->GetSelected(), 0);
    EXPECT_EQ(g_pszPrompt, g_szTowerPrompt);
    ClickFrame(530, RowRect(0).top + 9);  // the selected row: only the prompt goes
    EXPECT_EQ(m_pFrame->m_pMapWnd->GetSelected(), 0);
    EXPECT_EQ(g_pszPrompt, nullptr);
}

TEST_F(MapFrameTest, ConfirmSetsTheBandsTowerAndTellsTheOwnerOnClosing)
{
    PickAreaAndHome();
    ClickFrame(530, RowRect(1).top + 9);
    ClickFrame(530, 330);  // "MAPOK"
    EXPECT_EQ(g_pMapFrame, nullptr);
    EXPECT_STREQ(g_strCurVhfTower, "SIXTEEN-BYTES-XX");
    // Band 1 is set, so the UHF name must come through untouched.
    EXPECT_STREQ(g_strCurUhfTower, "uhf");
    ASSERT_EQ(m_owner.m_commands.size(), 1u);
    // Exactly one command reaches the owner, id 103 with lParam 1. A frame destroyed without a
    // confirm sends none, as the last test shows.
    EXPECT_EQ(m_owner.m_commands[0], (std::pair<int, LPARAM>(103, 1)));
    EXPECT_TRUE(m_owner.IsWindowEnabled());
}

TEST_F(MapFrameTest, ArrowPadScrollsAndConfirmThenBeepsAndStays)
{
    PickAreaAndHome();
    ClickFrame(567, 268);  // "CLRIGHT"
    EXPECT_EQ(m_pFrame->m_pMapWnd->m_nTileX, 11);
    // A scroll drops the ranking, so the list empties and the prompt asks for the home click
    // again. The confirm below therefore has no tower to take and must leave the frame open and
    // the owner without a command.
    EXPECT_EQ(m_pFrame->CandidateCount(), 0);
    EXPECT_EQ(g_pszPrompt, g_szHomePrompt);
    ClickFrame(530, 330);
    ASSERT_EQ(g_pMapFrame, m_pFrame);
    EXPECT_FALSE(m_pFrame->m_bResult);
    EXPECT_TRUE(m_owner.m_commands.empty());
    // The steps undo each other: up and down cancel out, and left takes back the earlier scroll
    // right, so the view ends at tile (10, 10) again.
    for (const auto &step : {std::make_pair(534, 234), std::make_pair(499, 268), std::make_pair(534, 301)})
        ClickFrame(step.first, step.second);  // up, left, down
    EXPECT_EQ(m_pFrame->m_pMapWnd->m_nTileX, 10);
    EXPECT_EQ(m_pFrame->m_pMapWnd->m_nTileY, 10);
}

TEST_F(MapFrameTest, NamesLongerThanFourteenBytesGetTheSmallerCell)
{
    // The frame from SetUp is already open. The new file still counts because the dictionary is
    // read after this point, in the area pick or the click. The names have 14, 15 and 17 bytes,
    // just up to and beyond the limit, and begin with the same letters.
    testfiles::WriteFile(std::string(g_szModuleDir) + "VMAP2CH.DIC",
                         Dictionary({{10, 10, {Tower{"ABCDEFGHIJKLMN", 800, 750, {{"ST", 1, 1000}}},
                                               Tower{"ABCDEFGHIJKLMNO", 960, 750, {{"ST", 2, 1000}}},
                                               Tower{"ABCDEFGHIJKLMNOPQ", 640, 750, {{"ST", 3, 1000}}}}}}));
    PickAreaAndHome();
    ASSERT_EQ(m_pFrame->CandidateCount(), 3);
    DibCanvas canvas(583, 394);
    Paint(canvas);
    // The left part of each row's text, keyed by the name's length.
    std::map<size_t, std::vector<COLORREF>> text;
    for (int n = 0; n < 3; ++n) {
        const CRect rc = RowRect(n);
        // Keyed by length and not by row, so the test does not depend on how the three towers
        // rank. The area copied is 59 x 16 pixels and starts one pixel inside the row, which keeps
        // the selected row's green outline out of the comparison.
        std::vector<COLORREF> &pixels = text[strlen(m_pFrame->m_pMapWnd->GetCandidateName(n))];
        for (int y = rc.top + 1; y < rc.bottom - 1; ++y)
            for (int x = rc.left + 1; x < rc.left + 60; ++x)
                pixels.push_back(canvas.At(x, y));
    }
    ASSERT_EQ(text.size(), 3u);
    // The same first letters in the same cell give the same pixels; between 14 and 15 bytes the
    // cell changes, and so does the picture.
    EXPECT_TRUE(text[15] == text[17]);
    EXPECT_FALSE(text[14] == text[15]);
}

TEST_F(MapFrameTest, PaletteChangeOfAnotherWindowRepaintsTheMapWindows)
{
    HWND hOverview = m_pFrame->GetDlgItem(1);
    auto needsPaint = [&] {
        RECT rc;
        return GetUpdateRect(hOverview, &rc, FALSE) != FALSE;
    };
    // Clears what is still to be painted from the window's creation; otherwise needsPaint would be
    // true before any palette message.
    ValidateRect(hOverview, nullptr);
    // Palette changes made by the frame or its own child must not cause a repaint, or the windows
    // could keep answering their own changes.
    m_pFrame->SendMessage(WM_PALETTECHANGED, (WPARAM)hOverview);  // its own child: nothing
    m_pFrame->SendMessage(WM_PALETTECHANGED, (WPARAM)m_pFrame->m_hWnd);
    EXPECT_FALSE(needsPaint());
    m_pFrame->SendMessage(WM_PALETTECHANGED, (WPARAM)m_owner.m_hWnd);
    EXPECT_TRUE(needsPaint());
}

// A colour header that does not describe the tiles makes the frame behave as
// without the map file: no header, no palette, no tiles, no towers, no scroll.
TEST_F(MapFrameTest, AHeaderNotDescribingTheTilesCountsAsNoMapFile)
{
    // nOffset counts from the start of the header, and nValue is written there in nBytes bytes,
    // low byte first. Two negative offsets are special: -1 cuts the file short and -2 deletes it,
    // and both ignore the other numbers.
    const struct { const char *what; int nOffset, nBytes; uint32_t nValue; } cases[] = {
        {"biSize 12", 0, 4, 12},          {"biSize 124", 0, 4, 124},       {"biPlanes 0", 12, 2, 0},
        {"biPlanes 2", 12, 2, 2},         {"biBitCount 4", 14, 2, 4},      {"biBitCount 32", 14, 2, 32},
        {"biCompression BI_RLE8", 16, 4, 1}, {"biCompression BI_BITFIELDS", 16, 4, 3},
        {"biClrUsed 255", 32, 4, 255},    {"biClrUsed 257", 32, 4, 257},   {"biClrUsed 65535", 32, 4, 65535},
        {"biClrUsed 0xFFFFFFFF", 32, 4, 0xFFFFFFFF}, {"no header at all", -1, 0, 0}, {"no map file", -2, 0, 0},
    };
    const std::string strMap = std::string(g_szModuleDir) + "TVMAP.JPN";
    for (const auto &c : cases) {
        // The header is read when a frame is constructed, so each case closes the old frame,
        // changes the file and opens a new one.
        m_pFrame->DestroyWindow();
        testsupport::PumpMessages();
        ASSERT_EQ(g_pMapFrame, nullptr) << c.what;
        // A tile under the view's centre, so that a map that is read shows.
        std::string map(4096 + 1064, '\0');
        map[4096] = 40;
        map[4096 + 12] = 1;
        map[4096 + 14] = 8;
        std::string entry;
        Put(entry, (uint32_t)map.size(), 4);
        // The index has 32 entries of 4 bytes a row, so tile (10, 10) is at byte (10 * 32 + 10) *
        // 4 = 1320. It points to the end of the colours, where 160 x 120 pixels are appended.
        map.replace((10 * 32 + 10) * 4, 4, entry);
        map += std::string(19200, '\x01');
        if (c.nOffset >= 0) {
            std::string field;
            Put(field, c.nValue, c.nBytes);
            map.replace(4096 + c.nOffset, c.nBytes, field);
        } else if (c.nOffset == -1) {
            // One byte short of the 40-byte header; the tile's pixels are cut away too.
            map.resize(4096 + 39);
        }
        if (c.nOffset == -2)
            DeleteFileA(strMap.c_str());
        else
            testfiles::WriteFile(strMap, map);
        m_pFrame = new CMapFrame(&m_owner);
        g_pMapFrame = m_pFrame;
        EXPECT_EQ(m_pFrame->m_pbmiHeader, nullptr) << c.what;
        EXPECT_EQ(m_pFrame->m_hPalette, nullptr) << c.what;
        DibCanvas canvas(583, 394);
        Paint(canvas);  // the overview and the chrome paint as ever
        PickAreaAndHome();
        CMapWnd *pView = m_pFrame->m_pMapWnd;
        for (int row = 0; row < 3; ++row)
            for (int col = 0; col < 3; ++col)
                EXPECT_EQ(pView->m_hTile[row][col], nullptr) << c.what;
        // The dictionary still lists both towers, so an empty list here comes from the map file
        // alone.
        EXPECT_EQ(m_pFrame->CandidateCount(), 0) << c.what;
        EXPECT_EQ(g_pszPrompt, g_szHomePrompt) << c.what;
        EXPECT_FALSE(pView->ScrollEast()) << c.what;
        DibCanvas view(480, 360);
        CDC dc;
        dc.Attach(view.dc());
        pView->PaintView(&dc, CRect(0, 0, 480, 360));
        dc.Detach();
        // Every pixel has the background colour. A tile that was read would show in the centre,
        // since its colour, entry 1 of a zeroed table, is black.
        EXPECT_EQ(view.Count(CRect(0, 0, 480, 360), RGB(0, 0, 128)), 480 * 360) << c.what;
    }
    // The same file with its header whole is a map again.
    m_pFrame->DestroyWindow();
    testsupport::PumpMessages();
    std::string map(4096 + 1064, '\0');
    map[4096] = 40;
    map[4096 + 12] = 1;
    map[4096 + 14] = 8;
    // Byte 1 of the little-endian biClrUsed, so the field reads 1 * 256. Together with the 0 of
    // SetUp this covers both accepted ways to say 256 colours.
    map[4096 + 33] = 1;  // biClrUsed 256
    testfiles::WriteFile(strMap, map);
    m_pFrame = new CMapFrame(&m_owner);
    g_pMapFrame = m_pFrame;
    EXPECT_NE(m_pFrame->m_pbmiHeader, nullptr);
    EXPECT_NE(m_pFrame->m_hPalette, nullptr);
    PickAreaAndHome();
    EXPECT_EQ(m_pFrame->CandidateCount(), 2);
}

// The frame's pane tree in a plain pane window (no map frame, no map view):
// its rows draw grey and its buttons take presses without reaching for a frame.
TEST(MapFrameTree, InAnotherPaneWindowItsPanesNeedNoFrame)
{
    CPaneWindow *pWnd = new CPaneWindow(BuildMapFrameTree, "", WS_POPUP, 0, 0, nullptr);
    for (int nColumn = 0; nColumn < 2; ++nColumn) {
        if (nColumn == 1) {  // the tower pick's column in place of the area pick's
            // From here the first column belongs to no window, which is why the test deletes it
            // itself at the end, while the second goes with the window's tree.
            g_pWidePane->Detach();
            pWnd->m_pRootPane->AddChild(g_pAreaPane);
        }
        DibCanvas canvas(583, 394);
        CDC dc;
        dc.Attach(canvas.dc());
        pWnd->m_pRootPane->Paint(&dc, nullptr, 0, 0);
        dc.Detach();
        if (nColumn == 1)
            EXPECT_EQ(canvas.Count(RowRect(0), kGrey), RowRect(0).Width() * RowRect(0).Height());
        // Two list rows, the confirm and cancel buttons and the right arrow. With the first column
        // attached the same points are pressed too, whatever lies there.
        for (POINT pt : {POINT{530, 26}, POINT{530, 44}, POINT{530, 330}, POINT{530, 352}, POINT{567, 268}}) {
            pWnd->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(pt.x, pt.y));
            pWnd->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(pt.x, pt.y));
        }
        MSG msg;
        // Looks before the pump, which would take any posted message out of the queue.
        EXPECT_FALSE(PeekMessageA(&msg, pWnd->m_hWnd, 0, 0, PM_NOREMOVE)) << "nothing posted to the window";
        testsupport::PumpMessages();
    }
    delete g_pWidePane;
    pWnd->DestroyWindow();
    // No map frame is there to clear these globals, so the test does it; a later test would
    // otherwise start with pointers to deleted panes and pictures.
    g_pWidePane = g_pAreaPane = nullptr;
    g_pRowPicture = nullptr;
    CPicture::DeleteAll();
}

// The texts the frame shows, byte for byte in Shift-JIS.
TEST(MapFrameTexts, PromptsHeadingAndFontFace)
{
    const struct { const char *pszWhat, *pszShown, *pszUtf8; } texts[] = {
        {"home prompt", g_szHomePrompt, "自宅付近にマウスを合わせ左クリックしてください"},
        {"tower prompt", g_szTowerPrompt, "ＴＶ中継塔名にマウスを合わせ左クリックしてください"},
        {"list heading", g_szListTitle, "ＴＶ中継塔名"},
        {"font face", g_szMapFont, "ＭＳ ゴシック"},
    };
    // The literals here are UTF-8 and are converted before comparing; std::string makes it a
    // comparison of bytes, not of pointers.
    for (const auto &t : texts)
        EXPECT_EQ(std::string(t.pszShown), testsupport::Ansi(t.pszUtf8)) << t.pszWhat;
}

// Whatever row was chosen, the next ranking selects the best tower again.
TEST_F(MapFrameTest, EveryRankingSelectsTheFirstRowAgain)
{
    // Each act changes the ranking in its own way, and nCandidates is the list length expected
    // afterwards. Every round needs two candidates to start with, so the act that leaves none has
    // to stay last.
    const struct { const char *what; void (*act)(MapFrameTest *pTest); int nCandidates; } cases[] = {
        {"a second click on the map",
         [](MapFrameTest *t) { t->m_pFrame->m_pMapWnd->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(240, 180)); },
         2},
        {"a click elsewhere on the map",
         [](MapFrameTest *t) { t->m_pFrame->m_pMapWnd->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(250, 181)); },
         2},
        {"a scroll by key and back, then a click",
         [](MapFrameTest *t) {
             // Left and right bring the view back to tile (10, 10), but the list is empty until
             // the click ranks again.
             t->m_pFrame->SendMessage(WM_KEYDOWN, VK_LEFT);
             t->m_pFrame->SendMessage(WM_KEYDOWN, VK_RIGHT);
             t->m_pFrame->m_pMapWnd->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(240, 180));
         },
         2},
        {"a scroll by the arrow pad", [](MapFrameTest *t) { t->ClickFrame(567, 268); }, 0},  // the last
    };
    PickAreaAndHome();
    for (const auto &c : cases) {
        ASSERT_EQ(m_pFrame->CandidateCount(), 2) << c.what;
        // Moves the selection off row 0 first, so that finding 0 after the act proves a reset.
        ClickFrame(530, RowRect(1).top + 9);
        ASSERT_EQ(m_pFrame->m_pMapWnd->GetSelected(), 1) << c.what;
        c.act(this);
        testsupport::PumpMessages();
        EXPECT_EQ(m_pFrame->CandidateCount(), c.nCandidates) << c.what;
        EXPECT_EQ(m_pFrame->m_pMapWnd->GetSelected(), 0) << c.what;
        DibCanvas canvas(583, 394);
        Paint(canvas);
        const CRect rc0 = RowRect(0), rc1 = RowRect(1);
        // With an empty list GetSelected still gives 0, but no row is outlined, so the expected
        // count is 0 and not 222.
        EXPECT_EQ(canvas.Count(rc0, kGreen), c.nCandidates ? 2 * (rc0.Width() + rc0.Height()) - 4 : 0) << c.what;
        EXPECT_EQ(canvas.Count(rc1, kGreen), 0) << c.what;
    }
}

TEST_F(MapFrameTest, DestroyedDirectlyItPostsNothingAndGivesTheOwnerBack)
{
    PickAreaAndHome();
    m_pFrame->DestroyWindow();
    // Gives a posted command the chance to arrive, so that the empty list of commands below means
    // something.
    testsupport::PumpMessages();
    EXPECT_EQ(g_pMapFrame, nullptr);
    EXPECT_EQ(g_pWidePane, nullptr);
    EXPECT_EQ(g_pAreaPane, nullptr);
    EXPECT_EQ(g_pFirstPicture, nullptr);
    EXPECT_TRUE(m_owner.m_commands.empty());
    EXPECT_TRUE(m_owner.IsWindowEnabled());
    // A tower was selected when the frame went, but without a confirm the old name stays.
    EXPECT_STREQ(g_strCurVhfTower, "old");
}

} // namespace
