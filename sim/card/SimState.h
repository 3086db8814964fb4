// The card's shared state: the record of what its filters were asked, the
// configured faults, and the object and server-lock counts. One lock guards it.
#pragma once
#include <windows.h>

#include "SimCardControl.h"

namespace simcard {

class CRenderFilter;

struct Config {
    DWORD dwFailures[SIM_ROLE_COUNT];
    DWORD dwMissingPins[SIM_ROLE_COUNT];
    BOOL bMissingInterface[SIM_ROLE_COUNT];
    DWORD cbBatch;
    DWORD dwFailedLines;
    BOOL bPaced;
};

// Holds the state lock for its lifetime. Recursive; never held while waiting for a thread.
class StateLock {
public:
    StateLock();
    ~StateLock();
    StateLock(const StateLock &) = delete;
    StateLock &operator=(const StateLock &) = delete;
};

// Both only under StateLock.
SimCardRecord &Record();
Config &Settings();

bool Fails(SimRole role, DWORD dwStep);
bool LacksInterface(SimRole role);

void ObjectCreated();
void ObjectDestroyed();
LONG LiveObjects();
// The event offered to SetNotifyEvent, in the record with the card's own handle on it.
void RecordNotifyEvent(HANDLE hEvent);
void CountStaleEvent();
void LockServer(bool bLock);
LONG ServerLocks();

// Live render filters, for SimCard_ProduceBatches.
void AddRenderFilter(CRenderFilter *pFilter);
void RemoveRenderFilter(CRenderFilter *pFilter);

void InitState();
void FreeState();

} // namespace simcard
