// Any bytes as a tower dictionary: the readers must stay inside the file and
// keep the channel table well formed. The readers of bytes are the walk the
// program makes of a dictionary it has read whole; the unit tests hold the
// walk of a file on disk (for one too large to read whole) equal to it.
#include "TowerDict.h"
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *pData, size_t nSize)
{
    if (nSize < 4)
        return 0;
    // The first bytes choose the home point and the tower name to look for.
    const long nHomeX = pData[0] * 200, nHomeY = pData[1] * 200;
    const size_t nNameLength = pData[2] % 17;
    // A copy of exactly the dictionary's size, so that any read past its end is caught.
    const std::vector<unsigned char> dict(pData + 3, pData + nSize);
    const std::string strName(reinterpret_cast<const char *>(dict.data()), std::min(nNameLength, dict.size()));

    const std::string strBest = FindBestTower(dict.data(), dict.size(), nHomeX, nHomeY);
    ChannelTable table;
    const int nResult = ApplyTowerChannels(&table, dict.data(), dict.size(), strBest.empty() ? strName : strBest);
    if (nResult < 0 || nResult > APPLY_NO_SUCH_TOWER)
        std::abort();
    for (int i = 0; i < kSlotCount; ++i)
        if (table.anChannel[i] < 1 || table.anChannel[i] > 255)
            std::abort();
    return 0;
}
