// Waiting for something a test can observe, instead of sleeping a guessed time.
#pragma once
#include <windows.h>
#include <functional>

namespace testsupport {

// Asks the predicate until it holds, for up to dwTimeoutMs: at first every
// millisecond, then less often (up to every 20 ms), so a quick answer is seen
// at once and a slow one costs little. Returns the predicate's last answer.
bool WaitUntil(const std::function<bool()> &predicate, DWORD dwTimeoutMs);

} // namespace testsupport
