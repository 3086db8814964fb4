// Files of a test: a fresh folder, whole files written and read as bytes.
#pragma once
#include <string>

namespace testfiles {

// A new empty folder below the test program's folder (removed first if it
// existed), ending with a backslash.
std::string FreshFolder(const std::string &strName);
void WriteFile(const std::string &strPath, const std::string &data);
// The whole file; empty when it does not exist.
std::string ReadFile(const std::string &strPath);
bool FileExists(const std::string &strPath);

} // namespace testfiles
