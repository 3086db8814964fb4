// The pane tree: ownership, order, coordinates, off-screen painting with
// clipping, hit testing, and the pane window's mouse capture and size.
#include "DibCanvas.h"
#include "ImportEntry.h"
#include "Pane.h"
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// What the callbacks saw, in order.
std::vector<std::string> g_log;

// Returns a copy of the name, so a log entry stays valid after its pane is deleted.
std::string Name(CPane *p) { return std::string((const char *)p->m_strName); }

// Logs the message, the point as the pane received it and whether g_pCapturePane was set at the
// moment of the call, for example "Q down 15,15 captured". The suffix lets a test check the order
// in which capture is taken or dropped and the callback runs.
int LogClick(CPane *p, UINT nMessage, int x, int y)
{
    // Any message other than a press or a move is logged as "up".
    const char *what = nMessage == WM_LBUTTONDOWN ? "down" : nMessage == WM_MOUSEMOVE ? "move" : "up";
    g_log.push_back(Name(p) + " " + what + " " + std::to_string(x) + "," + std::to_string(y) +
                    (g_pCapturePane ? " captured" : ""));
    return 0;
}

// Fills the pane's rectangle with a colour that its name's first letter picks.
COLORREF ColourOf(CPane *p)
{
    static const COLORREF colours[] = {RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 255), RGB(255, 255, 0),
                                       RGB(0, 255, 255), RGB(255, 0, 255)};
    // A gives red, B green, C blue, D yellow, and the cycle restarts at G. The name must begin
    // with 'A' or a later character, since a smaller one would give a negative index.
    return colours[(p->m_strName[0] - 'A') % 6];
}

// Logs the rectangle exactly as it was passed in, before the DC clips anything, so the log shows
// which panes were visited and the canvas shows which pixels really changed.
int FillDraw(CPane *p, CDC *pDC, RECT rc)
{
    g_log.push_back(Name(p) + " draw " + std::to_string(rc.left) + "," + std::to_string(rc.top) + "-" +
                    std::to_string(rc.right) + "," + std::to_string(rc.bottom));
    pDC->FillSolidRect(rc, ColourOf(p));
    return 0;
}

// The rectangle is relative to the parent pane. The caller owns the result until AddChild hands it
// to a parent, which then deletes it.
CPane *MakePane(const char *name, int l, int t, int r, int b)
{
    CPane *p = new CPane(name, CRect(l, t, r, b));
    p->m_pfnDraw = FillDraw;
    p->m_pfnClick = LogClick;
    return p;
}

// Counts destructions.
int g_nDeleted = 0;
struct CountedPane : CPane {
    explicit CountedPane(const char *name) : CPane(name, CRect(0, 0, 10, 10)) {}
    ~CountedPane() override { ++g_nDeleted; }
};

// Paints a root pane onto the canvas as the window would, with an optional clip.
void PaintOnto(CPane *pRoot, DibCanvas &canvas, const RECT *pClip = nullptr)
{
    CDC dc;
    dc.Attach(canvas.dc());
    pRoot->Paint(&dc, pClip, 0, 0);
    // A CDC deletes the DC it still holds when it is destroyed, so the canvas's DC has to be taken
    // back first.
    dc.Detach();
}

// Follows the sibling links from the first child, so the names come out in the list's own order.
std::vector<std::string> ChildNames(CPane *p)
{
    std::vector<std::string> names;
    for (CPane *c = p->m_pFirstChild; c; c = c->m_pNextSibling)
        names.push_back(Name(c));
    return names;
}

class PaneTree : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_log.clear();
        // The log and the capture pane are globals. A test may end with the capture still pointing
        // at a pane it has deleted, so each test starts from null. g_nDeleted is not reset here;
        // tests that count set it to 0 themselves.
        g_pCapturePane = nullptr;
    }
};

TEST_F(PaneTree, AddChildAppendsAndRefusesPanesWithAParent)
{
    CPane root("R"), other("O");
    CPane *a = new CPane("A"), *b = new CPane("B"), *c = new CPane("C");
    // Only a non-null marker for AddChild to clear. The address is not that of a CPaneWindow and
    // must not be dereferenced.
    c->m_pWindow = reinterpret_cast<CPaneWindow *>(&root);  // a root of another window before
    EXPECT_TRUE(root.AddChild(a));
    EXPECT_TRUE(root.AddChild(b));
    EXPECT_TRUE(root.AddChild(c));
    EXPECT_EQ(c->m_pWindow, nullptr);
    EXPECT_EQ(c->m_pParent, &root);
    // A refused AddChild must change neither tree: B stays with its first parent and the other
    // pane stays childless.
    EXPECT_FALSE(other.AddChild(b));
    EXPECT_EQ(b->m_pParent, &root);
    EXPECT_EQ(ChildNames(&root), (std::vector<std::string>{"A", "B", "C"}));
    EXPECT_EQ(other.m_pFirstChild, nullptr);
}

TEST_F(PaneTree, DetachKeepsTheOrderOfTheOthers)
{
    // Head, middle and tail of the list are tried in turn, because each is unlinked through a
    // different pointer. The root is rebuilt for each.
    for (const char *which : {"A", "B", "C"}) {
        CPane root("R");
        CPane *panes[3] = {new CPane("A"), new CPane("B"), new CPane("C")};
        for (CPane *p : panes)
            root.AddChild(p);
        CPane *pDetached = panes[which[0] - 'A'];
        pDetached->AddChild(new CPane("child"));
        ASSERT_TRUE(pDetached->Detach());
        EXPECT_EQ(pDetached->m_pParent, nullptr);
        EXPECT_EQ(pDetached->m_pNextSibling, nullptr);
        EXPECT_EQ(ChildNames(pDetached), std::vector<std::string>{"child"});
        std::vector<std::string> rest = {"A", "B", "C"};
        rest.erase(rest.begin() + (which[0] - 'A'));
        EXPECT_EQ(ChildNames(&root), rest) << which;
        EXPECT_FALSE(pDetached->Detach());
        // After Detach the pane belongs to the caller; root deletes only the two that remain.
        delete pDetached;
    }
}

TEST_F(PaneTree, DeletingAPaneDeletesItsSubtreeAndLaterSiblings)
{
    CPane root("R");
    CountedPane *a = new CountedPane("A"), *b = new CountedPane("B"), *c = new CountedPane("C");
    root.AddChild(a);
    root.AddChild(b);
    root.AddChild(c);
    b->AddChild(new CountedPane("B1"));
    b->AddChild(new CountedPane("B2"));

    // Detached: only its own subtree.
    g_nDeleted = 0;
    c->Detach();
    c->AddChild(new CountedPane("C1"));
    delete c;
    // C and C1. Detach cleared C's sibling link, so the deletion cannot reach A or B.
    EXPECT_EQ(g_nDeleted, 2);

    // Still linked: A takes its later sibling B and B's children along.
    g_nDeleted = 0;
    // A is deleted by hand while still linked, so root must forget it first or its destructor
    // would delete the same panes again.
    root.m_pFirstChild = nullptr;
    delete a;
    // A, B, B1 and B2.
    EXPECT_EQ(g_nDeleted, 4);
}

TEST_F(PaneTree, PointsAndDrawRectanglesAddTheAncestorsOffsets)
{
    CPane *root = MakePane("A", 3, 4, 103, 84);
    CPane *mid = MakePane("B", 10, 20, 60, 70);
    CPane *leaf = MakePane("C", 5, 6, 15, 16);
    root->AddChild(mid);
    mid->AddChild(leaf);
    // The leaf's own offset (5,6) is not subtracted, so the result can be compared directly with
    // its m_rect.
    EXPECT_EQ(leaf->ToParentPoint(30, 40), CPoint(17, 16));  // minus root (3,4) and mid (10,20)
    EXPECT_EQ(root->ToParentPoint(30, 40), CPoint(30, 40));

    DibCanvas canvas(120, 100);
    PaintOnto(root, canvas);
    // Each parent draws before its children, and offsets add up on the way down: B starts at 3+10,
    // 4+20 = 13,24 and C at 13+5, 24+6 = 18,30.
    EXPECT_EQ(g_log, (std::vector<std::string>{"A draw 3,4-103,84", "B draw 13,24-63,74", "C draw 18,30-28,40"}));
    EXPECT_EQ(canvas.At(18, 30), RGB(0, 0, 255));
    EXPECT_EQ(canvas.At(17, 30), RGB(0, 255, 0));
    EXPECT_EQ(canvas.At(13, 24), RGB(0, 255, 0));
    EXPECT_EQ(canvas.At(3, 4), RGB(255, 0, 0));
    EXPECT_EQ(canvas.At(2, 4), RGB(0x11, 0x22, 0x33));  // outside the root: untouched
    // Right edges are exclusive: x = 103 is the first column outside the root.
    EXPECT_EQ(canvas.At(103, 50), RGB(0x11, 0x22, 0x33));
    delete root;
}

TEST_F(PaneTree, LaterSiblingsPaintOnTop)
{
    CPane *root = MakePane("A", 0, 0, 50, 50);
    root->AddChild(MakePane("B", 0, 0, 30, 30));
    root->AddChild(MakePane("C", 20, 20, 40, 40));
    DibCanvas canvas(50, 50);
    PaintOnto(root, canvas);
    // (25,25) lies in both children and shows C, the later one; (19,19) lies in B alone.
    EXPECT_EQ(canvas.At(25, 25), RGB(0, 0, 255));
    EXPECT_EQ(canvas.At(19, 19), RGB(0, 255, 0));
    delete root;
}

TEST_F(PaneTree, APartialRepaintDrawsOnlyWhatMeetsTheClip)
{
    CPane *root = MakePane("A", 0, 0, 100, 80);
    CPane *left = MakePane("B", 0, 0, 40, 80);
    CPane *right = MakePane("C", 60, 0, 100, 80);
    root->AddChild(left);
    root->AddChild(right);
    left->AddChild(MakePane("D", 5, 5, 20, 20));
    DibCanvas canvas(100, 80);
    const RECT clip = {70, 10, 90, 30};
    PaintOnto(root, canvas, &clip);
    // The left subtree is skipped whole; the panes drawn still get their full rectangles.
    EXPECT_EQ(g_log, (std::vector<std::string>{"A draw 0,0-100,80", "C draw 60,0-100,80"}));
    EXPECT_EQ(canvas.Count(clip, RGB(0, 0, 255)), 20 * 20);
    // Outside the clip nothing changes.
    EXPECT_EQ(canvas.At(69, 10), RGB(0x11, 0x22, 0x33));
    // The clip's right and bottom edges, 90 and 30, are exclusive as well.
    EXPECT_EQ(canvas.At(90, 10), RGB(0x11, 0x22, 0x33));
    EXPECT_EQ(canvas.At(70, 30), RGB(0x11, 0x22, 0x33));
    EXPECT_EQ(canvas.At(10, 10), RGB(0x11, 0x22, 0x33));
    delete root;
}

TEST_F(PaneTree, TheDeepestTopmostPaneUnderThePointTakesThePress)
{
    CPane *root = MakePane("R", 10, 10, 110, 110);
    CPane *a = MakePane("A", 0, 0, 50, 50);
    CPane *b = MakePane("B", 40, 40, 90, 90);  // overlaps A, added later
    // In root coordinates this pane covers (70,15)-(90,35).
    CPane *silent = new CPane("S", CRect(60, 5, 80, 25));  // no callbacks at all
    root->AddChild(a);
    root->AddChild(b);
    root->AddChild(silent);
    a->AddChild(MakePane("A1", 10, 10, 20, 20));
    // Points go in relative to the root's parent and are logged relative to the taker's parent.
    // For A1, (25,25) less the root's (10,10) and A's (0,0) gives 15,15; the root itself logs its
    // point unchanged.
    const struct { int x, y; const char *taker; const char *log; } cases[] = {
        {25, 25, "A1", "A1 down 15,15 captured"},      // inside the child of A
        {20, 20, "A1", "A1 down 10,10 captured"},      // left/top edge inclusive
        {30, 30, "A", "A down 20,20 captured"},        // A1's right/bottom edge is outside
        {55, 55, "B", "B down 45,45 captured"},        // overlap: the later sibling
        {59, 59, "B", "B down 49,49 captured"},
        {60, 60, "B", "B down 50,50 captured"},        // A's corner is outside A
        {75, 20, "S", ""},                             // swallowed by a pane without callback
        {15, 105, "R", "R down 15,105 captured"},      // only the root
    };
    for (const auto &c : cases) {
        g_log.clear();
        // No release is sent between cases, so the capture of the previous press has to be dropped
        // by hand.
        g_pCapturePane = nullptr;
        EXPECT_TRUE(root->ButtonDown(c.x, c.y)) << c.x << "," << c.y;
        // Even the pane without a click callback takes the capture; only the log stays empty for
        // it.
        ASSERT_NE(g_pCapturePane, nullptr);
        EXPECT_EQ(Name(g_pCapturePane), c.taker) << c.x << "," << c.y;
        EXPECT_EQ(g_log, c.log[0] ? std::vector<std::string>{c.log} : std::vector<std::string>{});
    }
    g_pCapturePane = nullptr;
    EXPECT_FALSE(root->ButtonDown(110, 50));  // the root's right edge
    EXPECT_FALSE(root->ButtonDown(9, 50));
    EXPECT_EQ(g_pCapturePane, nullptr);
    delete root;
}

// A window with the tree R (0,0,200,150) > P (20,30,120,130) > Q (10,10,40,40).
CPane *BuildTree()
{
    CPane *root = MakePane("R", 0, 0, 200, 150);
    CPane *p = MakePane("P", 20, 30, 120, 130);
    root->AddChild(p);
    p->AddChild(MakePane("Q", 10, 10, 40, 40));
    return root;
}

struct CountedRoot : CPane {
    CountedRoot() : CPane("R", CRect(0, 0, 77, 55)) {}
    ~CountedRoot() override { ++g_nDeleted; }
};
// CPaneWindow takes a function that builds the root pane, not a finished pane.
CPane *BuildCounted() { return new CountedRoot; }

TEST_F(PaneTree, WindowClientAreaIsTheRootPaneAndTheClassIsBare)
{
    // The caption and sizing frame take up room outside the client area, so a client area of
    // exactly 200 x 150 shows that the window was made larger than its root pane. The position
    // (40,50) is that of the outer frame.
    CPaneWindow *pWnd = new CPaneWindow(BuildTree, "panes", WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME,
                                        40, 50, nullptr);
    ASSERT_NE(pWnd->m_hWnd, nullptr);
    RECT rcClient, rcWindow;
    GetClientRect(pWnd->m_hWnd, &rcClient);
    GetWindowRect(pWnd->m_hWnd, &rcWindow);
    EXPECT_EQ(rcClient.right, 200);
    EXPECT_EQ(rcClient.bottom, 150);
    EXPECT_EQ(rcWindow.left, 40);
    EXPECT_EQ(rcWindow.top, 50);
    EXPECT_EQ(GetWindowLongPtrA(pWnd->m_hWnd, GWL_EXSTYLE) & WS_EX_CLIENTEDGE, 0);
    char szClass[32];
    GetClassNameA(pWnd->m_hWnd, szClass, sizeof szClass);
    EXPECT_STREQ(szClass, "K7MAPTUNE");
    // The style is compared whole, so CS_DBLCLKS is absent too: the second press of a double click
    // arrives as a plain WM_LBUTTONDOWN.
    EXPECT_EQ(GetClassLongPtrA(pWnd->m_hWnd, GCL_STYLE), (ULONG_PTR)CS_VREDRAW);
    // With no background brush the system does not erase before a paint, so the panes have to
    // cover the client area themselves.
    EXPECT_EQ(GetClassLongPtrA(pWnd->m_hWnd, GCLP_HBRBACKGROUND), 0u);
    EXPECT_EQ(GetClassLongPtrA(pWnd->m_hWnd, GCLP_HICON), 0u);
    EXPECT_EQ(pWnd->m_pRootPane->m_pWindow, pWnd);
    // Only the root holds the window pointer; Q, two levels down, finds it through its ancestors.
    EXPECT_EQ(pWnd->m_pRootPane->m_pFirstChild->m_pFirstChild->GetPaneWindow(), pWnd);
    pWnd->DestroyWindow();

    // The window deletes its tree with itself; a second window reuses the class.
    g_nDeleted = 0;
    pWnd = new CPaneWindow(BuildCounted, "", WS_POPUP | WS_BORDER, 0, 0, nullptr);
    GetClientRect(pWnd->m_hWnd, &rcClient);
    EXPECT_EQ(rcClient.right, 77);
    EXPECT_EQ(rcClient.bottom, 55);
    pWnd->DestroyWindow();
    EXPECT_EQ(g_nDeleted, 1);
}

// Whatever gives the window a sunken client edge at its creation (here a
// stand-in for CreateWindowExA), the pane window takes it away: the client
// area stays the root pane's size.
decltype(&CreateWindowExA) g_pfnCreateWindowExA = nullptr;  // the real one while the stand-in is in place

HWND WINAPI CreateWithClientEdge(DWORD dwExStyle, LPCSTR pszClass, LPCSTR pszName, DWORD dwStyle, int x, int y,
                                 int cx, int cy, HWND hParent, HMENU hMenu, HINSTANCE hInstance, LPVOID pParam)
{
    return g_pfnCreateWindowExA(dwExStyle | WS_EX_CLIENTEDGE, pszClass, pszName, dwStyle, x, y, cx, cy, hParent,
                                hMenu, hInstance, pParam);
}

TEST_F(PaneTree, AClientEdgeGivenAtCreationIsRemoved)
{
    CPaneWindow *pWnd;
    {
        testsupport::ImportStandIn edge("CreateWindowExA", reinterpret_cast<void *>(CreateWithClientEdge));
        g_pfnCreateWindowExA = reinterpret_cast<decltype(&CreateWindowExA)>(edge.Real());
        pWnd = new CPaneWindow(BuildTree, "panes", WS_OVERLAPPED | WS_CAPTION, 0, 0, nullptr);
    }
    ASSERT_NE(pWnd->m_hWnd, nullptr);
    EXPECT_EQ(GetWindowLongPtrA(pWnd->m_hWnd, GWL_EXSTYLE) & WS_EX_CLIENTEDGE, 0);
    RECT rcClient;
    GetClientRect(pWnd->m_hWnd, &rcClient);
    EXPECT_EQ(rcClient.right, 200);
    EXPECT_EQ(rcClient.bottom, 150);
    pWnd->DestroyWindow();
}

TEST_F(PaneTree, ThePressingPaneGetsMovesAndTheReleaseUnderCapture)
{
    CPaneWindow *pWnd = new CPaneWindow(BuildTree, "", WS_POPUP, 0, 0, nullptr);
    HWND hWnd = pWnd->m_hWnd;
    // A move without a press goes nowhere.
    SendMessageA(hWnd, WM_MOUSEMOVE, 0, MAKELPARAM(40, 50));
    EXPECT_TRUE(g_log.empty());

    SendMessageA(hWnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(35, 45));
    EXPECT_EQ(GetCapture(), hWnd);
    ASSERT_NE(g_pCapturePane, nullptr);
    EXPECT_EQ(Name(g_pCapturePane), "Q");
    // Far outside the pane and the window: still Q, in Q's parent space.
    SendMessageA(hWnd, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(-30, 300));
    SendMessageA(hWnd, WM_LBUTTONUP, 0, MAKELPARAM(190, 140));
    EXPECT_EQ(GetCapture(), nullptr);
    EXPECT_EQ(g_pCapturePane, nullptr);
    // The release is reported after the capture pane was cleared.
    EXPECT_EQ(g_log, (std::vector<std::string>{"Q down 15,15 captured", "Q move -50,270 captured", "Q up 170,110"}));

    // Another window takes the capture: the press ends as a release off the
    // pane (its far corner, outside it), and later moves and releases are not ours.
    g_log.clear();
    SendMessageA(hWnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(150, 100));
    HWND hOther = CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 5, 5, nullptr, nullptr, nullptr, nullptr);
    SetCapture(hOther);
    EXPECT_EQ(g_pCapturePane, nullptr);
    SendMessageA(hWnd, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(10, 10));
    SendMessageA(hWnd, WM_LBUTTONUP, 0, MAKELPARAM(10, 10));
    EXPECT_EQ(g_log, (std::vector<std::string>{"R down 150,100 captured", "R move 200,150", "R up 200,150"}));
    ReleaseCapture();
    DestroyWindow(hOther);
    pWnd->DestroyWindow();
}

TEST_F(PaneTree, InvalidateMarksTheWindowAreaWithoutErasing)
{
    CPaneWindow *pWnd = new CPaneWindow(BuildTree, "", WS_POPUP | WS_VISIBLE, 0, 0, nullptr);
    HWND hWnd = pWnd->m_hWnd;
    UpdateWindow(hWnd);
    g_log.clear();
    ValidateRect(hWnd, nullptr);
    CPane *q = pWnd->m_pRootPane->m_pFirstChild->m_pFirstChild;
    q->Invalidate();
    RECT rc;
    ASSERT_TRUE(GetUpdateRect(hWnd, &rc, FALSE));
    EXPECT_EQ(CRect(rc).left, 30);
    EXPECT_EQ(rc.top, 40);
    EXPECT_EQ(rc.right, 60);
    EXPECT_EQ(rc.bottom, 70);

    // A rectangle is in the pane's parent space: offset by P's corner and R's.
    const RECT part = {2, 2, 10, 10};
    ValidateRect(hWnd, nullptr);
    q->Invalidate(&part);
    ASSERT_TRUE(GetUpdateRect(hWnd, &rc, FALSE));
    EXPECT_EQ(rc.left, 22);
    EXPECT_EQ(rc.top, 32);
    EXPECT_EQ(rc.right, 30);
    EXPECT_EQ(rc.bottom, 40);
    q->Invalidate();

    // Painting the update region draws the panes that meet it, and no pane is erased first.
    g_log.clear();
    q->Invalidate(&part);
    UpdateWindow(hWnd);
    EXPECT_EQ(g_log, (std::vector<std::string>{"R draw 0,0-200,150", "P draw 20,30-120,130", "Q draw 30,40-60,70"}));

    g_log.clear();
    const RECT corner = {150, 5, 160, 15};
    InvalidateRect(hWnd, &corner, FALSE);
    UpdateWindow(hWnd);
    EXPECT_EQ(g_log, std::vector<std::string>{"R draw 0,0-200,150"});

    // A detached pane invalidates nothing.
    CPane *p = pWnd->m_pRootPane->m_pFirstChild;
    p->Detach();
    EXPECT_EQ(q->GetPaneWindow(), nullptr);
    ValidateRect(hWnd, nullptr);
    q->Invalidate();
    EXPECT_FALSE(GetUpdateRect(hWnd, &rc, FALSE));
    pWnd->DestroyWindow();
    delete p;
}

} // namespace
