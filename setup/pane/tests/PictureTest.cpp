// Pictures shared by name, picture panes, and button panes: sizes, the state
// machine of the mouse, and what each state draws.
#include "DibCanvas.h"
#include "Picture.h"
#include <gtest/gtest.h>
#include <string>

namespace {

const COLORREF kWhite = RGB(255, 255, 255), kLight = RGB(192, 192, 192), kDark = RGB(128, 128, 128),
               kBlack = RGB(0, 0, 0), kRed = RGB(255, 0, 0), kGreen = RGB(0, 255, 0), kGround = RGB(0x11, 0x22, 0x33);

class Pictures : public ::testing::Test {
protected:
    void TearDown() override
    {
        CPicture::DeleteAll();
        g_pCapturePane = nullptr;
    }
};

// Paints a root pane filled white with the given child onto a canvas.
int FillWhite(CPane *, CDC *pDC, RECT rc)
{
    pDC->FillSolidRect(rc, RGB(255, 255, 255));
    return 0;
}

void PaintWith(DibCanvas &canvas, CPane *pChild, const RECT *pClip = nullptr)
{
    CPane root("root", CRect(0, 0, canvas.Width(), canvas.Height()));
    root.m_pfnDraw = FillWhite;
    root.AddChild(pChild);
    CDC dc;
    dc.Attach(canvas.dc());
    root.Paint(&dc, pClip, 0, 0);
    dc.Detach();
    pChild->Detach();
}

TEST_F(Pictures, SharedByExactNameAndListedUntilDeleted)
{
    CPicture *a = CPicture::Find("TFACE");
    EXPECT_EQ(CPicture::Find("TFACE"), a);
    CPicture *lower = CPicture::Find("tface");
    EXPECT_NE(lower, a);
    EXPECT_EQ(g_pFirstPicture, lower);  // new pictures go to the head
    EXPECT_EQ(lower->m_pNext, a);
    CPicture *missing = CPicture::Find("NOSUCH");
    EXPECT_EQ(missing->GetSize().cx, 0);
    EXPECT_EQ(missing->GetSize().cy, 0);
    EXPECT_EQ(CPicture::Find("NOSUCH"), missing);
    delete lower;  // unlinks itself
    EXPECT_EQ(missing->m_pNext, a);
    CPicture::DeleteAll();
    EXPECT_EQ(g_pFirstPicture, nullptr);
}

TEST_F(Pictures, DrawEveryStorageAtItsPlace)
{
    DibCanvas canvas(20, 12, kGround);
    CDC dc;
    dc.Attach(canvas.dc());
    CPicture::Find("TPLAIN")->Draw(&dc, 5, 5);  // uncompressed
    EXPECT_EQ(canvas.At(5, 5), kRed);  // the top row
    EXPECT_EQ(canvas.At(7, 6), kGreen);
    EXPECT_EQ(canvas.At(8, 5), kGround);
    EXPECT_EQ(canvas.At(5, 7), kGround);

    CPicture::Find("TFACE")->Draw(&dc, 0, 0);  // RLE4
    CPicture::Find("TDIS")->Draw(&dc, 10, 0);   // RLE8
    CPicture::Find("NOSUCH")->Draw(&dc, 0, 8);
    dc.Detach();
    EXPECT_EQ(canvas.Count(CRect(0, 0, 6, 5), kBlack), 30);
    EXPECT_EQ(canvas.At(6, 0), kGround);
    EXPECT_EQ(canvas.Count(CRect(10, 0, 17, 4), kRed), 28);
    EXPECT_EQ(canvas.At(10, 4), kGround);
    EXPECT_EQ(canvas.Count(CRect(0, 8, 20, 12), kGround), 80);
}

int MarkCorner(CPane *, CDC *pDC, RECT rc)
{
    pDC->SetPixel(rc.left, rc.top, RGB(0, 255, 0));
    return 0;
}

TEST_F(Pictures, PicturePaneTakesItsSizeAndDrawsUnderItsCallback)
{
    CPicPane *pane = new CPicPane("up", 3, 4, "CLUP");
    EXPECT_EQ(pane->GetPicture(), CPicture::Find("CLUP"));
    EXPECT_EQ(pane->m_rect.left, 3);
    EXPECT_EQ(pane->m_rect.top, 4);
    EXPECT_EQ(pane->m_rect.right, 35);
    EXPECT_EQ(pane->m_rect.bottom, 38);
    pane->m_pfnDraw = MarkCorner;
    DibCanvas canvas(40, 40);
    PaintWith(canvas, pane);
    EXPECT_EQ(canvas.At(3, 4), kGreen);
    // The arrow key: light face, black arrow head in the middle, a black lower edge.
    EXPECT_EQ(canvas.At(10, 30), kLight);
    EXPECT_EQ(canvas.At(3 + 15, 4 + 16), kBlack);
    EXPECT_EQ(canvas.At(10, 37), kBlack);
    EXPECT_EQ(canvas.At(35, 10), kWhite);  // the root beside it
    delete pane;
}

TEST_F(Pictures, ButtonSizeComesFromTheLastPictureGiven)
{
    const struct { const char *dis, *on, *face; int w, h; } cases[] = {
        {nullptr, nullptr, nullptr, 8, 8},
        {"TDIS", nullptr, "TFACE", 6, 5},
        {"TDIS", nullptr, nullptr, 7, 4},
        {"TFACE", "TDIS", nullptr, 7, 4},
        {"TDIS", nullptr, "NOSUCH", 0, 0},
    };
    for (const auto &c : cases) {
        CButtonPane b("b", 4, 6, c.dis, c.on, c.face);
        EXPECT_EQ(b.m_rect.left, 4);
        EXPECT_EQ(b.m_rect.top, 6);
        EXPECT_EQ(b.m_rect.Width(), c.w) << (c.face ? c.face : "-");
        EXPECT_EQ(b.m_rect.Height(), c.h) << (c.face ? c.face : "-");
        EXPECT_EQ(b.m_wFlags, PBF_ENABLED);
    }
}

std::string g_fired;

int RecordFire(CPane *p, UINT nMessage, int, int)
{
    const bool bPressed = (static_cast<CButtonPane *>(p)->m_wFlags & PBF_PRESSED) != 0;
    g_fired += nMessage == WM_LBUTTONDOWN ? "D" : nMessage == WM_MOUSEMOVE ? "M" : nMessage == WM_LBUTTONUP ? "U" : "T";
    g_fired += bPressed ? "+" : "-";
    return 0;
}

TEST_F(Pictures, ButtonStateMachine)
{
    // Events: D press inside, o move outside, i move inside, U release (anywhere), T timer.
    // Fired: the message and whether the button showed pressed when the callback ran.
    const struct { const char *what; WORD flags; const char *events; const char *fired; const char *pressed; } cases[] = {
        {"click", PBF_3D, "DU", "U-", "10"},
        {"release elsewhere after dragging off", 0, "DoU", "", "100"},
        {"dragging back on", PBF_3D, "DoiU", "U-", "1010"},
        {"act on press", PBF_ACTONPRESS, "DU", "D+", "10"},
        {"repeat", PBF_REPEAT, "DTTU", "D+T+T+", "1110"},
        {"timer without repeat", 0, "TDTU", "U-", "0110"},
        {"raw mouse", PBF_RAWMOUSE, "DoUT", "D-M-U-", "0000"},
        {"raw mouse while disabled", PBF_RAWMOUSE | 0x8000, "DU", "D-U-", "00"},
        {"disabled", 0x8000, "DoiUT", "", "00000"},
    };
    for (const auto &c : cases) {
        CButtonPane b("b", 10, 10, nullptr, nullptr, nullptr);  // (10,10)-(18,18)
        b.m_wFlags |= c.flags & 0x7FFF;
        if (c.flags & 0x8000)
            b.m_wFlags &= ~PBF_ENABLED;
        b.m_pfnClick = RecordFire;
        g_fired.clear();
        std::string pressed;
        for (const char *e = c.events; *e; ++e) {
            switch (*e) {
            case 'D': b.OnMouse(WM_LBUTTONDOWN, 12, 12); break;
            case 'o': b.OnMouse(WM_MOUSEMOVE, 18, 12); break;  // the right edge is outside
            case 'i': b.OnMouse(WM_MOUSEMOVE, 10, 17); break;
            case 'U': b.OnMouse(WM_LBUTTONUP, 100, 100); break;
            case 'T': b.OnMouse(WM_TIMER, 0, 0); break;
            }
            pressed += (b.m_wFlags & PBF_PRESSED) ? '1' : '0';
        }
        EXPECT_EQ(g_fired, c.fired) << c.what;
        EXPECT_EQ(pressed, c.pressed) << c.what;
    }
}

TEST_F(Pictures, DisabledButtonSwallowsThePress)
{
    CPane root("root", CRect(0, 0, 50, 50));
    root.m_pfnClick = RecordFire;
    CButtonPane *b = new CButtonPane("b", 10, 10, "TDIS", nullptr, "TFACE");
    b->m_wFlags = PBF_3D;
    b->m_pfnClick = RecordFire;
    root.AddChild(b);
    g_fired.clear();
    EXPECT_TRUE(root.ButtonDown(12, 12));
    EXPECT_EQ(g_pCapturePane, b);
    EXPECT_EQ(g_fired, "");
}

CPane *BuildButtonWindow()
{
    CPane *pRoot = new CPane("root", CRect(0, 0, 40, 30));
    pRoot->m_pfnDraw = FillWhite;
    CButtonPane *pButton = new CButtonPane("b", 10, 10, nullptr, nullptr, "TFACE");
    pButton->m_wFlags |= PBF_3D;
    pButton->m_pfnClick = RecordFire;
    pRoot->AddChild(pButton);
    return pRoot;
}

// However the press loses the capture before its release, the button comes
// up, is repainted up, and nothing fires, then or at a later release.
TEST_F(Pictures, ALostCaptureReleasesThePressWithoutFiring)
{
    HWND hOther = CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 5, 5, nullptr, nullptr, nullptr, nullptr);
    const struct { const char *what; void (*lose)(HWND hWnd, HWND hOther); } cases[] = {
        {"another window takes the capture", [](HWND, HWND hOther) { SetCapture(hOther); }},
        {"the capture is released by someone else", [](HWND, HWND) { ReleaseCapture(); }},
        {"WM_CANCELMODE", [](HWND hWnd, HWND) { SendMessageA(hWnd, WM_CANCELMODE, 0, 0); }},
        {"the window is disabled", [](HWND hWnd, HWND) { EnableWindow(hWnd, FALSE); }},
    };
    for (const auto &c : cases) {
        CPaneWindow *pWnd = new CPaneWindow(BuildButtonWindow, "", WS_POPUP | WS_VISIBLE, 0, 0, nullptr);
        HWND hWnd = pWnd->m_hWnd;
        CButtonPane *pButton = static_cast<CButtonPane *>(pWnd->m_pRootPane->m_pFirstChild);
        g_fired.clear();
        SendMessageA(hWnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(12, 12));
        ASSERT_EQ(g_pCapturePane, pButton) << c.what;
        ASSERT_TRUE(pButton->m_wFlags & PBF_PRESSED) << c.what;
        UpdateWindow(hWnd);
        c.lose(hWnd, hOther);
        EXPECT_EQ(g_pCapturePane, nullptr) << c.what;
        EXPECT_NE(GetCapture(), hWnd) << c.what;
        EXPECT_FALSE(pButton->m_wFlags & PBF_PRESSED) << c.what;
        RECT rc = {};
        EXPECT_TRUE(GetUpdateRect(hWnd, &rc, FALSE)) << c.what << ": the button is repainted";
        EXPECT_TRUE(rc.left == 10 && rc.top == 10 && rc.right == 16 && rc.bottom == 15) << c.what << ": just the button";
        DibCanvas canvas(40, 30);
        CDC dc;
        dc.Attach(canvas.dc());
        pWnd->m_pRootPane->Paint(&dc, nullptr, 0, 0);
        dc.Detach();
        EXPECT_EQ(canvas.At(10, 10), kBlack) << c.what << ": drawn up, no light-grey band";
        // The user lets go afterwards: still nothing.
        SendMessageA(hWnd, WM_LBUTTONUP, 0, MAKELPARAM(12, 12));
        EXPECT_EQ(g_fired, "") << c.what;
        ReleaseCapture();
        pWnd->DestroyWindow();
    }
    DestroyWindow(hOther);

    // A plain release still fires once, and the capture change it makes is no loss.
    CPaneWindow *pWnd = new CPaneWindow(BuildButtonWindow, "", WS_POPUP | WS_VISIBLE, 0, 0, nullptr);
    g_fired.clear();
    SendMessageA(pWnd->m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(12, 12));
    SendMessageA(pWnd->m_hWnd, WM_LBUTTONUP, 0, MAKELPARAM(12, 12));
    EXPECT_EQ(g_fired, "U-");
    pWnd->DestroyWindow();
}

TEST_F(Pictures, ButtonDrawingTable)
{
    // Disabled red 7 x 4, on dark grey and face black 6 x 5; the button at (10, 10).
    // Checked: the corner (10,10), the inside (12,12), and (16,15) just past the face.
    enum { D3 = PBF_3D, EN = PBF_ENABLED, PR = PBF_PRESSED, ON = PBF_ON };
    const struct { WORD flags; COLORREF corner, inside, past; } cases[] = {
        {D3, kRed, kRed, kWhite},
        {D3 | PR | ON, kRed, kRed, kWhite},
        {D3 | EN | PR | ON, kLight, kDark, kDark},
        {D3 | EN | PR, kLight, kBlack, kBlack},
        {D3 | EN | ON, kDark, kDark, kWhite},
        {D3 | EN, kBlack, kBlack, kWhite},
        {PR, kRed, kRed, kWhite},
        {EN | PR | ON, kBlack, kBlack, kWhite},
        {EN | PR, kBlack, kBlack, kWhite},
        {EN | ON, kDark, kDark, kWhite},
        {EN, kWhite, kWhite, kWhite},
    };
    for (const auto &c : cases) {
        CButtonPane *b = new CButtonPane("b", 10, 10, "TDIS", "TON", "TFACE");
        b->m_wFlags = c.flags;
        DibCanvas canvas(30, 30);
        PaintWith(canvas, b);
        EXPECT_EQ(canvas.At(10, 10), c.corner) << std::hex << c.flags;
        EXPECT_EQ(canvas.At(12, 12), c.inside) << std::hex << c.flags;
        EXPECT_EQ(canvas.At(16, 15), c.past) << std::hex << c.flags;
        delete b;
    }
}

TEST_F(Pictures, PressedBandsFollowTheRepaintedPart)
{
    // Repainting only the lower part of a pressed 3D button puts the bands at the top of that part.
    CButtonPane *b = new CButtonPane("b", 10, 10, nullptr, nullptr, "TFACE");
    b->m_wFlags = PBF_3D | PBF_ENABLED | PBF_PRESSED;
    DibCanvas canvas(30, 30);
    const RECT lower = {0, 13, 30, 30};
    PaintWith(canvas, b, &lower);
    EXPECT_EQ(canvas.At(13, 13), kLight);
    EXPECT_EQ(canvas.At(13, 14), kLight);
    EXPECT_EQ(canvas.At(13, 15), kBlack);
    EXPECT_EQ(canvas.At(10, 14), kLight);
    EXPECT_EQ(canvas.At(16, 15), kBlack);  // the face pushed in by a pixel
    EXPECT_EQ(canvas.At(10, 15), kWhite);
    EXPECT_EQ(canvas.At(12, 12), kGround); // above the repainted part: untouched
}

} // namespace
