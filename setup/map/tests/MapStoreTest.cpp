// The map image file, tower marks from a dictionary, and the ranking of
// towers around a click.
#include "DictBuilder.h"
#include "MapStore.h"
#include "MemFile.h"
#include <gtest/gtest.h>

namespace {

using namespace dictfixture;

// A map file with the tiles given as (x, y, fill byte); table entries may be overridden.
std::string MapFile(const std::vector<std::tuple<int, int, uint8_t>> &tiles)
{
    std::string file(4096, '\0');
    std::string header(kMapHeaderSize, '\0');
    header[0] = 40;
    header[12] = 1;  // planes
    header[14] = 8;  // bits a pixel
    header[40 + 4 * 7 + 2] = (char)0xC0;  // colour 7 red = 0xC0
    file += header;
    for (const auto &t : tiles) {
        std::string entry;
        Put(entry, (uint32_t)file.size(), 4);
        file.replace((std::get<1>(t) * 32 + std::get<0>(t)) * 4, 4, entry);
        std::string image(kMapTileBytes, (char)std::get<2>(t));
        image[0] = 1;  // first byte of the bottom row
        file += image;
    }
    return file;
}

void SetEntry(std::string *pFile, int x, int y, uint32_t nOffset)
{
    std::string entry;
    Put(entry, nOffset, 4);
    pFile->replace((y * 32 + x) * 4, 4, entry);
}

TEST(MapTiles, HeaderAndTilesByTableEntry)
{
    MemFile f(MapFile({{5, 3, 0x22}, {31, 31, 0x33}}));
    std::vector<uint8_t> header(kMapHeaderSize);
    ASSERT_TRUE(ReadMapHeader(f.Get(), header.data()));
    EXPECT_EQ(header[0], 40);
    EXPECT_EQ(header[40 + 4 * 7 + 2], 0xC0);

    std::vector<uint8_t> tile(kMapTileBytes);
    ASSERT_TRUE(ReadMapTile(f.Get(), 5, 3, tile.data()));
    EXPECT_EQ(tile[0], 1);
    EXPECT_EQ(tile[1], 0x22);
    EXPECT_EQ(tile[kMapTileBytes - 1], 0x22);
    ASSERT_TRUE(ReadMapTile(f.Get(), 31, 31, tile.data()));
    EXPECT_EQ(tile[kMapTileBytes - 1], 0x33);
}

TEST(MapTiles, NoTileOutsideTheGridForZeroEntriesAndShortReads)
{
    std::string file = MapFile({{1, 1, 0x22}, {2, 2, 0x44}});
    SetEntry(&file, 4, 4, 0x7FFFFFF0);                        // beyond the file
    SetEntry(&file, 6, 6, (uint32_t)file.size() - kMapTileBytes + 1);  // one byte short
    SetEntry(&file, 7, 7, 0xFFFFFFF0);                        // beyond any seek
    MemFile f(file);
    std::vector<uint8_t> tile(kMapTileBytes, 0x99);
    const struct { int x, y; } none[] = {{-1, 0}, {0, -1}, {32, 0}, {0, 32}, {0, 0}, {4, 4}, {6, 6}, {7, 7}};
    for (const auto &c : none)
        EXPECT_FALSE(ReadMapTile(f.Get(), c.x, c.y, tile.data())) << c.x << "," << c.y;
    // A failed read does not spoil the next one.
    EXPECT_TRUE(ReadMapTile(f.Get(), 2, 2, tile.data()));
    EXPECT_EQ(tile[5], 0x44);
}

TEST(MapTiles, ShortHeader)
{
    MemFile f(std::string(4096 + 100, '\0'));
    std::vector<uint8_t> header(kMapHeaderSize);
    EXPECT_FALSE(ReadMapHeader(f.Get(), header.data()));
}

// The header must describe the tiles; the tile size is the program's own.
TEST(MapTiles, HeaderFieldsMustDescribeTheTiles)
{
    const struct { const char *what; int nOffset, nBytes; uint32_t nValue; bool bMap; } cases[] = {
        {"as written", 4, 4, 99, true},
        {"biClrUsed 256", 32, 4, 256, true},
        {"a height the program replaces", 8, 4, 0xFFFFFFFF, true},
        {"biSizeImage anything", 20, 4, 12345, true},
        {"biSize 12", 0, 4, 12, false},
        {"biSize 108", 0, 4, 108, false},
        {"biPlanes 0", 12, 2, 0, false},
        {"biBitCount 1", 14, 2, 1, false},
        {"biBitCount 24", 14, 2, 24, false},
        {"biBitCount 32", 14, 2, 32, false},
        {"biCompression BI_RLE8", 16, 4, 1, false},
        {"biCompression BI_RLE4", 16, 4, 2, false},
        {"biClrUsed 1", 32, 4, 1, false},
        {"biClrUsed 257", 32, 4, 257, false},
        {"biClrUsed 65535", 32, 4, 65535, false},
        {"biClrUsed 0x80000000", 32, 4, 0x80000000, false},
    };
    for (const auto &c : cases) {
        std::string file = MapFile({{2, 2, 0x44}});
        std::string field;
        Put(field, c.nValue, c.nBytes);
        file.replace(kMapHeaderOffset + c.nOffset, c.nBytes, field);
        MemFile f(file);
        std::vector<uint8_t> header(kMapHeaderSize, 0x5A);
        EXPECT_EQ(ReadMapHeader(f.Get(), header.data()), c.bMap) << c.what;
        // The tile size is set whatever the file says; the colours are read.
        EXPECT_EQ(header[4] | header[5] << 8, kMapTileWidth) << c.what;
        EXPECT_EQ(header[8] | header[9] << 8 | header[10] << 16 | header[11] << 24, kMapTileHeight) << c.what;
        EXPECT_EQ(header[40 + 4 * 7 + 2], 0xC0) << c.what;
    }
    // A colour table cut short by the end of the file reads as zero.
    std::string file = MapFile({});
    file.resize(kMapHeaderOffset + 40 + 4 * 7 + 1);
    MemFile f(file);
    std::vector<uint8_t> header(kMapHeaderSize, 0x5A);
    EXPECT_TRUE(ReadMapHeader(f.Get(), header.data()));
    EXPECT_EQ(header[40 + 4 * 7 + 2], 0);
    EXPECT_EQ(header[kMapHeaderSize - 1], 0);
    // Cut inside the 40 bytes: no header.
    file.resize(kMapHeaderOffset + 39);
    MemFile fCut(file);
    EXPECT_FALSE(ReadMapHeader(fCut.Get(), header.data()));
}

TEST(MulDivRound, RoundsHalfAwayFromZero)
{
    const struct { int32_t a, b, c, r; } cases[] = {
        {5120, 800, 1600, 2560}, {5120, 1, 1600, 3}, {5120, 5, 1600, 16}, {3840, 1, 1500, 3},
        {3840, 1500, 1500, 3840}, {1, 1, 2, 1}, {-1, 1, 2, -1}, {7, 3, -2, -11}, {5, 5, 0, -1},
        {0x7FFFFFFF, 2, 1, -1},
    };
    for (const auto &c : cases)
        EXPECT_EQ(MulDivRound(c.a, c.b, c.c), c.r) << c.a << "*" << c.b << "/" << c.c;
}

Tower MakeTower(const std::string &name, uint16_t x, uint16_t y, std::vector<uint32_t> powers)
{
    Tower t{name, x, y, {}};
    for (uint32_t p : powers)
        t.channels.push_back({"ST", 5, p});
    return t;
}

TEST(TileTowers, MarksInDictionaryOrderWithPositionsAndPower)
{
    MemFile f(Dictionary({{10, 12, {MakeTower("A", 0, 0, {100, 23}), MakeTower("B", 1600, 1500, {7}),
                                    MakeTower("C", 1, 749, {0x123456})}}}));
    TowerList list;
    LoadTileTowers(f.Get(), 10, 12, &list);
    ASSERT_EQ(list.GetCount(), 3);
    EXPECT_EQ(list[0].strName, "A");
    EXPECT_EQ(list[0].nPx, 0);
    EXPECT_EQ(list[0].nPower, 123);
    EXPECT_EQ(list[1].nPx, 5120);  // the tile's east and south edges
    EXPECT_EQ(list[1].nPy, 3840);
    EXPECT_EQ(list[2].nPx, 3);     // 3.2 rounds to 3
    EXPECT_EQ(list[2].nPy, 1917);  // 1917.44
    EXPECT_EQ(list[2].nPower, 0x123456);

    // Loading another tile empties the list first; a tile without a record leaves it empty.
    LoadTileTowers(f.Get(), 11, 12, &list);
    EXPECT_EQ(list.GetCount(), 0);
    LoadTileTowers(f.Get(), -1, 12, &list);
    EXPECT_EQ(list.GetCount(), 0);
}

TEST(TileTowers, DamagedRecordsEndTheList)
{
    std::vector<Tile> tiles = {{3, 4, {MakeTower("A", 10, 10, {5}), MakeTower("", 20, 20, {5}), MakeTower("C", 1, 1, {5})}},
                               {4, 4, {MakeTower("A", 10, 10, {5}), MakeTower("B", 20, 20, {}), MakeTower("C", 1, 1, {5})}},
                               {5, 4, {MakeTower("A", 10, 10, {5})}}};
    std::string dict = Dictionary(tiles);
    MemFile f(dict);
    TowerList list;
    LoadTileTowers(f.Get(), 3, 4, &list);  // empty name
    ASSERT_EQ(list.GetCount(), 1);
    LoadTileTowers(f.Get(), 4, 4, &list);  // no channels
    ASSERT_EQ(list.GetCount(), 1);
    EXPECT_EQ(list[0].strName, "A");

    // A record cut inside its channels keeps the mark with power 0.
    std::string cut = Dictionary({{5, 4, {MakeTower("A", 10, 10, {5}), MakeTower("B", 20, 20, {5, 6})}}});
    cut.resize(cut.size() - 4);
    MemFile g(cut);
    LoadTileTowers(g.Get(), 5, 4, &list);
    ASSERT_EQ(list.GetCount(), 2);
    EXPECT_EQ(list[0].nPower, 5);
    EXPECT_EQ(list[1].strName, "B");
    EXPECT_EQ(list[1].nPower, 0);

    // entryLength is not used: padding counted in it is read as the next entry.
    Tower padded = MakeTower("A", 10, 10, {5});
    padded.nExtraBytes = 3;
    MemFile h(Dictionary({{6, 4, {padded, MakeTower("B", 20, 20, {5})}}}));
    LoadTileTowers(h.Get(), 6, 4, &list);
    EXPECT_EQ(list.GetCount(), 1);
}

TEST(TileTowers, ZeroTowersAndUnreadableHeaders)
{
    std::string dict = Dictionary({{1, 1, {}}});
    MemFile f(dict);
    TowerList list;
    list.Append({"old", 0, 0, 0});
    LoadTileTowers(f.Get(), 1, 1, &list);
    EXPECT_EQ(list.GetCount(), 0);
    dict.resize(4096 + 9);
    MemFile g(dict);
    LoadTileTowers(g.Get(), 1, 1, &list);
    EXPECT_EQ(list.GetCount(), 0);
}

struct Ranking {
    const TowerMark *apCandidate[kMaxCandidates] = {};
    double adScore[kMaxCandidates] = {};
    int nCount = 0;
    void Add(const TowerMark &m, int32_t x32, int32_t y32, int col, int row)
    {
        AddCandidate(apCandidate, adScore, &nCount, m, x32, y32, col, row);
    }
};

TEST(Ranking, ScoresByPowerOverTheSixthPowerOfDistance)
{
    const TowerMark m{"M", 100 * 32, 50 * 32, 1000};
    // 10 pixels east of the mark, which is in slot (1, 1).
    const int32_t x32 = (160 + 110) * 32, y32 = (120 + 50) * 32;
    const double d2 = 320.0 * 320.0;
    EXPECT_DOUBLE_EQ(MarkScore(m, x32, y32, 1, 1), 1000 / (d2 * d2 * d2));
    // Within a pixel: 1e20 whatever the power, also power 0.
    const TowerMark zero{"Z", 100 * 32, 50 * 32, 0};
    EXPECT_EQ(MarkScore(zero, (160 + 100) * 32 + 5, (120 + 50) * 32 + 1, 1, 1), kScoreAtClick);
    EXPECT_EQ(MarkScore(zero, (160 + 100) * 32 + 5, (120 + 50) * 32 + 3, 1, 1), 0.0);  // d2 = 34
}

TEST(Ranking, TenBestInScoreOrderWhateverTheVisitOrder)
{
    // Twelve marks in slot (0, 0) along a line, power equal: nearer is better.
    std::vector<TowerMark> marks;
    for (int i = 0; i < 12; ++i)
        marks.push_back({std::string(1, (char)('a' + i)), (10 + 3 * i) * 32, 0, 1 << 20});
    const int orders[3][12] = {{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11},
                               {11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0},
                               {5, 11, 0, 7, 2, 9, 1, 10, 3, 6, 8, 4}};
    for (const auto &order : orders) {
        Ranking r;
        for (int i : order)
            r.Add(marks[i], 0, 0, 0, 0);
        ASSERT_EQ(r.nCount, 10);
        for (int k = 0; k < 10; ++k) {
            EXPECT_EQ(r.apCandidate[k], &marks[k]);
            if (k)
                EXPECT_GT(r.adScore[k - 1], r.adScore[k]);
        }
    }
}

TEST(Ranking, TiesKeepTheVisitOrder)
{
    // Same distance east and west of the click.
    const TowerMark east{"E", 60 * 32, 0, 1 << 20}, west{"W", 40 * 32, 0, 1 << 20}, near{"N", 51 * 32, 0, 1};
    Ranking r;
    r.Add(east, 50 * 32, 0, 0, 0);
    r.Add(west, 50 * 32, 0, 0, 0);
    r.Add(near, 50 * 32, 0, 0, 0);
    ASSERT_EQ(r.nCount, 3);
    EXPECT_EQ(r.apCandidate[0], &east);
    EXPECT_EQ(r.apCandidate[1], &west);
    EXPECT_EQ(r.apCandidate[2], &near);  // power 1 at a pixel scores 1/32^6
    EXPECT_DOUBLE_EQ(r.adScore[2], 1.0 / (1024.0 * 1024.0 * 1024.0));
}

TEST(Ranking, ScoresBelowTheCutAreLeftOut)
{
    Ranking r;
    // 1 pixel away, power 0: 0 is below the cut.
    r.Add({"zero", 32, 0, 0}, 0, 0, 0, 0);
    // Power over d^6 just below and just above 3e-16 (d2 = 1024^2: d^6 = 2^60).
    const double d6 = 1024.0 * 1024.0 * 1024.0 * 1024.0 * 1024.0 * 1024.0;
    const TowerMark below{"below", 1024, 0, (int32_t)(3e-16 * d6) - 1}, above{"above", 1024, 0, (int32_t)(3e-16 * d6) + 1};
    r.Add(below, 0, 0, 0, 0);
    EXPECT_EQ(r.nCount, 0);
    r.Add(above, 0, 0, 0, 0);
    ASSERT_EQ(r.nCount, 1);
    EXPECT_EQ(r.apCandidate[0], &above);
}

TEST(Ranking, MarkAtTheClickComesFirstAndAFullListDropsTheWeakest)
{
    std::vector<TowerMark> marks;
    for (int i = 0; i < 10; ++i)
        marks.push_back({"m", (20 + i) * 32, 0, 1 << 24});
    Ranking r;
    for (auto &m : marks)
        r.Add(m, 0, 0, 0, 0);
    const TowerMark at{"at", 5120, 3840, 0};  // the corner of slot (0, 0) is slot (1, 1)'s origin
    r.Add(at, 5120 + 1, 3840, 0, 0);
    ASSERT_EQ(r.nCount, 10);
    EXPECT_EQ(r.apCandidate[0], &at);
    EXPECT_EQ(r.adScore[0], kScoreAtClick);
    EXPECT_EQ(r.apCandidate[9], &marks[8]);
    // Weaker than all ten: dropped.
    const TowerMark weak{"weak", 100 * 32, 0, 1 << 24};
    r.Add(weak, 0, 0, 0, 0);
    for (int k = 0; k < 10; ++k)
        EXPECT_NE(r.apCandidate[k], &weak);
}

TEST(Ranking, MarksFarOutsideTheirTileDoNotOverflow)
{
    // A damaged dictionary: x far beyond the tile width.
    const TowerMark far{"far", 335544320, 0, 0x7FFFFFFF};
    EXPECT_LT(MarkScore(far, 0, 0, 2, 2), kMinScore);
}

} // namespace
