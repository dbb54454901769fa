// The mini lane with its own item security and motion control on the recording source:
// scale reports arrive as port-6 board packets (so the handler's own dispatch runs item
// security and the motion control), and the messages the lane sends are kept in order as
// short texts: "ctrl <message>", "log <request id> <status>", "mon <message> <measured>
// <base> <logged>" (a log line ends with the record's measured weight).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "AddItemResponseType.h"
#include "CaldenEnums.h"
#include "ItemHandlerLogDataType.h"
#include "Items/MiniLane/MiniLaneFixture.h"
#include "SecurityRecordType.h"
#include "UsbBoardSimItems.h"

namespace MiniLaneTesting
{

class MotionLane : public TestMiniLane
{
public:
    using TestMiniLane::TestMiniLane;
    void ItemSecurity(ItemMotionBaseStr* Item) override { MiniLaneItemHandler::ItemSecurity(Item); }
    void MotionControlImpl(const char* szFile, long lLine) override
    {
        m_calls.push_back("MotionControl");
        MiniLaneItemHandler::MotionControlImpl(szFile, lLine);
    }
    void SendMsg2Ctrl(const char* szMsg, const char* szProxyName) override
    {
        m_sent.push_back(std::string("ctrl ") + (szMsg != nullptr ? szMsg : ""));
        MiniLaneItemHandler::SendMsg2Ctrl(szMsg, szProxyName);
    }
    bool SendLogMsg2Ctrl(ItemMotionBaseStr* Item, const char* szRequestId, ItemValidationStatusType eStatus) override
    {
        const int nMeasured = Item != nullptr && Item->ItemLog != nullptr ? Item->ItemLog->GetMeasuredWeight() : 0;
        m_sent.push_back(std::string("log ") + szRequestId + " " + eStatus.StringOf().c_str() + " " +
                         std::to_string(nMeasured));
        return MiniLaneItemHandler::SendLogMsg2Ctrl(Item, szRequestId, eStatus);
    }
    void SendSecurityMonitorMessage(zelkString sMessage, int nMeasuredWeight, int nBaseWeight, bool bLogEvent) override
    {
        m_sent.push_back("mon " + std::string(sMessage.c_str()) + " " + std::to_string(nMeasuredWeight) + " " +
                         std::to_string(nBaseWeight) + " " + (bLogEvent ? "1" : "0"));
        MiniLaneItemHandler::SendSecurityMonitorMessage(sMessage, nMeasuredWeight, nBaseWeight, bLogEvent);
    }

    // The item slots; the mini lane has one, a test may lay out more by hand.
    int GetMaxItemLen() override { return m_nSlots; }

    int& EarlyBagRemovalCountRef() { return this->EarlyBagRemovalCount; }
    int& EarlyBagRemovalUpdatedRef() { return this->EarlyBagRemovalUpdated; }
    bool& SendEarlyBagRemovalEvent() { return this->m_bSendEarlyBagRemovalEvent; }
    bool& ReceivedClearEarly() { return this->m_bReceivedClearEarly; }
    bool& EarlyBagRemovalAsExtraItem() { return this->m_bEarlyBagRemovalAsExtraItem; }
    bool& ExitSAModeAfterItemComplete() { return this->m_bExitSAModeAfterItemComplete; }
    bool WaitingForStableOnSAExit() const { return this->m_bWaitingForStableWaitOnSAExit; }

    std::vector<std::string> m_sent;
    int m_nSlots = 1;
};

class MiniLaneMotionTest : public MiniLaneFixture<MotionLane>
{
protected:
    using State = MiniLaneItemHandlerStateEnum;
    using Action = MiniLaneItemHandlerActionEnum;

    void SetUp() override
    {
        MiniLaneFixture::SetUp();
        m_options["SecurityMode"] = "FULL_SECURITY";
        m_options["ToleranceForZeroWeight"] = "5";
        m_options["MaxSecScaleWeight"] = "5000";
        m_options["PerCentOfWeightThreshold"] = "90";
        m_options["LaneType"] = "LTYPE_MINI_LANE";
        m_options["PercentChanceForSecurityCheckPerItemOnMiniLanes"] = "100";
    }

    // The lane in a transaction, idle at base weight nBase (stable), nothing sent yet.
    void MakeIdleLane(int nBase = 1000)
    {
        MakeMini();
        ASSERT_FALSE(HasFatalFailure());
        // The records, the zero tolerance and the scale limits from the options.
        m_mini->InitItemStructure(SecurityModeEnum::FULL_SECURITY);
        MiniLaneItemHandler::ItemControlStr& list = m_mini->List();
        list.SecurityMode = SecurityModeEnum::FULL_SECURITY;
        list.ActiveTransaction = true;
        list.State = State::ACTIVE_TRANS_NO_ITEM;
        list.Action = Action::NO_LANE_ACTION;
        list.NewAction = Action::NO_LANE_ACTION;
        // As read from the scale.
        list.TotalWeight = nBase;
        list.WeightStatus = '0';
        list.ScaleRead = true;
        list.NoActiveItemWeight = nBase;
        list.BagRemovalStartWeight = nBase;
        Forget();
    }

    // One scanned normal item (request id szId) whose record accepts [100, 120].
    MiniLaneItemHandler::ItemMotionStr* Scan(const char* szId = "R1")
    {
        ItemHandlerDeviceBase::ItemMotionBaseStr* pBase = m_mini->ActivateItemRecord(szId, "App");
        EXPECT_NE(nullptr, pBase);
        if (pBase == nullptr)
            return nullptr;
        EXPECT_TRUE(m_mini->StartNewItemHandling(pBase));
        MiniLaneItemHandler::ItemMotionStr* pItem = dynamic_cast<MiniLaneItemHandler::ItemMotionStr*>(pBase);
        pItem->ItemType = ItemTypeDefinitionEnum::NORMAL;
        pItem->SecPtr = m_mini->MiniSupport()->GetNewSecurityRecord(
            Doc("<SecurityRecord><Weights><WeightRecord><WeightMin>100</WeightMin><WeightMax>120</WeightMax>"
                "</WeightRecord></Weights></SecurityRecord>")
                .release());
        pItem->ValidationDataPtr = m_mini->MiniSupport()->GetNewValidationData();
        return pItem;
    }

    // The item's security record and sale through item security, as the commands bring them.
    void Records(MiniLaneItemHandler::ItemMotionStr* pItem)
    {
        Event(MotionEventBaseEnum::SEC_REC_RCV, pItem);
        pItem->PosPtr = new AddItemResponseType(false);
        EXPECT_TRUE(pItem->PosPtr->LoadFromDataPacket(
            nullptr,
            Doc("<AddItemResponse><LineItem><ExtendedPrice>1.00</ExtendedPrice><Quantity>1</Quantity></LineItem>"
                "</AddItemResponse>")
                .release(),
            true));
        Event(MotionEventBaseEnum::POS_REC_RCV, pItem);
    }

    void Event(int nMotion, MiniLaneItemHandler::ItemMotionStr* pItem = nullptr, int nData = 0)
    {
        m_mini->UpdateCurrentEvent(nMotion, nData, 0);
        m_mini->ItemSecurity(pItem);
        Motion();
    }

    // A scale report on port 6: status character and weight as the board sends them (a
    // negative status carries the weight's size).
    void Scale(char cStatus, int nWeight) { Board(UsbBoardSim::ScaleMessage(cStatus, nWeight, 0, true)); }

    // Any item message on port 6, as given.
    void Board(const std::string& strData)
    {
        std::unique_ptr<DevicePacket> pPacket(ThesselFactory::GetThesselFactory()->GetNewDevicePacket("SecMod"));
        DevicePacket::DataMsgStr* pRecord = pPacket->GetContainedData();
        pRecord->DeviceAddress = 6;
        pRecord->DeviceCommand = 6;
        pRecord->DataLength = static_cast<uint8_t>(strData.size());
        std::memcpy(pRecord->DeviceData, strData.data(), strData.size());
        m_mini->ProcessDeviceData(pPacket.get());
    }

    void Motion() { m_mini->MotionControlImpl(__FILE__, __LINE__); }

    void Forget()
    {
        m_source.Clear();
        m_mini->m_sent.clear();
        m_mini->m_calls.clear();
        CaptureRecord::Get().Clear();
    }

    // The weight requests sent to the scale.
    int WeightRequests() const
    {
        int n = 0;
        for (const std::string& strFrame : m_source.BoardFrames())
            n += strFrame == "S0" ? 1 : 0;
        return n;
    }

    // The sent texts that start with strPrefix.
    std::vector<std::string> Sent(const std::string& strPrefix) const
    {
        std::vector<std::string> lines;
        for (const std::string& strLine : m_mini->m_sent)
            if (strLine.rfind(strPrefix, 0) == 0)
                lines.push_back(strLine);
        return lines;
    }

    bool TimerCall(int nOption, unsigned int nId, unsigned long nLength = 0) const
    {
        for (const auto& call : m_source.m_timers)
            if (call.nOption == nOption && call.nId == nId && (nOption != SET_TIMER || call.nLength == nLength))
                return true;
        return false;
    }

    static std::unique_ptr<XMLDataWrapper> Doc(const std::string& strXML)
    {
        std::unique_ptr<XMLDataWrapper> pDocument(
            ThesselFactory::GetThesselFactory()->GetNewXMLDataWrapper(strXML.c_str(), false));
        EXPECT_TRUE(pDocument && pDocument->Loaded()) << strXML;
        return pDocument;
    }

    // nCount active item records laid out by hand in slots 0.., ids "R0".., with log records.
    void LayOutItems(int nCount)
    {
        m_mini->m_nSlots = nCount;
        List().Item.resize(static_cast<size_t>(nCount), nullptr);
        for (int n = 0; n < nCount; ++n)
        {
            MiniLaneItemHandler::ItemMotionStr& item = m_mini->Buffer(n);
            item.RecordActive = true;
            item.RequestID = ("R" + std::to_string(n)).c_str();
            item.ItemLog = m_mini->MiniSupport()->GetNewItemLogRecord(nullptr);
            List().Item[static_cast<size_t>(n)] = &item;
        }
        List().NumItems = nCount;
    }

    MiniLaneItemHandler::ItemControlStr& List() { return m_mini->List(); }
    int LaneState() { return m_mini->List().State.Value(); }
    int LaneAction() { return m_mini->List().Action.Value(); }
    int LaneNewAction() { return m_mini->List().NewAction.Value(); }
};

} // namespace MiniLaneTesting
