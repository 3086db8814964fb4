// A memory device context on a 32-bit top-down DIB section, for tests that
// paint and then inspect the pixels exactly.
#pragma once
#include <windows.h>

class DibCanvas {
public:
    DibCanvas(int nWidth, int nHeight, COLORREF crFill = RGB(0x11, 0x22, 0x33));
    ~DibCanvas();
    DibCanvas(const DibCanvas &) = delete;
    DibCanvas &operator=(const DibCanvas &) = delete;

    HDC dc() const { return m_hDC; }
    int Width() const { return m_nWidth; }
    int Height() const { return m_nHeight; }
    // The pixel at (x, y) as a COLORREF.
    COLORREF At(int x, int y) const;
    void Fill(COLORREF cr);
    // How many pixels of the rectangle have the colour.
    int Count(const RECT &rc, COLORREF cr) const;
    // The smallest rectangle holding every pixel that differs from cr (empty when none).
    RECT BoundsNot(COLORREF cr) const;

private:
    int m_nWidth, m_nHeight;
    HDC m_hDC = nullptr;
    HBITMAP m_hBitmap = nullptr;
    HGDIOBJ m_hOld = nullptr;
    DWORD *m_pBits = nullptr;
};
