#include "TestThread.h"

#include <cstdio>

namespace testsupport {

TestThread::TestThread(std::function<void()> body, DWORD dwLimitMs) : m_body(std::move(body)), m_dwLimitMs(dwLimitMs)
{
    m_h = CreateThread(nullptr, 0, Main, this, 0, nullptr);
}

TestThread::~TestThread()
{
    if (!Join())
        Deadlocked(m_dwLimitMs);
    CloseHandle(m_h);
}

bool TestThread::Join()
{
    return m_h && WaitForSingleObject(m_h, m_dwLimitMs) == WAIT_OBJECT_0;
}

void TestThread::Deadlocked(DWORD dwLimitMs)
{
    printf("deadlock: a thread did not end within %lu ms\n", static_cast<unsigned long>(dwLimitMs));
    fflush(stdout);
    TerminateProcess(GetCurrentProcess(), 3);
}

DWORD WINAPI TestThread::Main(LPVOID pParam)
{
    CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    static_cast<TestThread *>(pParam)->m_body();
    CoUninitialize();
    return 0;
}

} // namespace testsupport
