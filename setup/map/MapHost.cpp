/*
 * Registers the child window class and selects the frame's palette for the length of a paint;
 * without a palette, constructor and destructor leave the device context alone.
 */
#include "MapHost.h"

const char *MapChildClass()
{
    return QfxRegisterWndClass("QfxWnd", CS_DBLCLKS, ::LoadCursor(nullptr, IDC_ARROW), nullptr);
}

CMapPaletteScope::CMapPaletteScope(CMapHost *pFrame, CWnd *pWnd, CDC *pDC) : m_pDC(pDC)
{
    HPALETTE hPalette = pFrame->GetMapPalette();
    if (!hPalette)
        return;
    m_hOldPalette = ::SelectPalette(*pDC, hPalette, FALSE);
    if (::RealizePalette(*pDC) != 0)
        pWnd->Invalidate(TRUE);
}

CMapPaletteScope::~CMapPaletteScope()
{
    // Must run while the device context still exists, so declare the scope after it.
    if (m_hOldPalette)
        ::SelectPalette(*m_pDC, m_hOldPalette, FALSE);
}
