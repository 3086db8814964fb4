// The render filter's VBI batches: queued on demand or at broadcast pace while
// the graph runs, announced through the notify event, read with
// GetDataSize and GetData in the raw line record layout.
#include "CardFixture.h"

#include <control.h>

#include <cstring>
#include <string>
#include <vector>

#include "VbiDataSource.h"

using namespace cardtest;

namespace {

// Four field groups of twelve 32-byte line records: 4 × 12 × 32 = 1536.
constexpr DWORD kBatch = 1536;

// Puts a little-endian word together from single bytes, so it works at any address: bytes 34 12
// read as 0x1234.
unsigned U16(const BYTE *p)
{
    return p[0] | (p[1] << 8);
}

// A graph-less render filter with its data interface and an auto-reset event.
struct RenderFixture {
    Ref<IBaseFilter> filter;
    Ref<IVbiDataSource> source;
    // Auto-reset: a wait that succeeds uses up the signal, so a second wait shows whether the
    // filter signalled again.
    HANDLE hEvent = CreateEventW(nullptr, FALSE, FALSE, nullptr);

    RenderFixture()
    {
        filter = BindIniFilter("RenderCat", "RenderFil");
        if (filter)
            filter->QueryInterface(IID_IVbiDataSource, source.OutVoid());
        if (source)
            source->SetNotifyEvent(hEvent);
    }
    // The filter may signal its event until it lets go of it.
    ~RenderFixture()
    {
        // Order matters: an event closed while the filter still holds it is what nStaleEvents
        // counts, and a later signal would go to a dead handle.
        if (source)
            source->SetNotifyEvent(nullptr);
        CloseHandle(hEvent);
    }
};

} // namespace

class RenderTest : public CardTest {};

TEST_F(RenderTest, AProducedBatchIsSignalledAndReadInTheRawLayout)
{
    RenderFixture r;
    ASSERT_TRUE(r.source);
    // A nonzero start shows that GetDataSize itself writes the 0 for an empty queue.
    DWORD cb = 99;
    EXPECT_EQ(r.source->GetDataSize(&cb), S_OK);
    EXPECT_EQ(cb, 0u);
    EXPECT_EQ(WaitForSingleObject(r.hEvent, 0), static_cast<DWORD>(WAIT_TIMEOUT));

    SimCard_SetFailedLines(1u << 3);  // line 13
    ASSERT_EQ(SimCard_ProduceBatches(1), 1);
    EXPECT_EQ(WaitForSingleObject(r.hEvent, 0), WAIT_OBJECT_0);
    EXPECT_EQ(r.source->GetDataSize(&cb), S_OK);
    EXPECT_EQ(cb, kBatch);

    std::vector<BYTE> batch(kBatch + 16, 0xEE);
    EXPECT_EQ(r.source->GetData(batch.data()), S_OK);
    EXPECT_EQ(batch[kBatch], 0xEE);  // nothing written past the batch
    for (unsigned field = 0; field < 4; ++field) {
        std::string text;
        for (unsigned i = 0; i < 12; ++i) {
            const BYTE *rec = batch.data() + field * 384 + i * 32;
            // The low byte of the second word is the line number, 10 to 21; the high byte is
            // masked off here.
            EXPECT_EQ(U16(rec + 2) & 0xFF, 10 + i);
            // Bit 3 of the failure mask hits record 3 in each of the four fields, and a status of
            // 16 or more marks it.
            if (i == 3)
                EXPECT_GE(U16(rec), 16u);
            else
                EXPECT_LT(U16(rec), 16u);
            // Each record carries 22 characters, so the 264 of a field are joined before the
            // search; a phrase may straddle two records.
            text.append(reinterpret_cast<const char *>(rec + 4), 22);
        }
        EXPECT_EQ(text.rfind("QUORLIN SIMCARD batch ", 0), 0u) << text;
        EXPECT_NE(text.find("field " + std::to_string(field)), std::string::npos) << text;
    }
    EXPECT_EQ(r.source->GetDataSize(&cb), S_OK);
    EXPECT_EQ(cb, 0u);
    // The fetch took the batch off the queue; an empty queue answers S_FALSE and does not raise
    // nBatchesFetched.
    EXPECT_EQ(r.source->GetData(batch.data()), S_FALSE);
    SimCardRecord rec = GetRecord();
    EXPECT_EQ(rec.nBatchesProduced, 1);
    EXPECT_EQ(rec.nBatchesFetched, 1);
}

TEST_F(RenderTest, EachWaitingBatchSignalsAgainAfterTheFetchBefore)
{
    RenderFixture r;
    ASSERT_TRUE(r.source);
    ASSERT_EQ(SimCard_ProduceBatches(3), 1);
    std::vector<BYTE> batch(kBatch);
    std::vector<unsigned> numbers;
    // Three batches are queued before the first wait, and an auto-reset event holds one signal at
    // most, so the loop gets past the first batch only if a fetch leads to a signal for the next
    // one.
    while (WaitForSingleObject(r.hEvent, 0) == WAIT_OBJECT_0) {
        ASSERT_EQ(r.source->GetData(batch.data()), S_OK);
        numbers.push_back(U16(batch.data() + 28));
    }
    EXPECT_EQ(numbers, (std::vector<unsigned>{1, 2, 3}));
}

TEST_F(RenderTest, ConfiguredBatchSizeIsWhatGetDataSizeReports)
{
    RenderFixture r;
    ASSERT_TRUE(r.source);
    // One byte either side of the usual size. Nothing is fetched, so on the second pass the
    // earlier batch still waits and the answer has to follow the new setting.
    for (DWORD cb : {1535u, 1537u}) {
        SimCard_SetBatchSize(cb);
        SimCard_ProduceBatches(1);
        DWORD cbReported = 0;
        EXPECT_EQ(r.source->GetDataSize(&cbReported), S_OK);
        EXPECT_EQ(cbReported, cb);
    }
}

TEST_F(RenderTest, AFailingGetDataCopiesNothing)
{
    RenderFixture r;
    ASSERT_TRUE(r.source);
    SimCard_ProduceBatches(1);
    SimCard_SetFailures(SIM_ROLE_RENDER, SIM_STEP_GET_DATA);
    std::vector<BYTE> batch(kBatch, 0xEE);
    EXPECT_EQ(r.source->GetData(batch.data()), E_FAIL);
    EXPECT_EQ(batch[0], 0xEE);
    DWORD cb = 0;
    r.source->GetDataSize(&cb);
    EXPECT_EQ(cb, kBatch);  // still waiting
}

TEST_F(RenderTest, AnEventClosedWhileTheFilterHoldsItIsCounted)
{
    RenderFixture r;
    ASSERT_TRUE(r.source);
    HANDLE hOther = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    ASSERT_EQ(r.source->SetNotifyEvent(hOther), S_OK);
    CloseHandle(hOther);
    EXPECT_EQ(GetRecord().nStaleEvents, 0);
    // Signalled after its close, as a real filter would do it.
    EXPECT_EQ(SimCard_ProduceBatches(1), 1);
    // Producing tried to signal the closed handle; the close alone had left the count at 0.
    EXPECT_EQ(GetRecord().nStaleEvents, 1);
    // Stopped while still holding it: counted although nothing was signalled.
    EXPECT_EQ(r.filter->Stop(), S_OK);
    EXPECT_EQ(GetRecord().nStaleEvents, 2);
    // The batch is queued even though its signal could not be delivered.
    DWORD cb = 0;
    r.source->GetDataSize(&cb);
    EXPECT_EQ(cb, kBatch);
    // The earlier event was let go.
    EXPECT_EQ(WaitForSingleObject(r.hEvent, 0), static_cast<DWORD>(WAIT_TIMEOUT));
    // An event taken back before its close is never counted.
    ASSERT_EQ(r.source->SetNotifyEvent(nullptr), S_OK);
    EXPECT_EQ(r.filter->Stop(), S_OK);
    EXPECT_EQ(SimCard_ProduceBatches(1), 1);
    EXPECT_EQ(GetRecord().nStaleEvents, 2);
}

TEST_F(RenderTest, AFailingSetNotifyEventKeepsTheEventItHad)
{
    RenderFixture r;
    ASSERT_TRUE(r.source);
    // The filter refuses this one, so the test stays its owner and may close it without taking it
    // back.
    HANDLE hOther = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    SimCard_SetFailures(SIM_ROLE_RENDER, SIM_STEP_SET_NOTIFY);
    EXPECT_EQ(r.source->SetNotifyEvent(hOther), E_FAIL);
    SimCard_ProduceBatches(1);
    EXPECT_EQ(WaitForSingleObject(r.hEvent, 0), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(hOther, 0), static_cast<DWORD>(WAIT_TIMEOUT));
    CloseHandle(hOther);
}

TEST_F(RenderTest, AFullQueueDropsItsOldestBatch)
{
    RenderFixture r;
    ASSERT_TRUE(r.source);
    // The queue holds 64: of batches 1 to 70 the first 6 are dropped, and 7 is the oldest left.
    SimCard_ProduceBatches(70);
    std::vector<BYTE> batch(kBatch);
    ASSERT_EQ(r.source->GetData(batch.data()), S_OK);
    EXPECT_EQ(U16(batch.data() + 28), 7u);
    EXPECT_EQ(GetRecord().nBatchesDropped, 6);
}

TEST_F(RenderTest, WithoutItsDataInterfaceTheRenderFilterIsStillAFilter)
{
    // Must come before the fixture, whose constructor asks for the interface.
    SimCard_SetMissingInterface(SIM_ROLE_RENDER, TRUE);
    RenderFixture r;
    EXPECT_TRUE(r.filter);
    EXPECT_FALSE(r.source);
}

TEST_F(RenderTest, ARunningGraphProducesBatchesAtPaceAndAStoppedOneNone)
{
    CardGraph graph;
    ASSERT_EQ(graph.Build(), S_OK);
    Ref<IBaseFilter> render = graph.Filter("RenderFil");
    Ref<IVbiDataSource> source;
    ASSERT_EQ(render->QueryInterface(IID_IVbiDataSource, source.OutVoid()), S_OK);
    HANDLE hEvent = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    ASSERT_EQ(source->SetNotifyEvent(hEvent), S_OK);
    Ref<IMediaControl> control = graph.Control();
    ASSERT_TRUE(control);

    ASSERT_TRUE(SUCCEEDED(control->Run()));
    std::vector<BYTE> batch(kBatch);
    int nFetched = 0;
    // A missing signal ends the loop after 5 seconds, so the count below fails instead of the test
    // hanging.
    while (nFetched < 3 && WaitForSingleObject(hEvent, 5000) == WAIT_OBJECT_0) {
        if (source->GetData(batch.data()) == S_OK)
            ++nFetched;
    }
    EXPECT_EQ(nFetched, 3);
    ASSERT_TRUE(SUCCEEDED(control->Stop()));
    const LONG nProduced = GetRecord().nBatchesProduced;
    Sleep(300);
    EXPECT_EQ(GetRecord().nBatchesProduced, nProduced);
    source->SetNotifyEvent(nullptr);
    CloseHandle(hEvent);
}

TEST_F(RenderTest, UnpacedRunProducesOnlyOnDemand)
{
    SimCard_SetPaced(FALSE);
    CardGraph graph;
    ASSERT_EQ(graph.Build(), S_OK);
    Ref<IMediaControl> control = graph.Control();
    ASSERT_TRUE(control);
    ASSERT_TRUE(SUCCEEDED(control->Run()));
    // The graph runs through this pause, so a count of 0 means that running alone queues nothing.
    Sleep(300);
    EXPECT_EQ(GetRecord().nBatchesProduced, 0);
    EXPECT_EQ(SimCard_ProduceBatches(2), 1);
    EXPECT_EQ(GetRecord().nBatchesProduced, 2);
}
