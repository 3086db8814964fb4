// Finding and driving other windows the way a user would: by class, caption
// and owning process, pressing their buttons.
#pragma once
#include <windows.h>
#include <string>
#include <vector>

namespace testsupport {

// A top-level window of the given process (0: any) with the given class and
// caption (nullptr: any); waits up to dwTimeoutMs. nullptr when none came.
HWND WaitForTopLevelWindow(DWORD dwProcessId, const char *pszClass, const char *pszCaption,
                           DWORD dwTimeoutMs);

// Same without waiting; hExcept, when given, is passed over (to find a second window).
HWND FindTopLevelWindow(DWORD dwProcessId, const char *pszClass, const char *pszCaption,
                        HWND hExcept = nullptr);

std::string WindowText(HWND hWnd);

// The texts of a window's "Static" children that have text, in Z order.
std::vector<std::string> StaticTexts(HWND hWnd);

// Presses the dialog button with the given id, as a click would.
bool PressDialogButton(HWND hDialog, int nButtonId);

// A left click at client point (x, y) of the window: the button press and
// release a user's click produces, posted.
bool ClickAt(HWND hWnd, int x, int y);

// Waits until the window is gone.
bool WaitForWindowGone(HWND hWnd, DWORD dwTimeoutMs);

// Dispatches every message waiting for this thread's windows.
void PumpMessages();

// The UTF-8 text in the ANSI code page (Shift-JIS under the tests' locale).
std::string Ansi(const char *pszUtf8);

} // namespace testsupport
