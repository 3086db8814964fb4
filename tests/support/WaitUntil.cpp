/*
 * Polls a predicate with sleeps in between, asking before it looks at the clock, so a timeout of 0
 * still asks once.
 */
#include "WaitUntil.h"

namespace testsupport {

bool WaitUntil(const std::function<bool()> &predicate, DWORD dwTimeoutMs)
{
    const DWORD dwStart = GetTickCount();
    for (DWORD dwPause = 1;; dwPause = dwPause < 20 ? dwPause * 2 : 20) {
        if (predicate())
            return true;
        // Unsigned subtraction stays right when the tick count wraps.
        if (GetTickCount() - dwStart >= dwTimeoutMs)
            return false;
        Sleep(dwPause);
    }
}

} // namespace testsupport
