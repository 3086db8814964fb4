/*
 * Checks MakeBatch at byte level, without a filter: it fills a buffer from a batch number and a
 * mask of failed lines, and the tests pick the line records apart at fixed offsets. A record holds
 * a status word, its field and line, the data bytes, their sum and the batch number. Record finds
 * a record in the buffer and U16 reads its words.
 */
#include "VbiBatch.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using namespace simcard;

namespace {

unsigned U16(const std::uint8_t *p)
{
    return p[0] | (p[1] << 8);
}

const std::uint8_t *Record(const std::vector<std::uint8_t> &batch, unsigned field, unsigned i)
{
    return batch.data() + field * kFieldGroupSize + i * kLineRecordSize;
}

} // namespace

TEST(VbiBatch, LinesOfAFieldCarryItsMessageInOrder)
{
    std::vector<std::uint8_t> batch(kBatchSize);
    MakeBatch(7, 0, batch.data());
    for (unsigned field = 0; field < kFieldsPerBatch; ++field) {
        std::string text;
        for (unsigned i = 0; i < kLinesPerField; ++i) {
            const std::uint8_t *rec = Record(batch, field, i);
            // High byte field, low byte line: field 2, record 3 gives 0x020D.
            EXPECT_EQ(U16(rec + 2), (field << 8) | (kFirstLine + i));
            text.append(reinterpret_cast<const char *>(rec + 4), kLineDataSize);
        }
        EXPECT_EQ(text.rfind("QUORLIN SIMCARD batch 00000007 field " + std::to_string(field) + ": ", 0), 0u)
            << text;
    }
}

TEST(VbiBatch, StatusMarksFailedLinesOnly)
{
    std::vector<std::uint8_t> batch(kBatchSize);
    const std::uint32_t failed = (1u << 0) | (1u << 11);  // lines 10 and 21
    MakeBatch(3, failed, batch.data());
    for (unsigned field = 0; field < kFieldsPerBatch; ++field) {
        for (unsigned i = 0; i < kLinesPerField; ++i) {
            const unsigned status = U16(Record(batch, field, i));
            if ((failed >> i) & 1u)
                EXPECT_GE(status, kFailedStatus) << field << "/" << i;
            else
                EXPECT_LT(status, kFailedStatus) << field << "/" << i;
        }
    }
}

TEST(VbiBatch, TrailingWordIsTheSumOfTheDataAndBatchesDiffer)
{
    std::vector<std::uint8_t> first(kBatchSize), second(kBatchSize);
    MakeBatch(1, 0, first.data());
    MakeBatch(2, 0, second.data());
    EXPECT_NE(std::memcmp(first.data(), second.data(), kBatchSize), 0);
    const std::uint8_t *rec = Record(first, 2, 5);
    unsigned sum = 0;
    for (std::size_t b = 0; b < kLineDataSize; ++b)
        sum += rec[4 + b];
    // The sum is kept modulo 65536, in the word right after the data; the batch number follows it.
    EXPECT_EQ(U16(rec + 26), sum & 0xFFFF);
    EXPECT_EQ(U16(rec + 28), 1u);
}
