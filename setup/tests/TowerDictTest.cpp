/*
 * Checks how towers are ranked for a home and how a tower's stations fill the twelve slots, on
 * small dictionaries built in memory. The tests go through Best and Apply, which run the same
 * bytes through three reading paths and fail if these disagree, so one expectation covers them
 * all. The ranking tests mostly share one home in tile (10, 10); the placement cases apply a VHF
 * and then a UHF dictionary to one table. Damage is made by patching or cutting the finished
 * bytes.
 */
#include "DictBuilder.h"
#include "MemFile.h"
#include "TowerDict.h"
#include <gtest/gtest.h>

using namespace dictfixture;

namespace {

const unsigned char *Bytes(const std::string &dict)
{
    return reinterpret_cast<const unsigned char *>(dict.data());
}

// Each dictionary is read three ways: as the program reads its files (whole,
// then walked in memory), as the fuzzer reads bytes, and walked on disk as a
// file too large to read whole is; all must agree.
std::string Best(const std::string &dict, long nX, long nY)
{
    MemFile file(dict), onDisk(dict);
    const std::string strBest = FindBestTower(file.Get(), nX, nY);
    EXPECT_EQ(FindBestTower(Bytes(dict), dict.size(), nX, nY), strBest) << "read from memory";
    // The last argument, 0, is what forces the walk on disk. The second MemFile keeps the two
    // reads from sharing a file position.
    EXPECT_EQ(FindBestTower(onDisk.Get(), nX, nY, 0), strBest) << "walked on disk";
    return strBest;
}

int Apply(ChannelTable *pTable, const std::string &dict, const std::string &strTowerName)
{
    // Copied before the call that changes *pTable, so the three reads start from the same
    // contents, whatever earlier calls placed.
    ChannelTable fromMemory = *pTable, onDisk = *pTable;
    const int nMemoryResult = ApplyTowerChannels(&fromMemory, Bytes(dict), dict.size(), strTowerName);
    MemFile diskFile(dict);
    const int nDiskResult = ApplyTowerChannels(&onDisk, diskFile.Get(), strTowerName, 0);
    MemFile file(dict);
    const int nResult = ApplyTowerChannels(pTable, file.Get(), strTowerName);
    EXPECT_EQ(nMemoryResult, nResult) << "read from memory";
    EXPECT_EQ(nDiskResult, nResult) << "walked on disk";
    for (int i = 0; i < kSlotCount; ++i) {
        EXPECT_EQ(fromMemory.astrStation[i], pTable->astrStation[i]) << "read from memory, slot " << i + 1;
        EXPECT_EQ(fromMemory.anChannel[i], pTable->anChannel[i]) << "read from memory, slot " << i + 1;
        EXPECT_EQ(onDisk.astrStation[i], pTable->astrStation[i]) << "walked on disk, slot " << i + 1;
        EXPECT_EQ(onDisk.anChannel[i], pTable->anChannel[i]) << "walked on disk, slot " << i + 1;
    }
    return nResult;
}

Tower MakeTower(const std::string &strName, uint16_t nX, uint16_t nY, uint32_t nPower)
{
    // One station on one channel, so the tower's summed power is just nPower. The position is
    // relative to the tile's top left corner.
    return Tower{strName, nX, nY, {{"S", 1, nPower}}};
}

// Home at the centre of tile (10, 10).
const long kHomeX = 10 * 1600 + 800;
// y grows northward and row 10 has its top edge at 22 * 1500 = 33000; half a tile lower is 32250.
// Inside the tile the home is therefore at 800, 750, and the towers below are placed around that.
const long kHomeY = (32 - 10) * 1500 - 750;

TEST(FindBestTowerTest, RanksByPowerOverTheSixthPowerOfDistance)
{
    // Twice as far needs 64 times the power.
    const std::string dict = Dictionary({{10, 10, {MakeTower("near", 900, 750, 1000),
                                                   MakeTower("far", 1000, 750, 63000)}}});
    // The towers lie 100 and 200 units east. Doubling the distance divides the power by 2^6 = 64:
    // 63000 / 64 is about 984 and loses to 1000, while 65000 / 64 is about 1016 and wins.
    EXPECT_EQ(Best(dict, kHomeX, kHomeY), "near");
    const std::string dict2 = Dictionary({{10, 10, {MakeTower("near", 900, 750, 1000),
                                                    MakeTower("far", 1000, 750, 65000)}}});
    EXPECT_EQ(Best(dict2, kHomeX, kHomeY), "far");
}

TEST(FindBestTowerTest, WeighsNorthSouthDistanceByFourFifths)
{
    // 120 units north weigh 96, less than 100 units east.
    const std::string dict = Dictionary({{10, 10, {MakeTower("north", 800, 750 - 120, 1000),
                                                   MakeTower("east", 900, 750, 1000)}}});
    EXPECT_EQ(Best(dict, kHomeX, kHomeY), "north");
    const std::string dict2 = Dictionary({{10, 10, {MakeTower("north", 800, 750 - 130, 1000),
                                                    MakeTower("east", 900, 750, 1000)}}});
    EXPECT_EQ(Best(dict2, kHomeX, kHomeY), "east");
}

TEST(FindBestTowerTest, TowersWithinTenUnitsWinAndTheLaterOfThemIsTaken)
{
    const std::string dict = Dictionary({
        {10, 10, {MakeTower("strong", 805, 750, 9000000), MakeTower("weak close", 800, 745, 1)}},
        {11, 10, {MakeTower("elsewhere", 0, 750, 16000000)}},
    });
    // Both towers of tile (10, 10) are 5 units away, so only their order counts, not their power.
    // "elsewhere" is met last and is the strongest, but it is 800 units off and cannot displace
    // them.
    EXPECT_EQ(Best(dict, kHomeX, kHomeY), "weak close");
    // Both within ten units: the one met later in the walk.
    const std::string dict2 = Dictionary({{10, 10, {MakeTower("first", 803, 750, 9), MakeTower("second", 797, 750, 1)}}});
    EXPECT_EQ(Best(dict2, kHomeX, kHomeY), "second");
}

TEST(FindBestTowerTest, EqualScoresGoToTheLaterTowerInIndexOrder)
{
    // Same distance west and east; index order is row by row, so tile (9,10) comes before (11,10).
    const std::string dict = Dictionary({{11, 10, {MakeTower("east", 800, 750, 500)}},
                                         {9, 10, {MakeTower("west", 800, 750, 500)}}});
    // The tiles have index numbers 10 * 32 + 9 = 329 and 331, so west is met first although it is
    // given second here. Both towers are 1600 units away with equal power, so a tie must replace
    // the best so far.
    EXPECT_EQ(Best(dict, kHomeX, kHomeY), "east");
}

TEST(FindBestTowerTest, EmptyOrUnreadableDictionariesGiveNoName)
{
    EXPECT_EQ(Best("", kHomeX, kHomeY), "");
    EXPECT_EQ(Best(Dictionary({}), kHomeX, kHomeY), "");
    EXPECT_EQ(Best(Dictionary({{10, 10, {}}}), kHomeX, kHomeY), "");
    EXPECT_EQ(Best(std::string(100, '\x01'), kHomeX, kHomeY), "");  // offsets past the end
}

TEST(FindBestTowerTest, RanksATowerWithoutChannelsAndStopsSummingAtAnEmptyStation)
{
    EXPECT_EQ(Best(Dictionary({{10, 10, {Tower{"silent", 900, 750, {}}}}}), kHomeX, kHomeY), "silent");
    // The strong channel after an empty station name does not count.
    Tower hidden{"hidden", 900, 750, {{"", 1, 1}, {"S", 3, 9000000}}};
    // As far from the home as "hidden", on the other side, so only the sums decide: 2 against 1
    // here, but 2 against 9000001 once the first station has a name, as in "counted".
    Tower plain = MakeTower("plain", 700, 750, 2);
    EXPECT_EQ(Best(Dictionary({{10, 10, {hidden, plain}}}), kHomeX, kHomeY), "plain");
    Tower counted{"counted", 900, 750, {{"A", 1, 1}, {"S", 3, 9000000}}};
    EXPECT_EQ(Best(Dictionary({{10, 10, {counted, plain}}}), kHomeX, kHomeY), "counted");
}

TEST(FindBestTowerTest, FollowsEntryLengthsToTheNextTower)
{
    Tower padded = MakeTower("padded", 100, 100, 1);
    padded.nExtraBytes = 9;
    // "padded" is nine bytes longer than its channels need. Only its length field leads to "next",
    // which lies on the home and must win.
    EXPECT_EQ(Best(Dictionary({{10, 10, {padded, MakeTower("next", 800, 750, 1)}}}), kHomeX, kHomeY), "next");
}

TEST(FindBestTowerTest, DamagedTileEndsThatTileOnly)
{
    // A name length of 0 ends its tile; the towers of later tiles still count.
    std::string dict = Dictionary({{10, 10, {MakeTower("A", 800, 750, 5), MakeTower("B", 801, 750, 5)}},
                                   {30, 31, {MakeTower("late", 0, 0, 1)}}});
    const size_t nEntry = 4096 + 16;
    // The 4096 index bytes and a 16-byte header precede the first entry. Its name length is at
    // byte 8, after two bytes of entry length and six more.
    dict[nEntry + 2 + 6] = 0;  // tower A's name length
    // B is undamaged and one unit from the home, yet it lies behind A in the same tile and is not
    // reached.
    EXPECT_EQ(Best(dict, kHomeX, kHomeY), "late");
    // A name cut by the end of the file: nothing of that tile is ranked.
    std::string cut = Dictionary({{10, 10, {MakeTower("ABCDEF", 800, 750, 5)}}});
    // The only channel takes six bytes (length, "S", channel, three of power), so cutting eight
    // reaches into the name.
    cut.resize(cut.size() - 8);
    EXPECT_EQ(Best(cut, kHomeX, kHomeY), "");
}

TEST(FindBestTowerTest, PositionsUseUnsignedArithmetic)
{
    // y below the origin wraps to a far-away position; the other tower wins.
    const std::string dict = Dictionary({{10, 0, {MakeTower("wrapped", 800, 60000, 16000000)}},
                                         {10, 31, {MakeTower("plain", 800, 750, 1)}}});
    // Comes to 750, exactly where "plain" lies. For "wrapped", 48000 - 60000 turns into a huge
    // unsigned number, so its power of 16000000 does not help.
    const long nY = (32 - 31) * 1500 - 750;
    EXPECT_EQ(Best(dict, kHomeX, nY), "plain");
}

// The placement cases, each starting from an empty table.
struct PlaceCase {
    // Becomes part of the test's name through the lambda below, so it must be unique and made of
    // letters and digits.
    const char *pszName;
    std::vector<Channel> vhf, uhf;
    // Must have twelve entries, as the test indexes it by slot.
    std::vector<std::pair<std::string, int>> expected;  // slot 1..12
};

const std::pair<std::string, int> Free(int nSlot) { return {"", nSlot}; }

class Placement : public ::testing::TestWithParam<PlaceCase> {};

TEST_P(Placement, FillsTheTwelveSlots)
{
    const PlaceCase &c = GetParam();
    ChannelTable table;
    const std::string vhf = Dictionary({{5, 5, {Tower{"V", 1, 1, c.vhf}}}});
    const std::string uhf = Dictionary({{5, 5, {Tower{"U", 1, 1, c.uhf}}}});
    EXPECT_EQ(Apply(&table, vhf, "V"), APPLY_DONE);
    EXPECT_EQ(Apply(&table, uhf, "U"), APPLY_DONE);
    for (int i = 0; i < kSlotCount; ++i) {
        EXPECT_EQ(table.astrStation[i], c.expected[i].first) << "slot " << i + 1;
        EXPECT_EQ(table.anChannel[i], c.expected[i].second) << "slot " << i + 1;
    }
}

// In the last case V1 to V9 fill slots 1 to 9; U1, U2 and U3 take 12, 11 and 10, and U4 and U5 are
// dropped while the result stays APPLY_DONE.
INSTANTIATE_TEST_SUITE_P(Cases, Placement, ::testing::Values(
    PlaceCase{"VhfInOwnSlotsUhfFromTheTop", {{"NHK", 1, 10}, {"EDU", 3, 10}}, {{"TVA", 27, 1}, {"TVB", 33, 1}},
              {{"NHK", 1}, Free(2), {"EDU", 3}, Free(4), Free(5), Free(6), Free(7), Free(8), Free(9), Free(10),
               {"TVB", 33}, {"TVA", 27}}},
    PlaceCase{"UhfOfAVhfStationRetunesItsSlot", {{"NHK", 1, 10}}, {{"NHK", 27, 1}},
              {{"NHK", 27}, Free(2), Free(3), Free(4), Free(5), Free(6), Free(7), Free(8), Free(9), Free(10),
               Free(11), Free(12)}},
    PlaceCase{"SecondUhfOfAStationOnlyRetunes", {}, {{"TVA", 27, 1}, {"TVA", 45, 1}},
              {Free(1), Free(2), Free(3), Free(4), Free(5), Free(6), Free(7), Free(8), Free(9), Free(10),
               Free(11), {"TVA", 45}}},
    PlaceCase{"VhfChannelInTheUhfDictionary", {}, {{"LOC", 5, 1}},
              {Free(1), Free(2), Free(3), Free(4), {"LOC", 5}, Free(6), Free(7), Free(8), Free(9), Free(10),
               Free(11), Free(12)}},
    PlaceCase{"VhfReplacesWhateverTheSlotHeld", {{"A", 4, 1}, {"B", 4, 1}}, {},
              {Free(1), Free(2), Free(3), {"B", 4}, Free(5), Free(6), Free(7), Free(8), Free(9), Free(10),
               Free(11), Free(12)}},
    PlaceCase{"MoreUhfStationsThanFreeSlots",
              {{"V1", 1, 1}, {"V2", 2, 1}, {"V3", 3, 1}, {"V4", 4, 1}, {"V5", 5, 1}, {"V6", 6, 1}, {"V7", 7, 1},
               {"V8", 8, 1}, {"V9", 9, 1}},
              {{"U1", 21, 1}, {"U2", 22, 1}, {"U3", 23, 1}, {"U4", 24, 1}, {"U5", 25, 1}},
              {{"V1", 1}, {"V2", 2}, {"V3", 3}, {"V4", 4}, {"V5", 5}, {"V6", 6}, {"V7", 7}, {"V8", 8}, {"V9", 9},
               {"U3", 23}, {"U2", 22}, {"U1", 21}}}),
    [](const ::testing::TestParamInfo<PlaceCase> &info) { return std::string(info.param.pszName); });

// Damaged channel lists: each code, with what was placed before it kept.
TEST(ApplyTowerChannelsTest, ReportsWhereTheChannelListEnds)
{
    const Tower tower{"T", 1, 1, {{"AA", 1, 7}, {"BB", 30, 7}}};
    const std::string full = Dictionary({{3, 3, {tower}}});
    // From the end: power (3 bytes), channel, station (2), station length.
    const struct {
        // Bytes cut from the end. Cutting 5 leaves one letter of "BB" and cutting 6 leaves only
        // its length, so both report an incomplete station; at 7 the length is gone as well.
        size_t nCut;
        int nResult;
    } cases[] = {{0, APPLY_DONE}, {1, APPLY_POWER_INCOMPLETE}, {3, APPLY_POWER_INCOMPLETE},
                 {4, APPLY_NO_CHANNEL}, {5, APPLY_STATION_INCOMPLETE}, {6, APPLY_STATION_INCOMPLETE},
                 {7, APPLY_NO_STATION_LENGTH}};
    for (const auto &c : cases) {
        ChannelTable table;
        EXPECT_EQ(Apply(&table, full.substr(0, full.size() - c.nCut), "T"), c.nResult) << c.nCut;
        EXPECT_EQ(table.astrStation[0], "AA") << c.nCut;
        // BB is on channel 30 and goes to slot 12, but only when its record was read whole.
        EXPECT_EQ(table.astrStation[11], c.nResult == APPLY_DONE ? "BB" : "") << c.nCut;
    }
    // Channel number 0 is refused.
    ChannelTable table;
    EXPECT_EQ(Apply(&table, Dictionary({{3, 3, {Tower{"T", 1, 1, {{"AA", 0, 7}}}}}}), "T"), APPLY_NO_CHANNEL);
    EXPECT_EQ(table.astrStation[0], "");
}

TEST(ApplyTowerChannelsTest, FindsTheFirstTowerOfTheNameByteForByte)
{
    const std::string dict = Dictionary({
        {1, 0, {Tower{"\x93\x8c\x8b\x9e", 1, 1, {{"FIRST", 2, 1}}}}},                // 東京
        {2, 0, {Tower{"\x93\x8c", 1, 1, {{"PREFIX", 6, 1}}}, Tower{"\x93\x8c\x8b\x9e", 1, 1, {{"SECOND", 4, 1}}}}},
    });
    ChannelTable table;
    EXPECT_EQ(Apply(&table, dict, "\x93\x8c\x8b\x9e"), APPLY_DONE);
    EXPECT_EQ(table.astrStation[1], "FIRST");
    EXPECT_EQ(table.astrStation[3], "");
    EXPECT_EQ(table.astrStation[5], "");

    ChannelTable untouched;
    untouched.astrStation[0] = "KEEP";
    EXPECT_EQ(Apply(&untouched, dict, "\x93"), APPLY_NO_SUCH_TOWER);
    EXPECT_EQ(untouched.astrStation[0], "KEEP");
}

TEST(ApplyTowerChannelsTest, AcceptsEmptyStationsAndTowersWithoutChannels)
{
    // Unlike the power sum in the ranking, placing goes on past an empty station name, so X on
    // channel 3 is still reached.
    const std::string dict = Dictionary({{4, 4, {Tower{"none", 1, 1, {}}, Tower{"T", 1, 1, {{"", 2, 1}, {"X", 3, 1}}}}}});
    ChannelTable table;
    EXPECT_EQ(Apply(&table, dict, "none"), APPLY_DONE);
    EXPECT_EQ(Apply(&table, dict, "T"), APPLY_DONE);
    EXPECT_EQ(table.astrStation[2], "X");
}

TEST(ApplyTowerChannelsTest, DamagedTileEndsThatTileOnly)
{
    // A short tile header skips the tile; a later tile still has the tower.
    std::string dict = Dictionary({{0, 0, {MakeTower("T", 1, 1, 1)}}, {5, 0, {Tower{"T", 1, 1, {{"LATER", 7, 1}}}}}});
    // Point tile (0,0) at the last 10 bytes of the file: its header cannot be read whole.
    const uint32_t nShort = (uint32_t)dict.size() - 10;
    std::string index;
    dictfixture::Put(index, nShort, 4);
    // Tile (0, 0) owns the first four bytes of the index. Its own tower T would be met first, so
    // finding LATER shows that the tile was skipped.
    dict.replace(0, 4, index);
    ChannelTable table;
    EXPECT_EQ(Apply(&table, dict, "T"), APPLY_DONE);
    EXPECT_EQ(table.astrStation[6], "LATER");
}

} // namespace
