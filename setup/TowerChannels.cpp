/*
 * Connects the current tower names to the dictionaries of both bands: proposes names from the home
 * location, and builds a channel table from whatever names are current.
 */
#include "TowerChannels.h"
#include "AppState.h"
#include "ChannelSettings.h"

FILE *OpenTowerDictionary(int nBand)
{
    return std::fopen(ModuleFilePath(TowerDictionaryName(nBand)), "rb");
}

void ProposeTowersFromHome()
{
    // One current tower is enough to stop the proposal for both bands.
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

namespace {

void ApplyBandTower(ChannelTable *pTable, int nBand, const CString &strTower)
{
    if (strTower.IsEmpty())
        return;
    if (FILE *pFile = OpenTowerDictionary(nBand)) {
        ApplyTowerChannels(pTable, pFile, std::string(strTower));  // what was placed stays, whatever the result
        std::fclose(pFile);
    }
}

} // namespace

ChannelTable BuildChannelTable()
{
    CWaitCursor wait;
    ChannelTable table;
    // VHF goes first because its channels overwrite their own slots. A UHF station placed earlier
    // in free slot 12 would be lost to VHF channel 12.
    ApplyBandTower(&table, 1, g_strCurVhfTower);
    ApplyBandTower(&table, 2, g_strCurUhfTower);
    g_strSavedVhfTower = g_strCurVhfTower;
    g_strSavedUhfTower = g_strCurUhfTower;
    return table;
}
