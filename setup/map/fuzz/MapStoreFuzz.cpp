// Any bytes as a map file and as a tower dictionary: the readers must stay
// inside the file, and the ranking must keep its list sorted and bounded.
#include "MapStore.h"
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *pData, size_t nSize)
{
    if (nSize < 3)
        return 0;
    // The first bytes choose the tile and the click.
    const int nX = pData[0] % 34 - 1, nY = pData[1] % 34 - 1;
    const int32_t nClick = pData[2] * 60;
    std::vector<uint8_t> file(pData + 3, pData + nSize);
    FILE *pFile = file.empty() ? tmpfile() : fmemopen(file.data(), file.size(), "rb");
    if (!pFile)
        return 0;
    std::vector<uint8_t> tile(kMapTileBytes), header(kMapHeaderSize);
    ReadMapTile(pFile, nX, nY, tile.data());
    ReadMapHeader(pFile, header.data());

    TowerList list;
    LoadTileTowers(pFile, nX, nY, &list);
    const TowerMark *apCandidate[kMaxCandidates];
    double adScore[kMaxCandidates];
    int nCount = 0;
    for (int i = 0; i < list.GetCount(); ++i)
        AddCandidate(apCandidate, adScore, &nCount, list[i], nClick, nClick, i % 3, i / 3 % 3);
    if (nCount > kMaxCandidates)
        std::abort();
    for (int i = 1; i < nCount; ++i)
        if (adScore[i] > adScore[i - 1] || adScore[i] < kMinScore)
            std::abort();
    fclose(pFile);
    return 0;
}
