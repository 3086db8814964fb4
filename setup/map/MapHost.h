// What the map view and the overview need of the map frame that owns them.
// The frame implements it; the tests put a small stand-in in its place.
#pragma once
#include "Qfx.h"

class CMapHost {
public:
    virtual CWnd *GetHostWnd() = 0;        // the frame window
    virtual HPALETTE GetMapPalette() = 0;  // the palette of the map's colours, or null
    virtual void InvalidateTowerList() = 0;
    virtual void OnAreaPicked(int nTileX, int nTileY) = 0;  // a click on the overview
    // The child window is gone (the object deletes itself next): forget it.
    virtual void OnMapViewGone() = 0;
    virtual void OnOverviewGone() = 0;

protected:
    ~CMapHost() = default;
};

// The class of the map frame's child windows: the framework's plain child window.
const char *MapChildClass();

// The frame's palette selected into a paint context as a foreground palette
// and realised, for the lifetime of the object; when realising changed any
// colour, the window is invalidated so that a further paint follows.
class CMapPaletteScope {
public:
    CMapPaletteScope(CMapHost *pFrame, CWnd *pWnd, CDC *pDC);
    ~CMapPaletteScope();
    CMapPaletteScope(const CMapPaletteScope &) = delete;
    CMapPaletteScope &operator=(const CMapPaletteScope &) = delete;

private:
    CDC *m_pDC;
    HPALETTE m_hOldPalette = nullptr;
};
