// MAPTUNE's application-wide state, shared by the dialog, the settings files,
// the tower dictionaries and the map.
#pragma once
#include "Qfx.h"

class CMapFrame;

extern char g_szModuleDir[MAX_PATH];  // the executable's directory, ending with a backslash
extern int g_nModuleDirLength;
extern CString g_strSavedVhfTower;    // as read from (and last written to) ZEBTV.INI
extern CString g_strSavedUhfTower;
extern CString g_strCurVhfTower;      // as shown in the dialog; empty = none
extern CString g_strCurUhfTower;
extern int g_nBand;                   // band edited on the map: 1 VHF, 2 UHF
extern CMapFrame *g_pMapFrame;        // the open map frame, or nullptr
extern const char kMainCaption[];     // the main dialog's caption, also its messages'

// Sets g_szModuleDir from the path of the running executable.
void InitModuleDir();
// The module directory followed by the file name.
CString ModuleFilePath(const char *pszFileName);
