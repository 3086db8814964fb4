// Windows, dialogs and the application object, with message tables that bind
// messages and commands to member handlers.
#pragma once
#include "QfxCore.h"
#include "QfxGdi.h"
#include "QfxGeom.h"
#include "QfxString.h"

class CCmdTarget;
class CWnd;
class CDataExchange;

// One row of a message table. The thunk knows the handler's signature and
// unpacks wParam and lParam for it.
struct QfxMsgMapEntry {
    UINT nMessage;  // 0 ends the table
    UINT nCode;     // WM_COMMAND: notification code
    UINT nID;       // WM_COMMAND: first and last control or command id
    UINT nLastID;
    LRESULT (*pfnThunk)(CCmdTarget *pTarget, UINT nID, WPARAM wParam, LPARAM lParam);
};

struct QfxMsgMap {
    const QfxMsgMap *(*pfnGetBaseMap)();
    const QfxMsgMapEntry *lpEntries;
};

// Handler thunks, one per handler signature.
namespace qfx {
template <class T, void (T::*pfn)()>
LRESULT ThunkVoid(CCmdTarget *p, UINT, WPARAM, LPARAM) { (static_cast<T *>(p)->*pfn)(); return 0; }
template <class T, void (T::*pfn)(UINT)>
LRESULT ThunkRange(CCmdTarget *p, UINT nID, WPARAM, LPARAM) { (static_cast<T *>(p)->*pfn)(nID); return 0; }
template <class T, LRESULT (T::*pfn)(WPARAM, LPARAM)>
LRESULT ThunkMessage(CCmdTarget *p, UINT, WPARAM w, LPARAM l) { return (static_cast<T *>(p)->*pfn)(w, l); }
template <class T, void (T::*pfn)(UINT_PTR)>
LRESULT ThunkTimer(CCmdTarget *p, UINT, WPARAM w, LPARAM) { (static_cast<T *>(p)->*pfn)(w); return 0; }
template <class T, void (T::*pfn)(UINT, CPoint)>
LRESULT ThunkMouse(CCmdTarget *p, UINT, WPARAM w, LPARAM l)
{
    (static_cast<T *>(p)->*pfn)((UINT)w, CPoint(l));
    return 0;
}
template <class T, void (T::*pfn)(UINT, UINT, UINT)>
LRESULT ThunkKey(CCmdTarget *p, UINT, WPARAM w, LPARAM l)
{
    (static_cast<T *>(p)->*pfn)((UINT)w, LOWORD(l), HIWORD(l));
    return 0;
}
template <class T, void (T::*pfn)(HWND)>
LRESULT ThunkWindow(CCmdTarget *p, UINT, WPARAM w, LPARAM) { (static_cast<T *>(p)->*pfn)((HWND)w); return 0; }
template <class T, BOOL (T::*pfn)()>
LRESULT ThunkBool(CCmdTarget *p, UINT, WPARAM, LPARAM) { return (static_cast<T *>(p)->*pfn)(); }
} // namespace qfx

#define DECLARE_MESSAGE_MAP()                         \
protected:                                            \
    static const QfxMsgMap *GetThisMessageMap();      \
    const QfxMsgMap *GetMessageMap() const override;

#define BEGIN_MESSAGE_MAP(theClass, baseClass)                                          \
    const QfxMsgMap *theClass::GetMessageMap() const { return GetThisMessageMap(); }    \
    const QfxMsgMap *theClass::GetThisMessageMap()                                      \
    {                                                                                   \
        typedef theClass ThisClass;                                                     \
        typedef baseClass TheBaseClass;                                                 \
        static const QfxMsgMapEntry s_entries[] = {

#define END_MESSAGE_MAP()                                                               \
            {0, 0, 0, 0, nullptr}};                                                     \
        static const QfxMsgMap s_map = {&TheBaseClass::GetThisMessageMap, s_entries};   \
        return &s_map;                                                                  \
    }

#define ON_COMMAND(id, memberFxn) \
    {WM_COMMAND, 0, (UINT)(id), (UINT)(id), &qfx::ThunkVoid<ThisClass, &ThisClass::memberFxn>},
#define ON_COMMAND_RANGE(id, idLast, memberFxn) \
    {WM_COMMAND, 0, (UINT)(id), (UINT)(idLast), &qfx::ThunkRange<ThisClass, &ThisClass::memberFxn>},
#define ON_MESSAGE(message, memberFxn) \
    {(UINT)(message), 0, 0, 0, &qfx::ThunkMessage<ThisClass, &ThisClass::memberFxn>},
#define ON_WM_PAINT() {WM_PAINT, 0, 0, 0, &qfx::ThunkVoid<ThisClass, &ThisClass::OnPaint>},
#define ON_WM_DESTROY() {WM_DESTROY, 0, 0, 0, &qfx::ThunkVoid<ThisClass, &ThisClass::OnDestroy>},
#define ON_WM_CLOSE() {WM_CLOSE, 0, 0, 0, &qfx::ThunkVoid<ThisClass, &ThisClass::OnClose>},
#define ON_WM_TIMER() {WM_TIMER, 0, 0, 0, &qfx::ThunkTimer<ThisClass, &ThisClass::OnTimer>},
#define ON_WM_LBUTTONDOWN() {WM_LBUTTONDOWN, 0, 0, 0, &qfx::ThunkMouse<ThisClass, &ThisClass::OnLButtonDown>},
#define ON_WM_LBUTTONUP() {WM_LBUTTONUP, 0, 0, 0, &qfx::ThunkMouse<ThisClass, &ThisClass::OnLButtonUp>},
#define ON_WM_MOUSEMOVE() {WM_MOUSEMOVE, 0, 0, 0, &qfx::ThunkMouse<ThisClass, &ThisClass::OnMouseMove>},
// OnKeyDown(nChar, nRepCnt, nFlags)
#define ON_WM_KEYDOWN() {WM_KEYDOWN, 0, 0, 0, &qfx::ThunkKey<ThisClass, &ThisClass::OnKeyDown>},
// OnPaletteChanged(hFocusWnd): the window that realised its palette
#define ON_WM_PALETTECHANGED() \
    {WM_PALETTECHANGED, 0, 0, 0, &qfx::ThunkWindow<ThisClass, &ThisClass::OnPaletteChanged>},
// BOOL OnQueryNewPalette(): TRUE when it realised a palette
#define ON_WM_QUERYNEWPALETTE() \
    {WM_QUERYNEWPALETTE, 0, 0, 0, &qfx::ThunkBool<ThisClass, &ThisClass::OnQueryNewPalette>},

// Base of everything that receives commands through a message table.
class CCmdTarget : public CObject {
    DECLARE_DYNAMIC(CCmdTarget)
public:
    // Runs the handler of command nID (notification nCode) found in this
    // class's table or a base class's; FALSE when none.
    virtual BOOL OnCmdMsg(UINT nID, int nCode);

protected:
    static const QfxMsgMap *GetThisMessageMap();
    virtual const QfxMsgMap *GetMessageMap() const;
    static const QfxMsgMapEntry *FindEntry(const QfxMsgMap *pMap, UINT nMessage, UINT nCode, UINT nID);
};

class CWnd : public CCmdTarget {
    DECLARE_DYNCREATE(CWnd)
public:
    CWnd() = default;
    ~CWnd() override;

    HWND m_hWnd = nullptr;
    HWND GetSafeHwnd() const { return m_hWnd; }
    operator HWND() const { return m_hWnd; }

    // The framework object attached to the window, or nullptr.
    static CWnd *FromHandlePermanent(HWND hWnd);
    BOOL Attach(HWND hWnd);
    HWND Detach();
    // Replaces the window procedure of an existing window (a control) so that
    // its messages pass through this object's table first.
    BOOL SubclassWindow(HWND hWnd);
    BOOL SubclassDlgItem(UINT nID, CWnd *pParent);

    // Creates a window of a class registered with QfxRegisterWndClass (or any
    // class whose procedure is QfxWndProc).
    BOOL CreateEx(DWORD dwExStyle, const char *lpszClassName, const char *lpszWindowName, DWORD dwStyle,
                  const RECT &rect, CWnd *pParentWnd, UINT_PTR nID);
    virtual BOOL DestroyWindow();

    // USER calls on this window.
    BOOL ShowWindow(int nCmdShow) { return ::ShowWindow(m_hWnd, nCmdShow); }
    BOOL EnableWindow(BOOL bEnable = TRUE) { return ::EnableWindow(m_hWnd, bEnable); }
    BOOL IsWindowEnabled() const { return ::IsWindowEnabled(m_hWnd); }
    BOOL IsWindowVisible() const { return ::IsWindowVisible(m_hWnd); }
    void UpdateWindow() { ::UpdateWindow(m_hWnd); }
    void Invalidate(BOOL bErase = TRUE) { ::InvalidateRect(m_hWnd, nullptr, bErase); }
    void InvalidateRect(const RECT *pRect, BOOL bErase = TRUE) { ::InvalidateRect(m_hWnd, pRect, bErase); }
    void GetClientRect(RECT *pRect) const { ::GetClientRect(m_hWnd, pRect); }
    void GetWindowRect(RECT *pRect) const { ::GetWindowRect(m_hWnd, pRect); }
    BOOL SetWindowPos(HWND hWndInsertAfter, int x, int y, int cx, int cy, UINT nFlags)
    {
        return ::SetWindowPos(m_hWnd, hWndInsertAfter, x, y, cx, cy, nFlags);
    }
    BOOL MoveWindow(const RECT &rc, BOOL bRepaint = TRUE)
    {
        return ::MoveWindow(m_hWnd, rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top, bRepaint);
    }
    void SetWindowText(const char *psz) { ::SetWindowTextA(m_hWnd, psz); }
    void GetWindowText(CString &str) const;
    void SetDlgItemText(int nID, const char *psz) { ::SetDlgItemTextA(m_hWnd, nID, psz); }
    HWND GetDlgItem(int nID) const { return ::GetDlgItem(m_hWnd, nID); }
    CWnd *GetParent() const { return FromHandlePermanent(::GetParent(m_hWnd)); }
    HICON SetIcon(HICON hIcon, BOOL bBigIcon)
    {
        return (HICON)::SendMessageA(m_hWnd, WM_SETICON, bBigIcon ? ICON_BIG : ICON_SMALL, (LPARAM)hIcon);
    }
    LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0)
    {
        return ::SendMessageA(m_hWnd, message, wParam, lParam);
    }
    BOOL PostMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0)
    {
        return ::PostMessageA(m_hWnd, message, wParam, lParam);
    }
    UINT_PTR SetTimer(UINT_PTR nIDEvent, UINT nElapse) { return ::SetTimer(m_hWnd, nIDEvent, nElapse, nullptr); }
    BOOL KillTimer(UINT_PTR nIDEvent) { return ::KillTimer(m_hWnd, nIDEvent); }
    HWND SetCapture() { return ::SetCapture(m_hWnd); }
    BOOL SetForegroundWindow() { return ::SetForegroundWindow(m_hWnd); }
    HMENU GetSystemMenu(BOOL bRevert) const { return ::GetSystemMenu(m_hWnd, bRevert); }

    // The whole path of a message: table first, then the default handling.
    virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    // Looks the message up in the tables; TRUE with *pResult when handled.
    virtual BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT *pResult);
    // WM_COMMAND: the command goes through OnCmdMsg.
    virtual BOOL OnCommand(WPARAM wParam, LPARAM lParam);
    virtual LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    // After the last message of the window (frames delete themselves here).
    virtual void PostNcDestroy() {}

protected:
    WNDPROC m_pfnSuper = nullptr;  // the subclassed procedure, or nullptr
    friend LRESULT CALLBACK QfxWndProc(HWND, UINT, WPARAM, LPARAM);
    friend INT_PTR CALLBACK QfxDlgProc(HWND, UINT, WPARAM, LPARAM);
    void OnNcDestroyed();
};

LRESULT CALLBACK QfxWndProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);

// Registers (once) a window class whose procedure is QfxWndProc; returns its name.
const char *QfxRegisterWndClass(const char *lpszClassName, UINT nClassStyle, HCURSOR hCursor = nullptr,
                                HBRUSH hbrBackground = nullptr, HICON hIcon = nullptr);

class CDataExchange {
public:
    CDataExchange(CWnd *pDlgWnd, BOOL bSaveAndValidate) : m_bSaveAndValidate(bSaveAndValidate), m_pDlgWnd(pDlgWnd) {}
    BOOL m_bSaveAndValidate;
    CWnd *m_pDlgWnd;
};

// A modal dialog on a dialog template resource.
class CDialog : public CWnd {
    DECLARE_DYNAMIC(CDialog)
public:
    explicit CDialog(UINT nIDTemplate, CWnd *pParentWnd = nullptr);
    // Runs the dialog until EndDialog; returns its result, -1 when it could not be created.
    virtual INT_PTR DoModal();
    void EndDialog(int nResult) { ::EndDialog(m_hWnd, nResult); }
    virtual BOOL OnInitDialog();
    BOOL UpdateData(BOOL bSaveAndValidate = TRUE);

    // The default handling of a dialog is the dialog manager's.
    LRESULT DefWindowProc(UINT, WPARAM, LPARAM) override { return 0; }

protected:
    virtual void DoDataExchange(CDataExchange *) {}
    virtual void OnOK();
    virtual void OnCancel();

    UINT m_nIDTemplate;
    CWnd *m_pParentWnd;
    DECLARE_MESSAGE_MAP()
};

// A top-level or child window that deletes its object when the window is gone.
class CFrameWnd : public CWnd {
    DECLARE_DYNCREATE(CFrameWnd)
public:
    BOOL Create(const char *lpszClassName, const char *lpszWindowName, DWORD dwStyle, const RECT &rect,
                CWnd *pParentWnd = nullptr, DWORD dwExStyle = 0);

protected:
    void PostNcDestroy() override { delete this; }
};

class CWinApp : public CCmdTarget {
    DECLARE_DYNAMIC(CWinApp)
public:
    explicit CWinApp(const char *lpszAppName = nullptr);
    ~CWinApp() override;

    // The program's start: FALSE ends the program without a message loop.
    virtual BOOL InitInstance() { return TRUE; }
    virtual int Run();
    virtual int ExitInstance() { return m_nExitCode; }
    // Asks for the three-dimensional look of dialogs.
    BOOL Enable3dControls();

    HINSTANCE m_hInstance = nullptr;
    const char *m_lpCmdLine = "";
    int m_nCmdShow = SW_SHOWNORMAL;
    const char *m_pszAppName;
    CWnd *m_pMainWnd = nullptr;
    BOOL m_b3dControls = FALSE;

protected:
    int m_nExitCode = 0;
};

CWinApp *AfxGetApp();
HINSTANCE AfxGetInstanceHandle();
HINSTANCE AfxGetResourceHandle();
// The framework's program start, called by WinMain.
int AfxWinMain(HINSTANCE hInstance, LPSTR lpCmdLine, int nCmdShow);
