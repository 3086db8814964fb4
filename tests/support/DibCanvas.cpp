/*
 * Gives tests a bitmap that GDI paints and m_pBits reads directly. GDI may batch its drawing, so
 * the pixel access flushes it first.
 */
#include "DibCanvas.h"

DibCanvas::DibCanvas(int nWidth, int nHeight, COLORREF crFill) : m_nWidth(nWidth), m_nHeight(nHeight)
{
    BITMAPINFO bmi = {};
    bmi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    bmi.bmiHeader.biWidth = nWidth;
    // A negative height stores the top row first, which puts pixel (x, y) at y * width + x.
    bmi.bmiHeader.biHeight = -nHeight;
    bmi.bmiHeader.biPlanes = 1;
    bmi.bmiHeader.biBitCount = 32;
    bmi.bmiHeader.biCompression = BI_RGB;
    void *pBits = nullptr;
    m_hDC = CreateCompatibleDC(nullptr);
    m_hBitmap = CreateDIBSection(m_hDC, &bmi, DIB_RGB_COLORS, &pBits, nullptr, 0);
    m_pBits = static_cast<DWORD *>(pBits);
    m_hOld = SelectObject(m_hDC, m_hBitmap);
    Fill(crFill);
}

DibCanvas::~DibCanvas()
{
    // A bitmap cannot be deleted while selected, so the old one goes back first.
    SelectObject(m_hDC, m_hOld);
    DeleteObject(m_hBitmap);
    DeleteDC(m_hDC);
}

COLORREF DibCanvas::At(int x, int y) const
{
    GdiFlush();
    const DWORD v = m_pBits[y * m_nWidth + x];
    // The DIB holds red in the high byte and a COLORREF in the low one: 0x112233 becomes 0x332211.
    return RGB((v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF);
}

void DibCanvas::Fill(COLORREF cr)
{
    GdiFlush();
    const DWORD v = (GetRValue(cr) << 16) | (GetGValue(cr) << 8) | GetBValue(cr);
    for (int i = 0; i < m_nWidth * m_nHeight; ++i)
        m_pBits[i] = v;
}

int DibCanvas::Count(const RECT &rc, COLORREF cr) const
{
    int n = 0;
    for (int y = rc.top; y < rc.bottom; ++y)
        for (int x = rc.left; x < rc.right; ++x)
            n += At(x, y) == cr;
    return n;
}

RECT DibCanvas::BoundsNot(COLORREF cr) const
{
    // Starts inside out, so the first differing pixel sets all four sides. Right and bottom are
    // exclusive: a lone pixel (3, 5) gives 3, 5, 4, 6.
    RECT rc = {m_nWidth, m_nHeight, 0, 0};
    for (int y = 0; y < m_nHeight; ++y)
        for (int x = 0; x < m_nWidth; ++x)
            if (At(x, y) != cr) {
                rc.left = x < rc.left ? x : rc.left;
                rc.top = y < rc.top ? y : rc.top;
                rc.right = x + 1 > rc.right ? x + 1 : rc.right;
                rc.bottom = y + 1 > rc.bottom ? y + 1 : rc.bottom;
            }
    if (rc.right == 0)
        SetRectEmpty(&rc);
    return rc;
}
