#include "ChannelValues.h"
#include <cstring>
#include <gtest/gtest.h>

namespace {

struct ChannelCase {
    const char *pszValue;
    bool bTaken;
    int nChannel;
    const char *pszStation;
};

class ChannelValueParse : public ::testing::TestWithParam<ChannelCase> {};

TEST_P(ChannelValueParse, TakesNumberAndStationOrLeavesTheSlotFree)
{
    const ChannelCase &c = GetParam();
    int nChannel = -1;
    std::string strStation = "untouched";
    ASSERT_EQ(ParseChannelValue(c.pszValue, &nChannel, &strStation), c.bTaken) << c.pszValue;
    if (c.bTaken) {
        EXPECT_EQ(nChannel, c.nChannel);
        EXPECT_EQ(strStation, c.pszStation);
    } else {
        EXPECT_EQ(nChannel, -1);
        EXPECT_EQ(strStation, "untouched");
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, ChannelValueParse, ::testing::Values(
    ChannelCase{"5,  \x82\x60\x82\x61 ", true, 5, "\x82\x60\x82\x61 "},  // ＡＢ and a trailing blank
    ChannelCase{"88,X", true, 88, "X"},
    ChannelCase{"89,X", false, 0, ""},
    ChannelCase{"1,X", true, 1, "X"},
    ChannelCase{"0,X", false, 0, ""},
    ChannelCase{"-3,X", false, 0, ""},
    ChannelCase{" +27,UHF", true, 27, "UHF"},           // blanks and a sign before the number
    ChannelCase{"27abc,UHF", true, 27, "UHF"},          // the number ends at a non-digit
    ChannelCase{"abc,UHF", false, 0, ""},               // no number reads as 0
    ChannelCase{"2,", false, 0, ""},
    ChannelCase{"2,   ", false, 0, ""},
    ChannelCase{"12", false, 0, ""},                    // no comma
    ChannelCase{"", false, 0, ""},
    ChannelCase{"3,a,b", true, 3, "a,b"},               // the first comma splits
    ChannelCase{"3,\tX", true, 3, "\tX"},               // only spaces are skipped
    ChannelCase{"99999999999999999999,X", false, 0, ""}));

TEST(ChannelValueFormat, WritesNumberCommaStation)
{
    char szValue[kChannelValueSize];
    EXPECT_EQ(FormatChannelValue(27, "\x83\x65\x83\x8C\x83\x72", szValue), 9);  // テレビ
    EXPECT_STREQ(szValue, "27,\x83\x65\x83\x8C\x83\x72");
    FormatChannelValue(3, "", szValue);
    EXPECT_STREQ(szValue, "3,");
}

// An overlong station is cut so that the value fits in 31 bytes, at a
// character boundary, and the reader gets back exactly what was written.
TEST(ChannelValueFormat, CutsOverlongStationsAtCharacterBoundaries)
{
    struct Case {
        std::string strStation;
        size_t nExpectedLength;
    } cases[] = {
        {std::string(40, 'A'), 31},
        {std::string(28, 'A'), 31},                        // "12," + 28 = 31 fits exactly
        {"A" + std::string(30, '\x82') , 30},               // a lead byte pair would end past 31
        {std::string(27, 'A') + "\x82\x60", 30},            // the two-byte character does not fit whole
        {std::string(26, 'A') + "\x82\x60", 31},
        {std::string(26, 'A') + "\xB1\xB2", 31},            // half-width katakana are single bytes
    };
    for (const Case &c : cases) {
        char szValue[kChannelValueSize];
        std::memset(szValue, 'Z', sizeof szValue);
        const int nLength = FormatChannelValue(12, c.strStation, szValue);
        EXPECT_EQ((size_t)nLength, c.nExpectedLength) << c.strStation;
        EXPECT_EQ(std::strlen(szValue), (size_t)nLength);
        int nChannel;
        std::string strBack;
        ASSERT_TRUE(ParseChannelValue(szValue, &nChannel, &strBack));
        EXPECT_EQ(nChannel, 12);
        EXPECT_EQ(c.strStation.compare(0, strBack.size(), strBack), 0);
    }
    char szValue[kChannelValueSize];
    FormatChannelValue(12, std::string(27, 'A') + "\x82\x60", szValue);
    EXPECT_EQ(szValue[29], 'A');  // no lead byte left dangling at the end
}

struct HomeCase {
    const char *pszValue;
    bool bFound;
    long nX, nY;
};

class HomeLocationParse : public ::testing::TestWithParam<HomeCase> {};

TEST_P(HomeLocationParse, GivesDictionaryUnits)
{
    const HomeCase &c = GetParam();
    long nX = -7, nY = -7;
    ASSERT_EQ(ParseHomeLocation(c.pszValue, &nX, &nY), c.bFound) << c.pszValue;
    if (c.bFound) {
        EXPECT_EQ(nX, c.nX) << c.pszValue;
        EXPECT_EQ(nY, c.nY) << c.pszValue;
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, HomeLocationParse, ::testing::Values(
    HomeCase{"1F4,3E8", true, 50, 100},
    HomeCase{"13,13", true, 1, 1},
    HomeCase{"0x1f4, 0X3e8", true, 50, 100},
    HomeCase{"", false, 0, 0},
    HomeCase{"zz,3E8", true, 0, 0},       // X cannot be parsed: the scan ends there
    HomeCase{"1F4", true, 50, 0},
    HomeCase{"1F4 ,3E8", true, 50, 0},    // the comma must follow the number
    HomeCase{"1F4,zz", true, 50, 0},
    HomeCase{"-64,-64", true, -10, -10},  // signed division toward zero
    HomeCase{"FFFFFFF6,9", true, -1, 0},  // 32-bit values: FFFFFFF6 is -10
    HomeCase{"123456789ABC,1", true, 0, 0}));  // saturates to FFFFFFFF, that is -1

} // namespace
