#include "TowerDict.h"
#include <cstdint>

namespace {

bool ReadBytes(FILE *pFile, void *pBuffer, size_t nSize)
{
    return std::fread(pBuffer, 1, nSize, pFile) == nSize;
}

bool ReadU8(FILE *pFile, unsigned *pnValue)
{
    unsigned char b;
    if (!ReadBytes(pFile, &b, 1))
        return false;
    *pnValue = b;
    return true;
}

// Little-endian unsigned of nBytes bytes.
bool ReadUnsigned(FILE *pFile, int nBytes, uint32_t *pnValue)
{
    unsigned char ab[4];
    if (!ReadBytes(pFile, ab, nBytes))
        return false;
    uint32_t n = 0;
    for (int i = nBytes - 1; i >= 0; --i)
        n = (n << 8) | ab[i];
    *pnValue = n;
    return true;
}

// Visits the tile offsets in index order and calls onTile(offset) with the
// file positioned at each tile record; onTile returns true to end the walk.
template <class OnTile>
void WalkTiles(FILE *pFile, OnTile onTile)
{
    for (long nIndex = 0; nIndex < kTileIndexSize; nIndex += 4) {
        std::clearerr(pFile);
        uint32_t nOffset;
        if (std::fseek(pFile, nIndex, SEEK_SET) != 0 || !ReadUnsigned(pFile, 4, &nOffset) || nOffset == 0)
            continue;
        // Offsets beyond what a long holds cannot be seeked to on a 32-bit system either.
        if (nOffset > 0x7FFFFFFF || std::fseek(pFile, (long)nOffset, SEEK_SET) != 0)
            continue;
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
    if (nChannel <= kLastVhfChannel) {
        pTable->astrStation[nChannel - 1] = strStation;
        pTable->anChannel[nChannel - 1] = nChannel;
        return;
    }
    for (int i = 0; i < kSlotCount; ++i) {
        if (pTable->astrStation[i] == strStation) {
            pTable->anChannel[i] = nChannel;
            return;
        }
    }
    for (int i = kSlotCount - 1; i >= 0; --i) {
        if (pTable->astrStation[i].empty()) {
            pTable->astrStation[i] = strStation;
            pTable->anChannel[i] = nChannel;
            return;
        }
    }
}

std::string FindBestTower(FILE *pFile, long nHomeX, long nHomeY)
{
    std::string strBest;
    double dBestScore = -1.0;
    WalkTiles(pFile, [&](uint32_t nOffset) {
        uint32_t nCount, nOriginX, nOriginY, nWidth, nHeight, nReserved;
        if (!ReadUnsigned(pFile, 2, &nCount) || !ReadUnsigned(pFile, 4, &nOriginX) ||
            !ReadUnsigned(pFile, 4, &nOriginY) || !ReadUnsigned(pFile, 2, &nWidth) ||
            !ReadUnsigned(pFile, 2, &nHeight) || !ReadUnsigned(pFile, 2, &nReserved))
            return false;
        long nPos = (long)nOffset + kTileHeaderSize;
        for (uint32_t nTower = 0; nTower < nCount; ++nTower) {
            uint32_t nLength, nX, nY;
            unsigned nNameLength;
            if (std::fseek(pFile, nPos, SEEK_SET) != 0 || !ReadUnsigned(pFile, 2, &nLength))
                break;
            nPos = NextEntry(nPos, nLength);
            if (!ReadUnsigned(pFile, 2, &nX) || !ReadUnsigned(pFile, 2, &nY) ||
                !ReadUnsigned(pFile, 2, &nReserved) || !ReadU8(pFile, &nNameLength) || nNameLength == 0)
                break;
            std::string strName(nNameLength, '\0');
            if (!ReadBytes(pFile, &strName[0], nNameLength))
                break;

            // The tower's power: the sum over its channels, as far as they read.
            double dPower = 0;
            unsigned nChannels = 0;
            ReadU8(pFile, &nChannels);
            for (unsigned nChannel = 0; nChannel < nChannels; ++nChannel) {
                unsigned nStationLength, nNumber;
                uint32_t nPower;
                if (!ReadU8(pFile, &nStationLength) || nStationLength == 0)
                    break;
                char achStation[255];
                if (!ReadBytes(pFile, achStation, nStationLength))
                    break;
                if (!ReadU8(pFile, &nNumber) || !ReadUnsigned(pFile, 3, &nPower))
                    break;
                dPower += nPower;
            }

            // North-south distances weigh 0.8: a tile's dictionary units are
            // 16:15 for a 4:3 tile of square pixels.
            const uint32_t nTowerX = nOriginX + nX;
            const uint32_t nTowerY = nOriginY - nY;
            const double dx = (double)nHomeX - (double)nTowerX;
            const double dy = ((double)nHomeY - 0.2 * (double)nHomeY) - ((double)nTowerY - 0.2 * (double)nTowerY);
            const double d2 = dx * dx + dy * dy;
            const double dScore = d2 < 100 ? 1e10 : dPower / (d2 * d2 * d2);
            if (dScore >= dBestScore) {
                dBestScore = dScore;
                strBest = strName;
            }
        }
        return false;
    });
    return strBest;
}

int ApplyTowerChannels(ChannelTable *pTable, FILE *pFile, const std::string &strTowerName)
{
    bool bFound = false;
    WalkTiles(pFile, [&](uint32_t nOffset) {
        unsigned char abHeader[kTileHeaderSize];
        if (!ReadBytes(pFile, abHeader, sizeof abHeader))
            return false;
        const unsigned nCount = abHeader[0] | (abHeader[1] << 8);
        long nPos = (long)nOffset + kTileHeaderSize;
        for (unsigned nTower = 0; nTower < nCount; ++nTower) {
            uint32_t nLength;
            unsigned nNameLength;
            if (std::fseek(pFile, nPos, SEEK_SET) != 0 || !ReadUnsigned(pFile, 2, &nLength))
                return false;
            nPos = NextEntry(nPos, nLength);
            if (std::fseek(pFile, 6, SEEK_CUR) != 0 || !ReadU8(pFile, &nNameLength) || nNameLength == 0)
                return false;
            std::string strName(nNameLength, '\0');
            if (!ReadBytes(pFile, &strName[0], nNameLength))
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
    if (!ReadU8(pFile, &nChannels) || nChannels == 0)
        return APPLY_DONE;
    for (unsigned i = 0; i < nChannels; ++i) {
        unsigned nStationLength, nChannel;
        uint32_t nPower;
        if (!ReadU8(pFile, &nStationLength))
            return APPLY_NO_STATION_LENGTH;
        std::string strStation(nStationLength, '\0');
        if (nStationLength > 0 && !ReadBytes(pFile, &strStation[0], nStationLength))
            return APPLY_STATION_INCOMPLETE;
        if (!ReadU8(pFile, &nChannel) || nChannel < 1)
            return APPLY_NO_CHANNEL;
        if (!ReadUnsigned(pFile, 3, &nPower))
            return APPLY_POWER_INCOMPLETE;
        PlaceChannel(pTable, strStation, (int)nChannel);
    }
    return APPLY_DONE;
}

const char *TowerDictionaryName(int nBand) { return nBand == 1 ? "VMAP2CH.DIC" : "UMAP2CH.DIC"; }
