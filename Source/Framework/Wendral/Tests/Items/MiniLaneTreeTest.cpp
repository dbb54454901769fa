// The mini lane's item decisions on its real device thread in a lane tree on the simulated
// board: scans, security and sale records from the application, weights from the board's
// scale and timer expiries from the timer thread.
#include <gtest/gtest.h>

#include "Items/MiniLaneTreeFixture.h"

namespace
{

using MiniLaneTreeTesting::MiniLaneTreeTest;
using TreeState = MiniLaneItemHandlerStateEnum;
using TreeAction = MiniLaneItemHandlerActionEnum;
using TreeVerdict = MiniLaneItemHandlerSupport;

class MiniLaneTreeItemTest : public MiniLaneTreeTest
{
protected:
    // The lane open at base weight 1000, in a transaction.
    void OpenAt1000()
    {
        StartMiniLane(1000);
        ASSERT_FALSE(HasFatalFailure());
        OpenLane();
        ASSERT_FALSE(HasFatalFailure());
        StartTransaction();
    }
};

TEST_F(MiniLaneTreeItemTest, ARightWeightAfterTheSaleValidatesTheItem)
{
    OpenAt1000();
    ASSERT_FALSE(HasFatalFailure());
    SellItem("A", 100, 120);
    MiniLaneTreeTesting::MiniLaneRecord record = Record();
    ASSERT_TRUE(record.bItem);
    EXPECT_EQ(TreeState::ITEM_IN_PROCESS, record.nState);
    EXPECT_EQ(1000, record.nItemBaseWeight);
    EXPECT_EQ(TreeVerdict::NOT_VALIDATED, record.nValidItem);

    PutWeight(1110);
    record = Record();
    EXPECT_EQ(TreeVerdict::VALID, record.nValidWeight);
    EXPECT_EQ(TreeVerdict::VALID, record.nValidItem);
    EXPECT_EQ(TreeAction::EVALUATE_NEW_LEAD, record.nNewAction);
    EXPECT_EQ(110, record.nMeasuredWeight);
}

} // namespace
