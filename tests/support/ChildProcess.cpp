/*
 * Runs a program for a test and owns its process and thread handles until the destructor. A failed
 * start leaves m_pi zeroed, and the null process handle is what IsRunning and the destructor go
 * by.
 */
#include "ChildProcess.h"

namespace testsupport {

std::string TestProgramDir()
{
    char szPath[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, szPath, MAX_PATH);
    std::string strPath = szPath;
    return strPath.substr(0, strPath.find_last_of('\\') + 1);
}

ChildProcess::ChildProcess(const std::string &strProgram, const std::string &strArgs)
{
    const bool bFullPath = strProgram.find(':') != std::string::npos;
    const std::string strPath = bFullPath ? strProgram : TestProgramDir() + strProgram;
    const std::string strDir = strPath.substr(0, strPath.find_last_of('\\') + 1);
    std::string strCommand = "\"" + strPath + "\"";
    if (!strArgs.empty())
        strCommand += " " + strArgs;
    STARTUPINFOA si = {};
    si.cb = sizeof si;
    // The command line parameter is not const, hence data() on a non-const string.
    if (!CreateProcessA(strPath.c_str(), strCommand.data(), nullptr, nullptr, FALSE, 0,
                        nullptr, strDir.c_str(), &si, &m_pi)) {
        m_dwStartError = GetLastError();
        m_pi = {};
    }
}

ChildProcess::~ChildProcess()
{
    if (m_pi.hProcess == nullptr)
        return;
    if (IsRunning()) {
        TerminateProcess(m_pi.hProcess, 1);
        // TerminateProcess only starts the ending, so wait up to five seconds for the process to
        // be gone.
        WaitForSingleObject(m_pi.hProcess, 5000);
    }
    CloseHandle(m_pi.hThread);
    CloseHandle(m_pi.hProcess);
}

bool ChildProcess::IsRunning() const
{
    return m_pi.hProcess != nullptr && WaitForSingleObject(m_pi.hProcess, 0) == WAIT_TIMEOUT;
}

bool ChildProcess::Wait(DWORD dwTimeoutMs)
{
    return WaitForSingleObject(m_pi.hProcess, dwTimeoutMs) == WAIT_OBJECT_0;
}

DWORD ChildProcess::ExitCode() const
{
    // A program still running also reports STILL_ACTIVE, so call Wait first.
    DWORD dwCode = STILL_ACTIVE;
    GetExitCodeProcess(m_pi.hProcess, &dwCode);
    return dwCode;
}

} // namespace testsupport
