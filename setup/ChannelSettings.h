// The channel settings file ZEBTV.INI (channel table and tower names) and the
// home location of K7MAP.INI, through the private profile functions.
#pragma once
#include "Qfx.h"

class CChannelSetupDlg;

// Reads key pszKey of section "ZEBTV" into pszBuffer (at most nSize - 1 bytes,
// the last byte forced to zero); returns the bytes read.
DWORD GetChannelIniString(const char *pszKey, const char *pszDefault, char *pszBuffer, DWORD nSize);
// Writes key pszKey of section "ZEBTV"; an empty text writes an empty value.
void WriteChannelIniString(const char *pszKey, const char *pszValue);

// Fills the dialog's channel table and the saved tower names from ZEBTV.INI.
void LoadChannelSettings(CChannelSetupDlg *pDlg);
// Writes the channel table and the saved tower names, only when the dialog changed.
void SaveChannelSettings(CChannelSetupDlg *pDlg);
// The home point of K7MAP.INI in dictionary units; FALSE when there is none.
BOOL ReadHomeLocation(long *pnX, long *pnY);
