// The library frame: the shared open count across both interfaces, the
// handles, the settings that the first open needs, load and unload.
#include "DriverFixture.h"

#include "QuestionAnswerer.h"
#include "RegistryFixture.h"

#include <cstring>

using namespace drivertest;
using pexdrv::g_lib;

namespace {

// A snapshot without waiting; NoFilterAlive is the one that gives filters time to go.
LONG Alive(SimRole role)
{
    SimCardRecord rec;
    SimCard_GetRecord(&rec);
    return rec.nInstances[role];
}

} // namespace

class FrameTest : public DriverTest {};

TEST_F(FrameTest, BothInterfacesShareOneCaptureUntilTheLastClose)
{
    PEXDRV_HANDLE hTuner = 0, hVbi = 0;
    ASSERT_EQ(TNDRV_Open(0, &hTuner, 0), 0);
    EXPECT_EQ(g_lib.nOpenCount, 1);
    ASSERT_EQ(VBIDRV_Open(0, &hVbi, RecordingCallback), 0);
    EXPECT_EQ(g_lib.nOpenCount, 2);
    EXPECT_NE(hTuner, 0u);
    EXPECT_NE(hVbi, 0u);
    EXPECT_EQ(Alive(SIM_ROLE_RENDER), 1);

    // The tuner's close still routes the crossbar of the graph the VBI side holds.
    const LONG nRoutes = Record().nRouteCalls;
    EXPECT_EQ(TNDRV_Close(hTuner), 0);
    EXPECT_GT(Record().nRouteCalls, nRoutes);
    EXPECT_EQ(Record().lVideoInput, 2);
    EXPECT_EQ(g_lib.nOpenCount, 1);
    EXPECT_EQ(Alive(SIM_ROLE_RENDER), 1);
    EXPECT_EQ(VBIDRV_SetScanLines(hVbi, 0x400), 0);

    EXPECT_EQ(VBIDRV_Close(hVbi), 0);
    EXPECT_EQ(g_lib.nOpenCount, 0);
    EXPECT_EQ(g_lib.pCapture, nullptr);
    EXPECT_TRUE(NoFilterAlive());
}

TEST_F(FrameTest, RepeatedOpensShareTheirHandle)
{
    PEXDRV_HANDLE hTuner1 = 0, hTuner2 = 0, hVbi1 = 0, hVbi2 = 0;
    ASSERT_EQ(TNDRV_Open(0, &hTuner1, 0), 0);
    ASSERT_EQ(TNDRV_Open(0, &hTuner2, 0), 0);
    ASSERT_EQ(VBIDRV_Open(0, &hVbi1, nullptr), 0);
    ASSERT_EQ(VBIDRV_Open(0, &hVbi2, nullptr), 0);
    EXPECT_EQ(hTuner1, hTuner2);
    EXPECT_EQ(hVbi1, hVbi2);
    // Two tuner and two VBI opens add up to 4 although only two handles exist. TearDown makes the
    // four closes.
    EXPECT_EQ(g_lib.nOpenCount, 4);
    EXPECT_EQ(Alive(SIM_ROLE_TUNER), 1) << "one graph for every holder";
}

// The codes tell the two handles apart: the tuner calls fail with 7 or 10, the operation's own
// failure, and not with 3, which would mean a refused handle. The VBI calls give 7, bad handle or
// no capture.
TEST_F(FrameTest, AfterTheLastCloseTheTunerHandleStaysAndTheVbiHandleIsGone)
{
    UseTypicalMixer();
    PEXDRV_HANDLE hTuner = 0, hVbi = 0;
    ASSERT_EQ(TNDRV_Open(0, &hTuner, 0), 0);
    ASSERT_EQ(VBIDRV_Open(0, &hVbi, nullptr), 0);
    ASSERT_EQ(VBIDRV_Close(hVbi), 0);
    ASSERT_EQ(TNDRV_Close(hTuner), 0);
    ASSERT_EQ(g_lib.pCapture, nullptr);

    LONG lValue = 99;
    DWORD dwMode = 99;
    EXPECT_EQ(TNDRV_SetChannel(hTuner, 5, 0), 7);
    EXPECT_EQ(TNDRV_GetChannel(hTuner, &lValue), 7);
    // Kind 1 fails without a graph, while kind 2 below works through the mixer alone.
    EXPECT_EQ(TNDRV_SetMute(hTuner, 1), 10);
    EXPECT_EQ(TNDRV_SetVideoMute(hTuner, 0), 10);
    EXPECT_EQ(TNDRV_SetOutputVoiceMode(hTuner, 1), 10);
    EXPECT_EQ(TNDRV_GetOutputVoiceMode(hTuner, &dwMode), 10);
    EXPECT_EQ(dwMode, 99u);
    // The mixer and the recorded states need no graph.
    EXPECT_EQ(TNDRV_SetMute(hTuner, 2), 0);
    EXPECT_EQ(MixerValue(simmixer::kLineInMute), 1);
    EXPECT_EQ(TNDRV_GetMute(hTuner, &lValue), 0);
    // GetMute gives 0 while the mixer's mute control reads 1, so the two numbers must not be taken
    // for the same scale.
    EXPECT_EQ(lValue, 0);
    EXPECT_EQ(TNDRV_GetVideoMute(hTuner, &lValue), 0);
    // The failed SetVideoMute(0) above must not show up here as a recorded 0.
    EXPECT_EQ(lValue, 1);

    VbiCaps caps;
    EXPECT_EQ(VBIDRV_GetCaps(hVbi, &caps, 0), 7);
    EXPECT_EQ(VBIDRV_Resume(hVbi), 7);
    EXPECT_EQ(VBIDRV_Close(hVbi), 7);
}

TEST_F(FrameTest, AnOpenAfterTheLastCloseBuildsANewCapture)
{
    PEXDRV_HANDLE hVbi1 = 0, hVbi2 = 0;
    ASSERT_EQ(VBIDRV_Open(0, &hVbi1, nullptr), 0);
    ASSERT_EQ(VBIDRV_Close(hVbi1), 0);
    // The old filters must be gone first, or the count of one render filter below could include
    // the old capture's.
    ASSERT_TRUE(NoFilterAlive());
    ASSERT_EQ(VBIDRV_Open(0, &hVbi2, nullptr), 0);
    EXPECT_NE(hVbi1, hVbi2);
    EXPECT_EQ(Alive(SIM_ROLE_RENDER), 1);
    // A holder that kept the old handle must not be able to steer the new capture. The same mask
    // is accepted with the new handle, so it is the handle that is refused.
    EXPECT_EQ(VBIDRV_SetScanLines(hVbi1, 0), 7);
    EXPECT_EQ(VBIDRV_SetScanLines(hVbi2, 0), 0);
}

// Each case spoils one setting, either the DeviceINI value or one INI key, and leaves the rest
// working. A null pszKey leaves the INI file alone.
struct SettingsCase {
    // Becomes part of the gtest name, so it may hold only letters and digits.
    const char *pszName;
    DWORD dwType;           // of DeviceINI; 0: value absent
    size_t cchPath;         // DeviceINI padded with backslashes to this length; 0: as set up
    const char *pszKey;     // "DirectShow" key to change
    const char *pszValue;   // its new value; nullptr deletes it
};

class SettingsTest : public FrameTest, public ::testing::WithParamInterface<SettingsCase> {};

// A failed first open leaves no count behind: once the settings are right, the next open builds.
TEST_P(SettingsTest, AFailedFirstOpenLeavesNothingAndTheNextOpenBuilds)
{
    const SettingsCase &c = GetParam();
    std::string strPath = m_strIni;
    // Windows reads repeated backslashes inside a path as one, so the padded path still names the
    // file and only its length differs. A path of 40 characters gets 24 more to reach 64. SetUp
    // keeps the path below 64, so the subtraction cannot wrap.
    if (c.cchPath)
        strPath.insert(strPath.find_last_of('\\'), std::string(c.cchPath - strPath.size(), '\\'));
    // The data passed to SetValue is one byte longer than the text, because a registry string is
    // stored with its closing null.
    if (c.dwType == 0)
        testsupport::DeleteValue(HKEY_LOCAL_MACHINE, kDriversKey, "DeviceINI");
    else
        testsupport::SetValue(HKEY_LOCAL_MACHINE, kDriversKey, "DeviceINI", c.dwType,
                              std::string(strPath.c_str(), strPath.size() + 1));
    char szOld[128] = {};
    if (c.pszKey) {
        // Kept so that the second half of the test can put the key back.
        GetPrivateProfileStringA("DirectShow", c.pszKey, "", szOld, sizeof szOld, m_strIni.c_str());
        SetIni("DirectShow", c.pszKey, c.pszValue);
    }

    PEXDRV_HANDLE hTuner = 0x1234, hVbi = 0x5678;
    EXPECT_EQ(TNDRV_Open(0, &hTuner, 0), 10);
    // This is a first open again, since the failed tuner open left the count at 0. The same cause
    // gives 10 on the tuner side and 8 on the VBI side.
    EXPECT_EQ(VBIDRV_Open(0, &hVbi, nullptr), 8);
    EXPECT_EQ(hTuner, 0x1234u) << "no handle written";
    EXPECT_EQ(hVbi, 0x5678u);
    EXPECT_EQ(g_lib.nOpenCount, 0);
    EXPECT_EQ(g_lib.pCapture, nullptr);
    EXPECT_TRUE(NoFilterAlive());

    testsupport::SetString(HKEY_LOCAL_MACHINE, kDriversKey, "DeviceINI", m_strIni);
    if (c.pszKey)
        SetIni("DirectShow", c.pszKey, szOld);
    EXPECT_EQ(TNDRV_Open(0, &hTuner, 0), 0);
    EXPECT_EQ(g_lib.nOpenCount, 1);
    EXPECT_EQ(Alive(SIM_ROLE_RENDER), 1);
}

// The first three cases spoil DeviceINI and leave the file intact; the other three keep DeviceINI
// and change a key, where null deletes it and "" leaves it without a value.
INSTANTIATE_TEST_SUITE_P(
    Cases, SettingsTest,
    ::testing::Values(SettingsCase{"NoDeviceIni", 0, 0, nullptr, nullptr},
                      SettingsCase{"DeviceIniNotText", REG_EXPAND_SZ, 0, nullptr, nullptr},
                      SettingsCase{"DeviceIniOf64Characters", REG_SZ, 64, nullptr, nullptr},
                      SettingsCase{"MissingFirstName", REG_SZ, 0, "TVTunerCat", nullptr},
                      SettingsCase{"EmptyLastName", REG_SZ, 0, "RenderPin0", ""},
                      SettingsCase{"MissingPinName", REG_SZ, 0, "CapturePin1", nullptr}),
    [](const ::testing::TestParamInfo<SettingsCase> &info) { return std::string(info.param.pszName); });

// The other side of the 64-character case: 63 is the longest path accepted, which shows that the
// padding itself does no harm.
TEST_F(FrameTest, ADeviceIniOf63CharactersIsRead)
{
    std::string strPath = m_strIni;
    strPath.insert(strPath.find_last_of('\\'), std::string(63 - strPath.size(), '\\'));
    testsupport::SetString(HKEY_LOCAL_MACHINE, kDriversKey, "DeviceINI", strPath);
    PEXDRV_HANDLE hTuner = 0;
    EXPECT_EQ(TNDRV_Open(0, &hTuner, 0), 0);
}

TEST_F(FrameTest, NoHandleIsAcceptedBeforeItsInterfaceWasOpened)
{
    LONG lValue = 0;
    EXPECT_EQ(TNDRV_GetMute(0, &lValue), 3);
    EXPECT_EQ(TNDRV_Close(0), 3);
    // With a valid handle this call gives 9, not offered, so 3 shows that the handle is checked
    // first.
    EXPECT_EQ(TNDRV_NextPreset(0), 3);
    EXPECT_EQ(VBIDRV_Calibrate(0), 7);
    EXPECT_EQ(g_lib.nOpenCount, 0);

    // A VBI open does not make the tuner's zero handle valid, nor the other way round.
    PEXDRV_HANDLE hVbi = 0;
    ASSERT_EQ(VBIDRV_Open(0, &hVbi, nullptr), 0);
    EXPECT_EQ(TNDRV_GetMute(0, &lValue), 3);
    EXPECT_EQ(TNDRV_GetMute(hVbi, &lValue), 3);
    EXPECT_EQ(VBIDRV_Calibrate(0), 7);
}

// Each interface has its own count of opens beside the shared one. After one open each and a tuner
// close the shared count is 1, and that one belongs to the VBI side; a second tuner close must not
// use it up.
TEST_F(FrameTest, ACloseBeyondTheInterfacesOpensIsRefused)
{
    PEXDRV_HANDLE hTuner = 0, hVbi = 0;
    ASSERT_EQ(TNDRV_Open(0, &hTuner, 0), 0);
    ASSERT_EQ(VBIDRV_Open(0, &hVbi, nullptr), 0);
    ASSERT_EQ(TNDRV_Close(hTuner), 0);
    const LONG nRoutes = Record().nRouteCalls;
    EXPECT_EQ(TNDRV_Close(hTuner), 3);
    EXPECT_EQ(Record().nRouteCalls, nRoutes) << "a refused close changes nothing";
    EXPECT_EQ(g_lib.nOpenCount, 1) << "the VBI holder keeps its capture";
    EXPECT_EQ(Alive(SIM_ROLE_RENDER), 1);

    // Now the same with the roles swapped: the count goes to 2, the VBI close takes it to 1, and
    // the extra VBI close must leave it there.
    ASSERT_EQ(TNDRV_Open(0, &hTuner, 0), 0);
    ASSERT_EQ(VBIDRV_Close(hVbi), 0);
    EXPECT_EQ(VBIDRV_Close(hVbi), 7);
    EXPECT_EQ(g_lib.nOpenCount, 1) << "the tuner holder keeps its capture";
}

TEST_F(FrameTest, UnloadEndsTheLastToolStarted)
{
    // The tool stand-in waits until it is ended.
    g_lib.pszToolFile = "pexdrv_tool_standin.exe";
    PEXDRV_HANDLE hVbi = 0;
    ASSERT_EQ(VBIDRV_Open(0, &hVbi, nullptr), 0);
    const DWORD dwFirst = g_lib.dwToolPid;
    ASSERT_NE(dwFirst, 0u);
    ASSERT_EQ(VBIDRV_Open(0, &hVbi, nullptr), 0);
    const DWORD dwSecond = g_lib.dwToolPid;
    ASSERT_NE(dwSecond, 0u);
    EXPECT_NE(dwSecond, dwFirst) << "each open starts the tool";
    // Opened while both processes run, so that their end can be seen later. The first also needs
    // the right to terminate, because the test has to end it itself.
    HANDLE hFirst = OpenProcess(SYNCHRONIZE | PROCESS_TERMINATE, FALSE, dwFirst);
    HANDLE hSecond = OpenProcess(SYNCHRONIZE, FALSE, dwSecond);
    ASSERT_TRUE(hFirst && hSecond);
    VBIDRV_Close(hVbi);
    VBIDRV_Close(hVbi);

    // Detach inside Reload is the unload under test; both opens were closed before it.
    Reload();
    EXPECT_EQ(WaitForSingleObject(hSecond, 5000), WAIT_OBJECT_0) << "unload ends the last tool started";
    // A wait of zero only asks for the state: a timeout means that the process still runs.
    EXPECT_EQ(WaitForSingleObject(hFirst, 0), WAIT_TIMEOUT) << "only the last start is remembered";
    TerminateProcess(hFirst, 0);
    CloseHandle(hFirst);
    CloseHandle(hSecond);
}

TEST_F(FrameTest, AToolThatCannotStartDoesNotFailTheOpen)
{
    PEXDRV_HANDLE hVbi = 0;
    EXPECT_EQ(VBIDRV_Open(0, &hVbi, nullptr), 0);
    // SetUp named a tool file that does not exist; a null handle and process id 0 record that
    // nothing was started.
    EXPECT_EQ(g_lib.hTool, nullptr);
    EXPECT_EQ(g_lib.dwToolPid, 0u);
}

// The execution state belongs to the calling thread, so this works because the fixture attaches
// and detaches on the test's own thread. The first request repeats what load set, so that reading
// the state does not change it.
TEST_F(FrameTest, LoadKeepsTheSystemRunningUntilUnload)
{
    // Each request returns the one before it: load's, then unload's.
    EXPECT_EQ(SetThreadExecutionState(ES_CONTINUOUS | ES_SYSTEM_REQUIRED),
              static_cast<EXECUTION_STATE>(ES_CONTINUOUS | ES_SYSTEM_REQUIRED));
    pexdrv::Detach(false);
    EXPECT_EQ(SetThreadExecutionState(ES_CONTINUOUS), static_cast<EXECUTION_STATE>(ES_CONTINUOUS));
    // Attached again so that TearDown's Detach has a load to undo.
    pexdrv::Attach(GetModuleHandleA(nullptr));
}

namespace {

// Room for the largest out-record, filled with a pattern that no call writes.
struct OutBuffer {
    static constexpr BYTE kPattern = 0xA5;
    alignas(8) BYTE bytes[1024];
    OutBuffer() { memset(bytes, kPattern, sizeof bytes); }
    bool Untouched() const
    {
        for (BYTE b : bytes)
            if (b != kPattern)
                return false;
        return true;
    }
    template <class T>
    T *As() { return reinterpret_cast<T *>(bytes); }
    DWORD_PTR Arg() { return reinterpret_cast<DWORD_PTR>(bytes); }
};

struct BadHandleCase {
    const char *pszName;
    bool bTuner;  // a tuner function (refused with 3), else a VBI function (7)
    LONG (*pfnCall)(PEXDRV_HANDLE h, OutBuffer &out);
};

// Every function but the opens, each given the out-buffer wherever it takes a
// pointer or an argument that it does not examine.
const BadHandleCase kBadHandleCases[] = {
    {"TNDRV_Close", true, [](PEXDRV_HANDLE h, OutBuffer &) { return TNDRV_Close(h); }},
    {"TNDRV_GetCaps", true, [](PEXDRV_HANDLE h, OutBuffer &o) { return TNDRV_GetCaps(h, o.As<TunerCaps>(), o.Arg()); }},
    {"TNDRV_SetChannel", true, [](PEXDRV_HANDLE h, OutBuffer &o) { return TNDRV_SetChannel(h, TNDRV_CHANNEL_TERRESTRIAL(8), o.Arg()); }},
    {"TNDRV_SetChannelExternal", true, [](PEXDRV_HANDLE h, OutBuffer &o) { return TNDRV_SetChannel(h, TNDRV_CHANNEL_EXTERNAL, o.Arg()); }},
    {"TNDRV_GetChannel", true, [](PEXDRV_HANDLE h, OutBuffer &o) { return TNDRV_GetChannel(h, o.As<LONG>()); }},
    {"TNDRV_SetMute0", true, [](PEXDRV_HANDLE h, OutBuffer &) { return TNDRV_SetMute(h, 0); }},
    {"TNDRV_SetMute2", true, [](PEXDRV_HANDLE h, OutBuffer &) { return TNDRV_SetMute(h, 2); }},
    {"TNDRV_SetMute4", true, [](PEXDRV_HANDLE h, OutBuffer &) { return TNDRV_SetMute(h, 4); }},
    {"TNDRV_GetMute", true, [](PEXDRV_HANDLE h, OutBuffer &o) { return TNDRV_GetMute(h, o.As<LONG>()); }},
    {"TNDRV_SetOutputVoiceMode", true, [](PEXDRV_HANDLE h, OutBuffer &) { return TNDRV_SetOutputVoiceMode(h, 1); }},
    {"TNDRV_GetOutputVoiceMode", true, [](PEXDRV_HANDLE h, OutBuffer &o) { return TNDRV_GetOutputVoiceMode(h, o.As<DWORD>()); }},
    {"TNDRV_GetInputVoiceMode", true, [](PEXDRV_HANDLE h, OutBuffer &o) { return TNDRV_GetInputVoiceMode(h, o.As<DWORD>()); }},
    {"TNDRV_SetVideoMute", true, [](PEXDRV_HANDLE h, OutBuffer &) { return TNDRV_SetVideoMute(h, 0); }},
    {"TNDRV_GetVideoMute", true, [](PEXDRV_HANDLE h, OutBuffer &o) { return TNDRV_GetVideoMute(h, o.As<LONG>()); }},
    {"TNDRV_SetVolume", true, [](PEXDRV_HANDLE h, OutBuffer &o) { return TNDRV_SetVolume(h, o.Arg()); }},
    {"TNDRV_GetVolume", true, [](PEXDRV_HANDLE h, OutBuffer &o) { return TNDRV_GetVolume(h, o.Arg()); }},
    {"TNDRV_SetPreset", true, [](PEXDRV_HANDLE h, OutBuffer &o) { return TNDRV_SetPreset(h, o.Arg()); }},
    {"TNDRV_GetPreset", true, [](PEXDRV_HANDLE h, OutBuffer &o) { return TNDRV_GetPreset(h, o.Arg()); }},
    {"TNDRV_SetNumOfPreset", true, [](PEXDRV_HANDLE h, OutBuffer &o) { return TNDRV_SetNumOfPreset(h, o.Arg()); }},
    {"TNDRV_GetNumOfPreset", true, [](PEXDRV_HANDLE h, OutBuffer &o) { return TNDRV_GetNumOfPreset(h, o.Arg()); }},
    {"TNDRV_GetSignalStatus", true, [](PEXDRV_HANDLE h, OutBuffer &o) { return TNDRV_GetSignalStatus(h, o.Arg()); }},
    {"TNDRV_NextPreset", true, [](PEXDRV_HANDLE h, OutBuffer &) { return TNDRV_NextPreset(h); }},
    {"TNDRV_PrevPreset", true, [](PEXDRV_HANDLE h, OutBuffer &) { return TNDRV_PrevPreset(h); }},
    {"TNDRV_SetChannelOfPreset", true, [](PEXDRV_HANDLE h, OutBuffer &o) { return TNDRV_SetChannelOfPreset(h, o.Arg(), o.Arg()); }},
    {"TNDRV_GetChannelOfPreset", true, [](PEXDRV_HANDLE h, OutBuffer &o) { return TNDRV_GetChannelOfPreset(h, o.Arg(), o.Arg()); }},
    {"VBIDRV_Close", false, [](PEXDRV_HANDLE h, OutBuffer &) { return VBIDRV_Close(h); }},
    {"VBIDRV_SetScanLines", false, [](PEXDRV_HANDLE h, OutBuffer &) { return VBIDRV_SetScanLines(h, 0x400); }},
    {"VBIDRV_Suspend", false, [](PEXDRV_HANDLE h, OutBuffer &) { return VBIDRV_Suspend(h); }},
    {"VBIDRV_Resume", false, [](PEXDRV_HANDLE h, OutBuffer &) { return VBIDRV_Resume(h); }},
    {"VBIDRV_GetCaps", false, [](PEXDRV_HANDLE h, OutBuffer &o) { return VBIDRV_GetCaps(h, o.As<VbiCaps>(), o.Arg()); }},
    {"VBIDRV_Calibrate", false, [](PEXDRV_HANDLE h, OutBuffer &) { return VBIDRV_Calibrate(h); }},
    {"VBIDRV_GetCalibrateParamSize", false, [](PEXDRV_HANDLE h, OutBuffer &o) { return VBIDRV_GetCalibrateParamSize(h, o.Arg()); }},
    {"VBIDRV_GetCalibrateParam", false, [](PEXDRV_HANDLE h, OutBuffer &o) { return VBIDRV_GetCalibrateParam(h, o.Arg(), o.Arg()); }},
    {"VBIDRV_SetCalibrateParam", false, [](PEXDRV_HANDLE h, OutBuffer &o) { return VBIDRV_SetCalibrateParam(h, o.Arg(), o.Arg()); }},
    {"VBIDRV_GetDiagInfo", false, [](PEXDRV_HANDLE h, OutBuffer &o) { return VBIDRV_GetDiagInfo(h, o.As<VbiDiagRecord>(), sizeof(VbiDiagRecord)); }},
    {"VBIDRV_ClearDiagInfo", false, [](PEXDRV_HANDLE h, OutBuffer &) { return VBIDRV_ClearDiagInfo(h); }},
    {"VBIDRV_NotifyFilterGraphClosed", false, [](PEXDRV_HANDLE h, OutBuffer &) { return VBIDRV_NotifyFilterGraphClosed(h); }},
};

} // namespace

class BadHandleTest : public FrameTest, public ::testing::WithParamInterface<BadHandleCase> {};

// A refused handle: the interface's code, no out-parameter touched, no
// device asked, nothing counted, no message box.
TEST_P(BadHandleTest, ABadHandleIsRefusedBeforeAnythingIsDone)
{
    const BadHandleCase &c = GetParam();
    UseTypicalMixer();
    PEXDRV_HANDLE hTuner = 0, hVbi = 0, hStaleVbi = 0;
    ASSERT_EQ(VBIDRV_Open(0, &hStaleVbi, nullptr), 0);
    ASSERT_EQ(VBIDRV_Close(hStaleVbi), 0);
    ASSERT_EQ(TNDRV_Open(0, &hTuner, 0), 0);
    ASSERT_EQ(VBIDRV_Open(0, &hVbi, RecordingCallback), 0);
    ASSERT_EQ(VBIDRV_SetScanLines(hVbi, 0x1FFE00), 0);
    ASSERT_NE(hVbi, hStaleVbi);
    ASSERT_TRUE(Deliver(1, 4)) << "statistics that a clear would show";

    const std::vector<PEXDRV_HANDLE> bad =
        c.bTuner ? std::vector<PEXDRV_HANDLE>{0, hTuner + 1, hTuner - 1, hVbi, ~hTuner}
                 : std::vector<PEXDRV_HANDLE>{0, hVbi + 1, hStaleVbi, hTuner, ~hVbi};
    QuestionAnswerer answerer(IDOK, "pexdrv");
    const SimCardRecord before = Record();
    const size_t nMixerCalls = simmixer::CallLog().size();
    VbiDiagRecord stats[12];
    ASSERT_EQ(VBIDRV_GetDiagInfo(hVbi, stats, sizeof stats[0]), 0);
    for (PEXDRV_HANDLE h : bad) {
        OutBuffer out;
        EXPECT_EQ(c.pfnCall(h, out), c.bTuner ? 3 : 7) << "handle " << h;
        EXPECT_TRUE(out.Untouched()) << "handle " << h;
    }
    EXPECT_EQ(answerer.Count(), 0) << "no message box";
    const SimCardRecord after = Record();
    EXPECT_EQ(after.nRouteCalls, before.nRouteCalls);
    EXPECT_EQ(after.nChannelCalls, before.nChannelCalls);
    EXPECT_EQ(after.nGetChannelCalls, before.nGetChannelCalls);
    EXPECT_EQ(after.nAudioModeCalls, before.nAudioModeCalls);
    EXPECT_EQ(after.nRunCalls[SIM_ROLE_RENDER], before.nRunCalls[SIM_ROLE_RENDER]);
    EXPECT_EQ(after.nPauseCalls[SIM_ROLE_RENDER], before.nPauseCalls[SIM_ROLE_RENDER]);
    EXPECT_EQ(after.nStopCalls[SIM_ROLE_RENDER], before.nStopCalls[SIM_ROLE_RENDER]);
    EXPECT_EQ(simmixer::CallLog().size(), nMixerCalls) << "the mixer is not asked";
    EXPECT_EQ(g_lib.nOpenCount, 2);
    EXPECT_EQ(g_lib.nTunerOpens, 1);
    EXPECT_EQ(g_lib.nVbiOpens, 1);
    EXPECT_EQ(g_lib.pCapture->dwScanMask.load(), 0x1FFE00u);
    VbiDiagRecord statsAfter[12];
    ASSERT_EQ(VBIDRV_GetDiagInfo(hVbi, statsAfter, sizeof statsAfter[0]), 0);
    EXPECT_EQ(memcmp(stats, statsAfter, sizeof stats), 0) << "the statistics are not cleared";
}

INSTANTIATE_TEST_SUITE_P(Functions, BadHandleTest, ::testing::ValuesIn(kBadHandleCases),
                         [](const ::testing::TestParamInfo<BadHandleCase> &info) { return std::string(info.param.pszName); });
