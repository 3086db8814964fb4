// The clock of the benchmark programs.
#pragma once
#include <windows.h>

namespace testsupport {

// Seconds on the performance counter.
inline double SecondsNow()
{
    static LARGE_INTEGER s_freq;
    if (!s_freq.QuadPart)
        QueryPerformanceFrequency(&s_freq);
    LARGE_INTEGER t;
    QueryPerformanceCounter(&t);
    return (double)t.QuadPart / (double)s_freq.QuadPart;
}

} // namespace testsupport
