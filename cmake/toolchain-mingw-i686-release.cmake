# The shipped 32-bit programs: the win32 thread model. The posix model links in
# winpthreads, which imports functions that Windows 98 and 2000 lack
# (GetTickCount64, AddVectoredExceptionHandler, TryEnterCriticalSection);
# the shipped code needs no std::thread or std::mutex.
set(MINGW_THREADS win32)
include(${CMAKE_CURRENT_LIST_DIR}/toolchain-mingw-i686.cmake)
