// Registry helpers for tests that run against Wine's real registry.
#pragma once
#include <windows.h>
#include <optional>
#include <string>

namespace testsupport {

struct RegValue {
    DWORD dwType = 0;
    std::string data;  // raw bytes, terminator included where the writer wrote one
};

void DeleteKeyTree(HKEY hRoot, const std::string &strPath);
bool KeyExists(HKEY hRoot, const std::string &strPath);
void SetValue(HKEY hRoot, const std::string &strPath, const std::string &strName,
              DWORD dwType, const std::string &data);
// REG_SZ with its terminating NUL.
void SetString(HKEY hRoot, const std::string &strPath, const std::string &strName,
               const std::string &strText);
std::optional<RegValue> GetValue(HKEY hRoot, const std::string &strPath,
                                 const std::string &strName);
void SetDword(HKEY hRoot, const std::string &strPath, const std::string &strName, DWORD dwValue);
// A REG_DWORD value; nullopt when absent or not a DWORD.
std::optional<DWORD> GetDword(HKEY hRoot, const std::string &strPath, const std::string &strName);
void DeleteValue(HKEY hRoot, const std::string &strPath, const std::string &strName);

} // namespace testsupport
