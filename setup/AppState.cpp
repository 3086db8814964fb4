#include "AppState.h"

char g_szModuleDir[MAX_PATH];
int g_nModuleDirLength;
CString g_strSavedVhfTower;
CString g_strSavedUhfTower;
CString g_strCurVhfTower;
CString g_strCurUhfTower;
int g_nBand = 1;
CMapFrame *g_pMapFrame;
// "quorlin ＴＶセットアップ" in Shift-JIS.
const char kMainCaption[] = "quorlin \x82\x73\x82\x75\x83\x5A\x83\x62\x83\x67\x83\x41\x83\x62\x83\x76";

void InitModuleDir()
{
    char szPath[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, szPath, MAX_PATH);
    szPath[MAX_PATH - 1] = '\0';
    // Cut after the last backslash, walking by characters: the trail byte of a
    // Shift-JIS character can have the value of a backslash.
    char *pAfterSlash = szPath;
    for (char *p = szPath; *p; p = CharNextA(p))
        if (*p == '\\')
            pAfterSlash = p + 1;
    *pAfterSlash = '\0';
    lstrcpynA(g_szModuleDir, szPath, MAX_PATH);
    g_nModuleDirLength = lstrlenA(g_szModuleDir);
}

CString ModuleFilePath(const char *pszFileName)
{
    return CString(g_szModuleDir) + pszFileName;
}
