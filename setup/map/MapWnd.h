// The map view: 3 x 3 tiles of the map around a centre tile, the towers of
// the band marked on them, scrolling a tile at a time, and the ranking of the
// towers around a click into up to ten candidates.
#pragma once
#include "MapHost.h"
#include "MapStore.h"
#include <cstdio>

// The prompt the frame's status bar shows: null or one of the two texts.
extern const char *g_pszPrompt;
extern const char g_szHomePrompt[];   // point near your home and click
extern const char g_szTowerPrompt[];  // point at a tower name and click

class CMapWnd : public CWnd {
public:
    // Creates child window 2 of the frame at (2, 2)-(482, 362), centred on the tile.
    CMapWnd(CMapHost *pFrame, int nTileX, int nTileY, BITMAPINFO *pHeader);
    ~CMapWnd() override;

    BOOL ScrollWest() { return Scroll(-1, 0); }
    BOOL ScrollEast() { return Scroll(1, 0); }
    BOOL ScrollNorth() { return Scroll(0, -1); }
    BOOL ScrollSouth() { return Scroll(0, 1); }
    void ResetCandidates();

    int GetCandidateCount() const { return m_nCandidates; }
    const char *GetCandidateName(int nIndex) const { return m_pCandidate[nIndex]->strName.c_str(); }
    int GetSelected() const { return m_nSelected; }
    void SetSelected(int nIndex) { m_nSelected = nIndex; }

    // Marks the map pixel of a place chosen by name until the next click or scroll.
    void MarkPlace(int nMapX, int nMapY);
    bool HasPlaceMark() const { return m_bPlaceMark; }

    void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    void OnLButtonDown(UINT nFlags, CPoint point);
    // Draws the slots and marks that meet rcUpdate (client coordinates).
    void PaintView(CDC *pDC, const RECT &rcUpdate);

    CMapHost *m_pFrame;
    int m_nTileX, m_nTileY;
    HGLOBAL m_hTile[3][3] = {};        // [row][col]
    TowerList *m_pTowers[3][3] = {};
    BITMAPINFO *m_pHeader;             // the frame's
    const TowerMark *m_pCandidate[kMaxCandidates] = {};
    double m_dScore[kMaxCandidates] = {};
    int m_nCandidates = 0;
    int m_nSelected = 0;
    bool m_bPlaceMark = false;         // a chosen place is marked at m_ptPlace
    CPoint m_ptPlace;                  // map pixel

protected:
    FILE *OpenMapFile();
    HGLOBAL ReadTile(FILE *pFile, int nX, int nY);
    void LoadTileTowers(FILE *pDict, int nCol, int nRow);
    void LoadAll();
    void FreeAll();
    BOOL Scroll(int dx, int dy);
    void OnPaint();
    void PostNcDestroy() override;
    DECLARE_MESSAGE_MAP()
};
