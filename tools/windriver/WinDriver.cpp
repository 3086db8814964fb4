// WinDriver: drives windows of programs under Wine from scripts, as a user
// would (demonstrations and tests that span a whole Wine session).
//
//   WinDriver wait CLASS CAPTION [TIMEOUT_MS]   wait until such a window exists
//   WinDriver texts CLASS CAPTION               print its static texts, one a line
//   WinDriver press CLASS CAPTION BUTTON_ID     click one of its buttons
//   WinDriver close CLASS CAPTION               post WM_CLOSE to it
//   WinDriver click CLASS CAPTION X Y [CHILD]   left click at client point (X, Y)
//                                               of it, or of its child window
//                                               CHILD (waited for)
//   WinDriver type CLASS CAPTION CONTROL_ID TEXT set the text of one of its
//                                               controls, as typing it would
//   WinDriver enabled CLASS CAPTION [TIMEOUT_MS] wait until it is enabled
//   WinDriver watch-session LOG_FILE            keep a window that logs the end
//                                               of the session to LOG_FILE
// CLASS or CAPTION "*" matches any. Exit code 0 on success, 1 when no window
// came, 2 on bad usage.
#include "WindowDriver.h"
#include "WaitUntil.h"
#include <cstdio>
#include <cstdlib>
#include <cstring>

using namespace testsupport;

namespace {

const char *Any(const char *psz) { return std::strcmp(psz, "*") == 0 ? nullptr : psz; }

FILE *g_pSessionLog = nullptr;

LRESULT CALLBACK SessionWatchProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    if (uMsg == WM_QUERYENDSESSION || uMsg == WM_ENDSESSION) {
        std::fprintf(g_pSessionLog, "%s %d\n",
                     uMsg == WM_QUERYENDSESSION ? "WM_QUERYENDSESSION" : "WM_ENDSESSION",
                     static_cast<int>(wParam));
        std::fflush(g_pSessionLog);
        return uMsg == WM_QUERYENDSESSION ? TRUE : 0;
    }
    return DefWindowProcA(hWnd, uMsg, wParam, lParam);
}

int WatchSession(const char *pszLog)
{
    g_pSessionLog = std::fopen(pszLog, "w");
    if (g_pSessionLog == nullptr)
        return 2;
    WNDCLASSA wc = {};
    wc.lpfnWndProc = SessionWatchProc;
    wc.lpszClassName = "WinDriverSessionWatch";
    RegisterClassA(&wc);
    CreateWindowA(wc.lpszClassName, wc.lpszClassName, 0, 0, 0, 0, 0, nullptr, nullptr,
                  nullptr, nullptr);
    std::fprintf(g_pSessionLog, "watching\n");
    std::fflush(g_pSessionLog);
    MSG msg;
    while (GetMessageA(&msg, nullptr, 0, 0) > 0)
        DispatchMessageA(&msg);
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc == 3 && std::strcmp(argv[1], "watch-session") == 0)
        return WatchSession(argv[2]);
    if (argc < 4)
        return 2;
    const char *pszCommand = argv[1];
    const DWORD dwTimeout = (std::strcmp(pszCommand, "wait") == 0 && argc > 4)
                                ? static_cast<DWORD>(std::strtoul(argv[4], nullptr, 10))
                                : 10000;
    HWND hWnd = WaitForTopLevelWindow(0, Any(argv[2]), Any(argv[3]), dwTimeout);
    if (hWnd == nullptr)
        return 1;
    if (std::strcmp(pszCommand, "wait") == 0)
        return 0;
    if (std::strcmp(pszCommand, "texts") == 0) {
        for (const std::string &strText : StaticTexts(hWnd))
            std::printf("%s\n", strText.c_str());
        return 0;
    }
    if (std::strcmp(pszCommand, "press") == 0 && argc == 5)
        return PressDialogButton(hWnd, std::atoi(argv[4])) ? 0 : 1;
    if (std::strcmp(pszCommand, "close") == 0)
        return PostMessageA(hWnd, WM_CLOSE, 0, 0) ? 0 : 1;
    if (std::strcmp(pszCommand, "click") == 0 && (argc == 6 || argc == 7)) {
        HWND hTarget = hWnd;
        if (argc == 7)
            WaitUntil([&] { return (hTarget = GetDlgItem(hWnd, std::atoi(argv[6]))) != nullptr; }, dwTimeout);
        return hTarget && ClickAt(hTarget, std::atoi(argv[4]), std::atoi(argv[5])) ? 0 : 1;
    }
    if (std::strcmp(pszCommand, "type") == 0 && argc == 6) {
        HWND hControl = GetDlgItem(hWnd, std::atoi(argv[4]));
        return hControl && SendMessageA(hControl, WM_SETTEXT, 0, (LPARAM)argv[5]) ? 0 : 1;
    }
    if (std::strcmp(pszCommand, "enabled") == 0) {
        const DWORD dwWait = argc > 4 ? static_cast<DWORD>(std::strtoul(argv[4], nullptr, 10)) : 10000;
        return WaitUntil([&] { return IsWindowEnabled(hWnd) != FALSE; }, dwWait) ? 0 : 1;
    }
    return 2;
}
