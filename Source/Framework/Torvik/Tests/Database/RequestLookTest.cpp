// The database thread's look for its next request: kept while requests come soon after
// their answers, stopped by two in a row that ended on an empty queue, started again by a
// request taken soon enough after the answer before it.
#include <chrono>
#include <memory>

#include <gtest/gtest.h>

#include "EventPacket.h"
#include "FactoryBase.h"
#include "RequestLook.h"
#include "ThesselFactory.h"
#include "ThreadEventQueue.h"

namespace
{

using std::chrono::microseconds;

class RequestLookTest : public ::testing::Test
{
protected:
    void SetUp() override { ZelkQuor::LibraryLoaderPool::Initialize(); }
    void TearDown() override { ZelkQuor::LibraryLoaderPool::Free(); }
};

TEST_F(RequestLookTest, TwoLooksThatFindNothingStopTheLookingUntilARequestComesSoonAfterItsAnswer)
{
    ThreadEventQueue queue;
    RequestLook look(microseconds(200));
    const RequestLook::Clock::time_point t0 = RequestLook::Clock::now();

    queue.enqueue(ThesselFactory::GetThesselFactory()->GetNewEventPacket("Next", "Test"), false, true);
    EXPECT_TRUE(look.LookForTheNext(queue, t0)) << "a request already there is seen";
    std::unique_ptr<EventPacket> pTaken(queue.dequeue(false));
    look.Taken(t0 + microseconds(10));
    EXPECT_TRUE(look.Looking());

    EXPECT_FALSE(look.LookForTheNext(queue, t0)) << "nothing was posted";
    EXPECT_TRUE(look.Looking()) << "one empty look may be a caller that lost its core";
    queue.enqueue(ThesselFactory::GetThesselFactory()->GetNewEventPacket("Next", "Test"), false, true);
    EXPECT_TRUE(look.LookForTheNext(queue, t0));
    pTaken.reset(queue.dequeue(false));
    EXPECT_FALSE(look.LookForTheNext(queue, t0));
    EXPECT_TRUE(look.Looking()) << "a look that found a request starts the count again";
    EXPECT_FALSE(look.LookForTheNext(queue, t0));
    EXPECT_FALSE(look.Looking()) << "two empty looks in a row stop the looking";
    EXPECT_FALSE(look.LookForTheNext(queue, t0));

    // Taken (after the sleep) long after its answer: asking now and then, no look.
    look.Taken(t0 + microseconds(401));
    EXPECT_FALSE(look.Looking());
    look.LookForTheNext(queue, t0 + microseconds(1000));
    // Soon after its answer, wake-up included: asking back to back, the look is made again.
    look.Taken(t0 + microseconds(1400));
    EXPECT_TRUE(look.Looking());
}

} // namespace
