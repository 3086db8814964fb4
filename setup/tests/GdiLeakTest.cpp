// The map frame with the shipped map, art and dictionaries, painted a few
// thousand times through every state a user reaches (overview, map view,
// ranked list, scrolls, pressed buttons, palette changes): the GDI objects and
// device contexts it makes must all be given back, paint after paint.
#include "AppState.h"
#include "GdiCensus.h"
#include "MapFrame.h"
#include "MapProjection.h"
#include "WindowDriver.h"
#include <gtest/gtest.h>
#include <algorithm>
#include <map>
#include <string>

namespace {

// The frame and its map view or overview painted at once.
void Repaint(CMapFrame *pFrame)
{
    RedrawWindow(pFrame->m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
}

void Send(CWnd *pWnd, UINT nMessage, int x, int y)
{
    pWnd->SendMessage(nMessage, nMessage == WM_LBUTTONUP ? 0 : MK_LBUTTON, MAKELPARAM(x, y));
}

// A button of the frame held down and painted pushed in, dragged off and let
// go there (so it does not fire), and painted up again.
void HoldAndDragOff(CMapFrame *pFrame, int x, int y)
{
    Send(pFrame, WM_LBUTTONDOWN, x, y);
    Repaint(pFrame);
    Send(pFrame, WM_MOUSEMOVE, -50, -50);
    Send(pFrame, WM_LBUTTONUP, -50, -50);
    Repaint(pFrame);
}

// Another program realised its palette, and the frame is asked to realise its own.
void PaletteNews(CMapFrame *pFrame, HWND hOther)
{
    pFrame->SendMessage(WM_PALETTECHANGED, (WPARAM)hOther);
    pFrame->SendMessage(WM_QUERYNEWPALETTE);
    testsupport::PumpMessages();
}

std::string Describe(const std::map<std::string, int> &alive)
{
    std::string str;
    for (const auto &kind : alive)
        str += kind.first + " " + std::to_string(kind.second) + "; ";
    return str.empty() ? "none" : str;
}

TEST(GdiObjects, TheMapFrameGivesBackEverythingItMakesPaintAfterPaint)
{
    lstrcpynA(g_szModuleDir, QUORLIN_DATA_DIR "/", MAX_PATH);
    g_nModuleDirLength = lstrlenA(g_szModuleDir);
    g_nBand = 1;
    HWND hOwner = CreateWindowExA(0, "STATIC", "owner", WS_POPUP | WS_VISIBLE, 0, 0, 200, 100, nullptr, nullptr,
                                  nullptr, nullptr);
    CWnd owner;
    owner.Attach(hOwner);
    const int kRounds = 400;

    testsupport::GdiCensus census;
    g_pMapFrame = new CMapFrame(&owner);
    CMapFrame *pFrame = g_pMapFrame;
    ASSERT_NE(pFrame->m_hPalette, nullptr) << "the shipped map";
    Repaint(pFrame);
    testsupport::PumpMessages();
    // What the open frame holds: its palette.
    const std::map<std::string, int> holding = census.Alive();
    EXPECT_EQ(holding, (std::map<std::string, int>{{"CreatePalette", 1}})) << Describe(holding);

    // The overview: painted, the cancel button held, palette news.
    for (int i = 0; i < kRounds; ++i) {
        Repaint(pFrame);
        HoldAndDragOff(pFrame, 530, 352);
        PaletteNews(pFrame, hOwner);
    }
    EXPECT_EQ(census.Alive(), holding) << Describe(census.Alive());

    // The area pick, then the map view: clicks that rank the towers near the
    // Tokyo tower, the rows picked, the arrows held, scrolls by key and by edge click.
    const double px = mapgrid::PixelX(139.70), py = mapgrid::PixelY(35.659);
    const int nTileX = (int)(px / mapgrid::kTileWidthPx), nTileY = (int)(py / mapgrid::kTileHeightPx);
    const int xHome = (int)px - (nTileX - 1) * mapgrid::kTileWidthPx;
    const int yHome = (int)py - (nTileY - 1) * mapgrid::kTileHeightPx;
    ::SendMessageA(pFrame->GetDlgItem(1), WM_LBUTTONUP, 0,
                   MAKELPARAM((int)(px * 480 / mapgrid::kMapWidthPx), (int)(py * 360 / mapgrid::kMapHeightPx)));
    testsupport::PumpMessages();
    ASSERT_NE(pFrame->m_pMapWnd, nullptr);
    int nMostCandidates = 0;
    for (int i = 0; i < kRounds; ++i) {
        Send(pFrame->m_pMapWnd, WM_LBUTTONDOWN, xHome, yHome);
        nMostCandidates = std::max(nMostCandidates, pFrame->CandidateCount());
        Repaint(pFrame);
        Send(pFrame, WM_LBUTTONDOWN, 530, 17 + 18 * (i % 3) + 9);  // a tower row
        Send(pFrame, WM_LBUTTONUP, 530, 17 + 18 * (i % 3) + 9);
        Repaint(pFrame);
        HoldAndDragOff(pFrame, 567, 268);  // "CLRIGHT"
        pFrame->SendMessage(WM_KEYDOWN, i % 2 ? VK_LEFT : VK_RIGHT);
        Send(pFrame->m_pMapWnd, WM_LBUTTONDOWN, i % 2 ? 470 : 10, 180);  // an edge click scrolls
        Repaint(pFrame);
        PaletteNews(pFrame, hOwner);
    }
    EXPECT_GE(nMostCandidates, 1) << "towers listed";
    EXPECT_EQ(census.Alive(), holding) << Describe(census.Alive());

    pFrame->DestroyWindow();
    testsupport::PumpMessages();
    EXPECT_EQ(g_pMapFrame, nullptr);
    EXPECT_TRUE(census.Alive().empty()) << Describe(census.Alive());
    // The census saw the paints: an off-screen context and bitmap each, and
    // a bitmap for every picture drawn.
    EXPECT_GT(census.Made(), 20 * kRounds);
    owner.Detach();
    DestroyWindow(hOwner);
}

} // namespace
