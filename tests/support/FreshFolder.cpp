/*
 * Makes an empty folder for a test by deleting the old tree, innermost folders first, and creating
 * it anew.
 */
#include "FreshFolder.h"
#include <windows.h>

namespace testsupport {

std::string FreshFolder(const std::string &strName)
{
    char szTemp[MAX_PATH] = {};
    GetTempPathA(MAX_PATH, szTemp);
    const std::string strDir = szTemp + strName + "\\";
    RemoveFolder(strDir);
    CreateDirectoryA(strDir.c_str(), nullptr);
    return strDir;
}

void RemoveFolder(const std::string &strDir)
{
    WIN32_FIND_DATAA fd;
    HANDLE hFind = FindFirstFileA((strDir + "*").c_str(), &fd);
    if (hFind != INVALID_HANDLE_VALUE) {
        do {
            const std::string strName = fd.cFileName;
            // Following these entries would recurse into this folder again or climb to its parent.
            if (strName == "." || strName == "..")
                continue;
            if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                RemoveFolder(strDir + strName + "\\");
            else
                DeleteFileA((strDir + strName).c_str());
        } while (FindNextFileA(hFind, &fd));
        // An open search handle can keep the folder from being removed, so it is closed first.
        FindClose(hFind);
    }
    RemoveDirectoryA(strDir.c_str());
}

} // namespace testsupport
