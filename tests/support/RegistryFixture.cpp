#include "RegistryFixture.h"
#include <cstring>
#include <stdexcept>

namespace testsupport {

// Results are ignored, so a key that doesn't exist is no error and a test can call this before and
// after its work.
void DeleteKeyTree(HKEY hRoot, const std::string &strPath)
{
    RegDeleteTreeA(hRoot, strPath.c_str());
    RegDeleteKeyA(hRoot, strPath.c_str());
}

// Tells whether the key can be opened for reading; a key that denies access also gives false.
bool KeyExists(HKEY hRoot, const std::string &strPath)
{
    HKEY hKey = nullptr;
    if (RegOpenKeyExA(hRoot, strPath.c_str(), 0, KEY_READ, &hKey) != ERROR_SUCCESS)
        return false;
    RegCloseKey(hKey);
    return true;
}

// Creates the key if it is missing and replaces an existing value. The data is stored byte for
// byte, so any terminator must already be in it.
void SetValue(HKEY hRoot, const std::string &strPath, const std::string &strName,
              DWORD dwType, const std::string &data)
{
    HKEY hKey = nullptr;
    if (RegCreateKeyExA(hRoot, strPath.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                        &hKey, nullptr) != ERROR_SUCCESS)
        throw std::runtime_error("cannot create " + strPath);
    LONG lResult = RegSetValueExA(hKey, strName.c_str(), 0, dwType,
                                  reinterpret_cast<const BYTE *>(data.data()),
                                  static_cast<DWORD>(data.size()));
    // Closed before the result is checked, so the throw below doesn't leak the key.
    RegCloseKey(hKey);
    if (lResult != ERROR_SUCCESS)
        throw std::runtime_error("cannot set " + strPath + " " + strName);
}

void SetString(HKEY hRoot, const std::string &strPath, const std::string &strName,
               const std::string &strText)
{
    // The extra byte is the terminator: "abc" is stored as 4 bytes.
    SetValue(hRoot, strPath, strName, REG_SZ, std::string(strText.c_str(), strText.size() + 1));
}

std::optional<RegValue> GetValue(HKEY hRoot, const std::string &strPath,
                                 const std::string &strName)
{
    HKEY hKey = nullptr;
    if (RegOpenKeyExA(hRoot, strPath.c_str(), 0, KEY_READ, &hKey) != ERROR_SUCCESS)
        return std::nullopt;
    RegValue value;
    DWORD cbData = 0;
    // The first query fetches only type and size, the second the data. The final resize keeps just
    // the bytes the second one reported.
    LONG lResult = RegQueryValueExA(hKey, strName.c_str(), nullptr, &value.dwType, nullptr, &cbData);
    if (lResult == ERROR_SUCCESS) {
        value.data.resize(cbData);
        lResult = RegQueryValueExA(hKey, strName.c_str(), nullptr, &value.dwType,
                                   reinterpret_cast<BYTE *>(value.data.data()), &cbData);
        value.data.resize(cbData);
    }
    RegCloseKey(hKey);
    // A missing key and a missing value both end as nullopt; an existing value without data gives
    // an empty string instead.
    if (lResult != ERROR_SUCCESS)
        return std::nullopt;
    return value;
}

void SetDword(HKEY hRoot, const std::string &strPath, const std::string &strName, DWORD dwValue)
{
    SetValue(hRoot, strPath, strName, REG_DWORD, std::string(reinterpret_cast<const char *>(&dwValue), sizeof dwValue));
}

std::optional<DWORD> GetDword(HKEY hRoot, const std::string &strPath, const std::string &strName)
{
    const auto value = GetValue(hRoot, strPath, strName);
    if (!value || value->dwType != REG_DWORD || value->data.size() != sizeof(DWORD))
        return std::nullopt;
    DWORD dw = 0;
    memcpy(&dw, value->data.data(), sizeof dw);
    return dw;
}

// Throws when the key can't be opened, but a value that is already absent passes silently.
void DeleteValue(HKEY hRoot, const std::string &strPath, const std::string &strName)
{
    HKEY hKey = nullptr;
    if (RegOpenKeyExA(hRoot, strPath.c_str(), 0, KEY_SET_VALUE, &hKey) != ERROR_SUCCESS)
        throw std::runtime_error("cannot open " + strPath);
    RegDeleteValueA(hKey, strName.c_str());
    RegCloseKey(hKey);
}

} // namespace testsupport
