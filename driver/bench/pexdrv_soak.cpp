// Soak run of the driver against the simulated card (not a test): reception
// at broadcast pace for a long time while other threads make tuner calls and
// open and close both interfaces. Prints the process's private bytes, working
// set, handles, threads and the card's live COM objects at the start, at each
// report and at the end, and the worst time from a batch's signal to its last
// field's callback, with the number of batches later than 100 ms. The figures
// should stay flat; the program judges only the driver calls: it exits 1 when
// one of them failed.
//   pexdrv_soak [minutes, default 30] [minutes between reports, default 5]
#include <windows.h>

#include <psapi.h>

#include <algorithm>
#include <atomic>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "BenchCard.h"
#include "Driver.h"
#include "ProcessCounts.h"
#include "SimCardControl.h"
#include "TestThread.h"
#include "Topologies.h"

namespace {

// Four fields of 59.94 Hz video per batch.
const double kBatchSeconds = 4 / 59.94;

LARGE_INTEGER g_freq;
std::atomic<LONGLONG> g_signalTicks{0};   // when the last batch was queued
std::atomic<LONGLONG> g_reportEnd{0};     // batches signalled before it wait for the report's heap walk
std::atomic<LONGLONG> g_worstTicks{0};    // since the last report
std::atomic<LONGLONG> g_worstEverTicks{0};
std::atomic<LONG> g_nLate{0};           // batches over kLateMs
const double kLateMs = 100;
std::atomic<LONG> g_nFields{0};
std::atomic<LONG> g_nFailures{0};
std::atomic<LONG> g_nCycles{0};
std::atomic<bool> g_bRunning{true};

LONGLONG Now()
{
    LARGE_INTEGER t;
    QueryPerformanceCounter(&t);
    return t.QuadPart;
}

double Ms(LONGLONG ticks)
{
    return double(ticks) * 1000.0 / double(g_freq.QuadPart);
}

void Raise(std::atomic<LONGLONG> &worst, LONGLONG value)
{
    LONGLONG seen = worst;
    while (value > seen && !worst.compare_exchange_weak(seen, value)) {
    }
}

// The last field of a batch (field index in the header's high byte) ends its latency.
void WINAPI Callback(PEXDRV_HANDLE, DWORD, VbiLineBlock *pBlock)
{
    ++g_nFields;
    if (pBlock->dwCount == 0 || (pBlock->records[0].wHeader >> 8) != 3)
        return;
    const LONGLONG signal = g_signalTicks;
    if (signal == 0 || signal <= g_reportEnd)
        return;
    const LONGLONG latency = Now() - signal;
    if (Ms(latency) > kLateMs)
        ++g_nLate;
    Raise(g_worstTicks, latency);
    Raise(g_worstEverTicks, latency);
}

void Check(const char *pszCall, LONG lCode)
{
    if (lCode != 0 && ++g_nFailures <= 20)
        printf("%s returned %ld\n", pszCall, static_cast<long>(lCode));
}

void Report(const char *pszWhen, double dMinutes)
{
    PROCESS_MEMORY_COUNTERS mem = {};
    mem.cb = sizeof mem;
    GetProcessMemoryInfo(GetCurrentProcess(), &mem, sizeof mem);
    // The figures lock the heaps, which holds up the worker for a moment.
    g_reportEnd = LLONG_MAX;
    SimCardRecord rec;
    SimCard_GetRecord(&rec);
    const LONGLONG worst = g_worstTicks.exchange(0);
    printf("%-5s %5.1f min  private %6lu KB  heap %6lu KB  working set %6lu KB  handles %5lu (device keys %5lu)"
           "  threads %2lu  COM objects %2ld  fields %7ld  batches %6ld/%6ld  cycles %6ld  failures %ld"
           "  worst latency %6.1f ms  late %ld\n",
           pszWhen, dMinutes, static_cast<unsigned long>(testsupport::PrivateBytes() / 1024),
           static_cast<unsigned long>(testsupport::HeapBytes() / 1024),
           static_cast<unsigned long>(mem.WorkingSetSize / 1024),
           static_cast<unsigned long>(testsupport::HandleCount()),
           static_cast<unsigned long>(testsupport::DeviceRegistryKeys()),
           static_cast<unsigned long>(testsupport::ThreadCount()), static_cast<long>(rec.nLiveObjects),
           static_cast<long>(g_nFields), static_cast<long>(rec.nBatchesFetched),
           static_cast<long>(rec.nBatchesProduced), static_cast<long>(g_nCycles),
           static_cast<long>(g_nFailures), Ms(worst), static_cast<long>(g_nLate.exchange(0)));
    fflush(stdout);
    g_reportEnd = Now();
}

// The broadcast: one batch every four fields, on an absolute schedule.
void Broadcast()
{
    const LONGLONG period = LONGLONG(kBatchSeconds * double(g_freq.QuadPart));
    LONGLONG next = Now();
    while (g_bRunning) {
        next += period;
        const LONGLONG wait = next - Now();
        if (wait > 0)
            Sleep(static_cast<DWORD>(Ms(wait)));
        // Stamped before the signal, which the worker may answer at once. A
        // batch queued while no graph runs (one is being built or torn down)
        // waits for the graph, not for the driver: no latency is taken from it.
        SimCardRecord rec;
        SimCard_GetRecord(&rec);
        const bool bRunning = rec.state[SIM_ROLE_RENDER] == State_Running;
        g_signalTicks = bRunning ? Now() : 0;
        if (SimCard_ProduceBatches(1) == 0)
            g_signalTicks = 0;
    }
}

// The receiver: holds the VBI interface with every line selected and reads
// the statistics; once a minute it closes and opens again, which rebuilds the
// graph when no other thread holds it.
void Receive()
{
    while (g_bRunning) {
        PEXDRV_HANDLE h = 0;
        Check("VBIDRV_Open", VBIDRV_Open(0, &h, Callback));
        Check("VBIDRV_SetScanLines", VBIDRV_SetScanLines(h, 0x1FFE00));
        Check("VBIDRV_Resume", VBIDRV_Resume(h));
        for (int i = 0; i < 600 && g_bRunning; ++i) {
            VbiDiagRecord records[12];
            Check("VBIDRV_GetDiagInfo", VBIDRV_GetDiagInfo(h, records, sizeof records[0]));
            Sleep(100);
        }
        Check("VBIDRV_Close", VBIDRV_Close(h));
        ++g_nCycles;
    }
}

// A tuning application: opens the tuner, changes channel, sound and picture, closes.
void Tune()
{
    for (DWORD i = 0; g_bRunning; ++i) {
        PEXDRV_HANDLE h = 0;
        Check("TNDRV_Open", TNDRV_Open(0, &h, 0));
        Check("TNDRV_SetChannel", TNDRV_SetChannel(h, i % 3 == 2 ? TNDRV_CHANNEL_CABLE(13 + i % 26)
                                                                 : TNDRV_CHANNEL_TERRESTRIAL(1 + i % 62), 0));
        LONG lValue = 0;
        DWORD dwMode = 0;
        Check("TNDRV_GetChannel", TNDRV_GetChannel(h, &lValue));
        Check("TNDRV_SetMute", TNDRV_SetMute(h, i % 2));
        Check("TNDRV_GetMute", TNDRV_GetMute(h, &lValue));
        Check("TNDRV_SetOutputVoiceMode", TNDRV_SetOutputVoiceMode(h, 1 + i % 3));
        Check("TNDRV_GetInputVoiceMode", TNDRV_GetInputVoiceMode(h, &dwMode));
        Check("TNDRV_SetVideoMute", TNDRV_SetVideoMute(h, 0));
        Check("TNDRV_Close", TNDRV_Close(h));
        // The scripted mixer logs every call: a fresh one each cycle keeps its
        // log out of the heap figures. Only this thread's tuner calls reach
        // the mixer, and the driver opens it for each call only.
        simmixer::Install(simmixer::TypicalEnglishCard());
        ++g_nCycles;
        Sleep(20);
    }
}

// A second VBI client coming and going.
void Churn()
{
    while (g_bRunning) {
        PEXDRV_HANDLE h = 0;
        Check("VBIDRV_Open", VBIDRV_Open(0, &h, Callback));
        Check("VBIDRV_SetScanLines", VBIDRV_SetScanLines(h, 0x1FFE00));
        VbiCaps caps;
        Check("VBIDRV_GetCaps", VBIDRV_GetCaps(h, &caps, 0));
        Check("VBIDRV_Resume", VBIDRV_Resume(h));
        Sleep(30);
        Check("VBIDRV_Close", VBIDRV_Close(h));
        ++g_nCycles;
        Sleep(20);
    }
}

void SetIni(const std::string &strIni, const char *pszKey, const char *pszValue)
{
    WritePrivateProfileStringA("Tuner", pszKey, pszValue, strIni.c_str());
}

} // namespace

int main(int argc, char **argv)
{
    const double dMinutes = argc > 1 ? atof(argv[1]) : 30.0;
    const double dReportMinutes = argc > 2 ? atof(argv[2]) : 5.0;
    if (dMinutes <= 0 || dReportMinutes <= 0) {
        printf("usage: pexdrv_soak [minutes] [minutes between reports]\n");
        return 2;
    }
    QueryPerformanceFrequency(&g_freq);
    CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    // The card's INI file and the scripted mixer's usual card for the tuner's line.
    const std::string strCopy = PrepareBenchCard("pexdrv-soak.ini");
    if (strCopy.empty()) {
        printf("cannot register the simulated card\n");
        return 1;
    }
    simmixer::Install(simmixer::TypicalEnglishCard());
    SetIni(strCopy, "Mixer", "Scripted Audio Mixer");
    SetIni(strCopy, "LineIn", "0x11");
    SetIni(strCopy, "LineInVol", "0x10");
    SetIni(strCopy, "MUX", "0x20");
    SetIni(strCopy, "MUXNum", "4");
    SetIni(strCopy, "MUXSw", "1");

    pexdrv::g_lib.pMixer = &simmixer::ScriptedMixerApi();
    pexdrv::g_lib.pszToolFile = "no-such-tool.exe";
    pexdrv::Attach(GetModuleHandleA(nullptr));

    // One cycle of each interface first, so that what the platform keeps
    // after first use is in the starting figures.
    PEXDRV_HANDLE h = 0;
    Check("VBIDRV_Open", VBIDRV_Open(0, &h, Callback));
    Check("VBIDRV_Close", VBIDRV_Close(h));
    Check("TNDRV_Open", TNDRV_Open(0, &h, 0));
    Check("TNDRV_Close", TNDRV_Close(h));
    // Then one graph more, which shows how many device registry keys the
    // platform's enumerator leaves open for each graph.
    const std::map<std::string, int> warmHandles = testsupport::HandleCensus();
    Check("VBIDRV_Open", VBIDRV_Open(0, &h, Callback));
    Check("VBIDRV_Close", VBIDRV_Close(h));
    const std::map<std::string, int> startHandles = testsupport::HandleCensus();
    const testsupport::GraphLeak perGraph = testsupport::PlatformLeakPerGraph(warmHandles, startHandles);
    SimCardRecord rec;
    SimCard_GetRecord(&rec);
    const LONG nStartGraphs = rec.nCreated[SIM_ROLE_TUNER];
    printf("soak: %.1f minutes, a batch every %.1f ms, reports every %.1f minutes\n", dMinutes,
           kBatchSeconds * 1000, dReportMinutes);
    Report("start", 0);

    const LONGLONG start = Now();
    // Each in the multithreaded apartment; a run has no time limit.
    std::vector<std::unique_ptr<testsupport::TestThread>> threads;
    for (void (*pfnBody)() : {Broadcast, Receive, Tune, Churn})
        threads.push_back(std::make_unique<testsupport::TestThread>(pfnBody, INFINITE));
    double dNextReport = dReportMinutes;
    for (;;) {
        Sleep(1000);
        const double dElapsed = Ms(Now() - start) / 60000.0;
        if (dElapsed >= dMinutes)
            break;
        if (dElapsed >= dNextReport) {
            Report("run", dElapsed);
            dNextReport += dReportMinutes;
        }
    }
    g_bRunning = false;
    threads.clear();  // each ends as it sees the run over
    // Every holder has closed: the graph is gone.
    Sleep(500);
    Report("end", Ms(Now() - start) / 60000.0);
    printf("worst signal to last-field callback over the run: %.1f ms\n", Ms(g_worstEverTicks));
    // What the handles hold where it changed, apart from what the platform leaks per graph.
    SimCard_GetRecord(&rec);
    const LONG nGraphs = rec.nCreated[SIM_ROLE_TUNER] - nStartGraphs;
    printf("graphs built: %ld; the platform leaks %d event(s) and %d device key(s) for each\n",
           static_cast<long>(nGraphs), perGraph.nEvents, perGraph.nDeviceKeys);
    for (const std::string &strChange :
         testsupport::HandleChanges(startHandles, testsupport::HandleCensus(), nGraphs, perGraph))
        printf("handles %s\n", strChange.c_str());
    printf("failed driver calls: %ld\n", static_cast<long>(g_nFailures));

    pexdrv::Detach(false);
    SimCard_Unregister();
    ForgetBenchCard(strCopy);
    CoUninitialize();
    return g_nFailures == 0 ? 0 : 1;
}
