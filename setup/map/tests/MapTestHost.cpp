#include "MapTestHost.h"

CTestMapHost::CTestMapHost()
{
    CreateEx(0, QfxRegisterWndClass("MapTestHost", 0), "map", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN,
             CRect(0, 0, 600, 400), nullptr, 0);
}

CTestMapHost::~CTestMapHost()
{
    if (m_hWnd)
        ::DestroyWindow(m_hWnd);
}

void CTestMapHost::OnAreaPicked(int nTileX, int nTileY)
{
    // As the frame does: the overview goes, its place is the map view's.
    m_picked.push_back(CPoint(nTileX, nTileY));
    if (m_pWideWnd)
        m_pWideWnd->DestroyWindow();
}
