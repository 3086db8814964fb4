// Decoding to plain bitmaps, drawing, palettes, label text and the window
// liveness test, painted into memory contexts and read back pixel by pixel.
#include "DibCanvas.h"
#include "DibDraw.h"
#include <gtest/gtest.h>
#include <vector>

namespace {

// Differs from the colours in kColors, so a pixel still holding it was not painted.
const COLORREF kGround = RGB(0x11, 0x22, 0x33);

// A bitmap in memory: header, colour table, pixel data.
struct Dib {
    std::vector<BYTE> bytes;
    // Bytes of header plus colour table. It locates the pixel data, and it also serves as the
    // block size given to CreateDibPalette.
    DWORD nDataOffset;
    // Points into the vector, so the result is good only while this Dib lives and its bytes are
    // not resized.
    const BITMAPINFO *Info() const { return (const BITMAPINFO *)bytes.data(); }
    const BYTE *Data() const { return bytes.data() + nDataOffset; }
    DWORD DataSize() const { return (DWORD)(bytes.size() - nDataOffset); }
};

// Builds the packed layout of header, colour table and data. Colours beyond the table are dropped,
// and table entries without a colour stay zero from the resize. The size arguments go into the
// header unchecked, so a test can claim dimensions that the data does not match.
Dib MakeDib(int nWidth, int nHeight, WORD nBits, DWORD nCompression, const std::vector<COLORREF> &colors,
            const std::vector<BYTE> &data, DWORD nClrUsed = 0)
{
    BITMAPINFOHEADER bih = {};
    bih.biSize = sizeof(bih);
    bih.biWidth = nWidth;
    bih.biHeight = nHeight;
    bih.biPlanes = 1;
    bih.biBitCount = nBits;
    bih.biCompression = nCompression;
    bih.biSizeImage = (DWORD)data.size();
    bih.biXPelsPerMeter = 2835;
    bih.biClrUsed = nClrUsed;
    // A zero nClrUsed means a full table: 8 bits give 256 entries, so the data starts at 40 + 1024
    // = 1064. With nClrUsed 5 it starts at 60.
    const size_t nTable = nClrUsed ? nClrUsed : ((size_t)1 << nBits);
    Dib d;
    d.bytes.resize(sizeof(bih) + 4 * nTable);
    memcpy(d.bytes.data(), &bih, sizeof(bih));
    for (size_t i = 0; i < colors.size() && i < nTable; ++i) {
        // RGBQUAD stores blue first, while a COLORREF has red in its low byte, so the channels are
        // taken out one by one.
        RGBQUAD q = {GetBValue(colors[i]), GetGValue(colors[i]), GetRValue(colors[i]), 0};
        memcpy(&d.bytes[sizeof(bih) + 4 * i], &q, 4);
    }
    d.nDataOffset = (DWORD)d.bytes.size();
    d.bytes.insert(d.bytes.end(), data.begin(), data.end());
    return d;
}

const std::vector<COLORREF> kColors = {RGB(0, 0, 0), RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 255),
                                       RGB(255, 255, 255)};

TEST(DecodeRleDib, BuildsAPlainHeaderWithTheSameColours)
{
    // 5 x 2 RLE8: bottom row 1 1 2 2 3, top row 4 x 5.
    const Dib d = MakeDib(5, 2, 8, BI_RLE8, kColors, {2, 1, 2, 2, 1, 3, 0, 0, 5, 4, 0, 1}, 5);
    BITMAPINFO *pInfo;
    BYTE *pBits;
    DecodeRleDib(&d.Info()->bmiHeader, d.Data(), d.DataSize(), &pInfo, &pBits);
    ASSERT_TRUE(pInfo && pBits);
    EXPECT_EQ(pInfo->bmiHeader.biCompression, (DWORD)BI_RGB);
    EXPECT_EQ(pInfo->bmiHeader.biBitCount, 8);
    // A row of 5 one-byte pixels is padded to a multiple of 4, giving 8 bytes, whatever the length
    // of the compressed data was.
    EXPECT_EQ(pInfo->bmiHeader.biSizeImage, 16u);  // 2 rows of 8 bytes
    EXPECT_EQ(pInfo->bmiHeader.biWidth, 5);
    EXPECT_EQ(pInfo->bmiHeader.biClrUsed, 5u);
    EXPECT_EQ(pInfo->bmiHeader.biXPelsPerMeter, 2835);
    EXPECT_EQ(0, memcmp(pInfo->bmiColors, d.bytes.data() + 40, 5 * 4));
    // The block comes from the process heap and is exactly header plus five colours. The pixels
    // are a second block, so the caller frees both.
    EXPECT_EQ(HeapSize(GetProcessHeap(), 0, pInfo), (SIZE_T)(40 + 5 * 4));
    // Pairs are count and index: 2,1 2,2 1,3 fill the bottom row, 0,0 ends it, 5,4 fills the top
    // row and 0,1 ends the bitmap. Rows stay bottom first, with three zero padding bytes each.
    const BYTE expect[16] = {1, 1, 2, 2, 3, 0, 0, 0, 4, 4, 4, 4, 4, 0, 0, 0};
    EXPECT_EQ(0, memcmp(pBits, expect, 16));
    HeapFree(GetProcessHeap(), 0, pInfo);
    HeapFree(GetProcessHeap(), 0, pBits);
}

TEST(DecodeRleDib, Rle4GivesFourBitRows)
{
    // 0,2,1,0 is a delta that moves one pixel right and no rows up. Then 5,0x12 writes five pixels
    // alternating 1,2,1,2,1. The row is 0 1 2 1 2 1 0 0 0, which packs two pixels to a byte as 01
    // 21 21 00 00 before padding.
    const Dib d = MakeDib(9, 1, 4, BI_RLE4, kColors, {0, 2, 1, 0, 5, 0x12, 0, 1}, 16);
    BITMAPINFO *pInfo;
    BYTE *pBits;
    DecodeRleDib(&d.Info()->bmiHeader, d.Data(), d.DataSize(), &pInfo, &pBits);
    ASSERT_TRUE(pInfo && pBits);
    EXPECT_EQ(pInfo->bmiHeader.biBitCount, 4);
    EXPECT_EQ(pInfo->bmiHeader.biSizeImage, 8u);  // 9 pixels pad to 8 bytes
    const BYTE expect[8] = {0x01, 0x21, 0x21, 0, 0, 0, 0, 0};
    EXPECT_EQ(0, memcmp(pBits, expect, 8));
    HeapFree(GetProcessHeap(), 0, pInfo);
    HeapFree(GetProcessHeap(), 0, pBits);
}

TEST(DecodeRleDib, OtherCompressionsAndUnsoundSizesGiveNothing)
{
    // The last case has a stride of 0x3FFFFFF8 bytes, and that times the height cannot fit in 32
    // bits. Each of the others breaks a single condition: compression, height sign or width.
    const struct { const char *what; int w, h; WORD bits; DWORD comp; } cases[] = {
        {"plain", 4, 1, 8, BI_RGB},
        {"bit fields", 4, 1, 8, BI_BITFIELDS},
        {"top-down", 4, -1, 8, BI_RLE8},
        {"no width", 0, 1, 8, BI_RLE8},
        {"too large", 0x7FFFFFF0, 0x7FFFFFF0, 4, BI_RLE4},
    };
    for (const auto &c : cases) {
        const Dib d = MakeDib(c.w, c.h, c.bits, c.comp, kColors, {4, 1, 0, 1});
        // Both outputs start non-null, so the checks pass only if DecodeRleDib itself writes null
        // on refusal.
        BITMAPINFO *pInfo = (BITMAPINFO *)1;
        BYTE *pBits = (BYTE *)1;
        DecodeRleDib(&d.Info()->bmiHeader, d.Data(), d.DataSize(), &pInfo, &pBits);
        EXPECT_EQ(pInfo, nullptr) << c.what;
        EXPECT_EQ(pBits, nullptr) << c.what;
    }
}

TEST(DrawDib, DrawsRunLengthBitmapsBottomUpAtTheOrigin)
{
    const Dib rle8 = MakeDib(5, 2, 8, BI_RLE8, kColors, {2, 1, 2, 2, 1, 3, 0, 0, 5, 4, 0, 1}, 5);
    const Dib rle4 = MakeDib(5, 2, 4, BI_RLE4, kColors, {2, 0x11, 2, 0x22, 1, 0x30, 0, 0, 5, 0x44, 0, 1}, 5);
    // Both streams encode the same picture, so one set of expected colours serves for both. In the
    // RLE4 one, the run 1,0x30 uses just the high nibble, index 3.
    for (const Dib *d : {&rle8, &rle4}) {
        DibCanvas canvas(8, 4, kGround);
        EXPECT_EQ(DrawDib(canvas.dc(), 0, 0, d->Info(), d->Data(), d->DataSize()), 0);
        // The first data row is the bottom one.
        const COLORREF top[5] = {RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255),
                                 RGB(255, 255, 255)};
        const COLORREF bottom[5] = {RGB(255, 0, 0), RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 255, 0), RGB(0, 0, 255)};
        for (int x = 0; x < 5; ++x) {
            EXPECT_EQ(canvas.At(x, 0), top[x]) << x;
            EXPECT_EQ(canvas.At(x, 1), bottom[x]) << x;
        }
        // Nothing beyond the bitmap.
        EXPECT_EQ(canvas.At(5, 0), kGround);
        EXPECT_EQ(canvas.At(0, 2), kGround);
    }
}

TEST(DrawDib, SourceCornerShiftsThePicture)
{
    // The row holds indices 1 2 3 4. Starting at source x = 1, canvas pixel 0 shows index 2
    // (green) and pixel 2 shows index 4 (white).
    const Dib d = MakeDib(4, 1, 8, BI_RLE8, kColors, {1, 1, 1, 2, 1, 3, 1, 4, 0, 1}, 5);
    DibCanvas canvas(8, 2, kGround);
    DrawDib(canvas.dc(), 1, 0, d.Info(), d.Data(), d.DataSize());
    EXPECT_EQ(canvas.At(0, 0), RGB(0, 255, 0));
    EXPECT_EQ(canvas.At(2, 0), RGB(255, 255, 255));
}

TEST(DrawDib, PlainBitmapsAreDrawnAsTheyAre)
{
    // Uncompressed rows of 2 pixels are padded to 4 bytes. The first, 1 2, is the bottom row, so
    // index 1 lands at (0, 1) and index 4 at (1, 0).
    const Dib d = MakeDib(2, 2, 8, BI_RGB, kColors, {1, 2, 0, 0, 3, 4, 0, 0}, 5);
    DibCanvas canvas(4, 4, kGround);
    DrawDib(canvas.dc(), 0, 0, d.Info(), d.Data(), d.DataSize());
    EXPECT_EQ(canvas.At(0, 1), RGB(255, 0, 0));
    EXPECT_EQ(canvas.At(1, 0), RGB(255, 255, 255));
}

TEST(CreateDibPalette, EntryCountAndColours)
{
    // A non-zero biClrUsed gives the count, otherwise it is 2 to the power of the bit count. The
    // 1-bit case has two entries, which is why the colour check below asks for no more than two.
    const struct { WORD bits; DWORD used; int entries; } cases[] = {{4, 4, 4}, {8, 0, 256}, {4, 0, 16}, {1, 0, 2}};
    for (const auto &c : cases) {
        const Dib d = MakeDib(1, 1, c.bits, BI_RGB, kColors, {0, 0, 0, 0}, c.used);
        HPALETTE hPal = CreateDibPalette(d.Info(), d.nDataOffset);
        ASSERT_NE(hPal, nullptr);
        // With a null buffer, GetPaletteEntries returns the number of entries.
        EXPECT_EQ((int)GetPaletteEntries(hPal, 0, 0, nullptr), c.entries) << c.bits << " " << c.used;
        PALETTEENTRY pe[4];
        ASSERT_EQ(GetPaletteEntries(hPal, 0, 2, pe), 2u);
        EXPECT_EQ(RGB(pe[1].peRed, pe[1].peGreen, pe[1].peBlue), RGB(255, 0, 0));
        EXPECT_EQ(pe[1].peFlags, 0);
        DeleteObject(hPal);
    }
}

// A header block placed against an inaccessible page: a read past the block
// faults, on Wine as on Windows, where the heap would hide it.
class GuardedBlock {
public:
    // Commits two pages and closes the second. The bytes must fit in one page, as the block is
    // placed to end where the first page ends.
    explicit GuardedBlock(const std::vector<BYTE> &bytes)
    {
        SYSTEM_INFO si;
        GetSystemInfo(&si);
        m_nPage = si.dwPageSize;
        m_pBase = (BYTE *)VirtualAlloc(nullptr, 2 * m_nPage, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
        DWORD nOld;
        if (m_pBase)
            VirtualProtect(m_pBase + m_nPage, m_nPage, PAGE_NOACCESS, &nOld);
        // With 4096-byte pages, a 1064-byte block starts at offset 3032, and its byte 1064 would
        // be the first of the closed page.
        m_pBlock = m_pBase + m_nPage - bytes.size();
        memcpy(m_pBlock, bytes.data(), bytes.size());
    }
    // MEM_RELEASE needs the base address and size 0, so it is m_pBase that is released and not
    // m_pBlock.
    ~GuardedBlock() { VirtualFree(m_pBase, 0, MEM_RELEASE); }
    const BITMAPINFO *Info() const { return (const BITMAPINFO *)m_pBlock; }

private:
    DWORD m_nPage;
    BYTE *m_pBase;
    BYTE *m_pBlock;
};

TEST(CreateDibPalette, NeverReadsPastTheBlockWhateverTheHeaderClaims)
{
    // The expected count is the number of colours stored, whatever biClrUsed or the bit depth
    // implies. With none stored, a palette of zero entries is still expected, not null.
    const struct { const char *what; WORD bits; DWORD used; DWORD table; int entries; } cases[] = {
        {"a full 8-bit table", 8, 0, 256, 256},
        {"65535 colours in the map's block", 8, 65535, 256, 256},
        {"257 colours in the map's block", 8, 257, 256, 256},
        {"a 32-bit header claiming colours", 32, 1000, 4, 4},
        {"256 colours implied, 16 stored", 8, 0, 16, 16},
        {"no room for any colour", 8, 0, 0, 0},
    };
    for (const auto &c : cases) {
        std::vector<BYTE> bytes(40 + 4 * c.table, 0);
        BITMAPINFOHEADER bih = {};
        bih.biSize = 40;
        bih.biBitCount = c.bits;
        bih.biPlanes = 1;
        bih.biClrUsed = c.used;
        memcpy(bytes.data(), &bih, sizeof bih);
        // Marks the last stored entry, for 16 colours the byte at 40 + 60 + 2 = 102, so that
        // stopping one entry early also fails. The guard keeps table - 1 from wrapping when the
        // table is empty.
        if (c.table > 1)
            bytes[40 + 4 * (c.table - 1) + 2] = 0xEE;  // the last entry's red
        const GuardedBlock block(bytes);
        HPALETTE hPal = CreateDibPalette(block.Info(), (DWORD)bytes.size());
        ASSERT_NE(hPal, nullptr) << c.what;
        EXPECT_EQ((int)GetPaletteEntries(hPal, 0, 0, nullptr), c.entries) << c.what;
        PALETTEENTRY pe;
        if (c.table > 1) {
            ASSERT_EQ(GetPaletteEntries(hPal, c.table - 1, 1, &pe), 1u) << c.what;
            EXPECT_EQ(pe.peRed, 0xEE) << c.what;
        }
        DeleteObject(hPal);
    }
    // A block smaller than the header itself holds no palette.
    const GuardedBlock small(std::vector<BYTE>(39, 8));
    // One byte short of the 40-byte header, so reading the header's last field would already
    // fault.
    EXPECT_EQ(CreateDibPalette(small.Info(), 39), nullptr);
}

TEST(DrawLabelText, CentresTheLineTransparentlyAndRestoresTheFont)
{
    DibCanvas canvas(200, 60, RGB(255, 255, 255));
    HGDIOBJ hFontBefore = GetCurrentObject(canvas.dc(), OBJ_FONT);
    // The centre is ((20 + 180) / 2, (10 + 50) / 2) = (100, 30), which the checks on the ink use.
    const RECT rc = {20, 10, 180, 50};
    EXPECT_EQ(DrawLabelText(canvas.dc(), RGB(255, 0, 0), "Arial", 12, FW_BOLD, "MMMM", &rc, DT_CENTER), 0);
    EXPECT_EQ(GetCurrentObject(canvas.dc(), OBJ_FONT), hFontBefore);
    const RECT ink = canvas.BoundsNot(RGB(255, 255, 255));
    ASSERT_FALSE(IsRectEmpty(&ink));
    // The line sits in the middle of the rectangle both ways, within a few pixels.
    EXPECT_NEAR((ink.left + ink.right) / 2.0, 100, 3);
    EXPECT_NEAR((ink.top + ink.bottom) / 2.0, 30, 4);
    EXPECT_LE(ink.bottom - ink.top, 14);
    // Transparent: no background box was painted around the glyphs.
    EXPECT_EQ(canvas.At(ink.left, ink.top - 1), RGB(255, 255, 255));
    // Smoothed glyph edges may have blended colours, so this asks only for some pixels of the pure
    // text colour.
    EXPECT_GT(canvas.Count(ink, RGB(255, 0, 0)), 10);

    // Left-aligned by default, still centred vertically.
    canvas.Fill(RGB(255, 255, 255));
    // Neither call passes DT_VCENTER, so the vertical centring must come from DrawLabelText
    // itself.
    DrawLabelText(canvas.dc(), RGB(0, 0, 0), "Arial", 12, FW_NORMAL, "MMMM", &rc, DT_LEFT);
    const RECT left = canvas.BoundsNot(RGB(255, 255, 255));
    EXPECT_LE(left.left, 22);
    EXPECT_NEAR((left.top + left.bottom) / 2.0, 30, 4);
}

TEST(IsLiveWindow, NeedsAnObjectAWindowAndALiveHandle)
{
    EXPECT_FALSE(IsLiveWindow(nullptr));
    CWnd none;
    EXPECT_FALSE(IsLiveWindow(&none));

    HWND hWnd = CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(hWnd, nullptr);
    CWnd live;
    // The handle is set by hand and nothing here clears it when the window is destroyed. The last
    // check therefore sees a non-null but dead handle, which a plain null test would accept.
    live.m_hWnd = hWnd;
    EXPECT_TRUE(IsLiveWindow(&live));
    DestroyWindow(hWnd);
    EXPECT_FALSE(IsLiveWindow(&live));
    // Leaves no stale handle for the CWnd destructor to act on.
    live.m_hWnd = nullptr;
}

} // namespace
