// The repair passes with each registry call failing in turn, through the test
// program's imports: no crash, no hang, and the next start pass still leaves
// the ENUM entries as the rules say for what the failed passes left.
#include "ImportFault.h"
#include "MediaKeyFixture.h"
#include "QuestionAnswerer.h"
#include "RepairPass.h"
#include <iostream>

using namespace testsupport;

namespace {

BOOL NoRestart()
{
    return TRUE;
}

// A Bt848 class key without its ENUM subkey (the start pass writes the
// entries and asks) or with it (the start pass deletes it), beside another
// driver's class key.
struct FaultLayout {
    const char *pszName;
    bool bWithEnum;
};
const FaultLayout kLayouts[] = {{"entries missing", false}, {"entries present", true}};

class RepairFaultTest : public MediaKeyTest, public ::testing::WithParamInterface<FaultLayout> {
protected:
    void SetUp() override
    {
        MediaKeyTest::SetUp();
        g_pfnRestartWindows = NoRestart;
    }
    void Prepare()
    {
        testsupport::DeleteKeyTree(HKEY_LOCAL_MACHINE, kMedia);
        AddBt848ClassKey("0000", GetParam().bWithEnum);
        AddOtherClassKey("0001");
        g_bRestartNeeded = false;
    }
    // The end pass of the last session, the start pass and the end pass of
    // this one: every write, delete and question of the program.
    static void Session()
    {
        QuestionAnswerer answerer(IDNO, "Drovimax");
        RunRepairPass(END_PASS);
        RunRepairPass(START_PASS);
        RunRepairPass(END_PASS);
    }
};

TEST_P(RepairFaultTest, EachFailingRegistryCallLeavesARegistryTheNextStartRepairs)
{
    int nFailurePoints = 0;
    // Once (a passing fault), and from then on (a key the user may not change).
    for (bool bAndAfter : {false, true}) {
        for (const std::string &strFunction : RegistryFunctions()) {
            const int nCalls = SweepFailingCalls(
                strFunction.c_str(), bAndAfter, [&] { Prepare(); }, Session,
                [&](int nFailAt) {
                    SCOPED_TRACE(strFunction + " call " + std::to_string(nFailAt) + (bAndAfter ? " on" : "") +
                                 " failed");
                    const bool bHadEnum = HasEnum("0000");
                    QuestionAnswerer answerer(IDNO, "Drovimax");
                    RunRepairPass(START_PASS);
                    EXPECT_EQ(answerer.Count(), bHadEnum ? 0 : 1);
                    if (bHadEnum) {
                        EXPECT_FALSE(HasEnum("0000"));
                    } else {
                        ExpectEntries("0000");
                    }
                    auto keep = GetValue(HKEY_LOCAL_MACHINE, ClassKey("0001") + "\\ENUM\\Device1", "pnpid");
                    ASSERT_TRUE(keep.has_value());
                    EXPECT_EQ(keep->data, std::string("keep\0", 5));
                });
            // The figures of the sweep, for the record.
            std::cout << GetParam().pszName << ": " << strFunction << " failed at each of " << nCalls << " calls"
                      << (bAndAfter ? " and every call after it\n" : "\n");
            nFailurePoints += nCalls;
        }
    }
    EXPECT_GT(nFailurePoints, 0);
}

INSTANTIATE_TEST_SUITE_P(Layouts, RepairFaultTest, ::testing::ValuesIn(kLayouts),
                         [](const ::testing::TestParamInfo<FaultLayout> &info) {
                             return std::string(info.param.bWithEnum ? "EntriesPresent" : "EntriesMissing");
                         });

} // namespace
