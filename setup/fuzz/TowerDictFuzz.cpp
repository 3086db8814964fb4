// Any bytes as a tower dictionary: the readers must stay inside the file and
// keep the channel table well formed.
#include "TowerDict.h"
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *pData, size_t nSize)
{
    if (nSize < 4)
        return 0;
    // The first bytes choose the home point and the tower name to look for.
    const long nHomeX = pData[0] * 200, nHomeY = pData[1] * 200;
    const size_t nNameLength = pData[2] % 17;
    std::string strData(reinterpret_cast<const char *>(pData) + 3, nSize - 3);
    std::string strName = strData.substr(0, nNameLength);

    FILE *pFile = fmemopen(&strData[0], strData.size(), "rb");
    if (!pFile)
        return 0;
    const std::string strBest = FindBestTower(pFile, nHomeX, nHomeY);
    ChannelTable table;
    const int nResult = ApplyTowerChannels(&table, pFile, strBest.empty() ? strName : strBest);
    std::fclose(pFile);
    if (nResult < 0 || nResult > APPLY_NO_SUCH_TOWER)
        std::abort();
    for (int i = 0; i < kSlotCount; ++i)
        if (table.anChannel[i] < 1 || table.anChannel[i] > 255)
            std::abort();
    return 0;
}
