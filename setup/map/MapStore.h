// The map image file "TVMAP.JPN" (a tile table, a colour header and 160 x 120
// tiles of one byte a pixel), the tower marks of a tile read from a tower
// dictionary, and the ranking of towers around a click. No Windows headers:
// the host build tests and fuzzes it.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

constexpr int kMapGrid = 32;               // tiles a side
constexpr int kMapTileWidth = 160;         // pixels
constexpr int kMapTileHeight = 120;
constexpr int kMapTileBytes = kMapTileWidth * kMapTileHeight;
constexpr long kMapHeaderOffset = 4096;    // after the tile table
constexpr int kMapInfoHeaderSize = 40;    // the BITMAPINFOHEADER
constexpr int kMapHeaderSize = kMapInfoHeaderSize + 256 * 4;
constexpr int32_t kMarkUnitsX = 32 * kMapTileWidth;   // a tile in 1/32 pixel
constexpr int32_t kMarkUnitsY = 32 * kMapTileHeight;
constexpr int kMaxCandidates = 10;
constexpr double kScoreAtClick = 1e20;     // a tower within a pixel of the click
constexpr double kMinScore = 3e-16;
// Limits of the map view's centre tile.
constexpr int kMinCentreX = 5, kMaxCentreX = 25, kMinCentreY = 3, kMaxCentreY = 29;

// One tower on one tile of the map view.
struct TowerMark {
    std::string strName;  // as in the dictionary (Shift-JIS)
    int32_t nPx;          // position in the tile, 1/32 pixel
    int32_t nPy;
    int32_t nPower;       // sum of the powers of its channels
};

// The marks of one tile slot, in dictionary order; grows in blocks of 10.
class TowerList {
public:
    void Clear() { m_marks.clear(); }
    TowerMark &Append(const TowerMark &mark);
    int GetCount() const { return (int)m_marks.size(); }
    TowerMark &operator[](int i) { return m_marks[i]; }
    const TowerMark &operator[](int i) const { return m_marks[i]; }

private:
    std::vector<TowerMark> m_marks;
};

// Reads the colour header into pHeader (kMapHeaderSize bytes, zero-filled
// first, so a colour table cut short by the end of the file reads as black)
// and sets the tile size into it. False when the file has no header (fewer
// than its 40 bytes) or one that does not describe the tiles: biSize 40, one
// plane, 8 bits a pixel, BI_RGB, biClrUsed 0 or 256. Drawing the tiles with
// any other header would read past them or past the colour table, so such a
// file counts as no map at all.
bool ReadMapHeader(FILE *pFile, uint8_t *pHeader);

// Reads the image of tile (nX, nY) into pTile (kMapTileBytes bytes); false
// when the tile is outside the grid, has no image, or cannot be read whole.
bool ReadMapTile(FILE *pFile, int nX, int nY, uint8_t *pTile);

// Fills the list with the towers of tile (nX, nY) of a tower dictionary.
// A damaged record ends the list; the marks read before it stay.
void LoadTileTowers(FILE *pFile, int nX, int nY, TowerList *pList);

// The Windows MulDiv: nA * nB / nC rounded half away from zero, -1 when nC
// is 0 or the result does not fit.
int32_t MulDivRound(int32_t nA, int32_t nB, int32_t nC);

// The score of a mark in slot (nCol, nRow) for a click at (nClickX32,
// nClickY32) in 1/32 pixel of the view: power over the sixth power of the
// distance, kScoreAtClick within a pixel.
double MarkScore(const TowerMark &mark, int32_t nClickX32, int32_t nClickY32, int nCol, int nRow);

// Ranks a mark into the candidates (best first, at most kMaxCandidates; a new
// mark goes after those it ties with). Marks scoring below kMinScore are left out.
void AddCandidate(const TowerMark *apCandidate[], double adScore[], int *pnCandidates, const TowerMark &mark,
                  int32_t nClickX32, int32_t nClickY32, int nCol, int nRow);
