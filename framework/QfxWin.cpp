/*
 * Connects windows to C++ objects and runs the program around them. A message enters through
 * QfxWndProc or QfxDlgProc, which finds the object by handle; OnWndMsg then looks for a handler in
 * the message tables, from the derived class towards the base, and WM_COMMAND takes the detour
 * through OnCommand and OnCmdMsg. What no table handles goes to the previous or default window
 * procedure, or back to the dialog manager. WM_NCDESTROY ends the link between window and object.
 * The handle map, g_pWndInit and g_pApp are shared without locks, so windows belong to one thread.
 */
#include "QfxWin.h"
#include <map>

namespace {

// The framework objects of the windows of this (single user-interface) thread.
std::map<HWND, CWnd *> &HandleMap()
{
    // Built on first use, so it is ready even for objects attached during static initialisation.
    static std::map<HWND, CWnd *> s_map;
    return s_map;
}

// The object whose window CreateEx is creating; attached at its first message.
CWnd *g_pWndInit = nullptr;

CWinApp *g_pApp = nullptr;

} // namespace

IMPLEMENT_DYNAMIC(CCmdTarget, CObject)

const QfxMsgMap *CCmdTarget::GetThisMessageMap()
{
    // The root table holds just the end row, and its null base link stops FindEntry.
    static const QfxMsgMapEntry s_entries[] = {{0, 0, 0, 0, nullptr}};
    static const QfxMsgMap s_map = {nullptr, s_entries};
    return &s_map;
}

const QfxMsgMap *CCmdTarget::GetMessageMap() const { return GetThisMessageMap(); }

const QfxMsgMapEntry *CCmdTarget::FindEntry(const QfxMsgMap *pMap, UINT nMessage, UINT nCode, UINT nID)
{
    // Derived tables come first, so a derived class's row for IDOK wins over CDialog's own.
    for (; pMap; pMap = pMap->pfnGetBaseMap ? pMap->pfnGetBaseMap() : nullptr) {
        for (const QfxMsgMapEntry *p = pMap->lpEntries; p->nMessage; ++p) {
            if (p->nMessage != nMessage)
                continue;
            // Only WM_COMMAND rows compare code and id; a row for ids 100 to 109 takes 105 when
            // the codes match. Other messages match by number alone.
            if (nMessage != WM_COMMAND || (p->nCode == nCode && nID >= p->nID && nID <= p->nLastID))
                return p;
        }
    }
    return nullptr;
}

BOOL CCmdTarget::OnCmdMsg(UINT nID, int nCode)
{
    // Accelerators send code 1; they run the same handlers as menus and buttons.
    const UINT nLookupCode = nCode == 1 ? 0 : (UINT)nCode;
    const QfxMsgMapEntry *pEntry = FindEntry(GetMessageMap(), WM_COMMAND, nLookupCode, nID);
    if (!pEntry)
        return FALSE;
    // Passing nID lets one ON_COMMAND_RANGE handler tell its commands apart.
    pEntry->pfnThunk(this, nID, 0, 0);
    return TRUE;
}

IMPLEMENT_DYNCREATE(CWnd, CCmdTarget)

CWnd::~CWnd()
{
    if (m_hWnd && HandleMap().count(m_hWnd)) {
        // The object goes before its window: the window must not reach it any more.
        if (m_pfnSuper)
            SetWindowLongPtrA(m_hWnd, GWLP_WNDPROC, (LONG_PTR)m_pfnSuper);
        // From here QfxWndProc finds no object for a window of its own class and falls back to
        // DefWindowProcA.
        HandleMap().erase(m_hWnd);
    }
}

CWnd *CWnd::FromHandlePermanent(HWND hWnd)
{
    auto it = HandleMap().find(hWnd);
    return it == HandleMap().end() ? nullptr : it->second;
}

BOOL CWnd::Attach(HWND hWnd)
{
    if (!hWnd || m_hWnd)
        return FALSE;
    m_hWnd = hWnd;
    HandleMap()[hWnd] = this;
    return TRUE;
}

HWND CWnd::Detach()
{
    HWND hWnd = m_hWnd;
    if (hWnd)
        HandleMap().erase(hWnd);
    m_hWnd = nullptr;
    return hWnd;
}

BOOL CWnd::SubclassWindow(HWND hWnd)
{
    // The map entry comes first, so that QfxWndProc finds the object as soon as it is installed.
    if (!Attach(hWnd))
        return FALSE;
    m_pfnSuper = (WNDPROC)SetWindowLongPtrA(hWnd, GWLP_WNDPROC, (LONG_PTR)QfxWndProc);
    return TRUE;
}

BOOL CWnd::SubclassDlgItem(UINT nID, CWnd *pParent)
{
    HWND hControl = ::GetDlgItem(pParent->m_hWnd, nID);
    return hControl && SubclassWindow(hControl);
}

BOOL CWnd::CreateEx(DWORD dwExStyle, const char *lpszClassName, const char *lpszWindowName, DWORD dwStyle,
                    const RECT &rect, CWnd *pParentWnd, UINT_PTR nID)
{
    // CreateWindowExA sends messages before it returns the handle, so QfxWndProc has to attach the
    // object from here.
    g_pWndInit = this;
    HWND hWnd = ::CreateWindowExA(dwExStyle, lpszClassName, lpszWindowName, dwStyle, rect.left, rect.top,
                                  rect.right - rect.left, rect.bottom - rect.top,
                                  pParentWnd ? pParentWnd->m_hWnd : nullptr, (HMENU)nID,
                                  AfxGetInstanceHandle(), nullptr);
    // Creation can fail before any message; a leftover pointer would be attached to some later
    // window.
    g_pWndInit = nullptr;
    return hWnd != nullptr;
}

BOOL CWnd::DestroyWindow()
{
    return m_hWnd && ::DestroyWindow(m_hWnd);
}

void CWnd::GetWindowText(CString &str) const
{
    const int nLength = ::GetWindowTextLengthA(m_hWnd);
    ::GetWindowTextA(m_hWnd, str.GetBuffer(nLength + 1), nLength + 1);
    // The reported length can exceed the real one, so the terminator decides.
    str.ReleaseBuffer();
}

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    LRESULT lResult = 0;
    if (!OnWndMsg(message, wParam, lParam, &lResult))
        lResult = DefWindowProc(message, wParam, lParam);
    return lResult;
}

BOOL CWnd::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT *pResult)
{
    if (message == WM_COMMAND) {
        if (!OnCommand(wParam, lParam))
            return FALSE;
        *pResult = 0;
        return TRUE;
    }
    const QfxMsgMapEntry *pEntry = FindEntry(GetMessageMap(), message, 0, 0);
    if (!pEntry)
        return FALSE;
    *pResult = pEntry->pfnThunk(this, 0, wParam, lParam);
    return TRUE;
}

BOOL CWnd::OnCommand(WPARAM wParam, LPARAM)
{
    // For an accelerator, wParam 0x00010064 gives id 100 and code 1, which OnCmdMsg looks up as
    // code 0.
    return OnCmdMsg(LOWORD(wParam), HIWORD(wParam));
}

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (m_pfnSuper)
        return ::CallWindowProcA(m_pfnSuper, m_hWnd, message, wParam, lParam);
    return ::DefWindowProcA(m_hWnd, message, wParam, lParam);
}

void CWnd::OnNcDestroyed()
{
    if (m_pfnSuper)
        SetWindowLongPtrA(m_hWnd, GWLP_WNDPROC, (LONG_PTR)m_pfnSuper);
    m_pfnSuper = nullptr;
    Detach();
    // Last, because an override may delete the object, as CFrameWnd does.
    PostNcDestroy();
}

LRESULT CALLBACK QfxWndProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    CWnd *pWnd = CWnd::FromHandlePermanent(hWnd);
    if (!pWnd && g_pWndInit) {
        pWnd = g_pWndInit;
        // Cleared at once, so that windows created by this object's handlers are not taken for it.
        g_pWndInit = nullptr;
        pWnd->Attach(hWnd);
    }
    if (!pWnd)
        return ::DefWindowProcA(hWnd, message, wParam, lParam);
    const LRESULT lResult = pWnd->WindowProc(message, wParam, lParam);
    // Cleanup waits until WindowProc is done, since default handling still needs m_hWnd and
    // m_pfnSuper. The object may be deleted by it, so only the saved result is used afterwards.
    if (message == WM_NCDESTROY)
        pWnd->OnNcDestroyed();
    return lResult;
}

const char *QfxRegisterWndClass(const char *lpszClassName, UINT nClassStyle, HCURSOR hCursor,
                                HBRUSH hbrBackground, HICON hIcon)
{
    WNDCLASSA wc = {};
    // An existing class is kept as it is; the style, cursor, brush and icon passed now are
    // ignored.
    if (::GetClassInfoA(AfxGetInstanceHandle(), lpszClassName, &wc))
        return lpszClassName;
    wc.style = nClassStyle;
    wc.lpfnWndProc = QfxWndProc;
    wc.hInstance = AfxGetInstanceHandle();
    wc.hIcon = hIcon;
    wc.hCursor = hCursor ? hCursor : ::LoadCursor(nullptr, IDC_ARROW);
    wc.hbrBackground = hbrBackground;
    wc.lpszClassName = lpszClassName;
    return ::RegisterClassA(&wc) ? lpszClassName : nullptr;
}

// Dialogs: the object is attached at WM_INITDIALOG (lParam); a message the
// tables handle returns its result through DWLP_MSGRESULT.
INT_PTR CALLBACK QfxDlgProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_INITDIALOG) {
        CDialog *pDlg = reinterpret_cast<CDialog *>(lParam);
        pDlg->Attach(hWnd);
        return pDlg->OnInitDialog();
    }
    CWnd *pWnd = CWnd::FromHandlePermanent(hWnd);
    // Messages sent before WM_INITDIALOG, such as WM_SETFONT, find no object yet.
    if (!pWnd)
        return FALSE;
    LRESULT lResult = 0;
    const BOOL bHandled = pWnd->OnWndMsg(message, wParam, lParam, &lResult);
    if (message == WM_NCDESTROY) {
        pWnd->OnNcDestroyed();
        return FALSE;
    }
    if (!bHandled)
        return FALSE;
    switch (message) {
    // These return their result directly rather than through DWLP_MSGRESULT.
    case WM_CTLCOLORMSGBOX: case WM_CTLCOLOREDIT: case WM_CTLCOLORLISTBOX: case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG: case WM_CTLCOLORSCROLLBAR: case WM_CTLCOLORSTATIC: case WM_COMPAREITEM:
    case WM_VKEYTOITEM: case WM_CHARTOITEM: case WM_QUERYDRAGICON:
        return (INT_PTR)lResult;
    }
    // The dialog manager reads the real result from here; TRUE only says that the message was
    // handled.
    SetWindowLongPtrA(hWnd, DWLP_MSGRESULT, lResult);
    return TRUE;
}

IMPLEMENT_DYNAMIC(CDialog, CWnd)

BEGIN_MESSAGE_MAP(CDialog, CWnd)
    ON_COMMAND(IDOK, OnOK)
    ON_COMMAND(IDCANCEL, OnCancel)
END_MESSAGE_MAP()

CDialog::CDialog(UINT nIDTemplate, CWnd *pParentWnd) : m_nIDTemplate(nIDTemplate), m_pParentWnd(pParentWnd) {}

INT_PTR CDialog::DoModal()
{
    HWND hParent = m_pParentWnd ? m_pParentWnd->m_hWnd : nullptr;
    return ::DialogBoxParamA(AfxGetResourceHandle(), MAKEINTRESOURCEA(m_nIDTemplate), hParent, QfxDlgProc,
                             reinterpret_cast<LPARAM>(this));
}

BOOL CDialog::OnInitDialog()
{
    UpdateData(FALSE);
    return TRUE;
}

BOOL CDialog::UpdateData(BOOL bSaveAndValidate)
{
    CDataExchange dx(this, bSaveAndValidate);
    DoDataExchange(&dx);
    return TRUE;
}

void CDialog::OnOK()
{
    if (UpdateData(TRUE))
        EndDialog(IDOK);
}

void CDialog::OnCancel() { EndDialog(IDCANCEL); }

IMPLEMENT_DYNCREATE(CFrameWnd, CWnd)

BOOL CFrameWnd::Create(const char *lpszClassName, const char *lpszWindowName, DWORD dwStyle, const RECT &rect,
                       CWnd *pParentWnd, DWORD dwExStyle)
{
    // Without CS_DBLCLKS the window would get no double-click messages; system colours used as a
    // brush are numbered from one, hence the + 1.
    if (!lpszClassName)
        lpszClassName = QfxRegisterWndClass("QfxFrame", CS_DBLCLKS, nullptr, (HBRUSH)(COLOR_WINDOW + 1));
    // The object must come from new, because PostNcDestroy deletes it. That can happen even inside
    // this call, when a WM_CREATE handler returns -1, so after FALSE the object may already be
    // gone.
    return CreateEx(dwExStyle, lpszClassName, lpszWindowName, dwStyle, rect, pParentWnd, 0);
}

IMPLEMENT_DYNAMIC(CWinApp, CCmdTarget)

CWinApp::CWinApp(const char *lpszAppName) : m_pszAppName(lpszAppName)
{
    g_pApp = this;
    m_hInstance = ::GetModuleHandleA(nullptr);
}

CWinApp::~CWinApp()
{
    if (g_pApp == this)
        g_pApp = nullptr;
}

int CWinApp::Run()
{
    MSG msg;
    // Ends on 0 (WM_QUIT) and on -1 (error) alike.
    while (::GetMessageA(&msg, nullptr, 0, 0) > 0) {
        ::TranslateMessage(&msg);
        ::DispatchMessageA(&msg);
    }
    // The wParam of WM_QUIT is the code given to PostQuitMessage.
    m_nExitCode = (int)msg.wParam;
    return ExitInstance();
}

// 32-bit Windows gives the dialogs of programs for Windows 4 and later the
// three-dimensional look itself (DS_3DLOOK); the request is only recorded.
BOOL CWinApp::Enable3dControls()
{
    m_b3dControls = TRUE;
    return TRUE;
}

CWinApp *AfxGetApp() { return g_pApp; }

HINSTANCE AfxGetInstanceHandle() { return g_pApp ? g_pApp->m_hInstance : ::GetModuleHandleA(nullptr); }

HINSTANCE AfxGetResourceHandle() { return AfxGetInstanceHandle(); }

int AfxWinMain(HINSTANCE hInstance, LPSTR lpCmdLine, int nCmdShow)
{
    CWinApp *pApp = AfxGetApp();
    if (!pApp)
        return -1;
    // Set before InitInstance, so it can use them; the application's constructor runs too early
    // for that.
    pApp->m_hInstance = hInstance;
    pApp->m_lpCmdLine = lpCmdLine;
    pApp->m_nCmdShow = nCmdShow;
    if (!pApp->InitInstance()) {
        if (pApp->m_pMainWnd && pApp->m_pMainWnd->m_hWnd)
            pApp->m_pMainWnd->DestroyWindow();
        return pApp->ExitInstance();
    }
    return pApp->Run();
}

// In the same unit as the application object's constructor, so that a program
// that has an application object gets this entry point from the library.
int WINAPI WinMain(HINSTANCE hInstance, HINSTANCE, LPSTR lpCmdLine, int nCmdShow)
{
    return AfxWinMain(hInstance, lpCmdLine, nCmdShow);
}
