// A thread of a test or benchmark, in the process's multithreaded COM
// apartment, whose end is awaited for a bounded time.
//
// Made with CreateThread, not std::thread: the C++ runtime's thread library
// (winpthreads) gives each of its internal locks an event the first time two
// threads contend for it, which depends on the scheduler, and never closes
// it. A handle census around std::threads counts such an event now and then.
#pragma once
#include <windows.h>

#include <functional>

namespace testsupport {

class TestThread {
public:
    // Starts BODY at once. A thread that has not ended dwLimitMs after its
    // owner began to wait for it is taken for a deadlock (see Deadlocked).
    TestThread(std::function<void()> body, DWORD dwLimitMs);
    // Waits for the end.
    ~TestThread();
    TestThread(const TestThread &) = delete;
    TestThread &operator=(const TestThread &) = delete;

    // True once the thread has ended, waiting up to the limit.
    bool Join();

    // The threads wait for each other: nothing can end them in order, so the
    // process ends with exit code 3 and a line saying so.
    static void Deadlocked(DWORD dwLimitMs);

private:
    static DWORD WINAPI Main(LPVOID pParam);
    std::function<void()> m_body;
    DWORD m_dwLimitMs;
    HANDLE m_h = nullptr;
};

} // namespace testsupport
