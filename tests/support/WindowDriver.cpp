#include "WindowDriver.h"
#include "WaitUntil.h"

namespace testsupport {
namespace {

// Criteria and result of one search, handed to the callback through its LPARAM. A process id of 0
// or a null string matches anything.
struct FindRequest {
    DWORD dwProcessId;
    const char *pszClass;
    const char *pszCaption;
    HWND hExcept;
    HWND hFound;
};

// Returning TRUE moves on to the next window; FALSE ends the enumeration at the first match.
BOOL CALLBACK MatchTopLevel(HWND hWnd, LPARAM lParam)
{
    FindRequest *pRequest = reinterpret_cast<FindRequest *>(lParam);
    if (hWnd == pRequest->hExcept)
        return TRUE;
    DWORD dwProcessId = 0;
    GetWindowThreadProcessId(hWnd, &dwProcessId);
    if (pRequest->dwProcessId != 0 && dwProcessId != pRequest->dwProcessId)
        return TRUE;
    char szClass[256] = {};
    GetClassNameA(hWnd, szClass, sizeof szClass);
    if (pRequest->pszClass != nullptr && lstrcmpA(szClass, pRequest->pszClass) != 0)
        return TRUE;
    // The caption comes last because reading it sends a message to the window; those ruled out by
    // process or class are never asked.
    if (pRequest->pszCaption != nullptr && WindowText(hWnd) != pRequest->pszCaption)
        return TRUE;
    pRequest->hFound = hWnd;
    return FALSE;
}

BOOL CALLBACK CollectStatic(HWND hWnd, LPARAM lParam)
{
    char szClass[64] = {};
    GetClassNameA(hWnd, szClass, sizeof szClass);
    // Compared without regard to case, unlike the class in MatchTopLevel.
    if (lstrcmpiA(szClass, "Static") == 0) {
        std::string strText = WindowText(hWnd);
        if (!strText.empty())
            reinterpret_cast<std::vector<std::string> *>(lParam)->push_back(strText);
    }
    return TRUE;
}

} // namespace

HWND FindTopLevelWindow(DWORD dwProcessId, const char *pszClass, const char *pszCaption,
                        HWND hExcept)
{
    FindRequest request = {dwProcessId, pszClass, pszCaption, hExcept, nullptr};
    // The return value is no use here, as EnumWindows also returns FALSE when the callback stops
    // it; hFound stays null if nothing matched.
    EnumWindows(MatchTopLevel, reinterpret_cast<LPARAM>(&request));
    return request.hFound;
}

HWND WaitForTopLevelWindow(DWORD dwProcessId, const char *pszClass, const char *pszCaption,
                           DWORD dwTimeoutMs)
{
    HWND hFound = nullptr;
    // The lambda stores each attempt in hFound, so after a timeout it holds the null of the last
    // try.
    WaitUntil([&] { return (hFound = FindTopLevelWindow(dwProcessId, pszClass, pszCaption)) != nullptr; },
              dwTimeoutMs);
    return hFound;
}

std::string WindowText(HWND hWnd)
{
    // WM_GETTEXT rather than GetWindowText: the latter does not read the
    // text of another process's controls.
    char szText[1024] = {};
    // Text beyond 1023 characters is cut off, leaving room for the terminator.
    SendMessageA(hWnd, WM_GETTEXT, sizeof szText, reinterpret_cast<LPARAM>(szText));
    return szText;
}

std::vector<std::string> StaticTexts(HWND hWnd)
{
    std::vector<std::string> texts;
    EnumChildWindows(hWnd, CollectStatic, reinterpret_cast<LPARAM>(&texts));
    return texts;
}

void PumpMessages()
{
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
}

bool PressDialogButton(HWND hDialog, int nButtonId)
{
    HWND hButton = GetDlgItem(hDialog, nButtonId);
    if (hButton == nullptr)
        return false;
    // Posted, so a button that opens a modal dialog doesn't hold up the caller. True means the
    // click was queued, not that it was handled.
    return PostMessageA(hButton, BM_CLICK, 0, 0) != FALSE;
}

bool ClickAt(HWND hWnd, int x, int y)
{
    // x goes in the low word and y in the high word: (10, 20) becomes 0x0014000A.
    const LPARAM lPoint = MAKELPARAM(x, y);
    return PostMessageA(hWnd, WM_LBUTTONDOWN, MK_LBUTTON, lPoint) && PostMessageA(hWnd, WM_LBUTTONUP, 0, lPoint);
}

// Gone means destroyed: a window that is merely hidden still counts as present.
bool WaitForWindowGone(HWND hWnd, DWORD dwTimeoutMs)
{
    return WaitUntil([&] { return !IsWindow(hWnd); }, dwTimeoutMs);
}

// Converts by way of UTF-16. Characters the ANSI code page lacks are replaced by a default or
// similar one.
std::string Ansi(const char *pszUtf8)
{
    int cchWide = MultiByteToWideChar(CP_UTF8, 0, pszUtf8, -1, nullptr, 0);
    std::wstring wide(cchWide, L'\0');
    MultiByteToWideChar(CP_UTF8, 0, pszUtf8, -1, wide.data(), cchWide);
    int cbAnsi = WideCharToMultiByte(CP_ACP, 0, wide.c_str(), -1, nullptr, 0, nullptr, nullptr);
    std::string ansi(cbAnsi, '\0');
    WideCharToMultiByte(CP_ACP, 0, wide.c_str(), -1, ansi.data(), cbAnsi, nullptr, nullptr);
    // Length -1 makes the counts include the terminator, which is dropped here: "abc" gives 4, cut
    // to 3. A failed conversion gives an empty string.
    ansi.resize(cbAnsi > 0 ? cbAnsi - 1 : 0);
    return ansi;
}

} // namespace testsupport
