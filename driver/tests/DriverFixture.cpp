#include "DriverFixture.h"

#include "ChildProcess.h"
#include "FreshFolder.h"
#include "RegistryFixture.h"
#include "WaitUntil.h"

namespace drivertest {

const char kDriversKey[] = "Software\\HALVORIN\\Quorlin\\Drivers";
Delivery *g_pDelivery = nullptr;

// The count rises last, after the block is copied, so a test that sees nCalls reach its target
// finds last and blocks already filled. The copy is needed because pBlock is valid during the call
// only.
void WINAPI RecordingCallback(PEXDRV_HANDLE, DWORD dwKind, VbiLineBlock *pBlock)
{
    Delivery &d = *g_pDelivery;
    if (dwKind != 1)
        ++d.nBadKind;
    EnterCriticalSection(&d.cs);
    d.last = *pBlock;
    if (d.bKeep)
        d.blocks.push_back(*pBlock);
    LeaveCriticalSection(&d.cs);
    ++d.nCalls;
}

namespace {

LONG TunersCreated()
{
    SimCardRecord rec;
    SimCard_GetRecord(&rec);
    return rec.nCreated[SIM_ROLE_TUNER];
}

std::string Join(const std::vector<std::string> &lines)
{
    std::string str;
    for (const std::string &strLine : lines)
        str += strLine + "\n";
    return str;
}

// Shared by the handler and DebugLines, since a vectored handler takes no context argument; only
// one DebugLines may live at a time.
CRITICAL_SECTION g_csDebug;
std::vector<std::string> *g_pDebugLines;

// OutputDebugStringA raises this exception on the calling thread with the text's address as its
// second parameter. Lines can therefore come from several threads, hence the lock.
LONG CALLBACK CatchDebugLine(EXCEPTION_POINTERS *pInfo)
{
    const EXCEPTION_RECORD &rec = *pInfo->ExceptionRecord;
    if (rec.ExceptionCode == DBG_PRINTEXCEPTION_C && rec.NumberParameters >= 2) {
        EnterCriticalSection(&g_csDebug);
        g_pDebugLines->push_back(reinterpret_cast<const char *>(rec.ExceptionInformation[1]));
        LeaveCriticalSection(&g_csDebug);
    }
    // The platform's own handling goes on: the line still reaches a debugger.
    return EXCEPTION_CONTINUE_SEARCH;
}

} // namespace

DebugLines::DebugLines()
{
    InitializeCriticalSection(&g_csDebug);
    g_pDebugLines = new std::vector<std::string>;
    // Registered last, because a line from another thread may arrive at once and needs the lock
    // and the list.
    m_pHandler = AddVectoredExceptionHandler(1, CatchDebugLine);
}

DebugLines::~DebugLines()
{
    RemoveVectoredExceptionHandler(m_pHandler);
    delete g_pDebugLines;
    g_pDebugLines = nullptr;
    DeleteCriticalSection(&g_csDebug);
}

std::vector<std::string> DebugLines::Lines() const
{
    EnterCriticalSection(&g_csDebug);
    std::vector<std::string> lines = *g_pDebugLines;
    LeaveCriticalSection(&g_csDebug);
    return lines;
}

std::string DebugLines::Find(const char *pszText) const
{
    for (const std::string &line : Lines())
        if (line.find(pszText) != std::string::npos)
            return line;
    return "";
}

void DriverTest::SetUp()
{
    ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_MULTITHREADED)));
    SimCard_Reset();
    SimCard_SetPaced(FALSE);
    ASSERT_EQ(SimCard_Register(nullptr), S_OK);
    m_strIni = testsupport::FreshFolder("pexdrv") + "test.ini";
    ASSERT_LT(m_strIni.size(), 64u) << "DeviceINI holds 63 characters";
    ASSERT_TRUE(CopyFileA((testsupport::TestProgramDir() + "SimCard.ini").c_str(), m_strIni.c_str(), FALSE));
    testsupport::DeleteKeyTree(HKEY_LOCAL_MACHINE, kDriversKey);
    testsupport::SetString(HKEY_LOCAL_MACHINE, kDriversKey, "DeviceINI", m_strIni);
    simmixer::Install(simmixer::World());
    g_pDelivery = &m_delivery;
    pexdrv::g_lib.pMixer = &simmixer::ScriptedMixerApi();
    pexdrv::g_lib.pszToolFile = "no-such-tool.exe";
    pexdrv::Attach(GetModuleHandleA(nullptr));
    // The statistics live outside g_lib, so replacing g_lib in TearDown does not reset them.
    pexdrv::g_stats.Clear();
}

void DriverTest::TearDown()
{
    // Whatever a test left open is closed as its holders would.
    while (pexdrv::g_lib.nTunerOpens > 0)
        TNDRV_Close(pexdrv::g_lib.pTuner->hOwn);
    // Repeated opens share one handle, so each open needs its own close. The pCapture test keeps
    // the loop from reading a handle through a null pointer.
    while (pexdrv::g_lib.nVbiOpens > 0 && pexdrv::g_lib.pCapture)
        VBIDRV_Close(pexdrv::g_lib.pCapture->hOwn);
    EXPECT_EQ(pexdrv::g_lib.pCapture, nullptr);
    EXPECT_TRUE(NoFilterAlive());
    pexdrv::Detach(false);
    pexdrv::g_lib = pexdrv::LibraryState();
    EXPECT_EQ(simmixer::OpenHandleCount(), 0);
    // Cleared only after the closes, because RecordingCallback reads it without a null check.
    g_pDelivery = nullptr;
    SimCard_Unregister();
    SimCard_Reset();
    testsupport::DeleteKeyTree(HKEY_LOCAL_MACHINE, kDriversKey);
    DeleteFileA(m_strIni.c_str());
    CoUninitialize();
}

void DriverTest::Reload()
{
    // Only the scripted mixer and the tool name are carried over; counts and handles start afresh.
    const pexdrv::LibraryState saved = pexdrv::g_lib;
    pexdrv::Detach(false);
    pexdrv::g_lib = pexdrv::LibraryState();
    pexdrv::g_lib.pMixer = saved.pMixer;
    pexdrv::g_lib.pszToolFile = saved.pszToolFile;
    pexdrv::Attach(GetModuleHandleA(nullptr));
}

void DriverTest::SetIni(const char *pszSection, const char *pszKey, const char *pszValue)
{
    WritePrivateProfileStringA(pszSection, pszKey, pszValue, m_strIni.c_str());
}

void DriverTest::UseTypicalMixer()
{
    simmixer::Install(simmixer::TypicalEnglishCard());
    SetIni("Tuner", "Mixer", "Scripted Audio Mixer");
    SetIni("Tuner", "LineIn", "0x11");
    SetIni("Tuner", "LineInVol", "0x10");
    SetIni("Tuner", "MUX", "0x20");
    SetIni("Tuner", "MUXNum", "4");
    SetIni("Tuner", "MUXSw", "1");  // the selector lists Aux, Line In, CD Audio, Microphone
}

SimCardRecord DriverTest::Record()
{
    SimCardRecord rec;
    SimCard_GetRecord(&rec);
    return rec;
}

simmixer::Control *FindMixerControl(DWORD dwId)
{
    for (simmixer::Device &device : simmixer::Installed().mixers)
        for (simmixer::Destination &dest : device.destinations) {
            for (simmixer::Control &c : dest.line.controls)
                if (c.dwId == dwId)
                    return &c;
            for (simmixer::Line &line : dest.sources)
                for (simmixer::Control &c : line.controls)
                    if (c.dwId == dwId)
                        return &c;
        }
    return nullptr;
}

std::vector<LONG> DriverTest::MixerValues(DWORD dwControl)
{
    if (const simmixer::Control *pControl = FindMixerControl(dwControl))
        return pControl->values;
    // gtest's ASSERT macros need a function that returns void, so this records a failure and
    // returns an empty list.
    ADD_FAILURE() << "no control " << dwControl;
    return {};
}

LONG DriverTest::MixerValue(DWORD dwControl, size_t nIndex)
{
    std::vector<LONG> values = MixerValues(dwControl);
    // An index past the end gives 0 without a failure, so an expected 0 does not prove that the
    // value exists.
    return nIndex < values.size() ? values[nIndex] : 0;
}

bool DriverTest::Deliver(LONG nBatches, LONG nFields, DWORD dwTimeoutMs)
{
    // Taken before the batches are queued, so fields that arrive at once still count: with 8 calls
    // so far and nFields 4, it waits for 12.
    const LONG nTarget = m_delivery.nCalls + nFields;
    SimCard_ProduceBatches(nBatches);
    return testsupport::WaitUntil([&] { return m_delivery.nCalls >= nTarget; }, dwTimeoutMs);
}

HandleBaseline MeasureHandles(VbiDataCallback pfnCallback)
{
    PEXDRV_HANDLE h = 0;
    EXPECT_EQ(VBIDRV_Open(0, &h, pfnCallback), 0);
    EXPECT_EQ(VBIDRV_Close(h), 0);
    EXPECT_EQ(TNDRV_Open(0, &h, 0), 0);
    EXPECT_EQ(TNDRV_Close(h), 0);
    const std::map<std::string, int> warm = testsupport::HandleCensus();
    EXPECT_EQ(VBIDRV_Open(0, &h, pfnCallback), 0);
    EXPECT_EQ(VBIDRV_Close(h), 0);
    HandleBaseline base;
    base.handles = testsupport::HandleCensus();
    base.perGraph = testsupport::PlatformLeakPerGraph(warm, base.handles);
    EXPECT_EQ(Join(testsupport::HandleChanges(warm, base.handles, 1, base.perGraph)), "");
    base.nGraphs = TunersCreated();
    return base;
}

std::string HandleBaseline::Changes() const
{
    const LONG nBuilt = TunersCreated() - nGraphs;
    const std::string strChanges = Join(testsupport::HandleChanges(handles, testsupport::HandleCensus(), nBuilt, perGraph));
    if (strChanges.empty())
        return "";
    char szLeak[160];
    snprintf(szLeak, sizeof szLeak, "(%ld graphs built; the platform leaks %d event(s) and %d device key(s) for each)\n",
             static_cast<long>(nBuilt), perGraph.nEvents, perGraph.nDeviceKeys);
    return strChanges + szLeak;
}

bool DriverTest::NoFilterAlive(DWORD dwTimeoutMs)
{
    return testsupport::WaitUntil(
        [] {
            LONG nAlive = 0;
            for (LONG n : Record().nInstances)
                nAlive += n;
            return nAlive == 0;
        },
        dwTimeoutMs);
}

} // namespace drivertest
