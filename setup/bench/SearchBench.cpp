// The time a keystroke in the place search costs as the user meets it: the
// search dialog open over the shipped place file, each prefix of a few texts
// set into its edit box (as typing does), and the time until the list holds
// the matches and has painted them. Prints figures with the file's size.
//   SearchBench DATA_DIR
#include "AppState.h"
#include "PlaceSearchDlg.h"
#include "Stopwatch.h"
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace {

CPlaceSearchDlg *g_pDialog = nullptr;
std::vector<double> g_times;
size_t g_nRows = 0;

bool IsLeadByte(unsigned char c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }

void CALLBACK Type(HWND, UINT, UINT_PTR nTimer, DWORD)
{
    ::KillTimer(nullptr, nTimer);
    HWND hText = g_pDialog->GetDlgItem(IDC_PLACE_TEXT), hList = g_pDialog->GetDlgItem(IDC_PLACE_LIST);
    // Shift-JIS: かごしま, 鹿児島, 東京, さっぽろしちゅうおうく, and one that stops matching.
    const std::vector<std::string> texts = {
        "\x82\xa9\x82\xb2\x82\xb5\x82\xdc", "\x8e\xad\x8e\x99\x93\x87", "\x93\x8c\x8b\x9e",
        "\x82\xb3\x82\xc1\x82\xdb\x82\xeb\x82\xb5\x82\xbf\x82\xe3\x82\xa4\x82\xa8\x82\xa4\x82\xad",
        "\x82\xa0\x82\xa0\x82\xa0\x82\xa0"};
    for (int round = 0; round < 20; ++round) {
        for (const std::string &text : texts) {
            for (size_t n = 0; n < text.size();) {
                n += IsLeadByte((unsigned char)text[n]) ? 2 : 1;
                const std::string typed = text.substr(0, n);
                const double t0 = testsupport::SecondsNow();
                ::SendMessageA(hText, WM_SETTEXT, 0, (LPARAM)typed.c_str());
                ::UpdateWindow(hList);
                g_times.push_back(testsupport::SecondsNow() - t0);
                g_nRows = std::max(g_nRows, (size_t)::SendMessageA(hList, LB_GETCOUNT, 0, 0));
            }
        }
    }
    g_pDialog->EndDialog(IDCANCEL);
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: SearchBench DATA_DIR\n");
        return 2;
    }
    lstrcpynA(g_szModuleDir, argv[1], MAX_PATH - 2);
    lstrcatA(g_szModuleDir, "\\");
    g_nModuleDirLength = lstrlenA(g_szModuleDir);
    HANDLE hFile = ::CreateFileA(ModuleFilePath(g_szPlaceFileName), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                 OPEN_EXISTING, 0, nullptr);
    const DWORD nBytes = hFile != INVALID_HANDLE_VALUE ? ::GetFileSize(hFile, nullptr) : 0;
    if (hFile != INVALID_HANDLE_VALUE)
        ::CloseHandle(hFile);

    const double t0 = testsupport::SecondsNow();
    CPlaceSearchDlg dialog(nullptr);
    const double dReadMs = (testsupport::SecondsNow() - t0) * 1e3;
    g_pDialog = &dialog;
    ::SetTimer(nullptr, 0, 10, Type);
    dialog.DoModal();
    if (g_times.empty()) {
        std::fprintf(stderr, "the dialog did not open\n");
        return 1;
    }
    std::sort(g_times.begin(), g_times.end());
    double dSum = 0;
    for (double t : g_times)
        dSum += t;
    std::printf("place file %s: %lu bytes, %zu offices, read when the search opens in %.2f ms\n",
                (const char *)ModuleFilePath(g_szPlaceFileName), (unsigned long)nBytes, dialog.m_book.places.size(),
                dReadMs);
    std::printf("a keystroke, text set to list refilled and painted (%zu keystrokes, %zu rows at most): median %.3f ms, "
                "mean %.3f ms, worst %.3f ms (one frame: 16 ms)\n",
                g_times.size(), g_nRows, g_times[g_times.size() / 2] * 1e3, dSum / g_times.size() * 1e3,
                g_times.back() * 1e3);
    return 0;
}
