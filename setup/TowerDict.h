// The tower dictionaries: per map tile, the TV relay towers with their
// channels. The file is read whole and walked in memory (the same walk the
// readers of bytes make); no Windows headers, so the host build tests and
// fuzzes the readers.
#pragma once
#include <cstdio>
#include <string>

constexpr int kTileColumns = 32;
constexpr int kTileRows = 32;
constexpr int kTileIndexSize = kTileColumns * kTileRows * 4;
constexpr int kTileHeaderSize = 16;
constexpr int kSlotCount = 12;
// Channels 1..12 are VHF and go to the slot of their number.
constexpr int kLastVhfChannel = 12;

// The twelve-slot channel table: slot s (index s - 1) holds a station name
// (empty = free) and the channel to tune; a free slot's channel is its own number.
struct ChannelTable {
    std::string astrStation[kSlotCount];
    int anChannel[kSlotCount];

    ChannelTable() { Reset(); }
    void Reset();
};

// Places one channel of a tower: VHF channels in the slot of their number;
// UHF channels retune the slot that already holds the station, else take the
// highest free slot, else are dropped.
void PlaceChannel(ChannelTable *pTable, const std::string &strStation, int nChannel);

// A dictionary file of this many bytes or more is walked on disk, a seek and
// a read per field, rather than read whole.
constexpr long kDictionaryDiskWalkFrom = 4L * 1024 * 1024;

// The name of the best-ranked tower of the dictionary for the home point
// (dictionary units); empty when it holds no readable tower.
std::string FindBestTower(FILE *pFile, long nHomeX, long nHomeY, long nDiskWalkFrom = kDictionaryDiskWalkFrom);
std::string FindBestTower(const unsigned char *pData, size_t nSize, long nHomeX, long nHomeY);

// Results of ApplyTowerChannels.
enum ApplyResult {
    APPLY_DONE = 0,
    APPLY_NO_STATION_LENGTH = 1,
    APPLY_STATION_INCOMPLETE = 2,
    APPLY_NO_CHANNEL = 3,
    APPLY_POWER_INCOMPLETE = 4,
    APPLY_NO_SUCH_TOWER = 5,
};

// Merges the channels of the first tower named strTowerName (compared byte for
// byte) into the table. Channels placed before a damaged entry stay placed.
int ApplyTowerChannels(ChannelTable *pTable, FILE *pFile, const std::string &strTowerName,
                       long nDiskWalkFrom = kDictionaryDiskWalkFrom);
int ApplyTowerChannels(ChannelTable *pTable, const unsigned char *pData, size_t nSize,
                       const std::string &strTowerName);

// The dictionary file name of a band: 1 is VHF, any other band UHF.
const char *TowerDictionaryName(int nBand);
