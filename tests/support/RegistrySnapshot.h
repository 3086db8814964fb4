// The registry below a key as a table, to tell whether a program wrote there.
#pragma once
#include <windows.h>
#include <map>
#include <string>
#include <vector>

namespace testsupport {

// Every key and value below a key, by path ("key\\" for a key, "key\\name"
// with type and data for a value).
std::map<std::string, std::string> RegistrySnapshot(HKEY hRoot, const std::string &strPath);
// The paths added, removed or changed from one snapshot to the other.
std::vector<std::string> RegistryChanges(const std::map<std::string, std::string> &before,
                                         const std::map<std::string, std::string> &after);

} // namespace testsupport
