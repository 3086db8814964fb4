#include "ChannelSettings.h"
#include "AppState.h"
#include "ChannelValues.h"
#include "IniSectionUpdate.h"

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

// "チャンネル設定を保存できませんでした。"
const char kSaveFailed[] = "\x83\x60\x83\x83\x83\x93\x83\x6C\x83\x8B\x90\xDD\x92\xE8\x82\xF0\x95\xDB\x91\xB6"
                           "\x82\xC5\x82\xAB\x82\xDC\x82\xB9\x82\xF1\x82\xC5\x82\xB5\x82\xBD\x81\x42";
// "前の設定のままです。"
const char kPreviousKept[] = "\x91\x4F\x82\xCC\x90\xDD\x92\xE8\x82\xCC\x82\xDC\x82\xDC\x82\xC5\x82\xB7\x81\x42";
// "設定の一部だけが書き換わった可能性があります。もう一度設定してください。"
const char kPartlyWritten[] = "\x90\xDD\x92\xE8\x82\xCC\x88\xEA\x95\x94\x82\xBE\x82\xAF\x82\xAA\x8F\x91\x82\xAB"
                              "\x8A\xB7\x82\xED\x82\xC1\x82\xBD\x89\xC2\x94\x5C\x90\xAB\x82\xAA\x82\xA0\x82\xE8"
                              "\x82\xDC\x82\xB7\x81\x42\x82\xE0\x82\xA4\x88\xEA\x93\x78\x90\xDD\x92\xE8\x82\xB5"
                              "\x82\xC4\x82\xAD\x82\xBE\x82\xB3\x82\xA2\x81\x42";

// Says what failed and where; the dialog is gone by now, so the box has no owner.
void TellSaveFailed(const CString &strPath, BOOL bKept)
{
    const CString strText = CString(kSaveFailed) + "\n" + strPath + "\n" + (bKept ? kPreviousKept : kPartlyWritten);
    ::MessageBoxA(nullptr, strText, kMainCaption, MB_ICONEXCLAMATION | MB_OK);
}

} // namespace

DWORD GetChannelIniString(const char *pszKey, const char *pszDefault, char *pszBuffer, DWORD nSize)
{
    const DWORD nRead = GetPrivateProfileStringA(kChannelSection, pszKey, pszDefault, pszBuffer, nSize,
                                                 ModuleFilePath(kChannelIni));
    // nSize must be at least 1, or this would write outside the buffer.
    pszBuffer[nSize - 1] = '\0';
    return nRead;
}

ChannelTable LoadChannelSettings()
{
    ChannelTable table;
    for (int i = 0; i < kSlotCount; ++i) {
        CString strKey;
        strKey.Format("Channel%d", i + 1);
        char szValue[kChannelValueSize];
        GetChannelIniString(strKey, "", szValue, sizeof szValue);
        int nChannel;
        std::string strStation;
        if (ParseChannelValue(szValue, &nChannel, &strStation)) {
            table.anChannel[i] = nChannel;
            table.astrStation[i] = strStation;
        }
    }
    char szTower[kTowerNameSize];
    GetChannelIniString(kVhfTowerKey, "", szTower, sizeof szTower);
    g_strSavedVhfTower = szTower;
    GetChannelIniString(kUhfTowerKey, "", szTower, sizeof szTower);
    g_strSavedUhfTower = szTower;
    return table;
}

BOOL SaveChannelSettings(const ChannelTable &table, BOOL bChanged)
{
    if (!bChanged)
        return TRUE;
    const CString strPath = ModuleFilePath(kChannelIni);
    // The receiver tunes by this table: half old, half new would tune wrongly.
    CIniSectionUpdate update(strPath, kChannelSection);
    for (int i = 0; i < kSlotCount; ++i) {
        CString strKey;
        strKey.Format("Channel%d", i + 1);
        char szValue[kChannelValueSize] = "";
        if (!table.astrStation[i].empty())
            FormatChannelValue(table.anChannel[i], table.astrStation[i], szValue);
        update.Add(strKey, szValue);
    }
    update.Add(kVhfTowerKey, g_strSavedVhfTower);
    update.Add(kUhfTowerKey, g_strSavedUhfTower);
    const CIniSectionUpdate::Result eResult = update.Write();
    if (eResult == CIniSectionUpdate::WRITTEN)
        return TRUE;
    TellSaveFailed(strPath, eResult == CIniSectionUpdate::FAILED_KEPT);
    return FALSE;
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
