// Stand-in for the screen-settings program ZEBOVC.EXE. It appends its command
// line to ZEBOVC.LOG beside itself, waits [ZEBOVC] DelayMs (default 0), then
// opens [ZEBOVC] Windows top-level windows (default 1) with the captions
// "ZEBOVC 1", "ZEBOVC 2", ..., and ends when the last of them is closed.
#include <windows.h>
#include <cstdio>
#include <string>

namespace {

const char kClassName[] = "ZebOvcStandIn";
int g_nOpenWindows = 0;

LRESULT CALLBACK StandInProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    if (uMsg == WM_DESTROY && --g_nOpenWindows == 0)
        PostQuitMessage(0);
    return DefWindowProcA(hWnd, uMsg, wParam, lParam);
}

std::string BesideMe(const char *pszFile)
{
    char szPath[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, szPath, MAX_PATH);
    std::string strPath = szPath;
    return strPath.substr(0, strPath.find_last_of('\\') + 1) + pszFile;
}

} // namespace

int WINAPI WinMain(HINSTANCE hInstance, HINSTANCE, LPSTR, int)
{
    if (FILE *pLog = std::fopen(BesideMe("ZEBOVC.LOG").c_str(), "ab")) {
        std::fprintf(pLog, "%s\n", GetCommandLineA());
        std::fclose(pLog);
    }
    const std::string strIni = BesideMe("ZEBOVC.INI");
    Sleep(GetPrivateProfileIntA("ZEBOVC", "DelayMs", 0, strIni.c_str()));
    const int nWindows = GetPrivateProfileIntA("ZEBOVC", "Windows", 1, strIni.c_str());
    if (nWindows <= 0)
        return 0;

    WNDCLASSA wc = {};
    wc.lpfnWndProc = StandInProc;
    wc.hInstance = hInstance;
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    wc.hbrBackground = (HBRUSH)(COLOR_WINDOW + 1);
    wc.lpszClassName = kClassName;
    RegisterClassA(&wc);
    for (int i = 1; i <= nWindows; ++i) {
        char szCaption[32];
        wsprintfA(szCaption, "ZEBOVC %d", i);
        if (CreateWindowA(kClassName, szCaption, WS_OVERLAPPEDWINDOW | WS_VISIBLE, 40 * i, 40 * i, 320, 200,
                          nullptr, nullptr, hInstance, nullptr))
            ++g_nOpenWindows;
    }
    MSG msg;
    while (g_nOpenWindows > 0 && GetMessageA(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    return 0;
}
