// The place file reader: the layout read back, and damaged files ending the
// lists with what was read before the damage.
#include "MemFile.h"
#include "PlaceFile.h"
#include "PlaceFileBuilder.h"
#include <gtest/gtest.h>

using namespace placefixture;

namespace {

// Builds place files in memory, has the reader parse them and compares the resulting book with the
// data they were built from. Parse covers reading from memory, while one test goes through a stdio
// file instead. The damage cases cut, splice or rebuild the same sample data and state how many
// prefectures and offices must still be read.
const std::vector<Pref> kPrefs = {{"AKEN", "akeken", "A", "aka"}, {"BKEN", "bekeken", "B", "beka"}};
const std::vector<Office> kOffices = {
    {0, 10, 20, "ACITY", "acity"}, {1, 5119, 3839, "BTOWN", "btown"}, {1, 0, 0, "BVILLAGE", "bvil"}};

PlaceBook Parse(const std::string &file)
{
    PlaceBook book;
    ParsePlaceFile(reinterpret_cast<const unsigned char *>(file.data()), file.size(), &book);
    return book;
}

TEST(PlaceFile, ReadsPrefecturesAndOfficesInOrder)
{
    const PlaceBook book = Parse(PlaceFile(kPrefs, kOffices));
    // Fatal on a mismatch, so that prefectures[1] is not indexed in a shorter list.
    ASSERT_EQ(book.prefectures.size(), 2u);
    EXPECT_EQ(book.prefectures[1].strName, "BKEN");
    EXPECT_EQ(book.prefectures[1].strReading, "bekeken");
    EXPECT_EQ(book.prefectures[1].strShort, "B");
    EXPECT_EQ(book.prefectures[1].strShortReading, "beka");
    ASSERT_EQ(book.places.size(), 3u);
    EXPECT_EQ(book.places[1].nPrefecture, 1);
    EXPECT_EQ(book.places[1].nX, 5119);
    EXPECT_EQ(book.places[1].nY, 3839);
    EXPECT_EQ(book.places[1].strName, "BTOWN");
    EXPECT_EQ(book.places[1].strReading, "btown");
    EXPECT_EQ(book.places[0].nX, 10);
    EXPECT_EQ(book.places[0].nY, 20);
}

TEST(PlaceFile, ReadThroughStdioAsFromMemory)
{
    MemFile file(PlaceFile(kPrefs, kOffices));
    PlaceBook book;
    // An entry already in the book must be gone afterwards: were it kept, the count below would be
    // 4, not 3.
    book.places.push_back({0, 1, 1, "stale", "stale"});
    ReadPlaceFile(file.Get(), &book);
    ASSERT_EQ(book.places.size(), 3u);
    EXPECT_EQ(book.places[2].strName, "BVILLAGE");
}

// Damage, and how many offices are read before it.
struct DamageCase {
    const char *pszName;
    std::string strFile;
    size_t nPrefectures;
    size_t nPlaces;
};

std::vector<Office> WithSecond(const Office &office)
{
    std::vector<Office> offices = kOffices;
    // One good office stays before the replaced one and one after it, so a reader that skipped the
    // damage instead of stopping there would give 2 places, not 1.
    offices[1] = office;
    return offices;
}

std::string Truncated(size_t nCut)
{
    const std::string file = PlaceFile(kPrefs, kOffices);
    // nCut must not exceed the file's size, or the unsigned difference wraps.
    return file.substr(0, file.size() - nCut);
}

class PlaceFileDamage : public ::testing::TestWithParam<DamageCase> {};

TEST_P(PlaceFileDamage, EndsTheListAtTheDamage)
{
    const DamageCase &c = GetParam();
    const PlaceBook book = Parse(c.strFile);
    EXPECT_EQ(book.prefectures.size(), c.nPrefectures);
    EXPECT_EQ(book.places.size(), c.nPlaces);
    for (const Place &place : book.places) {
        EXPECT_LT(place.nPrefecture, (int)book.prefectures.size());
        EXPECT_FALSE(place.strName.empty());
    }
}

// Stays below kPrefs and kOffices, which have to be initialised first.
const std::string kFile = PlaceFile(kPrefs, kOffices);

// The splices rely on the sample's layout: 8 header bytes, then prefectures of 18 and 20 bytes, so
// the offices start at byte 46. PrefectureCut keeps 8 + 18 + 3 = 29 bytes, one whole prefecture
// and 3 bytes of the next. The explicit length 3 keeps the zero byte in the spliced prefecture. X
// 5120 and Y 3840 are one past 5119 and 3839, which the sample's second office reads back.
INSTANTIATE_TEST_SUITE_P(Cases, PlaceFileDamage, ::testing::Values(
    DamageCase{"Empty", "", 0, 0},
    DamageCase{"WrongMagic", "K7PX" + kFile.substr(4), 0, 0},
    DamageCase{"HeaderOnly", kFile.substr(0, 8), 0, 0},
    DamageCase{"LastOfficeCut", Truncated(1), 2, 2},
    DamageCase{"PrefectureCut", kFile.substr(0, 8 + 18 + 3), 1, 0},
    DamageCase{"MorePrefecturesCountedThanStored", "K7PL" + U16(3) + kFile.substr(6), 2, 0},
    DamageCase{"MoreOfficesCountedThanStored", "K7PL" + U16(2) + U16(9) + kFile.substr(8), 2, 3},
    // A third prefecture damaged in its reading: where the offices start is unknown.
    DamageCase{"DamagedPrefectureBeforeTheOffices",
               "K7PL" + U16(3) + U16(3) + kFile.substr(8, 38) + std::string("\x01X\x00", 3) + kFile.substr(46), 2, 0},
    DamageCase{"FewerOfficesCounted", "K7PL" + U16(2) + U16(1) + kFile.substr(8), 2, 1},
    DamageCase{"PrefectureIndexOutOfRange", PlaceFile(kPrefs, WithSecond({2, 1, 1, "X", "x"})), 2, 1},
    DamageCase{"XOffTheMap", PlaceFile(kPrefs, WithSecond({0, 5120, 1, "X", "x"})), 2, 1},
    DamageCase{"YOffTheMap", PlaceFile(kPrefs, WithSecond({0, 1, 3840, "X", "x"})), 2, 1},
    DamageCase{"EmptyName", PlaceFile(kPrefs, WithSecond({0, 1, 1, "", "x"})), 2, 1},
    DamageCase{"EmptyReading", PlaceFile(kPrefs, WithSecond({0, 1, 1, "X", ""})), 2, 1},
    DamageCase{"NameOfFortyBytes", PlaceFile(kPrefs, WithSecond({0, 1, 1, std::string(40, 'n'), "x"})), 2, 3},
    DamageCase{"NameOfFortyOneBytes", PlaceFile(kPrefs, WithSecond({0, 1, 1, std::string(41, 'n'), "x"})), 2, 1},
    DamageCase{"EmptyPrefectureName", PlaceFile({kPrefs[0], {"", "r", "s", "t"}}, kOffices), 1, 0}),
    [](const ::testing::TestParamInfo<DamageCase> &info) { return std::string(info.param.pszName); });

} // namespace
