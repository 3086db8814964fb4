// The map view over a small map file and dictionary in a folder of its own:
// loading, painting of tiles and marks, the ranking of a click, and scrolling
// from every entry point within its limits.
#include "AppState.h"
#include "DibCanvas.h"
#include "DictBuilder.h"
#include "FreshFolder.h"
#include "MapFrame.h"
#include "MapTestHost.h"
#include <gtest/gtest.h>
#include <fstream>
#include <map>

namespace {

using namespace dictfixture;

const COLORREF kNavy = RGB(0, 0, 128), kCyan = RGB(0, 255, 255), kRed = RGB(255, 0, 0);
const COLORREF kColour[4] = {RGB(0, 0, 128), RGB(0, 200, 0), RGB(200, 0, 200), RGB(200, 200, 0)};

// A map file: each tile filled with one colour index, its first byte (the
// bottom-left pixel) with index 2.
std::string MapFile(const std::map<std::pair<int, int>, uint8_t> &tiles)
{
    std::string file(4096, '\0');
    std::string header(40 + 1024, '\0');
    header[0] = 40;
    header[12] = 1;  // planes
    header[14] = 8;  // bits
    header[4] = 99;  // a width the program replaces
    for (int i = 0; i < 4; ++i) {
        header[40 + 4 * i] = (char)GetBValue(kColour[i]);
        header[41 + 4 * i] = (char)GetGValue(kColour[i]);
        header[42 + 4 * i] = (char)GetRValue(kColour[i]);
    }
    file += header;
    for (const auto &t : tiles) {
        std::string entry;
        Put(entry, (uint32_t)file.size(), 4);
        file.replace((t.first.second * 32 + t.first.first) * 4, 4, entry);
        std::string image(19200, (char)t.second);
        image[0] = 2;
        file += image;
    }
    return file;
}

Tower At(const std::string &name, int px, int py, uint32_t power)
{
    // Dictionary units of a position in map pixels within its tile.
    return Tower{name, (uint16_t)(px * 10), (uint16_t)(py * 25 / 2), {{"ST", 3, power}}};
}

class MapView : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_dir = testsupport::FreshFolder("mapview");
        lstrcpynA(g_szModuleDir, m_dir.c_str(), MAX_PATH);
        g_nModuleDirLength = lstrlenA(g_szModuleDir);
        g_nBand = 1;
        g_pszPrompt = nullptr;
        Write("TVMAP.JPN", MapFile({{{10, 10}, 1}, {{11, 10}, 3}, {{9, 10}, 3}}));
        Write("VMAP2CH.DIC", Dictionary({
                                 {10, 10, {At("A", 0, 0, 1000), At("E", 160, 60, 1000)}},
                                 {9, 9, {At("B", 80, 60, 1000000)}},
                                 {9, 10, {At("W", 100, 60, 5)}},
                                 {4, 10, {At("V", 100, 60, 5)}},
                                 {12, 12, {At("S", 10, 10, 5)}},
                                 {12, 11, {At("T", 10, 10, 5)}},
                             }));
        Write("UMAP2CH.DIC", Dictionary({{10, 10, {At("U", 50, 50, 5)}}}));
    }
    void TearDown() override
    {
        for (BITMAPINFO *p : m_headers)
            GlobalFree(p);
        testsupport::RemoveFolder(m_dir);
    }
    void Write(const char *name, const std::string &data)
    {
        std::ofstream((m_dir + name).c_str(), std::ios::binary) << data;
    }
    // The colour header as the frame loads it, freed at the end of the test.
    BITMAPINFO *Header()
    {
        BITMAPINFO *p = LoadMapColourHeader();
        if (p)
            m_headers.push_back(p);
        return p;
    }
    CMapWnd *Open(int x, int y)
    {
        m_host.m_pMapWnd = new CMapWnd(&m_host, x, y, Header());
        return m_host.m_pMapWnd;
    }
    void Paint(CMapWnd *pView, DibCanvas &canvas, RECT rc = {0, 0, 480, 360})
    {
        CDC dc;
        dc.Attach(canvas.dc());
        pView->PaintView(&dc, rc);
        dc.Detach();
    }
    std::vector<std::string> Names(CMapWnd *pView)
    {
        std::vector<std::string> names;
        for (int i = 0; i < pView->GetCandidateCount(); ++i)
            names.push_back(pView->GetCandidateName(i));
        return names;
    }

    std::string m_dir;
    std::vector<BITMAPINFO *> m_headers;
    CTestMapHost m_host;
};

TEST_F(MapView, ColourHeaderFromTheMapFile)
{
    BITMAPINFO *p = Header();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->bmiHeader.biSize, 40u);
    EXPECT_EQ(p->bmiHeader.biWidth, 160);   // the file says 99
    EXPECT_EQ(p->bmiHeader.biHeight, 120);
    EXPECT_EQ(p->bmiHeader.biBitCount, 8);
    EXPECT_EQ(p->bmiColors[1].rgbGreen, 200);
    EXPECT_EQ(GlobalSize(p), (SIZE_T)1064);
    // A short file: what is missing of the colour table stays zero.
    const std::string strMap = MapFile({});
    Write("TVMAP.JPN", strMap.substr(0, 4096 + 40 + 6));
    BITMAPINFO *pShort = Header();
    ASSERT_NE(pShort, nullptr);
    EXPECT_EQ(pShort->bmiHeader.biWidth, 160);
    EXPECT_EQ(pShort->bmiColors[0].rgbBlue, GetBValue(kColour[0]));
    EXPECT_EQ(pShort->bmiColors[1].rgbGreen, GetGValue(kColour[1]));
    EXPECT_EQ(pShort->bmiColors[1].rgbRed, 0);
    EXPECT_EQ(pShort->bmiColors[2].rgbGreen, 0);
    DeleteFileA((m_dir + "TVMAP.JPN").c_str());
    EXPECT_EQ(LoadMapColourHeader(), nullptr);
}

TEST_F(MapView, ChildWindowTwoAtTheMapArea)
{
    CMapWnd *pView = Open(10, 10);
    ASSERT_NE(pView->m_hWnd, nullptr);
    EXPECT_EQ(GetDlgCtrlID(pView->m_hWnd), 2);
    RECT rc;
    GetWindowRect(pView->m_hWnd, &rc);
    MapWindowPoints(nullptr, m_host.m_hWnd, (POINT *)&rc, 2);
    EXPECT_EQ(rc.left, 2);
    EXPECT_EQ(rc.top, 2);
    EXPECT_EQ(rc.right, 482);
    EXPECT_EQ(rc.bottom, 362);
    EXPECT_GE(m_host.m_nTowerListInvalidated, 1);
    EXPECT_EQ(pView->GetCandidateCount(), 0);
    HWND hWnd = pView->m_hWnd;
    DestroyWindow(hWnd);
    EXPECT_EQ(m_host.m_pMapWnd, nullptr);
    EXPECT_EQ(m_host.m_nGone, 1);
}

TEST_F(MapView, LoadsTheNineSlotsAroundTheCentre)
{
    CMapWnd *pView = Open(10, 10);
    // Tiles: (9,10) and (10,10) and (11,10) in the middle row, nothing else.
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col)
            EXPECT_EQ(pView->m_hTile[row][col] != nullptr, row == 1) << row << "," << col;
    ASSERT_EQ(pView->m_pTowers[1][1]->GetCount(), 2);
    EXPECT_EQ((*pView->m_pTowers[1][1])[1].strName, "E");
    EXPECT_EQ((*pView->m_pTowers[1][1])[1].nPx, 5120);
    EXPECT_EQ((*pView->m_pTowers[0][0])[0].strName, "B");
    EXPECT_EQ((*pView->m_pTowers[1][0])[0].strName, "W");
    EXPECT_EQ(pView->m_pTowers[2][2]->GetCount(), 0);

    // The band decides the dictionary.
    g_nBand = 2;
    CMapWnd *pUhf = new CMapWnd(&m_host, 10, 10, Header());
    ASSERT_EQ(pUhf->m_pTowers[1][1]->GetCount(), 1);
    EXPECT_EQ((*pUhf->m_pTowers[1][1])[0].strName, "U");
    pUhf->DestroyWindow();
}

TEST_F(MapView, PaintsTilesBottomUpEmptyTilesNavyAndMarksOverEdges)
{
    CMapWnd *pView = Open(10, 10);
    DibCanvas canvas(480, 360);
    Paint(pView, canvas);
    EXPECT_EQ(canvas.At(200, 200), kColour[1]);   // tile (10,10)
    EXPECT_EQ(canvas.At(160, 239), kColour[2]);   // its first byte: the bottom-left pixel
    EXPECT_EQ(canvas.At(161, 239), kColour[1]);
    EXPECT_EQ(canvas.At(165, 125), kColour[1]);
    EXPECT_EQ(canvas.At(400, 200), kColour[3]);   // tile (11,10)
    EXPECT_EQ(canvas.At(50, 50), kNavy);          // tile (9,9) has no image
    // B on the empty tile: a 3 x 3 cyan square at (80, 60).
    EXPECT_EQ(canvas.Count(CRect(79, 59, 82, 62), kCyan), 9);
    EXPECT_EQ(canvas.At(82, 60), kNavy);
    // A at the corner of the centre slot reaches into its neighbours.
    EXPECT_EQ(canvas.Count(CRect(159, 119, 162, 122), kCyan), 9);
    // E at px 5120 is drawn in the first column of the next slot.
    EXPECT_EQ(canvas.At(320, 180), kCyan);
    EXPECT_EQ(canvas.At(319, 180), kCyan);
    EXPECT_EQ(canvas.At(322, 180), kColour[3]);

    // Only the slots that meet the update rectangle are drawn.
    DibCanvas part(480, 360);
    Paint(pView, part, {170, 130, 180, 140});
    EXPECT_EQ(part.At(200, 200), kColour[1]);
    EXPECT_EQ(part.At(400, 200), RGB(0x11, 0x22, 0x33));
    EXPECT_EQ(part.At(50, 50), RGB(0x11, 0x22, 0x33));
    EXPECT_EQ(part.At(80, 60), RGB(0x11, 0x22, 0x33));
    pView->DestroyWindow();
}

TEST_F(MapView, ClickRanksTheTowersAndMarksTheSelection)
{
    CMapWnd *pView = Open(10, 10);
    const int nInvalidated = m_host.m_nTowerListInvalidated;
    SendMessageA(pView->m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(160, 120));  // exactly at A
    EXPECT_EQ(pView->m_nTileX, 10);
    EXPECT_EQ(pView->m_nTileY, 10);
    // A at the click; B strong enough to pass the cut; E and W too weak for their distance.
    EXPECT_EQ(Names(pView), (std::vector<std::string>{"A", "B"}));
    EXPECT_EQ(pView->m_dScore[0], 1e20);
    EXPECT_EQ(pView->GetSelected(), 0);
    EXPECT_EQ(g_pszPrompt, g_szTowerPrompt);
    EXPECT_GT(m_host.m_nTowerListInvalidated, nInvalidated);

    DibCanvas canvas(480, 360);
    Paint(pView, canvas);
    // The selected candidate A: a red cross and square; B a red square; E stays cyan.
    EXPECT_EQ(canvas.At(154, 120), kRed);
    EXPECT_EQ(canvas.At(166, 121), kRed);
    EXPECT_EQ(canvas.At(160, 114), kRed);
    EXPECT_EQ(canvas.At(161, 126), kRed);
    EXPECT_NE(canvas.At(167, 120), kRed);
    EXPECT_NE(canvas.At(162, 122), kRed);
    EXPECT_EQ(canvas.Count(CRect(79, 59, 82, 62), kRed), 9);
    EXPECT_EQ(canvas.At(86, 60), kNavy);  // no cross at B
    EXPECT_EQ(canvas.At(320, 180), kCyan);

    pView->SetSelected(1);
    Paint(pView, canvas);
    EXPECT_EQ(canvas.At(86, 60), kRed);
    EXPECT_EQ(canvas.At(80, 54), kRed);
    EXPECT_NE(canvas.At(154, 120), kRed);

    // A click far from every tower finds none: the home prompt again.
    SendMessageA(pView->m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(300, 230));
    EXPECT_EQ(pView->GetCandidateCount(), 0);
    EXPECT_EQ(g_pszPrompt, g_szHomePrompt);
    pView->DestroyWindow();
}

TEST_F(MapView, EdgeClicksScrollAndRankAroundTheSameSpot)
{
    // Column above 5: the click at (100, 180) scrolls west and ranks around (260, 180), where W stands.
    CMapWnd *pView = Open(10, 10);
    SendMessageA(pView->m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(100, 180));
    EXPECT_EQ(pView->m_nTileX, 9);
    EXPECT_EQ(pView->m_nTileY, 10);
    ASSERT_GE(pView->GetCandidateCount(), 1);
    EXPECT_STREQ(pView->GetCandidateName(0), "W");
    EXPECT_EQ(pView->m_dScore[0], 1e20);
    pView->DestroyWindow();

    // Column 5: no scroll; V stands at (100, 180) of the view.
    pView = Open(5, 10);
    SendMessageA(pView->m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(100, 180));
    EXPECT_EQ(pView->m_nTileX, 5);
    ASSERT_GE(pView->GetCandidateCount(), 1);
    EXPECT_STREQ(pView->GetCandidateName(0), "V");
    pView->DestroyWindow();

    // A corner click scrolls both ways: from centre (11, 11), S at (10, 10) of tile (12, 12) is at (330, 250).
    pView = Open(11, 11);
    SendMessageA(pView->m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(330, 250));
    EXPECT_EQ(pView->m_nTileX, 12);
    EXPECT_EQ(pView->m_nTileY, 12);
    ASSERT_GE(pView->GetCandidateCount(), 1);
    EXPECT_STREQ(pView->GetCandidateName(0), "S");
    pView->DestroyWindow();
}

TEST_F(MapView, ScrollingStaysWithinTheLimitsFromEveryEntryPoint)
{
    const struct { const char *what; int x, y; int action; int endX, endY; } cases[] = {
        // action: 0 = keys, 1 = Scroll calls, 2 = clicks, in all four directions many times
        {"keys from the north-west corner", 5, 3, 0, 5, 3},
        {"calls from the north-west corner", 5, 3, 1, 5, 3},
        {"clicks from the north-west corner", 5, 3, 2, 5, 3},
        {"keys from the south-east corner", 25, 29, 0, 25, 29},
        {"calls from the south-east corner", 25, 29, 1, 25, 29},
        {"clicks from the south-east corner", 25, 29, 2, 25, 29},
    };
    for (const auto &c : cases) {
        CMapWnd *pView = Open(c.x, c.y);
        const bool bNorthWest = c.x == 5;
        for (int i = 0; i < 3; ++i) {
            if (c.action == 0) {
                SendMessageA(pView->m_hWnd, WM_KEYDOWN, bNorthWest ? VK_LEFT : VK_RIGHT, 0);
                pView->OnKeyDown(bNorthWest ? VK_UP : VK_DOWN, 1, 0);
            } else if (c.action == 1) {
                EXPECT_FALSE(bNorthWest ? pView->ScrollWest() : pView->ScrollEast()) << c.what;
                EXPECT_FALSE(bNorthWest ? pView->ScrollNorth() : pView->ScrollSouth()) << c.what;
            } else {
                const LPARAM at = bNorthWest ? MAKELPARAM(0, 0) : MAKELPARAM(479, 359);
                SendMessageA(pView->m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, at);
            }
        }
        EXPECT_EQ(pView->m_nTileX, c.endX) << c.what;
        EXPECT_EQ(pView->m_nTileY, c.endY) << c.what;
        pView->DestroyWindow();
    }

    // Thirty steps each way from the middle end at the limits.
    CMapWnd *pView = Open(15, 15);
    for (int i = 0; i < 30; ++i)
        pView->OnKeyDown(VK_RIGHT, 1, 0), pView->OnKeyDown(VK_DOWN, 1, 0);
    EXPECT_EQ(CPoint(pView->m_nTileX, pView->m_nTileY), CPoint(25, 29));
    for (int i = 0; i < 30; ++i)
        SendMessageA(pView->m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    EXPECT_EQ(CPoint(pView->m_nTileX, pView->m_nTileY), CPoint(5, 3));
    pView->OnKeyDown(VK_SPACE, 1, 0);
    EXPECT_EQ(CPoint(pView->m_nTileX, pView->m_nTileY), CPoint(5, 3));
    pView->DestroyWindow();
}

TEST_F(MapView, AScrollKeepsSixSlotsReadsThreeAndClearsTheCandidates)
{
    CMapWnd *pView = Open(10, 10);
    SendMessageA(pView->m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(160, 120));
    ASSERT_EQ(pView->GetCandidateCount(), 2);
    HGLOBAL hTiles[3][3];
    TowerList *pLists[3][3];
    memcpy(hTiles, pView->m_hTile, sizeof hTiles);
    memcpy(pLists, pView->m_pTowers, sizeof pLists);
    const int nInvalidated = m_host.m_nTowerListInvalidated;

    ASSERT_TRUE(pView->ScrollEast());
    EXPECT_EQ(pView->GetCandidateCount(), 0);
    EXPECT_EQ(g_pszPrompt, g_szHomePrompt);
    EXPECT_GT(m_host.m_nTowerListInvalidated, nInvalidated);
    for (int row = 0; row < 3; ++row) {
        EXPECT_EQ(pView->m_hTile[row][0], hTiles[row][1]);
        EXPECT_EQ(pView->m_hTile[row][1], hTiles[row][2]);
        EXPECT_EQ(pView->m_pTowers[row][0], pLists[row][1]);
        EXPECT_EQ(pView->m_pTowers[row][1], pLists[row][2]);
        EXPECT_EQ(pView->m_pTowers[row][2], pLists[row][0]);  // reused for the entering tile
    }
    // Centre (11, 10): the entering column 12 holds T's tile in its lower row.
    EXPECT_EQ(pView->m_hTile[1][2], nullptr);
    ASSERT_EQ(pView->m_pTowers[2][2]->GetCount(), 1);
    EXPECT_EQ((*pView->m_pTowers[2][2])[0].strName, "T");
    EXPECT_EQ(pView->m_pTowers[1][2]->GetCount(), 0);
    EXPECT_EQ((*pView->m_pTowers[1][0])[0].strName, "A");

    // Back west and north, then south: the view matches a fresh one at the same centre.
    ASSERT_TRUE(pView->ScrollWest());
    ASSERT_TRUE(pView->ScrollNorth());
    ASSERT_TRUE(pView->ScrollSouth());
    CMapWnd *pFresh = new CMapWnd(&m_host, 10, 10, Header());
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            EXPECT_EQ(pView->m_hTile[row][col] != nullptr, pFresh->m_hTile[row][col] != nullptr);
            ASSERT_EQ(pView->m_pTowers[row][col]->GetCount(), pFresh->m_pTowers[row][col]->GetCount());
            for (int i = 0; i < pFresh->m_pTowers[row][col]->GetCount(); ++i)
                EXPECT_EQ((*pView->m_pTowers[row][col])[i].strName, (*pFresh->m_pTowers[row][col])[i].strName);
        }
    }
    pFresh->DestroyWindow();
    pView->DestroyWindow();
}

TEST_F(MapView, WithoutTheMapFileEverySlotIsEmptyAndScrollingIsRefused)
{
    DeleteFileA((m_dir + "TVMAP.JPN").c_str());
    CMapWnd *pView = new CMapWnd(&m_host, 10, 10, nullptr);
    EXPECT_FALSE(pView->ScrollEast());
    EXPECT_EQ(pView->m_nTileX, 10);
    SendMessageA(pView->m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(160, 120));
    EXPECT_EQ(pView->GetCandidateCount(), 0);
    EXPECT_EQ(g_pszPrompt, g_szHomePrompt);
    DibCanvas canvas(480, 360);
    Paint(pView, canvas);
    EXPECT_EQ(canvas.Count(CRect(0, 0, 480, 360), kNavy), 480 * 360);
    pView->DestroyWindow();
}

TEST_F(MapView, WithoutTheDictionaryTilesShowButNoMarks)
{
    DeleteFileA((m_dir + "VMAP2CH.DIC").c_str());
    CMapWnd *pView = Open(10, 10);
    EXPECT_NE(pView->m_hTile[1][1], nullptr);
    EXPECT_EQ(pView->m_pTowers[1][1]->GetCount(), 0);
    ASSERT_TRUE(pView->ScrollWest());
    EXPECT_EQ(pView->m_pTowers[1][0]->GetCount(), 0);
    DibCanvas canvas(480, 360);
    Paint(pView, canvas);
    EXPECT_EQ(canvas.Count(CRect(0, 0, 480, 360), kCyan), 0);
    pView->DestroyWindow();
}

} // namespace
