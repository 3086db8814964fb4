// The map frame: the window in which the user picks the relay tower of one
// band, first the region on the overview, then the home on the tiled map and
// a tower from the ranked list. Its chrome is a pane tree.
#pragma once
#include "MapHost.h"
#include "MapWnd.h"
#include "PlaceFile.h"
#include "Picture.h"
#include "WideWnd.h"

// The right-hand column of the area pick ("WIDE") and of the tower pick
// ("AREA"); one of them is in the frame's tree, the other is the frame's to delete.
extern CPane *g_pWidePane;
extern CPane *g_pAreaPane;
// The background of a tower-list row, "MADO".
extern CPicture *g_pRowPicture;

// The face of every text the frame draws, "ＭＳ ゴシック".
extern const char g_szMapFont[];
// The heading of the tower list, "ＴＶ中継塔名".
extern const char g_szListTitle[];

// The colour header of "TVMAP.JPN" (1064 bytes, in zero-filled fixed global
// memory, the tile size filled in), which the frame keeps for the map view and
// its palette; null when the file does not open or its header does not
// describe the tiles (ReadMapHeader), which the frame and the view treat alike.
// The caller frees it (GlobalFree).
BITMAPINFO *LoadMapColourHeader();

// Builds the frame's pane tree; returns the root "MAPFRAME".
CPane *BuildMapFrameTree();

// Moves a top-level window to the centre of its owner (of the work area
// without one), keeping its caption on the screen.
void CentreWindowOver(CWnd *pWnd, CWnd *pOwner);

class CMapFrame : public CPaneWindow, public CMapHost {
    DECLARE_DYNAMIC(CMapFrame)
public:
    // Creates and shows the frame for the band in g_nBand, centred over the
    // owner dialog, which it disables while it is open.
    explicit CMapFrame(CWnd *pOwner);
    ~CMapFrame() override;

    // CMapHost
    CWnd *GetHostWnd() override { return this; }
    HPALETTE GetMapPalette() override { return m_hPalette; }
    void InvalidateTowerList() override;
    void OnAreaPicked(int nTileX, int nTileY) override;
    void OnMapViewGone() override { m_pMapWnd = nullptr; }
    void OnOverviewGone() override { m_pWideWnd = nullptr; }

    // Pane callbacks' view of the tower list.
    int CandidateCount() const { return m_pMapWnd ? m_pMapWnd->GetCandidateCount() : 0; }
    // A press on row nRow of the tower list.
    void PickRow(int nRow);
    // "MAPOK": the selected candidate becomes the band's tower and the frame closes.
    void Confirm();
    void Cancel();
    // "MAPFIND": the place search; a chosen place opens the map at it.
    void FindPlace();
    // What the overview click on the place's tile and a click of the map view
    // at its office give, with the place marked on the view.
    void ChoosePlace(const Place &place);

    CWnd *m_pOwner;
    BITMAPINFO *m_pbmiHeader = nullptr;  // colour header of TVMAP.JPN (global memory), or null
    HPALETTE m_hPalette = nullptr;
    CMapWnd *m_pMapWnd = nullptr;        // after the area pick
    CWideWnd *m_pWideWnd = nullptr;      // before it
    BOOL m_bResult = FALSE;              // a tower was confirmed

protected:
    void OnClose();
    void OnDestroy();
    void PostNcDestroy() override;
    void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    void OnPaletteChanged(HWND hFocusWnd);
    BOOL OnQueryNewPalette();
    DECLARE_MESSAGE_MAP()
};
