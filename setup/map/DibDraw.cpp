/*
 * Expands run-length bitmaps into plain ones, puts bitmaps on a device context and turns their
 * colour tables into palettes. Uncompressed bitmaps go straight to GDI; RLE ones pass through one
 * shared decoding step, whose two heap blocks the drawing code frees after the blit. Colour tables
 * are taken to start right after a 40-byte header. No state is kept between calls.
 */
#include "DibDraw.h"
#include "RleCodec.h"
#include <cstring>

namespace {

constexpr DWORD kHeaderSize = sizeof(BITMAPINFOHEADER);

typedef RleStop (*RleDecoder)(const uint8_t *, size_t, uint8_t *, size_t, size_t);

// Both outputs are cleared first and set together at the very end, so a caller sees either two
// blocks or two nulls. The colour table behind pHeader must be readable in full, since its size is
// not passed in.
void DecodeWith(RleDecoder pfnDecode, WORD nBitCount, const BITMAPINFOHEADER *pHeader, const BYTE *pData,
                DWORD nSize, BITMAPINFO **ppHeader, BYTE **ppBits)
{
    *ppHeader = nullptr;
    *ppBits = nullptr;
    size_t nStride;
    uint32_t nImage;
    // Sizes no bitmap of ours comes near count as a failed allocation.
    if (!DibDecodedSize(pHeader->biWidth, pHeader->biHeight, nBitCount, &nStride, &nImage))
        return;
    const DWORD nColors = DibColorCount(pHeader->biClrUsed, pHeader->biBitCount);
    // An 8-bit pixel can index no more than 256 colours; the limit also bounds the copy of the
    // table below.
    if (nColors > 256)
        return;
    HANDLE hHeap = GetProcessHeap();
    BITMAPINFO *pNew = (BITMAPINFO *)HeapAlloc(hHeap, 0, kHeaderSize + 4 * nColors);
    // Zero-filled because run-length data may skip pixels or end early; those pixels then show
    // colour 0. An empty image still gets a one-byte block, so null means only a failed
    // allocation.
    BYTE *pBits = (BYTE *)HeapAlloc(hHeap, HEAP_ZERO_MEMORY, nImage ? nImage : 1);
    if (!pNew || !pBits) {
        if (pNew)
            HeapFree(hHeap, 0, pNew);
        if (pBits)
            HeapFree(hHeap, 0, pBits);
        return;
    }
    std::memcpy(pNew, pHeader, kHeaderSize);
    std::memcpy(pNew->bmiColors, (const BYTE *)pHeader + kHeaderSize, 4 * nColors);
    // The copied header still says RLE; left so, GDI would read the plain pixels as run-length
    // data.
    pNew->bmiHeader.biCompression = BI_RGB;
    pNew->bmiHeader.biBitCount = nBitCount;
    pNew->bmiHeader.biSizeImage = nImage;
    // Null data gives a blank bitmap, and the decoder's stop reason is ignored, so whatever was
    // decoded before a stop is kept.
    if (pData)
        pfnDecode(pData, nSize, pBits, nStride, (size_t)pHeader->biHeight);
    *ppHeader = pNew;
    *ppBits = pBits;
}

} // namespace

void DecodeRle8Dib(const BITMAPINFOHEADER *pHeader, const BYTE *pData, DWORD nSize, BITMAPINFO **ppHeader,
                   BYTE **ppBits)
{
    DecodeWith(DecodeRle8, 8, pHeader, pData, nSize, ppHeader, ppBits);
}

void DecodeRle4Dib(const BITMAPINFOHEADER *pHeader, const BYTE *pData, DWORD nSize, BITMAPINFO **ppHeader,
                   BYTE **ppBits)
{
    DecodeWith(DecodeRle4, 4, pHeader, pData, nSize, ppHeader, ppBits);
}

void DecodeRleDib(const BITMAPINFOHEADER *pHeader, const BYTE *pData, DWORD nSize, BITMAPINFO **ppHeader,
                  BYTE **ppBits)
{
    *ppHeader = nullptr;
    *ppBits = nullptr;
    // Only this entry point looks at biCompression; the two it calls decode as their names say
    // without checking.
    if (pHeader->biCompression == BI_RLE8)
        DecodeRle8Dib(pHeader, pData, nSize, ppHeader, ppBits);
    else if (pHeader->biCompression == BI_RLE4)
        DecodeRle4Dib(pHeader, pData, nSize, ppHeader, ppBits);
}

int DrawDib(HDC hdc, int xSrc, int ySrc, const BITMAPINFO *pHeader, const void *pBits, DWORD nSize)
{
    const BITMAPINFOHEADER &bih = pHeader->bmiHeader;
    if (bih.biCompression != BI_RLE8 && bih.biCompression != BI_RLE4) {
        SetDIBitsToDevice(hdc, 0, 0, bih.biWidth, bih.biHeight, xSrc, ySrc, 0, bih.biHeight, pBits, pHeader,
                          DIB_RGB_COLORS);
        return 0;
    }
    BITMAPINFO *pDecoded;
    BYTE *pDecodedBits;
    DecodeRleDib(&bih, (const BYTE *)pBits, nSize, &pDecoded, &pDecodedBits);
    // A failed decode draws nothing, and the return value is 0 all the same.
    if (pDecoded && pDecodedBits)
        SetDIBitsToDevice(hdc, 0, 0, bih.biWidth, bih.biHeight, xSrc, ySrc, 0, bih.biHeight, pDecodedBits,
                          pDecoded, DIB_RGB_COLORS);
    if (pDecoded)
        HeapFree(GetProcessHeap(), 0, pDecoded);
    if (pDecodedBits)
        HeapFree(GetProcessHeap(), 0, pDecodedBits);
    return 0;
}

HPALETTE CreateDibPalette(const BITMAPINFO *pHeader, DWORD nBlockSize)
{
    if (nBlockSize < kHeaderSize)
        return nullptr;
    const BITMAPINFOHEADER &bih = pHeader->bmiHeader;
    DWORD nEntries = bih.biClrUsed;
    // A biClrUsed of 0 means the full table for the bit depth: 8 bits give 1 << 8 = 256 entries.
    // Deeper bitmaps have no implied table and stay at 0.
    if (nEntries == 0 && bih.biBitCount <= 8)
        nEntries = 1u << bih.biBitCount;
    // A damaged count must not read past the table the block holds.
    const DWORD nInBlock = (nBlockSize - kHeaderSize) / sizeof(RGBQUAD);
    // A block of 1064 bytes holds (1064 - 40) / 4 = 256 entries, so a claim of 1000 is cut to 256.
    nEntries = nEntries < nInBlock ? nEntries : nInBlock;
    // A logical palette holds at most 65535 entries.
    nEntries = nEntries < 0xFFFF ? nEntries : 0xFFFF;
    HANDLE hHeap = GetProcessHeap();
    LOGPALETTE *pPal =
        (LOGPALETTE *)HeapAlloc(hHeap, 0, sizeof(LOGPALETTE) + sizeof(PALETTEENTRY) * (nEntries ? nEntries : 1));
    if (!pPal)
        return nullptr;
    pPal->palVersion = 0x300;
    pPal->palNumEntries = (WORD)nEntries;
    const BYTE *pTable = (const BYTE *)pHeader + kHeaderSize;
    for (DWORD i = 0; i < nEntries; ++i) {
        const RGBQUAD &q = ((const RGBQUAD *)pTable)[i];
        // Copied field by field because RGBQUAD stores blue first and PALETTEENTRY red first.
        pPal->palPalEntry[i].peRed = q.rgbRed;
        pPal->palPalEntry[i].peGreen = q.rgbGreen;
        pPal->palPalEntry[i].peBlue = q.rgbBlue;
        pPal->palPalEntry[i].peFlags = 0;
    }
    HPALETTE hPal = CreatePalette(pPal);
    HeapFree(hHeap, 0, pPal);
    return hPal;
}

int DrawLabelText(HDC hdc, COLORREF crText, const char *pszFace, int nHeight, int nWeight, const char *pszText,
                  const RECT *pRect, UINT nFormat)
{
    LOGFONTA lf = {};
    // A negative height asks for the character height; a positive one would mean the cell height,
    // which includes internal leading.
    lf.lfHeight = -nHeight;
    lf.lfWeight = nWeight;
    lf.lfCharSet = DEFAULT_CHARSET;
    lstrcpynA(lf.lfFaceName, pszFace, sizeof(lf.lfFaceName));
    HFONT hFont = CreateFontIndirectA(&lf);
    HGDIOBJ hOldFont = SelectObject(hdc, hFont);
    SetTextColor(hdc, crText);
    SetBkMode(hdc, TRANSPARENT);
    // DrawTextA may write to its rectangle, for example with DT_CALCRECT, so it gets a copy.
    RECT rc = *pRect;
    DrawTextA(hdc, pszText, -1, &rc, nFormat | DT_SINGLELINE | DT_VCENTER);
    // The font must leave the device context before it is deleted. The text colour and background
    // mode stay changed for the caller.
    SelectObject(hdc, hOldFont);
    DeleteObject(hFont);
    return 0;
}

BOOL IsLiveWindow(const CWnd *pWnd)
{
    // The order matters: the object is tested before its handle is read, and IsWindow catches a
    // handle that outlived its window.
    return pWnd && pWnd->m_hWnd && IsWindow(pWnd->m_hWnd);
}
