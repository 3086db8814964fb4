// Any bytes as a map file and as a tower dictionary: the readers must stay
// inside the file, a colour header is taken only when it describes the
// tiles, and the ranking must keep its list sorted and bounded.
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
    // A header taken as the map's always describes the tiles, so drawing a
    // tile with it reads the tile's bytes and the colour table, nothing more.
    if (ReadMapHeader(pFile, header.data())) {
        auto little = [&](int nAt, int nBytes) {
            uint32_t n = 0;
            for (int i = nBytes - 1; i >= 0; --i)
                n = n << 8 | header[nAt + i];
            return n;
        };
        const uint32_t nClrUsed = little(32, 4);
        if (little(0, 4) != 40 || little(4, 4) != kMapTileWidth || little(8, 4) != kMapTileHeight ||
            little(12, 2) != 1 || little(14, 2) != 8 || little(16, 4) != 0 || (nClrUsed != 0 && nClrUsed != 256))
            std::abort();
    }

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
