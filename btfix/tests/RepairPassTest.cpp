/*
 * Runs repair passes in-process on class keys built below MEDIA and checks the entries left
 * behind, the questions asked, the restarts requested and the flag. The pass tests share one
 * fixture, which resets the flag and the counter and puts a counting function in place of the
 * restart, so no test inherits another's state or restarts the machine. One table drives the start
 * pass over layouts of several keys. Two more tables skip the pass and call IsBt848ClassKey and
 * HasEnumSubkey directly on an opened key.
 */
#include "ClassKeyTests.h"
#include "MediaKeyFixture.h"
#include "QuestionAnswerer.h"
#include "RepairPass.h"

using namespace testsupport;

namespace {

int g_nRestarts = 0;
BOOL CountRestart()
{
    ++g_nRestarts;
    return TRUE;
}

class RepairPassTest : public MediaKeyTest {
protected:
    void SetUp() override
    {
        MediaKeyTest::SetUp();
        // The flag outlives a pass, so a No answered in one test would otherwise reach the next.
        g_bRestartNeeded = false;
        g_nRestarts = 0;
        g_pfnRestartWindows = CountRestart;
    }

    // Runs a pass, answering any question with nAnswer; returns the questions asked.
    static int RunPass(PassMode eMode, int nAnswer = IDNO)
    {
        // The answerer has to exist before the pass starts, because MessageBoxA blocks the pass
        // until a button is pressed.
        QuestionAnswerer answerer(nAnswer, "Drovimax");
        RunRepairPass(eMode);
        return answerer.Count();
    }
};

// Class key layouts below MEDIA, in enumeration order, and what a start pass makes of them.
enum KeyKind { BT848_WITH_ENUM, BT848_WITH_LOWER_ENUM, BT848_NO_ENUM, BT848_WITH_ENUMX, OTHER };
enum Outcome { ENTRIES_WRITTEN, ENUM_DELETED, UNTOUCHED };

// One layout: outcomes[i] belongs to keys[i], so both lists need the same length. bQuestion is
// also the flag expected afterwards.
struct LayoutCase {
    const char *pszName;
    std::vector<KeyKind> keys;
    bool bQuestion;
    std::vector<Outcome> outcomes;
};

class StartPassLayout : public RepairPassTest, public ::testing::WithParamInterface<LayoutCase> {};

TEST_P(StartPassLayout, RepairsEachKeyAndAsksWhenTheLastBt848KeyLackedEnum)
{
    const LayoutCase &c = GetParam();
    for (size_t i = 0; i < c.keys.size(); ++i) {
        // Index 1 gives "0001". With a single digit the names sort in the order of the list, which
        // matters because the last Bt848 key decides the flag.
        const std::string strName = "000" + std::to_string(i);
        switch (c.keys[i]) {
        case BT848_WITH_ENUM: AddBt848ClassKey(strName, true); break;
        case BT848_NO_ENUM: AddBt848ClassKey(strName, false); break;
        case BT848_WITH_LOWER_ENUM:
            AddBt848ClassKey(strName, false);
            // The pass deletes this key through a path spelt "ENUM"; registry names ignore case,
            // so it reaches "enum" as well.
            SetString(HKEY_LOCAL_MACHINE, ClassKey(strName) + "\\enum\\Device1", "pnpid", "old");
            break;
        case BT848_WITH_ENUMX:
            AddBt848ClassKey(strName, false);
            SetString(HKEY_LOCAL_MACHINE, ClassKey(strName) + "\\ENUMX", "v", "keep");
            break;
        case OTHER: AddOtherClassKey(strName); break;
        }
    }

    // RunPass answers No here, which leaves the flag as the walk set it; a Yes would clear it and
    // hide the difference between layouts.
    EXPECT_EQ(RunPass(START_PASS), c.bQuestion ? 1 : 0);
    EXPECT_EQ(g_bRestartNeeded, c.bQuestion);

    for (size_t i = 0; i < c.keys.size(); ++i) {
        const std::string strName = "000" + std::to_string(i);
        SCOPED_TRACE(strName);
        switch (c.outcomes[i]) {
        case ENTRIES_WRITTEN: ExpectEntries(strName); break;
        case ENUM_DELETED: EXPECT_FALSE(HasEnum(strName)); break;
        case UNTOUCHED:
            // The other driver's key has an ENUM of its own, which must survive: "keep" and its
            // NUL make the five bytes compared below.
            auto keep = GetValue(HKEY_LOCAL_MACHINE, ClassKey(strName) + "\\ENUM\\Device1", "pnpid");
            ASSERT_TRUE(keep.has_value());
            EXPECT_EQ(keep->data, std::string("keep\0", 5));
            break;
        }
    }
    // ENUMX must neither count as ENUM nor be lost when the real ENUM is written beside it.
    if (c.keys.size() == 1 && c.keys[0] == BT848_WITH_ENUMX) {
        EXPECT_TRUE(GetValue(HKEY_LOCAL_MACHINE, ClassKey("0000") + "\\ENUMX", "v").has_value());
    }
}

// LastKeyWithEnumClearsTheFlag, traced: 0000 lacks ENUM, so the flag is set and its entries are
// written; 0001 has ENUM, so the flag is cleared and that ENUM deleted. No question follows,
// although 0000 was repaired. With the two keys swapped the flag ends up set and the question
// comes.
INSTANTIATE_TEST_SUITE_P(
    Layouts, StartPassLayout,
    ::testing::Values(
        LayoutCase{"EnumPresent", {BT848_WITH_ENUM}, false, {ENUM_DELETED}},
        LayoutCase{"EnumInLowerCase", {BT848_WITH_LOWER_ENUM}, false, {ENUM_DELETED}},
        LayoutCase{"NoSubkeyAtAll", {BT848_NO_ENUM}, true, {ENTRIES_WRITTEN}},
        LayoutCase{"OnlyALongerName", {BT848_WITH_ENUMX}, true, {ENTRIES_WRITTEN}},
        LayoutCase{"NoBt848Key", {OTHER}, false, {UNTOUCHED}},
        LayoutCase{"Bt848KeyNotLast", {BT848_NO_ENUM, OTHER}, true, {ENTRIES_WRITTEN, UNTOUCHED}},
        LayoutCase{"Bt848KeyLast", {OTHER, BT848_NO_ENUM}, true, {UNTOUCHED, ENTRIES_WRITTEN}},
        LayoutCase{"LastKeyWithEnumClearsTheFlag", {BT848_NO_ENUM, BT848_WITH_ENUM}, false,
                   {ENTRIES_WRITTEN, ENUM_DELETED}},
        LayoutCase{"LastKeyWithoutEnumSetsTheFlag", {BT848_WITH_ENUM, BT848_NO_ENUM}, true,
                   {ENUM_DELETED, ENTRIES_WRITTEN}}),
    [](const ::testing::TestParamInfo<LayoutCase> &info) { return std::string(info.param.pszName); });

TEST_F(RepairPassTest, NoMediaKeyMeansNoQuestion)
{
    EXPECT_EQ(RunPass(START_PASS), 0);
    EXPECT_FALSE(g_bRestartNeeded);
    // The pass only opens MEDIA, so a missing key stays missing.
    EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, kMedia));
}

TEST_F(RepairPassTest, QuestionIsTheExactShiftJisTextWithYesAndNo)
{
    AddBt848ClassKey("0000", false);
    // RunPass would return only the count; the buttons and texts are needed here too, so the test
    // keeps its own answerer.
    QuestionAnswerer answerer(IDNO, "Drovimax");
    RunRepairPass(START_PASS);
    ASSERT_EQ(answerer.Count(), 1);
    EXPECT_TRUE(answerer.HadYesAndNoOnly());
    const std::string strExpected = Ansi(
        "正常にWindowsが終了しなかった可能性があります再起動してください。\n再起動しますか？");
    // MessageBoxA reads the question's raw bytes in the process's ANSI code page, so the
    // comparison below means something only under 932.
    ASSERT_EQ(GetACP(), 932u) << "the tests must run under the Japanese code page";
    EXPECT_EQ(answerer.Texts(), std::vector<std::string>{strExpected});
}

TEST_F(RepairPassTest, YesRestartsOnceAndClearsTheFlag)
{
    AddBt848ClassKey("0000", false);
    EXPECT_EQ(RunPass(START_PASS, IDYES), 1);
    EXPECT_EQ(g_nRestarts, 1);
    EXPECT_FALSE(g_bRestartNeeded);
    // The entries are written during the walk, before the question, so they are there whatever the
    // answer.
    ExpectEntries("0000");
}

TEST_F(RepairPassTest, NoKeepsTheFlagAndTheEntries)
{
    AddBt848ClassKey("0000", false);
    EXPECT_EQ(RunPass(START_PASS, IDNO), 1);
    EXPECT_EQ(g_nRestarts, 0);
    EXPECT_TRUE(g_bRestartNeeded);
    ExpectEntries("0000");
}

TEST_F(RepairPassTest, YesWhoseRestartFailsStillClearsTheFlag)
{
    AddBt848ClassKey("0000", false);
    // The pass ignores the FALSE, so a refused restart counts as an answered question and the flag
    // does not linger. The lambda captures nothing, which lets it convert to the plain function
    // pointer.
    g_pfnRestartWindows = [] { ++g_nRestarts; return FALSE; };
    EXPECT_EQ(RunPass(START_PASS, IDYES), 1);
    EXPECT_EQ(g_nRestarts, 1);
    EXPECT_FALSE(g_bRestartNeeded);
}

TEST_F(RepairPassTest, EndPassRewritesPresentEntriesAndNeverAsks)
{
    AddBt848ClassKey("0000", true);
    // With this value gone, ExpectEntries can succeed only if the end pass really writes it again.
    DeleteValue(HKEY_LOCAL_MACHINE, EnumDevice("0000", "Device2"), "pnpid");
    g_bRestartNeeded = true;  // left by an earlier No
    EXPECT_EQ(RunPass(END_PASS), 0);
    ExpectEntries("0000");
    EXPECT_FALSE(g_bRestartNeeded);
    // What else is below ENUM stays.
    EXPECT_TRUE(KeyExists(HKEY_LOCAL_MACHINE, EnumDevice("0000", "Device1") + "\\Deeper"));
}

TEST_F(RepairPassTest, EndPassWritesNothingWithoutEnumAndKeepsTheFlag)
{
    AddBt848ClassKey("0000", false);
    // Starting from false shows that an end pass does not set the flag, starting from true that it
    // does not clear it. Even then nothing is asked, because no key qualified.
    for (bool bFlag : {false, true}) {
        g_bRestartNeeded = bFlag;
        EXPECT_EQ(RunPass(END_PASS), 0);
        EXPECT_FALSE(HasEnum("0000"));
        EXPECT_EQ(g_bRestartNeeded, bFlag);
    }
}

TEST_F(RepairPassTest, FlagFromANoLivesOnUntilAKeyWithEnumIsMet)
{
    AddBt848ClassKey("0000", false);
    ASSERT_EQ(RunPass(START_PASS, IDNO), 1);
    // Takes away what the start pass has just written, so that the next end pass finds no ENUM and
    // leaves the flag alone.
    DeleteKeyTree(HKEY_LOCAL_MACHINE, ClassKey("0000") + "\\ENUM");
    RunPass(END_PASS);
    EXPECT_TRUE(g_bRestartNeeded);
    // The same class key now has ENUM again, which is what lets the second end pass clear the
    // flag.
    AddBt848ClassKey("0000", true);
    RunPass(END_PASS);
    EXPECT_FALSE(g_bRestartNeeded);
}

// The value scan of a class key: names up to 79 characters, data up to 256
// bytes, and it ends at the first value that does not fit.
struct ScanCase {
    const char *pszName;
    // At least one value is needed, since the order check calls front(). With no more than two per
    // case, checking the first settles the order of both.
    std::vector<std::pair<std::string, std::string>> values;  // name, REG_SZ data without NUL
    bool bBt848;
};

class Bt848Scan : public MediaKeyTest, public ::testing::WithParamInterface<ScanCase> {};

TEST_P(Bt848Scan, FindsTheDriverValueWithinTheLimits)
{
    const ScanCase &c = GetParam();
    for (const auto &value : c.values)
        SetString(HKEY_LOCAL_MACHINE, ClassKey("0000"), value.first, value.second);
    // The scan relies on index order; check that Wine keeps the order of writing.
    HKEY hKey = nullptr;
    ASSERT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, ClassKey("0000").c_str(), 0, KEY_READ, &hKey), ERROR_SUCCESS);
    // Longer than any name in the table (80 characters at most), so the order check itself does
    // not fail on a name the scan is meant to reject.
    char szFirst[300] = {};
    DWORD cchFirst = sizeof szFirst;
    ASSERT_EQ(RegEnumValueA(hKey, 0, szFirst, &cchFirst, nullptr, nullptr, nullptr, nullptr), ERROR_SUCCESS);
    EXPECT_EQ(std::string(szFirst), c.values.front().first);
    EXPECT_EQ(IsBt848ClassKey(hKey), c.bBt848);
    RegCloseKey(hKey);
}

// Wine lists values in name order: the names below are chosen to keep the
// order the cases mean, and each case checks that it holds.
const std::string k79(79, 'A'), k80(80, 'A');
const std::string k255(255, 'd'), k256(256, 'd');

// The runs of 'A' and "Big" sort ahead of "Driver", so the scan meets them first and either passes
// them or stops. "ZBig" sorts behind it, so the match is found before the oversized data is
// reached. In the last case the matching data does not help, because the name of 80 characters
// ends the scan first.
INSTANTIATE_TEST_SUITE_P(
    Values, Bt848Scan,
    ::testing::Values(
        ScanCase{"Exact", {{"Driver", "BT848.sys"}}, true},
        ScanCase{"OtherCase", {{"Driver", "bt848.SYS"}}, true},
        ScanCase{"AnyValueName", {{"DriverDesc", "Card"}, {"x", "BT848.sys"}}, true},
        ScanCase{"Longer", {{"Driver", "BT848.sys.bak"}}, false},
        ScanCase{"Shorter", {{"Driver", "BT848.sy"}}, false},
        ScanCase{"Prefixed", {{"Driver", "\\BT848.sys"}}, false},
        ScanCase{"NameOf79Fits", {{k79, "x"}, {"Driver", "BT848.sys"}}, true},
        ScanCase{"NameOf80EndsTheScan", {{k80, "x"}, {"Driver", "BT848.sys"}}, false},
        // 255 characters and the terminator: 256 bytes of data.
        ScanCase{"DataOf256Fits", {{"Big", k255}, {"Driver", "BT848.sys"}}, true},
        ScanCase{"DataOf257EndsTheScan", {{"Big", k256}, {"Driver", "BT848.sys"}}, false},
        ScanCase{"MatchBeforeAnOversizedValue", {{"Driver", "BT848.sys"}, {"ZBig", k256}}, true},
        ScanCase{"MatchWithAnOversizedName", {{k80, "BT848.sys"}}, false}),
    [](const ::testing::TestParamInfo<ScanCase> &info) { return std::string(info.param.pszName); });

struct SubkeyCase {
    const char *pszName;
    std::vector<std::string> subkeys;
    bool bHasEnum;
};

class EnumSubkey : public MediaKeyTest, public ::testing::WithParamInterface<SubkeyCase> {};

TEST_P(EnumSubkey, MatchesTheWholeNameIgnoringCase)
{
    const SubkeyCase &c = GetParam();
    // Creates the class key even when the case lists no subkeys; without it the open below would
    // fail for "None".
    SetString(HKEY_LOCAL_MACHINE, ClassKey("0000"), "Driver", "BT848.sys");
    for (const std::string &strSubkey : c.subkeys)
        SetString(HKEY_LOCAL_MACHINE, ClassKey("0000") + "\\" + strSubkey, "v", "x");
    HKEY hKey = nullptr;
    ASSERT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, ClassKey("0000").c_str(), 0, KEY_READ, &hKey), ERROR_SUCCESS);
    EXPECT_EQ(HasEnumSubkey(hKey), c.bHasEnum);
    RegCloseKey(hKey);
}

// "LongerOnly" holds ENUM with a letter added behind, with one added in front, and with its last
// letter missing, so neither a prefix nor a substring match would pass. "AfterOthers" fails a
// search that looks at the first subkey alone.
INSTANTIATE_TEST_SUITE_P(
    Subkeys, EnumSubkey,
    ::testing::Values(SubkeyCase{"None", {}, false},
                      SubkeyCase{"Upper", {"ENUM"}, true},
                      SubkeyCase{"Lower", {"enum"}, true},
                      SubkeyCase{"Mixed", {"Enum"}, true},
                      SubkeyCase{"AfterOthers", {"DriverData", "Settings", "ENUM"}, true},
                      SubkeyCase{"LongerOnly", {"ENUMX", "XENUM", "ENU"}, false}),
    [](const ::testing::TestParamInfo<SubkeyCase> &info) { return std::string(info.param.pszName); });

} // namespace
