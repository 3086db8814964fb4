#include "TowerDict.h"
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

// The readers take the dictionary as bytes in memory, as the program and the
// fuzzer do, or as a stdio file, for a file too large to read whole; both
// follow the rules of a disk file: any position at or past the end can be
// sought, reads there fail.
class FileSource {
public:
    explicit FileSource(FILE *pFile) : m_pFile(pFile) {}
    bool Read(void *pBuffer, size_t nSize) { return std::fread(pBuffer, 1, nSize, m_pFile) == nSize; }
    bool Seek(long nPos) { return std::fseek(m_pFile, nPos, SEEK_SET) == 0; }
    bool Skip(long nBytes) { return std::fseek(m_pFile, nBytes, SEEK_CUR) == 0; }
    void ClearError() { std::clearerr(m_pFile); }

private:
    FILE *m_pFile;
};

class MemorySource {
public:
    MemorySource(const unsigned char *pData, size_t nSize) : m_pData(pData), m_nSize(nSize) {}
    bool Read(void *pBuffer, size_t nSize)
    {
        if (nSize == 0)
            return true;
        // Comparing what is left with nSize avoids a sum that could overflow, and the first test
        // keeps the subtraction from wrapping. With 10 bytes and the position at 8, a read of 4
        // fails because 2 are left, and the position moves to 10.
        if (m_nPos >= m_nSize || m_nSize - m_nPos < nSize) {
            m_nPos = m_nPos < m_nSize ? m_nSize : m_nPos;  // a short read ends at the end
            return false;
        }
        std::memcpy(pBuffer, m_pData + m_nPos, nSize);
        m_nPos += nSize;
        return true;
    }
    bool Seek(long nPos)
    {
        if (nPos < 0)
            return false;
        m_nPos = (size_t)nPos;
        return true;
    }
    bool Skip(long nBytes) { return Seek((long)m_nPos + nBytes); }
    void ClearError() {}

private:
    const unsigned char *m_pData;
    size_t m_nSize;
    size_t m_nPos = 0;
};

template <class Source>
bool ReadU8(Source &source, unsigned *pnValue)
{
    unsigned char b;
    if (!source.Read(&b, 1))
        return false;
    *pnValue = b;
    return true;
}

// Little-endian unsigned of nBytes bytes.
template <class Source>
bool ReadUnsigned(Source &source, int nBytes, uint32_t *pnValue)
{
    // Room for four bytes, so nBytes must be 1 to 4; the power fields use 3.
    unsigned char ab[4];
    if (!source.Read(ab, nBytes))
        return false;
    // Works down from the last byte, the highest: the bytes 34 12 give 0x12 and then 0x1234.
    uint32_t n = 0;
    for (int i = nBytes - 1; i >= 0; --i)
        n = (n << 8) | ab[i];
    *pnValue = n;
    return true;
}

// Visits the tile offsets in index order and calls onTile(offset) with the
// file positioned at each tile record; onTile returns true to end the walk.
template <class Source, class OnTile>
void WalkTiles(Source &source, OnTile onTile)
{
    // The index has 1024 offsets of four bytes. An offset of 0 marks a tile without a record, and
    // an entry that cannot be read or reached costs only its own tile.
    for (long nIndex = 0; nIndex < kTileIndexSize; nIndex += 4) {
        // A failed read in the tile before may have left the end-of-file or error state set; each
        // tile starts without it.
        source.ClearError();
        uint32_t nOffset;
        if (!source.Seek(nIndex) || !ReadUnsigned(source, 4, &nOffset) || nOffset == 0)
            continue;
        // Offsets beyond what a long holds cannot be seeked to on a 32-bit system either.
        if (nOffset > 0x7FFFFFFF || !source.Seek((long)nOffset))
            continue;
        // Ending the walk leaves the source where onTile stopped reading, which Apply depends on.
        if (onTile(nOffset))
            return;
    }
}

// The position of the next entry after an entry at nPos whose length field
// reads nLength: the entry's bytes follow the 2-byte length field.
long NextEntry(long nPos, uint32_t nLength) { return nPos + 2 + (long)nLength; }

} // namespace

void ChannelTable::Reset()
{
    for (int i = 0; i < kSlotCount; ++i) {
        astrStation[i].clear();
        anChannel[i] = i + 1;
    }
}

void PlaceChannel(ChannelTable *pTable, const std::string &strStation, int nChannel)
{
    // A VHF channel replaces whatever its slot held. The number must be at least 1, as it is used
    // as an index right away; Apply turns 0 away beforehand.
    if (nChannel <= kLastVhfChannel) {
        pTable->astrStation[nChannel - 1] = strStation;
        pTable->anChannel[nChannel - 1] = nChannel;
        return;
    }
    // The whole table is searched for the station before a free slot is taken, or the same station
    // could end up in two slots.
    for (int i = 0; i < kSlotCount; ++i) {
        if (pTable->astrStation[i] == strStation) {
            pTable->anChannel[i] = nChannel;
            return;
        }
    }
    // Fills from the top: with slots 12 and 10 taken, the next new station goes to 11.
    for (int i = kSlotCount - 1; i >= 0; --i) {
        if (pTable->astrStation[i].empty()) {
            pTable->astrStation[i] = strStation;
            pTable->anChannel[i] = nChannel;
            return;
        }
    }
}

namespace {

template <class Source>
std::string FindBest(Source &source, long nHomeX, long nHomeY)
{
    std::string strBest;
    // Lies below every possible score, so even a tower with no power is chosen when it is the only
    // one.
    double dBestScore = -1.0;
    WalkTiles(source, [&](uint32_t nOffset) {
        uint32_t nCount, nOriginX, nOriginY, nWidth, nHeight, nReserved;
        // These fields add up to the 16 bytes of kTileHeaderSize, where the first tower entry
        // begins.
        if (!ReadUnsigned(source, 2, &nCount) || !ReadUnsigned(source, 4, &nOriginX) ||
            !ReadUnsigned(source, 4, &nOriginY) || !ReadUnsigned(source, 2, &nWidth) ||
            !ReadUnsigned(source, 2, &nHeight) || !ReadUnsigned(source, 2, &nReserved))
            return false;
        long nPos = (long)nOffset + kTileHeaderSize;
        for (uint32_t nTower = 0; nTower < nCount; ++nTower) {
            uint32_t nLength, nX, nY;
            unsigned nNameLength;
            if (!source.Seek(nPos) || !ReadUnsigned(source, 2, &nLength))
                break;
            // Worked out before the entry is parsed, so the next tower is found however much of
            // this one gets read. An entry at 100 with length 30 is followed by one at 132.
            nPos = NextEntry(nPos, nLength);
            if (!ReadUnsigned(source, 2, &nX) || !ReadUnsigned(source, 2, &nY) ||
                !ReadUnsigned(source, 2, &nReserved) || !ReadU8(source, &nNameLength) || nNameLength == 0)
                break;
            std::string strName(nNameLength, '\0');
            if (!source.Read(&strName[0], nNameLength))
                break;

            // The tower's power: the sum over its channels, as far as they read.
            double dPower = 0;
            unsigned nChannels = 0;
            // A failed read leaves the count at 0, and the tower is still ranked, with no power.
            ReadU8(source, &nChannels);
            for (unsigned nChannel = 0; nChannel < nChannels; ++nChannel) {
                unsigned nStationLength, nNumber;
                uint32_t nPower;
                if (!ReadU8(source, &nStationLength) || nStationLength == 0)
                    break;
                // A one-byte length is at most 255, so every station name fits. The name is read
                // only to get past it.
                char achStation[255];
                if (!source.Read(achStation, nStationLength))
                    break;
                if (!ReadU8(source, &nNumber) || !ReadUnsigned(source, 3, &nPower))
                    break;
                dPower += nPower;
            }

            // North-south distances weigh 0.8: a tile's dictionary units are
            // 16:15 for a 4:3 tile of square pixels.
            const uint32_t nTowerX = nOriginX + nX;
            // The tower's Y offset counts southward from the tile's origin, while dictionary Y
            // grows northward, hence the subtraction.
            const uint32_t nTowerY = nOriginY - nY;
            const double dx = (double)nHomeX - (double)nTowerX;
            const double dy = ((double)nHomeY - 0.2 * (double)nHomeY) - ((double)nTowerY - 0.2 * (double)nTowerY);
            const double d2 = dx * dx + dy * dy;
            // The score falls with the sixth power of the distance. A tower 30 units east and 50
            // north gives dx 30, dy 40 and d2 2500, and its power is divided by 2500 cubed. Nearer
            // than 10 units the score is fixed, which avoids dividing by zero and beats any tower
            // farther off: 255 channels of the largest 3-byte power sum to about 4.3e9, divided by
            // at least 1e6.
            const double dScore = d2 < 100 ? 1e10 : dPower / (d2 * d2 * d2);
            // On equal scores the later tower in file order wins, for instance when two lie within
            // 10 units of home.
            if (dScore >= dBestScore) {
                dBestScore = dScore;
                strBest = strName;
            }
        }
        return false;
    });
    return strBest;
}

template <class Source>
int Apply(ChannelTable *pTable, Source &source, const std::string &strTowerName)
{
    bool bFound = false;
    WalkTiles(source, [&](uint32_t nOffset) {
        unsigned char abHeader[kTileHeaderSize];
        if (!source.Read(abHeader, sizeof abHeader))
            return false;
        const unsigned nCount = abHeader[0] | (abHeader[1] << 8);
        long nPos = (long)nOffset + kTileHeaderSize;
        for (unsigned nTower = 0; nTower < nCount; ++nTower) {
            uint32_t nLength;
            unsigned nNameLength;
            if (!source.Seek(nPos) || !ReadUnsigned(source, 2, &nLength))
                return false;
            nPos = NextEntry(nPos, nLength);
            // Passes over the X, Y and reserved fields, two bytes each, which the search by name
            // does not need.
            if (!source.Skip(6) || !ReadU8(source, &nNameLength) || nNameLength == 0)
                return false;
            std::string strName(nNameLength, '\0');
            if (!source.Read(&strName[0], nNameLength))
                return false;
            if (strName == strTowerName) {
                bFound = true;
                return true;
            }
        }
        return false;
    });
    if (!bFound)
        return APPLY_NO_SUCH_TOWER;

    unsigned nChannels = 0;
    // A tower whose channel count is missing or 0 counts as done and leaves the table as it was.
    if (!ReadU8(source, &nChannels) || nChannels == 0)
        return APPLY_DONE;
    for (unsigned i = 0; i < nChannels; ++i) {
        unsigned nStationLength, nChannel;
        uint32_t nPower;
        if (!ReadU8(source, &nStationLength))
            return APPLY_NO_STATION_LENGTH;
        std::string strStation(nStationLength, '\0');
        if (nStationLength > 0 && !source.Read(&strStation[0], nStationLength))
            return APPLY_STATION_INCOMPLETE;
        // Channel 0 ends the merge here, which keeps PlaceChannel from indexing before the first
        // slot.
        if (!ReadU8(source, &nChannel) || nChannel < 1)
            return APPLY_NO_CHANNEL;
        // The power is not used, but its three bytes must be consumed to reach the next channel. A
        // channel is placed only once its whole entry has been read.
        if (!ReadUnsigned(source, 3, &nPower))
            return APPLY_POWER_INCOMPLETE;
        PlaceChannel(pTable, strStation, (int)nChannel);
    }
    return APPLY_DONE;
}

} // namespace

namespace {

// Reads the whole file into *pBytes; false when it holds nDiskWalkFrom bytes
// or more. (In chunks to its end: ftell is not among the C runtime functions
// the program may import.)
bool ReadWhole(FILE *pFile, long nDiskWalkFrom, std::vector<unsigned char> *pBytes)
{
    if (nDiskWalkFrom <= 0 || std::fseek(pFile, 0, SEEK_SET) != 0)
        return false;
    const size_t nChunk = 16 * 1024;
    for (;;) {
        const size_t nHave = pBytes->size();
        pBytes->resize(nHave + nChunk);
        const size_t nRead = std::fread(pBytes->data() + nHave, 1, nChunk, pFile);
        pBytes->resize(nHave + nRead);
        if (pBytes->size() >= (size_t)nDiskWalkFrom)
            return false;
        if (nRead < nChunk)
            return true;
    }
}

// A dictionary is small (the shipped ones under 30 KB): it is read whole in
// one go and walked in memory, as the fuzzer walks it, which under Wine takes
// a fraction of a millisecond where a seek and a read per field took several.
// A file of nDiskWalkFrom bytes or more (none of ours) is walked on disk.
template <class Walk>
auto WalkDictionary(FILE *pFile, long nDiskWalkFrom, Walk walk)
{
    std::vector<unsigned char> bytes;
    if (ReadWhole(pFile, nDiskWalkFrom, &bytes)) {
        MemorySource source(bytes.data(), bytes.size());
        return walk(source);
    }
    std::clearerr(pFile);
    FileSource source(pFile);
    return walk(source);
}

} // namespace

std::string FindBestTower(FILE *pFile, long nHomeX, long nHomeY, long nDiskWalkFrom)
{
    return WalkDictionary(pFile, nDiskWalkFrom, [&](auto &source) { return FindBest(source, nHomeX, nHomeY); });
}

std::string FindBestTower(const unsigned char *pData, size_t nSize, long nHomeX, long nHomeY)
{
    MemorySource source(pData, nSize);
    return FindBest(source, nHomeX, nHomeY);
}

int ApplyTowerChannels(ChannelTable *pTable, FILE *pFile, const std::string &strTowerName, long nDiskWalkFrom)
{
    return WalkDictionary(pFile, nDiskWalkFrom, [&](auto &source) { return Apply(pTable, source, strTowerName); });
}

int ApplyTowerChannels(ChannelTable *pTable, const unsigned char *pData, size_t nSize,
                       const std::string &strTowerName)
{
    // The block is borrowed as well and must stay valid until the call returns; the result codes
    // are the same as for a file.
    MemorySource source(pData, nSize);
    return Apply(pTable, source, strTowerName);
}

const char *TowerDictionaryName(int nBand) { return nBand == 1 ? "VMAP2CH.DIC" : "UMAP2CH.DIC"; }
