/*
 * Moves whole files between disk and std::string in binary mode, so that line ends and zero bytes
 * stay unchanged, and asks Windows whether a path exists.
 */
#include "TestFiles.h"
#include <fstream>
#include <sstream>
#include <windows.h>

namespace testfiles {

void WriteFile(const std::string &strPath, const std::string &data)
{
    std::ofstream out(strPath, std::ios::binary | std::ios::trunc);
    out.write(data.data(), (std::streamsize)data.size());
}

std::string ReadFile(const std::string &strPath)
{
    std::ifstream in(strPath, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

bool FileExists(const std::string &strPath)
{
    // A folder has attributes too, so it also counts as existing.
    return GetFileAttributesA(strPath.c_str()) != INVALID_FILE_ATTRIBUTES;
}

} // namespace testfiles
