// Speed of MAPTUNE as a user meets it, printed as figures:
//  - from the program's start to its dialog shown, beside a program that only
//    shows a small dialog (the floor any dialog program pays under Wine);
//  - from "変更" to the map frame painted with its overview;
//  - from the click on the overview to the map view painted;
//  - from a click on the map to the ranked tower list painted.
//   MaptuneBench DATA_DIR
// DATA_DIR holds TVMAP.JPN and the tower dictionaries; the programs lie beside
// the benchmark.
#include "AppState.h"
#include "MapFrame.h"
#include "MapProjection.h"
#include "Stopwatch.h"
#include "WindowDriver.h"
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

using namespace testsupport;

namespace {

double Now() { return testsupport::SecondsNow(); }

void Report(const char *what, std::vector<double> times)
{
    std::sort(times.begin(), times.end());
    double sum = 0;
    for (double t : times)
        sum += t;
    std::printf("%-52s median %8.2f ms  min %8.2f ms  mean %8.2f ms  (%d runs)\n", what,
                times[times.size() / 2] * 1e3, times.front() * 1e3, sum / times.size() * 1e3, (int)times.size());
}

std::string Dir(const char *pszPath)
{
    std::string s = pszPath;
    return s.substr(0, s.find_last_of('\\') + 1);
}

// Seconds from CreateProcess to the dialog with that caption visible; the
// dialog is then cancelled and the program waited for.
double StartToDialog(const std::string &strProgram, const std::string &strCaption)
{
    STARTUPINFOA si = {};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi = {};
    std::string strCommand = "\"" + strProgram + "\"";
    const double t0 = Now();
    if (!CreateProcessA(strProgram.c_str(), &strCommand[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi))
        return -1;
    HWND hDlg = nullptr;
    double t1 = 0;
    for (;;) {
        hDlg = FindTopLevelWindow(pi.dwProcessId, "#32770", strCaption.c_str());
        if (hDlg && IsWindowVisible(hDlg)) {
            t1 = Now();
            break;
        }
        if (Now() - t0 > 30) {
            TerminateProcess(pi.hProcess, 1);
            break;
        }
        Sleep(0);
    }
    if (hDlg)
        PostMessageA(hDlg, WM_COMMAND, IDCANCEL, 0);
    WaitForSingleObject(pi.hProcess, 30000);
    CloseHandle(pi.hProcess);
    CloseHandle(pi.hThread);
    return t1 ? t1 - t0 : -1;
}

void PaintNow(CWnd *pWnd)
{
    ::RedrawWindow(pWnd->m_hWnd, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
}

void Pump()
{
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
        DispatchMessageA(&msg);
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: MaptuneBench DATA_DIR\n");
        return 2;
    }
    char szSelf[MAX_PATH];
    GetModuleFileNameA(nullptr, szSelf, MAX_PATH);
    const std::string strBin = Dir(szSelf), strData = std::string(argv[1]) + "\\";
    // MAPTUNE with the shipped data, in a folder of its own.
    const std::string strRun = strBin + "maptune-bench\\";
    CreateDirectoryA(strRun.c_str(), nullptr);
    CopyFileA((strBin + "MAPTUNE.exe").c_str(), (strRun + "MAPTUNE.exe").c_str(), FALSE);
    for (const char *pszFile : {"TVMAP.JPN", "VMAP2CH.DIC", "UMAP2CH.DIC"})
        CopyFileA((strData + pszFile).c_str(), (strRun + pszFile).c_str(), FALSE);

    const int nStarts = 10;
    std::vector<double> floor, maptune;
    StartToDialog(strBin + "MinDialog.exe", "MinDialog");  // warm up
    for (int i = 0; i < nStarts; ++i) {
        floor.push_back(StartToDialog(strBin + "MinDialog.exe", "MinDialog"));
        maptune.push_back(StartToDialog(strRun + "MAPTUNE.exe", Ansi("quorlin ＴＶセットアップ")));
    }
    if (std::count(floor.begin(), floor.end(), -1.0) || std::count(maptune.begin(), maptune.end(), -1.0)) {
        std::fprintf(stderr, "a program did not show its dialog\n");
        return 1;
    }
    Report("start to dialog shown: minimal dialog program", floor);
    Report("start to dialog shown: MAPTUNE.exe", maptune);

    // The frame in this process, over the same data, painted at once.
    lstrcpynA(g_szModuleDir, strRun.c_str(), MAX_PATH);
    g_nModuleDirLength = lstrlenA(g_szModuleDir);
    CWnd owner;
    owner.CreateEx(0, QfxRegisterWndClass("BenchOwner", 0), "owner", WS_POPUP | WS_VISIBLE, CRect(0, 0, 300, 150),
                   nullptr, 0);
    // Home just west of the Tokyo tower: its point on the overview, and in the
    // view that opens centred on its tile.
    const double px = mapgrid::PixelX(139.70), py = mapgrid::PixelY(35.659);
    const int nTileX = (int)(px / mapgrid::kTileWidthPx), nTileY = (int)(py / mapgrid::kTileHeightPx);
    const LPARAM lOverview =
        MAKELPARAM((int)(px * 480 / mapgrid::kMapWidthPx), (int)(py * 360 / mapgrid::kMapHeightPx));
    const LPARAM lHome = MAKELPARAM((int)px - (nTileX - 1) * mapgrid::kTileWidthPx,
                                    (int)py - (nTileY - 1) * mapgrid::kTileHeightPx);
    const int nFrames = 20;
    std::vector<double> open, area, click;
    for (int i = 0; i < nFrames; ++i) {
        g_nBand = 1 + i % 2;
        double t0 = Now();
        CMapFrame *pFrame = new CMapFrame(&owner);
        PaintNow(pFrame);
        open.push_back(Now() - t0);

        t0 = Now();
        ::SendMessageA(pFrame->GetDlgItem(1), WM_LBUTTONUP, 0, lOverview);
        PaintNow(pFrame);
        area.push_back(Now() - t0);

        t0 = Now();
        pFrame->m_pMapWnd->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, lHome);
        PaintNow(pFrame);
        click.push_back(Now() - t0);
        if (pFrame->CandidateCount() == 0) {
            std::fprintf(stderr, "the click ranked no tower\n");
            return 1;
        }
        pFrame->DestroyWindow();
        Pump();
    }
    Report("change button to frame with overview painted", open);
    Report("overview click to map view painted", area);
    Report("map click to ranked list and marks painted", click);
    owner.DestroyWindow();
    return 0;
}
