// A stand-in for the map frame: a top-level window that owns the map view or
// the overview and records what they ask of it.
#pragma once
#include "MapWnd.h"
#include "WideWnd.h"
#include <vector>

class CTestMapHost : public CWnd, public CMapHost {
public:
    CTestMapHost();
    ~CTestMapHost() override;

    CWnd *GetHostWnd() override { return this; }
    HPALETTE GetMapPalette() override { return m_hPalette; }
    void InvalidateTowerList() override { ++m_nTowerListInvalidated; }
    void OnAreaPicked(int nTileX, int nTileY) override;
    void OnMapViewGone() override { m_pMapWnd = nullptr; ++m_nGone; }
    void OnOverviewGone() override { m_pWideWnd = nullptr; ++m_nGone; }

    HPALETTE m_hPalette = nullptr;
    int m_nTowerListInvalidated = 0;
    int m_nGone = 0;
    std::vector<CPoint> m_picked;
    CMapWnd *m_pMapWnd = nullptr;
    CWideWnd *m_pWideWnd = nullptr;
};
