// Builds tower dictionaries in memory for the tests, including damaged ones.
// Tiles have the shipped geometry: 1600 x 1500 units, row 0 at the north.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace dictfixture {

constexpr uint32_t kTileWidth = 1600;
constexpr uint32_t kTileHeight = 1500;

struct Channel {
    std::string strStation;
    int nChannel;
    uint32_t nPower;
};

struct Tower {
    std::string strName;
    uint16_t nX, nY;  // offsets in the tile: right, down
    std::vector<Channel> channels;
    int nExtraBytes = 0;  // padding after the channels, counted in entryLength
};

struct Tile {
    int nColumn, nRow;
    std::vector<Tower> towers;
};

inline void Put(std::string &s, uint32_t n, int nBytes)
{
    for (int i = 0; i < nBytes; ++i)
        s += (char)((n >> (8 * i)) & 0xFF);
}

inline std::string TowerEntry(const Tower &t)
{
    std::string body;
    Put(body, t.nX, 2);
    Put(body, t.nY, 2);
    Put(body, 0, 2);
    Put(body, (uint32_t)t.strName.size(), 1);
    body += t.strName;
    Put(body, (uint32_t)t.channels.size(), 1);
    for (const Channel &c : t.channels) {
        Put(body, (uint32_t)c.strStation.size(), 1);
        body += c.strStation;
        Put(body, (uint32_t)c.nChannel, 1);
        Put(body, c.nPower, 3);
    }
    body.append(t.nExtraBytes, '\xEE');
    std::string entry;
    Put(entry, (uint32_t)body.size(), 2);
    return entry + body;
}

inline uint32_t OriginX(int nColumn) { return nColumn * kTileWidth; }
inline uint32_t OriginY(int nRow) { return (32 - nRow) * kTileHeight; }

// The dictionary position of a tower of a tile.
inline long TowerX(const Tile &tile, const Tower &t) { return (long)OriginX(tile.nColumn) + t.nX; }
inline long TowerY(const Tile &tile, const Tower &t) { return (long)OriginY(tile.nRow) - t.nY; }

inline std::string Dictionary(const std::vector<Tile> &tiles)
{
    std::string index(4096, '\0'), records;
    for (const Tile &tile : tiles) {
        const uint32_t nOffset = 4096 + (uint32_t)records.size();
        std::string indexEntry;
        Put(indexEntry, nOffset, 4);
        index.replace((tile.nRow * 32 + tile.nColumn) * 4, 4, indexEntry);
        Put(records, (uint32_t)tile.towers.size(), 2);
        Put(records, OriginX(tile.nColumn), 4);
        Put(records, OriginY(tile.nRow), 4);
        Put(records, kTileWidth, 2);
        Put(records, kTileHeight, 2);
        Put(records, 0, 2);
        for (const Tower &t : tile.towers)
            records += TowerEntry(t);
    }
    return index + records;
}

} // namespace dictfixture
