// The run-length decoders on small hand-made streams: codes, bounds, padding
// and the nibble order of RLE4.
#include "RleCodec.h"
#include <gtest/gtest.h>
#include <vector>

namespace {

// Feeds short hand-made byte streams to DecodeRle8 and DecodeRle4 and compares both the stop code
// and the pixels left in the buffer. The tests of stride, colour count, pixel offset and image
// size come first, since Run8 and Run4 size their buffers with the same stride helpers. Both
// runners hand back a Decoded over a buffer that starts as zeros, so a pixel that no code wrote
// reads 0. The stride travels with the pixels because At8 and At4 need it to find a row.
struct Decoded {
    RleStop stop;
    size_t nStride;
    std::vector<uint8_t> pixels;
    // Pixel (x, row) of an 8-bit or 4-bit result; row 0 is the first (bottom) row.
    int At8(size_t x, size_t row) const { return pixels[row * nStride + x]; }
    // Two pixels share a byte and the even column sits in the high nibble: x = 3 reads the low
    // nibble of byte 1.
    int At4(size_t x, size_t row) const
    {
        const uint8_t b = pixels[row * nStride + x / 2];
        return (x & 1) ? (b & 0x0F) : (b >> 4);
    }
};

// The decoder is told the padded stride and not the width, so nWidth limits a row only after
// rounding up. The initial stop code is overwritten by the decoder's answer.
Decoded Run8(std::vector<uint8_t> data, int32_t nWidth, size_t nRows)
{
    Decoded d{RLE_END_OF_BITMAP, DibStride8(nWidth), {}};
    d.pixels.assign(d.nStride * nRows, 0);
    d.stop = DecodeRle8(data.data(), data.size(), d.pixels.data(), d.nStride, nRows);
    return d;
}

Decoded Run4(std::vector<uint8_t> data, int32_t nWidth, size_t nRows)
{
    Decoded d{RLE_END_OF_BITMAP, DibStride4(nWidth), {}};
    d.pixels.assign(d.nStride * nRows, 0);
    d.stop = DecodeRle4(data.data(), data.size(), d.pixels.data(), d.nStride, nRows);
    return d;
}

TEST(RleStride, PaddedToFourBytes)
{
    // Width 9 needs 9 bytes at 8 bits, padded to 12, and 5 bytes at 4 bits, padded to 8. A zero or
    // negative width gives stride 0.
    const struct { int32_t w; size_t s8, s4; } cases[] = {
        {1, 4, 4}, {4, 4, 4}, {5, 8, 4}, {8, 8, 4}, {9, 12, 8}, {33, 36, 20}, {101, 104, 52}, {0, 0, 0}, {-3, 0, 0},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(DibStride8(c.w), c.s8) << c.w;
        EXPECT_EQ(DibStride4(c.w), c.s4) << c.w;
    }
}

TEST(RleColorCount, UsedOrPowerOfTwo)
{
    // A non-zero used count is returned as it is, even at 24 bits; zero means two to the power of
    // the bit count, except at 24 bits, where there is no table.
    EXPECT_EQ(DibColorCount(4, 4), 4u);
    EXPECT_EQ(DibColorCount(0, 4), 16u);
    EXPECT_EQ(DibColorCount(0, 8), 256u);
    EXPECT_EQ(DibColorCount(0, 24), 0u);
    EXPECT_EQ(DibColorCount(7, 24), 7u);
}

TEST(RlePixelOffset, AfterTheHeaderAndTableOrNoneWhenTheyClaimTooMuch)
{
    // The offset is header + 4 * colours: 40 + 4 * 4 = 56. It may equal the size (104 of 104) but
    // not exceed it (104 of 103 gives 0). The last two cases would wrap in 32-bit arithmetic to
    // the small offsets 48 and 40, which would look valid.
    const struct { uint32_t header, used; uint16_t bits; size_t size, offset; } cases[] = {
        {40, 4, 4, 100, 56},  {40, 0, 4, 104, 104}, {40, 0, 4, 103, 0},   {40, 0, 8, 1064, 1064},
        {40, 0, 24, 40, 40},  {124, 2, 1, 200, 132}, {40, 0xFFFFFFFF, 8, 1u << 20, 0},
        {0xFFFFFFF0, 16, 4, 1u << 20, 0}, {40, 0x40000000, 8, 1u << 20, 0},
    };
    for (const auto &c : cases)
        EXPECT_EQ(DibPixelOffset(c.header, c.used, c.bits, c.size), c.offset)
            << c.header << " " << c.used << " " << c.bits << " " << c.size;
}

TEST(RleDecodedSize, RowsOfPaddedStrideWithinFourGigabytes)
{
    // The image size must fit 32 bits: 65536 * 65535 is 0xFFFF0000 and passes, while 65536 * 65536
    // is one past the range. Width 0x7FFFFFFF pads to 0x80000000, so two rows already overflow.
    const struct { int32_t width, height; int bits; bool ok; size_t stride; uint32_t image; } cases[] = {
        {480, 360, 8, true, 480, 172800}, {5, 2, 8, true, 8, 16},       {5, 2, 4, true, 4, 8},
        {101, 21, 4, true, 52, 1092},     {0, 10, 8, false, 0, 0},       {10, 0, 8, false, 0, 0},
        {10, -1, 8, false, 0, 0},         {-5, 10, 4, false, 0, 0},      {65536, 65535, 8, true, 65536, 0xFFFF0000u},
        {65536, 65536, 8, false, 0, 0},   {0x7FFFFFFF, 2, 8, false, 0, 0},
    };
    for (const auto &c : cases) {
        size_t nStride = 0;
        uint32_t nImage = 0;
        EXPECT_EQ(DibDecodedSize(c.width, c.height, c.bits, &nStride, &nImage), c.ok)
            << c.width << " x " << c.height << " at " << c.bits;
        // The stride and image size are compared only on success; the zeros in the failing cases
        // are never checked.
        if (c.ok) {
            EXPECT_EQ(nStride, c.stride) << c.width << " x " << c.height << " at " << c.bits;
            EXPECT_EQ(nImage, c.image) << c.width << " x " << c.height << " at " << c.bits;
        }
    }
}

TEST(Rle8, RunsLineEndsAndEndOfBitmap)
{
    // Row 0: 3 x 5, then 2 x 9; row 1: absolute 1 2 3 (odd: one pad byte) then 1 x 4.
    const Decoded d = Run8({3, 5, 2, 9, 0, 0, 0, 3, 1, 2, 3, 0xEE, 1, 4, 0, 1}, 6, 2);
    EXPECT_EQ(d.stop, RLE_END_OF_BITMAP);
    // Width 6 pads to 8 bytes a row. Were the pad byte not skipped, 0xEE 1 would be taken as a run
    // of 238 pixels.
    const std::vector<uint8_t> expect = {5, 5, 5, 9, 9, 0, 0, 0, 1, 2, 3, 4, 0, 0, 0, 0};
    EXPECT_EQ(d.pixels, expect);
}

TEST(Rle8, EvenAbsoluteRunHasNoPad)
{
    // Skipping a pad here would read 7 0 as the next code, a run of 7 from column 4 that overruns
    // the 8-byte row.
    const Decoded d = Run8({0, 4, 1, 2, 3, 4, 1, 7, 0, 1}, 8, 1);
    EXPECT_EQ(d.stop, RLE_END_OF_BITMAP);
    const std::vector<uint8_t> expect = {1, 2, 3, 4, 7, 0, 0, 0};
    EXPECT_EQ(d.pixels, expect);
}

TEST(Rle8, EarlyEndOfBitmapLeavesRowsZero)
{
    // The run 4 8 after the end code must stay unread.
    const Decoded d = Run8({4, 6, 0, 1, 4, 8}, 4, 3);
    EXPECT_EQ(d.stop, RLE_END_OF_BITMAP);
    const std::vector<uint8_t> expect = {6, 6, 6, 6, 0, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(d.pixels, expect);
}

TEST(Rle8, RunsAreBoundedByThePaddedStride)
{
    // Width 5 pads to 8: a run of 8 fills the pad, a run of 9 stops before writing.
    const Decoded fits = Run8({8, 1, 0, 1}, 5, 1);
    EXPECT_EQ(fits.stop, RLE_END_OF_BITMAP);
    EXPECT_EQ(fits.pixels, std::vector<uint8_t>(8, 1));

    // Seven pixels are in place and two more would make nine, so the second run is refused whole:
    // the last byte stays 0 although one pixel would have fitted.
    const Decoded over = Run8({7, 1, 2, 2, 0, 1}, 5, 1);
    EXPECT_EQ(over.stop, RLE_PAST_ROW);
    EXPECT_EQ(over.pixels, (std::vector<uint8_t>{1, 1, 1, 1, 1, 1, 1, 0}));

    const Decoded absOver = Run8({5, 1, 0, 4, 1, 2, 3, 4, 0, 1}, 5, 1);
    EXPECT_EQ(absOver.stop, RLE_PAST_ROW);
    EXPECT_EQ(absOver.At8(5, 0), 0);
}

TEST(Rle8, DeltaPlacesPixels)
{
    // Deltas are relative to the current position. A delta of 0 0 moves nothing, so 4 lands in
    // column 1; the delta 1 1 then goes from column 2 of row 0 to column 3 of row 1.
    const Decoded d = Run8({1, 3, 0, 2, 0, 0, 1, 4, 0, 2, 1, 1, 1, 5, 0, 1}, 4, 2);
    EXPECT_EQ(d.stop, RLE_END_OF_BITMAP);
    EXPECT_EQ(d.pixels, (std::vector<uint8_t>{3, 4, 0, 0, 0, 0, 0, 5}));
}

TEST(Rle8, StopsAtTheImageAndDataBounds)
{
    const struct {
        const char *what;
        std::vector<uint8_t> data;
        RleStop stop;
    } cases[] = {
        {"delta past the last row", {1, 9, 0, 2, 0, 2, 1, 8, 0, 1}, RLE_PAST_IMAGE},
        {"delta past the row end", {0, 2, 5, 0, 1, 8, 0, 1}, RLE_PAST_ROW},
        {"line end on the last row, then a run", {0, 0, 0, 0, 1, 8}, RLE_PAST_IMAGE},
        {"line end past the last row", {0, 0, 0, 0, 0, 0}, RLE_PAST_IMAGE},
        {"no end of bitmap", {2, 7}, RLE_OUT_OF_DATA},
        {"half a code", {2, 7, 1}, RLE_OUT_OF_DATA},
        {"delta without operands", {0, 2, 1}, RLE_OUT_OF_DATA},
        {"absolute run cut short", {0, 3, 1, 2}, RLE_OUT_OF_DATA},
        {"empty", {}, RLE_OUT_OF_DATA},
    };
    // Width 4 needs no padding, so a row ends at exactly four pixels and the image after two rows.
    for (const auto &c : cases) {
        const Decoded d = Run8(c.data, 4, 2);
        EXPECT_EQ(d.stop, c.stop) << c.what;
    }
    // Nothing of a cut absolute run is written.
    EXPECT_EQ(Run8({0, 3, 1, 2}, 4, 2).pixels, std::vector<uint8_t>(8, 0));
}

TEST(Rle4, EncodedRunAlternatesNibblesFromTheHighOne)
{
    // Five pixels of 0x12 from column 1: 1 2 1 2 1; column 0 and 6 stay 0.
    const Decoded d = Run4({0, 2, 1, 0, 5, 0x12, 0, 1}, 8, 1);
    EXPECT_EQ(d.stop, RLE_END_OF_BITMAP);
    // The nibbles alternate by position in the run, not by column: column 1 is the low half of its
    // byte yet takes the high nibble of 0x12.
    const int expect[8] = {0, 1, 2, 1, 2, 1, 0, 0};
    for (int x = 0; x < 8; ++x)
        EXPECT_EQ(d.At4(x, 0), expect[x]) << x;
}

TEST(Rle4, EncodedRunFromEvenColumnKeepsTheNextNibble)
{
    // The odd run ends in the high half of byte 1, giving 0xAB 0xA0; writing the whole byte would
    // put a stray 0xB in column 3.
    const Decoded d = Run4({3, 0xAB, 0, 1}, 8, 1);
    const int expect[8] = {0xA, 0xB, 0xA, 0, 0, 0, 0, 0};
    for (int x = 0; x < 8; ++x)
        EXPECT_EQ(d.At4(x, 0), expect[x]) << x;
}

TEST(Rle4, AbsoluteRunAtAnOddColumn)
{
    // 3 pixels 3 4 5 from column 1, two data bytes, no pad; then 1 x 0x77.
    const Decoded d = Run4({0, 2, 1, 0, 0, 3, 0x34, 0x50, 1, 0x77, 0, 1}, 8, 1);
    EXPECT_EQ(d.stop, RLE_END_OF_BITMAP);
    // Starting at an odd column, each source nibble lands in the opposite half of its byte, giving
    // 0x03 0x45 0x70. The low nibble of 0x50 is filler and is not drawn.
    const int expect[8] = {0, 3, 4, 5, 7, 0, 0, 0};
    for (int x = 0; x < 8; ++x)
        EXPECT_EQ(d.At4(x, 0), expect[x]) << x;
}

TEST(Rle4, AbsoluteRunPaddedToSixteenBits)
{
    // 5 pixels take 3 bytes and a pad byte.
    const Decoded d = Run4({0, 5, 0x12, 0x34, 0x56, 0xFF, 2, 0x99, 0, 1}, 8, 1);
    EXPECT_EQ(d.stop, RLE_END_OF_BITMAP);
    // An unskipped pad would turn 0xFF 2 into a run of 255 pixels.
    const int expect[8] = {1, 2, 3, 4, 5, 9, 9, 0};
    for (int x = 0; x < 8; ++x)
        EXPECT_EQ(d.At4(x, 0), expect[x]) << x;
}

TEST(Rle4, LimitIsTwiceTheStrideInPixels)
{
    // Width 3 pads to 4 bytes = 8 pixels.
    EXPECT_EQ(Run4({8, 0x11, 0, 1}, 3, 1).stop, RLE_END_OF_BITMAP);
    EXPECT_EQ(Run4({9, 0x11, 0, 1}, 3, 1).stop, RLE_PAST_ROW);
    // A delta may land on column 8, just past the last pixel, as long as nothing is drawn there;
    // column 9 is refused.
    EXPECT_EQ(Run4({0, 2, 8, 0, 0, 1}, 3, 1).stop, RLE_END_OF_BITMAP);
    EXPECT_EQ(Run4({0, 2, 9, 0, 0, 1}, 3, 1).stop, RLE_PAST_ROW);
    EXPECT_EQ(Run4({4, 0x11, 0, 5, 1, 2, 3, 0, 0, 1}, 3, 1).stop, RLE_PAST_ROW);
}

TEST(Rle4, SecondRowAfterLineEnd)
{
    // The line end returns to column 0 of the next row, and the run of three gives 7 8 7, leaving
    // column 3 at 0.
    const Decoded d = Run4({2, 0x56, 0, 0, 3, 0x78, 0, 1}, 4, 2);
    EXPECT_EQ(d.stop, RLE_END_OF_BITMAP);
    EXPECT_EQ(d.At4(0, 0), 5);
    EXPECT_EQ(d.At4(1, 0), 6);
    EXPECT_EQ(d.At4(0, 1), 7);
    EXPECT_EQ(d.At4(1, 1), 8);
    EXPECT_EQ(d.At4(2, 1), 7);
    EXPECT_EQ(d.At4(3, 1), 0);
}

} // namespace
