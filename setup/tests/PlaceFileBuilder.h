// Builds place files in the layout MAPTUNE reads, for the tests.
#pragma once
#include <string>
#include <vector>

namespace placefixture {

// Serialises test prefectures and offices into the byte string of a place file, with the two
// counts ahead of the records, so that a test can feed the reader sound or deliberately wrong
// data.
struct Pref {
    std::string strName, strReading, strShort, strShortReading;
};
struct Office {
    int nPrefecture, nX, nY;
    std::string strName, strReading;
};

// The length takes one byte, so s may have at most 255 bytes.
inline std::string Text(const std::string &s) { return std::string(1, (char)s.size()) + s; }
// Low byte first: 5119, 0x13FF, becomes FF 13.
inline std::string U16(int n) { return std::string{(char)(n & 0xFF), (char)(n >> 8 & 0xFF)}; }

inline std::string PlaceFile(const std::vector<Pref> &prefs, const std::vector<Office> &offices)
{
    std::string file = "K7PL" + U16((int)prefs.size()) + U16((int)offices.size());
    for (const Pref &p : prefs)
        file += Text(p.strName) + Text(p.strReading) + Text(p.strShort) + Text(p.strShortReading);
    for (const Office &o : offices)
        file += std::string(1, (char)o.nPrefecture) + U16(o.nX) + U16(o.nY) + Text(o.strName) + Text(o.strReading);
    return file;
}

} // namespace placefixture
