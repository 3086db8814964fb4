// The driver settings key and the driver INI file, cleared before and after
// each test; the INI file lives in a fresh temporary folder.
#pragma once
#include "DriverSettings.h"
#include "FreshFolder.h"
#include "RegistryFixture.h"
#include <gtest/gtest.h>
#include <optional>
#include <string>

class DriverSettingsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_strIni = testsupport::FreshFolder("kelpora") + "test.ini";
        ASSERT_LT(m_strIni.size(), 64u) << "DeviceINI holds 63 characters";
        Clean();
        testsupport::SetString(HKEY_LOCAL_MACHINE, kDriversKey, "DeviceINI", m_strIni);
    }
    void TearDown() override { Clean(); }

    void Clean()
    {
        testsupport::DeleteKeyTree(HKEY_LOCAL_MACHINE, kDriversKey);
        DeleteFileA(m_strIni.c_str());
    }

    // A REG_DWORD under the settings key; nullopt when absent or not a DWORD.
    static std::optional<DWORD> Dword(const char *pszName)
    {
        return testsupport::GetDword(HKEY_LOCAL_MACHINE, kDriversKey, pszName);
    }

    // A key of section "Tuner"; nullopt when absent.
    std::optional<std::string> Tuner(const char *pszKey) const
    {
        char sz[512];
        GetPrivateProfileStringA("Tuner", pszKey, "\x01", sz, sizeof sz, m_strIni.c_str());
        if (std::string(sz) == "\x01")
            return std::nullopt;
        return std::string(sz);
    }

    bool IniExists() const { return GetFileAttributesA(m_strIni.c_str()) != INVALID_FILE_ATTRIBUTES; }

    std::string m_strIni;
};
