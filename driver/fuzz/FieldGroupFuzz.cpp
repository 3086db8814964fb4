// Random raw batches and scan-line masks through the worker's conversion of
// field groups into line blocks: every selected line, in ascending order,
// carries its own raw record's words and data, nothing else is written, and
// nothing outside the batch is read. Short inputs stand for a simulated-card
// batch (number and failed lines), whose lines must also read back as the
// card wrote them.
#include "FieldGroup.h"
#include "VbiBatch.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// The line block as pexdrv.h lays it out, without the Windows types.
struct LineRecord {
    std::uint32_t dwLine;
    std::uint32_t dwError;
    std::uint16_t wHeader;
    std::uint16_t wReserved;
    std::uint32_t dwStatus;
    std::uint8_t abData[22];
    std::uint16_t wTrailer;
};
struct LineBlock {
    std::uint32_t dwCount;
    LineRecord records[12];
};
static_assert(sizeof(LineRecord) == 40 && sizeof(LineBlock) == 484, "the layout of pexdrv.h");

constexpr std::uint8_t kUnwritten = 0xA5;
constexpr std::uint32_t kBatchSize = pexdrv::kFieldGroupSize * pexdrv::kFieldsPerBatch;
static_assert(kBatchSize == simcard::kBatchSize, "the card's batch size");

void Check(bool bPromise)
{
    if (!bPromise)
        std::abort();
}

unsigned Word(const std::uint8_t *p)
{
    return p[0] | (p[1] << 8);
}

// One field group: what the conversion must make of it. With bSimulated, the
// card's own promises about its records as well.
void CheckGroup(const std::uint8_t *pGroup, unsigned nField, std::uint32_t dwMask, bool bSimulated,
                std::uint32_t failedLines)
{
    LineBlock block;
    std::memset(&block, kUnwritten, sizeof block);
    pexdrv::ConvertFieldGroup(pGroup, dwMask, &block);

    std::uint32_t dwExpected = 0;
    for (std::uint32_t i = 0; i < pexdrv::kLinesPerField; ++i) {
        if (!(dwMask >> (pexdrv::kFirstLine - 1 + i) & 1))
            continue;
        Check(dwExpected < block.dwCount);
        const LineRecord &rec = block.records[dwExpected++];
        const std::uint8_t *pRaw = pGroup + i * pexdrv::kRawRecordSize;
        Check(rec.dwLine == pexdrv::kFirstLine + i);
        Check(rec.dwStatus == Word(pRaw) && rec.dwError == (Word(pRaw) >= 16 ? 1u : 0u));
        Check(rec.wHeader == Word(pRaw + 2) && rec.wTrailer == Word(pRaw + 26));
        Check(std::memcmp(rec.abData, pRaw + 4, sizeof rec.abData) == 0);
        Check(rec.wReserved == (kUnwritten << 8 | kUnwritten));
        if (bSimulated) {
            Check(rec.wHeader == (nField << 8 | rec.dwLine));
            Check(rec.dwError == (failedLines >> i & 1));
            unsigned nSum = 0;
            for (std::uint8_t b : rec.abData)
                nSum += b;
            Check(rec.wTrailer == (nSum & 0xFFFF));
        }
    }
    Check(block.dwCount == dwExpected);
    // The records after the last selected line stay as they were.
    const std::uint8_t *pRest = reinterpret_cast<const std::uint8_t *>(&block.records[dwExpected]);
    for (size_t n = 0; n < sizeof block.records - dwExpected * sizeof(LineRecord); ++n)
        Check(pRest[n] == kUnwritten);
}

std::uint32_t U32(const std::uint8_t *p)
{
    return p[0] | p[1] << 8 | p[2] << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *pData, size_t nSize)
{
    if (nSize < 4)
        return 0;
    const std::uint32_t dwMask = U32(pData);
    const bool bSimulated = nSize < 4 + kBatchSize;
    std::uint32_t failedLines = 0;
    // A copy of exactly the batch's size, so that a read past it is caught.
    std::vector<std::uint8_t> batch;
    if (bSimulated) {
        std::uint8_t abArgs[6] = {};
        std::memcpy(abArgs, pData + 4, nSize - 4 < sizeof abArgs ? nSize - 4 : sizeof abArgs);
        failedLines = Word(abArgs + 4) & 0xFFF;
        batch.resize(kBatchSize);
        simcard::MakeBatch(U32(abArgs), failedLines, batch.data());
    } else {
        batch.assign(pData + 4, pData + 4 + kBatchSize);
    }
    for (unsigned nField = 0; nField < pexdrv::kFieldsPerBatch; ++nField)
        CheckGroup(batch.data() + nField * pexdrv::kFieldGroupSize, nField, dwMask, bSimulated, failedLines);
    return 0;
}
