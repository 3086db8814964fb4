// The overview: the whole of Japan in one picture ("JMAP"); a click picks
// the tile of the detailed map to open.
#pragma once
#include "MapHost.h"

// Limits of the tile a click on the overview opens.
constexpr int kMinPickX = 5, kMaxPickX = 25, kMinPickY = 3, kMaxPickY = 28;

class CWideWnd : public CWnd {
    DECLARE_DYNAMIC(CWideWnd)
public:
    // Creates the child window nID of the frame at (2, 2)-(482, 362).
    CWideWnd(CMapHost *pFrame, UINT nID);
    ~CWideWnd() override;

    // Draws the overview (or the empty colour without it) into the client area.
    void PaintOverview(CDC *pDC);
    // The tile (column, row) that a click at client point (x, y) opens.
    static CPoint TileOfPoint(int x, int y);
    // The tile a click on the overview opens for a click on tile (nX, nY).
    static CPoint PickableTile(int nX, int nY);

    CMapHost *m_pFrame;

protected:
    // "JMAP" decoded at the first paint and kept, so that a paint is one
    // SetDIBitsToDevice of plain pixels; FALSE when there is no picture.
    BOOL LoadOverview();
    void OnPaint();
    void OnLButtonUp(UINT nFlags, CPoint point);
    void PostNcDestroy() override;
    DECLARE_MESSAGE_MAP()

private:
    const BITMAPINFO *m_pOverviewInfo = nullptr;  // the header to draw with
    const BYTE *m_pOverviewBits = nullptr;
    BITMAPINFO *m_pDecodedInfo = nullptr;         // process heap, when decoded here
    BYTE *m_pDecodedBits = nullptr;
};
