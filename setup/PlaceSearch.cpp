/*
 * Ranks the places of a book against a typed Shift-JIS text and formats a place for display.
 * FindPlaces trims the text, marks the prefectures it names, files each matching place under its
 * best kind of match, and then joins the kinds in enum order. No state is kept between calls.
 */
#include "PlaceSearch.h"
#include <cstring>

namespace {

// Kinds of match, best first.
enum { MATCH_EXACT, MATCH_NAME_START, MATCH_READING_START, MATCH_PREFECTURE, MATCH_KINDS };

const char kWideSpace[] = "\x81\x40";  // "　"

bool IsLeadByte(unsigned char c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }

// The text without the ASCII and full-width spaces around it.
std::string Trimmed(const char *pszText)
{
    std::string text(pszText);
    size_t nStart = 0;
    for (;;) {
        if (nStart < text.size() && text[nStart] == ' ')
            nStart += 1;
        else if (text.compare(nStart, 2, kWideSpace) == 0)
            nStart += 2;
        else
            break;
    }
    // Trailing spaces: walk the characters, remembering where the last run of spaces began.
    size_t nEnd = nStart, i = nStart;
    // The walk goes forward because the second byte of a character can be 0x81: in 83 81 40, a
    // two-byte character followed by "@", a backward scan would take 81 40 for a wide space.
    while (i < text.size()) {
        // A lead byte that ends the text counts as one byte, so i never passes the end.
        const size_t nChar = IsLeadByte((unsigned char)text[i]) && i + 1 < text.size() ? 2 : 1;
        const bool bSpace = text[i] == ' ' || text.compare(i, 2, kWideSpace) == 0;
        i += nChar;
        if (!bSpace)
            nEnd = i;
    }
    return text.substr(nStart, nEnd - nStart);
}

bool StartsWith(const std::string &str, const std::string &prefix)
{
    return str.size() >= prefix.size() && std::memcmp(str.data(), prefix.data(), prefix.size()) == 0;
}

} // namespace

std::vector<int> FindPlaces(const PlaceBook &book, const char *pszText, size_t nMax)
{
    std::vector<int> found;
    const std::string text = Trimmed(pszText);
    if (text.empty() || nMax == 0)
        return found;
    std::vector<bool> namedPrefecture(book.prefectures.size());
    for (size_t i = 0; i < book.prefectures.size(); ++i) {
        const Prefecture &pref = book.prefectures[i];
        // Only a whole name or reading counts here; the beginning of a prefecture's name selects
        // nothing.
        namedPrefecture[i] = text == pref.strName || text == pref.strShort || text == pref.strReading ||
                             text == pref.strShortReading;
    }
    std::vector<int> kinds[MATCH_KINDS];
    for (size_t i = 0; i < book.places.size(); ++i) {
        const Place &place = book.places[i];
        int nKind = MATCH_KINDS;
        // The first test that holds decides the kind, so a place lands in one list at most and the
        // result has no duplicates.
        if (place.strName == text)
            nKind = MATCH_EXACT;
        else if (StartsWith(place.strName, text))
            nKind = MATCH_NAME_START;
        else if (StartsWith(place.strReading, text))
            nKind = MATCH_READING_START;
        else if (namedPrefecture[place.nPrefecture])
            nKind = MATCH_PREFECTURE;
        // Each kind stops at nMax by itself. With nMax 5, three name matches and five reading
        // matches give the three, then the first two readings.
        if (nKind < MATCH_KINDS && kinds[nKind].size() < nMax)
            kinds[nKind].push_back((int)i);
    }
    for (const std::vector<int> &kind : kinds)
        for (size_t k = 0; k < kind.size() && found.size() < nMax; ++k)
            found.push_back(kind[k]);
    return found;
}

std::string PlaceRowText(const PlaceBook &book, const Place &place)
{
    return book.prefectures[place.nPrefecture].strName + " " + place.strName;
}
