// The restart asked for on Yes: the NT family grants it only to a token whose
// shutdown privilege is enabled, so the privilege must be on by the time
// ExitWindowsEx is called. Wine enforces no privilege but keeps the token's
// state, which is what these tests read.
#include "MediaKeyFixture.h"
#include "QuestionAnswerer.h"
#include "RepairPass.h"
#include "RestartWindows.h"
#include <vector>

using namespace testsupport;

namespace {

// Checks how RestartWindows treats the process token and what it passes to the exit call, both
// called directly and through a repair pass whose question is answered Yes or No. The fixture
// swaps the exit call for a recorder, so no test reboots the machine, and turns the shutdown
// privilege off before each test. The recorder logs its arguments with the privilege's state into
// a shared list that the tests then read. That list and the function pointers are globals, so
// SetUp must reset them before each test.
LUID ShutdownLuid()
{
    LUID luid = {};
    EXPECT_TRUE(LookupPrivilegeValueA(nullptr, SE_SHUTDOWN_NAME, &luid));
    return luid;
}

// The shutdown privilege's state in this process's token, read afresh.
bool ShutdownPrivilegeEnabled()
{
    HANDLE hToken = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &hToken))
        return false;
    DWORD cb = 0;
    // With no buffer this call is expected to fail; it is made only for the size it writes to cb.
    GetTokenInformation(hToken, TokenPrivileges, nullptr, 0, &cb);
    std::vector<BYTE> buffer(cb);
    bool bEnabled = false;
    // False covers an unreadable token as well as a disabled privilege, and also a token that
    // doesn't list the privilege.
    if (cb != 0 && GetTokenInformation(hToken, TokenPrivileges, buffer.data(), cb, &cb)) {
        const auto *pPrivileges = reinterpret_cast<const TOKEN_PRIVILEGES *>(buffer.data());
        const LUID luid = ShutdownLuid();
        for (DWORD i = 0; i < pPrivileges->PrivilegeCount; ++i) {
            const LUID_AND_ATTRIBUTES &entry = pPrivileges->Privileges[i];
            if (entry.Luid.LowPart == luid.LowPart && entry.Luid.HighPart == luid.HighPart)
                bEnabled = (entry.Attributes & SE_PRIVILEGE_ENABLED) != 0;
        }
    }
    CloseHandle(hToken);
    return bEnabled;
}

void DisableShutdownPrivilege()
{
    HANDLE hToken = nullptr;
    ASSERT_TRUE(OpenProcessToken(GetCurrentProcess(), TOKEN_ADJUST_PRIVILEGES | TOKEN_QUERY, &hToken));
    TOKEN_PRIVILEGES privileges = {};
    privileges.PrivilegeCount = 1;
    privileges.Privileges[0].Luid = ShutdownLuid();
    // Zero disables the privilege but leaves it in the token, so it can be enabled again later.
    privileges.Privileges[0].Attributes = 0;
    // This call also returns TRUE when the token lacks the privilege, so SetUp reads the state
    // back.
    EXPECT_TRUE(AdjustTokenPrivileges(hToken, FALSE, &privileges, 0, nullptr, nullptr));
    CloseHandle(hToken);
}

// What the restart call was given, and the privilege's state at that moment.
struct ExitCall {
    UINT uFlags;
    DWORD dwReserved;
    bool bPrivilegeEnabled;
};
std::vector<ExitCall> g_exitCalls;
BOOL g_bExitResult = TRUE;

BOOL WINAPI RecordExitWindowsEx(UINT uFlags, DWORD dwReserved)
{
    // The state is read inside the call, because a reading after RestartWindows returns could not
    // show which came first.
    g_exitCalls.push_back({uFlags, dwReserved, ShutdownPrivilegeEnabled()});
    return g_bExitResult;
}

// Windows 98: the token calls exist only as stubs that fail.
BOOL WINAPI NoTokens(HANDLE, DWORD, PHANDLE)
{
    SetLastError(ERROR_CALL_NOT_IMPLEMENTED);
    return FALSE;
}

class RestartWindowsTest : public MediaKeyTest {
protected:
    void SetUp() override
    {
        MediaKeyTest::SetUp();
        g_exitCalls.clear();
        g_bExitResult = TRUE;
        g_pfnExitWindowsEx = RecordExitWindowsEx;
        g_pfnRestartWindows = RestartWindows;
        g_bRestartNeeded = false;
        DisableShutdownPrivilege();
        // If the privilege were already on, the tests expecting it enabled would pass without
        // RestartWindows doing anything.
        ASSERT_FALSE(ShutdownPrivilegeEnabled()) << "the test needs the privilege off to begin with";
    }
    void TearDown() override
    {
        g_pfnExitWindowsEx = ExitWindowsEx;
        g_pfnOpenProcessToken = OpenProcessToken;
        MediaKeyTest::TearDown();
    }
};

TEST_F(RestartWindowsTest, EnablesTheShutdownPrivilegeBeforeAskingForTheRestart)
{
    for (BOOL bResult : {TRUE, FALSE}) {
        SCOPED_TRACE(bResult);
        g_exitCalls.clear();
        // The first round leaves the privilege on, so without this the FALSE round would prove
        // nothing.
        DisableShutdownPrivilege();
        g_bExitResult = bResult;
        EXPECT_EQ(RestartWindows(), bResult);
        // Stops the test here if nothing was recorded, since the lines below index the first
        // entry.
        ASSERT_EQ(g_exitCalls.size(), 1u);
        EXPECT_EQ(g_exitCalls[0].uFlags, static_cast<UINT>(EWX_REBOOT));
        EXPECT_EQ(g_exitCalls[0].dwReserved, 0u);
        EXPECT_TRUE(g_exitCalls[0].bPrivilegeEnabled);
    }
}

TEST_F(RestartWindowsTest, WithoutTokensAsOn98TheRestartIsStillAskedFor)
{
    g_pfnOpenProcessToken = NoTokens;
    EXPECT_TRUE(RestartWindows());
    ASSERT_EQ(g_exitCalls.size(), 1u);
    EXPECT_EQ(g_exitCalls[0].uFlags, static_cast<UINT>(EWX_REBOOT));
    EXPECT_EQ(g_exitCalls[0].dwReserved, 0u);
}

TEST_F(RestartWindowsTest, YesToTheQuestionRestartsWithThePrivilegeEnabled)
{
    AddBt848ClassKey("0000", false);
    QuestionAnswerer answerer(IDYES, "Drovimax");
    RunRepairPass(START_PASS);
    EXPECT_EQ(answerer.Count(), 1);
    ASSERT_EQ(g_exitCalls.size(), 1u);
    EXPECT_EQ(g_exitCalls[0].uFlags, static_cast<UINT>(EWX_REBOOT));
    EXPECT_TRUE(g_exitCalls[0].bPrivilegeEnabled);
    EXPECT_FALSE(g_bRestartNeeded);
}

TEST_F(RestartWindowsTest, NoToTheQuestionLeavesThePrivilegeAlone)
{
    AddBt848ClassKey("0000", false);
    QuestionAnswerer answerer(IDNO, "Drovimax");
    RunRepairPass(START_PASS);
    EXPECT_EQ(answerer.Count(), 1);
    EXPECT_TRUE(g_exitCalls.empty());
    // Still off as SetUp left it: the pass must not enable the privilege before a Yes.
    EXPECT_FALSE(ShutdownPrivilegeEnabled());
}

} // namespace
