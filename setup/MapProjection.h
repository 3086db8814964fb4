// The projection that places real positions on the map grid and in the tower
// dictionaries (tools/mapdata/mapgrid.py, which both data generators use, holds the
// same numbers): equirectangular with square pixels at 35 degrees north, 150
// pixels to a degree of latitude; the 5120 x 3840 pixel map (32 x 32 tiles of
// 160 x 120 pixels) has latitude 48.0 at its top edge and longitude 114.0 at
// its left edge. A tile is 1600 x 1500 dictionary units: 10 units per pixel
// eastward, 12.5 northward, so that the 0.8 weight of north-south distances in
// the tower ranking measures square pixels.
#pragma once
#include <cmath>

namespace mapgrid {

constexpr double kLatTop = 48.0;
constexpr double kLonLeft = 114.0;
constexpr double kPxPerDegLat = 150.0;
constexpr int kMapWidthPx = 5120;
constexpr int kMapHeightPx = 3840;
constexpr int kTileWidthPx = 160;
constexpr int kTileHeightPx = 120;
constexpr int kTileWidthUnits = 1600;
constexpr int kTileHeightUnits = 1500;

inline double PxPerDegLon() { return kPxPerDegLat * std::cos(35.0 * (3.14159265358979323846 / 180.0)); }

// Map pixel of a point: x eastward from the west edge, y southward from the top edge.
inline double PixelX(double dLon) { return (dLon - kLonLeft) * PxPerDegLon(); }
inline double PixelY(double dLat) { return (kLatTop - dLat) * kPxPerDegLat; }

// Dictionary units of a point: X eastward from the west edge, Y northward from
// the south edge; halves round up, as in the generators.
inline long UnitsX(double dLon) { return (long)std::floor(PixelX(dLon) * kTileWidthUnits / kTileWidthPx + 0.5); }
inline long UnitsY(double dLat)
{
    return (long)std::floor(32.0 * kTileHeightUnits - PixelY(dLat) * kTileHeightUnits / kTileHeightPx + 0.5);
}

} // namespace mapgrid
