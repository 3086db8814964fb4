/*
 * Works out the sizes of 4 and 8 bit bitmaps and expands their run-length data into plain rows.
 * DecodeRle8 and DecodeRle4 share one loop, Decode, which reads codes of two bytes, checks each
 * against the data, row and image limits and leaves the writing to Format8 or Format4. The formats
 * check nothing themselves, so the limits must be tested before they are called. Nothing is kept
 * between calls, and rows written before an early stop remain.
 */
#include "RleCodec.h"
#include <cstring>

size_t DibStride8(int32_t nWidth)
{
    return nWidth > 0 ? (((size_t)nWidth + 3) & ~(size_t)3) : 0;
}

size_t DibStride4(int32_t nWidth)
{
    // Rounds the bits up to a multiple of 32: 9 pixels are 36 bits, rounded to 64, or 8 bytes.
    return nWidth > 0 ? ((((size_t)nWidth * 4 + 31) & ~(size_t)31) / 8) : 0;
}

uint32_t DibColorCount(uint32_t nClrUsed, uint16_t nBitCount)
{
    if (nClrUsed)
        return nClrUsed;
    return nBitCount <= 8 ? (uint32_t)1 << nBitCount : 0;
}

size_t DibPixelOffset(uint32_t nHeaderSize, uint32_t nClrUsed, uint16_t nBitCount, size_t nSize)
{
    // Summed in 64 bits, since a colour count of 0x40000000 times 4 would wrap to 0 in 32. A full
    // 8 bit table gives 40 + 1024 = 1064. An offset equal to nSize is accepted and leaves no pixel
    // bytes.
    const uint64_t nOffset = (uint64_t)nHeaderSize + 4 * (uint64_t)DibColorCount(nClrUsed, nBitCount);
    return nOffset <= nSize ? (size_t)nOffset : 0;
}

bool DibDecodedSize(int32_t nWidth, int32_t nHeight, int nBitCount, size_t *pnStride, uint32_t *pnImage)
{
    // Any count other than 8 is sized as 4 bits. The outputs are written only on success; 480 x
    // 360 at 8 bits gives 480 and 172800.
    const size_t nStride = nBitCount == 8 ? DibStride8(nWidth) : DibStride4(nWidth);
    if (nStride == 0 || nHeight <= 0 || (uint64_t)nStride * (uint64_t)nHeight > 0xFFFFFFFFu)
        return false;
    *pnStride = nStride;
    *pnImage = (uint32_t)(nStride * (uint64_t)nHeight);
    return true;
}

namespace {

// The frame both decoders share: codes, line ends, deltas and the bounds.
// Runs are delegated to the pixel format; x counts pixels against nLimit.
template <class Format>
RleStop Decode(const uint8_t *pData, size_t nSize, uint8_t *pPixels, size_t nStride, size_t nRows,
               size_t nLimit)
{
    // At the top of the loop nPos never exceeds nSize, so nSize - nPos cannot wrap, and x never
    // exceeds nLimit.
    size_t nRow = 0, x = 0, nPos = 0;
    for (;;) {
        if (nSize - nPos < 2)
            return RLE_OUT_OF_DATA;
        const unsigned nFirst = pData[nPos], nSecond = pData[nPos + 1];
        nPos += 2;
        if (nFirst > 0) {
            if (x + nFirst > nLimit)
                return RLE_PAST_ROW;
            if (nRow >= nRows)
                return RLE_PAST_IMAGE;
            Format::Fill(pPixels + nRow * nStride, x, nFirst, (uint8_t)nSecond);
            x += nFirst;
        } else if (nSecond == 0) {
            if (nRow >= nRows)
                return RLE_PAST_IMAGE;
            // May bring nRow to nRows: the end-of-bitmap code can still follow the last line end,
            // while a run there is refused.
            ++nRow;
            x = 0;
        } else if (nSecond == 1) {
            return RLE_END_OF_BITMAP;
        } else if (nSecond == 2) {
            if (nSize - nPos < 2)
                return RLE_OUT_OF_DATA;
            // A delta moves right and on by rows without writing, so skipped pixels keep the zeros
            // of the block. Unlike a line end, it may not land just past the last row.
            x += pData[nPos];
            nRow += pData[nPos + 1];
            nPos += 2;
            if (x > nLimit)
                return RLE_PAST_ROW;
            if (nRow >= nRows)
                return RLE_PAST_IMAGE;
        } else {
            // Second bytes from 3 up count pixels stored literally after the code.
            if (x + nSecond > nLimit)
                return RLE_PAST_ROW;
            const size_t nBytes = Format::AbsoluteBytes(nSecond);
            if (nSize - nPos < nBytes)
                return RLE_OUT_OF_DATA;
            if (nRow >= nRows)
                return RLE_PAST_IMAGE;
            Format::Copy(pPixels + nRow * nStride, x, nSecond, pData + nPos);
            x += nSecond;
            // Absolute runs are padded to 16 bits; a missing pad byte ends the data anyway.
            nPos += nBytes + (nBytes & 1);
            // Without this clamp a missing pad byte would leave nPos one past nSize, and the next
            // subtraction would wrap to a huge size.
            if (nPos > nSize)
                nPos = nSize;
        }
    }
}

struct Format8 {
    static size_t AbsoluteBytes(unsigned nCount) { return nCount; }
    static void Fill(uint8_t *pRow, size_t x, unsigned nCount, uint8_t nValue)
    {
        std::memset(pRow + x, nValue, nCount);
    }
    static void Copy(uint8_t *pRow, size_t x, unsigned nCount, const uint8_t *pSrc)
    {
        std::memcpy(pRow + x, pSrc, nCount);
    }
};

struct Format4 {
    static size_t AbsoluteBytes(unsigned nCount) { return (nCount + 1) / 2; }
    // Pixel p lives in byte p / 2, high nibble when p is even.
    static void Put(uint8_t *pRow, size_t p, unsigned nValue)
    {
        // Keeps the neighbouring pixel's nibble. nValue must be below 16, or an odd pixel would
        // spill into it.
        uint8_t &b = pRow[p / 2];
        b = (p & 1) ? (uint8_t)((b & 0xF0) | nValue) : (uint8_t)((b & 0x0F) | (nValue << 4));
    }
    // An encoded run alternates the high and the low nibble of the value,
    // starting with the high one whatever the column's parity.
    static void Fill(uint8_t *pRow, size_t x, unsigned nCount, uint8_t nValue)
    {
        const unsigned hi = nValue >> 4, lo = nValue & 0x0F;
        size_t i = 0;
        // Value 0xAB, 4 pixels from x = 3: A goes to pixel 3, the byte 0xBA to pixels 4 and 5, and
        // the loop below puts B in pixel 6. The count is at least 1 here, so nCount - i cannot
        // wrap.
        if (x & 1) {  // odd start: write one pixel, then whole bytes of the swapped pair
            Put(pRow, x, hi);
            i = 1;
        }
        const size_t nPairs = (nCount - i) / 2;
        const uint8_t nByte = (x & 1) ? (uint8_t)((lo << 4) | hi) : nValue;
        std::memset(pRow + (x + i) / 2, nByte, nPairs);
        for (i += nPairs * 2; i < nCount; ++i)
            Put(pRow, x + i, (i & 1) ? lo : hi);
    }
    static void Copy(uint8_t *pRow, size_t x, unsigned nCount, const uint8_t *pSrc)
    {
        // Whole bytes fit only with an even start and count; an odd count copied this way would
        // overwrite the pixel after the run with the spare nibble.
        if (!(x & 1) && !(nCount & 1)) {
            std::memcpy(pRow + x / 2, pSrc, nCount / 2);
            return;
        }
        for (unsigned i = 0; i < nCount; ++i) {
            const uint8_t b = pSrc[i / 2];
            Put(pRow, x + i, (i & 1) ? (b & 0x0F) : (b >> 4));
        }
    }
};

} // namespace

RleStop DecodeRle8(const uint8_t *pData, size_t nSize, uint8_t *pPixels, size_t nStride, size_t nRows)
{
    return Decode<Format8>(pData, nSize, pPixels, nStride, nRows, nStride);
}

RleStop DecodeRle4(const uint8_t *pData, size_t nSize, uint8_t *pPixels, size_t nStride, size_t nRows)
{
    // The limit counts pixels, two to a byte: a stride of 8 allows 16.
    return Decode<Format4>(pData, nSize, pPixels, nStride, nRows, 2 * nStride);
}
