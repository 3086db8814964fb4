// GDI wrappers: objects that own their handle, device contexts, and the
// paint, client-area and off-screen memory contexts.
#pragma once
#include "QfxGeom.h"
#include "QfxString.h"

class CWnd;

// Owns one GDI object handle; deletes it unless detached.
class CGdiObject {
public:
    CGdiObject() = default;
    virtual ~CGdiObject() { DeleteObject(); }
    CGdiObject(const CGdiObject &) = delete;
    CGdiObject &operator=(const CGdiObject &) = delete;

    HGDIOBJ GetSafeHandle() const { return m_hObject; }
    BOOL Attach(HGDIOBJ hObject);
    HGDIOBJ Detach();
    BOOL DeleteObject();

    HGDIOBJ m_hObject = nullptr;
};

class CPen : public CGdiObject {
public:
    BOOL CreatePen(int nStyle, int nWidth, COLORREF cr) { return Attach(::CreatePen(nStyle, nWidth, cr)); }
    operator HPEN() const { return (HPEN)m_hObject; }
};

class CBrush : public CGdiObject {
public:
    BOOL CreateSolidBrush(COLORREF cr) { return Attach(::CreateSolidBrush(cr)); }
    operator HBRUSH() const { return (HBRUSH)m_hObject; }
};

class CFont : public CGdiObject {
public:
    BOOL CreateFontIndirect(const LOGFONTA *pLogFont) { return Attach(::CreateFontIndirectA(pLogFont)); }
    operator HFONT() const { return (HFONT)m_hObject; }
};

class CPalette : public CGdiObject {
public:
    BOOL CreatePalette(const LOGPALETTE *pLogPalette) { return Attach(::CreatePalette(pLogPalette)); }
    operator HPALETTE() const { return (HPALETTE)m_hObject; }
};

class CDC;

class CBitmap : public CGdiObject {
public:
    BOOL CreateCompatibleBitmap(CDC *pDC, int nWidth, int nHeight);
    BOOL LoadBitmap(const char *lpszResourceName);
    operator HBITMAP() const { return (HBITMAP)m_hObject; }
};

// A device context; owns it only when it made it (CreateCompatibleDC).
class CDC {
public:
    CDC() = default;
    virtual ~CDC();
    CDC(const CDC &) = delete;
    CDC &operator=(const CDC &) = delete;

    HDC GetSafeHdc() const { return m_hDC; }
    operator HDC() const { return m_hDC; }
    BOOL Attach(HDC hDC);
    HDC Detach();
    BOOL CreateCompatibleDC(CDC *pDC);
    BOOL DeleteDC();

    HGDIOBJ SelectObject(CGdiObject *pObject) { return ::SelectObject(m_hDC, pObject->m_hObject); }
    HGDIOBJ SelectObject(HGDIOBJ hObject) { return ::SelectObject(m_hDC, hObject); }
    HGDIOBJ SelectStockObject(int nIndex) { return ::SelectObject(m_hDC, ::GetStockObject(nIndex)); }
    HPALETTE SelectPalette(CPalette *pPalette, BOOL bForceBackground)
    {
        return ::SelectPalette(m_hDC, (HPALETTE)pPalette->m_hObject, bForceBackground);
    }
    UINT RealizePalette() { return ::RealizePalette(m_hDC); }

    BOOL BitBlt(int x, int y, int nWidth, int nHeight, CDC *pSrcDC, int xSrc, int ySrc, DWORD dwRop)
    {
        return ::BitBlt(m_hDC, x, y, nWidth, nHeight, pSrcDC ? pSrcDC->m_hDC : nullptr, xSrc, ySrc, dwRop);
    }
    void FillSolidRect(const RECT &rc, COLORREF cr);
    int FillRect(const RECT &rc, CBrush *pBrush) { return ::FillRect(m_hDC, &rc, *pBrush); }
    BOOL Rectangle(int l, int t, int r, int b) { return ::Rectangle(m_hDC, l, t, r, b); }
    BOOL MoveTo(int x, int y) { return ::MoveToEx(m_hDC, x, y, nullptr); }
    BOOL LineTo(int x, int y) { return ::LineTo(m_hDC, x, y); }
    COLORREF SetPixel(int x, int y, COLORREF cr) { return ::SetPixel(m_hDC, x, y, cr); }
    COLORREF GetPixel(int x, int y) const { return ::GetPixel(m_hDC, x, y); }
    BOOL TextOut(int x, int y, const CString &str) { return ::TextOutA(m_hDC, x, y, str, str.GetLength()); }
    int DrawText(const CString &str, RECT *pRect, UINT nFormat)
    {
        return ::DrawTextA(m_hDC, str, str.GetLength(), pRect, nFormat);
    }
    CSize GetTextExtent(const CString &str) const;
    COLORREF SetTextColor(COLORREF cr) { return ::SetTextColor(m_hDC, cr); }
    COLORREF SetBkColor(COLORREF cr) { return ::SetBkColor(m_hDC, cr); }
    int SetBkMode(int nMode) { return ::SetBkMode(m_hDC, nMode); }

    HDC m_hDC = nullptr;

private:
    bool m_bOwned = false;
};

// BeginPaint .. EndPaint for the lifetime of the object.
class CPaintDC : public CDC {
public:
    explicit CPaintDC(CWnd *pWnd);
    ~CPaintDC() override;
    PAINTSTRUCT m_ps;

private:
    HWND m_hWnd;
};

// GetDC .. ReleaseDC for the lifetime of the object.
class CClientDC : public CDC {
public:
    explicit CClientDC(CWnd *pWnd);
    ~CClientDC() override;

private:
    HWND m_hWnd;
};

// An off-screen picture of a rectangle of a target context: drawing goes to a
// compatible bitmap, and Flush (or the destructor) copies it to the target in
// one blit, so the window never shows half-drawn states. Coordinates are those
// of the target.
class CMemoryDC : public CDC {
public:
    CMemoryDC(CDC *pTargetDC, const RECT &rc);
    ~CMemoryDC() override;
    void Flush();

private:
    CDC *m_pTargetDC;
    CRect m_rc;
    CBitmap m_bitmap;
    HGDIOBJ m_hOldBitmap = nullptr;
    bool m_bFlushed = false;
};

// The wait cursor for the lifetime of the object, then the arrow.
class CWaitCursor {
public:
    CWaitCursor() { ::SetCursor(::LoadCursor(nullptr, IDC_WAIT)); }
    ~CWaitCursor() { ::SetCursor(::LoadCursor(nullptr, IDC_ARROW)); }
    CWaitCursor(const CWaitCursor &) = delete;
    CWaitCursor &operator=(const CWaitCursor &) = delete;
};
