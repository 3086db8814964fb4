// The projection that places real positions on the map grid and in the tower
// dictionaries (tools/gen-tower-dicts.py uses the same): equirectangular with
// square pixels at 35 degrees north. The 5120 x 3840 pixel map (32 x 32 tiles
// of 160 x 120 pixels) spans latitude 46.0 at the top to 23.5 at the bottom
// and starts at longitude 119.0 on the left. A tile is 1600 x 1500 dictionary
// units: 10 units per pixel eastward, 12.5 northward, so that the 0.8 weight of
// north-south distances in the tower ranking measures square pixels.
#pragma once
#include <cmath>

namespace mapgrid {

constexpr double kLatTop = 46.0;
constexpr double kLatBottom = 23.5;
constexpr double kLonLeft = 119.0;
constexpr int kMapWidthPx = 5120;
constexpr int kMapHeightPx = 3840;
constexpr int kTileWidthUnits = 1600;
constexpr int kTileHeightUnits = 1500;
constexpr double kPxPerDegLat = kMapHeightPx / (kLatTop - kLatBottom);

inline double PxPerDegLon() { return kPxPerDegLat * std::cos(35.0 * 3.14159265358979323846 / 180.0); }

// Dictionary units of a point: X eastward from the west edge, Y northward from the south edge.
inline long UnitsX(double dLon) { return std::lround((dLon - kLonLeft) * PxPerDegLon() * 10.0); }
inline long UnitsY(double dLat) { return std::lround((dLat - kLatBottom) * kPxPerDegLat * 12.5); }

} // namespace mapgrid
