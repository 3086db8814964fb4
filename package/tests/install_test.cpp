// The installer package as a user meets it, in a Wine prefix of its own:
// msiexec installs, repairs, upgrades and removes it silently; the installed
// MAPTUNE opens its dialog and the installed driver serves the sample receiver.
// Every test starts with no Quorlin installed.
#include <windows.h>
#include <msi.h>
#include <shlobj.h>
#include <shobjidl.h>

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "ChildProcess.h"
#include "FreshFolder.h"
#include "RegistryFixture.h"
#include "SimCardControl.h"
#include "WindowDriver.h"

using namespace testsupport;

namespace {

// Shared by the old and the new package, whose product codes differ; InstalledProducts finds
// either one through it.
const char kUpgradeCode[] = "{3699458B-9D52-4F35-8538-7DF48E1EC4DB}";
const char kDriversKey[] = "Software\\HALVORIN\\Quorlin\\Drivers";
// The parent of the driver settings key. Clean deletes it with everything below it.
const char kVendorKey[] = "Software\\HALVORIN";
const char kRunKey[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Run";
// Passed to the installer as DEVICEINI. Most tests only compare the stored text; the file itself
// is created just for the test with the sample receiver.
const char kCardIni[] = "C:\\pexdrv\\SimCard.ini";
const char *const kPrograms[] = {"MAPTUNE.exe", "pexdrv.dll", "kelpora.exe", "Drovimax.exe"};
const char *const kDataFiles[] = {"TVMAP.JPN", "VMAP2CH.DIC", "UMAP2CH.DIC", "TVPLACE.DIC"};

// Build-time paths arrive with forward slashes.
std::string WinPath(std::string strPath)
{
    for (char &c : strPath)
        if (c == '/')
            c = '\\';
    return strPath;
}

const std::string g_strPackage = WinPath(QUORLIN_PACKAGE);
const std::string g_strOldPackage = WinPath(QUORLIN_OLD_PACKAGE);

// The path ends in a backslash, so callers append file names directly. The folder is the one for
// programs of this test's own bitness.
std::string InstallDir()
{
    char szDir[MAX_PATH] = {};
    SHGetFolderPathA(nullptr, CSIDL_PROGRAM_FILES, nullptr, 0, szDir);
    return std::string(szDir) + "\\Quorlin\\";
}

// A file that can't be opened gives an empty string, just like an empty file. Binary mode keeps
// CRLF as it is, so the comparisons are byte for byte.
std::string ReadFile(const std::string &strPath)
{
    std::ifstream in(strPath, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// Binary mode, so "\r\n" in the text isn't turned into "\r\r\n". A failed write isn't reported
// here; it shows when the text is read back.
void WriteFile(const std::string &strPath, const std::string &strText)
{
    std::ofstream(strPath, std::ios::binary) << strText;
}

// True for a folder as well, which Clean and the uninstall tests rely on.
bool Exists(const std::string &strPath) { return GetFileAttributesA(strPath.c_str()) != INVALID_FILE_ATTRIBUTES; }

// An installed file as the one it was installed from. Both must be there:
// two missing files read alike.
void ExpectCopyOf(const std::string &strInstalled, const std::string &strSource)
{
    // ASSERT leaves only this function, so a caller's loop goes on to the next file.
    ASSERT_TRUE(Exists(strSource)) << strSource;
    ASSERT_TRUE(Exists(strInstalled)) << strInstalled << " not installed";
    EXPECT_EQ(ReadFile(strInstalled), ReadFile(strSource)) << strInstalled;
}

// Runs msiexec with the arguments; its exit code (0 success, 3010 success
// needing a restart), or -1 when it did not end within a minute.
long Msiexec(const std::string &strArgs)
{
    // CreateProcess takes a non-const command line, hence a string of its own.
    std::string strCommand = "msiexec.exe " + strArgs;
    STARTUPINFOA si = {};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi = {};
    if (!CreateProcessA(nullptr, strCommand.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi))
        return -1;
    // Stays -1 unless the process ends in time, so a timeout can't be taken for success.
    DWORD dwCode = static_cast<DWORD>(-1);
    if (WaitForSingleObject(pi.hProcess, 60000) == WAIT_OBJECT_0)
        GetExitCodeProcess(pi.hProcess, &dwCode);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    // 3010 is folded into 0, so callers need to compare with 0 only.
    return dwCode == 3010 ? 0 : static_cast<long>(dwCode);
}

// The properties go onto the command line unquoted, as NAME=value separated by spaces, so a value
// must not contain a space.
long Install(const std::string &strPackage, const std::string &strProperties = "")
{
    return Msiexec("/i \"" + strPackage + "\" /qn " + strProperties);
}

// Names the current package file, so it removes that version only; Clean goes by product code to
// remove whichever is installed.
long Uninstall() { return Msiexec("/x \"" + g_strPackage + "\" /qn"); }

std::vector<std::string> InstalledProducts()
{
    std::vector<std::string> codes;
    // A product code is 38 characters with its braces, plus the terminator.
    char szCode[39];
    // The codes are collected before anything is uninstalled, because removing a product during
    // the enumeration would shift the indexes.
    for (DWORD i = 0; MsiEnumRelatedProductsA(kUpgradeCode, 0, i, szCode) == ERROR_SUCCESS; ++i)
        codes.push_back(szCode);
    return codes;
}

// "(none)" tells a failed query from a property that is set but empty.
std::string ProductInfo(const std::string &strCode, const char *pszProperty)
{
    char szValue[256] = {};
    DWORD cch = sizeof szValue;
    if (MsiGetProductInfoA(strCode.c_str(), pszProperty, szValue, &cch) != ERROR_SUCCESS)
        return "(none)";
    return szValue;
}

// The names pass through Ansi because they go to the A versions of the Windows calls.
std::string ShortcutName() { return Ansi("quorlin ＴＶセットアップ") + ".lnk"; }
std::string ReadMeShortcutName() { return Ansi("quorlin お読みください") + ".lnk"; }
std::string ReadMeName() { return Ansi("お読みください.txt"); }

// The Start-menu shortcuts of that name (MAPTUNE's by default): per machine or
// per user, wherever Windows Installer put it; each with the file it opens.
std::vector<std::pair<std::string, std::string>> Shortcuts(const std::string &strName = ShortcutName())
{
    std::vector<std::pair<std::string, std::string>> found;
    // Both menus are searched, so a shortcut present in each gives two entries and fails the tests
    // that expect one.
    for (int nFolder : {CSIDL_COMMON_PROGRAMS, CSIDL_PROGRAMS}) {
        char szDir[MAX_PATH] = {};
        SHGetFolderPathA(nullptr, nFolder, nullptr, 0, szDir);
        const std::string strLink = std::string(szDir) + "\\" + strName;
        if (!Exists(strLink))
            continue;
        // A link that exists but can't be resolved is still counted, with this text as its target.
        std::string strTarget = "(unreadable)";
        IShellLinkA *pLink = nullptr;
        // Needs COM on this thread, which the fixture's SetUp initializes.
        if (SUCCEEDED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkA,
                                       reinterpret_cast<void **>(&pLink)))) {
            IPersistFile *pFile = nullptr;
            if (SUCCEEDED(pLink->QueryInterface(IID_IPersistFile, reinterpret_cast<void **>(&pFile)))) {
                // IPersistFile takes wide paths only, unlike the other calls here.
                wchar_t wszLink[MAX_PATH];
                MultiByteToWideChar(CP_ACP, 0, strLink.c_str(), -1, wszLink, MAX_PATH);
                char szTarget[MAX_PATH] = {};
                if (SUCCEEDED(pFile->Load(wszLink, STGM_READ)) &&
                    SUCCEEDED(pLink->GetPath(szTarget, MAX_PATH, nullptr, 0)))
                    strTarget = szTarget;
                pFile->Release();
            }
            pLink->Release();
        }
        found.emplace_back(strLink, strTarget);
    }
    return found;
}

std::string StringValue(const char *pszKey, const char *pszName)
{
    const auto value = GetValue(HKEY_LOCAL_MACHINE, pszKey, pszName);
    // A missing value gives "(none)", which tests also use as the expected text for "not there".
    if (!value)
        return "(none)";
    // Going through c_str cuts the data at its first null, dropping the terminator that registry
    // strings are stored with.
    return std::string(value->data.c_str());
}

// Returns an empty string when the bytes aren't valid in the code page: the flag makes the first
// call return 0, and the second then has no room to write to. Empty input gives the same, so
// callers check the result for emptiness.
std::wstring Decode(UINT uCodePage, const std::string &strBytes)
{
    const int cch = MultiByteToWideChar(uCodePage, MB_ERR_INVALID_CHARS, strBytes.data(),
                                        static_cast<int>(strBytes.size()), nullptr, 0);
    std::wstring text(cch, L'\0');
    MultiByteToWideChar(uCodePage, MB_ERR_INVALID_CHARS, strBytes.data(), static_cast<int>(strBytes.size()),
                        text.data(), cch);
    return text;
}

// The installed read-me reads back through code page 932 as the UTF-8 source,
// with CRLF line ends and this version.
void ExpectShiftJisReadMe(const std::string &strPath)
{
    // ReadFile gives empty text for a missing file, so this covers both a missing and an empty
    // read-me.
    const std::string strBytes = ReadFile(strPath);
    ASSERT_FALSE(strBytes.empty()) << strPath;
    const std::wstring text = Decode(932, strBytes);
    ASSERT_FALSE(text.empty()) << "not Shift-JIS";
    std::wstring expected = Decode(CP_UTF8, ReadFile(WinPath(QUORLIN_README_SOURCE)));
    ASSERT_FALSE(expected.empty());
    const std::wstring version = Decode(CP_UTF8, QUORLIN_VERSION);
    const size_t nVersionAt = expected.find(L"@VERSION@");
    ASSERT_NE(nVersionAt, std::wstring::npos);
    // 9 is the length of "@VERSION@". Only the first occurrence is replaced.
    expected.replace(nVersionAt, 9, version);
    // The insertion moves the line feed to i + 1, so the search resumes at i + 2: "a\nb" is found
    // at 1, becomes "a\r\nb" and goes on at 3. A smaller step would find the same line feed again
    // without end.
    for (size_t i = 0; (i = expected.find(L'\n', i)) != std::wstring::npos; i += 2)
        expected.insert(i, 1, L'\r');
    EXPECT_TRUE(text == expected) << "the installed read-me differs from its source";
    // These two look for fixed passages in the installed text itself, so they fail even if the
    // source has lost them too.
    EXPECT_NE(text.find(L"［変更］"), std::wstring::npos);
    EXPECT_NE(text.find(L"バージョン " + version), std::wstring::npos);
}

// Works on the real installation of the Wine prefix, which the tests share, so it is cleared both
// before and after each of them. Two tests running at once would disturb each other.
class InstallTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Shortcuts creates shell link objects, which need COM on this thread.
        CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
        // An ASSERT inside Clean ends only Clean; as a fatal failure in SetUp it also keeps the
        // test body from running on a dirty machine.
        ASSERT_NO_FATAL_FAILURE(Clean());
    }
    void TearDown() override
    {
        Clean();
        CoUninitialize();
    }

    // Nothing of Quorlin left: no product, no files of earlier tests, no settings.
    static void Clean()
    {
        // Goes by product code, so an older version left by the upgrade test is removed as well.
        for (const std::string &strCode : InstalledProducts())
            EXPECT_EQ(Msiexec("/x " + strCode + " /qn"), 0) << "uninstalling " << strCode;
        // Uninstalling comes first; the folder and the key are then deleted because the
        // uninstaller keeps files and values that were added at run time.
        RemoveFolder(InstallDir());
        DeleteKeyTree(HKEY_LOCAL_MACHINE, kVendorKey);
        // The checks stop a test from passing on the remains of an earlier one.
        ASSERT_TRUE(InstalledProducts().empty()) << "a Quorlin product is still installed";
        ASSERT_FALSE(Exists(InstallDir())) << "the program folder is still there";
        ASSERT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, kVendorKey)) << "the settings key is still there";
    }

    static void ExpectInstalledFiles()
    {
        for (const char *pszName : kPrograms)
            ExpectCopyOf(InstallDir() + pszName, WinPath(QUORLIN_PROGRAM_DIR) + "\\" + pszName);
        for (const char *pszName : kDataFiles)
            ExpectCopyOf(InstallDir() + pszName, WinPath(QUORLIN_DATA_DIR) + "\\" + pszName);
        // The read-me is compared as text and not as a copy, since the installed one differs from
        // its source in encoding, line ends and version.
        ExpectShiftJisReadMe(InstallDir() + ReadMeName());
    }
};

TEST_F(InstallTest, SilentInstallPutsProgramsDataShortcutRunEntryAndDriverSettings)
{
    ASSERT_EQ(Install(g_strPackage, std::string("DEVICEINI=") + kCardIni), 0);

    ExpectInstalledFiles();
    const auto shortcuts = Shortcuts();
    // Asserted because the next check reads element 0.
    ASSERT_EQ(shortcuts.size(), 1u) << "one Start-menu entry named " << ShortcutName();
    // Windows paths ignore case, so the link's target may be spelled differently; -1 marks the
    // strings as null-terminated.
    EXPECT_EQ(CompareStringA(LOCALE_INVARIANT, NORM_IGNORECASE, shortcuts[0].second.c_str(), -1,
                             (InstallDir() + "MAPTUNE.exe").c_str(), -1),
              CSTR_EQUAL)
        << shortcuts[0].second;
    const auto readMeShortcuts = Shortcuts(ReadMeShortcutName());
    ASSERT_EQ(readMeShortcuts.size(), 1u) << "one Start-menu entry named " << ReadMeShortcutName();
    EXPECT_EQ(CompareStringA(LOCALE_INVARIANT, NORM_IGNORECASE, readMeShortcuts[0].second.c_str(), -1,
                             (InstallDir() + ReadMeName()).c_str(), -1),
              CSTR_EQUAL)
        << readMeShortcuts[0].second;
    // The command is stored in quotes, as the path to the program may contain spaces.
    EXPECT_EQ(StringValue(kRunKey, "Drovimax"), "\"" + InstallDir() + "Drovimax.exe\"");
    EXPECT_EQ(StringValue(kDriversKey, "DeviceINI"), kCardIni);

    const auto products = InstalledProducts();
    ASSERT_EQ(products.size(), 1u);
    EXPECT_EQ(ProductInfo(products[0], INSTALLPROPERTY_INSTALLEDPRODUCTNAME), Ansi("Quorlin データ放送受信ソフト"));
    EXPECT_EQ(ProductInfo(products[0], INSTALLPROPERTY_VERSIONSTRING), QUORLIN_VERSION);
}

TEST_F(InstallTest, WithoutDeviceIniTheDriverSettingsAreLeftAlone)
{
    // Nobody's value, then a value that the card's own setup wrote.
    for (const char *pszBefore : {"(none)", "C:\\card\\bt848.ini"}) {
        SCOPED_TRACE(pszBefore);
        // SetUp ran only once, so the second round has to clear the first one's value itself.
        ASSERT_NO_FATAL_FAILURE(Clean());
        // "(none)" is what StringValue returns for a missing value, so the same comparison serves
        // both rounds.
        if (std::string(pszBefore) != "(none)")
            SetString(HKEY_LOCAL_MACHINE, kDriversKey, "DeviceINI", pszBefore);
        ASSERT_EQ(Install(g_strPackage), 0);
        EXPECT_EQ(StringValue(kDriversKey, "DeviceINI"), pszBefore);
        ASSERT_EQ(Uninstall(), 0);
        // A value that the installer did not write must outlast the uninstall too.
        EXPECT_EQ(StringValue(kDriversKey, "DeviceINI"), pszBefore);
    }
}

TEST_F(InstallTest, InstalledMaptuneStartsToItsDialog)
{
    ASSERT_EQ(Install(g_strPackage), 0);
    ChildProcess maptune(InstallDir() + "MAPTUNE.exe");
    ASSERT_TRUE(maptune.Started()) << maptune.StartError();
    // "#32770" is the window class of standard Windows dialogs.
    HWND hDlg = WaitForTopLevelWindow(maptune.Id(), "#32770", Ansi("quorlin ＴＶセットアップ").c_str(), 10000);
    ASSERT_NE(hDlg, nullptr) << "no dialog from the installed MAPTUNE";
    EXPECT_TRUE(PressDialogButton(hDlg, IDCANCEL));
    // The program has to end before TearDown uninstalls it, as Windows doesn't delete a running
    // executable.
    EXPECT_TRUE(maptune.Wait(10000));
}

TEST_F(InstallTest, InstalledDriverDeliversFieldsToTheSampleReceiver)
{
    // The simulated card must be registered and its INI file in place before the receiver starts
    // and reaches them through the driver.
    ASSERT_EQ(SimCard_Register(nullptr), S_OK);
    CreateDirectoryA("C:\\pexdrv", nullptr);
    ASSERT_TRUE(CopyFileA((TestProgramDir() + "SimCard.ini").c_str(), kCardIni, FALSE));
    ASSERT_EQ(Install(g_strPackage, std::string("DEVICEINI=") + kCardIni), 0);

    // The sample built from the SDK, alone in its folder: pexdrv.dll and
    // kelpora.exe can only come from the installed folder, on the PATH.
    CreateDirectoryA("C:\\receiver", nullptr);
    ASSERT_TRUE(CopyFileA(WinPath(QUORLIN_SAMPLE_RECEIVER).c_str(), "C:\\receiver\\DemoReceiver.exe", FALSE));
    // Windows looks in the program's own folder before the PATH, so a copy there would hide the
    // installed driver.
    ASSERT_FALSE(Exists("C:\\receiver\\pexdrv.dll"));
    char szPath[4096] = {};
    GetEnvironmentVariableA("PATH", szPath, sizeof szPath);
    // The child inherits the environment at its start, so PATH is changed just around that and
    // then restored for the rest of the tests.
    SetEnvironmentVariableA("PATH", (InstallDir() + ";" + szPath).c_str());
    ChildProcess receiver("C:\\receiver\\DemoReceiver.exe", "1");
    SetEnvironmentVariableA("PATH", szPath);
    ASSERT_TRUE(receiver.Started()) << receiver.StartError();
    ASSERT_TRUE(receiver.Wait(60000));
    EXPECT_EQ(receiver.ExitCode(), 0u) << "no fields arrived through the installed driver";
    // Clean doesn't know this folder, so it is removed here.
    RemoveFolder("C:\\receiver\\");
}

TEST_F(InstallTest, UpgradeFromAnOlderVersionLeavesOneCopyAndKeepsSettings)
{
    ASSERT_EQ(Install(g_strOldPackage, std::string("DEVICEINI=") + kCardIni), 0);
    ASSERT_EQ(InstalledProducts().size(), 1u);
    // Kept to show later that the upgrade replaced the product instead of adding a second one.
    const std::string strOld = InstalledProducts()[0];
    // Stands for a file written by the programs, which the installer doesn't own and must leave
    // through the upgrade.
    WriteFile(InstallDir() + "ZEBTV.INI", "[ZEBTV]\r\nVHFTOWER=x\r\n");

    // DEVICEINI is deliberately not given: the value checked below has to come through from the
    // older installation.
    ASSERT_EQ(Install(g_strPackage), 0);

    const auto products = InstalledProducts();
    ASSERT_EQ(products.size(), 1u) << "one copy after the upgrade";
    EXPECT_NE(products[0], strOld);
    EXPECT_EQ(ProductInfo(products[0], INSTALLPROPERTY_VERSIONSTRING), QUORLIN_VERSION);
    ExpectInstalledFiles();
    EXPECT_EQ(Shortcuts().size(), 1u);
    EXPECT_EQ(StringValue(kRunKey, "Drovimax"), "\"" + InstallDir() + "Drovimax.exe\"");
    EXPECT_EQ(StringValue(kDriversKey, "DeviceINI"), kCardIni) << "the upgrade dropped the driver settings";
    EXPECT_EQ(ReadFile(InstallDir() + "ZEBTV.INI"), "[ZEBTV]\r\nVHFTOWER=x\r\n");

    // And the newer package refuses to be replaced by the older one.
    EXPECT_NE(Install(g_strOldPackage), 0);
    // The refused downgrade must also leave the installed product as it was, not just return an
    // error.
    EXPECT_EQ(InstalledProducts(), products);
}

TEST_F(InstallTest, RepairRestoresWhatWasLostAndKeepsDeviceIni)
{
    ASSERT_EQ(Install(g_strPackage, std::string("DEVICEINI=") + kCardIni), 0);
    // One file and one registry value are taken away, so the repair is tested for both kinds.
    ASSERT_TRUE(DeleteFileA((InstallDir() + "kelpora.exe").c_str()));
    DeleteValue(HKEY_LOCAL_MACHINE, kRunKey, "Drovimax");

    // What msiexec /famus does; Wine's msiexec has no /f of its own.
    ASSERT_EQ(Install(g_strPackage, "REINSTALL=ALL REINSTALLMODE=amus"), 0);

    ExpectInstalledFiles();
    EXPECT_EQ(StringValue(kRunKey, "Drovimax"), "\"" + InstallDir() + "Drovimax.exe\"");
    EXPECT_EQ(StringValue(kDriversKey, "DeviceINI"), kCardIni);
}

TEST_F(InstallTest, UninstallRemovesWhatItCreatedAndKeepsTheUsersData)
{
    ASSERT_EQ(Install(g_strPackage, std::string("DEVICEINI=") + kCardIni), 0);
    // What the programs write at run time, and the home location file.
    WriteFile(InstallDir() + "ZEBTV.INI", "[ZEBTV]\r\nChannel1=1,NHK\r\n");
    WriteFile(InstallDir() + "K7MAP.INI", "[K7Atlas]\r\nMyHomeLocation=1,2\r\n");
    // These values lie in the same key as DeviceINI but don't come from the installer: the
    // uninstall must take DeviceINI alone and leave the key with them.
    SetDword(HKEY_LOCAL_MACHINE, kDriversKey, "MixSet", 1);
    SetDword(HKEY_LOCAL_MACHINE, kDriversKey, "MixSetError", 0);
    SetDword(HKEY_LOCAL_MACHINE, kDriversKey, "VBIStatus", 1);

    ASSERT_EQ(Uninstall(), 0);

    EXPECT_TRUE(InstalledProducts().empty());
    for (const char *pszName : kPrograms)
        EXPECT_FALSE(Exists(InstallDir() + pszName)) << pszName;
    for (const char *pszName : kDataFiles)
        EXPECT_FALSE(Exists(InstallDir() + pszName)) << pszName;
    EXPECT_FALSE(Exists(InstallDir() + ReadMeName()));
    EXPECT_TRUE(Shortcuts().empty());
    EXPECT_TRUE(Shortcuts(ReadMeShortcutName()).empty());
    EXPECT_EQ(StringValue(kRunKey, "Drovimax"), "(none)");
    EXPECT_EQ(StringValue(kDriversKey, "DeviceINI"), "(none)");

    // The INI files are compared by content, so an emptied or rewritten file would fail as well.
    EXPECT_EQ(ReadFile(InstallDir() + "ZEBTV.INI"), "[ZEBTV]\r\nChannel1=1,NHK\r\n");
    EXPECT_EQ(ReadFile(InstallDir() + "K7MAP.INI"), "[K7Atlas]\r\nMyHomeLocation=1,2\r\n");
    for (const char *pszName : {"MixSet", "MixSetError", "VBIStatus"})
        EXPECT_TRUE(GetValue(HKEY_LOCAL_MACHINE, kDriversKey, pszName).has_value()) << pszName;
}

TEST_F(InstallTest, UninstallWithoutRunTimeDataLeavesNothingBehind)
{
    ASSERT_EQ(Install(g_strPackage, std::string("DEVICEINI=") + kCardIni), 0);
    ASSERT_EQ(Uninstall(), 0);
    // With nothing added at run time the folder and the key must go completely, the counterpart of
    // the test above, where user data keeps them.
    EXPECT_FALSE(Exists(InstallDir())) << "the program folder is left";
    EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, kDriversKey)) << "the driver settings key is left";
    EXPECT_EQ(StringValue(kRunKey, "Drovimax"), "(none)");
}

#ifdef QUORLIN_SHIPPED_PACKAGE
// A value of the registry view of 32-bit programs.
std::string StringValue32(const char *pszKey, const char *pszName)
{
    HKEY hKey = nullptr;
    // The flag selects the 32-bit view even from a 64-bit test, where a plain open would read the
    // 64-bit one.
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, pszKey, 0, KEY_READ | KEY_WOW64_32KEY, &hKey) != ERROR_SUCCESS)
        return "(none)";
    char szValue[MAX_PATH] = {};
    // One byte is held back so that the text stays terminated even if the stored data has no null
    // at its end.
    DWORD cb = sizeof szValue - 1;
    const LONG lResult = RegQueryValueExA(hKey, pszName, nullptr, nullptr, reinterpret_cast<BYTE *>(szValue), &cb);
    RegCloseKey(hKey);
    return lResult == ERROR_SUCCESS ? szValue : "(none)";
}

// The shipped package on 64-bit Windows: 32-bit programs, their folder and
// their registry view; nothing in the 64-bit ones.
TEST_F(InstallTest, TheShipped32BitPackageInstallsWhere32BitProgramsLive)
{
    char szDir[MAX_PATH] = {};
    SHGetFolderPathA(nullptr, CSIDL_PROGRAM_FILESX86, nullptr, 0, szDir);
    const std::string strDir = std::string(szDir) + "\\Quorlin\\";
    const std::string strShipped = WinPath(QUORLIN_SHIPPED_PACKAGE);
    // The built programs are expected beside the package; the + 1 keeps the backslash, so names
    // can be appended.
    const std::string strDist = strShipped.substr(0, strShipped.find_last_of('\\') + 1);
    ASSERT_EQ(Install(strShipped, std::string("DEVICEINI=") + kCardIni), 0);

    for (const char *pszName : kPrograms)
        ExpectCopyOf(strDir + pszName, strDist + pszName);
    for (const char *pszName : kDataFiles)
        EXPECT_TRUE(Exists(strDir + pszName)) << pszName;
    ExpectShiftJisReadMe(strDir + ReadMeName());
    // InstallDir gives the 64-bit folder here, as the test itself must be a 64-bit program for the
    // two folders to differ.
    EXPECT_FALSE(Exists(InstallDir())) << "in the folder of 64-bit programs";
    EXPECT_EQ(StringValue32(kRunKey, "Drovimax"), "\"" + strDir + "Drovimax.exe\"");
    EXPECT_EQ(StringValue32(kDriversKey, "DeviceINI"), kCardIni);
    // The plain StringValue reads the 64-bit view, where the package must have written nothing.
    EXPECT_EQ(StringValue(kRunKey, "Drovimax"), "(none)");
    EXPECT_EQ(StringValue(kDriversKey, "DeviceINI"), "(none)");

    // Uninstall() names the other package, so this one is removed by its own path.
    ASSERT_EQ(Msiexec("/x \"" + strShipped + "\" /qn"), 0);
    EXPECT_FALSE(Exists(strDir));
    EXPECT_EQ(StringValue32(kRunKey, "Drovimax"), "(none)");
    EXPECT_EQ(StringValue32(kDriversKey, "DeviceINI"), "(none)");
}
#endif

} // namespace
