// Drovimax.exe as a user meets it: started as a program, its question
// answered by pressing a button, its hidden window sent what Windows sends.
#include "ChildProcess.h"
#include "MediaKeyFixture.h"
#include "NtDeviceRegistry.h"
#include "RegistrySnapshot.h"
#include "WindowDriver.h"

using namespace testsupport;

namespace {

const DWORD kTimeoutMs = 20000;

class DrovimaxProgramTest : public MediaKeyTest {
protected:
    static HWND WaitForQuestion(const ChildProcess &program)
    {
        return WaitForTopLevelWindow(program.Id(), "#32770", "Drovimax", kTimeoutMs);
    }
    static HWND WaitForHiddenWindow(const ChildProcess &program)
    {
        return WaitForTopLevelWindow(program.Id(), "Drovimax", "Drovimax", kTimeoutMs);
    }
};

TEST_F(DrovimaxProgramTest, MissingEntriesAreWrittenAndNoKeepsItRunningUntilClosed)
{
    AddBt848ClassKey("0000", false);
    ChildProcess program("Drovimax.exe");
    ASSERT_TRUE(program.Started());

    HWND hBox = WaitForQuestion(program);
    ASSERT_NE(hBox, nullptr) << "no restart question";
    EXPECT_EQ(StaticTexts(hBox),
              std::vector<std::string>{Ansi("正常にWindowsが終了しなかった可能性があります"
                                            "再起動してください。\n再起動しますか？")});
    EXPECT_EQ(GetWindow(hBox, GW_OWNER), nullptr);
    // The question comes before the window exists, with the entries already written.
    EXPECT_EQ(FindTopLevelWindow(program.Id(), "Drovimax", nullptr), nullptr);
    ExpectEntries("0000");

    ASSERT_TRUE(PressDialogButton(hBox, IDNO));
    HWND hWnd = WaitForHiddenWindow(program);
    ASSERT_NE(hWnd, nullptr);
    EXPECT_FALSE(IsWindowVisible(hWnd));
    EXPECT_TRUE(GetWindowLongPtrA(hWnd, GWL_EXSTYLE) & WS_EX_TRANSPARENT);
    EXPECT_TRUE(program.IsRunning());
    ExpectEntries("0000");

    // The logon ends (or says it does not, after all): the entries are written again.
    for (WPARAM wEnding : {FALSE, TRUE}) {
        DeleteValue(HKEY_LOCAL_MACHINE, EnumDevice("0000", "Device2"), "pnpid");
        EXPECT_EQ(SendMessageA(hWnd, WM_ENDSESSION, wEnding, 0), 0);
        ExpectEntries("0000");
    }
    // An end pass never asks.
    EXPECT_EQ(FindTopLevelWindow(program.Id(), "#32770", nullptr), nullptr);

    // Closing the window ends the loop; one more end pass follows.
    DeleteValue(HKEY_LOCAL_MACHINE, EnumDevice("0000", "Device1"), "pnpid");
    PostMessageA(hWnd, WM_CLOSE, 0, 0);
    ASSERT_TRUE(program.Wait(kTimeoutMs));
    EXPECT_EQ(program.ExitCode(), 0u);
    ExpectEntries("0000");
}

TEST_F(DrovimaxProgramTest, PresentEntriesAreRemovedWithoutQuestionAndNotWrittenAgain)
{
    AddBt848ClassKey("0000", true);
    ChildProcess program("Drovimax.exe");
    ASSERT_TRUE(program.Started());

    HWND hWnd = WaitForHiddenWindow(program);
    ASSERT_NE(hWnd, nullptr);
    EXPECT_EQ(FindTopLevelWindow(program.Id(), "#32770", nullptr), nullptr);
    EXPECT_FALSE(HasEnum("0000"));

    EXPECT_EQ(SendMessageA(hWnd, WM_ENDSESSION, TRUE, 0), 0);
    EXPECT_FALSE(HasEnum("0000"));

    PostMessageA(hWnd, WM_CLOSE, 0, 0);
    ASSERT_TRUE(program.Wait(kTimeoutMs));
    EXPECT_EQ(program.ExitCode(), 0u);
    EXPECT_FALSE(HasEnum("0000"));
}

TEST_F(DrovimaxProgramTest, IgnoresItsOtherMessages)
{
    ChildProcess program("Drovimax.exe");
    HWND hWnd = WaitForHiddenWindow(program);
    ASSERT_NE(hWnd, nullptr);
    for (UINT uMsg : {WM_COMMAND, WM_POWERBROADCAST, WM_PAINT})
        EXPECT_EQ(SendMessageA(hWnd, uMsg, 0, 0), 0) << uMsg;
    EXPECT_TRUE(program.IsRunning());
    PostMessageA(hWnd, WM_CLOSE, 0, 0);
    ASSERT_TRUE(program.Wait(kTimeoutMs));
    EXPECT_EQ(program.ExitCode(), 0u);
}

// Windows 2000 and XP keep the driver class keys elsewhere: there Drovimax
// finds no class key of its own, asks nothing, writes nothing, and stays
// resident until its window is closed, as on 98.
class DrovimaxOnNtLayoutTest : public DrovimaxProgramTest {
protected:
    void SetUp() override
    {
        DrovimaxProgramTest::SetUp();
        UseNtDeviceRegistry();
    }
    void TearDown() override
    {
        RemoveNtDeviceRegistry();
        DrovimaxProgramTest::TearDown();
    }
};

TEST_F(DrovimaxOnNtLayoutTest, AsksNothingWritesNothingAndStaysUntilClosed)
{
    const auto before = RegistrySnapshot(HKEY_LOCAL_MACHINE, "System");
    ChildProcess program("Drovimax.exe");
    ASSERT_TRUE(program.Started());
    // A question would come before the window and keep it from being made.
    HWND hWnd = WaitForHiddenWindow(program);
    ASSERT_NE(hWnd, nullptr) << "no hidden window: a question came first, or the program ended";
    EXPECT_EQ(FindTopLevelWindow(program.Id(), "#32770", nullptr), nullptr);
    EXPECT_EQ(SendMessageA(hWnd, WM_ENDSESSION, TRUE, 0), 0);
    EXPECT_TRUE(program.IsRunning());

    PostMessageA(hWnd, WM_CLOSE, 0, 0);
    ASSERT_TRUE(program.Wait(kTimeoutMs));
    EXPECT_EQ(program.ExitCode(), 0u);
    EXPECT_EQ(RegistryChanges(before, RegistrySnapshot(HKEY_LOCAL_MACHINE, "System")), std::vector<std::string>{});
    EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, "Enum"));
}

} // namespace
