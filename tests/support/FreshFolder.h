// Folders of files a test writes, in the temporary folder: short paths (the
// driver settings hold an INI path of at most 63 characters) outside the tree.
#pragma once
#include <string>

namespace testsupport {

// The folder strName in the temporary folder, emptied (or made) now; the
// path ends with a backslash. Throws std::runtime_error when it cannot be
// made or emptied.
std::string FreshFolder(const std::string &strName);

// Removes the folder (a path ending with a backslash) and everything in it.
void RemoveFolder(const std::string &strDir);

} // namespace testsupport
