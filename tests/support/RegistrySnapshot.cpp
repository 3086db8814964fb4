#include "RegistrySnapshot.h"

namespace testsupport {

namespace {

void Snapshot(HKEY hKey, const std::string &strPath, std::map<std::string, std::string> &entries)
{
    entries[strPath + "\\"] = "";
    std::vector<char> name(16384), data(1 << 16);
    for (DWORD dwIndex = 0;; ++dwIndex) {
        DWORD cchName = static_cast<DWORD>(name.size()), cbData = static_cast<DWORD>(data.size()), dwType = 0;
        if (RegEnumValueA(hKey, dwIndex, name.data(), &cchName, nullptr, &dwType,
                          reinterpret_cast<BYTE *>(data.data()), &cbData) != ERROR_SUCCESS)
            break;
        entries[strPath + "\\" + std::string(name.data(), cchName)] =
            std::to_string(dwType) + ":" + std::string(data.data(), cbData);
    }
    for (DWORD dwIndex = 0;; ++dwIndex) {
        DWORD cchName = static_cast<DWORD>(name.size());
        if (RegEnumKeyExA(hKey, dwIndex, name.data(), &cchName, nullptr, nullptr, nullptr, nullptr) !=
            ERROR_SUCCESS)
            break;
        const std::string strSubkey(name.data(), cchName);
        HKEY hSubkey = nullptr;
        if (RegOpenKeyExA(hKey, strSubkey.c_str(), 0, KEY_READ, &hSubkey) != ERROR_SUCCESS)
            continue;
        Snapshot(hSubkey, strPath + "\\" + strSubkey, entries);
        RegCloseKey(hSubkey);
    }
}

} // namespace

std::map<std::string, std::string> RegistrySnapshot(HKEY hRoot, const std::string &strPath)
{
    std::map<std::string, std::string> entries;
    HKEY hKey = nullptr;
    if (RegOpenKeyExA(hRoot, strPath.c_str(), 0, KEY_READ, &hKey) == ERROR_SUCCESS) {
        Snapshot(hKey, strPath, entries);
        RegCloseKey(hKey);
    }
    return entries;
}

std::vector<std::string> RegistryChanges(const std::map<std::string, std::string> &before,
                                         const std::map<std::string, std::string> &after)
{
    std::vector<std::string> changes;
    for (const auto &entry : before) {
        const auto found = after.find(entry.first);
        if (found == after.end())
            changes.push_back("removed " + entry.first);
        else if (found->second != entry.second)
            changes.push_back("changed " + entry.first);
    }
    for (const auto &entry : after)
        if (before.find(entry.first) == before.end())
            changes.push_back("added " + entry.first);
    return changes;
}

} // namespace testsupport
