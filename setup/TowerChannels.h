// The tower dictionaries beside the program: proposing towers for the home
// location and deriving the channel table from the chosen towers.
#pragma once
#include "Qfx.h"
#include "TowerDict.h"
#include <cstdio>

// The band's dictionary (1 VHF, else UHF) opened for binary reading, or
// nullptr; the caller closes it.
FILE *OpenTowerDictionary(int nBand);
// When no tower is current, makes each band's best tower for the home
// location of K7MAP.INI the current one.
void ProposeTowersFromHome();
// The whole table rebuilt from the current towers, which become the saved ones.
ChannelTable BuildChannelTable();
