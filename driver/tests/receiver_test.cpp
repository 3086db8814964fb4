// The demonstration receiver as a user runs it: linked through the SDK's
// import library, pexdrv.dll's decorated exports bound at load, the simulated
// broadcast received.
#include "DriverFixture.h"

#include "ChildProcess.h"

using namespace drivertest;

class ReceiverTest : public DriverTest {};

TEST_F(ReceiverTest, TheDemoReceiverGetsTheBroadcastThroughTheLibrary)
{
    testsupport::ChildProcess receiver("DemoReceiver.exe", "1");
    ASSERT_TRUE(receiver.Started()) << receiver.StartError();
    ASSERT_TRUE(receiver.Wait(60000));
    EXPECT_EQ(receiver.ExitCode(), 0u) << "no payload arrived";
}
