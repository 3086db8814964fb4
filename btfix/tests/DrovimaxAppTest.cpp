// Drovimax's frame in-process: the start pass, the hidden window, and the end
// pass when its loop ends; a class that cannot be registered ends the program
// at once, with no end pass.
#include "DrovimaxApp.h"
#include "MediaKeyFixture.h"
#include "QuestionAnswerer.h"
#include "RepairPass.h"
#include "WaitUntil.h"
#include <thread>

namespace {

struct FrameCase {
    const char *pszName;
    bool bClassTaken;  // the class is registered already, so the program's registration fails
    bool bEndPass;     // whether an end pass runs
};

const FrameCase kFrameCases[] = {
    {"WindowClosed", false, true},
    {"ClassCannotBeRegistered", true, false},
};

// The start pass writes the missing entries and asks to restart; the answer
// Yes lands here, after the start pass's writes, where an entry is spoilt so
// that only an end pass puts it right again.
BOOL SpoilAnEntry()
{
    testsupport::SetString(HKEY_LOCAL_MACHINE, EnumDevice("0000", "Device1"), "pnpid", "spoilt");
    return TRUE;
}

class DrovimaxFrame : public MediaKeyTest, public ::testing::WithParamInterface<FrameCase> {};

TEST_P(DrovimaxFrame, EndPassRunsOnlyWhenTheWindowsLoopRan)
{
    const FrameCase &c = GetParam();
    AddBt848ClassKey("0000", false);
    g_pfnRestartWindows = SpoilAnEntry;
    const HINSTANCE hInstance = GetModuleHandleA(nullptr);
    // The program leaves its class registered at its end, as a process's end frees it.
    UnregisterClassA(kDrovimaxClass, hInstance);
    if (c.bClassTaken) {
        WNDCLASSEXA wc = {};
        wc.cbSize = sizeof wc;
        wc.lpfnWndProc = DefWindowProcA;
        wc.hInstance = hInstance;
        wc.lpszClassName = kDrovimaxClass;
        ASSERT_TRUE(RegisterClassExA(&wc));
    }
    std::thread closer([] {
        HWND hWnd = nullptr;
        if (testsupport::WaitUntil([&] { return (hWnd = FindWindowA(kDrovimaxClass, kDrovimaxClass)) != nullptr; },
                                   3000))
            PostMessageA(hWnd, WM_CLOSE, 0, 0);
    });
    {
        QuestionAnswerer answerer(IDYES, "Drovimax");
        EXPECT_EQ(RunDrovimax(hInstance), 0);
        EXPECT_EQ(answerer.Count(), 1) << "the start pass ran";
    }
    closer.join();
    UnregisterClassA(kDrovimaxClass, hInstance);
    if (c.bEndPass)
        ExpectEntries("0000");
    else
        EXPECT_EQ(testsupport::GetValue(HKEY_LOCAL_MACHINE, EnumDevice("0000", "Device1"), "pnpid")->data,
                  std::string("spoilt\0", 7));
}

INSTANTIATE_TEST_SUITE_P(Frames, DrovimaxFrame, ::testing::ValuesIn(kFrameCases),
                         [](const ::testing::TestParamInfo<FrameCase> &info) { return std::string(info.param.pszName); });

} // namespace
