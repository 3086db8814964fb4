// Where the library finds the hardware detection tool that each VBI open
// starts: beside the library first, then the receiver's folder, the system
// folders and the folders of PATH; never from the current folder, where a
// planted program of that name would run with the receiver's rights.
#include "DriverFixture.h"

#include "ChildProcess.h"
#include "FreshFolder.h"
#include "WaitUntil.h"
#include "WindowDriver.h"

#include <psapi.h>

using namespace drivertest;
using pexdrv::g_lib;

namespace {

const char kTool[] = "pexdrv_tool_search.exe";

enum Place { BesideLibrary, ReceiverFolder, SystemFolder, WindowsFolder, PathFolder, QuotedPathFolder, CurrentFolder };

std::string SystemFolderPath(UINT(WINAPI *pfnFolder)(LPSTR, UINT))
{
    char sz[MAX_PATH];
    const UINT cch = pfnFolder(sz, MAX_PATH);
    return std::string(sz, cch) + "\\";
}

struct SearchCase {
    const char *pszName;
    std::vector<Place> places;  // where a copy of the tool lies
    int nStarted;               // index into places of the copy started; -1: none
};

const SearchCase kCases[] = {
    {"BesideTheLibrary", {BesideLibrary}, 0},
    {"InTheReceiversFolder", {ReceiverFolder}, 0},
    {"InTheSystemFolder", {SystemFolder}, 0},
    {"InTheWindowsFolder", {WindowsFolder}, 0},
    {"InAPathFolder", {PathFolder}, 0},
    {"InAQuotedPathFolder", {QuotedPathFolder}, 0},
    {"InTheCurrentFolderOnly", {CurrentFolder}, -1},
    {"TheLibrarysFolderBeforeTheReceivers", {ReceiverFolder, BesideLibrary}, 1},
    {"TheReceiversFolderBeforeTheSystemFolder", {SystemFolder, ReceiverFolder}, 1},
    {"TheSystemFolderBeforePath", {PathFolder, SystemFolder}, 1},
    {"PathBeforeTheCurrentFolder", {CurrentFolder, PathFolder}, 1},
};

class ToolSearchTest : public DriverTest, public ::testing::WithParamInterface<SearchCase> {
protected:
    void SetUp() override
    {
        DriverTest::SetUp();
        // The library loaded from a folder of its own, as a receiver would find it.
        // Folder names that end in a Shift-JIS trail byte of 0x5C (ソ), as
        // Japanese folder names often do: not a separator.
        m_strLibDir = testsupport::FreshFolder(testsupport::Ansi("pexlibソ"));
        m_strPathDir = testsupport::FreshFolder(testsupport::Ansi("pex pathソ"));
        m_strCurrentDir = testsupport::FreshFolder("pexcwd");
        const std::string strLib = m_strLibDir + "pexdrv.dll";
        ASSERT_TRUE(CopyFileA((testsupport::TestProgramDir() + "pexdrv.dll").c_str(), strLib.c_str(), FALSE));
        m_hLibrary = LoadLibraryExA(strLib.c_str(), nullptr, DONT_RESOLVE_DLL_REFERENCES);
        ASSERT_NE(m_hLibrary, nullptr);
        char szPath[32768];
        const DWORD cch = GetEnvironmentVariableA("PATH", szPath, sizeof szPath);
        m_strOldPath.assign(szPath, cch);
        GetCurrentDirectoryA(MAX_PATH, szPath);
        m_strOldCurrent = szPath;
        g_lib.pszToolFile = kTool;
    }
    void TearDown() override
    {
        if (g_lib.hTool) {
            TerminateProcess(g_lib.hTool, 0);
            WaitForSingleObject(g_lib.hTool, 5000);
        }
        for (const std::string &strCopy : m_copies)
            DeleteFileA(strCopy.c_str());
        SetEnvironmentVariableA("PATH", m_strOldPath.c_str());
        SetCurrentDirectoryA(m_strOldCurrent.c_str());
        g_lib.hModule = GetModuleHandleA(nullptr);
        if (m_hLibrary)
            FreeLibrary(m_hLibrary);
        for (const std::string &strDir : {m_strLibDir, m_strPathDir, m_strCurrentDir})
            testsupport::RemoveFolder(strDir);
        DriverTest::TearDown();
    }

    // Puts a copy of the tool at the place; returns its path.
    std::string PlaceTool(Place place)
    {
        std::string strDir;
        switch (place) {
        case BesideLibrary: strDir = m_strLibDir; break;
        case ReceiverFolder: strDir = testsupport::TestProgramDir(); break;
        case SystemFolder: strDir = SystemFolderPath(GetSystemDirectoryA); break;
        case WindowsFolder: strDir = SystemFolderPath(GetWindowsDirectoryA); break;
        case PathFolder:
        case QuotedPathFolder: {
            strDir = m_strPathDir;
            const std::string strEntry = place == PathFolder ? strDir : "\"" + strDir + "\"";
            SetEnvironmentVariableA("PATH", (strEntry + ";" + m_strOldPath).c_str());
            break;
        }
        case CurrentFolder:
            strDir = m_strCurrentDir;
            SetCurrentDirectoryA(strDir.c_str());
            // Relative entries of PATH name the current folder too.
            SetEnvironmentVariableA("PATH", (m_strOldPath + ";.;;" + "").c_str());
            break;
        }
        const std::string strCopy = strDir + kTool;
        EXPECT_TRUE(CopyFileA((testsupport::TestProgramDir() + "pexdrv_tool_standin.exe").c_str(), strCopy.c_str(),
                              FALSE))
            << strCopy;
        m_copies.push_back(strCopy);
        return strCopy;
    }

    // The file of the process the library started, or an empty text.
    static std::string StartedFile()
    {
        char sz[MAX_PATH] = {};
        if (!g_lib.hTool)
            return "";
        testsupport::WaitUntil([&] { return GetModuleFileNameExA(g_lib.hTool, nullptr, sz, MAX_PATH) != 0; }, 5000);
        return sz;
    }

    HMODULE m_hLibrary = nullptr;
    std::string m_strLibDir, m_strPathDir, m_strCurrentDir, m_strOldPath, m_strOldCurrent;
    std::vector<std::string> m_copies;
};

TEST_P(ToolSearchTest, TheToolStartsFromTheFirstPlaceThatHasIt)
{
    const SearchCase &c = GetParam();
    std::vector<std::string> paths;
    for (Place place : c.places)
        paths.push_back(PlaceTool(place));
    g_lib.hModule = m_hLibrary;
    pexdrv::StartTool();
    g_lib.hModule = GetModuleHandleA(nullptr);
    if (c.nStarted < 0) {
        EXPECT_EQ(g_lib.hTool, nullptr) << "started " << StartedFile();
        EXPECT_EQ(g_lib.dwToolPid, 0u);
        return;
    }
    ASSERT_NE(g_lib.hTool, nullptr) << "not found at " << paths[c.nStarted];
    EXPECT_EQ(_stricmp(StartedFile().c_str(), paths[c.nStarted].c_str()), 0)
        << StartedFile() << " instead of " << paths[c.nStarted];
}

INSTANTIATE_TEST_SUITE_P(Places, ToolSearchTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<SearchCase> &info) { return std::string(info.param.pszName); });

} // namespace
