/*
 * Draws one picture of the whole country and turns a click on it into a tile for the frame to
 * open. The first successful paint loads the picture, and later paints reuse it. A click is scaled
 * to a grid of 32 x 32 tiles, clamped to the pickable range and handed to the frame.
 */
#include "WideWnd.h"
#include "DibDraw.h"
#include "RleCodec.h"

IMPLEMENT_DYNAMIC(CWideWnd, CWnd)

BEGIN_MESSAGE_MAP(CWideWnd, CWnd)
    ON_WM_PAINT()
    ON_WM_LBUTTONUP()
END_MESSAGE_MAP()

CWideWnd::CWideWnd(CMapHost *pFrame, UINT nID) : m_pFrame(pFrame)
{
    CreateEx(0, MapChildClass(), "", WS_CHILD | WS_VISIBLE, CRect(2, 2, 482, 362), pFrame->GetHostWnd(), nID);
}

void CWideWnd::PostNcDestroy()
{
    m_pFrame->OnOverviewGone();
    delete this;
}

void CWideWnd::OnPaint()
{
    CPaintDC dc(this);
    CMapPaletteScope palette(m_pFrame, this, &dc);
    PaintOverview(&dc);
}

CWideWnd::~CWideWnd()
{
    // Only blocks decoded here are freed. m_pOverviewInfo and m_pOverviewBits own nothing: they
    // point at these blocks or into the resource.
    if (m_pDecodedInfo)
        ::HeapFree(::GetProcessHeap(), 0, m_pDecodedInfo);
    if (m_pDecodedBits)
        ::HeapFree(::GetProcessHeap(), 0, m_pDecodedBits);
}

BOOL CWideWnd::LoadOverview()
{
    // A set header pointer marks the picture as loaded, so it is assigned only once the pixels are
    // known to be there.
    if (m_pOverviewInfo)
        return TRUE;
    HINSTANCE hModule = AfxGetResourceHandle();
    HRSRC hInfo = ::FindResourceA(hModule, "JMAP", (LPCSTR)RT_BITMAP);
    HGLOBAL hData = hInfo ? ::LoadResource(hModule, hInfo) : nullptr;
    const BITMAPINFO *pInfo = hData ? static_cast<const BITMAPINFO *>(::LockResource(hData)) : nullptr;
    const DWORD nResource = hInfo ? ::SizeofResource(hModule, hInfo) : 0;
    const DWORD nHeader =
        pInfo ? (DWORD)DibPixelOffset(40, pInfo->bmiHeader.biClrUsed, pInfo->bmiHeader.biBitCount, nResource) : 0;
    // Covers a missing resource as well as a colour table that claims more than the resource
    // holds.
    if (nHeader == 0)
        return FALSE;
    const BYTE *pData = reinterpret_cast<const BYTE *>(pInfo) + nHeader;
    const DWORD nCompression = pInfo->bmiHeader.biCompression;
    if (nCompression != BI_RLE8 && nCompression != BI_RLE4) {
        // Plain pixels: the resource itself is drawn.
        m_pOverviewInfo = pInfo;
        m_pOverviewBits = pData;
        return TRUE;
    }
    DecodeRleDib(&pInfo->bmiHeader, pData, nResource - nHeader, &m_pDecodedInfo, &m_pDecodedBits);
    if (!m_pDecodedInfo || !m_pDecodedBits)
        return FALSE;
    m_pOverviewInfo = m_pDecodedInfo;
    m_pOverviewBits = m_pDecodedBits;
    return TRUE;
}

void CWideWnd::PaintOverview(CDC *pDC)
{
    if (!LoadOverview()) {
        CRect rc;
        GetClientRect(&rc);
        pDC->FillSolidRect(rc, RGB(0, 0, 128));
        return;
    }
    const BITMAPINFOHEADER &bih = m_pOverviewInfo->bmiHeader;
    ::SetDIBitsToDevice(*pDC, 0, 0, bih.biWidth, bih.biHeight, 0, 0, 0, bih.biHeight, m_pOverviewBits,
                        m_pOverviewInfo, DIB_RGB_COLORS);
}

CPoint CWideWnd::TileOfPoint(int x, int y)
{
    // The client area is 480 x 360, so (240, 180) gives tile (16, 16). The corner (479, 359) gives
    // (31, 31), which is clamped to (25, 28), and (0, 0) becomes (5, 3).
    return PickableTile(32 * x / 480, 32 * y / 360);
}

CPoint CWideWnd::PickableTile(int nX, int nY)
{
    nX = nX < kMinPickX ? kMinPickX : nX > kMaxPickX ? kMaxPickX : nX;
    nY = nY < kMinPickY ? kMinPickY : nY > kMaxPickY ? kMaxPickY : nY;
    return CPoint(nX, nY);
}

void CWideWnd::OnLButtonUp(UINT, CPoint point)
{
    const CPoint tile = TileOfPoint(point.x, point.y);
    // The frame destroys this window in answer: nothing of this object is used after.
    m_pFrame->OnAreaPicked(tile.x, tile.y);
}
