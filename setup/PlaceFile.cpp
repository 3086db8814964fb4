/*
 * Turns the bytes of the place file into lists of prefectures and offices. ReadPlaceFile collects
 * the bytes and ParsePlaceFile walks them with a Cursor: magic, two counts, the prefectures, then
 * the offices. The first read that fails ends the parse, and the whole records before it are kept.
 */
#include "PlaceFile.h"
#include "MapProjection.h"
#include <algorithm>
#include <cstring>

const char g_szPlaceFileName[] = "TVPLACE.DIC";

namespace {

const char kMagic[4] = {'K', '7', 'P', 'L'};

// Each read checks m_nLeft before it touches the data. A failed Text may already have used its
// length byte, so parsing cannot resume after a failure.
class Cursor {
public:
    Cursor(const unsigned char *pData, size_t nSize) : m_pData(pData), m_nLeft(nSize) {}
    bool U8(unsigned *pn)
    {
        if (m_nLeft < 1)
            return false;
        *pn = m_pData[0];
        Advance(1);
        return true;
    }
    bool U16(unsigned *pn)
    {
        // The low byte comes first: 0x34 0x12 gives 0x1234.
        if (m_nLeft < 2)
            return false;
        *pn = m_pData[0] | (unsigned)m_pData[1] << 8;
        Advance(2);
        return true;
    }
    // A text: a length byte (1..kMaxPlaceText) and that many bytes.
    bool Text(std::string *pstr)
    {
        unsigned n;
        if (!U8(&n) || n < 1 || n > kMaxPlaceText || n > m_nLeft)
            return false;
        pstr->assign(reinterpret_cast<const char *>(m_pData), n);
        Advance(n);
        return true;
    }
    bool Bytes(const void *pExpected, size_t n)
    {
        if (m_nLeft < n || std::memcmp(m_pData, pExpected, n) != 0)
            return false;
        Advance(n);
        return true;
    }

private:
    void Advance(size_t n)
    {
        m_pData += n;
        m_nLeft -= n;
    }
    const unsigned char *m_pData;
    size_t m_nLeft;
};

} // namespace

void ParsePlaceFile(const unsigned char *pData, size_t nSize, PlaceBook *pBook)
{
    pBook->prefectures.clear();
    pBook->places.clear();
    Cursor in(pData, nSize);
    unsigned nPrefectures, nPlaces;
    if (!in.Bytes(kMagic, sizeof kMagic) || !in.U16(&nPrefectures) || !in.U16(&nPlaces))
        return;
    // A count above 64 stops at 64 entries; the size check below then fails and no offices are
    // read.
    for (unsigned i = 0; i < nPrefectures && i < (unsigned)kMaxPrefectures; ++i) {
        Prefecture pref;
        if (!in.Text(&pref.strName) || !in.Text(&pref.strReading) || !in.Text(&pref.strShort) ||
            !in.Text(&pref.strShortReading))
            break;
        pBook->prefectures.push_back(pref);
    }
    // Offices follow the whole prefecture list: with it cut short, where they start is unknown.
    if (pBook->prefectures.size() != nPrefectures)
        return;
    for (unsigned i = 0; i < nPlaces && i < (unsigned)kMaxPlaces; ++i) {
        Place place;
        unsigned nPref, nX, nY;
        // The index is checked against the list just read, so nPrefecture can be used on it
        // directly.
        if (!in.U8(&nPref) || nPref >= pBook->prefectures.size() || !in.U16(&nX) || !in.U16(&nY) ||
            nX >= (unsigned)mapgrid::kMapWidthPx || nY >= (unsigned)mapgrid::kMapHeightPx ||
            !in.Text(&place.strName) || !in.Text(&place.strReading))
            break;
        place.nPrefecture = (int)nPref;
        place.nX = (int)nX;
        place.nY = (int)nY;
        pBook->places.push_back(place);
    }
}

void ReadPlaceFile(FILE *pFile, PlaceBook *pBook)
{
    std::vector<unsigned char> data;
    unsigned char chunk[4096];
    size_t nRead;
    // The limit is 256 full chunks, so the cut matters only after a short read. A read error ends
    // the loop like the end of the file.
    while (data.size() < kMaxPlaceFileBytes && (nRead = std::fread(chunk, 1, sizeof chunk, pFile)) > 0)
        data.insert(data.end(), chunk, chunk + std::min(nRead, kMaxPlaceFileBytes - data.size()));
    ParsePlaceFile(data.data(), data.size(), pBook);
}
