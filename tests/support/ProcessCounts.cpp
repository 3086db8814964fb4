#include "ProcessCounts.h"

#include <tlhelp32.h>
#include <winternl.h>

#include <stdexcept>
#include <vector>

namespace testsupport {

namespace {

// SystemExtendedHandleInformation: every handle of the system with its full value.
struct HandleEntry {
    PVOID pObject;
    ULONG_PTR nProcessId;
    ULONG_PTR nHandle;
    ULONG dwAccess;
    USHORT wBackTrace;
    USHORT wType;
    ULONG dwAttributes;
    ULONG dwReserved;
};
// Header of the answer. The entries array is declared with one element but really runs on for
// nCount elements, so it is only read in place in the query buffer.
struct HandleList {
    ULONG_PTR nCount;
    ULONG_PTR nReserved;
    HandleEntry entries[1];
};
const auto kExtendedHandleInformation = static_cast<SYSTEM_INFORMATION_CLASS>(64);
const auto kObjectNameInformation = static_cast<OBJECT_INFORMATION_CLASS>(1);

// Type (kObjectTypeInformation) or name (kObjectNameInformation) of an object.
const auto kObjectTypeInformation = static_cast<OBJECT_INFORMATION_CLASS>(2);

// Returns an empty string when the query fails or the object has no name, so callers can't tell
// these apart. A handle closed since the list was taken also ends up here.
std::wstring ObjectText(HANDLE h, OBJECT_INFORMATION_CLASS what)
{
    // Both answers start with a UNICODE_STRING.
    union {
        UNICODE_STRING text;
        BYTE ab[2048];
    } u = {};
    if (!NT_SUCCESS(NtQueryObject(h, what, &u, sizeof u, nullptr)) || !u.text.Buffer)
        return std::wstring();
    // Length counts bytes, not characters: 10 bytes make 5 wchar_t.
    return std::wstring(u.text.Buffer, u.text.Length / sizeof(wchar_t));
}

bool IsDeviceRegistryKey(HANDLE h)
{
    const std::wstring strName = ObjectText(h, kObjectNameInformation);
    // Searching backwards from position 0 can match only at the start, so this is a prefix test;
    // the other two strings may occur anywhere in the name.
    return strName.rfind(L"\\REGISTRY\\", 0) == 0 &&
           (strName.find(L"\\Instance") != std::wstring::npos ||
            strName.find(L"\\ActiveMovie\\devenum") != std::wstring::npos);
}

// The system's answer for that class; empty, with the status, when it gives none.
std::vector<BYTE> SystemInformation(SYSTEM_INFORMATION_CLASS what, NTSTATUS *pStatus = nullptr)
{
    std::vector<BYTE> buffer(1 << 20);
    ULONG cb = 0;
    NTSTATUS status;
    while ((status = NtQuerySystemInformation(what, buffer.data(), static_cast<ULONG>(buffer.size()), &cb)) ==
           static_cast<NTSTATUS>(0xC0000004L))  // STATUS_INFO_LENGTH_MISMATCH
        buffer.resize(buffer.size() * 2);
    if (!NT_SUCCESS(status))
        buffer.clear();
    if (pStatus)
        *pStatus = status;
    return buffer;
}

std::vector<HANDLE> OwnHandles()
{
    NTSTATUS status;
    const std::vector<BYTE> buffer = SystemInformation(kExtendedHandleInformation, &status);
    if (buffer.empty()) {
        char szError[80];
        wsprintfA(szError, "the system's handle list cannot be read: status 0x%08lX",
                  static_cast<unsigned long>(status));
        throw std::runtime_error(szError);
    }
    std::vector<HANDLE> handles;
    const HandleList *pList = reinterpret_cast<const HandleList *>(buffer.data());
    for (ULONG_PTR i = 0; i < pList->nCount; ++i) {
        if (pList->entries[i].nProcessId == GetCurrentProcessId())
            handles.push_back(reinterpret_cast<HANDLE>(pList->entries[i].nHandle));
    }
    return handles;
}

std::string DescribeHandle(HANDLE h)
{
    const std::wstring strText = ObjectText(h, kObjectTypeInformation) + L" " + ObjectText(h, kObjectNameInformation);
    // One UTF-16 unit takes at most 3 bytes in UTF-8 (a surrogate pair takes 4 for its two units),
    // so one conversion call is enough; the string is then cut to the bytes written.
    std::string str(strText.size() * 3 + 1, '\0');
    str.resize(WideCharToMultiByte(CP_UTF8, 0, strText.c_str(), static_cast<int>(strText.size()), &str[0],
                                   static_cast<int>(str.size()), nullptr, nullptr));
    return str;
}

} // namespace

std::set<DWORD> ThreadIds()
{
    std::set<DWORD> ids;
    HANDLE hSnap = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
    if (hSnap == INVALID_HANDLE_VALUE)
        throw std::runtime_error("the system's thread list cannot be read");
    THREADENTRY32 entry = {};
    entry.dwSize = sizeof entry;
    for (BOOL b = Thread32First(hSnap, &entry); b; b = Thread32Next(hSnap, &entry)) {
        if (entry.th32OwnerProcessID == GetCurrentProcessId())
            ids.insert(entry.th32ThreadID);
    }
    CloseHandle(hSnap);
    return ids;
}

DWORD ThreadCount()
{
    return static_cast<DWORD>(ThreadIds().size());
}

DWORD HandleCount()
{
    return static_cast<DWORD>(OwnHandles().size());
}

DWORD DeviceRegistryKeys()
{
    DWORD n = 0;
    for (HANDLE h : OwnHandles())
        n += IsDeviceRegistryKey(h);
    return n;
}

ULONG HandlesOnObject(HANDLE hObject)
{
    PUBLIC_OBJECT_BASIC_INFORMATION info = {};
    if (!NT_SUCCESS(NtQueryObject(hObject, ObjectBasicInformation, &info, sizeof info, nullptr)))
        return 0;
    return info.HandleCount;
}

namespace {

bool UnderWine()
{
    return GetProcAddress(GetModuleHandleA("ntdll.dll"), "wine_get_version") != nullptr;
}

const char kDeviceKeys[] = "Key (device registry)";

} // namespace

std::map<std::string, int> HandleCensus()
{
    std::map<std::string, int> census;
    for (HANDLE h : OwnHandles())
        ++census[IsDeviceRegistryKey(h) ? kDeviceKeys : DescribeHandle(h)];
    return census;
}

GraphLeak PlatformLeakPerGraph(const std::map<std::string, int> &before, const std::map<std::string, int> &after)
{
    if (!UnderWine())
        return GraphLeak{0, 0};
    const auto keys = [](const std::map<std::string, int> &census) {
        const auto it = census.find(kDeviceKeys);
        return it != census.end() ? it->second : 0;
    };
    return GraphLeak{1, keys(after) - keys(before)};
}

std::vector<std::string> HandleChanges(const std::map<std::string, int> &before,
                                       const std::map<std::string, int> &after, int nGraphs,
                                       const GraphLeak &perGraph)
{
    std::map<std::string, int> allowed;
    allowed["Event "] = nGraphs * perGraph.nEvents;
    allowed[kDeviceKeys] = nGraphs * perGraph.nDeviceKeys;
    std::map<std::string, std::pair<int, int>> kinds;
    for (const auto &kind : before)
        kinds[kind.first].first = kind.second;
    for (const auto &kind : after)
        kinds[kind.first].second = kind.second;
    std::vector<std::string> changes;
    for (const auto &kind : kinds) {
        const int nGrowth = kind.second.second - kind.second.first;
        const auto it = allowed.find(kind.first);
        // The platform's leak is allowed up to its count, not beyond.
        if (nGrowth < 0 || nGrowth > (it != allowed.end() ? it->second : 0))
            changes.push_back(kind.first + ": " + std::to_string(kind.second.first) + " -> " +
                              std::to_string(kind.second.second));
    }
    return changes;
}

SIZE_T PrivateBytes(HANDLE hProcess)
{
    SIZE_T cb = 0;
    MEMORY_BASIC_INFORMATION mbi;
    for (const char *p = nullptr; VirtualQueryEx(hProcess, p, &mbi, sizeof mbi) == sizeof mbi;
         p = static_cast<const char *>(mbi.BaseAddress) + mbi.RegionSize) {
        if (mbi.State == MEM_COMMIT && mbi.Type == MEM_PRIVATE)
            cb += mbi.RegionSize;
    }
    return cb;
}

double ProcessCpuSeconds(DWORD dwProcessId)
{
    // The times lie in what winternl.h leaves reserved: after the working
    // set's private size, two counts and the cycle time come the creation,
    // user and kernel times.
    struct Entry {
        ULONG nNextOffset;
        ULONG nThreads;
        LARGE_INTEGER workingSetPrivate;
        ULONG nHardFaults, nThreadsMost;
        ULONGLONG nCycles;
        LARGE_INTEGER created, user, kernel;
        UNICODE_STRING name;
        LONG nBasePriority;
        HANDLE hProcessId;
    };
    const std::vector<BYTE> buffer = SystemInformation(SystemProcessInformation);
    for (size_t nAt = 0; nAt + sizeof(Entry) <= buffer.size();) {
        const Entry *p = reinterpret_cast<const Entry *>(buffer.data() + nAt);
        if (reinterpret_cast<ULONG_PTR>(p->hProcessId) == dwProcessId)
            return double(p->user.QuadPart + p->kernel.QuadPart) / 1e7;
        if (!p->nNextOffset)
            break;
        nAt += p->nNextOffset;
    }
    return -1;
}

SIZE_T HeapBytes()
{
    // The first call only asks for the number of heaps; 16 spare slots leave room for heaps
    // created before the second call.
    std::vector<HANDLE> heaps(GetProcessHeaps(0, nullptr) + 16);
    heaps.resize(GetProcessHeaps(static_cast<DWORD>(heaps.size()), heaps.data()));
    SIZE_T cb = 0;
    for (HANDLE hHeap : heaps) {
        // The lock keeps other threads from changing the heap during the walk. A heap that can't
        // be locked is left out of the sum.
        if (!HeapLock(hHeap))
            continue;
        // A zeroed entry makes HeapWalk start at the beginning, so it must be fresh for each heap.
        PROCESS_HEAP_ENTRY entry = {};
        while (HeapWalk(hHeap, &entry)) {
            if (entry.wFlags & PROCESS_HEAP_ENTRY_BUSY)
                cb += entry.cbData;
        }
        HeapUnlock(hHeap);
    }
    return cb;
}

} // namespace testsupport
