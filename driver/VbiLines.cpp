#include "VbiLines.h"

#include <cstring>

namespace pexdrv {

namespace {

WORD ReadWord(const BYTE *p)
{
    return static_cast<WORD>(p[0] | (p[1] << 8));
}

} // namespace

void ConvertFieldGroup(const BYTE *pGroup, DWORD dwMask, VbiLineBlock *pBlock)
{
    DWORD dwCount = 0;
    for (DWORD i = 0; i < kLinesPerField; ++i) {
        if (!(dwMask & (1u << (kFirstLine - 1 + i))))
            continue;
        const BYTE *pRaw = pGroup + i * kRawRecordSize;
        VbiLineRecord &rec = pBlock->records[dwCount++];
        const WORD wStatus = ReadWord(pRaw);
        rec.dwLine = kFirstLine + i;
        rec.dwError = wStatus >= 16 ? 1 : 0;
        rec.wHeader = ReadWord(pRaw + 2);
        rec.dwStatus = wStatus;
        memcpy(rec.abData, pRaw + 4, sizeof rec.abData);
        rec.wTrailer = ReadWord(pRaw + 26);
    }
    pBlock->dwCount = dwCount;
}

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
