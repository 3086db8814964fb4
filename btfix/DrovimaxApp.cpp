// Drovimax's frame: a start pass when the program starts, an end pass
// whenever the logon ends and once more when the hidden window's message
// loop ends.
#include "DrovimaxApp.h"
#include "RepairPass.h"

const char kDrovimaxClass[] = "Drovimax";

namespace {

LRESULT CALLBACK DrovimaxWndProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    switch (uMsg) {
    case WM_CREATE:
    case WM_PAINT:
    case WM_COMMAND:
    case WM_POWERBROADCAST:
        return 0;
    case WM_ENDSESSION:
        // Whether or not the logon really ends: the entries must be in place
        // for the driver's next start.
        RunRepairPass(END_PASS);
        return 0;
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    default:
        return DefWindowProcA(hWnd, uMsg, wParam, lParam);
    }
}

} // namespace

int RunDrovimax(HINSTANCE hInstance)
{
    RunRepairPass(START_PASS);

    WNDCLASSEXA wc = {};
    wc.cbSize = sizeof wc;
    wc.style = CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = DrovimaxWndProc;
    wc.hInstance = hInstance;
    wc.hIcon = LoadIcon(nullptr, IDI_APPLICATION);
    wc.hIconSm = LoadIcon(nullptr, IDI_APPLICATION);
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    wc.lpszClassName = kDrovimaxClass;
    // Without its window the end of the logon would never reach the program:
    // it ends at once, without an end pass.
    if (!RegisterClassExA(&wc))
        return 0;

    HWND hWnd = CreateWindowExA(WS_EX_TRANSPARENT, kDrovimaxClass, kDrovimaxClass, 0,
                                CW_USEDEFAULT, 0, 0, 0, nullptr, nullptr, hInstance, nullptr);
    UpdateWindow(hWnd);

    MSG msg = {};
    while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }

    RunRepairPass(END_PASS);
    return static_cast<int>(msg.wParam);
}
