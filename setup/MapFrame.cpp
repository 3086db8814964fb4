/*
 * Runs the tower pick in one window whose chrome is a tree of panes with free draw and click
 * functions. Those functions get just the pane and find the frame through its window. OnAreaPicked
 * replaces the overview and its column by the map view and the tower column, after which PickRow
 * and Confirm work on the view's candidates. Confirm and Cancel set the result and post WM_CLOSE;
 * OnClose passes the result to the owner and destroys the window, and the destructor releases what
 * is left. Columns, row picture and prompt are globals, so the code serves one frame at a time.
 */
#include "MapFrame.h"
#include "AppState.h"
#include "ChannelSetupDlg.h"
#include "DibDraw.h"
#include "PlaceSearchDlg.h"
#include <cstdlib>

CPane *g_pWidePane = nullptr;
CPane *g_pAreaPane = nullptr;
CPicture *g_pRowPicture = nullptr;
// "ＭＳ ゴシック"
const char g_szMapFont[] = "\x82\x6C\x82\x72\x20\x83\x53\x83\x56\x83\x62\x83\x4E";

// "ＴＶ中継塔名"
const char g_szListTitle[] = "\x82\x73\x82\x75\x92\x86\x8C\x70\x93\x83\x96\xBC";

namespace {

const char kTitle[] = "K7TVMAP";
// There is no sizing border because the panes have fixed coordinates. WS_CLIPCHILDREN keeps the
// frame's painting off the overview and the map view.
const DWORD kFrameStyle = WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;
const COLORREF kRowGrey = RGB(192, 192, 192);
const COLORREF kSelectedOutline = RGB(0, 255, 0);
// Names longer than this many bytes get a smaller cell to fit the row.
const int kLongName = 14;

// The map frame whose tree holds the pane: null while the pane's column is
// out of the tree, or when the tree is in another kind of pane window.
CMapFrame *FrameOf(CPane *pPane)
{
    CPaneWindow *pWindow = pPane->GetPaneWindow();
    return pWindow && pWindow->IsKindOf(RUNTIME_CLASS(CMapFrame)) ? static_cast<CMapFrame *>(pWindow) : nullptr;
}

// The frame's map view, which lists the candidates; null before the area pick.
CMapWnd *MapViewOf(CPane *pPane)
{
    CMapFrame *pFrame = FrameOf(pPane);
    return pFrame ? pFrame->m_pMapWnd : nullptr;
}

void RaisedPanel(CDC *pDC, RECT rc)
{
    ::DrawEdge(*pDC, &rc, BDR_RAISEDINNER, BF_RECT | BF_MIDDLE);
}

// Both edge rectangles begin outside the window at -10 and draw one side each, so just the lines
// along the map area show.
int DrawFrameBackground(CPane *, CDC *pDC, RECT rc)
{
    pDC->FillSolidRect(rc, RGB(0, 0, 0));
    // A thin raised border along the top and the left of the map area.
    RECT rcTop = {-10, -10, 483, 1}, rcLeft = {-10, 1, 1, 363};
    ::DrawEdge(*pDC, &rcTop, BDR_RAISEDINNER, BF_BOTTOM);
    ::DrawEdge(*pDC, &rcLeft, BDR_RAISEDINNER, BF_RIGHT);
    return 0;
}

int DrawRaisedPanel(CPane *, CDC *pDC, RECT rc)
{
    RaisedPanel(pDC, rc);
    return 0;
}

int DrawPromptBar(CPane *, CDC *pDC, RECT rc)
{
    RaisedPanel(pDC, rc);
    // PickRow sets the prompt to null, which leaves an empty panel here.
    if (!g_pszPrompt)
        return 0;
    // White text with a black shadow below right.
    DrawLabelText(*pDC, RGB(0, 0, 0), g_szMapFont, 12, 0, g_pszPrompt, &rc, DT_CENTER);
    ::OffsetRect(&rc, -1, -1);
    DrawLabelText(*pDC, RGB(255, 255, 255), g_szMapFont, 12, 0, g_pszPrompt, &rc, DT_CENTER);
    return 0;
}

int DrawListHeader(CPane *, CDC *pDC, RECT rc)
{
    RaisedPanel(pDC, rc);
    // After the offsets the shadow lies at rc.left + 4 and the text at rc.left + 3, both at rc.top
    // + 3. The shadow goes first so that the text covers it.
    RECT rcTitle = {rc.left + 3, rc.top + 1, rc.right - 3, rc.top + 15};
    ::OffsetRect(&rcTitle, 1, 2);
    // Black text with a white shadow to the right.
    DrawLabelText(*pDC, RGB(255, 255, 255), g_szMapFont, 12, 0, g_szListTitle, &rcTitle, DT_LEFT);
    ::OffsetRect(&rcTitle, -1, 0);
    DrawLabelText(*pDC, RGB(0, 0, 0), g_szMapFont, 12, 0, g_szListTitle, &rcTitle, DT_LEFT);
    return 0;
}

int DrawTowerRow(CPane *pPane, CDC *pDC, RECT rc)
{
    pDC->FillSolidRect(rc, kRowGrey);
    // A row is named by its index; rows beyond the candidates stay grey.
    const CMapWnd *pView = MapViewOf(pPane);
    const int nRow = std::atoi(pPane->m_strName);
    if (!pView || nRow < 0 || nRow >= pView->GetCandidateCount())
        return 0;
    // The outline takes the outermost pixel of the row; the rectangle then shrinks by one, so
    // picture and name start inside it.
    if (nRow == pView->GetSelected()) {
        HBRUSH hGreen = ::CreateSolidBrush(kSelectedOutline);
        ::FrameRect(*pDC, &rc, hGreen);
        ::DeleteObject(hGreen);
    }
    ::InflateRect(&rc, -1, -1);
    if (g_pRowPicture)
        g_pRowPicture->Draw(pDC, rc.left, rc.top);
    const char *pszName = pView->GetCandidateName(nRow);
    // The length is in bytes: a name of 14, seven two-byte characters, still gets -12, and one of
    // 15 or more gets -11.
    DrawLabelText(*pDC, RGB(255, 255, 255), g_szMapFont, lstrlenA(pszName) > kLongName ? -11 : -12, 0, pszName, &rc,
                  DT_LEFT);
    return 0;
}

int ClickTowerRow(CPane *pPane, UINT, int, int)
{
    if (CMapFrame *pFrame = FrameOf(pPane))
        pFrame->PickRow(std::atoi(pPane->m_strName));
    return 0;
}

int ClickConfirm(CPane *pPane, UINT, int, int)
{
    if (CMapFrame *pFrame = FrameOf(pPane))
        pFrame->Confirm();
    return 0;
}

int ClickCancelTowerPick(CPane *pPane, UINT, int, int)
{
    if (CMapFrame *pFrame = FrameOf(pPane))
        pFrame->Cancel();
    return 0;
}

int ClickCancelAreaPick(CPane *pPane, UINT, int, int)
{
    // Nothing has set m_bResult during the area pick, so it is still FALSE when OnClose reports
    // it.
    if (CMapFrame *pFrame = FrameOf(pPane))
        pFrame->PostMessage(WM_CLOSE);
    return 0;
}

int ClickFindPlace(CPane *pPane, UINT, int, int)
{
    if (CMapFrame *pFrame = FrameOf(pPane))
        pFrame->FindPlace();
    return 0;
}

// A click function has no argument for the key, so each arrow gets its own instance. The posted
// message arrives in OnKeyDown just as a real key press does.
template <UINT nKey>
int ClickArrow(CPane *pPane, UINT, int, int)
{
    if (CMapFrame *pFrame = FrameOf(pPane))
        pFrame->PostMessage(WM_KEYDOWN, nKey, 0);
    return 0;
}

// A child window object that outlived the frame's window: its window takes
// it along (it deletes itself), or without a window it is deleted here.
template <class TChild>
void EndChild(TChild *&pChild)
{
    // The pointer is taken by reference, so the frame's member itself ends as null and a second
    // call does nothing.
    if (pChild) {
        if (IsLiveWindow(pChild))
            pChild->DestroyWindow();
        else
            delete pChild;
    }
    pChild = nullptr;
}

// With a null parent the pane stays outside any tree, as the root and the "AREA" column need.
CPane *AddPane(CPane *pParent, CPane *pPane, PaneDrawProc pfnDraw, PaneClickProc pfnClick)
{
    pPane->m_pfnDraw = pfnDraw;
    pPane->m_pfnClick = pfnClick;
    if (pParent)
        pParent->AddChild(pPane);
    return pPane;
}

CPane *AddButton(CPane *pParent, const char *pszName, int x, int y, const char *pszFace, PaneClickProc pfnClick)
{
    CButtonPane *pButton = new CButtonPane(pszName, x, y, nullptr, nullptr, pszFace);
    pButton->m_wFlags |= PBF_3D;
    return AddPane(pParent, pButton, nullptr, pfnClick);
}

} // namespace

BITMAPINFO *LoadMapColourHeader()
{
    FILE *pFile = std::fopen(ModuleFilePath("TVMAP.JPN"), "rb");
    if (!pFile)
        return nullptr;
    // GPTR memory is fixed, so the returned handle is itself the pointer and GlobalFree accepts it
    // unchanged.
    BITMAPINFO *pHeader = static_cast<BITMAPINFO *>(::GlobalAlloc(GPTR, kMapHeaderSize));
    // On a header that is refused the memory is freed here and null returned, so the caller has
    // nothing to release. The file is closed either way.
    if (pHeader && !ReadMapHeader(pFile, reinterpret_cast<uint8_t *>(pHeader))) {
        ::GlobalFree(pHeader);
        pHeader = nullptr;
    }
    std::fclose(pFile);
    return pHeader;
}

// The base constructor takes this as a plain function, so it has no frame to work with and leaves
// the columns and the row picture in globals. The "AREA" column is not reachable from the returned
// root.
CPane *BuildMapFrameTree()
{
    g_pRowPicture = CPicture::Find("MADO");
    CPane *pRoot = AddPane(nullptr, new CPane("MAPFRAME", CRect(0, 0, 583, 394)), DrawFrameBackground, nullptr);
    AddPane(pRoot, new CPane("LEFT", CRect(-1, 363, 482, 395)), DrawPromptBar, nullptr);
    AddPane(pRoot, new CPane("LEFT", CRect(483, 363, 584, 395)), DrawRaisedPanel, nullptr);

    g_pWidePane = AddPane(pRoot, new CPane("WIDE", CRect(483, -1, 584, 362)), nullptr, nullptr);
    AddPane(g_pWidePane, new CPane("", CRect(0, 0, 101, 341)), DrawRaisedPanel, nullptr);
    AddButton(g_pWidePane, "CANCEL", 0, 342, "MAPCAN", ClickCancelAreaPick);
    // Over the bottom of the empty panel, where "MAPOK" sits in the tower pick.
    AddButton(g_pWidePane, "FIND", 0, 320, "MAPFIND", ClickFindPlace);

    // Built whole now, shown in place of "WIDE" after the area pick.
    g_pAreaPane = AddPane(nullptr, new CPane("AREA", CRect(483, -1, 584, 361)), nullptr, nullptr);
    AddPane(g_pAreaPane, new CPane("", CRect(0, 0, 101, 217)), DrawListHeader, nullptr);
    for (int i = 0; i < 10; ++i) {
        // A single digit names the row, so this scheme ends at ten rows; DrawTowerRow and
        // ClickTowerRow turn the name back into the index.
        const char szName[2] = {(char)('0' + i), '\0'};
        CButtonPane *pRow = new CButtonPane(szName, 2, 18 + 18 * i, nullptr, nullptr, nullptr);
        // Row 0 spans 18 to 36 and row 9 spans 180 to 198, inside the header panel's height of
        // 217.
        pRow->m_rect = CRect(2, 18 + 18 * i, 97, 36 + 18 * i);
        pRow->m_wFlags |= PBF_ACTONPRESS;
        AddPane(g_pAreaPane, pRow, DrawTowerRow, ClickTowerRow);
    }
    CPane *pMove = AddPane(g_pAreaPane, new CPicPane("MOVE", 0, 218, "MAPMOVE"), nullptr, nullptr);
    AddButton(pMove, "", 35, 0, "CLUP", ClickArrow<VK_UP>);
    AddButton(pMove, "", 0, 35, "CLLEFT", ClickArrow<VK_LEFT>);
    AddButton(pMove, "", 68, 35, "CLRIGHT", ClickArrow<VK_RIGHT>);
    AddButton(pMove, "", 35, 68, "CLDOWN", ClickArrow<VK_DOWN>);
    AddButton(g_pAreaPane, "", 0, 320, "MAPOK", ClickConfirm);
    AddButton(g_pAreaPane, "", 0, 342, "MAPCAN", ClickCancelTowerPick);
    return pRoot;
}

void CentreWindowOver(CWnd *pWnd, CWnd *pOwner)
{
    if (!pWnd->m_hWnd)
        return;
    CRect rcFrame, rcOwner, rcWork;
    pWnd->GetWindowRect(&rcFrame);
    if (IsLiveWindow(pOwner))
        pOwner->GetWindowRect(&rcOwner);
    else
        ::SystemParametersInfoA(SPI_GETWORKAREA, 0, &rcOwner, 0);
    ::SystemParametersInfoA(SPI_GETWORKAREA, 0, &rcWork, 0);
    // For a frame 600 wide over an owner from 800 to 1200, x is (2000 - 600) / 2 = 700; with a
    // work area ending at 1024 it is then pulled back to 424.
    int x = (rcOwner.left + rcOwner.right - rcFrame.Width()) / 2;
    int y = (rcOwner.top + rcOwner.bottom - rcFrame.Height()) / 2;
    // Keep the caption on the screen.
    x = x + rcFrame.Width() > rcWork.right ? rcWork.right - rcFrame.Width() : x;
    y = y + rcFrame.Height() > rcWork.bottom ? rcWork.bottom - rcFrame.Height() : y;
    // Left and top are applied last so that they win when the window is larger than the work area,
    // which keeps the start of the caption in view.
    x = x < rcWork.left ? rcWork.left : x;
    y = y < rcWork.top ? rcWork.top : y;
    pWnd->SetWindowPos(nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

IMPLEMENT_DYNAMIC(CMapFrame, CPaneWindow)

BEGIN_MESSAGE_MAP(CMapFrame, CPaneWindow)
    ON_WM_CLOSE()
    ON_WM_DESTROY()
    ON_WM_KEYDOWN()
    ON_WM_PALETTECHANGED()
    ON_WM_QUERYNEWPALETTE()
END_MESSAGE_MAP()

CMapFrame::CMapFrame(CWnd *pOwner) : CPaneWindow(BuildMapFrameTree, kTitle, kFrameStyle, 0, 0, pOwner)
{
    g_pszPrompt = g_szHomePrompt;
    m_pOwner = pOwner;
    CentreWindowOver(this, m_pOwner);
    m_pbmiHeader = LoadMapColourHeader();
    // Without the header the frame still opens, with no palette, and the map view is later given
    // the null pointer.
    if (m_pbmiHeader)
        m_hPalette = CreateDibPalette(m_pbmiHeader, kMapHeaderSize);
    m_pWideWnd = new CWideWnd(this, 1);
    // Together with the destructor, which enables the owner again, this makes the frame modal
    // without a message loop of its own.
    if (m_pOwner)
        m_pOwner->EnableWindow(FALSE);
    ShowWindow(SW_SHOW);
}

CMapFrame::~CMapFrame()
{
    delete g_pRowPicture;
    g_pRowPicture = nullptr;
    // The child windows normally went with the frame's window and told us so.
    EndChild(m_pMapWnd);
    EndChild(m_pWideWnd);
    // The column outside the tree is ours; the other goes with the tree.
    for (CPane **ppColumn : {&g_pAreaPane, &g_pWidePane}) {
        if (*ppColumn && !(*ppColumn)->GetPaneWindow())
            delete *ppColumn;
        *ppColumn = nullptr;
    }
    // Header and palette are released after the child windows have ended, because the map view was
    // given this header pointer.
    if (m_pbmiHeader)
        ::GlobalFree(m_pbmiHeader);
    if (m_hPalette)
        ::DeleteObject(m_hPalette);
    if (IsLiveWindow(m_pOwner)) {
        m_pOwner->EnableWindow(TRUE);
        m_pOwner->Invalidate(TRUE);
        ::SetActiveWindow(m_pOwner->m_hWnd);
    }
    CPicture::DeleteAll();
}

void CMapFrame::InvalidateTowerList()
{
    if (g_pAreaPane)
        g_pAreaPane->Invalidate(nullptr);
}

// Used by the overview's pick and by ChoosePlace. The exchange also swaps ownership: "WIDE" is
// detached and left for the destructor to delete, while "AREA" now goes with the tree.
void CMapFrame::OnAreaPicked(int nTileX, int nTileY)
{
    if (m_pWideWnd)
        m_pWideWnd->DestroyWindow();
    m_pWideWnd = nullptr;
    // The view is made before the column is swapped in, so the rows have candidates to ask for
    // when they are painted.
    m_pMapWnd = new CMapWnd(this, nTileX, nTileY, m_pbmiHeader);
    g_pWidePane->Detach();
    m_pRootPane->AddChild(g_pAreaPane);
    Invalidate(TRUE);
}

void CMapFrame::PickRow(int nRow)
{
    // The grey rows beyond the candidates can be pressed too; such a press changes nothing.
    if (!m_pMapWnd || nRow >= m_pMapWnd->GetCandidateCount())
        return;
    if (nRow != m_pMapWnd->GetSelected()) {
        m_pMapWnd->SetSelected(nRow);
        g_pAreaPane->Invalidate(nullptr);
        m_pMapWnd->Invalidate(TRUE);
    }
    // A press on the row already selected clears the prompt as well.
    g_pszPrompt = nullptr;
    Invalidate(TRUE);
}

void CMapFrame::Confirm()
{
    if (!m_pMapWnd)
        return;
    const int nCount = m_pMapWnd->GetCandidateCount(), nSelected = m_pMapWnd->GetSelected();
    // With no candidate to take, the frame beeps and stays open. Otherwise band 1 stores the name
    // as the VHF tower and any other band as the UHF tower.
    if (nCount < 1 || nSelected >= nCount) {
        ::MessageBeep(MB_OK);
        return;
    }
    (g_nBand == 1 ? g_strCurVhfTower : g_strCurUhfTower) = m_pMapWnd->GetCandidateName(nSelected);
    m_bResult = TRUE;
    PostMessage(WM_CLOSE);
}

void CMapFrame::Cancel()
{
    m_bResult = FALSE;
    PostMessage(WM_CLOSE);
}

void CMapFrame::FindPlace()
{
    // The search belongs to the area pick and does nothing once the overview has gone.
    if (!m_pWideWnd)
        return;
    CPlaceSearchDlg dlg(this);
    if (dlg.DoModal() == IDOK)
        ChoosePlace(dlg.GetChosen());
}

void CMapFrame::ChoosePlace(const Place &place)
{
    // With 160 x 120 tiles, pixel 2000, 1000 lies in tile 12, 8. If that tile comes back
    // unchanged, the click below is at 2000 - 11 * 160 = 240 and 1000 - 7 * 120 = 160, since the
    // view starts one tile before the picked one.
    const CPoint tile = CWideWnd::PickableTile(place.nX / kMapTileWidth, place.nY / kMapTileHeight);
    OnAreaPicked(tile.x, tile.y);
    if (!m_pMapWnd)
        return;
    // The view's own click: an office in the outer ring scrolls the view to it first.
    m_pMapWnd->OnLButtonDown(MK_LBUTTON, CPoint(place.nX - (tile.x - 1) * kMapTileWidth,
                                                place.nY - (tile.y - 1) * kMapTileHeight));
    // The mark is given in map pixels, unlike the click, which needed view coordinates.
    m_pMapWnd->MarkPlace(place.nX, place.nY);
}

void CMapFrame::OnClose()
{
    // Posted before DestroyWindow, while the frame's members can still be read. A posted message
    // reaches the owner even though it is disabled.
    if (m_pOwner)
        m_pOwner->PostMessage(WM_COMMAND, ID_MAP_CLOSED, m_bResult);
    DestroyWindow();
}

void CMapFrame::OnDestroy()
{
    // Palette news for a window that is going away would reach a dead object.
    MSG msg;
    while (::PeekMessageA(&msg, m_hWnd, WM_PALETTECHANGED, WM_PALETTECHANGED, PM_REMOVE)) {
    }
    DefWindowProc(WM_DESTROY, 0, 0);
}

void CMapFrame::PostNcDestroy()
{
    g_pMapFrame = nullptr;
    CPaneWindow::PostNcDestroy();
}

void CMapFrame::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    // Keys do nothing until the area pick has made a map view.
    if (m_pMapWnd)
        m_pMapWnd->OnKeyDown(nChar, nRepCnt, nFlags);
}

void CMapFrame::OnPaletteChanged(HWND hFocusWnd)
{
    // A change that the frame or its child caused is ignored; repainting for it would realise the
    // palette again and could go on without end.
    if (hFocusWnd == m_hWnd || ::IsChild(m_hWnd, hFocusWnd))
        return;
    for (int nId = 1; nId <= 2; ++nId)
        if (HWND hChild = GetDlgItem(nId))
            ::InvalidateRect(hChild, nullptr, TRUE);
}

BOOL CMapFrame::OnQueryNewPalette()
{
    {
        // The inner braces end the palette scope and then its DC before the default handling runs.
        CClientDC dc(this);
        CMapPaletteScope realise(this, this, &dc);
    }
    return (BOOL)DefWindowProc(WM_QUERYNEWPALETTE, 0, 0);
}
