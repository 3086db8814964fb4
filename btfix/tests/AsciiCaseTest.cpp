#include "../AsciiCase.h"
#include <gtest/gtest.h>

struct AsciiCaseCase {
    const char *pszA;
    const char *pszB;
    bool bEqual;
};

class AsciiCaseTest : public ::testing::TestWithParam<AsciiCaseCase> {};

TEST_P(AsciiCaseTest, ComparesFoldingOnlyAsciiLetters)
{
    const AsciiCaseCase &c = GetParam();
    EXPECT_EQ(EqualsIgnoringAsciiCase(c.pszA, c.pszB), c.bEqual) << c.pszA << " vs " << c.pszB;
    EXPECT_EQ(EqualsIgnoringAsciiCase(c.pszB, c.pszA), c.bEqual) << "not symmetric";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AsciiCaseTest,
    ::testing::Values(AsciiCaseCase{"BT848.sys", "BT848.sys", true},
                      AsciiCaseCase{"bt848.SYS", "BT848.sys", true},
                      AsciiCaseCase{"enum", "ENUM", true},
                      AsciiCaseCase{"ENUMX", "ENUM", false},   // whole name only
                      AsciiCaseCase{"ENU", "ENUM", false},
                      AsciiCaseCase{"", "", true},
                      AsciiCaseCase{"", "ENUM", false},
                      AsciiCaseCase{"BT848.sys ", "BT848.sys", false},
                      // '@' and '`' sit next to the letters; they are not letters.
                      AsciiCaseCase{"@", "`", false},
                      AsciiCaseCase{"[", "{", false},
                      // Full-width Ａ and ａ in Shift-JIS (82 60, 82 81) are not
                      // ASCII letters; neither are other bytes above 0x7F.
                      AsciiCaseCase{"\x82\x60", "\x82\x81", false},
                      AsciiCaseCase{"\xe0", "\xc0", false}));
