/*
 * Keeps panes in a tree, paints it from the root down and hands mouse input to the pressed pane. A
 * pane's rectangle is in its parent's child space, so painting adds origins on the way down, while
 * hit-testing and invalidation walk up the parents to convert. A press stores its taker in
 * g_pCapturePane; moves and the release go straight to that pane until the press ends or the
 * capture is lost.
 */
#include "Pane.h"
#include <optional>

CPane *g_pCapturePane = nullptr;

IMPLEMENT_DYNCREATE(CPane, CObject)

CPane::~CPane()
{
    delete m_pFirstChild;
    // Siblings go too, so a pane must be detached before it is deleted on its own.
    delete m_pNextSibling;
}

BOOL CPane::AddChild(CPane *pChild)
{
    if (pChild->m_pParent)
        return FALSE;
    pChild->m_pParent = this;
    pChild->m_pWindow = nullptr;
    CPane **ppLink = &m_pFirstChild;
    while (*ppLink)
        ppLink = &(*ppLink)->m_pNextSibling;
    *ppLink = pChild;
    return TRUE;
}

BOOL CPane::Detach()
{
    if (!m_pParent)
        return FALSE;
    CPane **ppLink = &m_pParent->m_pFirstChild;
    while (*ppLink && *ppLink != this)
        ppLink = &(*ppLink)->m_pNextSibling;
    if (*ppLink)
        *ppLink = m_pNextSibling;
    // Without this, deleting the detached pane would also delete the siblings that stay in the
    // tree.
    m_pNextSibling = nullptr;
    m_pWindow = nullptr;
    m_pParent = nullptr;
    return TRUE;
}

CPaneWindow *CPane::GetPaneWindow() const
{
    const CPane *pRoot = this;
    while (pRoot->m_pParent)
        pRoot = pRoot->m_pParent;
    return pRoot->m_pWindow;
}

void CPane::Invalidate(const RECT *pRect)
{
    CPaneWindow *pWindow = GetPaneWindow();
    if (!pWindow || !pWindow->m_hWnd)
        return;
    CRect rc = pRect ? CRect(*pRect) : m_rect;
    // The rectangle is already in the parent's space, so the sum starts there: left 10 in a parent
    // at 30 under a root at 0 becomes 40.
    for (const CPane *p = m_pParent; p; p = p->m_pParent)
        rc.OffsetRect(p->m_rect.left, p->m_rect.top);
    pWindow->InvalidateRect(&rc, FALSE);
}

CPoint CPane::ToParentPoint(int x, int y) const
{
    for (const CPane *p = m_pParent; p; p = p->m_pParent) {
        x -= p->m_rect.left;
        y -= p->m_rect.top;
    }
    return CPoint(x, y);
}

void CPane::Paint(CDC *pDC, const RECT *pClip, int dx, int dy)
{
    CRect visible = m_rect;
    if (pClip && !visible.IntersectRect(pClip, &m_rect))
        return;

    // The root composes the repainted part of its subtree off-screen and
    // shows it in one copy when the memory context goes.
    std::optional<CMemoryDC> memDC;
    if (!m_pParent)
        memDC.emplace(pDC, visible);
    CDC *pDrawDC = memDC ? &*memDC : pDC;

    // Drawn before the children, which then paint over it in list order, the last one on top.
    Draw(pDrawDC, visible, dx, dy);
    CRect childClip = visible;
    // For a pane whose left is 30, a visible span of 35 to 50 becomes 5 to 20 in its children's
    // space.
    childClip.OffsetRect(-m_rect.left, -m_rect.top);
    for (CPane *pChild = m_pFirstChild; pChild; pChild = pChild->m_pNextSibling)
        pChild->Paint(pDrawDC, &childClip, dx + m_rect.left, dy + m_rect.top);
}

BOOL CPane::ButtonDown(int x, int y)
{
    // Later siblings lie on top: they are tried first.
    if (m_pNextSibling && m_pNextSibling->ButtonDown(x, y))
        return TRUE;
    const CPoint q = ToParentPoint(x, y);
    if (!m_rect.PtInRect(q))
        return FALSE;
    // Children are tried only inside this pane, so a part that sticks out of its parent takes no
    // press.
    if (m_pFirstChild && m_pFirstChild->ButtonDown(x, y))
        return TRUE;
    if (CPaneWindow *pWindow = GetPaneWindow())
        pWindow->SetCapture();
    // Set after SetCapture, which can send WM_CAPTURECHANGED to the window losing the capture:
    // EndLostPress could otherwise end the new press at once.
    g_pCapturePane = this;
    OnMouse(WM_LBUTTONDOWN, q.x, q.y);
    return TRUE;
}

int CPane::Draw(CDC *pDC, const RECT &, int dx, int dy)
{
    if (!m_pfnDraw)
        return 0;
    CRect rc = m_rect;
    rc.OffsetRect(dx, dy);
    return m_pfnDraw(this, pDC, rc);
}

int CPane::OnMouse(UINT nMessage, int x, int y)
{
    return m_pfnClick ? m_pfnClick(this, nMessage, x, y) : 0;
}

IMPLEMENT_DYNCREATE(CPaneWindow, CFrameWnd)

BEGIN_MESSAGE_MAP(CPaneWindow, CFrameWnd)
    ON_WM_PAINT()
    ON_WM_LBUTTONDOWN()
    ON_WM_MOUSEMOVE()
    ON_WM_LBUTTONUP()
    ON_MESSAGE(WM_CAPTURECHANGED, OnCaptureChanged)
    ON_MESSAGE(WM_CANCELMODE, OnCancelMode)
END_MESSAGE_MAP()

CPaneWindow::CPaneWindow(PaneTreeBuilder pfnBuild, const char *pszTitle, DWORD dwStyle, int x, int y,
                         CWnd *pParent)
{
    m_pRootPane = pfnBuild();
    m_pRootPane->m_pWindow = this;
    CRect rc = m_pRootPane->m_rect;
    rc.OffsetRect(x - rc.left, y - rc.top);

    // No CS_DBLCLKS: a quick second click is a second press. No background
    // brush: the panes cover the client area and invalidation never erases.
    HINSTANCE hInstance = AfxGetInstanceHandle();
    const char *pszClass = QfxRegisterWndClass("K7MAPTUNE", CS_VREDRAW, ::LoadCursor(nullptr, IDC_ARROW), nullptr,
                                               ::LoadIconA(hInstance, "MAPTUNE"));
    if (!Create(pszClass, pszTitle, dwStyle, rc, pParent, 0))
        return;
    // AdjustWindowRect ignores extended styles, so a client edge left in place would make the
    // client area smaller than the root pane.
    SetWindowLongPtrA(m_hWnd, GWL_EXSTYLE, GetWindowLongPtrA(m_hWnd, GWL_EXSTYLE) & ~(LONG_PTR)WS_EX_CLIENTEDGE);
    CRect rcWindow = m_pRootPane->m_rect;
    ::AdjustWindowRect(&rcWindow, (DWORD)GetWindowLongPtrA(m_hWnd, GWL_STYLE), FALSE);
    SetWindowPos(nullptr, 0, 0, rcWindow.Width(), rcWindow.Height(), SWP_NOMOVE | SWP_NOACTIVATE | SWP_NOZORDER);
}

CPaneWindow::~CPaneWindow()
{
    delete m_pRootPane;
}

void CPaneWindow::OnPaint()
{
    CPaintDC dc(this);
    m_pRootPane->Paint(&dc, &dc.m_ps.rcPaint, 0, 0);
}

void CPaneWindow::OnLButtonDown(UINT, CPoint point)
{
    m_pRootPane->ButtonDown(point.x, point.y);
}

void CPaneWindow::OnMouseMove(UINT, CPoint point)
{
    if (::GetCapture() != m_hWnd || !g_pCapturePane)
        return;
    const CPoint q = g_pCapturePane->ToParentPoint(point.x, point.y);
    g_pCapturePane->OnMouse(WM_MOUSEMOVE, q.x, q.y);
}

void CPaneWindow::OnLButtonUp(UINT, CPoint point)
{
    if (::GetCapture() != m_hWnd)
        return;
    // Cleared before the capture goes, so that the capture change this
    // causes does not count as a lost press.
    CPane *pPane = g_pCapturePane;
    g_pCapturePane = nullptr;
    ::ReleaseCapture();
    if (!pPane)
        return;
    const CPoint q = pPane->ToParentPoint(point.x, point.y);
    pPane->OnMouse(WM_LBUTTONUP, q.x, q.y);
}

void CPaneWindow::EndLostPress()
{
    CPane *pPane = g_pCapturePane;
    // The capture pane is shared by all pane windows; a window ends only a press in its own tree.
    if (!pPane || pPane->GetPaneWindow() != this)
        return;
    // Cleared before the notifications, so a capture change raised by a callback finds no press to
    // end again.
    g_pCapturePane = nullptr;
    // What a release after dragging off the pane looks like: a button shows
    // itself up and fires nothing.
    const CPoint outside(pPane->m_rect.right, pPane->m_rect.bottom);
    // PtInRect excludes the right and bottom edges, so this corner is outside. The move comes
    // first because it clears the button's pressed bit, which the release tests.
    pPane->OnMouse(WM_MOUSEMOVE, outside.x, outside.y);
    pPane->OnMouse(WM_LBUTTONUP, outside.x, outside.y);
}

LRESULT CPaneWindow::OnCaptureChanged(WPARAM, LPARAM)
{
    EndLostPress();
    return 0;
}

LRESULT CPaneWindow::OnCancelMode(WPARAM wParam, LPARAM lParam)
{
    EndLostPress();
    // The press is already over, so the capture change caused here has nothing left to end.
    if (::GetCapture() == m_hWnd)
        ::ReleaseCapture();
    return DefWindowProc(WM_CANCELMODE, wParam, lParam);
}
