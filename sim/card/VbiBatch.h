// The raw VBI batch that the render filter hands out: four field groups of
// twelve 32-byte line records for lines 10 to 21. Platform-neutral.
#pragma once
#include <cstddef>
#include <cstdint>

namespace simcard {

constexpr std::size_t kLineRecordSize = 32;
constexpr std::size_t kLinesPerField = 12;
constexpr std::size_t kFieldsPerBatch = 4;
constexpr std::size_t kFieldGroupSize = kLineRecordSize * kLinesPerField;
constexpr std::size_t kBatchSize = kFieldGroupSize * kFieldsPerBatch;
constexpr std::size_t kLineDataSize = 22;
constexpr unsigned kFirstLine = 10;
constexpr std::uint16_t kFailedStatus = 16;

// Text that the lines of one field carry, 22 bytes per line; the twelve lines
// of a field together hold 264 bytes of it.
std::size_t FieldMessage(std::uint32_t nBatch, unsigned nField, char *pszOut, std::size_t cchOut);

// Fills a batch. Record layout: status (u16: below 16 received, 16 or more
// failed), header word (u16: field index in the high byte, line number in the
// low byte), 22 data bytes, trailing word (u16: sum of the data bytes), batch
// number (u32). failedLines: bit i marks line 10+i as failed in every field.
void MakeBatch(std::uint32_t nBatch, std::uint32_t failedLines, std::uint8_t *pBatch);

} // namespace simcard
