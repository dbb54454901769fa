// The frame of the mini lane's command tests: commands as the application or the security
// monitor sends them, and readers for what the lane answered (mode answers, monitor
// messages, board frames, timers, debug events).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "AddItemResponseType.h"
#include "CaldenEnums.h"
#include "Host/HostLinkFixture.h"
#include "ItemHandlerLogDataType.h"
#include "Items/MiniLane/MiniLaneFixture.h"
#include "SecurityRecordType.h"

namespace MiniLaneTesting
{

// Drives a lane object through ProcessItemHandlerCommand and turns what it sent into short strings
// and counts that a test can compare. MakeLane comes first, because the commands and the item and
// record helpers go through m_mini. A test then adjusts the lane's list fields, calls Command and
// reads the outcome from m_source or the captured log. The readers look at whatever m_source holds
// at that moment, so a test that wants the output of one command clears m_source just before it.
template <class Lane>
class MiniLaneCommandsFixture : public MiniLaneFixture<Lane>
{
protected:
    using Base = MiniLaneFixture<Lane>;

    void SetUp() override
    {
        Base::SetUp();
        // DebugEvents counts debug lines, so the flag has to be up before a lane logs its
        // commands.
        DebugItemHandler = true;
    }

    // The handler made with the security mode option, in that lane state, at that weight.
    void MakeLane(const char* szMode, int eState, int nTotal = 0, int nBase = 0)
    {
        // The option goes in before the handler is made. The stored mode is then copied from
        // GetSecurityMode, so option and list agree at the start. A test that wants them to differ
        // overwrites List().SecurityMode after this call.
        this->m_options["SecurityMode"] = szMode;
        this->MakeMini();
        // A fatal assertion leaves just this helper, not the test that called it, so callers check
        // HasFatalFailure again before they touch m_mini.
        ASSERT_FALSE(this->HasFatalFailure());
        DebugItemHandler = true;
        Lane& lane = *this->m_mini;
        lane.List().SecurityMode = lane.GetSecurityMode();
        lane.List().State = eState;
        lane.List().TotalWeight = nTotal;
        lane.List().NoActiveItemWeight = nBase;
        // The lane is open: commands are no longer put off.
        lane.List().Action = MiniLaneItemHandlerActionEnum::NO_LANE_ACTION;
        lane.List().NewAction = MiniLaneItemHandlerActionEnum::NO_LANE_ACTION;
    }

    // Returns the lane's own result: true for a command it handles, even when it refuses the
    // request, and false for one it ignores. The packet lives until the call returns.
    bool Command(const char* szCommand, const char* szData = nullptr)
    {
        std::unique_ptr<DeviceControlPacket> pPacket(
            HostLinkTesting::Control("DEVICE_CONTROL_PACKET_ID", "ItemHandler", "ItemHandler", szCommand, "App"));
        // Commands without a payload, such as CONFIG_CHANGED_MSG, leave the packet's data unset.
        if (szData != nullptr)
            pPacket->SetData(szData);
        return this->m_mini->ProcessItemHandlerCommand(pPacket.get());
    }

    // "NAME ack mode reason" for each mode answer sent.
    std::vector<std::string> ModeAnswers() const
    {
        // A control packet counts as a mode answer when its ValidStartMode is not empty. A refused
        // tender reads "START_TENDER_RESPONSE false NORMAL_MODE 3".
        std::vector<std::string> answers;
        for (const SentPacket& sent : this->m_source.m_sent)
            if (sent.Control() != nullptr && !sent.Data("//ItemHandlerResponse/ValidStartMode").empty())
                answers.push_back(std::string(sent.Control()->GetCommand()) + " " +
                                  sent.Data("//ItemHandlerResponse/ValidStartMode") + " " +
                                  sent.Data("//ItemHandlerResponse/CurrentMode") + " " +
                                  sent.Data("//ItemHandlerResponse/NakReason"));
        return answers;
    }

    // "MESSAGE measured base" for each security-monitor message sent.
    std::vector<std::string> Monitor() const
    {
        // Sending order is kept, so comparing the whole vector also catches a repeated or extra
        // message.
        std::vector<std::string> texts;
        for (const SentPacket* pSent : this->MonitorMessages())
            texts.push_back(pSent->Data("//SecurityMonitor/SecurityMessage") + " " +
                            pSent->Data("//SecurityMonitor/MeasuredWeight") + " " +
                            pSent->Data("//SecurityMonitor/BaseWeight"));
        return texts;
    }

    // Searches the recorded timer calls, not the timers still running: one that was set and later
    // killed still gives true.
    bool TimerSet(unsigned int nId, unsigned long nLength) const
    {
        for (const auto& call : this->m_source.m_timers)
            if (call.nOption == static_cast<int>(SET_TIMER) && call.nId == nId && call.nLength == nLength)
                return true;
        return false;
    }

    // Says that a kill was recorded for this id, not whether it came before or after a set.
    bool TimerKilled(unsigned int nId) const
    {
        for (const auto& call : this->m_source.m_timers)
            if (call.nOption == static_cast<int>(KILL_TIMER) && call.nId == nId)
                return true;
        return false;
    }

    int DebugEvents(const std::string& strText)
    {
        // The prefix is added here, so strText starts right behind it, as in
        // "ProcessItemHandlerCommand():Ignored: NO_SUCH".
        return this->Lines(CaptureLevelType::CAPTURE_LEVEL_DEBUG, "IH:LogItemHandlerDebugEvents: " + strText);
    }

    // Messages to the application with that text (not mode answers or monitor messages).
    int ToApplication(const std::string& strMessage) const
    {
        // Control packets are matched by substring in their printed line, so a longer command that
        // starts with the same text counts too. The second loop takes packets without a control
        // part and matches their packet id.
        int n = 0;
        for (const std::string& strLine : this->m_source.ControlLines())
            n += strLine.find("cmd=" + strMessage) != std::string::npos ? 1 : 0;
        for (const SentPacket& sent : this->m_source.m_sent)
            n += sent.Control() == nullptr && sent.Packet && sent.Packet->GetPacketID() == strMessage.c_str() ? 1 : 0;
        return n;
    }

    // An item in slot 0, active and counted, with the event bits given.
    MiniLaneItemHandler::ItemMotionStr& ActiveItem(const char* szRequestId, int nEvents, int nMeasured)
    {
        Lane& lane = *this->m_mini;
        ItemHandlerDeviceBase::ItemMotionBaseStr* pItem = lane.ActivateItemRecord(szRequestId, "App");
        EXPECT_NE(nullptr, pItem);
        MiniLaneItemHandler::ItemMotionStr& item = lane.Buffer(0);
        // NumItems and the first list entry are set together so that they agree. A new lane may
        // have an empty list, which gets its first entry; otherwise entry 0 is replaced, so a
        // second call does not lengthen the list.
        lane.List().NumItems = 1;
        if (lane.List().Item.empty())
            lane.List().Item.push_back(&item);
        else
            lane.List().Item[0] = &item;
        // The bits are assigned, not added, so any that the activation set are gone.
        item.CurrentState = nEvents;
        item.ItemLog->SetMeasuredWeight(nMeasured);
        return item;
    }

    SecurityRecordType* NewRecord(const std::string& strXML)
    {
        // release() ends this side's ownership of the document, so nothing here deletes it after
        // the call.
        return this->m_mini->MiniSupport()->GetNewSecurityRecord(Doc(strXML).release());
    }

    // Hands back a raw pointer that the caller must place or delete. The failed-load check is not
    // fatal, so the object is returned even then.
    static AddItemResponseType* NewSale()
    {
        AddItemResponseType* pSale = new AddItemResponseType(false);
        EXPECT_TRUE(pSale->LoadFromDataPacket(
            nullptr,
            Doc("<AddItemResponse><LineItem><ExtendedPrice>1.00</ExtendedPrice><Quantity>3</Quantity></LineItem>"
                "</AddItemResponse>")
                .release(),
            true));
        return pSale;
    }

    static std::unique_ptr<XMLDataWrapper> Doc(const std::string& strXML)
    {
        std::unique_ptr<XMLDataWrapper> pDocument(
            ThesselFactory::GetThesselFactory()->GetNewXMLDataWrapper(strXML.c_str(), false));
        // A fatal assertion cannot be used in a function that returns a value. Bad XML therefore
        // marks the test as failed, prints the text and still returns the pointer, which may be
        // null.
        EXPECT_TRUE(pDocument && pDocument->Loaded()) << strXML;
        return pDocument;
    }
};

} // namespace MiniLaneTesting
