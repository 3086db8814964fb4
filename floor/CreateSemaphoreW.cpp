// The C++ runtime's mutexes (libgcc's win32 threads) create their semaphores
// with CreateSemaphoreW, which Windows 98 has only as a stub that fails: a
// contended lock would then fail and end the program. This definition of the
// import's address slot takes the place of KERNEL32's in the programs that
// link it: the same semaphore, made by CreateSemaphoreA.
#include <windows.h>

namespace {

HANDLE WINAPI CreateSemaphoreThroughA(LPSECURITY_ATTRIBUTES pAttributes, LONG lInitial, LONG lMaximum,
                                      LPCWSTR pszName)
{
    char szName[MAX_PATH];
    if (pszName && !WideCharToMultiByte(CP_ACP, 0, pszName, -1, szName, MAX_PATH, nullptr, nullptr))
        return nullptr;
    return CreateSemaphoreA(pAttributes, lInitial, lMaximum, pszName ? szName : nullptr);
}

using CreateSemaphoreWFn = decltype(&CreateSemaphoreThroughA);

} // namespace

#ifdef _WIN64
extern "C" const CreateSemaphoreWFn g_pCreateSemaphoreW asm("__imp_CreateSemaphoreW");
#else
extern "C" const CreateSemaphoreWFn g_pCreateSemaphoreW asm("__imp__CreateSemaphoreW@16");
#endif
const CreateSemaphoreWFn g_pCreateSemaphoreW = CreateSemaphoreThroughA;
