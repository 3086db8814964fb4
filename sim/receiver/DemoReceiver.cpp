// A demonstration receiver: linked with pexdrv's import library, it tunes a
// channel, selects the data lines, runs the capture for a while and prints
// what arrived: the payload of the first fields and the statistics of every
// line. Build it with the SDK's one-line command (README.md beside it).
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "pexdrv.h"

namespace {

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

    char szDriver[MAX_PATH] = "";
    GetModuleFileNameA(GetModuleHandleA("pexdrv.dll"), szDriver, MAX_PATH);
    printf("driver: %s\n", szDriver);

    PEXDRV_HANDLE hTuner = 0, hVbi = 0;
    LONG lCode = VBIDRV_Open(0, &hVbi, OnLines);
    if (lCode != 0) {
        printf("VBIDRV_Open failed with %ld: is the capture card registered and DeviceINI set?\n", lCode);
        return 1;
    }
    lCode = TNDRV_Open(0, &hTuner, 0);
    if (lCode != 0) {
        printf("TNDRV_Open failed with %ld\n", lCode);
        return 1;
    }
    TunerCaps caps = {};
    TNDRV_GetCaps(hTuner, &caps, 0);
    printf("tuner: %s %s, %s\n", caps.szDriverName, caps.szVersion, caps.szProduct);

    const LONG lWanted = 8;
    lCode = TNDRV_SetChannel(hTuner, TNDRV_CHANNEL_TERRESTRIAL(lWanted), 0);
    LONG lChannel = 0;
    TNDRV_GetChannel(hTuner, &lChannel);
    printf("tuned terrestrial channel %ld: code %ld, the tuner reports channel %ld\n", lWanted, lCode, lChannel);
    TNDRV_SetMute(hTuner, 0);

    VBIDRV_SetScanLines(hVbi, 0x1FFE00);
    lCode = VBIDRV_Resume(hVbi);
    printf("capturing lines 10 to 21 for %lu s (resume: code %ld)\n", dwSeconds, lCode);
    Sleep(dwSeconds * 1000);
    VBIDRV_Suspend(hVbi);

    EnterCriticalSection(&g_cs);
    printf("%ld fields received, %ld lines failed; the first fields carry:\n", g_nFields, g_nFailedLines);
    for (const std::string &strText : g_payloads)
        printf("  %.*s\n", static_cast<int>(strText.size()), strText.c_str());
    LeaveCriticalSection(&g_cs);

    VbiDiagRecord records[12];
    VBIDRV_GetDiagInfo(hVbi, records, sizeof records[0]);
    printf("line statistics (received / fields counted, sum of status):\n");
    for (const VbiDiagRecord &rec : records)
        printf("  line %2lu: %4lu / %4lu, %lu\n", rec.dwLine, rec.dwReceived, rec.dwSlots, rec.dwStatusSum);

    TNDRV_Close(hTuner);
    VBIDRV_Close(hVbi);
    CoUninitialize();
    DeleteCriticalSection(&g_cs);
    printf("closed\n");
    return g_payloads.empty() ? 1 : 0;
}
