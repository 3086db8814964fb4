// Where the hardware detection tool is looked for: beside this library, then
// where the platform's program search looks, except the current folder,
// where anyone who can write a file could plant a program of that name.
#include "Driver.h"

#include <cstring>

namespace pexdrv {

namespace {

// Paths are walked by characters of the ANSI code page: a Shift-JIS trail
// byte of 0x5C (ソ, 表, 能) is part of a name, not a separator.
bool IsSeparator(char ch) { return ch == '\\' || ch == '/'; }

size_t WithoutTrailingSeparators(const char *pszFolder, size_t cchFolder)
{
    size_t cchKept = 0;
    for (const char *p = pszFolder; p < pszFolder + cchFolder && *p; p = CharNextA(p))
        if (!IsSeparator(*p))
            cchKept = CharNextA(p) - pszFolder;
    return cchKept < cchFolder ? cchKept : cchFolder;
}

// The length of the folder part of a full path: up to its last separator.
size_t FolderLength(const char *pszPath)
{
    size_t cchFolder = 0;
    for (const char *p = pszPath; *p; p = CharNextA(p))
        if (IsSeparator(*p))
            cchFolder = p - pszPath;
    return cchFolder;
}

// Folder + "\" + the tool's file name into szPath, when it names a file.
bool ToolIn(const char *pszFolder, size_t cchFolder, char (&szPath)[MAX_PATH])
{
    cchFolder = WithoutTrailingSeparators(pszFolder, cchFolder);
    const size_t cchTool = strlen(g_lib.pszToolFile);
    if (cchFolder == 0 || cchFolder + 1 + cchTool >= MAX_PATH)
        return false;
    memcpy(szPath, pszFolder, cchFolder);
    szPath[cchFolder] = '\\';
    memcpy(szPath + cchFolder + 1, g_lib.pszToolFile, cchTool + 1);
    const DWORD dwAttributes = GetFileAttributesA(szPath);
    return dwAttributes != INVALID_FILE_ATTRIBUTES && !(dwAttributes & FILE_ATTRIBUTE_DIRECTORY);
}

// The folder of a module's file.
bool ToolBesideModule(HMODULE hModule, char (&szPath)[MAX_PATH])
{
    char szModule[MAX_PATH];
    const DWORD cch = GetModuleFileNameA(hModule, szModule, MAX_PATH);
    if (cch == 0 || cch >= MAX_PATH)
        return false;
    return ToolIn(szModule, FolderLength(szModule), szPath);
}

// A folder that a system call fills in.
bool ToolInSystemFolder(UINT(WINAPI *pfnFolder)(LPSTR, UINT), const char *pszSubfolder, char (&szPath)[MAX_PATH])
{
    char szFolder[MAX_PATH];
    const UINT cch = pfnFolder(szFolder, MAX_PATH);
    if (cch == 0 || cch >= MAX_PATH)
        return false;
    size_t cchFolder = cch;
    if (pszSubfolder) {
        const size_t cchSub = strlen(pszSubfolder);
        if (cchFolder + cchSub >= MAX_PATH)
            return false;
        memcpy(szFolder + cchFolder, pszSubfolder, cchSub + 1);
        cchFolder += cchSub;
    }
    return ToolIn(szFolder, cchFolder, szPath);
}

// A PATH entry names a folder by itself only when it is a full path; a
// relative one ("", ".", "bin") would be taken from the current folder.
bool IsFullPath(const char *pszEntry, size_t cch)
{
    return (cch >= 3 && pszEntry[1] == ':' && (pszEntry[2] == '\\' || pszEntry[2] == '/')) ||
           (cch >= 2 && pszEntry[0] == '\\' && pszEntry[1] == '\\');
}

bool ToolOnPath(char (&szPath)[MAX_PATH])
{
    const DWORD cchPath = GetEnvironmentVariableA("PATH", nullptr, 0);
    if (cchPath == 0)
        return false;
    char *pszList = static_cast<char *>(HeapAlloc(GetProcessHeap(), 0, cchPath));
    if (!pszList)
        return false;
    bool bFound = false;
    if (GetEnvironmentVariableA("PATH", pszList, cchPath) < cchPath) {
        for (const char *pEntry = pszList; !bFound;) {
            const char *pEnd = strchr(pEntry, ';');
            size_t cch = pEnd ? static_cast<size_t>(pEnd - pEntry) : strlen(pEntry);
            const char *pFolder = pEntry;
            if (cch >= 2 && pFolder[0] == '"' && pFolder[cch - 1] == '"') {
                ++pFolder;
                cch -= 2;
            }
            bFound = IsFullPath(pFolder, cch) && ToolIn(pFolder, cch, szPath);
            if (!pEnd)
                break;
            pEntry = pEnd + 1;
        }
    }
    HeapFree(GetProcessHeap(), 0, pszList);
    return bFound;
}

} // namespace

bool FindTool(char (&szPath)[MAX_PATH])
{
    // The 16-bit system folder sits in the Windows folder; on 98 it is the system folder itself.
    return ToolBesideModule(g_lib.hModule, szPath) || ToolBesideModule(nullptr, szPath) ||
           ToolInSystemFolder(GetSystemDirectoryA, nullptr, szPath) ||
           ToolInSystemFolder(GetWindowsDirectoryA, "\\System", szPath) ||
           ToolInSystemFolder(GetWindowsDirectoryA, nullptr, szPath) || ToolOnPath(szPath);
}

} // namespace pexdrv
