/*
 * Reads map tiles and tower marks from two files that both begin with a 32 x 32 table of 4-byte
 * offsets, then ranks marks by power and nearness to a click. Numbers are assembled byte by byte,
 * little-endian, so neither alignment nor host byte order matters. Tile reads check the grid,
 * follow the table entry and then read on from there. Ranking keeps pointers to the marks, so
 * their lists must stay unchanged while the candidates are in use.
 */
#include "MapStore.h"
#include <cstring>

namespace {

// Works from the last byte down: 34 12 gives 0x12, then 0x1234.
uint32_t Little(const uint8_t *p, int nBytes)
{
    uint32_t n = 0;
    for (int i = nBytes - 1; i >= 0; --i)
        n = (n << 8) | p[i];
    return n;
}

// nBytes must be 1 to 4, the size of the buffer. A short read leaves *pnValue untouched.
bool ReadLittle(FILE *pFile, int nBytes, uint32_t *pnValue)
{
    uint8_t ab[4];
    if (std::fread(ab, 1, nBytes, pFile) != (size_t)nBytes)
        return false;
    *pnValue = Little(ab, nBytes);
    return true;
}

void PutLittle32(uint8_t *p, uint32_t n)
{
    for (int i = 0; i < 4; ++i)
        p[i] = (uint8_t)(n >> (8 * i));
}

// Seeking past the end of a file normally succeeds, so a truncated record is noticed at the next
// read, not here.
bool Skip(FILE *pFile, long nBytes) { return std::fseek(pFile, nBytes, SEEK_CUR) == 0; }

bool InGrid(int nX, int nY) { return nX >= 0 && nX < kMapGrid && nY >= 0 && nY < kMapGrid; }

// Seeks to the record that the table entry of tile (nX, nY) names; false for
// an entry of 0 or one that cannot be read or followed.
bool SeekTile(FILE *pFile, int nX, int nY)
{
    // Tile (1, 2) has entry 2 * 32 + 1 = 65, at byte 260. The caller must have checked the grid,
    // or the seek would land on another tile's entry or outside the table.
    uint32_t nOffset;
    if (std::fseek(pFile, (long)(nY * kMapGrid + nX) * 4, SEEK_SET) != 0 || !ReadLittle(pFile, 4, &nOffset) ||
        nOffset == 0)
        return false;
    // A long has 32 bits on Windows, where a larger offset would turn negative.
    return nOffset <= 0x7FFFFFFF && std::fseek(pFile, (long)nOffset, SEEK_SET) == 0;
}

} // namespace

// The returned reference holds only until the list grows again or is cleared, as growing can move
// the marks.
TowerMark &TowerList::Append(const TowerMark &mark)
{
    if (m_marks.size() == m_marks.capacity())
        m_marks.reserve(m_marks.size() + 10);
    m_marks.push_back(mark);
    return m_marks.back();
}

bool ReadMapHeader(FILE *pFile, uint8_t *pHeader)
{
    std::memset(pHeader, 0, kMapHeaderSize);
    std::clearerr(pFile);
    if (std::fseek(pFile, kMapHeaderOffset, SEEK_SET) != 0 ||
        std::fread(pHeader, 1, kMapHeaderSize, pFile) < (size_t)kMapInfoHeaderSize)
        return false;
    // The tile size is written over whatever the file says, before the checks, so a wrong size
    // there does not reject the file. The positive height means rows run bottom-up.
    PutLittle32(pHeader + 4, kMapTileWidth);
    PutLittle32(pHeader + 8, kMapTileHeight);
    const uint32_t nClrUsed = Little(pHeader + 32, 4);
    return Little(pHeader, 4) == kMapInfoHeaderSize && Little(pHeader + 12, 2) == 1 &&
           Little(pHeader + 14, 2) == 8 && Little(pHeader + 16, 4) == 0 && (nClrUsed == 0 || nClrUsed == 256);
}

bool ReadMapTile(FILE *pFile, int nX, int nY, uint8_t *pTile)
{
    std::clearerr(pFile);
    return InGrid(nX, nY) && SeekTile(pFile, nX, nY) &&
           std::fread(pTile, 1, kMapTileBytes, pFile) == (size_t)kMapTileBytes;
}

// Half the divisor is added before the truncating division: 7 * 3 / 2 becomes (21 + 1) / 2 = 11,
// and -7 * 3 / 2 gives -11. A result of -1 can also be a true quotient.
int32_t MulDivRound(int32_t nA, int32_t nB, int32_t nC)
{
    if (nC == 0)
        return -1;
    int64_t nProduct = (int64_t)nA * nB;
    int64_t nDivisor = nC;
    if (nDivisor < 0) {
        // Flipping both signs keeps the quotient and leaves the rounding only the product's sign
        // to consider.
        nProduct = -nProduct;
        nDivisor = -nDivisor;
    }
    const int64_t nResult = (nProduct >= 0 ? nProduct + nDivisor / 2 : nProduct - nDivisor / 2) / nDivisor;
    return (nResult > 2147483647 || nResult < -2147483647) ? -1 : (int32_t)nResult;
}

void LoadTileTowers(FILE *pFile, int nX, int nY, TowerList *pList)
{
    pList->Clear();
    std::clearerr(pFile);
    if (!InGrid(nX, nY) || !SeekTile(pFile, nX, nY))
        return;
    uint32_t nTowers, nWidth, nHeight;
    // towerCount, originX and originY (not needed here), width, height, reserved.
    if (!ReadLittle(pFile, 2, &nTowers) || !Skip(pFile, 8) || !ReadLittle(pFile, 2, &nWidth) ||
        !ReadLittle(pFile, 2, &nHeight) || !Skip(pFile, 2))
        return;
    for (uint32_t i = 0; i < nTowers; ++i) {
        // The entries follow each other; entryLength is not needed to find the next.
        uint32_t nTx, nTy, nNameLength, nChannels;
        // The fields are read strictly in file order, so one skip of the wrong length would shift
        // everything after it.
        if (!Skip(pFile, 2) || !ReadLittle(pFile, 2, &nTx) || !ReadLittle(pFile, 2, &nTy) || !Skip(pFile, 2) ||
            !ReadLittle(pFile, 1, &nNameLength) || nNameLength < 1)
            return;
        // The length is a single byte, at most 255, so the name fits; it is stored by length,
        // without a terminator.
        char szName[256];
        if (std::fread(szName, 1, nNameLength, pFile) != nNameLength || !ReadLittle(pFile, 1, &nChannels) ||
            nChannels < 1)
            return;
        // Scales the position to the tile: x 80 in a width of 160 gives 5120 * 80 / 160 = 2560,
        // the middle. The mark goes in with power 0 and keeps that if its channels cannot be read
        // whole.
        TowerMark &mark = pList->Append({std::string(szName, nNameLength),
                                         MulDivRound(kMarkUnitsX, (int32_t)nTx, (int32_t)nWidth),
                                         MulDivRound(kMarkUnitsY, (int32_t)nTy, (int32_t)nHeight), 0});
        uint32_t nPower = 0;
        for (uint32_t c = 0; c < nChannels; ++c) {
            uint32_t nStationLength, nChannelPower;
            if (!ReadLittle(pFile, 1, &nStationLength) || !Skip(pFile, (long)nStationLength + 1) ||
                !ReadLittle(pFile, 3, &nChannelPower))
                return;
            nPower += nChannelPower;
        }
        mark.nPower = (int32_t)nPower;
    }
}

double MarkScore(const TowerMark &mark, int32_t nClickX32, int32_t nClickY32, int nCol, int nRow)
{
    // 64-bit: a damaged dictionary may place a mark far outside its tile.
    const int64_t dx = (int64_t)nCol * kMarkUnitsX + mark.nPx - nClickX32;
    const int64_t dy = (int64_t)nRow * kMarkUnitsY + mark.nPy - nClickY32;
    const int64_t d2 = dx * dx + dy * dy;
    // Returning here also keeps a zero distance out of the division below.
    if (d2 < 32)
        return kScoreAtClick;
    const double d = (double)d2;
    // d is already the squared distance, so its cube is the sixth power: power 1000 at 320 units
    // scores 1000 / 102400^3, about 9.3e-13.
    return (double)mark.nPower / (d * d * d);
}

void AddCandidate(const TowerMark *apCandidate[], double adScore[], int *pnCandidates, const TowerMark &mark,
                  int32_t nClickX32, int32_t nClickY32, int nCol, int nRow)
{
    const double dScore = MarkScore(mark, nClickX32, nClickY32, nCol, nRow);
    if (dScore < kMinScore)
        return;
    int nAt = 0;
    // Stops at the first strictly lower score: a new 5 among 9, 5, 5, 1 lands at index 3, behind
    // its equals.
    while (nAt < *pnCandidates && !(dScore > adScore[nAt]))
        ++nAt;
    if (nAt == kMaxCandidates)
        return;
    // While there is room the count grows; once full, the last candidate is overwritten by the
    // shift.
    const int nLast = *pnCandidates < kMaxCandidates ? (*pnCandidates)++ : kMaxCandidates - 1;
    for (int i = nLast; i > nAt; --i) {
        apCandidate[i] = apCandidate[i - 1];
        adScore[i] = adScore[i - 1];
    }
    apCandidate[nAt] = &mark;
    adScore[nAt] = dScore;
}
