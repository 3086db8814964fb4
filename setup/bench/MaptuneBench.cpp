// Speed of MAPTUNE as a user meets it, printed as figures:
//  - from the program's start to its dialog shown, beside a program that only
//    shows a small dialog (the floor any dialog program pays under Wine) and
//    beside the same program showing MAPTUNE's dialog template (what its eleven
//    controls cost), also with a home in K7MAP.INI from which it proposes the
//    towers, and the ratios;
//  - from "変更" to the map frame painted with its overview;
//  - from the click on the overview to the map view painted;
//  - from a click on the map to the ranked tower list painted;
//  - the CPU time MAPTUNE takes from its start to its dialog painted and on to
//    the map view painted, and its private bytes and working set with the map
//    view open, beside the minimal dialog program's at its dialog painted.
//   MaptuneBench DATA_DIR
// DATA_DIR holds TVMAP.JPN and the tower dictionaries; the programs lie beside
// the benchmark.
#include "AppState.h"
#include "ChildProcess.h"
#include "MapFrame.h"
#include "MapProjection.h"
#include "ProcessCounts.h"
#include "Stopwatch.h"
#include "WaitUntil.h"
#include "WindowDriver.h"
#include <psapi.h>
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

// The ratio of two programs' start-up times, of the medians and of the minimums.
void ReportRatio(const char *what, std::vector<double> times, std::vector<double> floor)
{
    std::sort(times.begin(), times.end());
    std::sort(floor.begin(), floor.end());
    std::printf("%-52s median %8.3f     min %8.3f\n", what, times[times.size() / 2] / floor[floor.size() / 2],
                times.front() / floor.front());
}

std::string Dir(const char *pszPath)
{
    std::string s = pszPath;
    return s.substr(0, s.find_last_of('\\') + 1);
}

// Seconds from CreateProcess to the dialog with that caption visible; the
// dialog is then cancelled and the program waited for.
double StartToDialog(const std::string &strProgram, const std::string &strCaption, const std::string &strArgs = "")
{
    const double t0 = Now();
    ChildProcess process(strProgram, strArgs);
    if (!process.Started())
        return -1;
    while (Now() - t0 <= 30) {
        HWND hDlg = FindTopLevelWindow(process.Id(), "#32770", strCaption.c_str());
        if (hDlg && IsWindowVisible(hDlg)) {
            const double t1 = Now();
            PostMessageA(hDlg, WM_COMMAND, IDCANCEL, 0);
            process.Wait(30000);
            return t1 - t0;
        }
        Sleep(0);
    }
    return -1;  // the program is ended on return
}

// What a process has used so far: CPU seconds (user and kernel), private
// bytes, working set.
struct Footprint {
    double dCpu;
    double dPrivateKb;
    double dWorkingSetKb;
};

Footprint Measure(const ChildProcess &process)
{
    PROCESS_MEMORY_COUNTERS mem = {};
    mem.cb = sizeof mem;
    GetProcessMemoryInfo(process.Handle(), &mem, sizeof mem);
    return {ProcessCpuSeconds(process.Id()), double(PrivateBytes(process.Handle())) / 1024,
            double(mem.WorkingSetSize) / 1024};
}

BOOL CALLBACK FindUnpainted(HWND hWnd, LPARAM lParam)
{
    if (IsWindowVisible(hWnd) && GetUpdateRect(hWnd, nullptr, FALSE)) {
        *reinterpret_cast<bool *>(lParam) = true;
        return FALSE;
    }
    return TRUE;
}

// Shown, and neither the window nor any of its children waits to be painted.
bool Painted(HWND hWnd)
{
    if (!IsWindowVisible(hWnd) || GetUpdateRect(hWnd, nullptr, FALSE))
        return false;
    bool bUnpainted = false;
    EnumChildWindows(hWnd, FindUnpainted, reinterpret_cast<LPARAM>(&bUnpainted));
    return !bUnpainted;
}

// The process's figures once its top-level window of that class and caption
// is painted; the window in *phWnd.
bool AtPainted(const ChildProcess &p, const char *pszClass, const std::string &strCaption, HWND *phWnd,
               Footprint *pAt)
{
    HWND hWnd = WaitForTopLevelWindow(p.Id(), pszClass, strCaption.c_str(), 30000);
    if (!hWnd || !WaitUntil([&] { return Painted(hWnd); }, 30000))
        return false;
    *phWnd = hWnd;
    *pAt = Measure(p);
    return true;
}

// The minimal dialog program at its dialog painted.
bool BareDialog(const std::string &strProgram, Footprint *pAt)
{
    ChildProcess p(strProgram);
    HWND hDlg;
    if (!p.Started() || !AtPainted(p, "#32770", "MinDialog", &hDlg, pAt))
        return false;
    PostMessageA(hDlg, WM_COMMAND, IDCANCEL, 0);
    return p.Wait(10000);
}

// MAPTUNE at its dialog painted, then with the map view painted: the VHF
// change button, the click on the overview at lOverview.
bool MaptuneToMap(const std::string &strProgram, LPARAM lOverview, Footprint *pAtDialog, Footprint *pAtMap)
{
    ChildProcess p(strProgram);
    HWND hDlg, hFrame;
    if (!p.Started() || !AtPainted(p, "#32770", kMainCaption, &hDlg, pAtDialog))
        return false;
    Footprint atOverview;
    bool bOk = PressDialogButton(hDlg, 1063) &&
               AtPainted(p, "K7MAPTUNE", "K7TVMAP", &hFrame, &atOverview) &&
               ClickAt(GetDlgItem(hFrame, 1), LOWORD(lOverview), HIWORD(lOverview)) &&
               WaitUntil([&] { return GetDlgItem(hFrame, 2) != nullptr && Painted(hFrame); }, 30000);
    if (bOk) {
        *pAtMap = Measure(p);
        PostMessageA(hFrame, WM_SYSCOMMAND, SC_CLOSE, 0);
        WaitForWindowGone(hFrame, 10000);
    }
    PostMessageA(hDlg, WM_COMMAND, IDCANCEL, 0);
    return p.Wait(10000) && bOk;
}

// Means: CPU times advance in clock ticks (10 ms under Wine on Linux), which
// only an average over many runs resolves.
void ReportFootprint(const char *what, const std::vector<Footprint> &runs)
{
    Footprint sum = {};
    for (const Footprint &f : runs) {
        sum.dCpu += f.dCpu;
        sum.dPrivateKb += f.dPrivateKb;
        sum.dWorkingSetKb += f.dWorkingSetKb;
    }
    const double n = (double)runs.size();
    std::printf("%-52s CPU %7.1f ms  private %7.0f KB  working set %7.0f KB  (means of %d)\n", what,
                sum.dCpu / n * 1e3, sum.dPrivateKb / n, sum.dWorkingSetKb / n, (int)runs.size());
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

    // Home just west of the Tokyo tower.
    const double dHomeLon = 139.70, dHomeLat = 35.659;
    // The same again with that home in K7MAP.INI and no ZEBTV.INI: the dialog
    // opens with the best towers proposed.
    const std::string strHome = strBin + "maptune-bench-home\\";
    CreateDirectoryA(strHome.c_str(), nullptr);
    for (const char *pszFile : {"MAPTUNE.exe", "TVMAP.JPN", "VMAP2CH.DIC", "UMAP2CH.DIC"})
        CopyFileA((strRun + pszFile).c_str(), (strHome + pszFile).c_str(), FALSE);
    char szHome[64];
    std::snprintf(szHome, sizeof szHome, "%lX,%lX", 10 * mapgrid::UnitsX(dHomeLon), 10 * mapgrid::UnitsY(dHomeLat));
    WritePrivateProfileStringA("K7Atlas", "MyHomeLocation", szHome, (strHome + "K7MAP.INI").c_str());

    // Thirty starts each, interleaved: on a shared machine ten leave the medians
    // ten per cent apart from run to run.
    const int nStarts = 30;
    std::vector<double> floor, floorTemplate, maptune, proposing;
    StartToDialog(strBin + "MinDialog.exe", "MinDialog");  // warm up
    for (int i = 0; i < nStarts; ++i) {
        floor.push_back(StartToDialog(strBin + "MinDialog.exe", "MinDialog"));
        floorTemplate.push_back(StartToDialog(strBin + "MinDialog.exe", kMainCaption, "/maptune"));
        maptune.push_back(StartToDialog(strRun + "MAPTUNE.exe", kMainCaption));
        proposing.push_back(StartToDialog(strHome + "MAPTUNE.exe", kMainCaption));
    }
    for (const auto *pTimes : {&floor, &floorTemplate, &maptune, &proposing}) {
        if (std::count(pTimes->begin(), pTimes->end(), -1.0)) {
            std::fprintf(stderr, "a program did not show its dialog\n");
            return 1;
        }
    }
    Report("start to dialog shown: minimal dialog program", floor);
    Report("start to dialog shown: minimal, MAPTUNE's template", floorTemplate);
    Report("start to dialog shown: MAPTUNE.exe", maptune);
    Report("start to dialog shown: MAPTUNE.exe, towers proposed", proposing);
    ReportRatio("MAPTUNE.exe / minimal dialog program", maptune, floor);
    ReportRatio("MAPTUNE.exe, towers proposed / minimal", proposing, floor);
    ReportRatio("MAPTUNE.exe / minimal on MAPTUNE's template", maptune, floorTemplate);
    ReportRatio("towers proposed / minimal on MAPTUNE's template", proposing, floorTemplate);

    // The home's point on the overview, and in the view that opens centred on its tile.
    const double px = mapgrid::PixelX(dHomeLon), py = mapgrid::PixelY(dHomeLat);
    const int nTileX = (int)(px / mapgrid::kTileWidthPx), nTileY = (int)(py / mapgrid::kTileHeightPx);
    const LPARAM lOverview =
        MAKELPARAM((int)(px * 480 / mapgrid::kMapWidthPx), (int)(py * 360 / mapgrid::kMapHeightPx));

    const int nFootprints = 20;
    std::vector<Footprint> bare(nFootprints), atDialog(nFootprints), atMap(nFootprints);
    for (int i = 0; i < nFootprints; ++i) {
        if (!BareDialog(strBin + "MinDialog.exe", &bare[i]) ||
            !MaptuneToMap(strRun + "MAPTUNE.exe", lOverview, &atDialog[i], &atMap[i])) {
            std::fprintf(stderr, "a program did not paint its dialog or map view\n");
            return 1;
        }
    }
    ReportFootprint("minimal dialog program, dialog painted", bare);
    ReportFootprint("MAPTUNE.exe, dialog painted", atDialog);
    ReportFootprint("MAPTUNE.exe, map view painted", atMap);
    std::vector<Footprint> over;
    for (int i = 0; i < nFootprints; ++i)
        over.push_back({atMap[i].dCpu - bare[i].dCpu, atMap[i].dPrivateKb - bare[i].dPrivateKb,
                        atMap[i].dWorkingSetKb - bare[i].dWorkingSetKb});
    ReportFootprint("MAPTUNE.exe, map view painted, less the minimal", over);

    // The frame in this process, over the same data, painted at once.
    lstrcpynA(g_szModuleDir, strRun.c_str(), MAX_PATH);
    g_nModuleDirLength = lstrlenA(g_szModuleDir);
    CWnd owner;
    owner.CreateEx(0, QfxRegisterWndClass("BenchOwner", 0), "owner", WS_POPUP | WS_VISIBLE, CRect(0, 0, 300, 150),
                   nullptr, 0);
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
