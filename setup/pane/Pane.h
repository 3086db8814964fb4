// The pane toolkit: a retained tree of rectangles that one window paints
// off-screen and hit-tests itself, with callbacks for look and behaviour.
#pragma once
#include "Qfx.h"

class CPane;
class CPaneWindow;

// Draws the pane; rect is the pane's rectangle in window client coordinates.
typedef int (*PaneDrawProc)(CPane *pPane, CDC *pDC, RECT rect);
// A mouse notification (WM_LBUTTONDOWN, WM_MOUSEMOVE, WM_LBUTTONUP) at a
// point in the space of the pane's m_rect (its parent's child space).
typedef int (*PaneClickProc)(CPane *pPane, UINT nMessage, int x, int y);
// Creates the root pane of a window's tree.
typedef CPane *(*PaneTreeBuilder)();

class CPane : public CObject {
    DECLARE_DYNCREATE(CPane)
public:
    CPane() = default;
    explicit CPane(const char *pszName) : m_strName(pszName) {}
    CPane(const char *pszName, const RECT &rect) : m_strName(pszName), m_rect(rect) {}
    // A pane owns its first child and its next sibling: destroying it destroys
    // its subtree and every later sibling.
    ~CPane() override;
    CPane(const CPane &) = delete;
    CPane &operator=(const CPane &) = delete;

    // Appends the pane as the last child; FALSE if it already has a parent.
    BOOL AddChild(CPane *pChild);
    // Unlinks the pane from its parent, keeping its own children; FALSE without a parent.
    BOOL Detach();
    // The window of the tree that holds the pane, or null.
    CPaneWindow *GetPaneWindow() const;
    // Invalidates (without erasing) pRect in the parent's space, or the whole pane.
    void Invalidate(const RECT *pRect = nullptr);
    // A window client point in the space of this pane's m_rect.
    CPoint ToParentPoint(int x, int y) const;
    // Paints the pane and its subtree where they meet pClip (parent space;
    // null for all); (dx, dy) is the window position of the parent's origin.
    // A root composes everything in a memory context and copies it at once.
    void Paint(CDC *pDC, const RECT *pClip, int dx, int dy);
    // A button press at window client point (x, y): the deepest, topmost
    // pane under it takes it and the mouse capture. TRUE if a pane took it.
    BOOL ButtonDown(int x, int y);

    // Draws this pane only; visible is the repainted part of m_rect (parent space).
    virtual int Draw(CDC *pDC, const RECT &visible, int dx, int dy);
    // A mouse notification at (x, y) in the parent's space.
    virtual int OnMouse(UINT nMessage, int x, int y);

    CString m_strName;
    CRect m_rect;
    CPane *m_pParent = nullptr;
    CPane *m_pFirstChild = nullptr;
    CPane *m_pNextSibling = nullptr;
    CPaneWindow *m_pWindow = nullptr;  // set on the root of a window's tree only
    PaneDrawProc m_pfnDraw = nullptr;
    PaneClickProc m_pfnClick = nullptr;
};

// The pane that took the last button press and holds the capture, or null.
extern CPane *g_pCapturePane;

// A top-level window whose client area is exactly its root pane.
class CPaneWindow : public CFrameWnd {
    DECLARE_DYNCREATE(CPaneWindow)
public:
    // Builds the tree and creates the window (class "K7MAPTUNE") with its
    // top-left corner at (x, y) on the screen.
    CPaneWindow(PaneTreeBuilder pfnBuild, const char *pszTitle, DWORD dwStyle, int x, int y, CWnd *pParent);
    ~CPaneWindow() override;

    CPane *m_pRootPane = nullptr;

protected:
    CPaneWindow() = default;
    void OnPaint();
    void OnLButtonDown(UINT nFlags, CPoint point);
    void OnMouseMove(UINT nFlags, CPoint point);
    void OnLButtonUp(UINT nFlags, CPoint point);
    // The capture went elsewhere before the release (another window took
    // it, a message box, Alt+Tab): the press ends as if released off its pane.
    LRESULT OnCaptureChanged(WPARAM wParam, LPARAM lParam);
    LRESULT OnCancelMode(WPARAM wParam, LPARAM lParam);
    void EndLostPress();
    DECLARE_MESSAGE_MAP()
};
