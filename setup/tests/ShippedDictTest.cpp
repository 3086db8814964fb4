// The dictionaries that ship beside the program, read by the program's own
// readers: towers land where their real positions project to, and homes near
// the big cities get the city's main tower.
#include "MapProjection.h"
#include "MemFile.h"
#include "TowerDict.h"
#include <algorithm>
#include <fstream>
#include <gtest/gtest.h>
#include <set>
#include <sstream>
#include <vector>

namespace {

// Reads in binary mode, so the byte offsets stored in a dictionary still fit what was read. A file
// that cannot be opened gives an empty string, not an error, so it shows only in what a test
// expects afterwards.
std::string Shipped(const char *pszName)
{
    std::ifstream in(std::string(QUORLIN_DATA_DIR) + "/" + pszName, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

// The names are spelled as Shift-JIS bytes because they are compared byte for byte with what the
// readers return.
const std::string kTokyoTower = "\x93\x8C\x8B\x9E\x83\x5E\x83\x8F\x81\x5B";  // 東京タワー
const std::string kIkomayama = "\x90\xB6\x8B\xEE\x8E\x52";                  // 生駒山
const std::string kTeineyama = "\x8E\xE8\x88\xEE\x8E\x52";                  // 手稲山
const std::string kChoshi = "\x92\xB6\x8E\x71";                             // 銚子
const std::string kWakkanai = "\x92\x74\x93\xE0";                           // 稚内
const std::string kNaha = "\x93\xDF\x94\x65";                               // 那覇
const std::string kIshigaki = "\x90\xCE\x8A\x5F";                           // 石垣
const std::string kNemuro = "\x8D\xAA\x8E\xBA";                             // 根室
const std::string kMiyakojima = "\x8B\x7B\x8C\xC3\x93\x87";                   // 宮古島
const std::string kChichijima = "\x95\x83\x93\x87";                         // 父島
const std::string kMinamidaito = "\x93\xEC\x91\xE5\x93\x8C";                  // 南大東
const std::string kKagoshima = "\x8E\xAD\x8E\x99\x93\x87";                    // 鹿児島
const std::string kMayasan = "\x96\x80\x96\xEB\x8E\x52";                      // 摩耶山

// The coordinates are degrees, latitude first. pszDict picks the file, so one home can be tried
// against both dictionaries, as Kagoshima is.
struct HomeCase {
    const char *pszPlace;
    double dLat, dLon;
    const char *pszDict;
    std::string strTower;
};

class ShippedBestTower : public ::testing::TestWithParam<HomeCase> {};

TEST_P(ShippedBestTower, HomeNearACityGetsItsTower)
{
    const HomeCase &c = GetParam();
    const std::string dict = Shipped(c.pszDict);
    // The index alone takes 1024 offsets of 4 bytes, 4096 in all, so a dictionary with towers must
    // be larger. A missing file, read as empty, stops here.
    ASSERT_GT(dict.size(), 4096u);
    MemFile file(dict);
    EXPECT_EQ(FindBestTower(file.Get(), mapgrid::UnitsX(c.dLon), mapgrid::UnitsY(c.dLat)), c.strTower) << c.pszPlace;
}

INSTANTIATE_TEST_SUITE_P(Cities, ShippedBestTower, ::testing::Values(
    HomeCase{"Shinjuku", 35.69, 139.70, "VMAP2CH.DIC", kTokyoTower},
    HomeCase{"Osaka", 34.69, 135.50, "VMAP2CH.DIC", kIkomayama},
    HomeCase{"Sapporo", 43.06, 141.35, "VMAP2CH.DIC", kTeineyama},
    HomeCase{"Choshi", 35.73, 140.83, "UMAP2CH.DIC", kChoshi},
    HomeCase{"Wakkanai", 45.41, 141.68, "VMAP2CH.DIC", kWakkanai},
    HomeCase{"Naha", 26.21, 127.68, "VMAP2CH.DIC", kNaha},
    HomeCase{"Ishigaki", 24.34, 124.16, "VMAP2CH.DIC", kIshigaki},
    // Far places that once got a tower 100 km or more away (or none of their own region).
    HomeCase{"Nemuro", 43.33, 145.58, "VMAP2CH.DIC", kNemuro},
    HomeCase{"Miyakojima", 24.81, 125.28, "VMAP2CH.DIC", kMiyakojima},
    HomeCase{"Chichijima", 27.09, 142.19, "UMAP2CH.DIC", kChichijima},
    HomeCase{"Minamidaito", 25.83, 131.23, "UMAP2CH.DIC", kMinamidaito},
    // The city's main towers still outrank the twenty small relays around them.
    HomeCase{"Kagoshima VHF", 31.597, 130.557, "VMAP2CH.DIC", kKagoshima},
    HomeCase{"Kagoshima UHF", 31.597, 130.557, "UMAP2CH.DIC", kKagoshima}));

TEST(ShippedDictionaries, TokyoTowerGivesTheKantoTable)
{
    ChannelTable table;
    MemFile vhf(Shipped("VMAP2CH.DIC"));
    ASSERT_EQ(ApplyTowerChannels(&table, vhf.Get(), kTokyoTower), APPLY_DONE);
    MemFile uhf(Shipped("UMAP2CH.DIC"));
    ASSERT_EQ(ApplyTowerChannels(&table, uhf.Get(), kTokyoTower), APPLY_DONE);
    const char *apszStation[kSlotCount] = {
        "\x4E\x48\x4B\x91\x8D\x8D\x87", "", "\x4E\x48\x4B\x8B\xB3\x88\xE7",        // NHK総合, NHK教育
        "\x93\xFA\x96\x7B\x83\x65\x83\x8C\x83\x72", "", "\x54\x42\x53", "",        // 日本テレビ, TBS
        "\x83\x74\x83\x57\x83\x65\x83\x8C\x83\x72", "",                            // フジテレビ
        "\x83\x65\x83\x8C\x83\x72\x92\xA9\x93\xFA", "\x93\x8C\x8B\x9E\x4D\x58",    // テレビ朝日, 東京MX
        "\x83\x65\x83\x8C\x83\x72\x93\x8C\x8B\x9E"};                               // テレビ東京
    // A free slot keeps its own number as its channel. Slot 11 is the one that differs: its
    // station is on channel 14, above the twelve, and takes the highest free slot, since 12 is
    // already held.
    const int anChannel[kSlotCount] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 14, 12};
    for (int i = 0; i < kSlotCount; ++i) {
        EXPECT_EQ(table.astrStation[i], apszStation[i]) << "slot " << i + 1;
        EXPECT_EQ(table.anChannel[i], anChannel[i]) << "slot " << i + 1;
    }
}

// Masts whose rows were completed: a home beside one gets every station of
// it on its UHF channel, whichever VHF tower comes first. Kobe's mast on
// 摩耶山 carried the Osaka stations' relays beside its own two, the mains of
// Gunma and Tochigi the key stations' relays (and 榛名山 放送大学).
struct CompletedMast {
    const char *pszPlace;
    double dLat, dLon;
    std::string strUhfTower;
    // Station names with the channel each must end on. The order does not matter and other
    // stations in the table are not checked, because the test looks each one up by name.
    std::vector<std::pair<std::string, int>> stations;
};

// gtest finds this overload by the parameter's type. Without it a failure would print the struct
// as raw bytes.
void PrintTo(const CompletedMast &c, std::ostream *pOut) { *pOut << c.pszPlace; }

class ShippedCompletedMast : public ::testing::TestWithParam<CompletedMast> {};

TEST_P(ShippedCompletedMast, HomeBesideItGetsEveryStation)
{
    const CompletedMast &c = GetParam();
    const long nX = mapgrid::UnitsX(c.dLon), nY = mapgrid::UnitsY(c.dLat);
    MemFile vhf(Shipped("VMAP2CH.DIC")), uhf(Shipped("UMAP2CH.DIC"));
    const std::string strVhfTower = FindBestTower(vhf.Get(), nX, nY);
    ASSERT_EQ(FindBestTower(uhf.Get(), nX, nY), c.strUhfTower) << c.pszPlace;
    ChannelTable table;
    // Opened afresh so that applying does not depend on where the ranking left the file.
    MemFile vhfAgain(Shipped("VMAP2CH.DIC"));
    ASSERT_EQ(ApplyTowerChannels(&table, vhfAgain.Get(), strVhfTower), APPLY_DONE);
    MemFile uhfAgain(Shipped("UMAP2CH.DIC"));
    // Must follow the VHF pass: a station already placed there is retuned in its slot to its UHF
    // channel. In the other order a VHF station would overwrite whatever its slot held.
    ASSERT_EQ(ApplyTowerChannels(&table, uhfAgain.Get(), c.strUhfTower), APPLY_DONE);
    for (const auto &station : c.stations) {
        // The slot depends on what the VHF pass left free, so the station is searched by name. Its
        // distance from the start of the array is also the index into anChannel.
        const std::string *pBegin = table.astrStation, *pEnd = pBegin + kSlotCount;
        const std::string *pSlot = std::find(pBegin, pEnd, station.first);
        // Stops before a station that was not found gives the index kSlotCount, one past the last
        // slot.
        ASSERT_NE(pSlot, pEnd) << c.pszPlace << " " << station.second;
        EXPECT_EQ(table.anChannel[pSlot - pBegin], station.second) << c.pszPlace;
    }
}

const std::string kNhkGeneral = "\x4E\x48\x4B\x91\x8D\x8D\x87";                     // NHK総合
const std::string kNhkEducational = "\x4E\x48\x4B\x8B\xB3\x88\xE7";                 // NHK教育
const std::string kNtv = "\x93\xFA\x96\x7B\x83\x65\x83\x8C\x83\x72";                // 日本テレビ

INSTANTIATE_TEST_SUITE_P(Rows, ShippedCompletedMast, ::testing::Values(
    CompletedMast{"Kobe", 34.691, 135.183, kMayasan, {
        {kNhkGeneral, 28},
        {"\x4D\x42\x53", 31},                                        // MBS
        {"\x83\x54\x83\x93\x83\x65\x83\x8C\x83\x72", 36},          // サンテレビ
        {"\x41\x42\x43", 41},                                        // ABC
        {"\x8A\xD6\x90\xBC\x83\x65\x83\x8C\x83\x72", 43},          // 関西テレビ
        {kNhkEducational, 45},
        {"\x93\xC7\x94\x84\x83\x65\x83\x8C\x83\x72", 47}}},        // 読売テレビ
    CompletedMast{"Maebashi", 36.390, 139.063, "\x90\x59\x96\xBC\x8E\x52", {  // 榛名山
        {"\x95\xFA\x91\x97\x91\xE5\x8A\x77", 40},                    // 放送大学
        {"\x8C\x51\x94\x6E\x83\x65\x83\x8C\x83\x72", 48},          // 群馬テレビ
        {kNhkGeneral, 52},
        {kNtv, 54}}},
    CompletedMast{"Utsunomiya", 36.555, 139.883, "\x89\x46\x93\x73\x8B\x7B", {  // 宇都宮
        {"\x82\xC6\x82\xBF\x82\xAC\x83\x65\x83\x8C\x83\x72", 31},  // とちぎテレビ
        {kNhkGeneral, 51},
        {kNtv, 53}}}));

// Every tower of the shipped dictionaries is readable, named within 16 bytes
// and placed inside its tile.
TEST(ShippedDictionaries, EveryTileRecordIsWellFormed)
{
    // Walks the raw layout instead of using the reader: 1024 little-endian offsets, then for a
    // tile a 16-byte header that starts with tower count, x origin and y origin, followed by the
    // tower entries.
    for (const char *pszName : {"VMAP2CH.DIC", "UMAP2CH.DIC"}) {
        const std::string dict = Shipped(pszName);
        // The casts to unsigned char keep bytes from 0x80 up from being sign-extended into the
        // upper bits. The bytes 40 06 read as 0x0640, which is 1600.
        auto u16 = [&](size_t n) { return (unsigned char)dict[n] | (unsigned char)dict[n + 1] << 8; };
        auto u32 = [&](size_t n) { return (uint32_t)u16(n) | (uint32_t)u16(n + 2) << 16; };
        int nTowers = 0;
        for (int nTile = 0; nTile < 1024; ++nTile) {
            // An offset of 0 marks a tile without towers.
            const uint32_t nOffset = u32(nTile * 4);
            if (!nOffset)
                continue;
            ASSERT_LT(nOffset + 16, dict.size());
            EXPECT_EQ(u32(nOffset + 2), (uint32_t)(nTile % 32 * 1600)) << pszName << " tile " << nTile;
            // Rows count down from the north while y grows northward, so the header holds the
            // tile's top edge. Tile 330 is column 10, row 10: x origin 16000, y origin 22 * 1500 =
            // 33000.
            EXPECT_EQ(u32(nOffset + 6), (uint32_t)((32 - nTile / 32) * 1500)) << pszName << " tile " << nTile;
            size_t nPos = nOffset + 16;
            for (int t = 0; t < u16(nOffset); ++t, ++nTowers) {
                EXPECT_LT(u16(nPos + 2), 1600);
                // Measured down from the top edge, so 1500 itself is still allowed: it is the
                // tile's bottom edge.
                EXPECT_LE(u16(nPos + 4), 1500);
                const unsigned nNameLength = (unsigned char)dict[nPos + 8];
                EXPECT_GE(nNameLength, 1u);
                EXPECT_LE(nNameLength, 16u);
                // The length does not count its own two bytes: after an entry of length 20 the
                // next one starts 22 bytes on.
                nPos += 2 + u16(nPos);
            }
        }
        // Keeps the test from passing on an index of zeros, where the loop checks nothing.
        EXPECT_GT(nTowers, 40) << pszName;
    }
}

// The programs' projection places every site of the source table exactly where
// the generator put one of the dictionaries' towers.
TEST(ShippedDictionaries, EverySiteOfTheTableIsWhereTheProgramsProjectIt)
{
    std::set<std::pair<long, long>> positions;
    for (const char *pszName : {"VMAP2CH.DIC", "UMAP2CH.DIC"}) {
        const std::string dict = Shipped(pszName);
        auto u16 = [&](size_t n) { return (unsigned char)dict[n] | (unsigned char)dict[n + 1] << 8; };
        auto u32 = [&](size_t n) { return (uint32_t)u16(n) | (uint32_t)u16(n + 2) << 16; };
        for (int nTile = 0; nTile < 1024; ++nTile) {
            const uint32_t nOffset = u32(nTile * 4);
            if (!nOffset)
                continue;
            size_t nPos = nOffset + 16;
            // Turns tile positions into map units: x is added to the left edge, y subtracted from
            // the top edge. With origin 16000, 33000 a tower at 800, 750 lies at 16800, 32250.
            for (int t = 0; t < u16(nOffset); ++t, nPos += 2 + u16(nPos))
                positions.insert({(long)(u32(nOffset + 2) + u16(nPos + 2)), (long)(u32(nOffset + 6) - u16(nPos + 4))});
        }
    }
    std::istringstream table(Shipped("towers.tsv"));
    std::string strLine;
    int nSites = 0;
    while (std::getline(table, strLine)) {
        if (strLine.empty() || strLine[0] == '#')
            continue;
        std::istringstream fields(strLine);
        std::string strName, strPrefecture, strLat, strLon;
        std::getline(fields, strName, '\t');
        std::getline(fields, strPrefecture, '\t');
        std::getline(fields, strLat, '\t');
        std::getline(fields, strLon, '\t');
        // Longitude comes first to match the x, y order of the set. The lookup has no tolerance,
        // so a rounding difference of one unit fails. A field that is not a number makes stod
        // throw, which fails the test too.
        const std::pair<long, long> at(mapgrid::UnitsX(std::stod(strLon)), mapgrid::UnitsY(std::stod(strLat)));
        EXPECT_TRUE(positions.count(at)) << strName << " at " << at.first << "," << at.second;
        ++nSites;
    }
    // A missing table reads as empty text and would otherwise pass with no site checked.
    EXPECT_GT(nSites, 150);
}

} // namespace
