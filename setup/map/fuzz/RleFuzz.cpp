// Any bytes as run-length data for a bitmap of any small size: both decoders
// must stay inside both buffers and end with one of their stop codes.
#include "RleCodec.h"
#include <cstdint>
#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *pData, size_t nSize)
{
    if (nSize < 2)
        return 0;
    // The first two bytes choose the size: widths 1..64, 0..15 rows.
    const int32_t nWidth = (pData[0] & 63) + 1;
    const size_t nRows = pData[1] & 15;
    pData += 2;
    nSize -= 2;
    // Exact-size copies, so that any read past the data is caught.
    std::vector<uint8_t> data(pData, pData + nSize);

    std::vector<uint8_t> pixels8(DibStride8(nWidth) * nRows);
    const RleStop stop8 = DecodeRle8(data.data(), data.size(), pixels8.data(), DibStride8(nWidth), nRows);
    std::vector<uint8_t> pixels4(DibStride4(nWidth) * nRows);
    const RleStop stop4 = DecodeRle4(data.data(), data.size(), pixels4.data(), DibStride4(nWidth), nRows);
    if (stop8 > RLE_PAST_IMAGE || stop4 > RLE_PAST_IMAGE)
        std::abort();
    return 0;
}
