// A field group of the render filter's raw batch turned into a line block.
// No Windows headers, so the host build fuzzes the conversion; the library
// instantiates it with VbiLineBlock.
#pragma once
#include <cstdint>
#include <cstring>

namespace pexdrv {

constexpr std::uint32_t kRawRecordSize = 32;
constexpr std::uint32_t kLinesPerField = 12;
constexpr std::uint32_t kFirstLine = 10;
constexpr std::uint32_t kFieldGroupSize = kRawRecordSize * kLinesPerField;  // 384
constexpr std::uint32_t kFieldsPerBatch = 4;

// One field group (twelve raw records, lines 10 to 21) into BLOCK, keeping
// the lines of MASK (bit n = line n + 1) in ascending order. A raw record:
// status word (16 or more: the line failed), header word, 22 data bytes,
// trailing word, all little-endian. The block's reserved words stay as they are.
template <class Block>
void ConvertFieldGroup(const std::uint8_t *pGroup, std::uint32_t dwMask, Block *pBlock)
{
    const auto readWord = [](const std::uint8_t *p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); };
    std::uint32_t dwCount = 0;
    for (std::uint32_t i = 0; i < kLinesPerField; ++i) {
        if (!(dwMask & (1u << (kFirstLine - 1 + i))))
            continue;
        const std::uint8_t *pRaw = pGroup + i * kRawRecordSize;
        auto &rec = pBlock->records[dwCount++];
        static_assert(sizeof rec.abData == 22, "22 data bytes per line");
        const std::uint16_t wStatus = readWord(pRaw);
        rec.dwLine = kFirstLine + i;
        rec.dwError = wStatus >= 16 ? 1 : 0;
        rec.wHeader = readWord(pRaw + 2);
        rec.dwStatus = wStatus;
        std::memcpy(rec.abData, pRaw + 4, sizeof rec.abData);
        rec.wTrailer = readWord(pRaw + 26);
    }
    pBlock->dwCount = dwCount;
}

} // namespace pexdrv
