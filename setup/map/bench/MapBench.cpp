// Speed of the map display, printed as figures: decoding and drawing the
// overview, and the overview window's paint beside GDI drawing the same
// run-length bitmap itself; painting the whole map view around Tokyo, a scroll
// step, and a click's ranking over the nine tiles.
//   MapBench [DATA_DIR [PICTURE.bmp]]
// DATA_DIR holds TVMAP.JPN and the dictionaries; with PICTURE.bmp the view
// around Tokyo, after a click in its middle, is also saved for a look.
#include "AppState.h"
#include "DibDraw.h"
#include "MapFrame.h"
#include "MapProjection.h"
#include "MapTestHost.h"
#include "RleCodec.h"
#include "Stopwatch.h"
#include <cstdio>
#include <cstring>

namespace {

double Now() { return testsupport::SecondsNow(); }

// Runs body n times and prints and returns the time of one run.
template <class Body>
double Measure(const char *what, int n, Body body)
{
    body();  // warm up
    const double start = Now();
    for (int i = 0; i < n; ++i)
        body();
    const double each = (Now() - start) / n;
    std::printf("%-56s %10.1f us  (%d runs)\n", what, each * 1e6, n);
    return each;
}

// A screen-like target: a 32-bit DIB section in a memory context.
struct Target {
    HDC hdc;
    HBITMAP hBitmap;
    HGDIOBJ hOld;
    BITMAPINFO bmi = {};
    void *pBits = nullptr;
    Target(int w, int h)
    {
        bmi.bmiHeader = {sizeof(BITMAPINFOHEADER), w, -h, 1, 32, BI_RGB, (DWORD)(w * h * 4), 0, 0, 0, 0};
        hdc = CreateCompatibleDC(nullptr);
        hBitmap = CreateDIBSection(hdc, &bmi, DIB_RGB_COLORS, &pBits, nullptr, 0);
        hOld = SelectObject(hdc, hBitmap);
    }
    void Save(const char *pszPath)
    {
        GdiFlush();
        BITMAPFILEHEADER bfh = {0x4D42, 0, 0, 0, sizeof(BITMAPFILEHEADER) + sizeof(BITMAPINFOHEADER)};
        bfh.bfSize = bfh.bfOffBits + bmi.bmiHeader.biSizeImage;
        if (FILE *f = std::fopen(pszPath, "wb")) {
            std::fwrite(&bfh, sizeof bfh, 1, f);
            std::fwrite(&bmi.bmiHeader, sizeof bmi.bmiHeader, 1, f);
            std::fwrite(pBits, 1, bmi.bmiHeader.biSizeImage, f);
            std::fclose(f);
        }
    }
    ~Target()
    {
        SelectObject(hdc, hOld);
        DeleteObject(hBitmap);
        DeleteDC(hdc);
    }
};

} // namespace

int main(int argc, char **argv)
{
    if (argc > 1) {
        lstrcpynA(g_szModuleDir, argv[1], MAX_PATH - 2);
        if (g_szModuleDir[lstrlenA(g_szModuleDir) - 1] != '\\')
            lstrcatA(g_szModuleDir, "\\");
    } else {
        InitModuleDir();
    }
    g_nBand = 1;

    // The overview, 480 x 360 RLE8, as the resource holds it.
    HRSRC hInfo = FindResourceA(nullptr, "JMAP", (LPCSTR)RT_BITMAP);
    const BITMAPINFO *pInfo = hInfo ? (const BITMAPINFO *)LockResource(LoadResource(nullptr, hInfo)) : nullptr;
    if (!pInfo) {
        std::printf("no JMAP resource\n");
        return 1;
    }
    const BYTE *pData = (const BYTE *)pInfo + 40 + 256 * 4;
    const DWORD nData = SizeofResource(nullptr, hInfo) - 40 - 256 * 4;
    std::printf("overview JMAP: 480 x 360, %lu bytes of RLE8 data\n", (unsigned long)nData);
    Target screen(480, 360);
    Measure("decode JMAP (DecodeRleDib)", 500, [&] {
        BITMAPINFO *pHeader;
        BYTE *pBits;
        DecodeRleDib(&pInfo->bmiHeader, pData, nData, &pHeader, &pBits);
        HeapFree(GetProcessHeap(), 0, pHeader);
        HeapFree(GetProcessHeap(), 0, pBits);
    });
    static uint8_t s_pixels[480 * 360];
    Measure("decode JMAP into a ready zeroed block (DecodeRle8)", 500, [&] {
        memset(s_pixels, 0, sizeof s_pixels);
        DecodeRle8(pData, nData, s_pixels, 480, 360);
    });
    Measure("decode and draw JMAP (DrawDib)", 500, [&] { DrawDib(screen.hdc, 0, 0, pInfo, pData, nData); });
    const double dGdi = Measure("GDI draws the RLE8 itself (SetDIBitsToDevice)", 500, [&] {
        SetDIBitsToDevice(screen.hdc, 0, 0, 480, 360, 0, 0, 0, 360, pData, pInfo, DIB_RGB_COLORS);
    });
    {
        // The overview window's own paint, as each WM_PAINT does it.
        CTestMapHost host;
        CWideWnd *pWide = new CWideWnd(&host, 1);
        CDC dc;
        dc.Attach(screen.hdc);
        const double dPaint =
            Measure("overview paint (CWideWnd::PaintOverview)", 500, [&] { pWide->PaintOverview(&dc); });
        dc.Detach();
        std::printf("%-56s %10.2f\n", "overview paint / GDI's RLE8 drawing", dPaint / dGdi);
        pWide->DestroyWindow();
    }

    // The map view around Tokyo, with the shipped map and dictionary.
    BITMAPINFO *pHeader = LoadMapColourHeader();
    if (!pHeader) {
        std::printf("no %sTVMAP.JPN\n", g_szModuleDir);
        return 1;
    }

    CTestMapHost host;
    // Centred on the tile of the Tokyo tower.
    const int nTileX = (int)(mapgrid::PixelX(139.745) / kMapTileWidth);
    const int nTileY = (int)(mapgrid::PixelY(35.659) / kMapTileHeight);
    CMapWnd *pView = new CMapWnd(&host, nTileX, nTileY, pHeader);
    host.m_pMapWnd = pView;
    int nMarks = 0;
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col)
            nMarks += pView->m_pTowers[row][col]->GetCount();
    std::printf("map view at tile (%d, %d): %d tower marks on its nine tiles\n", nTileX, nTileY, nMarks);
    CDC dc;
    dc.Attach(screen.hdc);
    const RECT all = {0, 0, 480, 360};
    Measure("paint the whole map view (nine tiles and marks)", 500, [&] { pView->PaintView(&dc, all); });
    dc.Detach();
    int nStep = 0;
    Measure("scroll step (3 tiles and 3 tower lists read)", 400, [&] {
        if (++nStep & 1)
            pView->ScrollEast();
        else
            pView->ScrollWest();
    });
    Measure("click in the centre: ranking and invalidation", 2000, [&] {
        SendMessageA(pView->m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(240, 180));
    });
    // The ranking of a click at the view's centre over nine lists, as the view does it.
    auto rank = [](TowerList *const lists[3][3]) {
        const TowerMark *apCandidate[kMaxCandidates];
        double adScore[kMaxCandidates];
        int nCount = 0;
        for (int row = 0; row < 3; ++row)
            for (int col = 0; col < 3; ++col)
                for (int i = 0; i < lists[row][col]->GetCount(); ++i)
                    AddCandidate(apCandidate, adScore, &nCount, (*lists[row][col])[i], 7680, 5760, col, row);
    };
    Measure("ranking alone over the nine tiles' marks", 20000, [&] { rank(pView->m_pTowers); });
    // A dense region: 50 marks on each of the nine tiles.
    TowerList dense[3][3];
    TowerList *denseLists[3][3];
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            denseLists[row][col] = &dense[row][col];
            for (int i = 0; i < 50; ++i)
                dense[row][col].Append({"T", (i * 997) % 5120, (i * 613) % 3840, 1000 + i * 37});
        }
    }
    Measure("ranking 450 marks (50 on each of the nine tiles)", 20000, [&] { rank(denseLists); });
    if (argc > 2) {
        // Click a little beside the first mark of the middle row (the view may recentre on it).
        CPoint click(240, 180);
        for (int col = 0; col < 3; ++col) {
            if (pView->m_pTowers[1][col]->GetCount()) {
                const TowerMark &mark = (*pView->m_pTowers[1][col])[0];
                click = CPoint(160 * col + mark.nPx / 32 + 6, 120 + mark.nPy / 32 + 4);
                break;
            }
        }
        SendMessageA(pView->m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(click.x, click.y));
        dc.Attach(screen.hdc);
        pView->PaintView(&dc, all);
        dc.Detach();
        screen.Save(argv[2]);
        std::printf("saved the view with %d candidates, first %s\n", pView->GetCandidateCount(),
                    pView->GetCandidateCount() ? pView->GetCandidateName(0) : "-");
    }
    pView->DestroyWindow();
    GlobalFree(pHeader);
    return 0;
}
