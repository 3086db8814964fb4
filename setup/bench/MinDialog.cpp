// The floor for MAPTUNE's start-up figure: a program that does nothing but
// show a small dialog from a template, in the same font, until it is closed;
// with "/maptune" the dialog is MAPTUNE's own template, eleven controls.
#include <windows.h>
#include <cstring>

namespace {

INT_PTR CALLBACK MinDialogProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM)
{
    if (uMsg == WM_INITDIALOG)
        return TRUE;
    if (uMsg == WM_COMMAND && (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL)) {
        EndDialog(hDlg, LOWORD(wParam));
        return TRUE;
    }
    return FALSE;
}

} // namespace

int WINAPI WinMain(HINSTANCE hInstance, HINSTANCE, LPSTR pszCmdLine, int)
{
    const WORD nTemplate = std::strcmp(pszCmdLine, "/maptune") == 0 ? 134 : 1;
    return (int)DialogBoxParamA(hInstance, MAKEINTRESOURCEA(nTemplate), nullptr, MinDialogProc, 0);
}
