/*
 * Moves the channel table and the two saved tower names between ZEBTV.INI and the dialog and its
 * globals, and reads the home point from K7MAP.INI. Every path is built from g_szModuleDir, so
 * InitModuleDir has to run before any of this. Saving takes the towers from the g_strSaved names,
 * not from the g_strCur names the dialog shows.
 */
#include "ChannelSettings.h"
#include "AppState.h"
#include "ChannelSetupDlg.h"
#include "ChannelValues.h"

namespace {

const char kChannelIni[] = "ZEBTV.INI";
const char kChannelSection[] = "ZEBTV";
const char kVhfTowerKey[] = "VHFTOWER";
const char kUhfTowerKey[] = "UHFTOWER";
const char kLocationIni[] = "K7MAP.INI";
const char kLocationSection[] = "K7Atlas";
const char kHomeKey[] = "MyHomeLocation";
// Tower names are read into 17 bytes: longer names cannot be stored.
constexpr DWORD kTowerNameSize = 17;
constexpr DWORD kHomeLocationSize = 64;

} // namespace

DWORD GetChannelIniString(const char *pszKey, const char *pszDefault, char *pszBuffer, DWORD nSize)
{
    const DWORD nRead = GetPrivateProfileStringA(kChannelSection, pszKey, pszDefault, pszBuffer, nSize,
                                                 ModuleFilePath(kChannelIni));
    // nSize must be at least 1, or this would write outside the buffer.
    pszBuffer[nSize - 1] = '\0';
    return nRead;
}

void WriteChannelIniString(const char *pszKey, const char *pszValue)
{
    WritePrivateProfileStringA(kChannelSection, pszKey, pszValue, ModuleFilePath(kChannelIni));
}

void LoadChannelSettings(CChannelSetupDlg *pDlg)
{
    for (int i = 0; i < kSlotCount; ++i) {
        pDlg->m_astrStation[i].Empty();
        // The default for a slot without a usable value: free, with the slot's own number as
        // channel, so index 2 gets 3. A failed parse leaves both untouched.
        pDlg->m_anChannel[i] = i + 1;
        CString strKey;
        strKey.Format("Channel%d", i + 1);
        char szValue[kChannelValueSize];
        GetChannelIniString(strKey, "", szValue, sizeof szValue);
        int nChannel;
        std::string strStation;
        if (ParseChannelValue(szValue, &nChannel, &strStation)) {
            pDlg->m_anChannel[i] = nChannel;
            pDlg->m_astrStation[i] = strStation.c_str();
        }
    }
    char szTower[kTowerNameSize];
    GetChannelIniString(kVhfTowerKey, "", szTower, sizeof szTower);
    g_strSavedVhfTower = szTower;
    GetChannelIniString(kUhfTowerKey, "", szTower, sizeof szTower);
    g_strSavedUhfTower = szTower;
}

void SaveChannelSettings(CChannelSetupDlg *pDlg)
{
    if (!pDlg->m_bChanged)
        return;
    for (int i = 0; i < kSlotCount; ++i) {
        CString strKey;
        strKey.Format("Channel%d", i + 1);
        // A free slot is written as an empty value. It has no comma, so the next load refuses it
        // and the slot comes back free.
        char szValue[kChannelValueSize] = "";
        if (!pDlg->m_astrStation[i].IsEmpty())
            FormatChannelValue(pDlg->m_anChannel[i], (const char *)pDlg->m_astrStation[i], szValue);
        WriteChannelIniString(strKey, szValue);
    }
    WriteChannelIniString(kVhfTowerKey, g_strSavedVhfTower);
    WriteChannelIniString(kUhfTowerKey, g_strSavedUhfTower);
}

BOOL ReadHomeLocation(long *pnX, long *pnY)
{
    char szValue[kHomeLocationSize];
    GetPrivateProfileStringA(kLocationSection, kHomeKey, "", szValue, sizeof szValue,
                             ModuleFilePath(kLocationIni));
    szValue[kHomeLocationSize - 1] = '\0';
    // The text is a pair of hexadecimal numbers, each divided by ten: "1E,28" is 30 and 40, giving
    // 3 and 4.
    return ParseHomeLocation(szValue, pnX, pnY);
}
