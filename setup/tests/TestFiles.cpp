#include "TestFiles.h"
#include "ChildProcess.h"
#include <fstream>
#include <sstream>
#include <windows.h>

namespace testfiles {

namespace {

void RemoveTree(const std::string &strDir)
{
    WIN32_FIND_DATAA fd;
    HANDLE hFind = FindFirstFileA((strDir + "*").c_str(), &fd);
    if (hFind != INVALID_HANDLE_VALUE) {
        do {
            const std::string strName = fd.cFileName;
            if (strName == "." || strName == "..")
                continue;
            if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                RemoveTree(strDir + strName + "\\");
            else
                DeleteFileA((strDir + strName).c_str());
        } while (FindNextFileA(hFind, &fd));
        FindClose(hFind);
    }
    RemoveDirectoryA(strDir.c_str());
}

} // namespace

std::string FreshFolder(const std::string &strName)
{
    const std::string strDir = testsupport::TestProgramDir() + strName + "\\";
    RemoveTree(strDir);
    CreateDirectoryA(strDir.c_str(), nullptr);
    return strDir;
}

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
    return GetFileAttributesA(strPath.c_str()) != INVALID_FILE_ATTRIBUTES;
}

} // namespace testfiles
