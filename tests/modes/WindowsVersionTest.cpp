// The Windows version that the programs under test are told, in the gate's
// Windows-version modes (QUORLIN_WINDOWS_VERSION names the mode): the proof
// that a mode's suite ran as Windows 98, 2000 or XP.
#include <windows.h>

#include <cstdlib>
#include <cstring>

#include <gtest/gtest.h>

namespace {

struct Mode {
    const char *pszName;
    DWORD dwMajor, dwMinor, dwPlatform;
};

const Mode kModes[] = {
    {"win98", 4, 10, VER_PLATFORM_WIN32_WINDOWS},
    {"win2k", 5, 0, VER_PLATFORM_WIN32_NT},
    {"winxp", 5, 1, VER_PLATFORM_WIN32_NT},
};

TEST(WindowsVersion, ProgramsAreToldTheModesVersion)
{
    const char *pszMode = std::getenv("QUORLIN_WINDOWS_VERSION");
    if (!pszMode || !*pszMode)
        GTEST_SKIP() << "no Windows-version mode: the prefix reports Wine's own version";
    const Mode *pMode = nullptr;
    for (const Mode &m : kModes) {
        if (std::strcmp(m.pszName, pszMode) == 0)
            pMode = &m;
    }
    ASSERT_NE(pMode, nullptr) << "no such mode: " << pszMode;

    OSVERSIONINFOA vi = {};
    vi.dwOSVersionInfoSize = sizeof vi;
    ASSERT_TRUE(GetVersionExA(&vi));
    EXPECT_EQ(vi.dwMajorVersion, pMode->dwMajor);
    EXPECT_EQ(vi.dwMinorVersion, pMode->dwMinor);
    EXPECT_EQ(vi.dwPlatformId, pMode->dwPlatform);
    // GetVersion: major and minor in the low word, the high bit set on 9x.
    const DWORD dwVersion = GetVersion();
    EXPECT_EQ(LOBYTE(LOWORD(dwVersion)), pMode->dwMajor);
    EXPECT_EQ(HIBYTE(LOWORD(dwVersion)), pMode->dwMinor);
    EXPECT_EQ((dwVersion & 0x80000000) != 0, pMode->dwPlatform == VER_PLATFORM_WIN32_WINDOWS);
}

} // namespace
