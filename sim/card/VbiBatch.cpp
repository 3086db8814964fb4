/*
 * Builds a batch of VBI line records whose content follows entirely from the batch number and the
 * failed-line mask, so a reader can recompute what it should have received. MakeBatch gets one
 * text per field from FieldMessage, cuts it into 22-byte slices and wraps each slice in a 32-byte
 * record with status, position, checksum and batch number. Numbers are written byte by byte, low
 * byte first, whatever the host's byte order or alignment. There is no shared state; the caller
 * supplies a buffer of kBatchSize (1536) bytes.
 */
#include "VbiBatch.h"

#include <cstdio>
#include <cstring>

namespace simcard {

namespace {

void PutU16(std::uint8_t *p, std::uint16_t v)
{
    p[0] = static_cast<std::uint8_t>(v & 0xFF);
    p[1] = static_cast<std::uint8_t>(v >> 8);
}

void PutU32(std::uint8_t *p, std::uint32_t v)
{
    // Low half first, so 0x01020304 is stored as 04 03 02 01.
    PutU16(p, static_cast<std::uint16_t>(v & 0xFFFF));
    PutU16(p + 2, static_cast<std::uint16_t>(v >> 16));
}

} // namespace

std::size_t FieldMessage(std::uint32_t nBatch, unsigned nField, char *pszOut, std::size_t cchOut)
{
    int n = std::snprintf(pszOut, cchOut, "QUORLIN SIMCARD batch %08lu field %u: ",
                          static_cast<unsigned long>(nBatch), nField);
    // snprintf returns the length it wanted to write, which may exceed the buffer; the clamp below
    // turns that into the length really present.
    if (n < 0)
        return 0;
    // Fill the rest with a recognisable alphabet run so every line carries text.
    std::size_t len = static_cast<std::size_t>(n) < cchOut ? static_cast<std::size_t>(n) : cchOut - 1;
    // For MakeBatch's 265-byte buffer and a batch number of up to eight digits the prefix takes 40
    // characters, and letters fill indexes 40 to 263. With cchOut 0, len wraps to the largest
    // size_t, i + 1 wraps to 0 and nothing is written.
    for (std::size_t i = len; i + 1 < cchOut; ++i)
        pszOut[i] = static_cast<char>('A' + (i - len) % 26);
    if (cchOut)
        pszOut[cchOut - 1] = '\0';
    return cchOut ? cchOut - 1 : 0;
}

void MakeBatch(std::uint32_t nBatch, std::uint32_t failedLines, std::uint8_t *pBatch)
{
    // 12 * 22 text bytes plus the terminator, which is not copied into a record.
    char message[kLinesPerField * kLineDataSize + 1];
    for (unsigned field = 0; field < kFieldsPerBatch; ++field) {
        FieldMessage(nBatch, field, message, sizeof message);
        for (unsigned i = 0; i < kLinesPerField; ++i) {
            // Field 2, i = 3 starts at 2 * 384 + 3 * 32 = 864.
            std::uint8_t *rec = pBatch + field * kFieldGroupSize + i * kLineRecordSize;
            const unsigned line = kFirstLine + i;
            // Bits 12 and above have no line and are ignored. A failed line gets status 16 to 19
            // by field; a received one stays below 16, as in batch 5, field 2, i = 3, which gives
            // 10.
            const bool failed = (failedLines >> i) & 1u;
            // Received lines cycle through 0..15 so that status sums are not trivial.
            std::uint16_t status = failed ? static_cast<std::uint16_t>(kFailedStatus + field)
                                          : static_cast<std::uint16_t>((nBatch + field + i) % 16);
            PutU16(rec, status);
            PutU16(rec + 2, static_cast<std::uint16_t>((field << 8) | line));
            std::memcpy(rec + 4, message + i * kLineDataSize, kLineDataSize);
            // At most 22 * 255 = 5610, so the 16-bit sum cannot overflow.
            std::uint16_t sum = 0;
            for (std::size_t b = 0; b < kLineDataSize; ++b)
                sum = static_cast<std::uint16_t>(sum + rec[4 + b]);
            PutU16(rec + 26, sum);
            PutU32(rec + 28, nBatch);
        }
    }
}

} // namespace simcard
