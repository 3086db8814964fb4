// The built pexdrv.dll itself, loaded and unloaded as a receiver would: its
// entry point, the worker's reference on the library, the tool it starts and
// ends. Each cycle loads it, captures, closes and unloads at once; afterwards
// no thread of the library is left, the library is gone from the process, and
// the handles are as they were but for the platform's own leak per graph.
#include <windows.h>

#include <tlhelp32.h>

#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <string>

#include "ChildProcess.h"
#include "FreshFolder.h"
#include "ProcessCounts.h"
#include "RegistryFixture.h"
#include "SimCardControl.h"
#include "WaitUntil.h"
#include "pexdrv.h"

using namespace testsupport;

namespace {

const char kDriversKey[] = "Software\\HALVORIN\\Quorlin\\Drivers";

typedef LONG(WINAPI *OpenFn)(DWORD_PTR, PEXDRV_HANDLE *, DWORD_PTR);
typedef LONG(WINAPI *VbiOpenFn)(DWORD_PTR, PEXDRV_HANDLE *, VbiDataCallback);
typedef LONG(WINAPI *HandleFn)(PEXDRV_HANDLE);
typedef LONG(WINAPI *HandleArgFn)(PEXDRV_HANDLE, DWORD);
typedef LONG(WINAPI *SetChannelFn)(PEXDRV_HANDLE, DWORD, DWORD_PTR);

template <class Fn>
Fn Export(HMODULE h, const char *pszName)
{
    return reinterpret_cast<Fn>(reinterpret_cast<void *>(GetProcAddress(h, pszName)));
}

// The library's exports, found under their decorated names.
struct Library {
    HMODULE h = nullptr;
    OpenFn pfnTunerOpen = nullptr;
    HandleFn pfnTunerClose = nullptr;
    SetChannelFn pfnSetChannel = nullptr;
    VbiOpenFn pfnVbiOpen = nullptr;
    HandleFn pfnVbiClose = nullptr;
    HandleArgFn pfnSetScanLines = nullptr;
    HandleFn pfnResume = nullptr;

    explicit Library(const std::string &strPath)
    {
        h = LoadLibraryA(strPath.c_str());
        if (!h)
            return;
        pfnTunerOpen = Export<OpenFn>(h, "_TNDRV_Open@12");
        pfnTunerClose = Export<HandleFn>(h, "_TNDRV_Close@4");
        pfnSetChannel = Export<SetChannelFn>(h, "_TNDRV_SetChannel@12");
        pfnVbiOpen = Export<VbiOpenFn>(h, "_VBIDRV_Open@12");
        pfnVbiClose = Export<HandleFn>(h, "_VBIDRV_Close@4");
        pfnSetScanLines = Export<HandleArgFn>(h, "_VBIDRV_SetScanLines@8");
        pfnResume = Export<HandleFn>(h, "_VBIDRV_Resume@4");
    }
    bool Complete() const
    {
        return h && pfnTunerOpen && pfnTunerClose && pfnSetChannel && pfnVbiOpen && pfnVbiClose && pfnSetScanLines &&
               pfnResume;
    }
};

std::atomic<LONG> g_nFields;
std::atomic<LONG> g_lCloseFromCallback;
std::atomic<bool> g_bFreed;
Library *g_pLibrary;

void WINAPI CountingCallback(PEXDRV_HANDLE, DWORD, VbiLineBlock *)
{
    ++g_nFields;
}

// Makes the last close from the worker, once, and returns into the library
// only after the receiver has let go of it.
void WINAPI ClosingCallback(PEXDRV_HANDLE hVbi, DWORD, VbiLineBlock *)
{
    if (g_nFields++ != 0)
        return;
    g_lCloseFromCallback = g_pLibrary->pfnVbiClose(hVbi);
    WaitUntil([] { return g_bFreed.load(); }, 5000);
}

// Processes of this file name in the prefix.
int ProcessesNamed(const char *pszExe)
{
    HANDLE hSnap = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (hSnap == INVALID_HANDLE_VALUE)
        return -1;
    PROCESSENTRY32 entry = {};
    entry.dwSize = sizeof entry;
    int n = 0;
    for (BOOL b = Process32First(hSnap, &entry); b; b = Process32Next(hSnap, &entry))
        n += lstrcmpiA(entry.szExeFile, pszExe) == 0;
    CloseHandle(hSnap);
    return n;
}

// Wine gives a critical section a semaphore at its first contention and keeps
// it while the section lives, so the long-lived sections of the test program
// and of the platform gain one now and then; the library creates none.
// The census without them, and their count.
std::map<std::string, int> Census(int *pnSemaphores)
{
    std::map<std::string, int> census = HandleCensus();
    *pnSemaphores = census["Semaphore "];
    census.erase("Semaphore ");
    return census;
}

std::string Join(const std::vector<std::string> &lines)
{
    std::string str;
    for (const std::string &strLine : lines)
        str += strLine + "\n";
    return str;
}

} // namespace

class UnloadTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_MULTITHREADED)));
        SimCard_Reset();
        SimCard_SetPaced(FALSE);
        ASSERT_EQ(SimCard_Register(nullptr), S_OK);
        // The library and, beside it as the tool it starts, a stand-in that waits to be ended.
        m_strDir = FreshFolder("pexdrv-unload");
        m_strDll = m_strDir + "pexdrv.dll";
        ASSERT_TRUE(CopyFileA((TestProgramDir() + "pexdrv.dll").c_str(), m_strDll.c_str(), FALSE));
        ASSERT_TRUE(CopyFileA((TestProgramDir() + "pexdrv_tool_standin.exe").c_str(),
                              (m_strDir + "kelpora.exe").c_str(), FALSE));
        m_strIni = m_strDir + "card.ini";
        ASSERT_LT(m_strIni.size(), 64u);
        ASSERT_TRUE(CopyFileA((TestProgramDir() + "SimCard.ini").c_str(), m_strIni.c_str(), FALSE));
        DeleteKeyTree(HKEY_LOCAL_MACHINE, kDriversKey);
        SetString(HKEY_LOCAL_MACHINE, kDriversKey, "DeviceINI", m_strIni);
    }
    void TearDown() override
    {
        SimCard_Unregister();
        SimCard_Reset();
        DeleteKeyTree(HKEY_LOCAL_MACHINE, kDriversKey);
        RemoveFolder(m_strDir);
        CoUninitialize();
    }

    bool LibraryLoaded() const { return GetModuleHandleA(m_strDll.c_str()) != nullptr; }

    // Loads the library, receives a batch with both interfaces open, closes
    // both and unloads at once.
    void Cycle()
    {
        Library lib(m_strDll);
        ASSERT_TRUE(lib.Complete());
        g_nFields = 0;
        PEXDRV_HANDLE hVbi = 0, hTuner = 0;
        ASSERT_EQ(lib.pfnVbiOpen(0, &hVbi, CountingCallback), 0);
        ASSERT_EQ(lib.pfnTunerOpen(0, &hTuner, 0), 0);
        EXPECT_EQ(lib.pfnSetChannel(hTuner, TNDRV_CHANNEL_TERRESTRIAL(8), 0), 0);
        EXPECT_EQ(lib.pfnSetScanLines(hVbi, 0x1FFE00), 0);
        EXPECT_EQ(lib.pfnResume(hVbi), 0);
        EXPECT_TRUE(WaitUntil(
            [] {
                SimCard_ProduceBatches(1);
                return g_nFields >= 4;
            },
            5000));
        EXPECT_EQ(lib.pfnTunerClose(hTuner), 0);
        EXPECT_EQ(lib.pfnVbiClose(hVbi), 0);
        EXPECT_TRUE(FreeLibrary(lib.h));
        EXPECT_FALSE(LibraryLoaded()) << "the worker's reference on the library is gone with its close";
    }

    std::string m_strDir, m_strDll, m_strIni;
};

TEST_F(UnloadTest, AHundredLoadsCaptureCloseAndUnloadLeaveNoThreadToolOrHandle)
{
    constexpr int kCycles = 100;
    // One cycle first, so that what the platform keeps after first use is in
    // the figures; then one more, which shows the platform's leak per graph.
    int nSemaphores = 0;
    Cycle();
    const std::map<std::string, int> warm = Census(&nSemaphores);
    Cycle();
    const std::map<std::string, int> handles = Census(&nSemaphores);
    const GraphLeak perGraph = PlatformLeakPerGraph(warm, handles);
    EXPECT_EQ(Join(HandleChanges(warm, handles, 1, perGraph)), "");
    const std::set<DWORD> threads = ThreadIds();
    const LONG nObjects = [] {
        SimCardRecord rec;
        SimCard_GetRecord(&rec);
        return rec.nLiveObjects;
    }();

    for (int i = 0; i < kCycles && !HasFailure(); ++i) {
        Cycle();
        // Unload ends the tool the library started.
        EXPECT_TRUE(WaitUntil([] { return ProcessesNamed("kelpora.exe") == 0; }, 5000)) << "cycle " << i;
    }

    EXPECT_TRUE(WaitUntil([&] { return ThreadIds() == threads; }, 5000))
        << ThreadIds().size() << " threads, " << threads.size() << " before";
    SimCardRecord rec;
    SimCard_GetRecord(&rec);
    EXPECT_EQ(rec.nLiveObjects, nObjects);
    EXPECT_EQ(rec.nMostInstances[SIM_ROLE_TUNER], 1);
    int nSemaphoresAfter = 0;
    EXPECT_EQ(Join(HandleChanges(handles, Census(&nSemaphoresAfter), kCycles, perGraph)), "")
        << "the platform leaks " << perGraph.nEvents << " event(s) and " << perGraph.nDeviceKeys
        << " device key(s) for each graph";
    // A few sections contended for the first time, not one for every cycle;
    // but for the 32-bit C runtime's own: at every load it registers the
    // library's unwind tables under a lock that it makes then (a semaphore
    // of 65535) and never closes.
#ifdef _WIN64
    const int nRuntimePerLoad = 0;
#else
    const int nRuntimePerLoad = 1;
#endif
    EXPECT_LE(nSemaphoresAfter - nSemaphores, kCycles * nRuntimePerLoad + 3);
}

// The last close from the callback, and the library unloaded as soon as that
// close has returned: the worker still runs the library's code until its
// callback returns, and keeps the library loaded until it has ended.
TEST_F(UnloadTest, AnUnloadRightAfterACloseFromTheCallbackWaitsForTheWorker)
{
    const std::set<DWORD> threads = ThreadIds();
    for (int i = 0; i < 20 && !HasFailure(); ++i) {
        Library lib(m_strDll);
        ASSERT_TRUE(lib.Complete());
        g_pLibrary = &lib;
        g_nFields = 0;
        g_lCloseFromCallback = -1;
        g_bFreed = false;
        PEXDRV_HANDLE hVbi = 0;
        ASSERT_EQ(lib.pfnVbiOpen(0, &hVbi, ClosingCallback), 0);
        ASSERT_TRUE(WaitUntil(
            [] {
                SimCard_ProduceBatches(1);
                return g_lCloseFromCallback != -1;
            },
            5000));
        EXPECT_EQ(g_lCloseFromCallback, 0);
        EXPECT_TRUE(FreeLibrary(lib.h));
        g_bFreed = true;
        EXPECT_TRUE(WaitUntil([&] { return !LibraryLoaded(); }, 5000)) << "the worker's end unloads the library";
        EXPECT_TRUE(WaitUntil([&] { return ThreadIds() == threads; }, 5000)) << "cycle " << i;
        EXPECT_TRUE(WaitUntil([] { return ProcessesNamed("kelpora.exe") == 0; }, 5000)) << "cycle " << i;
    }
    g_pLibrary = nullptr;
}
