// The shipped place file: every office of the source list read back, each
// where the map view can show it, and what typing a few texts finds.
#include "MapStore.h"
#include "PlaceSearch.h"
#include "Sjis.h"
#include <gtest/gtest.h>
#include <fstream>
#include <set>

namespace {

// Gives an empty book when the file cannot be opened; a test that would pass on one has to check
// for that itself.
PlaceBook Shipped()
{
    PlaceBook book;
    FILE *pFile = std::fopen(QUORLIN_DATA_DIR "/TVPLACE.DIC", "rb");
    if (pFile) {
        ReadPlaceFile(pFile, &book);
        std::fclose(pFile);
    }
    return book;
}

// Counts the lines that are not empty and takes off the heading, so a heading and 47 lines give
// 47. A missing file gives 0 - 1, which wraps to the largest size_t and matches no book.
size_t SourceLines(const char *pszName)
{
    std::ifstream in(std::string(QUORLIN_DATA_DIR "/sources/") + pszName);
    std::string line;
    size_t n = 0;
    while (std::getline(in, line))
        n += !line.empty();
    return n - 1;  // the heading
}

// The texts are typed as UTF-8 and converted first, because the book is searched in Shift-JIS. The
// rows keep the order FindPlaces returns, which the tests below rely on.
std::vector<std::string> Rows(const PlaceBook &book, const char *pszUtf8, size_t nMax)
{
    std::vector<std::string> rows;
    for (int i : FindPlaces(book, Sjis(pszUtf8).c_str(), nMax))
        rows.push_back(PlaceRowText(book, book.places[i]));
    return rows;
}

bool EndsWith(const std::string &s, const std::string &tail)
{
    // The size is tested first: with a shorter s the subtraction would wrap and compare would
    // throw.
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

TEST(ShippedPlaces, EveryOfficeOfTheSourceListIsRead)
{
    const PlaceBook book = Shipped();
    EXPECT_EQ(book.prefectures.size(), SourceLines("prefjp-utf8.csv"));
    EXPECT_EQ(book.places.size(), SourceLines("localgovjp-utf8.csv"));
    std::set<std::string> rows;
    for (const Place &place : book.places)
        rows.insert(PlaceRowText(book, place));
    // A set drops duplicates, so the sizes agree only when no two rows are equal.
    EXPECT_EQ(rows.size(), book.places.size()) << "two offices share a row's text";
}

// A place lies on a tile the view can centre on: after the overview click on
// its tile and a click at the office, the view is centred on that tile.
TEST(ShippedPlaces, EveryOfficeLiesOnATileTheViewCanCentreOn)
{
    const PlaceBook book = Shipped();
    // Without this an empty book would pass, as the loop would check nothing.
    ASSERT_FALSE(book.places.empty());
    for (const Place &place : book.places) {
        const int nTileX = place.nX / kMapTileWidth, nTileY = place.nY / kMapTileHeight;
        EXPECT_TRUE(nTileX >= kMinCentreX && nTileX <= kMaxCentreX && nTileY >= kMinCentreY &&
                    nTileY <= kMaxCentreY)
            << place.strReading << " on tile " << nTileX << ", " << nTileY;
    }
}

TEST(ShippedPlaces, KagoshimaListsTheCityThenThePrefecturesTowns)
{
    const PlaceBook book = Shipped();
    const std::vector<std::string> rows = Rows(book, "かごしま", 12);
    ASSERT_EQ(rows.size(), 12u);
    EXPECT_EQ(rows[0], Sjis("鹿児島県 鹿児島市"));
    for (const std::string &row : rows)
        EXPECT_EQ(row.compare(0, Sjis("鹿児島県 ").size(), Sjis("鹿児島県 ")), 0) << row;
    // The reading in kana and the name in kanji must give the same rows in the same order.
    EXPECT_EQ(Rows(book, "鹿児島", 12), rows);
}

TEST(ShippedPlaces, TokyoListsItsWardsFirst)
{
    const PlaceBook book = Shipped();
    const std::vector<std::string> rows = Rows(book, "東京", 12);
    ASSERT_EQ(rows.size(), 12u);
    EXPECT_EQ(rows[0], Sjis("東京都 千代田区"));
    for (const std::string &row : rows) {
        EXPECT_EQ(row.compare(0, Sjis("東京都 ").size(), Sjis("東京都 ")), 0) << row;
        EXPECT_TRUE(EndsWith(row, Sjis("区"))) << row;
    }
}

TEST(ShippedPlaces, ADesignatedCityComesBeforeItsWards)
{
    const PlaceBook book = Shipped();
    const std::vector<std::string> rows = Rows(book, "さっぽろし", 3);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0], Sjis("北海道 札幌市"));
    EXPECT_EQ(rows[1], Sjis("北海道 札幌市中央区"));
    // A ward's full name leaves only that ward, though three rows are allowed: the city's shorter
    // name does not match.
    EXPECT_EQ(Rows(book, "札幌市中央区", 3), std::vector<std::string>{Sjis("北海道 札幌市中央区")});
}

TEST(ShippedPlaces, ATextOfNoPlaceListsNothing)
{
    EXPECT_TRUE(Rows(Shipped(), "ぬぬぬ", 12).empty());
}

} // namespace
