// Files of a test: whole files written and read as bytes.
#pragma once
#include <string>

namespace testfiles {

void WriteFile(const std::string &strPath, const std::string &data);
// The whole file; empty when it does not exist.
std::string ReadFile(const std::string &strPath);
bool FileExists(const std::string &strPath);

} // namespace testfiles
