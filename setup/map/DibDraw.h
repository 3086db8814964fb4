// Device-independent bitmaps: run-length decoding into plain bitmaps, drawing,
// palettes; and two small helpers of the map frame's panes.
#pragma once
#include "Qfx.h"

// Decodes a BI_RLE8 or BI_RLE4 bitmap (pData: its nSize bytes of run-length
// data) into a new BI_RGB header with the same colours and a new block of
// pixels, both from the process heap and the caller's to free (HeapFree).
// Both outputs are null for any other compression or when memory is short.
void DecodeRleDib(const BITMAPINFOHEADER *pHeader, const BYTE *pData, DWORD nSize, BITMAPINFO **ppHeader,
                  BYTE **ppBits);
void DecodeRle8Dib(const BITMAPINFOHEADER *pHeader, const BYTE *pData, DWORD nSize, BITMAPINFO **ppHeader,
                   BYTE **ppBits);
void DecodeRle4Dib(const BITMAPINFOHEADER *pHeader, const BYTE *pData, DWORD nSize, BITMAPINFO **ppHeader,
                   BYTE **ppBits);

// Draws the whole bitmap at (0, 0) of hdc from source corner (xSrc, ySrc),
// decoding run-length data first. Returns 0.
int DrawDib(HDC hdc, int xSrc, int ySrc, const BITMAPINFO *pHeader, const void *pBits, DWORD nSize);

// A logical palette of the header's colour table (the header taken as 40
// bytes), of no more entries than the nBlockSize bytes of the header's block
// hold, whatever the header claims; the caller deletes it. Null when memory
// is short or the block is smaller than the header.
HPALETTE CreateDibPalette(const BITMAPINFO *pHeader, DWORD nBlockSize);

// One line of text in a font made for the call, transparent, centred
// vertically in the rectangle (DT_SINGLELINE | DT_VCENTER added to nFormat).
int DrawLabelText(HDC hdc, COLORREF crText, const char *pszFace, int nHeight, int nWeight, const char *pszText,
                  const RECT *pRect, UINT nFormat);

// TRUE if the object exists, has a window and that window still exists.
BOOL IsLiveWindow(const CWnd *pWnd);
