// Run-length decoding of device-independent bitmaps (RLE8 and RLE4) into a
// zero-filled block of bottom-up rows. No Windows headers: the host build
// tests and fuzzes it.
#pragma once
#include <cstddef>
#include <cstdint>

// How a decoding ended. Stopping early is not an error for the caller (the
// block keeps what was decoded); tests and the artwork checks tell them apart.
enum RleStop {
    RLE_END_OF_BITMAP = 0,  // the end-of-bitmap code
    RLE_OUT_OF_DATA,        // a code or its operands would be read past the data
    RLE_PAST_ROW,           // a run or delta would go past the padded row end
    RLE_PAST_IMAGE,         // a run, line end or delta past the last row
};

// Bytes per row of an uncompressed bitmap of that width: 8 and 4 bits per
// pixel, rows padded to 4 bytes. 0 for widths that are not positive.
size_t DibStride8(int32_t nWidth);
size_t DibStride4(int32_t nWidth);

// Colour table entries of a header: biClrUsed, or 2^biBitCount when that is 0
// and the bit count is at most 8, else none.
uint32_t DibColorCount(uint32_t nClrUsed, uint16_t nBitCount);

// Where the pixels of a bitmap resource (a header of nHeaderSize bytes, its
// colour table, the pixels; nSize bytes in all) start; 0 when the header and
// table claim more than the resource holds.
size_t DibPixelOffset(uint32_t nHeaderSize, uint32_t nClrUsed, uint16_t nBitCount, size_t nSize);

// The plain bitmap that an RLE8 (nBitCount 8) or RLE4 (4) bitmap of that size
// decodes into: bytes a row and in all. False for sizes that are not positive
// or whose image would not fit in 32 bits, which no bitmap of ours comes near.
bool DibDecodedSize(int32_t nWidth, int32_t nHeight, int nBitCount, size_t *pnStride, uint32_t *pnImage);

// Decode into pPixels (nRows rows of nStride bytes, already zero-filled).
// Runs are bounded by the padded stride and never leave either buffer.
RleStop DecodeRle8(const uint8_t *pData, size_t nSize, uint8_t *pPixels, size_t nStride, size_t nRows);
RleStop DecodeRle4(const uint8_t *pData, size_t nSize, uint8_t *pPixels, size_t nStride, size_t nRows);
