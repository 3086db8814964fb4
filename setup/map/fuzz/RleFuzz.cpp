// Any bytes as a run-length bitmap of any small size: the sizes the program
// derives from the header must hold what it claims, and both decoders must
// stay inside both buffers and end with one of their stop codes.
#include "RleCodec.h"
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

void Check(bool bPromise)
{
    if (!bPromise)
        std::abort();
}

// The header fields a bitmap resource may claim, as the first 18 bytes give them.
void CheckHeaderSizes(const uint8_t *p)
{
    int32_t nWidth, nHeight;
    uint32_t nHeaderSize;
    uint16_t nBitCount;
    uint32_t nClrUsed;
    std::memcpy(&nWidth, p, 4);
    std::memcpy(&nHeight, p + 4, 4);
    std::memcpy(&nHeaderSize, p + 8, 4);
    std::memcpy(&nBitCount, p + 12, 2);
    std::memcpy(&nClrUsed, p + 14, 4);
    for (int nBits : {8, 4}) {
        size_t nStride;
        uint32_t nImage;
        if (DibDecodedSize(nWidth, nHeight, nBits, &nStride, &nImage)) {
            Check(nWidth > 0 && nHeight > 0 && nStride % 4 == 0);
            Check(nStride * 8 >= (uint64_t)nWidth * nBits && nStride * 8 < (uint64_t)nWidth * nBits + 32);
            Check((uint64_t)nStride * (uint64_t)nHeight == nImage);
        }
    }
    const size_t nSize = nHeaderSize & 0xFFFFF;
    const size_t nOffset = DibPixelOffset(nHeaderSize, nClrUsed, nBitCount, nSize);
    Check(nOffset == 0 || (nOffset <= nSize && nOffset >= nHeaderSize &&
                           nOffset - nHeaderSize == 4 * (uint64_t)DibColorCount(nClrUsed, nBitCount)));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *pData, size_t nSize)
{
    if (nSize < 2)
        return 0;
    if (nSize >= 18)
        CheckHeaderSizes(pData);
    // The first two bytes choose the size: widths 1..64, 1..15 rows (0 rows: none).
    const int32_t nWidth = (pData[0] & 63) + 1;
    const int32_t nRows = pData[1] & 15;
    pData += 2;
    nSize -= 2;
    // Exact-size copies, so that any read past the data is caught.
    std::vector<uint8_t> data(pData, pData + nSize);

    size_t nStride8 = 0, nStride4 = 0;
    uint32_t nImage8 = 0, nImage4 = 0;
    if (DibDecodedSize(nWidth, nRows, 8, &nStride8, &nImage8) != (nRows > 0) ||
        DibDecodedSize(nWidth, nRows, 4, &nStride4, &nImage4) != (nRows > 0))
        std::abort();
    std::vector<uint8_t> pixels8(nImage8), pixels4(nImage4);
    const RleStop stop8 = DecodeRle8(data.data(), data.size(), pixels8.data(), nStride8, (size_t)nRows);
    const RleStop stop4 = DecodeRle4(data.data(), data.size(), pixels4.data(), nStride4, (size_t)nRows);
    if (stop8 > RLE_PAST_IMAGE || stop4 > RLE_PAST_IMAGE)
        std::abort();
    return 0;
}
