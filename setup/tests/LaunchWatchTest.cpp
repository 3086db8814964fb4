// The main dialog in this process while it watches the screen-settings
// program: the system menu's Close item is greyed with OK, Cancel and the
// settings button, and given back with them when the watch ends. (The menu of
// another process's window cannot be read under Wine, so the whole-program
// tests see only the buttons.)
#include "AppState.h"
#include "ChannelSetupDlg.h"
#include "ChildProcess.h"
#include "FreshFolder.h"
#include "TestFiles.h"
#include "WaitUntil.h"
#include "WindowDriver.h"
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// OK, Cancel, the settings button and the system menu's Close item, each 1
// when enabled, 0 when not ('?' when the menu cannot be read).
std::string Controls(HWND hDlg)
{
    std::string str;
    for (int nId : {IDOK, IDCANCEL, 3})
        str += IsWindowEnabled(GetDlgItem(hDlg, nId)) ? '1' : '0';
    const UINT nClose = GetMenuState(GetSystemMenu(hDlg, FALSE), SC_CLOSE, MF_BYCOMMAND);
    str += nClose == (UINT)-1 ? '?' : (nClose & MF_GRAYED) ? '0' : '1';
    return str;
}

std::vector<std::string> g_seen;  // each change of the controls' states
int g_nTicks = 0;

// Every 50 ms while the dialog runs: the first look starts the program, the
// watch ends at its first look (the stand-in opens its window late), and the
// dialog is cancelled once all is given back or after ten seconds.
void CALLBACK Look(HWND, UINT, UINT_PTR, DWORD)
{
    HWND hDlg = testsupport::FindTopLevelWindow(GetCurrentProcessId(), "#32770", kMainCaption);
    if (!hDlg || !IsWindowVisible(hDlg))
        return;
    const std::string str = Controls(hDlg);
    if (g_seen.empty() || g_seen.back() != str)
        g_seen.push_back(str);
    if (++g_nTicks == 1)
        PostMessageA(hDlg, WM_COMMAND, 3, 0);
    if ((g_seen.size() >= 3 && str == "1111") || g_nTicks > 200)
        PostMessageA(hDlg, WM_COMMAND, IDCANCEL, 0);
}

TEST(LaunchWatch, TheSystemMenusCloseIsGreyedWithTheButtonsWhileItWatches)
{
    const std::string strDir = testsupport::FreshFolder("launch-watch");
    lstrcpynA(g_szModuleDir, strDir.c_str(), MAX_PATH);
    g_nModuleDirLength = lstrlenA(g_szModuleDir);
    ASSERT_TRUE(CopyFileA((testsupport::TestProgramDir() + "ZEBOVC.EXE").c_str(), (strDir + "ZEBOVC.EXE").c_str(),
                          FALSE));
    testfiles::WriteFile(strDir + "ZEBOVC.INI", "[ZEBOVC]\r\nDelayMs=2500\r\n");
    const UINT_PTR nTimer = SetTimer(nullptr, 0, 50, Look);
    CChannelSetupDlg dlg;
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    KillTimer(nullptr, nTimer);
    // The settings button starts disabled, as its template has it.
    EXPECT_EQ(g_seen, (std::vector<std::string>{"1101", "0000", "1111"}));
    // The stand-in's late window, closed.
    HWND hLate = nullptr;
    EXPECT_TRUE(testsupport::WaitUntil(
        [&] { return (hLate = testsupport::FindTopLevelWindow(0, "ZebOvcStandIn", "ZEBOVC 1")) != nullptr; }, 10000));
    if (hLate) {
        PostMessageA(hLate, WM_CLOSE, 0, 0);
        testsupport::WaitForWindowGone(hLate, 5000);
    }
}

} // namespace
