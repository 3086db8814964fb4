// Matching a typed text against the places: which kinds of match come first,
// prefectures typed alone, and the row text.
#include "PlaceFileBuilder.h"
#include "PlaceSearch.h"
#include <gtest/gtest.h>

using namespace placefixture;

namespace {

// Two prefectures; names and readings chosen so that one text can match in
// several ways. ASCII stands for kanji and kana: the matching is by bytes.
PlaceBook Book()
{
    const std::string file = PlaceFile(
        {{"KAGOKEN", "kagoken", "KAGO", "kago"}, {"TOKYO-TO", "tokyoto", "TOKYO", "tokyo"}},
        {{0, 1, 1, "KAGOCITY", "kagoshi"},      // 0
         {0, 2, 2, "KANOYA", "kanoya"},         // 1
         {1, 3, 3, "CHIYODA", "chiyoda"},       // 2
         {1, 4, 4, "KAGO", "kago"},             // 3: named exactly as the other prefecture's short name
         {1, 5, 5, "MINATO", "minato"},         // 4
         {0, 6, 6, "ISA", "kagoisa"},           // 5: a reading starting like KAGOCITY's
         {1, 7, 7, "KAGOSAKI", "zzz"},          // 6
         {1, 8, 8, "ZZ", "KAGOX"}});            // 7: a reading starting like names 0, 3 and 6
    PlaceBook book;
    ParsePlaceFile(reinterpret_cast<const unsigned char *>(file.data()), file.size(), &book);
    return book;
}

struct SearchCase {
    const char *pszName;
    const char *pszText;
    size_t nMax;
    std::vector<int> expected;
};

class PlaceSearch : public ::testing::TestWithParam<SearchCase> {};

TEST_P(PlaceSearch, ListsTheMatchesBestFirst)
{
    const SearchCase &c = GetParam();
    const PlaceBook book = Book();
    ASSERT_EQ(book.places.size(), 8u);
    EXPECT_EQ(FindPlaces(book, c.pszText, c.nMax), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, PlaceSearch, ::testing::Values(
    SearchCase{"EmptyMatchesNothing", "", 10, {}},
    SearchCase{"SpacesAloneMatchNothing", "  \x81\x40 ", 10, {}},
    SearchCase{"UnmatchedTextMatchesNothing", "NOWHERE", 10, {}},
    // KAGO: exact name 3, names starting with it 0 and 6, the reading 7, then
    // the prefecture KAGOKEN's other offices.
    SearchCase{"ExactThenNameStartThenReadingThenPrefecture", "KAGO", 10, {3, 0, 6, 7, 1, 5}},
    SearchCase{"ReadingStartAfterNames", "kago", 10, {0, 3, 5, 1}},
    SearchCase{"ReadingStartAlone", "kagos", 10, {0}},
    SearchCase{"NameStartInFileOrderThenReading", "KA", 10, {0, 1, 3, 6, 7}},
    SearchCase{"PrefectureByName", "TOKYO-TO", 10, {2, 3, 4, 6, 7}},
    SearchCase{"PrefectureByShortName", "TOKYO", 10, {2, 3, 4, 6, 7}},
    SearchCase{"PrefectureByReading", "tokyoto", 10, {2, 3, 4, 6, 7}},
    SearchCase{"PrefectureByShortReading", "tokyo", 10, {2, 3, 4, 6, 7}},
    SearchCase{"PartOfAPrefectureNameIsNoPrefecture", "TOKY", 10, {}},
    SearchCase{"AtMostTheRowsThatFit", "KAGO", 2, {3, 0}},
    SearchCase{"NoRowsNoMatch", "KAGO", 0, {}},
    SearchCase{"SpacesAroundAreIgnored", " \x81\x40MINATO\x81\x40 ", 10, {4}},
    SearchCase{"SpacesInsideCount", "KAGO CITY", 10, {}}),
    [](const ::testing::TestParamInfo<SearchCase> &info) { return std::string(info.param.pszName); });

TEST(PlaceSearchRow, IsThePrefectureASpaceAndTheName)
{
    const PlaceBook book = Book();
    EXPECT_EQ(PlaceRowText(book, book.places[2]), "TOKYO-TO CHIYODA");
}

// A trailing byte that looks like a space inside a double-byte character
// is part of the character, not a space to trim.
TEST(PlaceSearchText, TrailByteThatLooksLikeASpaceStays)
{
    const std::string file = PlaceFile({{"P", "p", "P", "p"}}, {{0, 1, 1, "A\x81\x20", "a"}, {0, 1, 1, "A\x81\x40", "b"}});
    PlaceBook book;
    ParsePlaceFile(reinterpret_cast<const unsigned char *>(file.data()), file.size(), &book);
    EXPECT_EQ(FindPlaces(book, "A\x81\x20", 10), std::vector<int>{0});
}

} // namespace
