// The channel settings file ZEBTV.INI (channel table and tower names) and the
// home location of K7MAP.INI, through the private profile functions.
#pragma once
#include "Qfx.h"
#include "TowerDict.h"

// Reads key pszKey of section "ZEBTV" into pszBuffer (at most nSize - 1 bytes,
// the last byte forced to zero); returns the bytes read.
DWORD GetChannelIniString(const char *pszKey, const char *pszDefault, char *pszBuffer, DWORD nSize);

// The channel table of ZEBTV.INI; also sets the saved tower names.
ChannelTable LoadChannelSettings();
// Writes the channel table and the saved tower names, only when bChanged is
// set. All or nothing: when a write fails the file keeps its previous table
// and tower names, and a message tells the user so; FALSE then.
BOOL SaveChannelSettings(const ChannelTable &table, BOOL bChanged);
// The home point of K7MAP.INI in dictionary units; FALSE when there is none.
BOOL ReadHomeLocation(long *pnX, long *pnY);
