// The shipped program carries its bitmaps: every picture the panes and the
// overview name is a bitmap resource of MAPTUNE.exe, at its binding size.
#include <windows.h>
#include <gtest/gtest.h>
#include <string>

namespace {

TEST(ProgramArt, EveryPictureIsAResourceOfTheProgram)
{
    char szPath[MAX_PATH];
    GetModuleFileNameA(nullptr, szPath, MAX_PATH);
    std::string path(szPath);
    path = path.substr(0, path.find_last_of('\\') + 1) + "MAPTUNE.exe";
    HMODULE hModule = LoadLibraryExA(path.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_NE(hModule, nullptr) << path;
    const struct { const char *name; LONG w, h; WORD bits; DWORD compression; } pictures[] = {
        {"CLUP", 32, 34, 4, BI_RLE4},    {"CLDOWN", 32, 33, 4, BI_RLE4},    {"CLLEFT", 34, 32, 4, BI_RLE4},
        {"CLRIGHT", 33, 32, 4, BI_RLE4}, {"MAPOK", 101, 21, 4, BI_RLE4},    {"MAPCAN", 101, 21, 4, BI_RLE4},
        {"MAPFIND", 101, 21, 4, BI_RLE4},
        {"MAPMOVE", 101, 101, 4, BI_RLE4}, {"MADO", 93, 16, 4, BI_RLE4},    {"JMAP", 480, 360, 8, BI_RLE8},
        {"DUMMY", 48, 48, 4, BI_RGB},
    };
    for (const auto &p : pictures) {
        HRSRC hInfo = FindResourceA(hModule, p.name, (LPCSTR)RT_BITMAP);
        ASSERT_NE(hInfo, nullptr) << p.name;
        const BITMAPINFOHEADER *pHeader = (const BITMAPINFOHEADER *)LockResource(LoadResource(hModule, hInfo));
        ASSERT_NE(pHeader, nullptr) << p.name;
        EXPECT_EQ(pHeader->biSize, 40u) << p.name;
        EXPECT_EQ(pHeader->biWidth, p.w) << p.name;
        EXPECT_EQ(pHeader->biHeight, p.h) << p.name;
        EXPECT_EQ(pHeader->biBitCount, p.bits) << p.name;
        EXPECT_EQ(pHeader->biCompression, p.compression) << p.name;
        EXPECT_GT(SizeofResource(hModule, hInfo), 40u + 4 * 4) << p.name;
    }
    // The window class looks for an icon of this name and must not find one.
    EXPECT_EQ(FindResourceA(hModule, "MAPTUNE", (LPCSTR)RT_GROUP_ICON), nullptr);
    FreeLibrary(hModule);
}

} // namespace
