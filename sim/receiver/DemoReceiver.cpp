// A demonstration receiver: loads pexdrv.dll from its own folder, finds its
// functions by their stdcall-decorated names, tunes a channel, selects the
// data lines, runs the capture for a while and prints what arrived: the
// payload of the first fields and the statistics of every line.
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "pexdrv.h"

namespace {

struct Driver {
    decltype(&TNDRV_Open) pfnTnOpen;
    decltype(&TNDRV_Close) pfnTnClose;
    decltype(&TNDRV_GetCaps) pfnTnGetCaps;
    decltype(&TNDRV_SetChannel) pfnSetChannel;
    decltype(&TNDRV_GetChannel) pfnGetChannel;
    decltype(&TNDRV_SetMute) pfnSetMute;
    decltype(&VBIDRV_Open) pfnVbiOpen;
    decltype(&VBIDRV_Close) pfnVbiClose;
    decltype(&VBIDRV_SetScanLines) pfnSetScanLines;
    decltype(&VBIDRV_Resume) pfnResume;
    decltype(&VBIDRV_Suspend) pfnSuspend;
    decltype(&VBIDRV_GetDiagInfo) pfnGetDiagInfo;
};

template <class T>
bool Find(HMODULE hDll, const char *pszName, T &pfn)
{
    pfn = reinterpret_cast<T>(reinterpret_cast<void *>(GetProcAddress(hDll, pszName)));
    if (!pfn)
        printf("pexdrv.dll does not export %s\n", pszName);
    return pfn != nullptr;
}

bool FindAll(HMODULE hDll, Driver &d)
{
    return Find(hDll, "_TNDRV_Open@12", d.pfnTnOpen) && Find(hDll, "_TNDRV_Close@4", d.pfnTnClose) &&
           Find(hDll, "_TNDRV_GetCaps@12", d.pfnTnGetCaps) && Find(hDll, "_TNDRV_SetChannel@12", d.pfnSetChannel) &&
           Find(hDll, "_TNDRV_GetChannel@8", d.pfnGetChannel) && Find(hDll, "_TNDRV_SetMute@8", d.pfnSetMute) &&
           Find(hDll, "_VBIDRV_Open@12", d.pfnVbiOpen) && Find(hDll, "_VBIDRV_Close@4", d.pfnVbiClose) &&
           Find(hDll, "_VBIDRV_SetScanLines@8", d.pfnSetScanLines) && Find(hDll, "_VBIDRV_Resume@4", d.pfnResume) &&
           Find(hDll, "_VBIDRV_Suspend@4", d.pfnSuspend) && Find(hDll, "_VBIDRV_GetDiagInfo@12", d.pfnGetDiagInfo);
}

// What the callback keeps: the payload text of the first fields, and counts.
constexpr size_t kKeptFields = 8;
CRITICAL_SECTION g_cs;
std::vector<std::string> g_payloads;
LONG g_nFields = 0;
LONG g_nFailedLines = 0;

void WINAPI OnLines(PEXDRV_HANDLE, DWORD, VbiLineBlock *pBlock)
{
    // Runs on the driver's worker thread: copy and return at once.
    std::string strText;
    LONG nFailed = 0;
    for (DWORD i = 0; i < pBlock->dwCount; ++i) {
        const VbiLineRecord &rec = pBlock->records[i];
        if (rec.dwError)
            ++nFailed;
        else
            strText.append(reinterpret_cast<const char *>(rec.abData), sizeof rec.abData);
    }
    EnterCriticalSection(&g_cs);
    ++g_nFields;
    g_nFailedLines += nFailed;
    if (g_payloads.size() < kKeptFields)
        g_payloads.push_back(strText);
    LeaveCriticalSection(&g_cs);
}

} // namespace

int main(int argc, char **argv)
{
    const DWORD dwSeconds = argc > 1 ? static_cast<DWORD>(atoi(argv[1])) : 2;
    setvbuf(stdout, nullptr, _IONBF, 0);
    InitializeCriticalSection(&g_cs);
    CoInitializeEx(nullptr, COINIT_MULTITHREADED);

    HMODULE hDll = LoadLibraryA("pexdrv.dll");
    if (!hDll) {
        printf("cannot load pexdrv.dll (error %lu)\n", GetLastError());
        return 1;
    }
    Driver d;
    if (!FindAll(hDll, d))
        return 1;

    PEXDRV_HANDLE hTuner = 0, hVbi = 0;
    LONG lCode = d.pfnVbiOpen(0, &hVbi, OnLines);
    if (lCode != 0) {
        printf("VBIDRV_Open failed with %ld: is the capture card registered and DeviceINI set?\n", lCode);
        return 1;
    }
    lCode = d.pfnTnOpen(0, &hTuner, 0);
    if (lCode != 0) {
        printf("TNDRV_Open failed with %ld\n", lCode);
        return 1;
    }
    TunerCaps caps = {};
    d.pfnTnGetCaps(hTuner, &caps, 0);
    printf("tuner: %s %s, %s\n", caps.szDriverName, caps.szVersion, caps.szProduct);

    const LONG lWanted = 8;
    lCode = d.pfnSetChannel(hTuner, TNDRV_CHANNEL_TERRESTRIAL(lWanted), 0);
    LONG lChannel = 0;
    d.pfnGetChannel(hTuner, &lChannel);
    printf("tuned terrestrial channel %ld: code %ld, the tuner reports channel %ld\n", lWanted, lCode, lChannel);
    d.pfnSetMute(hTuner, 0);

    d.pfnSetScanLines(hVbi, 0x1FFE00);
    lCode = d.pfnResume(hVbi);
    printf("capturing lines 10 to 21 for %lu s (resume: code %ld)\n", dwSeconds, lCode);
    Sleep(dwSeconds * 1000);
    d.pfnSuspend(hVbi);

    EnterCriticalSection(&g_cs);
    printf("%ld fields received, %ld lines failed; the first fields carry:\n", g_nFields, g_nFailedLines);
    for (const std::string &strText : g_payloads)
        printf("  %.*s\n", static_cast<int>(strText.size()), strText.c_str());
    LeaveCriticalSection(&g_cs);

    VbiDiagRecord records[12];
    d.pfnGetDiagInfo(hVbi, records, sizeof records[0]);
    printf("line statistics (received / fields counted, sum of status):\n");
    for (const VbiDiagRecord &rec : records)
        printf("  line %2lu: %4lu / %4lu, %lu\n", rec.dwLine, rec.dwReceived, rec.dwSlots, rec.dwStatusSum);

    d.pfnTnClose(hTuner);
    d.pfnVbiClose(hVbi);
    FreeLibrary(hDll);
    CoUninitialize();
    DeleteCriticalSection(&g_cs);
    printf("closed\n");
    return g_payloads.empty() ? 1 : 0;
}
