/*
 * Checks the pure string rules behind the programs: the one-shot switch, the tuner line names, the
 * PCI identity and the ASCII comparison. Each takes its input as an argument, so no fixture,
 * registry or mixer is needed. The non-ASCII names are written as Shift-JIS bytes, so the results
 * do not depend on the encoding of the source.
 */
#include "NameRules.h"
#include <gtest/gtest.h>
#include <string>

namespace {

TEST(CommandLine, OnlySlashSInEitherCaseIsOneShot)
{
    EXPECT_TRUE(IsOneShotCommandLine("/s"));
    EXPECT_TRUE(IsOneShotCommandLine("/S"));
    for (const char *psz : {"", "/s ", "/s x", "-s", "s", "/ss", "//s", "/t"})
        EXPECT_FALSE(IsOneShotCommandLine(psz)) << '"' << psz << '"';
    // A missing command line counts as not one-shot.
    EXPECT_FALSE(IsOneShotCommandLine(nullptr));
}

struct PrefixCase {
    const char *pszName;
    bool bTuner;
};

class TunerPrefix : public ::testing::TestWithParam<PrefixCase> {};

TEST_P(TunerPrefix, DecidedByTheFirstTwoBytes)
{
    const PrefixCase &c = GetParam();
    EXPECT_EQ(MatchesTunerPrefix(c.pszName, 64), c.bTuner);
}

// For the ASCII names only one pair of cases is refused, two capitals: "Li", "li" and "lI" match,
// "LI" does not, and the same holds for "Au".
INSTANTIATE_TEST_SUITE_P(
    Names, TunerPrefix,
    ::testing::Values(
        PrefixCase{"Line In", true}, PrefixCase{"line", true}, PrefixCase{"lIne", true},
        PrefixCase{"Aux", true}, PrefixCase{"aux", true}, PrefixCase{"aUX", true},
        PrefixCase{"LINE IN", false}, PrefixCase{"AUX", false}, PrefixCase{"LI", false},
        PrefixCase{"CD Audio", false}, PrefixCase{"Microphone", false}, PrefixCase{"L", false},
        PrefixCase{"", false},
        PrefixCase{"\xd7\xb2\xdd", true},                  // ﾗｲﾝ
        PrefixCase{"\xd7\xb1", false},                     // ﾗｱ
        PrefixCase{"\x83\x89\x83\x43\x83\x93", true},      // ライン
        PrefixCase{"\x83\x8a", false},                     // リ
        PrefixCase{"\x82\x6b\x82\x89\x82\x8e\x82\x85", true},  // Ｌｉｎｅ
        PrefixCase{"\x82\x8c", true},                      // ｌ
        PrefixCase{"\x82\x60\x82\x95", false}));           // Ａｕ: only the full-width L counts

TEST(TunerPrefixBounds, ReadsNoFurtherThanTheName)
{
    const char ab[2] = {'L', 'i'};  // no terminator
    EXPECT_TRUE(MatchesTunerPrefix(ab, 2));
    // With a length of 1 the second byte is out of reach, so the name cannot match.
    EXPECT_FALSE(MatchesTunerPrefix(ab, 1));
}

struct PciCase {
    const char *pszKey;
    uint32_t identity;
};

class Pci : public ::testing::TestWithParam<PciCase> {};

// The vendor fills the upper 16 bits and the device the lower: 10DE and 0020 give 0x10DE0020.
TEST_P(Pci, VendorHighDeviceLow)
{
    EXPECT_EQ(PciIdentity(GetParam().pszKey), GetParam().identity) << GetParam().pszKey;
}

// Short numbers keep their value, so DEV_12 is 0x0012. A part that is absent or has no digits
// counts as 0.
INSTANTIATE_TEST_SUITE_P(
    Names, Pci,
    ::testing::Values(
        PciCase{"VEN_10DE&DEV_0020&SUBSYS_00000000&REV_04", 0x10DE0020},
        PciCase{"ven_5333&dev_8a01", 0x53338A01},
        PciCase{"DEV_0020&VEN_10DE", 0x10DE0020},
        PciCase{"VEN_10XY&DEV_G020", 0x00100000},             // stops at the first non-digit
        PciCase{"VEN_123456&DEV_12", 0x12340012},              // four digits at most
        PciCase{"VEN_&DEV_", 0},
        PciCase{"SUBSYS_1&REV_2&X&Y&VEN_1234&DEV_5678", 0},  // fifth field and on are ignored
        PciCase{"A&B&C&DEV_00FF", 0x000000FF},
        PciCase{"VEN_1002&VEN_8086&DEV_1&DEV_2", 0x10020001},  // the first of each counts
        PciCase{"VEN_1002_A_FIELD_MUCH_LONGER_THAN_NINETEEN&DEV_4755", 0x10024755},
        PciCase{"", 0}));

// The whole strings are compared, so a trailing blank or an extra letter makes them differ.
TEST(AsciiCase, FoldsAsciiLettersOnly)
{
    EXPECT_TRUE(EqualsIgnoringAsciiCase("bt848.SYS", "BT848.sys"));
    EXPECT_FALSE(EqualsIgnoringAsciiCase("BT848.sys ", "BT848.sys"));
    EXPECT_FALSE(EqualsIgnoringAsciiCase("DISPLAYS", "DISPLAY"));
    EXPECT_FALSE(EqualsIgnoringAsciiCase("\x82\x6b", "\x82\x8c"));  // Ｌ and ｌ stay distinct
}

} // namespace
