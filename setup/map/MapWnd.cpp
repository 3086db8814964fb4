/*
 * Keeps nine map tiles and their tower lists in 3 x 3 arrays indexed [row][col], where slot (1, 1)
 * holds the centre tile m_nTileX, m_nTileY. The constructor fills all the slots. Scroll then moves
 * the contents by one slot and reads just the entering edge. A click first scrolls towards the
 * outer ring, then ranks the marks of all nine lists, and PaintView draws from the resulting
 * state. Candidates are matched by the address of a mark inside these lists, so they must be
 * dropped before a list is cleared or deleted.
 */
#include "MapWnd.h"
#include "AppState.h"
#include "TowerChannels.h"
#include <utility>

// Points at one of the two static texts below, so it is not freed. It stays null until the first
// scroll or click of a view sets it.
const char *g_pszPrompt = nullptr;
// "自宅付近にマウスを合わせ左クリックしてください"
const char g_szHomePrompt[] = "\x8E\xA9\x91\xEE\x95\x74\x8B\xDF\x82\xC9\x83\x7D\x83\x45\x83\x58\x82\xF0\x8D\x87"
                              "\x82\xED\x82\xB9\x8D\xB6\x83\x4E\x83\x8A\x83\x62\x83\x4E\x82\xB5\x82\xC4\x82\xAD"
                              "\x82\xBE\x82\xB3\x82\xA2";
// "ＴＶ中継塔名にマウスを合わせ左クリックしてください"
const char g_szTowerPrompt[] = "\x82\x73\x82\x75\x92\x86\x8C\x70\x93\x83\x96\xBC\x82\xC9\x83\x7D\x83\x45\x83\x58"
                               "\x82\xF0\x8D\x87\x82\xED\x82\xB9\x8D\xB6\x83\x4E\x83\x8A\x83\x62\x83\x4E\x82\xB5"
                               "\x82\xC4\x82\xAD\x82\xBE\x82\xB3\x82\xA2";

namespace {

const COLORREF kEmptyTile = RGB(0, 0, 128);
const COLORREF kMarkColour = RGB(0, 255, 255);
const COLORREF kCandidateColour = RGB(255, 0, 0);
// A place chosen by name: a ring around its office, in a colour the map does not use.
const COLORREF kPlaceColour = RGB(255, 0, 255);
// Distances from the ring's centre pixel: 4 makes it 9 pixels wide, and 4 - 2 = 2 is the thickness
// of its band.
const int kPlaceRingOuter = 4, kPlaceRingInner = 2;

CRect SlotRect(int nCol, int nRow)
{
    // Right and bottom are exclusive, so neighbouring slots share no pixel. With tiles of 160 x
    // 120, column 1 of row 2 is (160, 240)-(320, 360).
    return CRect(kMapTileWidth * nCol, kMapTileHeight * nRow, kMapTileWidth * (nCol + 1),
                 kMapTileHeight * (nRow + 1));
}

} // namespace

BEGIN_MESSAGE_MAP(CMapWnd, CWnd)
    ON_WM_LBUTTONDOWN()
    ON_WM_KEYDOWN()
    ON_WM_PAINT()
END_MESSAGE_MAP()

CMapWnd::CMapWnd(CMapHost *pFrame, int nTileX, int nTileY, BITMAPINFO *pHeader)
    : m_pFrame(pFrame), m_nTileX(nTileX), m_nTileY(nTileY), m_pHeader(pHeader)
{
    CreateEx(0, MapChildClass(), "", WS_CHILD | WS_VISIBLE, CRect(2, 2, 482, 362), pFrame->GetHostWnd(), 2);
    ResetCandidates();
    LoadAll();
}

CMapWnd::~CMapWnd()
{
    FreeAll();
}

void CMapWnd::PostNcDestroy()
{
    // The frame is told while the object still exists. The view must come from new, and no member
    // may be touched after the delete.
    m_pFrame->OnMapViewGone();
    delete this;
}

FILE *CMapWnd::OpenMapFile()
{
    // Without the frame's colour header the file is missing or no map of
    // these tiles: the view then reads nothing from it, as without the file.
    return m_pHeader ? std::fopen(ModuleFilePath("TVMAP.JPN"), "rb") : nullptr;
}

HGLOBAL CMapWnd::ReadTile(FILE *pFile, int nX, int nY)
{
    // The caller owns the returned handle, which is left unlocked; painting locks it for the time
    // of a draw. Null means that memory or the tile could not be had, and such a slot is painted
    // in the empty colour.
    HGLOBAL hTile = ::GlobalAlloc(GMEM_MOVEABLE, kMapTileBytes);
    if (!hTile)
        return nullptr;
    uint8_t *pBits = static_cast<uint8_t *>(::GlobalLock(hTile));
    const bool bRead = pBits && ReadMapTile(pFile, nX, nY, pBits);
    if (pBits)
        ::GlobalUnlock(hTile);
    if (!bRead) {
        ::GlobalFree(hTile);
        return nullptr;
    }
    return hTile;
}

// Takes the slot as (column, row), the reverse of the array order. Both callers pass slots whose
// list has just been created or cleared.
void CMapWnd::LoadTileTowers(FILE *pDict, int nCol, int nRow)
{
    ::LoadTileTowers(pDict, m_nTileX - 1 + nCol, m_nTileY - 1 + nRow, m_pTowers[nRow][nCol]);
}

void CMapWnd::LoadAll()
{
    // The file is opened before anything is freed. If that fails in the constructor, all handles
    // and lists stay null, which is why Scroll, the click and the painting test for null.
    FILE *pFile = OpenMapFile();
    if (!pFile)
        return;
    FreeAll();
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col)
            m_hTile[row][col] = ReadTile(pFile, m_nTileX - 1 + col, m_nTileY - 1 + row);
    std::fclose(pFile);
    FILE *pDict = OpenTowerDictionary(g_nBand);
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            // Each slot gets a list even without a dictionary; the map then shows no marks but
            // still scrolls and takes clicks.
            m_pTowers[row][col] = new TowerList;
            if (pDict)
                LoadTileTowers(pDict, col, row);
        }
    }
    if (pDict)
        std::fclose(pDict);
}

void CMapWnd::FreeAll()
{
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            if (m_hTile[row][col])
                ::GlobalFree(m_hTile[row][col]);
            m_hTile[row][col] = nullptr;
            delete m_pTowers[row][col];
            m_pTowers[row][col] = nullptr;
        }
    }
}

// Setting the count to 0 is enough to retire the old pointers, because entries at or beyond the
// count are not read. The frame is told so that its tower list is redrawn.
void CMapWnd::ResetCandidates()
{
    m_nCandidates = 0;
    m_nSelected = 0;
    m_pFrame->InvalidateTowerList();
}

BOOL CMapWnd::Scroll(int dx, int dy)
{
    // Exactly one of dx and dy is 1 or -1. Both refusals come before any change, so FALSE means
    // that the view stands as it was; the click code relies on this when it corrects its point.
    const int nX = m_nTileX + dx, nY = m_nTileY + dy;
    if (nX < kMinCentreX || nX > kMaxCentreX || nY < kMinCentreY || nY > kMaxCentreY)
        return FALSE;
    FILE *pFile = OpenMapFile();
    if (!pFile)
        return FALSE;
    // Must come before the lists are cleared below, since the candidates point at marks inside
    // them.
    ResetCandidates();
    m_bPlaceMark = false;
    m_nTileX = nX;
    m_nTileY = nY;
    // A view that could not open the map when it was created has no lists yet, and the reuse below
    // needs one in each slot.
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col)
            if (!m_pTowers[row][col])
                m_pTowers[row][col] = new TowerList;

    // Each line of three slots along the move: the slot that leaves is freed
    // and reused at the entering edge, the other two shift by one. Only the
    // entering slots are read.
    const int nStep = dx ? dx : dy;
    // Going east, nStep is 1 and nEnter 2: slot 0 leaves, 0 takes 1, 1 takes 2, and slot 2 is read
    // anew. Going west, nEnter is 0 and the same steps run from slot 2 down.
    const int nEnter = nStep < 0 ? 0 : 2;
    for (int line = 0; line < 3; ++line) {
        auto slot = [&](int k) -> std::pair<int, int> {  // (row, col) of the k-th slot of the line
            return dx ? std::make_pair(line, k) : std::make_pair(k, line);
        };
        const auto leave = slot(2 - nEnter);
        if (m_hTile[leave.first][leave.second])
            ::GlobalFree(m_hTile[leave.first][leave.second]);
        TowerList *pReused = m_pTowers[leave.first][leave.second];
        // Copying runs from the leaving end to the entering one, so each slot is read before it is
        // overwritten. Afterwards the entering slot still holds the handle its neighbour took
        // over; it is replaced below without being freed.
        for (int k = 2 - nEnter; k != nEnter; k += nStep) {
            const auto to = slot(k), from = slot(k + nStep);
            m_hTile[to.first][to.second] = m_hTile[from.first][from.second];
            m_pTowers[to.first][to.second] = m_pTowers[from.first][from.second];
        }
        const auto enter = slot(nEnter);
        m_hTile[enter.first][enter.second] =
            ReadTile(pFile, m_nTileX - 1 + enter.second, m_nTileY - 1 + enter.first);
        pReused->Clear();
        m_pTowers[enter.first][enter.second] = pReused;
    }
    std::fclose(pFile);

    // Without the dictionary the entering lists simply stay empty, and the scroll still counts as
    // done.
    if (FILE *pDict = OpenTowerDictionary(g_nBand)) {
        for (int line = 0; line < 3; ++line) {
            if (dx)
                LoadTileTowers(pDict, nEnter, line);
            else
                LoadTileTowers(pDict, line, nEnter);
        }
        std::fclose(pDict);
    }

    g_pszPrompt = g_szHomePrompt;
    m_pFrame->GetHostWnd()->Invalidate(TRUE);
    Invalidate(TRUE);
    return TRUE;
}

void CMapWnd::OnKeyDown(UINT nChar, UINT, UINT)
{
    switch (nChar) {
    case VK_LEFT: ScrollWest(); break;
    case VK_UP: ScrollNorth(); break;
    case VK_RIGHT: ScrollEast(); break;
    case VK_DOWN: ScrollSouth(); break;
    }
}

void CMapWnd::OnLButtonDown(UINT, CPoint point)
{
    // A click in the outer ring recentres the view towards it; the point
    // keeps naming the same spot of the map.
    m_bPlaceMark = false;
    // A click at x = 100 that scrolls west becomes 260, the same spot now in the middle column.
    // That lies below 320, so the east test cannot undo the move. If the scroll is refused at the
    // map's limit, x stays and the outer slot is ranked as it is.
    int cx = point.x, cy = point.y;
    if (cx < kMapTileWidth && ScrollWest())
        cx += kMapTileWidth;
    if (cx >= 2 * kMapTileWidth && ScrollEast())
        cx -= kMapTileWidth;
    if (cy < kMapTileHeight && ScrollNorth())
        cy += kMapTileHeight;
    if (cy >= 2 * kMapTileHeight && ScrollSouth())
        cy -= kMapTileHeight;
    // Paints a scrolled view at once, before the ranking below.
    UpdateWindow();

    // Cleared directly and not through ResetCandidates, as the frame is notified once the new
    // ranking is complete.
    m_nCandidates = 0;
    m_nSelected = 0;
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            const TowerList *pList = m_pTowers[row][col];
            // Mark positions count in 1/32 pixel from their tile's corner, so the click is scaled
            // to match: (240, 180) becomes (7680, 5760). The slot goes along to place the mark
            // within the view.
            for (int i = 0; pList && i < pList->GetCount(); ++i)
                AddCandidate(m_pCandidate, m_dScore, &m_nCandidates, (*pList)[i], 32 * cx, 32 * cy, col, row);
        }
    }
    m_pFrame->InvalidateTowerList();
    g_pszPrompt = m_nCandidates > 0 ? g_szTowerPrompt : g_szHomePrompt;
    m_pFrame->GetHostWnd()->Invalidate(TRUE);
    Invalidate(TRUE);
}

void CMapWnd::MarkPlace(int nMapX, int nMapY)
{
    // Does not scroll. A caller that also moves the view must do so first, because a successful
    // scroll removes the mark.
    m_bPlaceMark = true;
    m_ptPlace = CPoint(nMapX, nMapY);
    Invalidate(TRUE);
}

void CMapWnd::OnPaint()
{
    CPaintDC dc(this);
    // Declared after dc, so it is destroyed before dc is.
    CMapPaletteScope palette(m_pFrame, this, &dc);
    PaintView(&dc, dc.m_ps.rcPaint);
}

void CMapWnd::PaintView(CDC *pDC, const RECT &rcUpdate)
{
    CRect rcMeet;
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            const CRect rc = SlotRect(col, row);
            if (!rcMeet.IntersectRect(&rc, &rcUpdate))
                continue;
            const void *pBits = m_hTile[row][col] && m_pHeader ? ::GlobalLock(m_hTile[row][col]) : nullptr;
            if (pBits) {
                ::SetDIBitsToDevice(*pDC, rc.left, rc.top, kMapTileWidth, kMapTileHeight, 0, 0, 0, kMapTileHeight,
                                    pBits, m_pHeader, DIB_RGB_COLORS);
                ::GlobalUnlock(m_hTile[row][col]);
            } else {
                pDC->FillSolidRect(rc, kEmptyTile);
            }
        }
    }
    // Marks after all tiles: a mark near an edge may reach into the next slot.
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            const CRect rc = SlotRect(col, row);
            const TowerList *pList = m_pTowers[row][col];
            if (!pList || !rcMeet.IntersectRect(&rc, &rcUpdate))
                continue;
            for (int i = 0; i < pList->GetCount(); ++i) {
                const TowerMark &mark = (*pList)[i];
                // From 1/32 pixel to client pixels: nPx = 2560 in column 1 gives 160 + 80 = 240.
                const int mx = rc.left + mark.nPx / 32, my = rc.top + mark.nPy / 32;
                int nCandidate = -1;
                for (int k = 0; k < m_nCandidates; ++k)
                    if (m_pCandidate[k] == &mark)
                        nCandidate = k;
                // The first test matters: an ordinary mark has -1 and must not match the
                // selection. The chosen one gets a cross of two bars, 13 x 3 and 3 x 13, under its
                // 3 x 3 square.
                if (nCandidate >= 0 && nCandidate == m_nSelected) {
                    pDC->FillSolidRect(CRect(mx - 6, my - 1, mx + 7, my + 2), kCandidateColour);
                    pDC->FillSolidRect(CRect(mx - 1, my - 6, mx + 2, my + 7), kCandidateColour);
                }
                pDC->FillSolidRect(CRect(mx - 1, my - 1, mx + 2, my + 2),
                                   nCandidate >= 0 ? kCandidateColour : kMarkColour);
            }
        }
    }
    // The chosen place over the marks, a ring that leaves a mark on the office itself in view.
    if (m_bPlaceMark) {
        // Map pixels to client pixels: with centre column 10 the view starts at 9 * 160 = 1440, so
        // a place at x = 1620 is drawn at 180.
        const int px = m_ptPlace.x - (m_nTileX - 1) * kMapTileWidth;
        const int py = m_ptPlace.y - (m_nTileY - 1) * kMapTileHeight;
        const int r = kPlaceRingOuter;
        const CRect rcRing(px - r, py - r, px + r + 1, py + r + 1);
        if (rcMeet.IntersectRect(&rcRing, &rcUpdate)) {
            // Four bars of 2 pixels leave a 5 x 5 opening, enough for the 3 x 3 square of a mark
            // at the centre. The side bars span just the height between the top and bottom ones.
            const int t = kPlaceRingOuter - kPlaceRingInner;
            pDC->FillSolidRect(CRect(rcRing.left, rcRing.top, rcRing.right, rcRing.top + t), kPlaceColour);
            pDC->FillSolidRect(CRect(rcRing.left, rcRing.bottom - t, rcRing.right, rcRing.bottom), kPlaceColour);
            pDC->FillSolidRect(CRect(rcRing.left, rcRing.top + t, rcRing.left + t, rcRing.bottom - t), kPlaceColour);
            pDC->FillSolidRect(CRect(rcRing.right - t, rcRing.top + t, rcRing.right, rcRing.bottom - t), kPlaceColour);
        }
    }
}
