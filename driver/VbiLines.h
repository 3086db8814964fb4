// Raw batches of the render filter turned into line blocks, and the
// per-line reception statistics kept over the last 1200 fields.
#pragma once
#include <windows.h>

#include "FieldGroup.h"
#include "pexdrv.h"

namespace pexdrv {

constexpr DWORD kStatSlots = 1200;
constexpr DWORD kAllLines = 0x1FFE00;

// The statistics table with its own lock, which nothing else is held under,
// so that the worker's update never waits for the library lock.
class LineStats {
public:
    LineStats();
    ~LineStats();
    LineStats(const LineStats &) = delete;
    LineStats &operator=(const LineStats &) = delete;

    void Clear();
    // One field group: the selected lines' slots at the write position, then the position advances.
    void Update(const VbiLineBlock &block);
    void Read(DWORD dwLine, VbiDiagRecord *pRecord);

private:
    struct Slot {
        DWORD dwReceived;
        DWORD dwStatus;
    };
    CRITICAL_SECTION m_cs;
    Slot m_slots[kLinesPerField][kStatSlots];
    DWORD m_dwPos;
    bool m_bWrapped;
};

} // namespace pexdrv
