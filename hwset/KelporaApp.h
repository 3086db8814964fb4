// Kelpora's program frame: the two modes, the hidden window and its start.
#pragma once
#include <windows.h>

extern const char kWindowClass[];  // class and title of the hidden window

// Posts WM_CLOSE to a running Kelpora's window, without waiting.
void CloseRunningInstance();

LRESULT CALLBACK KelporaWndProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam);

// The resident mode: registers the class, creates the hidden window (which
// runs the detections) and runs the message loop; the exit code.
int RunResidentMode(HINSTANCE hInstance);

// The whole program for this command line (the text after the program name).
int KelporaMain(HINSTANCE hInstance, const char *pszCmdLine);
