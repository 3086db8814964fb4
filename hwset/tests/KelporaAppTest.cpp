// The resident mode's frame when Windows refuses the class or the window.
#include "KelporaApp.h"
#include "KelporaFixture.h"
#include "LimitedUser.h"
#include "MixerDetection.h"
#include "Topologies.h"
#include "WaitUntil.h"
#include <future>

namespace {

LRESULT CALLBACK RefuseWindows(int nCode, WPARAM wParam, LPARAM lParam)
{
    return nCode == HCBT_CREATEWND ? 1 : CallNextHookEx(nullptr, nCode, wParam, lParam);
}

class ResidentModeTest : public DriverSettingsTest {
protected:
    void SetUp() override
    {
        DriverSettingsTest::SetUp();
        g_pMixerApi = &simmixer::ScriptedMixerApi();
        simmixer::Install(simmixer::TypicalEnglishCard());
    }
    void TearDown() override
    {
        g_pMixerApi = &WinmmMixerApi();
        DriverSettingsTest::TearDown();
    }

    // Runs the resident mode on a thread of its own, with the window creation
    // refused there when bRefuseWindow; the exit code, or -1 when it still
    // runs after 30 seconds (then it is stopped; generous for the 32-bit
    // build under emulation, where the first window loads the user driver).
    static int RunResident(bool bRefuseWindow)
    {
        DWORD dwThread = 0;
        std::promise<DWORD> threadId;
        auto result = std::async(std::launch::async, [&] {
            threadId.set_value(GetCurrentThreadId());
            HHOOK hHook = nullptr;
            if (bRefuseWindow)
                hHook = SetWindowsHookExA(WH_CBT, RefuseWindows, nullptr, GetCurrentThreadId());
            const int nExit = RunResidentMode(GetModuleHandleA(nullptr));
            if (hHook != nullptr)
                UnhookWindowsHookEx(hHook);
            return nExit;
        });
        dwThread = threadId.get_future().get();
        if (result.wait_for(std::chrono::seconds(30)) == std::future_status::ready)
            return result.get();
        PostThreadMessageA(dwThread, WM_QUIT, 0, 0);
        result.wait();
        return -1;
    }
};

TEST_F(ResidentModeTest, ARefusedWindowEndsTheProgramInsteadOfWaitingForever)
{
    EXPECT_EQ(RunResident(true), 0);
    EXPECT_FALSE(Dword("MixSet").has_value()) << "no detection without a window";
}

TEST_F(ResidentModeTest, AClassThatCannotBeRegisteredEndsTheProgram)
{
    WNDCLASSEXA wc = {};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = DefWindowProcA;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = kWindowClass;
    ASSERT_TRUE(RegisterClassExA(&wc));
    EXPECT_EQ(RunResident(false), 0);
    UnregisterClassA(kWindowClass, GetModuleHandleA(nullptr));
    EXPECT_FALSE(Dword("MixSet").has_value());
}

// Closes the resident window once it is there.
std::thread CloseWhenResident()
{
    return std::thread([] {
        HWND hWnd = nullptr;
        if (testsupport::WaitUntil([&] { return (hWnd = FindWindowA(kWindowClass, kWindowClass)) != nullptr; },
                                   5000))
            PostMessageA(hWnd, WM_CLOSE, 0, 0);
    });
}

TEST_F(ResidentModeTest, WindowCreationRunsTheDetectionsAndCloseEndsTheLoop)
{
    std::thread closer = CloseWhenResident();
    EXPECT_EQ(RunResident(false), 0);
    closer.join();
    EXPECT_EQ(Dword("MixSet"), 1u);
    EXPECT_EQ(Tuner("MUXSw"), "1");
}

// A user without administrator rights on 2000/XP: MixSet cannot be written,
// so it stays absent and every resident start detects again; the INI file
// gets the results.
TEST_F(ResidentModeTest, ALimitedUserDetectsAndWritesTheIniFileButNoStatus)
{
    std::thread closer = CloseWhenResident();
    {
        testsupport::LimitedUser user;
        EXPECT_EQ(RunResident(false), 0);
        closer.join();
        EXPECT_GT(user.Refusals(), 0);
    }
    EXPECT_EQ(Dword("MixSet"), std::nullopt);
    EXPECT_EQ(Dword("MixSetError"), std::nullopt);
    EXPECT_EQ(Tuner("Mixer"), "Scripted Audio Mixer");
    EXPECT_EQ(Tuner("MUXSw"), "1");
}

} // namespace
