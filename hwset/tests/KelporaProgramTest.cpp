// kelpora.exe as pexdrv and a user start it: its modes, the closing of an
// older instance, the refusal of suspend and what it leaves behind, on plain
// Wine (no sound device) and against the scripted mixer.
#include "ChildProcess.h"
#include "KelporaFixture.h"
#include "NtDeviceRegistry.h"
#include "RegistrySnapshot.h"
#include "WindowDriver.h"

using namespace testsupport;

namespace {

// How long a run may take to end: a guard against a hang, generous for the
// 32-bit build under emulation, where the first start on plain Wine loads the
// sound drivers.
const DWORD kEndMs = 30000;
// Every path here is relative to HKEY_LOCAL_MACHINE. Both keys lie inside the trees that
// CleanDevices deletes, so a key moved elsewhere would outlive its test.
const std::string kPciDevice = "Enum\\PCI\\VEN_10DE&DEV_0020&SUBSYS_0&REV_04\\0000";
const std::string kBt848 = "System\\CurrentControlSet\\Services\\Class\\MEDIA\\0000";

class KelporaProgramTest : public DriverSettingsTest {
protected:
    // The base class goes first because it clears the settings key and chooses the INI path. The
    // device keys are cleared before they are filled, so SetUp can be called again in the middle
    // of a test, as the loops below do.
    void SetUp() override
    {
        DriverSettingsTest::SetUp();
        CleanDevices();
        // One display adapter and one capture driver key: every start records it.
        SetString(HKEY_LOCAL_MACHINE, kPciDevice, "Class", "DISPLAY");
        SetString(HKEY_LOCAL_MACHINE, kBt848, "Driver", "BT848.sys");
        SetString(HKEY_LOCAL_MACHINE, kBt848 + "\\DriverData", "Keep", "x");
    }
    void TearDown() override
    {
        CleanDevices();
        DriverSettingsTest::TearDown();
    }
    // Enum is removed with RegDeleteKeyA, which refuses a key that still has subkeys, so other
    // branches under Enum survive. The MEDIA tree goes as a whole, and with it any DisplayType0
    // left by an earlier start.
    static void CleanDevices()
    {
        DeleteKeyTree(HKEY_LOCAL_MACHINE, "Enum\\PCI");
        RegDeleteKeyA(HKEY_LOCAL_MACHINE, "Enum");
        DeleteKeyTree(HKEY_LOCAL_MACHINE, "System\\CurrentControlSet\\Services\\Class\\MEDIA");
    }

    // SetUp puts only the value Keep under DriverData, so a DisplayType0 found there was written
    // by the program since then.
    static bool DeviceDetectionRan()
    {
        return GetValue(HKEY_LOCAL_MACHINE, kBt848 + "\\DriverData", "DisplayType0").has_value();
    }

    // Plants a recognisable code before a start. If it is still there afterwards, the mixer
    // detection did not run.
    static void SetMixSetError(DWORD dwValue)
    {
        SetValue(HKEY_LOCAL_MACHINE, kDriversKey, "MixSetError", REG_DWORD,
                 std::string(reinterpret_cast<const char *>(&dwValue), 4));
    }

    // The resident instance's window, once its creation (and so its
    // detections) is over: it answers a message only from its loop.
    static HWND ResidentWindow(const ChildProcess &process)
    {
        HWND hWnd = WaitForTopLevelWindow(process.Id(), "Kelpora", "Kelpora", 10000);
        DWORD_PTR dwResult = 0;
        // WM_NULL asks for nothing, so a reply only proves that the message loop is running. A
        // timeout gives nullptr, the same as no window, and callers must assert on it before they
        // use the handle.
        if (hWnd != nullptr &&
            !SendMessageTimeoutA(hWnd, WM_NULL, 0, 0, SMTO_BLOCK, 10000, &dwResult))
            return nullptr;
        return hWnd;
    }

    // Posts the message instead of sending it, so the test does not wait inside the window
    // procedure; the end of the process is what it waits for.
    static void Close(ChildProcess &process, HWND hWnd)
    {
        PostMessageA(hWnd, WM_CLOSE, 0, 0);
        ASSERT_TRUE(process.Wait(kEndMs));
        EXPECT_EQ(process.ExitCode(), 0u);
    }
};

TEST_F(KelporaProgramTest, OneShotOnPlainWineRecordsNoMixerAndTheAdapters)
{
    for (const char *pszArgs : {"/s", "/S"}) {
        SCOPED_TRACE(pszArgs);
        // Starts the second spelling from empty keys again. Without this the values written by the
        // "/s" pass would satisfy the checks of the "/S" pass.
        CleanDevices();
        SetUp();
        ChildProcess kelpora("kelpora.exe", pszArgs);
        ASSERT_TRUE(kelpora.Started());
        ASSERT_TRUE(kelpora.Wait(kEndMs));
        EXPECT_EQ(kelpora.ExitCode(), 0u);
        // Dword gives an empty optional for an absent value, which equals no number, so this also
        // proves that the zero was really written.
        EXPECT_EQ(Dword("MixSet"), 0u);
        EXPECT_EQ(Dword("MixSetError"), 101u);
        EXPECT_FALSE(IniExists());
        EXPECT_TRUE(DeviceDetectionRan());
        EXPECT_EQ(FindTopLevelWindow(kelpora.Id(), "Kelpora", nullptr), nullptr);
    }
}

TEST_F(KelporaProgramTest, OtherCommandLinesStayResidentWithAHiddenWindow)
{
    // Near misses of the one-shot switch: a trailing blank, a further argument or a dash is enough
    // to make the program stay.
    for (const char *pszArgs : {"", "/s ", "/s x", "-s", "/s /s"}) {
        SCOPED_TRACE(std::string("\"") + pszArgs + "\"");
        // Clean has to come before SetUp, which picks a new INI path; afterwards the file of the
        // previous pass could no longer be found by name.
        Clean();
        SetUp();
        ChildProcess kelpora("kelpora.exe", pszArgs);
        HWND hWnd = ResidentWindow(kelpora);
        ASSERT_NE(hWnd, nullptr);
        EXPECT_TRUE(kelpora.IsRunning());
        EXPECT_FALSE(IsWindowVisible(hWnd));
        EXPECT_NE(GetWindowLongPtrA(hWnd, GWL_EXSTYLE) & WS_EX_TRANSPARENT, 0);
        EXPECT_EQ(GetClassLongPtrA(hWnd, GCL_STYLE), static_cast<ULONG_PTR>(CS_HREDRAW | CS_VREDRAW));
        // MixSet absent: the mixer detection ran, and found no device.
        EXPECT_EQ(Dword("MixSetError"), 101u);
        EXPECT_TRUE(DeviceDetectionRan());
        Close(kelpora, hWnd);
    }
}

// A failed or fruitless run (MixSet 0) is not repeated by resident starts;
// only a one-shot run tries again, whatever MixSet holds.
TEST_F(KelporaProgramTest, StoredMixSetDecidesWhetherTheResidentStartDetectsAndOneShotAlwaysDoes)
{
    struct Case {
        const char *pszName;
        bool bOneShot;
        DWORD dwType;
        std::string data;  // empty: no value
        bool bDetects;
    } cases[] = {
        {"absent", false, REG_DWORD, "", true},
        {"0", false, REG_DWORD, std::string("\0\0\0\0", 4), false},
        {"1", false, REG_DWORD, std::string("\1\0\0\0", 4), true},
        {"text 1", false, REG_SZ, std::string("1\0", 2), false},
        {"2", false, REG_DWORD, std::string("\2\0\0\0", 4), false},
        {"/s, 0", true, REG_DWORD, std::string("\0\0\0\0", 4), true},
        {"/s, text 1", true, REG_SZ, std::string("1\0", 2), true},
        {"/s, 1", true, REG_DWORD, std::string("\1\0\0\0", 4), true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.pszName);
        Clean();
        SetUp();
        if (!c.data.empty())
            SetValue(HKEY_LOCAL_MACHINE, kDriversKey, "MixSet", c.dwType, c.data);
        SetMixSetError(7);
        ChildProcess kelpora("kelpora.exe", c.bOneShot ? "/s" : "");
        HWND hWnd = nullptr;
        if (c.bOneShot) {
            ASSERT_TRUE(kelpora.Wait(kEndMs));
            EXPECT_EQ(kelpora.ExitCode(), 0u);
        } else {
            hWnd = ResidentWindow(kelpora);
            ASSERT_NE(hWnd, nullptr);
        }
        EXPECT_EQ(Dword("MixSetError"), c.bDetects ? 101u : 7u);
        if (c.bDetects) {
            EXPECT_EQ(Dword("MixSet"), 0u);
        } else if (!c.data.empty()) {
            auto stored = GetValue(HKEY_LOCAL_MACHINE, kDriversKey, "MixSet");
            ASSERT_TRUE(stored.has_value());
            EXPECT_EQ(stored->data, c.data) << "left as it was";
        }
        EXPECT_TRUE(DeviceDetectionRan()) << "on every start";
        if (hWnd)
            Close(kelpora, hWnd);
    }
}

TEST_F(KelporaProgramTest, ANewInstanceClosesTheRunningOne)
{
    // A stored 0 keeps the resident starts from running the mixer detection, which this test does
    // not need.
    SetValue(HKEY_LOCAL_MACHINE, kDriversKey, "MixSet", REG_DWORD, std::string("\0\0\0\0", 4));
    ChildProcess first("kelpora.exe");
    // The first instance must have its window and be answering messages before the second starts,
    // or there might be nothing yet for the second to close.
    HWND hFirst = ResidentWindow(first);
    ASSERT_NE(hFirst, nullptr);

    ChildProcess second("kelpora.exe");
    ASSERT_TRUE(first.Wait(kEndMs)) << "the older instance ends";
    EXPECT_EQ(first.ExitCode(), 0u);
    HWND hSecond = ResidentWindow(second);
    ASSERT_NE(hSecond, nullptr);

    // A one-shot run closes the resident instance too, then ends by itself.
    ChildProcess oneShot("kelpora.exe", "/s");
    ASSERT_TRUE(second.Wait(kEndMs));
    ASSERT_TRUE(oneShot.Wait(kEndMs));
    EXPECT_EQ(oneShot.ExitCode(), 0u);
    EXPECT_EQ(FindTopLevelWindow(0, "Kelpora", "Kelpora"), nullptr);
}

TEST_F(KelporaProgramTest, EverySuspendRequestIsDenied)
{
    SetValue(HKEY_LOCAL_MACHINE, kDriversKey, "MixSet", REG_DWORD, std::string("\0\0\0\0", 4));
    ChildProcess kelpora("kelpora.exe");
    HWND hWnd = ResidentWindow(kelpora);
    ASSERT_NE(hWnd, nullptr);
    // Resume and status events and a made-up number are sent along with the real suspend requests,
    // since the answer must not depend on the event.
    const WPARAM events[] = {PBT_APMQUERYSUSPEND, PBT_APMQUERYSTANDBY, PBT_APMSUSPEND, PBT_APMRESUMESUSPEND,
                             PBT_APMPOWERSTATUSCHANGE, PBT_APMRESUMEAUTOMATIC, PBT_POWERSETTINGCHANGE, 0x7777};
    for (WPARAM wEvent : events) {
        DWORD_PTR dwResult = 0;
        ASSERT_TRUE(SendMessageTimeoutA(hWnd, WM_POWERBROADCAST, wEvent, 0, SMTO_BLOCK, 5000, &dwResult));
        EXPECT_EQ(dwResult, static_cast<DWORD_PTR>(BROADCAST_QUERY_DENY)) << "event " << wEvent;
    }
    EXPECT_TRUE(kelpora.IsRunning());
    Close(kelpora, hWnd);
}

// Windows 2000 and XP keep the device instances and driver class keys
// elsewhere: there the device detection finds nothing and writes nothing, and
// both modes end or stay as on 98, with the mixer results in their own key.
class KelporaOnNtLayoutTest : public KelporaProgramTest {
protected:
    void SetUp() override
    {
        KelporaProgramTest::SetUp();
        UseNtDeviceRegistry();
    }
    void TearDown() override
    {
        RemoveNtDeviceRegistry();
        KelporaProgramTest::TearDown();
    }
};

TEST_F(KelporaOnNtLayoutTest, BothModesRunAndWriteOnlyTheDriverSettings)
{
    const auto before = RegistrySnapshot(HKEY_LOCAL_MACHINE, "System");
    {
        ChildProcess kelpora("kelpora.exe", "/s");
        ASSERT_TRUE(kelpora.Started());
        ASSERT_TRUE(kelpora.Wait(kEndMs));
        EXPECT_EQ(kelpora.ExitCode(), 0u);
        EXPECT_EQ(Dword("MixSetError"), 101u) << "the mixer detection ran";
    }
    {
        ChildProcess kelpora("kelpora.exe");
        HWND hWnd = ResidentWindow(kelpora);
        ASSERT_NE(hWnd, nullptr);
        EXPECT_TRUE(kelpora.IsRunning());
        Close(kelpora, hWnd);
    }
    EXPECT_EQ(RegistryChanges(before, RegistrySnapshot(HKEY_LOCAL_MACHINE, "System")), std::vector<std::string>{});
    EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, "Enum"));
    // Below the vendor key: the driver settings key, its values and the keys above it.
    const std::string strDrivers = std::string(kDriversKey) + "\\";
    for (const auto &entry : RegistrySnapshot(HKEY_LOCAL_MACHINE, "Software\\HALVORIN"))
        EXPECT_TRUE(entry.first.rfind(strDrivers, 0) == 0 || strDrivers.rfind(entry.first, 0) == 0)
            << entry.first << " is outside the driver settings key";
}

// Against the scripted mixer: the program copied beside the stand-in
// winmm.dll, which Wine loads in place of its own for kelpora.exe while this
// override is set.
class ScriptedKelporaTest : public KelporaProgramTest {
protected:
    const std::string kOverrides = "Software\\Wine\\AppDefaults\\kelpora.exe\\DllOverrides";

    // The override is stored under the program's own name and must be in place before a child
    // process starts, because DLLs are chosen at load time. "native,builtin" tries the DLL file
    // first and Wine's own second.
    void SetUp() override
    {
        KelporaProgramTest::SetUp();
        SetString(HKEY_CURRENT_USER, kOverrides, "winmm", "native,builtin");
    }
    // Child processes inherit the environment of the test process, so a topology left set would
    // reach the programs started by later tests.
    void TearDown() override
    {
        DeleteKeyTree(HKEY_CURRENT_USER, "Software\\Wine\\AppDefaults\\kelpora.exe");
        SetEnvironmentVariableA("QUORLIN_MIXER_TOPOLOGY", nullptr);
        KelporaProgramTest::TearDown();
    }

    // Sets the topology before the start, since a process gets its environment when it is created.
    // The checks are EXPECT and not ASSERT because a fatal assertion cannot return from a function
    // with a result.
    std::string RunOneShot(const char *pszTopology)
    {
        SetEnvironmentVariableA("QUORLIN_MIXER_TOPOLOGY", pszTopology);
        ChildProcess kelpora("simmixer\\kelpora.exe", "/s");
        EXPECT_TRUE(kelpora.Started());
        EXPECT_TRUE(kelpora.Wait(kEndMs));
        EXPECT_EQ(kelpora.ExitCode(), 0u);
        return IniText();
    }

    // Returns the raw bytes, so callers can check key order and line ends as well as values. A
    // missing file and an empty one both give an empty string.
    std::string IniText() const
    {
        std::string text;
        HANDLE hFile = CreateFileA(m_strIni.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
        if (hFile == INVALID_HANDLE_VALUE)
            return text;
        char ab[4096];
        DWORD cb = 0;
        if (ReadFile(hFile, ab, sizeof ab, &cb, nullptr))
            text.assign(ab, cb);
        CloseHandle(hFile);
        return text;
    }
};

TEST_F(ScriptedKelporaTest, OneShotWritesTheTunerSectionAndMixSet)
{
    const std::string text = RunOneShot("TypicalEnglishCard");
    EXPECT_EQ(text, "[Tuner]\r\nMixer=Scripted Audio Mixer\r\nLineIn=0x11\r\nMUX=0x20\r\nMUXNum=4\r\nMUXSw=1\r\n");
    EXPECT_EQ(Dword("MixSet"), 1u);
    EXPECT_EQ(Dword("MixSetError"), 0u);
    EXPECT_TRUE(DeviceDetectionRan());
}

TEST_F(ScriptedKelporaTest, ValuesNeverFoundAreWrittenAsMinusOne)
{
    const std::string text = RunOneShot("WaveInBeforeSpeakers");
    // LineIn and MUXSw are both not found, but LineIn is written as unsigned hexadecimal and MUXSw
    // as signed decimal, so the same bits read 0xffffffff and -1.
    EXPECT_EQ(text, "[Tuner]\r\nMixer=Scripted Audio Mixer\r\nLineIn=0xffffffff\r\nMUX=0x20\r\nMUXNum=4\r\nMUXSw=-1\r\n");
    EXPECT_EQ(Dword("MixSet"), 1u);
}

TEST_F(ScriptedKelporaTest, AMixerWithoutDevicesIsCode101)
{
    // RunOneShot also expects exit code 0 here: the failure is reported in the registry values
    // alone.
    EXPECT_EQ(RunOneShot("NoSuchCard"), "");
    EXPECT_EQ(Dword("MixSet"), 0u);
    EXPECT_EQ(Dword("MixSetError"), 101u);
}

TEST_F(ScriptedKelporaTest, ResidentStartAfterASuccessRunsAgain)
{
    RunOneShot("TypicalEnglishCard");
    // The first run left MixSet at 1, which makes the resident start detect again. With the file
    // deleted and another topology set, MUX 0x40 and MUXSw 2 can only come from the second run;
    // the first wrote 0x20 and 1.
    DeleteFileA(m_strIni.c_str());
    SetEnvironmentVariableA("QUORLIN_MIXER_TOPOLOGY", "TwoWaveIns");
    ChildProcess kelpora("simmixer\\kelpora.exe");
    HWND hWnd = ResidentWindow(kelpora);
    ASSERT_NE(hWnd, nullptr);
    EXPECT_EQ(Tuner("MUX"), "0x40");
    EXPECT_EQ(Tuner("MUXSw"), "2");
    EXPECT_EQ(Dword("MixSet"), 1u);
    Close(kelpora, hWnd);
}

} // namespace
