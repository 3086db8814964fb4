/*
 * Loads bitmap resources once per name, draws them, and builds picture and button panes on top.
 * Find searches a global list and adds what it lacks; panes keep plain pointers into that list, so
 * DeleteAll must wait until no pane will draw or ask for a size again. A button turns the mouse
 * notifications it gets into a pressed bit, which selects the picture to draw and decides whether
 * a release fires the callback.
 */
#include "Picture.h"
#include "DibDraw.h"
#include "RleCodec.h"

CPicture *g_pFirstPicture = nullptr;

IMPLEMENT_DYNCREATE(CPicture, CObject)

CPicture::CPicture()
{
    m_pNext = g_pFirstPicture;
    g_pFirstPicture = this;
}

CPicture::~CPicture()
{
    for (CPicture **ppLink = &g_pFirstPicture; *ppLink; ppLink = &(*ppLink)->m_pNext) {
        if (*ppLink == this) {
            *ppLink = m_pNext;
            break;
        }
    }
}

CPicture *CPicture::Find(const char *pszName)
{
    for (CPicture *p = g_pFirstPicture; p; p = p->m_pNext)
        if (p->m_strName == pszName)
            return p;
    // The constructor links the new picture into the list, so a name whose resource is missing is
    // also remembered and not looked up again.
    CPicture *pPicture = new CPicture;
    pPicture->m_strName = pszName;
    HINSTANCE hModule = AfxGetResourceHandle();
    pPicture->m_hResInfo = ::FindResourceA(hModule, pszName, (LPCSTR)RT_BITMAP);
    if (pPicture->m_hResInfo)
        pPicture->m_hResData = ::LoadResource(hModule, pPicture->m_hResInfo);
    return pPicture;
}

void CPicture::DeleteAll()
{
    // The destructor unlinks the picture and so moves the head on, which is what ends this loop.
    while (g_pFirstPicture)
        delete g_pFirstPicture;
}

CSize CPicture::GetSize()
{
    if (m_nWidth == 0) {
        const BITMAPINFOHEADER *pHeader =
            m_hResData ? static_cast<const BITMAPINFOHEADER *>(::LockResource(m_hResData)) : nullptr;
        if (pHeader) {
            m_nWidth = pHeader->biWidth;
            m_nHeight = pHeader->biHeight;
        }
    }
    return CSize(m_nWidth, m_nHeight);
}

void CPicture::Draw(CDC *pDC, int x, int y)
{
    const BITMAPINFOHEADER *pHeader =
        m_hResData ? static_cast<const BITMAPINFOHEADER *>(::LockResource(m_hResData)) : nullptr;
    if (!pHeader)
        return;
    const DWORD nResource = ::SizeofResource(AfxGetResourceHandle(), m_hResInfo);
    const DWORD nHeader = (DWORD)DibPixelOffset(pHeader->biSize, pHeader->biClrUsed, pHeader->biBitCount, nResource);
    // An offset of 0 marks a header that cannot be used. With a 40-byte header and 256 colours,
    // the pixels start at 40 + 4 * 256 = 1064.
    if (nHeader == 0)
        return;
    const BYTE *pData = reinterpret_cast<const BYTE *>(pHeader) + nHeader;

    HBITMAP hBitmap;
    if (pHeader->biCompression == BI_RLE8 || pHeader->biCompression == BI_RLE4) {
        BITMAPINFO *pDecoded;
        BYTE *pBits;
        // Run-length data is unpacked into two heap blocks, header and pixels, which this method
        // must free. A null header means there is nothing to draw.
        DecodeRleDib(pHeader, pData, nResource - nHeader, &pDecoded, &pBits);
        if (!pDecoded)
            return;
        hBitmap = ::CreateDIBitmap(*pDC, &pDecoded->bmiHeader, CBM_INIT, pBits, pDecoded, DIB_RGB_COLORS);
        ::HeapFree(::GetProcessHeap(), 0, pDecoded);
        ::HeapFree(::GetProcessHeap(), 0, pBits);
    } else {
        hBitmap = ::CreateDIBitmap(*pDC, pHeader, CBM_INIT, pData, reinterpret_cast<const BITMAPINFO *>(pHeader),
                                   DIB_RGB_COLORS);
    }
    if (!hBitmap)
        return;
    CDC memDC;
    memDC.CreateCompatibleDC(pDC);
    HGDIOBJ hOld = memDC.SelectObject(hBitmap);
    pDC->BitBlt(x, y, pHeader->biWidth, pHeader->biHeight, &memDC, 0, 0, SRCCOPY);
    // A bitmap still selected into a device context cannot be deleted, so the old one goes back
    // first.
    memDC.SelectObject(hOld);
    ::DeleteObject(hBitmap);
}

IMPLEMENT_DYNAMIC(CPicPane, CPane)

CPicPane::CPicPane(const char *pszName, int x, int y, const char *pszPicture)
    : CPane(pszName), m_pPicture(CPicture::Find(pszPicture))
{
    // A missing resource leaves an empty rectangle at (x, y), which no press can hit.
    const CSize size = m_pPicture->GetSize();
    m_rect = CRect(x, y, x + size.cx, y + size.cy);
}

int CPicPane::Draw(CDC *pDC, const RECT &visible, int dx, int dy)
{
    m_pPicture->Draw(pDC, dx + m_rect.left, dy + m_rect.top);
    // The base class runs the draw callback last, so it paints over the picture.
    return CPane::Draw(pDC, visible, dx, dy);
}

IMPLEMENT_DYNAMIC(CButtonPane, CPane)

CButtonPane::CButtonPane(const char *pszName, int x, int y, const char *pszDisabled, const char *pszOn,
                         const char *pszFace)
    : CPane(pszName, CRect(x, y, x + 8, y + 8))
{
    // Order matters, as each picture given replaces the size: a disabled picture of 32 x 34
    // followed by a face of 32 x 33 leaves the pane 32 x 33.
    struct { const char *pszName; CPicture **ppPicture; } pictures[] = {
        {pszDisabled, &m_pDisabledPic}, {pszOn, &m_pOnPic}, {pszFace, &m_pFacePic}};
    for (const auto &p : pictures) {
        if (!p.pszName)
            continue;
        *p.ppPicture = CPicture::Find(p.pszName);
        const CSize size = (*p.ppPicture)->GetSize();
        m_rect = CRect(x, y, x + size.cx, y + size.cy);
    }
}

void CButtonPane::SetPressed(BOOL bPressed, BOOL bRedraw)
{
    if (bPressed)
        m_wFlags |= PBF_PRESSED;
    else
        m_wFlags &= ~PBF_PRESSED;
    if (bRedraw)
        Invalidate();
}

int CButtonPane::Draw(CDC *pDC, const RECT &visible, int dx, int dy)
{
    const int px = dx + m_rect.left, py = dy + m_rect.top;
    const bool bEnabled = (m_wFlags & PBF_ENABLED) != 0;
    const bool bPressed = (m_wFlags & PBF_PRESSED) != 0;
    CPicture *pShown = (m_wFlags & PBF_ON) ? m_pOnPic : m_pFacePic;
    if (!bEnabled) {
        if (m_pDisabledPic)
            m_pDisabledPic->Draw(pDC, px, py);
    } else if (m_wFlags & PBF_3D) {
        if (bPressed) {
            if (pShown)
                pShown->Draw(pDC, px + 1, py + 1);
            CRect v = visible;
            v.OffsetRect(dx, dy);
            // A stock brush belongs to the system and needs no deletion.
            HBRUSH hGrey = (HBRUSH)::GetStockObject(LTGRAY_BRUSH);
            const RECT top = {v.left, v.top, v.right, v.top + 2}, left = {v.left, v.top, v.left + 2, v.bottom};
            ::FillRect(*pDC, &top, hGrey);
            ::FillRect(*pDC, &left, hGrey);
        } else if (pShown) {
            pShown->Draw(pDC, px, py);
        }
    } else if (bPressed) {
        if (m_pFacePic)
            m_pFacePic->Draw(pDC, px, py);
    } else if ((m_wFlags & PBF_ON) && m_pOnPic) {
        m_pOnPic->Draw(pDC, px, py);
    }
    return CPane::Draw(pDC, visible, dx, dy);
}

void CButtonPane::Fire(UINT nMessage, int x, int y)
{
    if (m_pfnClick)
        m_pfnClick(this, nMessage, x, y);
}

int CButtonPane::OnMouse(UINT nMessage, int x, int y)
{
    // Tested before the enabled bit, so a raw pane gets its mouse messages even when disabled.
    if (m_wFlags & PBF_RAWMOUSE) {
        if (nMessage != WM_TIMER)
            Fire(nMessage, x, y);
        return 0;
    }
    if (!(m_wFlags & PBF_ENABLED))
        return 0;
    const bool bFiresOnPress = (m_wFlags & (PBF_ACTONPRESS | PBF_REPEAT)) != 0;
    const BOOL bInside = m_rect.PtInRect(CPoint(x, y));
    switch (nMessage) {
    case WM_LBUTTONDOWN:
        // The bit is set before the callback runs, so the callback sees the button down.
        SetPressed(TRUE, TRUE);
        if (bFiresOnPress)
            Fire(nMessage, x, y);
        break;
    case WM_MOUSEMOVE:
        // Redraws only when the pointer crosses the edge. Dragging off clears the bit and dragging
        // back sets it again.
        if (bInside != ((m_wFlags & PBF_PRESSED) != 0))
            SetPressed(bInside, TRUE);
        break;
    case WM_LBUTTONUP:
        // The point is not tested here: the bit left by the last move decides, so a release after
        // dragging off fires nothing.
        if (m_wFlags & PBF_PRESSED) {
            SetPressed(FALSE, TRUE);
            if (!bFiresOnPress)
                Fire(nMessage, x, y);
        }
        break;
    case WM_TIMER:
        // The pressed bit is not consulted, so the sender of the timer notifications decides when
        // repeating stops.
        if (m_wFlags & PBF_REPEAT)
            Fire(nMessage, x, y);
        break;
    }
    return 0;
}
