// The receiver run by a user without administrator rights on 2000/XP: the
// driver settings key readable, every change below HKEY_LOCAL_MACHINE
// refused. Wine grants every right, so the test program's registry imports
// refuse the changes as the system would.
#include "DriverFixture.h"

#include "LimitedUser.h"
#include "RegistryFixture.h"
#include "RegistrySnapshot.h"

using namespace drivertest;
using testsupport::LimitedUser;

namespace {

// What the stand-in does with each kind of call, as the system does for such a user.
struct SeamCase {
    const char *pszName;
    HKEY hRoot;
    const char *pszKey;
    // A plain function pointer, so the lambdas in the table can't capture anything; root and key
    // reach them as arguments.
    LONG (*pfnCall)(HKEY hRoot, const char *pszKey);
    // Also decides the number of refusals expected: one for ERROR_ACCESS_DENIED, none otherwise.
    LONG lResult;
};

// Reports the open's result and keeps nothing: hKey stays null when the open fails, and a key that
// was opened is closed at once.
LONG OpenWith(HKEY hRoot, const char *pszKey, REGSAM sam)
{
    HKEY hKey = nullptr;
    const LONG lResult = RegOpenKeyExA(hRoot, pszKey, 0, sam, &hKey);
    if (hKey)
        RegCloseKey(hKey);
    return lResult;
}

// Opens the key if it exists and creates it otherwise, without telling which. A key created here
// is not volatile and stays until it is deleted, which the test does for kUserKey.
LONG CreateWith(HKEY hRoot, const char *pszKey, REGSAM sam)
{
    HKEY hKey = nullptr;
    const LONG lResult =
        RegCreateKeyExA(hRoot, pszKey, 0, nullptr, REG_OPTION_NON_VOLATILE, sam, nullptr, &hKey, nullptr);
    if (hKey)
        RegCloseKey(hKey);
    return lResult;
}

// A change through a key opened for reading only, below the given root.
template <typename Change> LONG ThroughReadKey(HKEY hRoot, const char *pszKey, Change change)
{
    HKEY hKey = nullptr;
    LONG lResult = RegOpenKeyExA(hRoot, pszKey, 0, KEY_READ, &hKey);
    // Without a key there is nothing to change, so the open's own error becomes the result.
    if (lResult != ERROR_SUCCESS)
        return lResult;
    // The open for reading is allowed, so the refusal has to fall on the change itself, made
    // through a handle instead of a path.
    lResult = change(hKey);
    RegCloseKey(hKey);
    return lResult;
}

LONG SetThroughReadKey(HKEY hRoot, const char *pszKey)
{
    return ThroughReadKey(hRoot, pszKey, [](HKEY hKey) {
        const DWORD dw = 1;
        return RegSetValueExA(hKey, "Probe", 0, REG_DWORD, reinterpret_cast<const BYTE *>(&dw), sizeof dw);
    });
}

// DeviceINI is a value the driver reads, so a deletion that got through would appear as a change
// in the snapshot.
LONG DeleteThroughReadKey(HKEY hRoot, const char *pszKey)
{
    return ThroughReadKey(hRoot, pszKey, [](HKEY hKey) { return RegDeleteValueA(hKey, "DeviceINI"); });
}

const char kUserKey[] = "Software\\HALVORIN\\LimitedUserProbe";

// The rights asked for and the effect decide, not the function called: creating an existing key
// with KEY_READ succeeds like an open, while the same call on a missing key would add one and is
// refused.
const SeamCase kSeamCases[] = {
    {"OpenForReading", HKEY_LOCAL_MACHINE, kDriversKey,
     [](HKEY h, const char *k) { return OpenWith(h, k, KEY_READ); }, ERROR_SUCCESS},
    {"OpenForWriting", HKEY_LOCAL_MACHINE, kDriversKey,
     [](HKEY h, const char *k) { return OpenWith(h, k, KEY_READ | KEY_WRITE); }, ERROR_ACCESS_DENIED},
    {"OpenToSetValues", HKEY_LOCAL_MACHINE, kDriversKey,
     [](HKEY h, const char *k) { return OpenWith(h, k, KEY_SET_VALUE); }, ERROR_ACCESS_DENIED},
    {"CreateExistingForReading", HKEY_LOCAL_MACHINE, kDriversKey,
     [](HKEY h, const char *k) { return CreateWith(h, k, KEY_READ); }, ERROR_SUCCESS},
    {"CreateMissingForReading", HKEY_LOCAL_MACHINE, "Software\\HALVORIN\\Quorlin\\Missing",
     [](HKEY h, const char *k) { return CreateWith(h, k, KEY_READ); }, ERROR_ACCESS_DENIED},
    {"CreateExistingForWriting", HKEY_LOCAL_MACHINE, kDriversKey,
     [](HKEY h, const char *k) { return CreateWith(h, k, KEY_WRITE); }, ERROR_ACCESS_DENIED},
    {"SetValue", HKEY_LOCAL_MACHINE, kDriversKey, SetThroughReadKey, ERROR_ACCESS_DENIED},
    {"DeleteValue", HKEY_LOCAL_MACHINE, kDriversKey, DeleteThroughReadKey, ERROR_ACCESS_DENIED},
    {"DeleteKey", HKEY_LOCAL_MACHINE, kDriversKey, [](HKEY h, const char *k) { return RegDeleteKeyA(h, k); },
     ERROR_ACCESS_DENIED},
    {"OwnKeysStayWritable", HKEY_CURRENT_USER, kUserKey,
     [](HKEY h, const char *k) { return CreateWith(h, k, KEY_READ | KEY_WRITE); }, ERROR_SUCCESS},
};

class LimitedUserSeamTest : public DriverTest, public ::testing::WithParamInterface<SeamCase> {};

TEST_P(LimitedUserSeamTest, RefusesChangesBelowTheMachineKeyAndLetsReadsThrough)
{
    const SeamCase &c = GetParam();
    const auto before = testsupport::RegistrySnapshot(HKEY_LOCAL_MACHINE, "Software\\HALVORIN");
    LONG lResult;
    int nRefusals;
    {
        LimitedUser user;
        lResult = c.pfnCall(c.hRoot, c.pszKey);
        // Read while user still exists; the results are checked after the scope, with full rights
        // restored.
        nRefusals = user.Refusals();
    }
    EXPECT_EQ(lResult, c.lResult);
    // Exactly one refusal per denied call, so a call counted twice or denied without being counted
    // fails here.
    EXPECT_EQ(nRefusals, c.lResult == ERROR_ACCESS_DENIED ? 1 : 0);
    const auto after = testsupport::RegistrySnapshot(HKEY_LOCAL_MACHINE, "Software\\HALVORIN");
    EXPECT_TRUE(testsupport::RegistryChanges(before, after).empty()) << "nothing changed below the machine key";
    // Runs after every case, though only OwnKeysStayWritable creates the key. The checks above are
    // EXPECTs, so a failed one doesn't skip this cleanup.
    testsupport::DeleteKeyTree(HKEY_CURRENT_USER, kUserKey);
}

INSTANTIATE_TEST_SUITE_P(Calls, LimitedUserSeamTest, ::testing::ValuesIn(kSeamCases),
                         [](const ::testing::TestParamInfo<SeamCase> &info) { return std::string(info.param.pszName); });

class LimitedUserTest : public DriverTest {};

TEST_F(LimitedUserTest, TheReceiverTunesAndReceivesWithEveryChangeRefused)
{
    PEXDRV_HANDLE hTuner = 0, hVbi = 0;
    int nRefusals;
    {
        // The scope spans the whole session from the first open to the last close, so a registry
        // write needed at any stage would make one of these calls fail.
        LimitedUser user;
        EXPECT_EQ(TNDRV_Open(0, &hTuner, 0), 0);
        EXPECT_EQ(TNDRV_SetChannel(hTuner, TNDRV_CHANNEL_TERRESTRIAL(8), 0), 0);
        EXPECT_EQ(VBIDRV_Open(0, &hVbi, RecordingCallback), 0);
        // The mask 0x1FFE00 has bits 9 to 20 set, twelve scan lines, which is where the dwCount of
        // 12 below comes from.
        EXPECT_EQ(VBIDRV_SetScanLines(hVbi, 0x1FFE00), 0);
        EXPECT_EQ(VBIDRV_Resume(hVbi), 0);
        EXPECT_TRUE(Deliver(1, 4)) << "fields arrive";
        EXPECT_EQ(m_delivery.last.dwCount, 12u);
        EXPECT_EQ(VBIDRV_Suspend(hVbi), 0) << "a refused VBIStatus is not a failure";
        EXPECT_EQ(TNDRV_Close(hTuner), 0);
        EXPECT_EQ(VBIDRV_Close(hVbi), 0);
        // Read after both closes, so that writes refused during teardown are counted too.
        nRefusals = user.Refusals();
    }
    EXPECT_EQ(pexdrv::g_lib.nOpenCount, 0);
    // nullopt stands for a value that doesn't exist. This relies on the key having no VBIStatus
    // before the test.
    EXPECT_EQ(testsupport::GetDword(HKEY_LOCAL_MACHINE, kDriversKey, "VBIStatus"), std::nullopt)
        << "the writes were refused";
    // A lower bound, because other refused writes during the session may add to the two named
    // here.
    EXPECT_GE(nRefusals, 2) << "VBIStatus at Resume and at Suspend";
}

} // namespace
