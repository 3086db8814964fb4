/*
 * Ties GDI handles to object lifetimes. Both Attach methods first release what the object holds,
 * then take the new handle; CDC also tracks ownership, because contexts from BeginPaint or GetDC
 * must be given back by EndPaint or ReleaseDC, not deleted. CMemoryDC draws into its own bitmap
 * and blits it once, at Flush or destruction.
 */
#include "QfxGdi.h"
#include "QfxWin.h"

BOOL CGdiObject::Attach(HGDIOBJ hObject)
{
    DeleteObject();
    m_hObject = hObject;
    return hObject != nullptr;
}

HGDIOBJ CGdiObject::Detach()
{
    HGDIOBJ h = m_hObject;
    m_hObject = nullptr;
    return h;
}

BOOL CGdiObject::DeleteObject()
{
    if (!m_hObject)
        return FALSE;
    const BOOL bOk = ::DeleteObject(m_hObject);
    m_hObject = nullptr;
    return bOk;
}

BOOL CBitmap::CreateCompatibleBitmap(CDC *pDC, int nWidth, int nHeight)
{
    return Attach(::CreateCompatibleBitmap(pDC->m_hDC, nWidth, nHeight));
}

BOOL CBitmap::LoadBitmap(const char *lpszResourceName)
{
    return Attach(::LoadBitmapA(AfxGetResourceHandle(), lpszResourceName));
}

CDC::~CDC() { DeleteDC(); }

BOOL CDC::Attach(HDC hDC)
{
    DeleteDC();
    m_hDC = hDC;
    m_bOwned = false;
    return hDC != nullptr;
}

HDC CDC::Detach()
{
    HDC h = m_hDC;
    m_hDC = nullptr;
    m_bOwned = false;
    return h;
}

BOOL CDC::CreateCompatibleDC(CDC *pDC)
{
    DeleteDC();
    m_hDC = ::CreateCompatibleDC(pDC ? pDC->m_hDC : nullptr);
    m_bOwned = m_hDC != nullptr;
    return m_bOwned;
}

BOOL CDC::DeleteDC()
{
    // An attached context is only forgotten; FALSE means nothing was deleted.
    if (!m_bOwned || !m_hDC) {
        m_hDC = nullptr;
        return FALSE;
    }
    const BOOL bOk = ::DeleteDC(m_hDC);
    m_hDC = nullptr;
    m_bOwned = false;
    return bOk;
}

void CDC::FillSolidRect(const RECT &rc, COLORREF cr)
{
    // ETO_OPAQUE with no text fills rc in the background colour, so no brush is needed.
    const COLORREF crOld = ::SetBkColor(m_hDC, cr);
    ::ExtTextOutA(m_hDC, 0, 0, ETO_OPAQUE, &rc, nullptr, 0, nullptr);
    ::SetBkColor(m_hDC, crOld);
}

CSize CDC::GetTextExtent(const CString &str) const
{
    SIZE size = {};
    ::GetTextExtentPoint32A(m_hDC, str, str.GetLength(), &size);
    return CSize(size.cx, size.cy);
}

CPaintDC::CPaintDC(CWnd *pWnd) : m_hWnd(pWnd->m_hWnd)
{
    Attach(::BeginPaint(m_hWnd, &m_ps));
}

CPaintDC::~CPaintDC()
{
    Detach();
    ::EndPaint(m_hWnd, &m_ps);
}

CClientDC::CClientDC(CWnd *pWnd) : m_hWnd(pWnd ? pWnd->m_hWnd : nullptr)
{
    Attach(::GetDC(m_hWnd));
}

CClientDC::~CClientDC()
{
    ::ReleaseDC(m_hWnd, Detach());
}

CMemoryDC::CMemoryDC(CDC *pTargetDC, const RECT &rc) : m_pTargetDC(pTargetDC), m_rc(rc)
{
    CreateCompatibleDC(pTargetDC);
    // The target context sets the colour format; a new memory context still holds a monochrome
    // bitmap.
    m_bitmap.CreateCompatibleBitmap(pTargetDC, m_rc.Width(), m_rc.Height());
    // The origin shift after this maps target coordinates to the bitmap: with rc starting at (100,
    // 50), point (110, 60) lands on pixel (10, 10).
    m_hOldBitmap = SelectObject(&m_bitmap);
    ::SetWindowOrgEx(m_hDC, m_rc.left, m_rc.top, nullptr);
}

void CMemoryDC::Flush()
{
    if (m_bFlushed)
        return;
    m_bFlushed = true;
    m_pTargetDC->BitBlt(m_rc.left, m_rc.top, m_rc.Width(), m_rc.Height(), this, m_rc.left, m_rc.top,
                        SRCCOPY);
}

CMemoryDC::~CMemoryDC()
{
    Flush();
    // GDI does not delete a selected bitmap, so the old one goes back before m_bitmap is
    // destroyed.
    SelectObject(m_hOldBitmap);
    DeleteDC();
}
