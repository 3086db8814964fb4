// A program started by a test, from the folder the test program runs in.
#pragma once
#include <windows.h>
#include <string>

namespace testsupport {

class ChildProcess {
public:
    // Starts PROGRAM (a file name beside the test program, or a full path
    // "C:\\...") with ARGS, in the program's folder.
    ChildProcess(const std::string &strProgram, const std::string &strArgs = "");
    ~ChildProcess();  // terminates the program if it still runs
    ChildProcess(const ChildProcess &) = delete;
    ChildProcess &operator=(const ChildProcess &) = delete;

    bool Started() const { return m_pi.hProcess != nullptr; }
    // GetLastError() of a failed start, for the test's message.
    DWORD StartError() const { return m_dwStartError; }
    DWORD Id() const { return m_pi.dwProcessId; }
    HANDLE Handle() const { return m_pi.hProcess; }
    bool IsRunning() const;
    // Waits for the end; false on timeout.
    bool Wait(DWORD dwTimeoutMs);
    DWORD ExitCode() const;

private:
    PROCESS_INFORMATION m_pi = {};
    DWORD m_dwStartError = 0;
};

// The folder of the running test program, ending with a backslash.
std::string TestProgramDir();

} // namespace testsupport
