/*
 * Gives a test an empty folder under the temporary folder by deleting what is there, creating it
 * again and then checking the outcome. Deleting and creating ignore their own failures;
 * FreshFolder finds them afterwards by looking at the folder itself. Folder paths end with a
 * backslash, as names and the wildcard are appended directly.
 */
#include "FreshFolder.h"
#include <windows.h>

#include <cstring>
#include <stdexcept>

namespace testsupport {

namespace {

// The first entry of the folder other than . and .., or an empty string.
std::string FirstEntry(const std::string &strDir)
{
    WIN32_FIND_DATAA fd;
    HANDLE hFind = FindFirstFileA((strDir + "*").c_str(), &fd);
    if (hFind == INVALID_HANDLE_VALUE)
        return std::string();
    std::string strEntry;
    do {
        if (strcmp(fd.cFileName, ".") != 0 && strcmp(fd.cFileName, "..") != 0)
            strEntry = fd.cFileName;
    } while (strEntry.empty() && FindNextFileA(hFind, &fd));
    FindClose(hFind);
    return strEntry;
}

} // namespace

std::string FreshFolder(const std::string &strName)
{
    char szTemp[MAX_PATH] = {};
    GetTempPathA(MAX_PATH, szTemp);
    const std::string strDir = szTemp + strName + "\\";
    RemoveFolder(strDir);
    // The result is not tested, because the call also fails when the folder outlived RemoveFolder;
    // the attributes and the first entry decide instead.
    CreateDirectoryA(strDir.c_str(), nullptr);
    // A file left from an earlier run (one still open, say) would be read as this test's.
    const DWORD dwAttributes = GetFileAttributesA(strDir.c_str());
    if (dwAttributes == INVALID_FILE_ATTRIBUTES || !(dwAttributes & FILE_ATTRIBUTE_DIRECTORY))
        throw std::runtime_error("cannot make the folder " + strDir);
    const std::string strLeft = FirstEntry(strDir);
    if (!strLeft.empty())
        throw std::runtime_error("the folder " + strDir + " is not empty: " + strLeft + " is left");
    return strDir;
}

void RemoveFolder(const std::string &strDir)
{
    WIN32_FIND_DATAA fd;
    HANDLE hFind = FindFirstFileA((strDir + "*").c_str(), &fd);
    if (hFind != INVALID_HANDLE_VALUE) {
        do {
            const std::string strName = fd.cFileName;
            // Following these would recurse into the same folder or its parent.
            if (strName == "." || strName == "..")
                continue;
            if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                RemoveFolder(strDir + strName + "\\");
            else
                DeleteFileA((strDir + strName).c_str());
        } while (FindNextFileA(hFind, &fd));
        // The search is closed first because an open search handle can keep RemoveDirectoryA from
        // removing the folder.
        FindClose(hFind);
    }
    RemoveDirectoryA(strDir.c_str());
}

} // namespace testsupport
