/*
 * Runs the mixer and display adapter detections, either once or from a window that is never shown.
 * A start first asks a running instance to close, then chooses by command line: one-shot mode runs
 * both detections unconditionally and exits, while resident mode runs them as its window is
 * created and then stays in a message loop until that window is destroyed.
 */
#include "KelporaApp.h"
#include "DeviceDetection.h"
#include "DriverSettings.h"
#include "MixerDetection.h"
#include "NameRules.h"

// Used as both class name and window title; CloseRunningInstance finds a running instance by the
// two together.
const char kWindowClass[] = "Kelpora";

void CloseRunningInstance()
{
    HWND hOther = FindWindowA(kWindowClass, kWindowClass);
    if (hOther != nullptr)
        PostMessageA(hOther, WM_CLOSE, 0, 0);
}

LRESULT CALLBACK KelporaWndProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    switch (uMsg) {
    // The detections run inside CreateWindowExA, which returns only after they finish.
    case WM_CREATE:
        // A run that failed or found nothing is left for a one-shot run to retry.
        if (ReadMixSet() == 1)
            RunMixerDetection();
        RunDeviceDetection();
        return 0;
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    case WM_POWERBROADCAST:
        // The tuner stays usable only while the machine stays awake.
        return BROADCAST_QUERY_DENY;
    default:
        return DefWindowProcA(hWnd, uMsg, wParam, lParam);
    }
}

int RunResidentMode(HINSTANCE hInstance)
{
    WNDCLASSEXA wc = {};
    wc.cbSize = sizeof wc;
    wc.style = CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = KelporaWndProc;
    wc.hInstance = hInstance;
    wc.hIcon = LoadIcon(nullptr, IDI_APPLICATION);
    wc.hIconSm = LoadIcon(nullptr, IDI_APPLICATION);
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    wc.lpszClassName = kWindowClass;
    if (!RegisterClassExA(&wc))
        return 0;

    HWND hWnd = CreateWindowExA(WS_EX_TRANSPARENT, kWindowClass, kWindowClass, 0, CW_USEDEFAULT, 0,
                                0, 0, nullptr, nullptr, hInstance, nullptr);
    int nExitCode = 0;
    // Without a window nothing would ever end the message loop.
    if (hWnd != nullptr) {
        MSG msg = {};
        // GetMessageA gives 0 for WM_QUIT and -1 on error, and either ends the loop; after
        // WM_QUIT, wParam holds the exit code.
        while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
        nExitCode = static_cast<int>(msg.wParam);
    }
    UnregisterClassA(kWindowClass, hInstance);
    return nExitCode;
}

int KelporaMain(HINSTANCE hInstance, const char *pszCmdLine)
{
    CloseRunningInstance();
    if (IsOneShotCommandLine(pszCmdLine)) {
        RunMixerDetection();
        RunDeviceDetection();
        return 0;
    }
    return RunResidentMode(hInstance);
}
