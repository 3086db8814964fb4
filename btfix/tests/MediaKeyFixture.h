// Builds class keys below the MEDIA key of Wine's real registry and clears
// them again; the registry is this test program's own prefix's.
#pragma once
#include "RegistryFixture.h"
#include <gtest/gtest.h>

inline const std::string kMedia = "System\\CurrentControlSet\\Services\\Class\\MEDIA";

inline std::string ClassKey(const std::string &strName) { return kMedia + "\\" + strName; }
// EnumDevice("0000", "Device1") gives
// "System\CurrentControlSet\Services\Class\MEDIA\0000\ENUM\Device1".
inline std::string EnumDevice(const std::string &strClass, const char *pszDevice)
{
    return ClassKey(strClass) + "\\ENUM\\" + pszDevice;
}

class MediaKeyTest : public ::testing::Test {
protected:
    // Cleared before each test as well, so that keys left by an aborted run cannot join the
    // enumeration.
    void SetUp() override { testsupport::DeleteKeyTree(HKEY_LOCAL_MACHINE, kMedia); }
    void TearDown() override { testsupport::DeleteKeyTree(HKEY_LOCAL_MACHINE, kMedia); }

    // A class key of the capture driver: its driver value names BT848.sys.
    static void AddBt848ClassKey(const std::string &strName, bool bWithEnum)
    {
        testsupport::SetString(HKEY_LOCAL_MACHINE, ClassKey(strName), "DriverDesc", "Bt848 Capture");
        testsupport::SetString(HKEY_LOCAL_MACHINE, ClassKey(strName), "Driver", "BT848.sys");
        if (bWithEnum) {
            // The old ids differ from what a pass writes, so ExpectEntries fails on entries that
            // were merely left in place.
            testsupport::SetString(HKEY_LOCAL_MACHINE, EnumDevice(strName, "Device1"), "pnpid", "old1");
            // A key one level below a device: deleting ENUM has to recurse to get rid of it, while
            // an end pass leaves it.
            testsupport::SetString(HKEY_LOCAL_MACHINE, EnumDevice(strName, "Device1") + "\\Deeper", "x", "y");
            testsupport::SetString(HKEY_LOCAL_MACHINE, EnumDevice(strName, "Device2"), "pnpid", "old2");
        }
    }

    static void AddOtherClassKey(const std::string &strName)
    {
        // Not the capture driver, yet with an ENUM of its own: a pass that took the wrong key
        // would delete or overwrite "keep".
        testsupport::SetString(HKEY_LOCAL_MACHINE, ClassKey(strName), "Driver", "es1371.sys");
        testsupport::SetString(HKEY_LOCAL_MACHINE, ClassKey(strName) + "\\ENUM\\Device1", "pnpid", "keep");
    }

    static bool HasEnum(const std::string &strClass)
    {
        return testsupport::KeyExists(HKEY_LOCAL_MACHINE, ClassKey(strClass) + "\\ENUM");
    }

    // Both entries present with exactly the bytes the driver expects.
    static void ExpectEntries(const std::string &strClass)
    {
        auto device1 = testsupport::GetValue(HKEY_LOCAL_MACHINE, EnumDevice(strClass, "Device1"), "pnpid");
        auto device2 = testsupport::GetValue(HKEY_LOCAL_MACHINE, EnumDevice(strClass, "Device2"), "pnpid");
        // These return from this helper only, before the empty optionals would be dereferenced
        // below; the calling test runs on.
        ASSERT_TRUE(device1.has_value()) << strClass;
        ASSERT_TRUE(device2.has_value()) << strClass;
        EXPECT_EQ(device1->dwType, static_cast<DWORD>(REG_SZ));
        // 12 characters and the terminating NUL make 13. The length is given because a string
        // built from the literal alone would stop at the NUL.
        EXPECT_EQ(device1->data, std::string("bttuner.alps\0", 13));
        EXPECT_EQ(device2->dwType, static_cast<DWORD>(REG_SZ));
        EXPECT_EQ(device2->data, std::string("btxbar\0", 7));
    }
};
