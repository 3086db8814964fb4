// The shipped bitmaps and map file as the program reads them: every
// run-length bitmap decodes to the end-of-bitmap code and to exactly the
// pixels its generator drew (manifest hashes), at the sizes the panes need.
#include "MapStore.h"
#include "RleCodec.h"
#include <gtest/gtest.h>
#include <algorithm>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <vector>

namespace {

std::vector<uint8_t> ReadAll(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

uint32_t U32(const uint8_t *p) { return p[0] | p[1] << 8 | p[2] << 16 | (uint32_t)p[3] << 24; }
uint16_t U16(const uint8_t *p) { return (uint16_t)(p[0] | p[1] << 8); }

uint32_t Fnv1a(const std::vector<uint8_t> &data)
{
    uint32_t h = 0x811C9DC5;
    for (uint8_t b : data)
        h = (h ^ b) * 0x01000193;
    return h;
}

struct Entry {
    int nWidth, nHeight, nBits;
    uint32_t nHash;
};

std::map<std::string, Entry> Manifest()
{
    std::map<std::string, Entry> entries;
    for (const char *file : {"manifest-art.tsv", "manifest-map.tsv"}) {
        std::ifstream in(std::string(ART_DIR "/") + file);
        std::string name;
        Entry e;
        while (in >> name >> e.nWidth >> e.nHeight >> e.nBits >> std::hex >> e.nHash >> std::dec)
            entries[name] = e;
    }
    return entries;
}

TEST(ShippedArt, EveryBitmapRoundTripsToItsDrawing)
{
    const std::map<std::string, Entry> manifest = Manifest();
    // The pane sizes bind: they set the panes' rectangles.
    const std::map<std::string, std::pair<int, int>> sizes = {
        {"CLUP", {32, 34}}, {"CLDOWN", {32, 33}}, {"CLLEFT", {34, 32}},   {"CLRIGHT", {33, 32}},
        {"MAPOK", {101, 21}}, {"MAPCAN", {101, 21}}, {"MAPFIND", {101, 21}}, {"MAPMOVE", {101, 101}}, {"MADO", {93, 16}},
        {"JMAP", {480, 360}},
    };
    ASSERT_EQ(manifest.size(), sizes.size());
    for (const auto &item : manifest) {
        SCOPED_TRACE(item.first);
        const Entry &e = item.second;
        const std::vector<uint8_t> file = ReadAll(std::string(ART_DIR "/") + item.first + ".bmp");
        ASSERT_GT(file.size(), 14u + 40u);
        const uint8_t *h = file.data() + 14;  // after the file header: what the resource holds
        ASSERT_EQ(U32(h), 40u);
        const int32_t nWidth = (int32_t)U32(h + 4), nHeight = (int32_t)U32(h + 8);
        const uint16_t nBits = U16(h + 14);
        const uint32_t nCompression = U32(h + 16), nClrUsed = U32(h + 32);
        EXPECT_EQ(std::make_pair((int)nWidth, (int)nHeight), sizes.at(item.first));
        EXPECT_EQ(nWidth, e.nWidth);
        EXPECT_EQ(nHeight, e.nHeight);
        ASSERT_EQ(nBits, e.nBits);
        const uint32_t nColors = DibColorCount(nClrUsed, nBits);
        if (nBits == 4) {
            EXPECT_EQ(nCompression, 2u);
            ASSERT_EQ(nColors, 4u);
            const uint8_t table[16] = {255, 255, 255, 0, 192, 192, 192, 0, 128, 128, 128, 0, 0, 0, 0, 0};
            EXPECT_EQ(0, memcmp(h + 40, table, 16));
        } else {
            EXPECT_EQ(nCompression, 1u);
            EXPECT_EQ(nClrUsed, 0u);
            ASSERT_EQ(nColors, 256u);
        }
        const size_t nData = 40 + 4 * nColors;
        const size_t nStride = nBits == 8 ? DibStride8(nWidth) : DibStride4(nWidth);
        std::vector<uint8_t> pixels(nStride * nHeight);
        const RleStop stop = (nBits == 8 ? DecodeRle8 : DecodeRle4)(h + nData, file.size() - 14 - nData,
                                                                      pixels.data(), nStride, nHeight);
        EXPECT_EQ(stop, RLE_END_OF_BITMAP);
        EXPECT_EQ(Fnv1a(pixels), e.nHash);
    }
}

TEST(ShippedMap, HeaderDescribesTheTilesAndEveryTileHoldsLand)
{
    FILE *pFile = fopen(DATA_DIR "/TVMAP.JPN", "rb");
    ASSERT_NE(pFile, nullptr);
    std::vector<uint8_t> header(kMapHeaderSize);
    ASSERT_TRUE(ReadMapHeader(pFile, header.data()));
    EXPECT_EQ(U32(&header[0]), 40u);
    EXPECT_EQ(U16(&header[12]), 1);   // planes
    EXPECT_EQ(U16(&header[14]), 8);   // bits
    EXPECT_EQ(U32(&header[16]), 0u);  // BI_RGB
    EXPECT_TRUE(U32(&header[32]) == 0 || U32(&header[32]) == 256);
    // The sea colour of the tiles is the colour of a tile without an image.
    int nSea = -1;
    for (int i = 0; i < 256; ++i)
        if (header[40 + 4 * i] == 128 && header[41 + 4 * i] == 0 && header[42 + 4 * i] == 0)
            nSea = i;
    ASSERT_GE(nSea, 0);

    std::vector<uint8_t> tile(kMapTileBytes);
    int nTiles = 0, nInView = 0;
    for (int y = 0; y < kMapGrid; ++y) {
        for (int x = 0; x < kMapGrid; ++x) {
            if (!ReadMapTile(pFile, x, y, tile.data()))
                continue;
            ++nTiles;
            nInView += x >= 4 && x <= 26 && y >= 2 && y <= 30;
            EXPECT_NE(std::count(tile.begin(), tile.end(), (uint8_t)nSea), kMapTileBytes) << x << "," << y;
        }
    }
    // Japan fills a good part of the tiles the view can show.
    EXPECT_GT(nInView, 150);
    EXPECT_GT(nTiles, nInView);
    // The middle of the overview (tile 16, 16) is central Japan, land; the far south-east is open sea.
    EXPECT_TRUE(ReadMapTile(pFile, 16, 16, tile.data()));
    EXPECT_FALSE(ReadMapTile(pFile, 28, 28, tile.data()));
    fclose(pFile);
}

// The index of a colour in the map file's colour header, or -1.
int ColourIndex(const std::vector<uint8_t> &header, uint8_t r, uint8_t g, uint8_t b)
{
    for (int i = 0; i < 256; ++i)
        if (header[40 + 4 * i] == b && header[41 + 4 * i] == g && header[42 + 4 * i] == r)
            return i;
    return -1;
}

TEST(ShippedMap, EveryTowerOfTheDictionariesStandsOnItsSiteMark)
{
    // The map marks each site of the tower table; the view places each tower of
    // the dictionaries from its tile record. Both must meet on the same pixel.
    FILE *pMap = fopen(DATA_DIR "/TVMAP.JPN", "rb");
    ASSERT_NE(pMap, nullptr);
    std::vector<uint8_t> header(kMapHeaderSize), tile(kMapTileBytes);
    ASSERT_TRUE(ReadMapHeader(pMap, header.data()));
    const int nMark = ColourIndex(header, 255, 224, 0);
    ASSERT_GE(nMark, 0);
    int nTowers = 0;
    for (const char *dict : {DATA_DIR "/VMAP2CH.DIC", DATA_DIR "/UMAP2CH.DIC"}) {
        FILE *pDict = fopen(dict, "rb");
        ASSERT_NE(pDict, nullptr) << dict;
        TowerList list;
        for (int y = 0; y < kMapGrid; ++y) {
            for (int x = 0; x < kMapGrid; ++x) {
                LoadTileTowers(pDict, x, y, &list);
                for (int i = 0; i < list.GetCount(); ++i) {
                    // The mark's pixel on the whole map, then in its tile (rows bottom-up).
                    const int gx = x * kMapTileWidth + list[i].nPx / 32, gy = y * kMapTileHeight + list[i].nPy / 32;
                    ASSERT_TRUE(ReadMapTile(pMap, gx / kMapTileWidth, gy / kMapTileHeight, tile.data()))
                        << list[i].strName;
                    const int tx = gx % kMapTileWidth, ty = kMapTileHeight - 1 - gy % kMapTileHeight;
                    EXPECT_EQ(tile[ty * kMapTileWidth + tx], nMark) << list[i].strName << " in tile " << x << "," << y;
                    ++nTowers;
                }
            }
        }
        fclose(pDict);
    }
    EXPECT_GT(nTowers, 60);
    fclose(pMap);
}

// However dense the towers stand (some twenty relays share a tile around
// Kagoshima), a click on a tower's own mark lists that tower among the
// candidates, so each one can be picked. The view is centred on the tower's tile.
TEST(ShippedMap, EveryTowerIsACandidateOfAClickOnItsMark)
{
    for (const char *dict : {DATA_DIR "/VMAP2CH.DIC", DATA_DIR "/UMAP2CH.DIC"}) {
        FILE *pDict = fopen(dict, "rb");
        ASSERT_NE(pDict, nullptr) << dict;
        std::vector<TowerList> tiles(kMapGrid * kMapGrid);
        for (int y = 0; y < kMapGrid; ++y)
            for (int x = 0; x < kMapGrid; ++x)
                LoadTileTowers(pDict, x, y, &tiles[y * kMapGrid + x]);
        fclose(pDict);
        int nTowers = 0, nMissed = 0;
        for (int y = 1; y < kMapGrid - 1; ++y) {
            for (int x = 1; x < kMapGrid - 1; ++x) {
                for (int i = 0; i < tiles[y * kMapGrid + x].GetCount(); ++i, ++nTowers) {
                    const TowerMark &mark = tiles[y * kMapGrid + x][i];
                    // The pixel the view draws the mark on, in the middle slot.
                    const int32_t nClickX32 = 32 * (kMapTileWidth + mark.nPx / 32);
                    const int32_t nClickY32 = 32 * (kMapTileHeight + mark.nPy / 32);
                    const TowerMark *apCandidate[kMaxCandidates] = {};
                    double adScore[kMaxCandidates] = {};
                    int nCandidates = 0;
                    for (int row = 0; row < 3; ++row)
                        for (int col = 0; col < 3; ++col) {
                            const TowerList &list = tiles[(y - 1 + row) * kMapGrid + x - 1 + col];
                            for (int k = 0; k < list.GetCount(); ++k)
                                AddCandidate(apCandidate, adScore, &nCandidates, list[k], nClickX32, nClickY32, col,
                                             row);
                        }
                    if (std::find(apCandidate, apCandidate + nCandidates, &mark) == apCandidate + nCandidates) {
                        ++nMissed;
                        ADD_FAILURE() << mark.strName << " in tile " << x << "," << y << " of " << dict;
                    }
                }
            }
        }
        EXPECT_GT(nTowers, 100) << dict;
        EXPECT_EQ(nMissed, 0) << dict;
    }
}

} // namespace
