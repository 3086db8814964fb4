/*
 * Connects the dictionary readers with the setup dialog and the current tower names. Channels are
 * merged by copying the dialog's table out, changing the copy and storing it back, so a second
 * tower builds on the first one's result.
 */
#include "TowerChannels.h"
#include "AppState.h"
#include "ChannelSettings.h"
#include "ChannelSetupDlg.h"
#include "TowerDict.h"

FILE *OpenTowerDictionary(int nBand)
{
    return std::fopen(ModuleFilePath(TowerDictionaryName(nBand)), "rb");
}

void ProposeTowersFromHome()
{
    // One current tower is enough to skip the proposal for both bands.
    if (!g_strCurVhfTower.IsEmpty() || !g_strCurUhfTower.IsEmpty())
        return;
    long nX, nY;
    if (!ReadHomeLocation(&nX, &nY))
        return;
    if (FILE *pFile = OpenTowerDictionary(1)) {
        g_strCurVhfTower = FindBestTower(pFile, nX, nY).c_str();
        std::fclose(pFile);
    }
    if (FILE *pFile = OpenTowerDictionary(2)) {
        g_strCurUhfTower = FindBestTower(pFile, nX, nY).c_str();
        std::fclose(pFile);
    }
}

int ApplyTowerChannels(CChannelSetupDlg *pDlg, FILE *pFile, const CString &strTowerName)
{
    ChannelTable table = pDlg->GetChannelTable();
    const int nResult = ::ApplyTowerChannels(&table, pFile, std::string(strTowerName));
    pDlg->SetChannelTable(table);
    return nResult;
}

namespace {

void ApplyBandTower(CChannelSetupDlg *pDlg, int nBand, const CString &strTower)
{
    if (strTower.IsEmpty())
        return;
    if (FILE *pFile = OpenTowerDictionary(nBand)) {
        ApplyTowerChannels(pDlg, pFile, strTower);  // what was placed stays, whatever the result
        std::fclose(pFile);
    }
}

} // namespace

void BuildChannelTable(CChannelSetupDlg *pDlg)
{
    CWaitCursor wait;
    pDlg->SetChannelTable(ChannelTable());
    // VHF goes first because its channels overwrite the slot of their number, while UHF takes
    // slots still free. The other way round, a VHF channel 12 would wipe out a UHF station placed
    // in slot 12.
    ApplyBandTower(pDlg, 1, g_strCurVhfTower);
    ApplyBandTower(pDlg, 2, g_strCurUhfTower);
    g_strSavedVhfTower = g_strCurVhfTower;
    g_strSavedUhfTower = g_strCurUhfTower;
}
