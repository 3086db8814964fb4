// Kelpora's one-shot detections with each registry call and each INI write
// failing in turn, through the test program's imports. A failed write is not
// reported and does not change the course of the run: every value holds what
// the run gives it, or, where its write failed, what it held before (or an
// earlier value of the same run); so MixSetError says 0, 101 or 102 as the
// mixer decides, or keeps its previous value where its own write failed.
#include "DeviceDetection.h"
#include "ImportFault.h"
#include "KelporaFixture.h"
#include "LimitedUser.h"
#include "MixerDetection.h"
#include "Topologies.h"
#include <iostream>
#include <set>

using namespace testsupport;

namespace {

const DWORD kStale = 0x5A5A;  // what each value held before the run
const std::string kDriverData = std::string(kMediaClassKey) + "\\0000\\DriverData";

struct RunCase {
    const char *pszName;
    bool bCapsFail, bOpenFail;
    DWORD dwStatus;  // the run's status, and MixSetError's last value
};
const RunCase kRuns[] = {
    {"Found", false, false, 1},
    {"NoCapabilities", true, false, 101},
    {"NoOpen", false, true, 102},
};

class DetectionFaultTest : public DriverSettingsTest, public ::testing::WithParamInterface<RunCase> {
protected:
    void SetUp() override
    {
        DriverSettingsTest::SetUp();
        g_pMixerApi = &simmixer::ScriptedMixerApi();
    }
    void TearDown() override
    {
        g_pMixerApi = &WinmmMixerApi();
        DeleteKeyTree(HKEY_LOCAL_MACHINE, kPciEnumKey);
        RegDeleteKeyA(HKEY_LOCAL_MACHINE, "Enum");  // only when nothing else is below it
        DeleteKeyTree(HKEY_LOCAL_MACHINE, kMediaClassKey);
        DriverSettingsTest::TearDown();
    }
    // One display adapter, one capture driver class key, the scripted card,
    // and every value the run writes set to kStale beforehand.
    void Prepare()
    {
        DeleteKeyTree(HKEY_LOCAL_MACHINE, kPciEnumKey);
        DeleteKeyTree(HKEY_LOCAL_MACHINE, kMediaClassKey);
        SetString(HKEY_LOCAL_MACHINE, std::string(kPciEnumKey) + "\\VEN_10DE&DEV_0020&SUBSYS_0&REV_04\\0000", "Class",
                  "DISPLAY");
        SetString(HKEY_LOCAL_MACHINE, std::string(kMediaClassKey) + "\\0000", "Driver", "BT848.sys");
        SetDword(HKEY_LOCAL_MACHINE, kDriverData, "DisplayType0", kStale);
        SetDword(HKEY_LOCAL_MACHINE, kDriversKey, "MixSet", kStale);
        SetDword(HKEY_LOCAL_MACHINE, kDriversKey, "MixSetError", kStale);
        for (const char *pszKey : {"Mixer", "LineIn", "MUX", "MUXNum", "MUXSw"})
            WritePrivateProfileStringA("Tuner", pszKey, "stale", m_strIni.c_str());
        simmixer::World world = simmixer::TypicalEnglishCard();
        world.mixers[0].bCapsFail = GetParam().bCapsFail;
        world.mixers[0].bOpenFail = GetParam().bOpenFail;
        simmixer::Install(world);
        g_DetectionResult = DetectionResult();
    }
    static void Run()
    {
        RunMixerDetection();
        RunDeviceDetection();
    }

    // The values the run writes, as they stand.
    struct Outcome {
        std::optional<DWORD> mixSet, mixSetError, displayType0;
        std::optional<std::string> tuner[5];
    };
    Outcome Read() const
    {
        Outcome o{Dword("MixSet"), Dword("MixSetError"), GetDword(HKEY_LOCAL_MACHINE, kDriverData, "DisplayType0"), {}};
        const char *apszKeys[] = {"Mixer", "LineIn", "MUX", "MUXNum", "MUXSw"};
        for (int i = 0; i < 5; ++i)
            o.tuner[i] = Tuner(apszKeys[i]);
        return o;
    }
};

TEST_P(DetectionFaultTest, EachFailingCallLeavesRightOrPreviousValuesOnly)
{
    Prepare();
    Run();
    const Outcome right = Read();
    ASSERT_EQ(g_dwRunStatus, GetParam().dwStatus);
    ASSERT_EQ(right.mixSetError, GetParam().dwStatus == 1 ? 0u : GetParam().dwStatus);
    ASSERT_EQ(right.mixSet, GetParam().dwStatus == 1 ? 1u : 0u);
    ASSERT_EQ(right.displayType0, 0x10DE0020u);
    // MixSet and MixSetError are both written 0 first.
    const std::set<std::optional<DWORD>> mixSetAllowed = {right.mixSet, 0u, kStale};
    const std::set<std::optional<DWORD>> mixSetErrorAllowed = {right.mixSetError, 0u, kStale};

    std::vector<std::string> functions = RegistryFunctions();
    functions.push_back(kProfileWriter);
    int nFailurePoints = 0;
    // Once, and from then on (a key or file the user may not change).
    for (bool bAndAfter : {false, true}) {
        for (const std::string &strFunction : functions) {
            const int nCalls = SweepFailingCalls(
                strFunction.c_str(), bAndAfter, [&] { Prepare(); }, Run,
                [&](int nFailAt) {
                    SCOPED_TRACE(strFunction + " call " + std::to_string(nFailAt) + (bAndAfter ? " on" : "") +
                                 " failed");
                    EXPECT_EQ(g_dwRunStatus, GetParam().dwStatus) << "the run goes its course";
                    EXPECT_EQ(simmixer::OpenHandleCount(), 0) << "the mixer is closed";
                    const Outcome o = Read();
                    EXPECT_EQ(mixSetAllowed.count(o.mixSet), 1u) << o.mixSet.value_or(~0u);
                    EXPECT_EQ(mixSetErrorAllowed.count(o.mixSetError), 1u) << o.mixSetError.value_or(~0u);
                    EXPECT_TRUE(o.displayType0 == right.displayType0 || o.displayType0 == kStale);
                    for (int i = 0; i < 5; ++i)
                        EXPECT_TRUE(o.tuner[i] == right.tuner[i] || o.tuner[i] == std::string("stale"))
                            << i << ": " << o.tuner[i].value_or("<none>");
                });
            std::cout << GetParam().pszName << ": " << strFunction << " failed at each of " << nCalls << " calls"
                      << (bAndAfter ? " and every call after it\n" : "\n");
            nFailurePoints += nCalls;
        }
    }
    EXPECT_GT(nFailurePoints, 0);
}

// On 2000/XP a user without administrator rights may read the driver settings
// but change nothing below HKEY_LOCAL_MACHINE: the run goes its course, the
// INI file (wherever DeviceINI points) gets what the run found, and every
// registry value keeps what it held.
TEST_P(DetectionFaultTest, ALimitedUserRunsToTheEndAndWritesTheIniFile)
{
    Prepare();
    Run();
    const Outcome right = Read();
    Prepare();
    int nRefusals;
    {
        LimitedUser user;
        Run();
        nRefusals = user.Refusals();
    }
    EXPECT_EQ(g_dwRunStatus, GetParam().dwStatus) << "the run goes its course";
    EXPECT_EQ(simmixer::OpenHandleCount(), 0) << "the mixer is closed";
    const Outcome o = Read();
    EXPECT_EQ(o.mixSet, kStale);
    EXPECT_EQ(o.mixSetError, kStale);
    EXPECT_EQ(o.displayType0, kStale);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(o.tuner[i], right.tuner[i]) << i;
    EXPECT_GT(nRefusals, 0);
}

INSTANTIATE_TEST_SUITE_P(Runs, DetectionFaultTest, ::testing::ValuesIn(kRuns),
                         [](const ::testing::TestParamInfo<RunCase> &info) { return std::string(info.param.pszName); });

} // namespace
