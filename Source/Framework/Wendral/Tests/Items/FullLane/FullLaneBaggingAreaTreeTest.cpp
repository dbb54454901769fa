// The bagging area full on the full lane's real threads: the rear-arch messages come from the
// simulated board, the bagging-area status reaches the application that listens for the
// "BaggingAreaSensor", and the attendant's card comes as the application's command.
#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "FullLaneTimers.h"
#include "Items/FullLane/FullLaneTreeFixture.h"

namespace
{
using namespace FullLaneTree;
namespace T = FullLaneTimers;

class FullLaneBaggingAreaTreeTest : public FullLaneTreeTest
{
protected:
    // The application's lines as the fixture keeps them, each bagging-area status followed by
    // " baf=" and five digits: blocked, rear arch, front safety open, rear safety open,
    // customer-clearable.
    void WatchBaggingAreaStatus()
    {
        RecordingThread* pThread = Find("App");
        ASSERT_NE(nullptr, pThread);
        std::shared_ptr<Received> pReceived = m_received["App"];
        ASSERT_NE(nullptr, pReceived);
        pThread->SetOnEvent([pReceived](RecordingThread&, EventPacket& packet) {
            std::string strLine = Describe(packet);
            if (DeviceControlPacket* pControl = dynamic_cast<DeviceControlPacket*>(&packet))
            {
                if (!pControl->GetCommand().empty())
                    strLine += " cmd=" + std::string(pControl->GetCommand());
                XMLDataWrapper* pData = pControl->GetContainedDataPtr();
                if (pControl->GetDeviceClass() == "BaggingAreaSensor" && pData != nullptr && pData->Loaded())
                {
                    strLine += " baf=";
                    for (const char* szPath :
                         {"//BaggingAreaStatus/BaggingAreaBlocked", "//BaggingAreaStatus/BaggingAreaRearArch",
                          "//BaggingAreaStatus/SafTFrontOpen", "//BaggingAreaStatus/SafTRearOpen",
                          "//BaggingAreaStatus/BaggingAreaCustomerClear"})
                        strLine += std::string(pData->GetDataStr(szPath, TRUE).c_str()) == "true" ? '1' : '0';
                }
            }
            std::lock_guard<std::mutex> lock(pReceived->Lock);
            pReceived->Lines.push_back(strLine);
        });
    }
};

TEST_F(FullLaneBaggingAreaTreeTest, AnObjectLeftInTheRearArchNeedsTheAttendantsCard)
{
    StartFullLaneTree();
    ASSERT_FALSE(HasFatalFailure());
    WatchBaggingAreaStatus();
    ASSERT_FALSE(HasFatalFailure());
    BoardSends("s0000000000");
    ASSERT_TRUE(WaitForTrace("IH:SecurityScale Stable Wt - 0"));
    ClearRecords();

    // Something stands in the rear arch with no item on the lane.
    BoardSends("aR1000000");
    ASSERT_TRUE(WaitUntil([&] { return TimerActive(T::BAF_TIMER); }, std::chrono::seconds(10)));
    ASSERT_TRUE(WaitForTrace("IH: Disable Scanner Requested.- DisableScanner()"));

    // Still there two seconds later: a dialog only an attendant may clear.
    Expire(T::BAF_TIMER);
    ASSERT_TRUE(WaitForApp(" baf="));
    EXPECT_EQ(1u, AppLines("BaggingAreaSensor").size());
    EXPECT_EQ(1u, AppLines(" baf=01000").size());

    // The card while the arch is still blocked is refused.
    Command(ItemHandlerDeviceBase::ASSISTANT_CARD_SCANNED_MSG);
    ASSERT_TRUE(WaitForTrace("IGNORING assistant scan in NO_ITEM_BAF!!!"));

    // The object is taken away: the status follows, the dialog stays up.
    BoardSends("aR2030000");
    ASSERT_TRUE(WaitForApp(" baf=00000"));
    EXPECT_TRUE(AppLines("cmd=BELTS_CLEAR_MSG").empty());

    // The card now ends it; the empty lane is ready for the next item.
    Command(ItemHandlerDeviceBase::ASSISTANT_CARD_SCANNED_MSG);
    ASSERT_TRUE(WaitForApp("cmd=BELTS_CLEAR_MSG"));
    ASSERT_TRUE(WaitForTrace("Rear Arch Cleared!! - End Wait for BAF TIMEOUT"));
    EXPECT_TRUE(Belts().empty());
    EXPECT_EQ(2u, AppLines(" baf=").size());
}

TEST_F(FullLaneBaggingAreaTreeTest, AnItemFollowedIntoTheFrontArchIsValidatedAtTheRearArch)
{
    StartFullLaneTree();
    ASSERT_FALSE(HasFatalFailure());
    ClearRecords();

    Scan("A");
    SendSecurityRecord("A");
    SendSaleRecord("A");
    BoardSends("s0000025000");
    ASSERT_TRUE(WaitForBelts({"2-0-0"}));
    BoardSends("aF1000000");
    BoardSends("aF2030010");
    ASSERT_TRUE(WaitUntil([&] { return TimerActive(T::FRONT_TO_REAR_ARCH_TIMER); }, std::chrono::seconds(10)));

    // A second object breaks the front arch behind the valid item.
    BoardSends("aF1000000");
    ASSERT_TRUE(WaitForTrace("IH: Got Invalid Front Arch Break After Valid Item - GOTO Val1Clear2"));

    BoardSends("aR1000000");
    ASSERT_TRUE(WaitForBelts({"2-0-0", "2-2-0"}));
    ASSERT_TRUE(WaitUntil([&] { return TimerActive(T::REAR_ARCH_BLOCKED_TIMER); }, std::chrono::seconds(10)));

    // The rear unbreak validates it; the second object is still the lane's to clear.
    BoardSends("aR2030000");
    ASSERT_TRUE(WaitForApp("cmd=ITEM_VALID_MSG"));
    EXPECT_EQ(1u, AppLines("cmd=ITEM_VALID_MSG request=A status=VALIDATED").size());
    ASSERT_TRUE(WaitForBelts({"2-0-0", "2-2-0", "1-2-0"}));
    EXPECT_FALSE(TimerActive(T::REAR_ARCH_BLOCKED_TIMER));
    EXPECT_TRUE(AppLines("cmd=ITEM_REJECT_MSG").empty());
    // The second object, never scanned, is run back as a throw-through.
    EXPECT_TRUE(WaitForApp("cmd=NO_ITEM_REJECT_MSG"));
}

} // namespace
