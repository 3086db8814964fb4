// Benchmark of the VBI worker against the simulated card: sustained batches
// per second with a callback that returns at once, the time from the render
// filter's signal to the fourth callback of a batch, the heap allocations
// per batch, and the worker thread's CPU time per delivered field at
// broadcast pace (one batch every four fields of 59.94 Hz video). Prints
// figures; asserts nothing.
//   pexdrv_bench [seconds at broadcast pace, default 60]
#include <windows.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "Driver.h"
#include "BenchCard.h"
#include "SimCardControl.h"

namespace {

std::atomic<LONG> g_nNew{0};
std::atomic<LONG> g_nFields{0};
LARGE_INTEGER g_fourth;

void WINAPI Callback(PEXDRV_HANDLE, DWORD, VbiLineBlock *)
{
    // The time is stored before the count that the main thread waits for.
    if ((g_nFields + 1) % 4 == 0)
        QueryPerformanceCounter(&g_fourth);
    ++g_nFields;
}

// Busy blocks of the process heap.
long HeapBlocks()
{
    long n = 0;
    HANDLE hHeap = GetProcessHeap();
    HeapLock(hHeap);
    PROCESS_HEAP_ENTRY entry = {};
    while (HeapWalk(hHeap, &entry))
        n += (entry.wFlags & PROCESS_HEAP_ENTRY_BUSY) != 0;
    HeapUnlock(hHeap);
    return n;
}

// User and kernel time of a thread, in seconds.
struct ThreadTimes {
    double dUser = -1, dKernel = -1;
};

ThreadTimes TimesOf(HANDLE hThread)
{
    FILETIME ftCreation, ftExit, ftKernel, ftUser;
    ThreadTimes times;
    if (!GetThreadTimes(hThread, &ftCreation, &ftExit, &ftKernel, &ftUser))
        return times;
    ULARGE_INTEGER kernel, user;
    kernel.LowPart = ftKernel.dwLowDateTime;
    kernel.HighPart = ftKernel.dwHighDateTime;
    user.LowPart = ftUser.dwLowDateTime;
    user.HighPart = ftUser.dwHighDateTime;
    times.dUser = double(user.QuadPart) / 1e7;
    times.dKernel = double(kernel.QuadPart) / 1e7;
    return times;
}

bool WaitFields(LONG nTarget)
{
    const DWORD dwStart = GetTickCount();
    while (g_nFields < nTarget) {
        if (GetTickCount() - dwStart > 10000)
            return false;
        YieldProcessor();
    }
    return true;
}

} // namespace

void *operator new(size_t cb)
{
    ++g_nNew;
    if (void *p = malloc(cb ? cb : 1))
        return p;
    throw std::bad_alloc();
}
void operator delete(void *p) noexcept { free(p); }
void operator delete(void *p, size_t) noexcept { free(p); }

int main(int argc, char **argv)
{
    const int nPacedSeconds = argc > 1 ? atoi(argv[1]) : 60;
    if (nPacedSeconds <= 0) {
        printf("usage: pexdrv_bench [seconds at broadcast pace]\n");
        return 2;
    }
    CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    const std::string strCopy = PrepareBenchCard("pexdrv-bench.ini");
    if (strCopy.empty()) {
        printf("cannot register the simulated card\n");
        return 1;
    }

    pexdrv::g_lib.pszToolFile = "no-such-tool.exe";
    pexdrv::Attach(GetModuleHandleA(nullptr));
    PEXDRV_HANDLE h = 0;
    if (VBIDRV_Open(0, &h, Callback) != 0 || VBIDRV_SetScanLines(h, 0x1FFE00) != 0) {
        printf("cannot open the VBI interface\n");
        return 1;
    }
    LARGE_INTEGER freq, t0, t1;
    QueryPerformanceFrequency(&freq);

    // Throughput: keep the render filter's queue topped up for two seconds.
    const long nBlocksBefore = HeapBlocks();
    const LONG nNewBefore = g_nNew;
    LONG nBatches = 0;
    QueryPerformanceCounter(&t0);
    do {
        SimCard_ProduceBatches(32);
        nBatches += 32;
        if (!WaitFields(nBatches * 4)) {
            printf("the worker stalled\n");
            return 1;
        }
        QueryPerformanceCounter(&t1);
    } while (t1.QuadPart - t0.QuadPart < 2 * freq.QuadPart);
    const double dSeconds = double(t1.QuadPart - t0.QuadPart) / double(freq.QuadPart);
    const LONG nNew = g_nNew - nNewBefore;
    const long nBlocks = HeapBlocks() - nBlocksBefore;
    printf("sustained: %ld batches in %.2f s = %.0f batches/s (%.0f fields/s)\n", static_cast<long>(nBatches),
           dSeconds, nBatches / dSeconds, 4 * nBatches / dSeconds);
    printf("allocations in this program's heap per batch: operator new %.3f, process heap blocks held %+.3f\n",
           double(nNew) / nBatches, double(nBlocks) / nBatches);

    // Latency: one batch at a time, from the signal to the fourth callback.
    std::vector<double> latencies;
    for (int i = 0; i < 500; ++i) {
        const LONG nTarget = g_nFields + 4;
        QueryPerformanceCounter(&t0);
        SimCard_ProduceBatches(1);
        if (!WaitFields(nTarget))
            return 1;
        latencies.push_back(double(g_fourth.QuadPart - t0.QuadPart) * 1e6 / double(freq.QuadPart));
    }
    std::sort(latencies.begin(), latencies.end());
    printf("signal to fourth callback over %zu batches: median %.1f us, worst %.1f us\n", latencies.size(),
           latencies[latencies.size() / 2], latencies.back());

    // Broadcast pace on an absolute schedule, and the worker's own thread
    // times, which advance in the system's clock ticks (10 ms under Wine on
    // Linux): the longer the run, the finer the figure.
    const HANDLE hWorker = pexdrv::g_lib.pCapture->hWorker;
    const double dPeriod = 4 / 59.94;
    const LONG nFieldsBefore = g_nFields;
    const ThreadTimes before = TimesOf(hWorker);
    QueryPerformanceCounter(&t0);
    for (LONG nBatch = 1;; ++nBatch) {
        const double dDue = nBatch * dPeriod;
        if (dDue > nPacedSeconds)
            break;
        QueryPerformanceCounter(&t1);
        const double dNow = double(t1.QuadPart - t0.QuadPart) / double(freq.QuadPart);
        if (dDue > dNow)
            Sleep(DWORD((dDue - dNow) * 1000));
        SimCard_ProduceBatches(1);
    }
    WaitFields(nFieldsBefore + LONG(nPacedSeconds / dPeriod) * 4);
    QueryPerformanceCounter(&t1);
    const ThreadTimes after = TimesOf(hWorker);
    const double dWall = double(t1.QuadPart - t0.QuadPart) / double(freq.QuadPart);
    const LONG nPacedFields = g_nFields - nFieldsBefore;
    if (before.dUser < 0 || after.dUser < 0 || nPacedFields == 0) {
        printf("no thread times or no fields at broadcast pace\n");
        return 1;
    }
    const double dUser = after.dUser - before.dUser, dKernel = after.dKernel - before.dKernel;
    const double dCpu = dUser + dKernel;
    printf("broadcast pace: %ld fields in %.1f s; worker CPU %.0f ms (user %.0f, kernel %.0f) = %.1f us per field,"
           " %.4f %% of one core\n",
           static_cast<long>(nPacedFields), dWall, dCpu * 1e3, dUser * 1e3, dKernel * 1e3,
           dCpu * 1e6 / nPacedFields, dCpu * 100 / dWall);

    VBIDRV_Close(h);
    pexdrv::Detach(false);
    SimCard_Unregister();
    ForgetBenchCard(strCopy);
    CoUninitialize();
    return 0;
}
