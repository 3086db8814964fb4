// The place file "TVPLACE.DIC": the prefectures and every municipal and ward
// office of Japan with its reading and its position on the map, for finding
// a home by name. No Windows headers: the host build tests and fuzzes it.
#pragma once
#include <cstddef>
#include <cstdio>
#include <string>
#include <vector>

extern const char g_szPlaceFileName[];  // "TVPLACE.DIC"

constexpr size_t kMaxPlaceText = 40;          // bytes of one name or reading
constexpr size_t kMaxPlaceFileBytes = 1 << 20; // more is not read
constexpr int kMaxPrefectures = 64;
constexpr int kMaxPlaces = 8192;

struct Prefecture {
    std::string strName;          // Shift-JIS, 鹿児島県
    std::string strReading;       // かごしまけん
    std::string strShort;         // 鹿児島
    std::string strShortReading;  // かごしま
};

struct Place {
    int nPrefecture;         // index into the prefectures
    int nX, nY;              // map pixel of the office: 0..5119 east, 0..3839 south
    std::string strName;     // 鹿児島市, a ward with its city: 札幌市中央区
    std::string strReading;  // かごしまし
};

struct PlaceBook {
    std::vector<Prefecture> prefectures;
    std::vector<Place> places;
};

// Reads the file's bytes into the book (emptied first). A damaged record
// ends its list with what was read before it; with the prefectures cut short,
// offices naming a prefecture that was not read are damaged too.
void ParsePlaceFile(const unsigned char *pData, size_t nSize, PlaceBook *pBook);

// Reads an open file whole (at most kMaxPlaceFileBytes) and parses it.
void ReadPlaceFile(FILE *pFile, PlaceBook *pBook);
