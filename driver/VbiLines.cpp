/*
 * Keeps reception results in one ring of slots per scan line, all sharing a single write position.
 * Update fills the slots at that position from a field's block and advances it, while Read adds up
 * one line's whole ring. Clear starts the rings afresh, and one critical section guards them
 * throughout.
 */
#include "VbiLines.h"

#include <cstring>

namespace pexdrv {

LineStats::LineStats()
{
    InitializeCriticalSection(&m_cs);
    memset(m_slots, 0, sizeof m_slots);
    m_dwPos = 0;
    m_bWrapped = false;
}

LineStats::~LineStats()
{
    DeleteCriticalSection(&m_cs);
}

void LineStats::Clear()
{
    EnterCriticalSection(&m_cs);
    memset(m_slots, 0, sizeof m_slots);
    m_dwPos = 0;
    m_bWrapped = false;
    LeaveCriticalSection(&m_cs);
}

void LineStats::Update(const VbiLineBlock &block)
{
    EnterCriticalSection(&m_cs);
    const DWORD dwCount = block.dwCount <= kLinesPerField ? block.dwCount : kLinesPerField;
    for (DWORD i = 0; i < dwCount; ++i) {
        const VbiLineRecord &rec = block.records[i];
        if (rec.dwLine < kFirstLine || rec.dwLine >= kFirstLine + kLinesPerField)
            continue;
        Slot &slot = m_slots[rec.dwLine - kFirstLine][m_dwPos];
        slot.dwReceived = rec.dwError ? 0 : 1;
        slot.dwStatus = rec.dwError ? 0 : rec.dwStatus;
    }
    if (++m_dwPos == kStatSlots) {
        m_dwPos = 0;
        m_bWrapped = true;
    }
    LeaveCriticalSection(&m_cs);
}

void LineStats::Read(DWORD dwLine, VbiDiagRecord *pRecord)
{
    EnterCriticalSection(&m_cs);
    DWORD dwReceived = 0, dwStatusSum = 0;
    // Summing the whole ring is right even before it is full, because unwritten slots are still
    // zero. After 300 fields, dwSlots is 300 and the other 900 slots add nothing.
    for (const Slot &slot : m_slots[dwLine - kFirstLine]) {
        dwReceived += slot.dwReceived;
        dwStatusSum += slot.dwStatus;
    }
    const DWORD dwSlots = m_bWrapped ? kStatSlots : m_dwPos;
    LeaveCriticalSection(&m_cs);
    pRecord->dwLine = dwLine;
    pRecord->dwReceived = dwReceived;
    pRecord->dwSlots = dwSlots;
    pRecord->dwStatusSum = dwStatusSum;
}

} // namespace pexdrv
