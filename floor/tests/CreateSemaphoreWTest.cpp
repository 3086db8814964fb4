// CreateSemaphoreW, as the programs that link the floor see it.
#include <gtest/gtest.h>
#include <windows.h>

namespace {

TEST(CreateSemaphoreWTest, TheProgramCallsItsOwnInPlaceOfKernel32s)
{
    // The export found by name is the system's function. The address the program calls must differ
    // from it, or the replacement was not linked in.
    const FARPROC pSystem = GetProcAddress(GetModuleHandleA("kernel32.dll"), "CreateSemaphoreW");
    ASSERT_NE(pSystem, nullptr);
    EXPECT_NE(reinterpret_cast<FARPROC>(&CreateSemaphoreW), pSystem);
}

TEST(CreateSemaphoreWTest, AnUnnamedSemaphoreCountsAndWaits)
{
    HANDLE hSemaphore = CreateSemaphoreW(nullptr, 0, 2, nullptr);
    ASSERT_NE(hSemaphore, nullptr);
    EXPECT_EQ(WaitForSingleObject(hSemaphore, 0), static_cast<DWORD>(WAIT_TIMEOUT));
    EXPECT_TRUE(ReleaseSemaphore(hSemaphore, 2, nullptr));
    // The refused release leaves the count at 2, so exactly two waits succeed and the third times
    // out.
    EXPECT_FALSE(ReleaseSemaphore(hSemaphore, 1, nullptr)) << "the maximum holds";
    EXPECT_EQ(WaitForSingleObject(hSemaphore, 0), static_cast<DWORD>(WAIT_OBJECT_0));
    EXPECT_EQ(WaitForSingleObject(hSemaphore, 0), static_cast<DWORD>(WAIT_OBJECT_0));
    EXPECT_EQ(WaitForSingleObject(hSemaphore, 0), static_cast<DWORD>(WAIT_TIMEOUT));
    CloseHandle(hSemaphore);
}

TEST(CreateSemaphoreWTest, ANamedSemaphoreIsFoundByItsName)
{
    // The name passes from wide to ANSI on the way, and the ANSI open shows that it arrived
    // intact. The single count taken through one handle is then missing from the other.
    HANDLE hSemaphore = CreateSemaphoreW(nullptr, 1, 1, L"QuorlinFloorTest");
    ASSERT_NE(hSemaphore, nullptr);
    HANDLE hOpened = OpenSemaphoreA(SEMAPHORE_ALL_ACCESS, FALSE, "QuorlinFloorTest");
    ASSERT_NE(hOpened, nullptr);
    EXPECT_EQ(WaitForSingleObject(hOpened, 0), static_cast<DWORD>(WAIT_OBJECT_0)) << "one semaphore, two handles";
    EXPECT_EQ(WaitForSingleObject(hSemaphore, 0), static_cast<DWORD>(WAIT_TIMEOUT));
    CloseHandle(hOpened);
    CloseHandle(hSemaphore);
}

} // namespace
