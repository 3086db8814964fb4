/*
 * Checks through the registry that RunDeviceDetection writes the display adapters found below the
 * PCI key as numbered DisplayType values into the DriverData subkeys of the capture driver's class
 * keys. Tests build the two trees with the fixture's helpers or by hand, run the detection and
 * compare a map of what was written. They share the machine's registry, so the fixture clears both
 * trees around each test and the tests must not run in parallel. Names too long for a single path
 * are created and read through key handles.
 */
#include "DeviceDetection.h"
#include "RegistryFixture.h"
#include <gtest/gtest.h>
#include <map>

using namespace testsupport;

namespace {

const std::string kPci = kPciEnumKey;
const std::string kMedia = kMediaClassKey;

// Cleaning beforehand removes leftovers of an aborted run, cleaning afterwards leaves nothing for
// the next test. The trees lie in HKEY_LOCAL_MACHINE, so the process needs write access there, and
// keys that already existed below these paths are not preserved.
class DeviceDetectionTest : public ::testing::Test {
protected:
    void SetUp() override { Clean(); }
    void TearDown() override { Clean(); }

    static void Clean()
    {
        DeleteKeyTree(HKEY_LOCAL_MACHINE, kPci);
        RegDeleteKeyA(HKEY_LOCAL_MACHINE, "Enum");  // only when nothing else is below it
        DeleteKeyTree(HKEY_LOCAL_MACHINE, kMedia);
    }

    // A PCI device key with one instance key; a display adapter's instance
    // holds a value "DISPLAY" after another value.
    static void AddDevice(const std::string &strDevice, bool bDisplay, const std::string &strInstance = "0000")
    {
        const std::string strPath = kPci + "\\" + strDevice + "\\" + strInstance;
        SetString(HKEY_LOCAL_MACHINE, strPath, "DeviceDesc", bDisplay ? "Video Adapter" : "Other Device");
        SetString(HKEY_LOCAL_MACHINE, strPath, "Class", bDisplay ? "DISPLAY" : "MEDIA");
    }

    // A class key of the capture driver, with its DriverData subkey under this name ("" for none).
    static void AddBt848ClassKey(const std::string &strClass, const std::string &strDriverData = "DriverData")
    {
        SetString(HKEY_LOCAL_MACHINE, kMedia + "\\" + strClass, "DriverDesc", "Bt848 Capture");
        SetString(HKEY_LOCAL_MACHINE, kMedia + "\\" + strClass, "Driver", "BT848.sys");
        // The value is there to bring the subkey into being; an empty name leaves the class key
        // without one.
        if (!strDriverData.empty())
            SetString(HKEY_LOCAL_MACHINE, kMedia + "\\" + strClass + "\\" + strDriverData, "Keep", "x");
    }

    // The DisplayType values of a key, by number.
    static std::map<int, DWORD> DisplayTypes(const std::string &strPath)
    {
        std::map<int, DWORD> values;
        // Numbers 0 to 7 are probed and gaps are skipped, so a value under a wrong number shows up
        // as a wrong map key instead of ending the search.
        for (int n = 0; n < 8; ++n) {
            auto value = GetValue(HKEY_LOCAL_MACHINE, strPath, "DisplayType" + std::to_string(n));
            if (!value)
                continue;
            // A wrong type fails the test without stopping it, so the numbers are still compared.
            EXPECT_EQ(value->dwType, static_cast<DWORD>(REG_DWORD));
            DWORD dw = 0;
            // At most 4 bytes go into a zeroed DWORD, so a shorter value is not read past its end.
            memcpy(&dw, value->data.data(), std::min<size_t>(4, value->data.size()));
            values[n] = dw;
        }
        return values;
    }
    static std::map<int, DWORD> DriverDataOf(const std::string &strClass)
    {
        return DisplayTypes(kMedia + "\\" + strClass + "\\DriverData");
    }
};

// 0x10DE moved up 16 bits and joined with 0x0020 gives 0x10DE0020; the SUBSYS and REV fields do
// not enter.
TEST_F(DeviceDetectionTest, OneAdapterGivesVendorHighDeviceLow)
{
    AddDevice("VEN_10DE&DEV_0020&SUBSYS_00000000&REV_04", true);
    AddBt848ClassKey("0000");
    RunDeviceDetection();
    EXPECT_EQ(DriverDataOf("0000"), (std::map<int, DWORD>{{0, 0x10DE0020}}));
}

// The numbers count adapters, not device keys: the second device is no display, so the third gets
// 1 and not 2. Class key 0003 comes after one with another driver and one without DriverData,
// which shows that neither ends the search.
TEST_F(DeviceDetectionTest, EveryAdapterInOrderToEveryCaptureKeyWithDriverData)
{
    AddDevice("VEN_1002&DEV_4755&SUBSYS_0&REV_01", true);
    AddDevice("VEN_109E&DEV_0350&SUBSYS_0&REV_11", false);  // the capture card itself
    AddDevice("VEN_5333&DEV_8A01&SUBSYS_0&REV_02", true);   // last device key
    AddBt848ClassKey("0000");
    SetString(HKEY_LOCAL_MACHINE, kMedia + "\\0001", "Driver", "es1371.sys");
    SetString(HKEY_LOCAL_MACHINE, kMedia + "\\0001\\DriverData", "Keep", "x");
    AddBt848ClassKey("0002", "");
    AddBt848ClassKey("0003");
    RunDeviceDetection();
    const std::map<int, DWORD> expected = {{0, 0x10024755}, {1, 0x53338A01}};
    EXPECT_EQ(DriverDataOf("0000"), expected);
    EXPECT_EQ(DriverDataOf("0003"), expected);
    EXPECT_TRUE(DriverDataOf("0001").empty()) << "not the capture driver";
    EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, kMedia + "\\0002\\DriverData")) << "no key is created";
}

TEST_F(DeviceDetectionTest, DisplayIsMatchedWithoutCaseInAnyInstanceKey)
{
    // The second instance qualifies; one without subkeys counts like any other.
    AddDevice("VEN_8086&DEV_7121", false, "0000");
    SetString(HKEY_LOCAL_MACHINE, kPci + "\\VEN_8086&DEV_7121\\0001", "Class", "display");
    // "DISPLAYS" must not count, as the whole string has to match. If it did, this device would
    // add a second value to the map and fail the comparison.
    AddDevice("VEN_8086&DEV_1132", false);
    SetString(HKEY_LOCAL_MACHINE, kPci + "\\VEN_8086&DEV_1132\\0000", "Class2", "DISPLAYS");
    AddBt848ClassKey("0000");
    RunDeviceDetection();
    EXPECT_EQ(DriverDataOf("0000"), (std::map<int, DWORD>{{0, 0x80867121}}));
}

// Driver file and subkey differ from the usual spelling in case alone, and both still have to be
// recognised.
TEST_F(DeviceDetectionTest, TheDriverDataSubkeyIsUsedUnderItsOwnSpelling)
{
    AddDevice("VEN_10DE&DEV_0020", true);
    SetString(HKEY_LOCAL_MACHINE, kMedia + "\\0000", "Driver", "bt848.SYS");
    SetString(HKEY_LOCAL_MACHINE, kMedia + "\\0000\\driverdata", "Keep", "x");
    RunDeviceDetection();
    EXPECT_EQ(DisplayTypes(kMedia + "\\0000\\driverdata"), (std::map<int, DWORD>{{0, 0x10DE0020}}));
}

// "10XY" stops at X and gives 0x10, not 0x1000. "00G1" stops at G, so the 1 behind it is not read
// and the device part is 0. Together that is 0x00100000.
TEST_F(DeviceDetectionTest, NonHexadecimalCharactersEndTheIds)
{
    AddDevice("VEN_10XY&DEV_00G1", true);
    AddBt848ClassKey("0000");
    RunDeviceDetection();
    EXPECT_EQ(DriverDataOf("0000"), (std::map<int, DWORD>{{0, 0x00100000}}));
}

// The value scan of a class key ends at the first value beyond the limits:
// names up to 79 characters, data up to 256 bytes.
struct ScanCase {
    // Becomes the last part of the test's name, so it may hold only letters, digits and
    // underscores.
    const char *pszName;
    std::string strValueName;
    std::string data;  // REG_BINARY before the driver value
    // Whether the scan gets past the extra value to "Driver" and so recognises the class key.
    bool bFound;
};

class ClassKeyScan : public DeviceDetectionTest, public ::testing::WithParamInterface<ScanCase> {};

// A value beyond a limit hides the "Driver" value behind it, so the key is not taken for the
// capture driver's and its DriverData stays empty. With one adapter present, a recognised key
// holds exactly one DisplayType value.
TEST_P(ClassKeyScan, EndsAtTheFirstValueBeyondTheLimits)
{
    const ScanCase &c = GetParam();
    AddDevice("VEN_10DE&DEV_0020", true);
    // Wine enumerates values by name: "A..." comes before "Driver".
    SetValue(HKEY_LOCAL_MACHINE, kMedia + "\\0000", c.strValueName, REG_BINARY, c.data);
    SetString(HKEY_LOCAL_MACHINE, kMedia + "\\0000", "Driver", "BT848.sys");
    SetString(HKEY_LOCAL_MACHINE, kMedia + "\\0000\\DriverData", "Keep", "x");
    RunDeviceDetection();
    EXPECT_EQ(DriverDataOf("0000").size(), c.bFound ? 1u : 0u);
}

// The pairs sit on both sides of each limit: 256 and 257 bytes of data, and names of 1 + 78 = 79
// and 1 + 79 = 80 characters.
INSTANTIATE_TEST_SUITE_P(
    Limits, ClassKeyScan,
    ::testing::Values(ScanCase{"Data256", "A", std::string(256, 'x'), true},
                      ScanCase{"Data257", "A", std::string(257, 'x'), false},
                      ScanCase{"Name79", "A" + std::string(78, 'n'), "x", true},
                      ScanCase{"Name80", "A" + std::string(79, 'n'), "x", false}),
    [](const ::testing::TestParamInfo<ScanCase> &info) { return std::string(info.param.pszName); });

// The same data limit holds for instance keys: 300 bytes under "A" exceed 256, so "Class" behind
// it is not reached and the device does not count as an adapter.
TEST_F(DeviceDetectionTest, InstanceValuesBeyondTheLimitsEndTheTest)
{
    const std::string strInstance = kPci + "\\VEN_10DE&DEV_0020\\0000";
    SetValue(HKEY_LOCAL_MACHINE, strInstance, "A", REG_BINARY, std::string(300, 'x'));
    SetString(HKEY_LOCAL_MACHINE, strInstance, "Class", "DISPLAY");
    AddBt848ClassKey("0000");
    RunDeviceDetection();
    EXPECT_TRUE(DriverDataOf("0000").empty());
}

// Opens or creates each name below the previous key in turn, as a path of
// more than 255 characters cannot be opened in one piece.
HKEY CreateStepwise(const std::vector<std::string> &names)
{
    // The caller owns the returned key and must close it. With an empty list it would be
    // HKEY_LOCAL_MACHINE itself.
    HKEY hKey = HKEY_LOCAL_MACHINE;
    for (const std::string &strName : names) {
        HKEY hNext = nullptr;
        const LONG lResult = RegCreateKeyExA(hKey, strName.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS,
                                             nullptr, &hNext, nullptr);
        // The parent is closed before the result is tested, so a failure leaves no key open; the
        // predefined root is not ours to close.
        if (hKey != HKEY_LOCAL_MACHINE)
            RegCloseKey(hKey);
        if (lResult != ERROR_SUCCESS)
            return nullptr;
        hKey = hNext;
    }
    return hKey;
}

// The class name and "\DriverData" alone make 251 characters, so with kMedia in front the path
// passes 255 and the helpers that take a whole path are no use.
TEST_F(DeviceDetectionTest, LongClassKeyNamesReachTheirOwnKey)
{
    const std::string strClass(240, 'c');
    AddDevice("VEN_10DE&DEV_0020", true);
    HKEY hClass = CreateStepwise({kMedia, strClass});
    ASSERT_NE(hClass, nullptr);
    const char szDriver[] = "BT848.sys";
    // sizeof counts the closing NUL, which belongs to REG_SZ data: 10 bytes for 9 characters.
    RegSetValueExA(hClass, "Driver", 0, REG_SZ, reinterpret_cast<const BYTE *>(szDriver), sizeof szDriver);
    RegCloseKey(hClass);
    // Opens the class key made above and adds the subkey. The handle stays open across the run,
    // because the result is read through it.
    HKEY hDriverData = CreateStepwise({kMedia, strClass, "DriverData"});
    ASSERT_NE(hDriverData, nullptr);

    RunDeviceDetection();
    DWORD dwValue = 0, cbValue = sizeof dwValue;
    // With room for 4 bytes, a longer value would fail the query instead of being cut.
    EXPECT_EQ(RegQueryValueExA(hDriverData, "DisplayType0", nullptr, nullptr,
                               reinterpret_cast<BYTE *>(&dwValue), &cbValue), ERROR_SUCCESS);
    EXPECT_EQ(dwValue, 0x10DE0020u);
    RegCloseKey(hDriverData);
}

// The fixed start has 8 + 1 + 8 + 1 + 7 = 25 characters, and 230 zeros fill the name up to 255.
TEST_F(DeviceDetectionTest, ADeviceKeyNameOfFullLengthIsRead)
{
    // 255 characters, the longest key name there is; its first fields still count.
    const std::string strDevice = "VEN_10DE&DEV_0020&SUBSYS_" + std::string(255 - 25, '0');
    HKEY hInstance = CreateStepwise({kPci, strDevice, "0000"});
    ASSERT_NE(hInstance, nullptr);
    const char szClass[] = "DISPLAY";
    RegSetValueExA(hInstance, "Class", 0, REG_SZ, reinterpret_cast<const BYTE *>(szClass), sizeof szClass);
    RegCloseKey(hInstance);
    AddBt848ClassKey("0000");
    RunDeviceDetection();
    EXPECT_EQ(DriverDataOf("0000"), (std::map<int, DWORD>{{0, 0x10DE0020}}));
}

// Three states follow one another, so the order matters: the first run needs both trees absent,
// and the class key is deleted again before the adapter is added.
TEST_F(DeviceDetectionTest, MissingTreesWriteNothing)
{
    RunDeviceDetection();  // neither tree
    EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, kMedia));
    AddBt848ClassKey("0000");
    RunDeviceDetection();  // no Enum\PCI
    EXPECT_TRUE(DriverDataOf("0000").empty());
    DeleteKeyTree(HKEY_LOCAL_MACHINE, kMedia);
    AddDevice("VEN_10DE&DEV_0020", true);
    RunDeviceDetection();  // no MEDIA key
    EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, kMedia));
}

// The old DisplayType0 is a 4-byte string, so the run has to replace its type as well as its data;
// DisplayTypes checks for REG_DWORD. The second run must start at 0 again, as a DisplayType1 would
// break the comparison.
TEST_F(DeviceDetectionTest, ARerunOverwritesWithTheSameNumbers)
{
    AddDevice("VEN_1002&DEV_4755", true);
    AddBt848ClassKey("0000");
    SetValue(HKEY_LOCAL_MACHINE, kMedia + "\\0000\\DriverData", "DisplayType0", REG_SZ, std::string("old", 4));
    RunDeviceDetection();
    RunDeviceDetection();
    EXPECT_EQ(DriverDataOf("0000"), (std::map<int, DWORD>{{0, 0x10024755}}));
}

} // namespace
