/*
 * Exercises a window framework against the live Win32 API: byte strings, creating classes by name,
 * message tables, frame and dialog lifetimes, and buffered drawing. The window tests create real
 * windows, send or post messages to them, and compare what the handlers logged or counted with
 * what was expected. Objects that delete themselves along with their window report it through a
 * flag or counter kept outside them, since nothing inside them may be read afterwards.
 */
#include "Qfx.h"
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

TEST(CStringTest, FormatsCutsAndComparesBytes)
{
    CString str;
    str.Format("%d,%s", 27, "abc");
    EXPECT_STREQ(str, "27,abc");
    EXPECT_EQ(str.GetLength(), 6);
    EXPECT_STREQ(str.Mid(3), "abc");
    EXPECT_STREQ(str.Mid(3, 1), "a");
    EXPECT_STREQ(str.Mid(10), "");
    EXPECT_STREQ(str.Left(2), "27");
    EXPECT_EQ(str.Find(','), 2);
    EXPECT_EQ(str.Find('x'), -1);
    // Shift-JIS bytes above 0x7F compare as bytes, not as signed or by locale.
    CString strKanji("\x93\x8c\x8b\x9e");  // 東京
    EXPECT_TRUE(strKanji == "\x93\x8c\x8b\x9e");
    EXPECT_TRUE(strKanji != "\x93\x8c\x8b");
    // The first byte 0x93 is 147 unsigned and so above 'A' (65); as a signed char it would be -109
    // and sort below.
    EXPECT_GT(strKanji.Compare("A"), 0);
}

TEST(CStringTest, BufferTakesWhatAWindowsFunctionWrote)
{
    CString str("old text");
    GetModuleFileNameA(nullptr, str.GetBuffer(MAX_PATH), MAX_PATH);
    // The API wrote straight into the buffer, so the length is stale until this call measures the
    // text up to its terminator.
    str.ReleaseBuffer();
    EXPECT_NE(str.Find('\\'), -1);
    EXPECT_EQ(str.GetLength(), (int)strlen(str));
    str.GetBuffer(10);
    // An explicit length wins over the terminator: the path is longer, yet three characters
    // remain.
    str.ReleaseBuffer(3);
    EXPECT_EQ(str.GetLength(), 3);
}

class CShape : public CObject {
    DECLARE_DYNAMIC(CShape)
};
IMPLEMENT_DYNAMIC(CShape, CObject)

class CCircle : public CShape {
    DECLARE_DYNCREATE(CCircle)
public:
    int m_nRadius = 5;
};
IMPLEMENT_DYNCREATE(CCircle, CShape)

TEST(RuntimeClassTest, CreatesByNameAndKnowsItsBases)
{
    CObject *pObject = CRuntimeClass::CreateObject("CCircle");
    ASSERT_NE(pObject, nullptr);
    EXPECT_EQ(pObject->GetRuntimeClass(), RUNTIME_CLASS(CCircle));
    EXPECT_TRUE(pObject->IsKindOf(RUNTIME_CLASS(CShape)));
    EXPECT_TRUE(pObject->IsKindOf(RUNTIME_CLASS(CObject)));
    EXPECT_FALSE(pObject->IsKindOf(RUNTIME_CLASS(CWnd)));
    EXPECT_EQ(static_cast<CCircle *>(pObject)->m_nRadius, 5);
    delete pObject;
    EXPECT_EQ(CRuntimeClass::CreateObject("CShape"), nullptr);  // not creatable
    EXPECT_EQ(CRuntimeClass::CreateObject("CNoSuchClass"), nullptr);
    EXPECT_EQ(CRuntimeClass::FromName("CWnd"), RUNTIME_CLASS(CWnd));
    EXPECT_STREQ(RUNTIME_CLASS(CCircle)->m_pBaseClass->m_lpszClassName, "CShape");
}

// A window whose handlers log what reached them.
class CLogWnd : public CWnd {
public:
    std::vector<std::string> m_log;

protected:
    void OnFirst() { m_log.push_back("first"); }
    void OnShared() { m_log.push_back("base shared"); }
    void OnRange(UINT nID) { m_log.push_back("range " + std::to_string(nID)); }
    void OnTimer(UINT_PTR nID) { m_log.push_back("timer " + std::to_string(nID)); }
    void OnLButtonDown(UINT nFlags, CPoint pt)
    {
        m_log.push_back("down " + std::to_string(nFlags) + " " + std::to_string(pt.x) + "," + std::to_string(pt.y));
    }
    void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags)
    {
        m_log.push_back("key " + std::to_string(nChar) + " " + std::to_string(nRepCnt) + " " + std::to_string(nFlags));
    }
    void OnPaletteChanged(HWND hFocusWnd) { m_log.push_back(hFocusWnd == m_hWnd ? "palette self" : "palette other"); }
    BOOL OnQueryNewPalette()
    {
        m_log.push_back("query palette");
        return TRUE;  // the default answer is FALSE
    }
    LRESULT OnUser(WPARAM w, LPARAM l) { return w + l; }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CLogWnd, CWnd)
    ON_COMMAND(10, OnFirst)
    ON_COMMAND(11, OnShared)
    ON_COMMAND_RANGE(20, 29, OnRange)
    ON_WM_TIMER()
    ON_WM_LBUTTONDOWN()
    ON_WM_KEYDOWN()
    ON_WM_PALETTECHANGED()
    ON_WM_QUERYNEWPALETTE()
    ON_MESSAGE(WM_USER + 1, OnUser)
END_MESSAGE_MAP()

class CDerivedLogWnd : public CLogWnd {
    bool *m_pbDeleted;

public:
    explicit CDerivedLogWnd(bool *pbDeleted) : m_pbDeleted(pbDeleted) {}
    ~CDerivedLogWnd() override { *m_pbDeleted = true; }

protected:
    // Not virtual: the derived table's own entry for command 11 is what selects this over the base
    // handler.
    void OnShared() { m_log.push_back("derived shared"); }
    // Requires an object made with new; the window's destruction ends its life.
    void PostNcDestroy() override { delete this; }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CDerivedLogWnd, CLogWnd)
    ON_COMMAND(11, OnShared)
END_MESSAGE_MAP()

HWND CreateLogWindow(CWnd *pWnd)
{
    const char *pszClass = QfxRegisterWndClass("QfxTestWnd", 0);
    // An ASSERT macro returns without a value and so can't be used here; a failure is recorded and
    // the caller tests the handle.
    EXPECT_TRUE(pWnd->CreateEx(0, pszClass, "log", WS_OVERLAPPEDWINDOW, CRect(0, 0, 100, 100), nullptr, 0));
    return pWnd->m_hWnd;
}

TEST(MessageMapTest, RoutesCommandsAndMessagesThroughDerivedThenBaseTables)
{
    bool bDeleted = false;
    auto *pWnd = new CDerivedLogWnd(&bDeleted);
    HWND hWnd = CreateLogWindow(pWnd);
    ASSERT_NE(hWnd, nullptr);
    EXPECT_EQ(CWnd::FromHandlePermanent(hWnd), pWnd);

    SendMessageA(hWnd, WM_COMMAND, MAKEWPARAM(10, BN_CLICKED), 0);
    SendMessageA(hWnd, WM_COMMAND, MAKEWPARAM(11, BN_CLICKED), 0);
    SendMessageA(hWnd, WM_COMMAND, MAKEWPARAM(25, BN_CLICKED), 0);
    SendMessageA(hWnd, WM_COMMAND, MAKEWPARAM(30, BN_CLICKED), 0);         // no handler
    SendMessageA(hWnd, WM_COMMAND, MAKEWPARAM(10, EN_CHANGE), 0);          // other notification
    SendMessageA(hWnd, WM_TIMER, 7, 0);
    // The x of -3 travels as the low word 0xFFFD; the handler sees -3 only if that word is
    // sign-extended, otherwise it would log 65533.
    SendMessageA(hWnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(-3, 40));
    SendMessageA(hWnd, WM_KEYDOWN, VK_LEFT, MAKELPARAM(3, 0x14B));  // repeat count 3, scan code and flags
    SendMessageA(hWnd, WM_PALETTECHANGED, (WPARAM)hWnd, 0);
    SendMessageA(hWnd, WM_PALETTECHANGED, (WPARAM)GetDesktopWindow(), 0);
    EXPECT_EQ(SendMessageA(hWnd, WM_QUERYNEWPALETTE, 0, 0), TRUE);
    EXPECT_EQ(SendMessageA(hWnd, WM_USER + 1, 2, 3), 5);
    // Command 30 and the EN_CHANGE notification leave no entry, and the WM_USER handler answers
    // without logging. In the key entry, 37 is VK_LEFT and 331 is 0x14B, the high word of lParam.
    EXPECT_EQ(pWnd->m_log, (std::vector<std::string>{"first", "derived shared", "range 25", "timer 7",
                                                     "down 1 -3,40", "key 37 3 331", "palette self",
                                                     "palette other", "query palette"}));
    // Unhandled messages reach the default procedure.
    EXPECT_TRUE(SetWindowTextA(hWnd, "renamed"));
    CString strText;
    pWnd->GetWindowText(strText);
    EXPECT_STREQ(strText, "renamed");

    // pWnd dangles after this call, so the checks below use only the flag and the handle value.
    DestroyWindow(hWnd);
    EXPECT_TRUE(bDeleted);
    EXPECT_EQ(CWnd::FromHandlePermanent(hWnd), nullptr);
}

class CCountingFrame : public CFrameWnd {
public:
    static int s_nAlive;
    CCountingFrame() { ++s_nAlive; }
    ~CCountingFrame() override { --s_nAlive; }
    int m_nPaints = 0;

protected:
    void OnPaint()
    {
        // Constructing the paint DC is required even with nothing to draw: it validates the
        // window, and without that Windows would keep sending WM_PAINT.
        CPaintDC dc(this);
        ++m_nPaints;
    }
    DECLARE_MESSAGE_MAP()
};
int CCountingFrame::s_nAlive = 0;

BEGIN_MESSAGE_MAP(CCountingFrame, CFrameWnd)
    ON_WM_PAINT()
END_MESSAGE_MAP()

TEST(FrameWndTest, PaintsThroughItsTableAndDeletesItselfWithItsWindow)
{
    auto *pFrame = new CCountingFrame;
    ASSERT_TRUE(pFrame->Create(nullptr, "frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 120, 80)));
    HWND hWnd = pFrame->m_hWnd;
    // RDW_UPDATENOW delivers WM_PAINT before returning, so no message loop is needed. Showing the
    // window may already have painted it, hence the check for at least one.
    RedrawWindow(hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    EXPECT_GE(pFrame->m_nPaints, 1);
    EXPECT_FALSE(GetUpdateRect(hWnd, nullptr, FALSE));  // the paint DC validated the window
    EXPECT_EQ(CCountingFrame::s_nAlive, 1);
    pFrame->DestroyWindow();
    EXPECT_EQ(CCountingFrame::s_nAlive, 0);
}

class CTestDlg : public CDialog {
public:
    CTestDlg() : CDialog(200) {}
    bool m_bInit = false;
    HWND m_hWndSeen = nullptr;

protected:
    BOOL OnInitDialog() override
    {
        CDialog::OnInitDialog();
        m_bInit = true;
        m_hWndSeen = m_hWnd;
        // Posted, not sent, so the command waits until the dialog's message loop runs, after
        // initialisation has finished.
        PostMessage(WM_COMMAND, MAKEWPARAM(300, BN_CLICKED), 0);
        return TRUE;
    }
    // The posted IDOK is handled only after this returns, so OnOK already sees the count at 1.
    void OnGo() { PostMessage(WM_COMMAND, IDOK, 0); m_nGo++; }
    void OnOK() override { EndDialog(m_nGo == 1 ? 42 : 0); }
    int m_nGo = 0;
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CTestDlg, CDialog)
    ON_COMMAND(300, OnGo)
END_MESSAGE_MAP()

TEST(DialogTest, RunsModallyOnItsTemplateUntilEndDialog)
{
    CTestDlg dlg;
    EXPECT_EQ(dlg.DoModal(), 42);  // button 300, then OK through the overridden OnOK
    EXPECT_TRUE(dlg.m_bInit);
    EXPECT_EQ(dlg.m_hWnd, nullptr);
    EXPECT_EQ(CWnd::FromHandlePermanent(dlg.m_hWndSeen), nullptr);
}

TEST(DialogTest, MissingTemplateFails)
{
    CDialog dlg(999);
    EXPECT_EQ(dlg.DoModal(), -1);
}

TEST(MemoryDcTest, ShowsTheDrawingOnlyWhenFlushed)
{
    CClientDC screen(nullptr);
    CDC target;
    ASSERT_TRUE(target.CreateCompatibleDC(&screen));
    CBitmap bitmap;
    // Made from the screen DC, because a new memory DC holds a monochrome bitmap and a bitmap
    // compatible with it would lose the colours.
    ASSERT_TRUE(bitmap.CreateCompatibleBitmap(&screen, 40, 40));
    HGDIOBJ hOld = target.SelectObject(&bitmap);
    target.FillSolidRect(CRect(0, 0, 40, 40), RGB(0, 0, 0));
    {
        // Drawing uses the target's coordinates: (10,10) here is (10,10) there, and pixel (5,5)
        // lies outside the buffered area and must stay black.
        CMemoryDC mem(&target, CRect(10, 10, 30, 30));
        mem.FillSolidRect(CRect(10, 10, 30, 30), RGB(255, 255, 255));
        mem.FillSolidRect(CRect(20, 20, 30, 30), RGB(255, 0, 0));
        EXPECT_EQ(target.GetPixel(15, 15), RGB(0, 0, 0));
        mem.Flush();
        EXPECT_EQ(target.GetPixel(15, 15), RGB(255, 255, 255));
        EXPECT_EQ(target.GetPixel(25, 25), RGB(255, 0, 0));
        EXPECT_EQ(target.GetPixel(5, 5), RGB(0, 0, 0));
    }
    // bitmap is destroyed before target, being declared later, and GDI can't delete a bitmap that
    // is still selected into a DC.
    target.SelectObject(hOld);
}

} // namespace
