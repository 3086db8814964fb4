// The overview: the shipped "JMAP" drawn as the platform itself draws
// run-length bitmaps, and clicks turned into tiles.
#include "DibCanvas.h"
#include "DibDraw.h"
#include "ImportEntry.h"
#include "MapProjection.h"
#include "MapTestHost.h"
#include <gtest/gtest.h>
#include <cstdlib>
#include <cstring>

namespace {

TEST(Overview, ClickToTile)
{
    const struct { int x, y, col, row; } cases[] = {
        {0, 0, 5, 3},      {479, 359, 25, 28}, {240, 180, 16, 16}, {74, 33, 5, 3},
        {75, 34, 5, 3},    {90, 45, 6, 4},     {374, 337, 24, 28}, {470, 200, 25, 17},
        {254, 11, 16, 3},
    };
    for (const auto &c : cases) {
        const CPoint tile = CWideWnd::TileOfPoint(c.x, c.y);
        EXPECT_EQ(tile.x, c.col) << c.x << "," << c.y;
        EXPECT_EQ(tile.y, c.row) << c.x << "," << c.y;
    }
}

// The far corners of inhabited Japan, placed by the projection that the map and
// dictionary generators share: a click on the place in the overview opens a
// view that shows its tile, and the view's centre limits let it scroll there.
TEST(Overview, EveryInhabitedEdgeOfJapanCanBeShown)
{
    const struct { const char *pszPlace; double dLat, dLon; } places[] = {
        {"Cape Soya", 45.5225, 141.9364},     {"Rebun (Kafuka)", 45.3031, 141.0478},
        {"Rishiri", 45.1789, 141.2422},       {"Nemuro", 43.3303, 145.5828},
        {"Cape Nosappu", 43.3850, 145.8170},  {"Yonaguni", 24.4541, 122.9579},
        {"Hateruma", 24.0575, 123.7800},      {"Ishigaki", 24.3400, 124.1600},
        {"Miyako (Hirara)", 24.8050, 125.2810}, {"Tsushima (Hitakatsu)", 34.6550, 129.4800},
        {"Tsushima (Izuhara)", 34.2030, 129.2880}, {"Oki (Dogo)", 36.2050, 133.3270},
        {"Goto (Fukue)", 32.6960, 128.8410},  {"Hachijo-jima", 33.1128, 139.7891},
        {"Aogashima", 32.4667, 139.7667},     {"Chichi-jima", 27.0941, 142.1917},
        {"Haha-jima", 26.6400, 142.1600},     {"Minami-Daito", 25.8197, 131.2241},
    };
    for (const auto &p : places) {
        const double px = mapgrid::PixelX(p.dLon), py = mapgrid::PixelY(p.dLat);
        const int nTileX = (int)(px / kMapTileWidth), nTileY = (int)(py / kMapTileHeight);
        // The view shows one tile around its centre, and the centre stays within its limits.
        EXPECT_GE(nTileX, kMinCentreX - 1) << p.pszPlace;
        EXPECT_LE(nTileX, kMaxCentreX + 1) << p.pszPlace;
        EXPECT_GE(nTileY, kMinCentreY - 1) << p.pszPlace;
        EXPECT_LE(nTileY, kMaxCentreY + 1) << p.pszPlace;
        // The overview covers the grid: the place's overview pixel opens its tile, clamped.
        const CPoint picked = CWideWnd::TileOfPoint((int)(px * 480 / 5120), (int)(py * 360 / 3840));
        EXPECT_EQ(picked.x, nTileX < kMinPickX ? kMinPickX : nTileX > kMaxPickX ? kMaxPickX : nTileX) << p.pszPlace;
        EXPECT_EQ(picked.y, nTileY < kMinPickY ? kMinPickY : nTileY > kMaxPickY ? kMaxPickY : nTileY) << p.pszPlace;
        // So the view opened there shows the place at once.
        EXPECT_LE(std::abs(picked.x - nTileX), 1) << p.pszPlace;
        EXPECT_LE(std::abs(picked.y - nTileY), 1) << p.pszPlace;
    }
}

TEST(Overview, ReleaseOpensTheTileAndThePressAloneNothing)
{
    CTestMapHost host;
    host.m_pWideWnd = new CWideWnd(&host, 1);
    HWND hWnd = host.m_pWideWnd->m_hWnd;
    ASSERT_NE(hWnd, nullptr);
    EXPECT_EQ(GetDlgCtrlID(hWnd), 1);
    RECT rc;
    GetWindowRect(hWnd, &rc);
    MapWindowPoints(nullptr, host.m_hWnd, (POINT *)&rc, 2);
    EXPECT_EQ(CRect(rc).left, 2);
    EXPECT_EQ(rc.top, 2);
    EXPECT_EQ(rc.right, 482);
    EXPECT_EQ(rc.bottom, 362);

    SendMessageA(hWnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(240, 180));
    EXPECT_TRUE(host.m_picked.empty());
    SendMessageA(hWnd, WM_LBUTTONUP, 0, MAKELPARAM(240, 180));
    ASSERT_EQ(host.m_picked.size(), 1u);
    EXPECT_EQ(host.m_picked[0], CPoint(16, 16));
    // The frame destroyed it in answer; it told the frame it is gone.
    EXPECT_FALSE(IsWindow(hWnd));
    EXPECT_EQ(host.m_pWideWnd, nullptr);
    EXPECT_EQ(host.m_nGone, 1);
}

// The stored "JMAP" resource, run-length encoded.
const BITMAPINFO *StoredOverview()
{
    HRSRC hInfo = FindResourceA(nullptr, "JMAP", (LPCSTR)RT_BITMAP);
    return hInfo ? (const BITMAPINFO *)LockResource(LoadResource(nullptr, hInfo)) : nullptr;
}

// The reference: GDI decoding the stored BI_RLE8 data itself.
void PaintAsThePlatform(const BITMAPINFO *pInfo, DibCanvas &canvas)
{
    SetDIBitsToDevice(canvas.dc(), 0, 0, 480, 360, 0, 0, 0, 360, (const BYTE *)pInfo + 40 + 256 * 4, pInfo,
                      DIB_RGB_COLORS);
}

// The overview painted into the canvas as its window paints, with the frame's palette selected.
void PaintOverview(CTestMapHost &host, CWideWnd *pWide, DibCanvas &canvas)
{
    CDC dc;
    dc.Attach(canvas.dc());
    {
        CMapPaletteScope palette(&host, pWide, &dc);
        pWide->PaintOverview(&dc);
    }
    dc.Detach();
}

int PixelsDiffering(const DibCanvas &a, const DibCanvas &b)
{
    int nDiffer = 0;
    for (int y = 0; y < 360; ++y)
        for (int x = 0; x < 480; ++x)
            nDiffer += a.At(x, y) != b.At(x, y);
    return nDiffer;
}

TEST(Overview, DrawsJmapAsThePlatformDrawsItsRunLengthData)
{
    CTestMapHost host;
    CWideWnd *pWide = new CWideWnd(&host, 1);
    DibCanvas ours(480, 360), platform(480, 360);
    PaintOverview(host, pWide, ours);

    const BITMAPINFO *pInfo = StoredOverview();
    ASSERT_NE(pInfo, nullptr);
    ASSERT_EQ(pInfo->bmiHeader.biCompression, (DWORD)BI_RLE8);
    ASSERT_EQ(pInfo->bmiHeader.biWidth, 480);
    ASSERT_EQ(pInfo->bmiHeader.biHeight, 360);
    PaintAsThePlatform(pInfo, platform);
    EXPECT_EQ(PixelsDiffering(ours, platform), 0);
    // And it is the map: open sea in the south-east corner, land in the Northern
    // Alps (around Nagano the tower marks stand close).
    EXPECT_EQ(ours.At(479, 359), RGB(0, 0, 128));
    EXPECT_EQ(ours.At(270, 160), RGB(104, 164, 80));
    pWide->DestroyWindow();
}

// Every paint after the first draws from the copy decoded once: the same
// pixels, also once the frame has a palette and after it changes.
TEST(Overview, RepaintsDrawTheSamePixelsThroughPaletteChanges)
{
    const BITMAPINFO *pInfo = StoredOverview();
    ASSERT_NE(pInfo, nullptr);
    DibCanvas platform(480, 360);
    PaintAsThePlatform(pInfo, platform);

    CTestMapHost host;
    CWideWnd *pWide = new CWideWnd(&host, 1);
    HPALETTE hMapPalette = CreateDibPalette(pInfo, 40 + 256 * 4);
    ASSERT_NE(hMapPalette, nullptr);
    // A palette of other colours: grey steps.
    struct {
        WORD palVersion, palNumEntries;
        PALETTEENTRY entries[16];
    } grey = {0x300, 16, {}};
    for (int i = 0; i < 16; ++i)
        grey.entries[i] = {BYTE(i * 17), BYTE(i * 17), BYTE(i * 17), 0};
    HPALETTE hGreyPalette = CreatePalette((const LOGPALETTE *)&grey);
    ASSERT_NE(hGreyPalette, nullptr);
    const struct {
        const char *pszPaint;
        HPALETTE hPalette;
    } paints[] = {{"first", nullptr}, {"second", nullptr}, {"with the map's palette", hMapPalette},
                  {"after a change to grey", hGreyPalette}, {"back to the map's palette", hMapPalette}};
    for (const auto &paint : paints) {
        host.m_hPalette = paint.hPalette;
        DibCanvas ours(480, 360);
        PaintOverview(host, pWide, ours);
        EXPECT_EQ(PixelsDiffering(ours, platform), 0) << paint.pszPaint;
    }
    host.m_hPalette = nullptr;
    pWide->DestroyWindow();
    DeleteObject(hGreyPalette);
    DeleteObject(hMapPalette);
}

// The resources without "JMAP", as a program built without its art would be.
HRSRC WINAPI FindResourceWithoutJmap(HMODULE hModule, LPCSTR pszName, LPCSTR pszType)
{
    if (!IS_INTRESOURCE(pszName) && std::strcmp(pszName, "JMAP") == 0)
        return nullptr;
    return FindResourceA(hModule, pszName, pszType);
}

TEST(Overview, WithoutItsBitmapTheWholeWindowIsNavy)
{
    testsupport::ImportStandIn noJmap("FindResourceA", reinterpret_cast<void *>(FindResourceWithoutJmap));
    CTestMapHost host;
    CWideWnd *pWide = new CWideWnd(&host, 1);
    DibCanvas canvas(480, 360);
    PaintOverview(host, pWide, canvas);
    EXPECT_EQ(canvas.Count(CRect(0, 0, 480, 360), RGB(0, 0, 128)), 480 * 360);
    pWide->DestroyWindow();
}

// What RealizePalette answers: the number of colours that changed in the
// system palette (always 0 on a true-colour display, as Wine's here).
UINT g_nRealized = 0;
UINT WINAPI RealizePaletteChanging(HDC) { return g_nRealized; }

// A paint whose realisation changed colours asks for another paint of the
// whole window; one that changed none leaves nothing to paint.
TEST(Overview, ARealisationThatChangesColoursRepaintsTheWindow)
{
    const BITMAPINFO *pInfo = StoredOverview();
    ASSERT_NE(pInfo, nullptr);
    testsupport::ImportStandIn realize("RealizePalette", reinterpret_cast<void *>(RealizePaletteChanging));
    CTestMapHost host;
    host.m_hPalette = CreateDibPalette(pInfo, 40 + 256 * 4);
    ASSERT_NE(host.m_hPalette, nullptr);
    CWideWnd *pWide = new CWideWnd(&host, 1);
    const struct { UINT nRealized; bool bRepaint; } cases[] = {{0, false}, {1, true}, {236, true}, {0, false}};
    for (const auto &c : cases) {
        g_nRealized = c.nRealized;
        InvalidateRect(pWide->m_hWnd, nullptr, FALSE);
        UpdateWindow(pWide->m_hWnd);
        RECT rc = {};
        EXPECT_EQ(GetUpdateRect(pWide->m_hWnd, &rc, FALSE) != FALSE, c.bRepaint) << c.nRealized;
        if (c.bRepaint)
            EXPECT_TRUE(rc.left == 0 && rc.top == 0 && rc.right == 480 && rc.bottom == 360) << c.nRealized;
        ValidateRect(pWide->m_hWnd, nullptr);
    }
    pWide->DestroyWindow();
    DeleteObject(host.m_hPalette);
    host.m_hPalette = nullptr;
}

} // namespace
