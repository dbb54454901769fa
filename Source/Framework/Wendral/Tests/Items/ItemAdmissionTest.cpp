// Item admission by lane state and security mode, security records on items, the height
// grid, removal from the item list and force-validate with recovery.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "HeightRecordType.h"
#include "HeightsListType.h"
#include "Items/ItemCommandLane.h"
#include "SecurityRecordType.h"
#include "SecurityValidationDataType.h"

namespace
{

using namespace ItemHandlerTesting;
using Base = ItemHandlerDeviceBase;
using State = ItemHandlerBaseStateEnum;

class ItemAdmissionTest : public ItemCommandTest
{
protected:
    // A record read from its document: that item type, prompt flag and one height entry
    // with nActive active heights, every bound 23.
    static SecurityRecordType* Record(const char* szRequestID, const char* szType, bool bPromptQty, int nActive)
    {
        std::string strXml = std::string("<SecurityRecord><RequestID>") + szRequestID + "</RequestID><ItemType>" +
                             szType + "</ItemType><PromptQty>" + (bPromptQty ? "true" : "false") +
                             "</PromptQty><Heights><HeightRecord><ActiveHeights>" + std::to_string(nActive) +
                             "</ActiveHeights>";
        for (const char* szBound : {"Height1Min", "Height1Max", "Height2Min", "Height2Max", "Height3Min", "Height3Max"})
            strXml += std::string("<") + szBound + ">23</" + szBound + ">";
        strXml += "</HeightRecord></Heights></SecurityRecord>";
        SecurityRecordType* pRecord = new SecurityRecordType(false);
        EXPECT_TRUE(pRecord->LoadFromDataPacket(
            nullptr, ThesselFactory::GetThesselFactory()->GetNewXMLDataWrapper(strXml.c_str(), false), true));
        return pRecord;
    }

    Base::ItemMotionBaseStr* Activate(const char* szRequestID)
    {
        return m_lane->ActivateItemRecord(szRequestID, "App");
    }

    std::vector<std::string> SlotIds()
    {
        std::vector<std::string> ids;
        for (Base::ItemMotionBaseStr* pItem : m_lane->Control().Item)
            ids.push_back(pItem != nullptr ? std::string(pItem->RequestID) : std::string("-"));
        return ids;
    }
};

TEST_F(ItemAdmissionTest, HeightLimitsArePutOnTheGrid)
{
    MakeOpenLane();
    const std::pair<int, int> minRows[] = {{0, 0},   {11, 0},  {12, 12}, {24, 12},     {25, 25},
                                           {49, 25}, {50, 50}, {99, 50}, {1249, 1200}, {5000, 1200}};
    for (const auto& row : minRows)
        EXPECT_EQ(row.second, m_lane->FixHeightMin(row.first, true)) << row.first;
    EXPECT_EQ(1, Traces(CaptureLevelType::CAPTURE_LEVEL_DEBUG, "IH: Converted height min=1249 to min=1200"));

    m_pLane->UseMetric(true);
    const std::pair<int, int> maxRows[] = {{23, 25}, {22, 22}, {48, 50}, {60, 60}, {10, 12}};
    for (const auto& row : maxRows)
        EXPECT_EQ(row.second, m_lane->FixHeightMax(row.first, true)) << row.first;
    m_pLane->UseMetric(false);
    EXPECT_EQ(23, m_lane->FixHeightMax(23, true));
}

TEST_F(ItemAdmissionTest, ASecurityRecordRoundsItsActiveHeightsAndSetsTheItemType)
{
    MakeOpenLane();
    Base::ItemMotionBaseStr* pItem = Activate("A");
    ASSERT_NE(nullptr, pItem);
    pItem->OverrideWeightSecurityWithPosWeight = true;
    SecurityRecordType* pRecord = Record("A", "NORMAL", true, 2);
    m_pLane->UseMetric(true);
    ASSERT_EQ(pItem, m_lane->SetItemSecurity("A", "App", pRecord));
    EXPECT_EQ(pRecord, pItem->SecPtr);
    HeightRecordType* pHeight = pRecord->GetHeights()->GetHeightRecord(0);
    EXPECT_EQ(12, pHeight->GetHeight1Min());
    EXPECT_EQ(25, pHeight->GetHeight1Max());
    EXPECT_EQ(12, pHeight->GetHeight2Min());
    EXPECT_EQ(25, pHeight->GetHeight2Max());
    EXPECT_EQ(23, pHeight->GetHeight3Min());
    EXPECT_EQ(23, pHeight->GetHeight3Max());
    // The quantity prompt wins over the point-of-sale weight override.
    EXPECT_EQ(ItemTypeDefinitionEnum::QUANTITY_REQUIRED, pItem->ItemType.Value());
    ASSERT_NE(nullptr, pItem->ValidationDataPtr);

    // A second record replaces the first; the validation data is reset, not replaced.
    SecurityValidationDataType* pValidation = pItem->ValidationDataPtr;
    pValidation->SetWeightValidated(true);
    ASSERT_EQ(pItem, m_lane->SetItemSecurity("A", "App", Record("A", "VARIABLE_WEIGHT", false, 0)));
    EXPECT_EQ(ItemTypeDefinitionEnum::WEIGHT_REQUIRED, pItem->ItemType.Value());
    EXPECT_EQ(1, Traces(CaptureLevelType::CAPTURE_LEVEL_WARNING,
                        "IH: Automatically changing VARIABLE_WEIGHT item type to WEIGHT_REQUIRED"));
    EXPECT_EQ(pValidation, pItem->ValidationDataPtr);
    EXPECT_FALSE(pValidation->GetWeightValidated());

    // No item: the record stays with the caller.
    std::unique_ptr<SecurityRecordType> pStray(Record("Z", "NORMAL", false, 0));
    EXPECT_EQ(nullptr, m_lane->SetItemSecurity("Z", "App", pStray.get()));
}

struct AdmissionRow
{
    bool bOverride;
    int eState;
    SecurityModeEnum::ContainedValues eMode;
    bool bResult;
    int eStateAfter;
    const char* szTrace; // at error or warning level; empty: none
};

TEST_F(ItemAdmissionTest, ANewItemIsTakenInByLaneStateAndSecurityMode)
{
    const int IDLE = TestItemLane::TEST_LANE_INACTIVE;
    const AdmissionRow rows[] = {
        {false, IDLE, SecurityModeEnum::FULL_SECURITY, true, State::ITEM_IN_PROCESS, ""},
        {false, IDLE, SecurityModeEnum::CASHIER_SPEED_MODE, true, State::SPEED_MODE, ""},
        {false, State::PRE_SCAN, SecurityModeEnum::CUSTOMER_SPEED_MODE, true, State::SPEED_MODE, ""},
        {false, State::SPEED_MODE, SecurityModeEnum::VALUE_UNKNOWN, true, State::ITEM_IN_PROCESS,
         "IH: Invalid Security Mode!!  Force Default Full Security - "},
        {false, State::TENDERING, SecurityModeEnum::FULL_SECURITY, false, State::TENDERING, ""},
        {false, State::ITEM_IN_PROCESS, SecurityModeEnum::FULL_SECURITY, false, State::ITEM_IN_PROCESS, ""},
        {false, State::LANE_STARTUP, SecurityModeEnum::FULL_SECURITY, true, State::LANE_STARTUP,
         "Item Scanned while in LANE_STARTUP"},
        {false, State::SA_MODE, SecurityModeEnum::FULL_SECURITY, true, State::SA_MODE, "Only OVERRIDE_ITEM allowed"},
        {true, State::SA_MODE, SecurityModeEnum::FULL_SECURITY, false, State::SA_MODE, ""},
        {true, IDLE, SecurityModeEnum::FULL_SECURITY, true, IDLE, "IH: Item Override msg sent when NOT in SA_MODE"},
        {true, State::SA_MODE_ITEM_PROCESS, SecurityModeEnum::FULL_SECURITY, true, State::SA_MODE_ITEM_PROCESS,
         "IH: Attempt to process mutliple items in SA_MODE_ITEM_PROCESS"},
    };
    MakeOpenLane();
    for (const AdmissionRow& row : rows)
    {
        SCOPED_TRACE(std::to_string(row.eState) + (row.bOverride ? " override" : ""));
        CaptureRecord::Get().Clear();
        m_lane->Control().State = row.eState;
        m_lane->Control().SecurityMode = row.eMode;
        m_pLane->Support()->SetForcedPassaround(TransportMethodDefinition::TRANSPORT_METHOD_PASS_AROUND);
        Base::ItemMotionBaseStr item;
        item.Override = row.bOverride;
        EXPECT_EQ(row.bResult, m_lane->StartNewItemHandling(&item));
        EXPECT_EQ(row.eStateAfter, m_lane->Control().State.Value());
        EXPECT_EQ(row.eMode, m_lane->Control().SecurityMode.Value());
        if (*row.szTrace != 0)
        {
            EXPECT_EQ(1, Traces(CaptureLevelType::CAPTURE_LEVEL_ERROR, row.szTrace) +
                             Traces(CaptureLevelType::CAPTURE_LEVEL_WARNING, row.szTrace));
        }
        // Every new item starts from "validation required".
        EXPECT_EQ(TransportMethodDefinition::TRANSPORT_METHOD_VALIDATION_REQUIRED,
                  m_pLane->Support()->GetTransportMethod(&item, &m_lane->Control()).Value());
    }
}

TEST_F(ItemAdmissionTest, RemovingAnItemFreesItsRecordsAndKeepsTheOthersInOrder)
{
    MakeOpenLane();
    Base::ItemMotionBaseStr* pFirst = Activate("A");
    ASSERT_NE(nullptr, Activate("B"));
    ASSERT_NE(nullptr, Activate("C"));
    ASSERT_EQ(pFirst, m_lane->SetItemSecurity("A", "App", Record("A", "NORMAL", false, 0)));

    m_lane->RemoveItemRecord("A");
    EXPECT_EQ((std::vector<std::string>{"B", "C", "-"}), SlotIds());
    EXPECT_EQ(2, m_lane->Control().NumItems);
    EXPECT_FALSE(pFirst->RecordActive);
    EXPECT_EQ(nullptr, pFirst->SecPtr);
    EXPECT_EQ(nullptr, pFirst->ValidationDataPtr);
    EXPECT_EQ(nullptr, pFirst->ItemLog);

    m_lane->RemoveItemRecord("C");
    m_lane->RemoveItemRecord("Q");
    EXPECT_EQ((std::vector<std::string>{"B", "-", "-"}), SlotIds());
    EXPECT_EQ(1, m_lane->Control().NumItems);
    EXPECT_EQ(1, Traces(CaptureLevelType::CAPTURE_LEVEL_ERROR, "IH:RemoveItemRecord - List item - 1 is Null"));
}

TEST_F(ItemAdmissionTest, ForceValidateWithRecoveryLogsItemsWithARecordAndThrowsAwayTheRest)
{
    MakeOpenLane(State::ITEM_IN_PROCESS);
    Activate("A")->CurrentState = MotionEventBaseEnum::NEW_ITEM | MotionEventBaseEnum::SEC_REC_RCV;
    Activate("B")->CurrentState = MotionEventBaseEnum::NEW_ITEM;
    Activate("C")->CurrentState = MotionEventBaseEnum::ABORT_RCV;

    m_lane->InitForceValidateModeImpl(true, "here.cpp", 12);
    EXPECT_EQ((std::vector<std::string>{"A VALIDATED_NO_CHECK VALIDATED_NO_CHECK", "C VALIDATED_NO_CHECK VALIDATED_NO_CHECK"}),
              m_pLane->m_logs);
    EXPECT_EQ(1, Traces(CaptureLevelType::CAPTURE_LEVEL_WARNING,
                        "IH: Throwing away Item record that doesn't have a security record  ItemID - B"));
    EXPECT_EQ(0, m_lane->Control().NumItems);
    EXPECT_EQ((std::vector<std::string>{"-", "-", "-"}), SlotIds());
    EXPECT_EQ(State::FORCE_VALIDATE, State());
    EXPECT_EQ(ItemHandlerActionBaseEnum::WAIT_FOR_RECOVERY, Action());
    EXPECT_EQ(ItemHandlerActionBaseEnum::WAIT_FOR_RECOVERY, NewAction());
    EXPECT_EQ(TestItemLane::TEST_LANE_INACTIVE, m_lane->Control().RecoveryReturnState.Value());
    EXPECT_FALSE(m_lane->Control().ScannerEnabled);
}

TEST_F(ItemAdmissionTest, ForceValidateWithRecoveryEndsWhenARemovalTakesNothingOut)
{
    MakeOpenLane(State::ITEM_IN_PROCESS);
    Activate("A")->CurrentState = MotionEventBaseEnum::SEC_REC_RCV;
    m_pLane->m_bRemovalFails = true;
    m_lane->InitForceValidateModeImpl(true, "here.cpp", 12);
    EXPECT_EQ(1, m_lane->Control().NumItems);
    EXPECT_EQ(1, Traces(CaptureLevelType::CAPTURE_LEVEL_ERROR, "IH: Force validate could not remove item A, 1 items left"));

    // A count that names an item the list does not hold.
    m_pLane->m_bRemovalFails = false;
    m_lane->RemoveItemRecord("A");
    m_lane->Control().NumItems = 1;
    m_lane->InitForceValidateModeImpl(true, "here.cpp", 13);
    EXPECT_EQ(1, Traces(CaptureLevelType::CAPTURE_LEVEL_ERROR, "IH: Force validate found no item in the first slot"));
}

} // namespace
