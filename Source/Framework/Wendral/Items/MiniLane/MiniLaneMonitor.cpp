// The mini lane's security-monitor messages, bagging-area status, scale-information
// requests, generic events, and the client-friendly handler's registration filter.
#include <algorithm>
#include <memory>

#include "CaptureSupport.h"
#include "DeviceControlPacket.h"
#include "DeviceThread.h"
#include "EventPacket.h"
#include "MiniLaneItemHandler.h"
#include "SupportFunc.h"
#include "ThesselFactory.h"
#include "ThreadBase.h"
#include "ThreadCancel.h"
#include "XMLDataWrapper.h"

// Builds the XML documents the security monitor receives and reacts to the lane's generic events.
// Ordinary and trace messages share one sender, which fills a document made from a common template
// and wraps it in a device-control packet. Bagging-area status is first translated into one of the
// ordinary messages. Power, force-validate and shutdown events put the lane into or out of
// force-validate mode and then run motion control. The client-friendly class puts a registration
// list in front of the ordinary send; traces go straight to the shared sender and so do not pass
// that list.
#define MLM_LOG(level, ...) Log(CaptureLevelType::level, __LINE__, __VA_ARGS__)

namespace
{

const char* const kMiniLaneItemHandlerClass = "ItemHandler";
// The trace data starts at the minutes of "YYYY-MM-DD HH:MM:SS.mmm".
const size_t kMiniLaneTraceStampOffset = 14;

} // namespace

// Clients must send exactly this text; ProcessItemHandlerCommand compares the packet's command
// with it.
const char* const ClientFriendlyMiniLaneItemHandler::REGISTER_FOR_SECURITY_MONITOR_MESSAGE =
    "REGISTER_FOR_SECURITY_MONITOR_MESSAGE";

// Last step of both the ordinary and the trace send. The caller must have checked that
// m_SecurityMonitorMessageSrc is set, because it is used here without a test. False means that the
// document or the packet could not be made and nothing was sent. A null pTraceData leaves the
// template's TraceData element as it stands.
bool MiniLaneItemHandler::SendSecurityMonitorDocument(const char* szMessage, int nMeasuredWeight, int nBaseWeight,
                                                      const zelkString& strState, const zelkString* pTraceData,
                                                      const zelkString& strTimeStamp)
{
    ThesselFactory* pUtility = ThesselFactory::GetThesselFactory();
    // The unique_ptr releases the document on each way out, including the return taken when no
    // packet is available.
    std::unique_ptr<XMLDataWrapper> pCopy(
        pUtility->GetNewXMLDataWrapper(m_SecurityMonitorMessageSrc->GetRawDOM(1, false)));
    if (!pCopy || !pCopy->Loaded())
        return false;
    DeviceControlPacket* pPacket = pUtility->GetDeviceControlPacket(
        kMiniLaneItemHandlerClass, DeviceControlPacket::DEVICE_DATA_RECEIVED_PACKET_ID, GetUniqueName().c_str(), false);
    if (pPacket == nullptr)
        return false;
    pPacket->SetDeviceName(kMiniLaneItemHandlerClass);
    pPacket->SetCommand("SecurityMonitorData");
    // Texts from the board or the application go in as element text, never as markup.
    pCopy->SetDataStr("//SecurityMonitor/SecurityMessage", szMessage, 1);
    pCopy->SetDataInt("//SecurityMonitor/MeasuredWeight", nMeasuredWeight, 1);
    pCopy->SetDataInt("//SecurityMonitor/BaseWeight", nBaseWeight, 1);
    pCopy->SetDataStr("//SecurityMonitor/CurrentState", strState.c_str(), 1);
    if (pTraceData != nullptr)
        pCopy->SetDataStr("//SecurityMonitor/TraceData", pTraceData->c_str(), 1);
    pCopy->SetDataStr("//SecurityMonitor/TimeStamp", strTimeStamp.c_str(), 1);
    pPacket->SetData(pCopy.get(), true);
    // For a trace, szMessage is just the fixed trace ID, so the log shows the trace text instead.
    if (pTraceData != nullptr)
        MLM_LOG(CAPTURE_LEVEL_DEBUG, "IH:SendItemHandlerMessageOnly(ITEM_HANDLER_TRACE): %s", pTraceData->c_str());
    else
        MLM_LOG(CAPTURE_LEVEL_DEBUG, "IH:SendItemHandlerMessageOnly(%s)", szMessage);
    SendItemHandlerMessageOnly(pPacket);
    return true;
}

// Works in three steps that do not depend on each other's success: disable the scanner for an
// extra item, log the event if asked, then send the document. The first two therefore take effect
// even when the template is missing. Failures end as warnings in the log; the caller gets no
// result to test.
void MiniLaneItemHandler::SendSecurityMonitorMessage(zelkString sMessage, int nMeasuredWeight, int nBaseWeight,
                                                     bool bLogEvent)
{
    if (DebugItemHandler)
        MLM_LOG(CAPTURE_LEVEL_DEBUG, "IH:TRC:C:SendSecurityMonitorMessage():%s mw:%0d bw:%0d", sMessage.c_str(),
                nMeasuredWeight, nBaseWeight);
    try
    {
        // An extra item in the bagging area: no further item may be scanned.
        const zelkString strScannerThread = m_Config.GetOptionStr("ScannerScaleThreadID");
        // The cast gives null when the controlling source is not a DeviceThread. The scanner is
        // then left alone, and the message is still logged and sent.
        DeviceThread* pThread = dynamic_cast<DeviceThread*>(m_ControllingSource);
        if (!strScannerThread.empty() && sMessage == EXTRA_ITEM_DETECTED && pThread != nullptr)
        {
            DeviceControlPacket* pDisable = ThesselFactory::GetThesselFactory()->GetDeviceControlPacket(
                kMiniLaneItemHandlerClass, DeviceControlPacket::DEVICE_DISABLE_PACKET_ID, GetUniqueName().c_str(),
                false);
            if (pDisable != nullptr)
            {
                pDisable->SetDeviceClass("Scanner");
                // The tree takes the packet, and deletes it when no thread has that name.
                ThreadBase* pRoot = pThread->GetRootThread();
                // Without a root, no one has taken the packet over, so it has to be deleted here.
                if (pRoot != nullptr)
                    pRoot->LocateTargeAndPostThreadMessage(strScannerThread.c_str(), pDisable, false);
                else
                    delete pDisable;
            }
        }
        if (bLogEvent)
        {
            // The message text itself selects the system event. A text whose value is -1 has no
            // event to log and reaches the debug events alone.
            const SystemEventIdEnum eEvent(sMessage.c_str());
            LogItemHandlerDebugEvents("%s : BaseWeight: %d, MeasuredWeight: %d", sMessage.c_str(), nBaseWeight,
                                      nMeasuredWeight);
            if (eEvent.Value() != -1)
                LogSysmgmtEvent(eEvent, "BaseWeight: %d, MeasuredWeight: %d", nBaseWeight, nMeasuredWeight);
        }
        if (!m_SecurityMonitorMessageSrc)
        {
            MLM_LOG(CAPTURE_LEVEL_WARNING, "Security Message Template is empty - Cannot send Security monitor message");
        }
        else if (!SendSecurityMonitorDocument(sMessage.c_str(), nMeasuredWeight, nBaseWeight, ItemList.State.StringOf(),
                                              nullptr, SupportFunc::GetStrValue(SupportFunc::GetCurrentTimeStamp())))
            MLM_LOG(CAPTURE_LEVEL_WARNING, "Cannot Create new Device Control Packet: for Security monitor message");
    }
    catch (...)
    {
        // A catch-all also catches a thread cancellation where that works by unwinding, so this
        // call comes before the exception is logged and dropped.
        ThreadCancel::PassOn();
        MLM_LOG(CAPTURE_LEVEL_WARNING, "Unknown Exception occured in SendSecurityMonitorMessage");
    }
    if (DebugItemHandler)
        MLM_LOG(CAPTURE_LEVEL_DEBUG, "IH:TRC:E:SendSecurityMonitorMessage()");
}

// Writes the system event first, so a trace is kept there even if no document can be sent. The
// document carries the fixed trace ID, zero weights and the state text "TraceOnly" in place of the
// lane's real state.
void MiniLaneItemHandler::SendSecurityMonitorTraceMessage(zelkString sTraceMessage)
{
    if (DebugItemHandler)
        MLM_LOG(CAPTURE_LEVEL_DEBUG, "IH:TRC:*:SendSecurityMonitorTraceMessage():%s", sTraceMessage.c_str());
    try
    {
        LogSysmgmtEvent(SystemEventIdEnum::ITEM_HANDLER_TRACE, "ITEM_HANDLER_TRACE::%s", sTraceMessage.c_str());
        if (!m_SecurityMonitorMessageSrc)
        {
            MLM_LOG(CAPTURE_LEVEL_WARNING, "Security Message Template is empty - Cannot send Security monitor message");
            return;
        }
        // One reading of the clock for both values.
        const zelkString strStamp = SupportFunc::GetStrValue(SupportFunc::GetCurrentTimeStamp());
        // With a time part of 12:34:56.789 the first 14 characters end after "12:", which leaves
        // "34:56.789". A stamp of 14 characters or fewer gives an empty tail, and the trace data
        // then begins with the colon.
        const zelkString strTail =
            strStamp.size() > kMiniLaneTraceStampOffset ? strStamp.substr(kMiniLaneTraceStampOffset) : zelkString();
        const zelkString strTraceData = strTail + ": " + sTraceMessage;
        if (!SendSecurityMonitorDocument(ITEM_HANDLER_TRACE, 0, 0, "TraceOnly", &strTraceData, strStamp))
            MLM_LOG(CAPTURE_LEVEL_WARNING, "Cannot Create new Device Control Packet: for Security monitor message");
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        MLM_LOG(CAPTURE_LEVEL_WARNING, "Unknown Exception occured in SendSecurityMonitorTraceMessage");
    }
}

// Turns the scale's status character and weight into a monitor message. Status '0' with weight 0
// gives SCALE_ZERO, '0' with 250 gives SCALE_NOT_ZERO and 250, '2' gives SCALE_NEGATIVE and -1,
// and an unknown status gives SCALE_NOT_ZERO and 1.
void MiniLaneItemHandler::SendCBAstatus(char WeightStatus, int Weight)
{
    if (DebugItemHandler)
        MLM_LOG(CAPTURE_LEVEL_DEBUG, "IH:TRC:C:SendCBAstatus()");
    // The starting value is "not zero", so the area is reported as empty only when status and
    // weight both say so.
    const char* szMessage = SCALE_NOT_ZERO;
    int nMeasured = Weight;
    switch (WeightStatus)
    {
    case '0':
        if (Weight == 0)
            szMessage = SCALE_ZERO;
        break;
    case '1':
    case '3':
        break;
    case '2':
        szMessage = SCALE_NEGATIVE;
        nMeasured = -1;
        break;
    default:
        // A fixed non-zero weight goes with the "not zero" message, even if the unknown status
        // came with weight 0.
        nMeasured = 1;
        MLM_LOG(CAPTURE_LEVEL_WARNING, "IH: INVALID Scale Status - %d", static_cast<int>(WeightStatus));
        break;
    }
    MLM_LOG(CAPTURE_LEVEL_WARNING, "IH: CBA Status  -  %x    wgt - %d",
            static_cast<unsigned int>(static_cast<unsigned char>(WeightStatus)), nMeasured);
    // The last argument keeps these status reports out of the event logs.
    SendSecurityMonitorMessage(szMessage, nMeasured, 0, false);
    // The raw weight is stored, not the one reported: status '2' with -40 sends -1 to the monitor
    // but leaves -40 here.
    ItemList.CBA_TotalWeight = Weight;
    ItemList.CBA_WeightStatus = WeightStatus;
    if (DebugItemHandler)
        MLM_LOG(CAPTURE_LEVEL_DEBUG, "IH:TRC:E:SendCBAstatus()");
}

// Listens in on what is sent to the control. The disable message sets the lane's own flag and is
// still forwarded like the others. The null test comes first because the comparison builds a
// string from szMsg.
void MiniLaneItemHandler::SendMsg2Ctrl(const char* szMsg, const char* szProxyName)
{
    if (DebugItemHandler)
        MLM_LOG(CAPTURE_LEVEL_DEBUG, "IH:TRC:*:SendMsg2Ctrl()");
    if (szMsg != nullptr && zelkString(szMsg) == DISABLE_ITEM_PROCESSING_MSG)
    {
        MLM_LOG(CAPTURE_LEVEL_NORMAL, "IH: Item Processing Disabled!!!");
        m_bItemProcessingDisabled = true;
    }
    ItemHandlerDeviceBase::SendMsg2Ctrl(szMsg, szProxyName);
}

// Asks the security scale for its type until an answer is recorded or two attempts are counted.
// Needs m_ControllingSource to be set, since the timer is started on it without a test.
void MiniLaneItemHandler::RequestScaleInfo()
{
    if (DebugItemHandler)
        MLM_LOG(CAPTURE_LEVEL_DEBUG, "IH:TRC:C:RequestScaleInfo()");
    if (!SecScale.ResponseRecd)
    {
        if (SecScale.NumAttempts < 2)
        {
            SendMsg2SecModule('S', SEC_SCALE_REQUEST_SCALE_TYPE, "");
            // Starts the response timer along with the request, so that a scale which does not
            // answer cannot hold up the lane without limit.
            m_ControllingSource->TimerControl(SET_TIMER, SCALE_RESPONSE_TIMER, SCALE_RESPONSE_TIMER_LENGTH, 0, 1);
        }
        else
        {
            // Giving up is recorded as if an answer had come: later calls then send nothing, and
            // SecScale.Weight keeps the value it already had.
            SecScale.ResponseRecd = true;
            MLM_LOG(CAPTURE_LEVEL_NORMAL, "IH:AWB No response for max sec scale weight (%d)",
                    static_cast<int>(SecScale.Weight));
        }
    }
    if (DebugItemHandler)
        MLM_LOG(CAPTURE_LEVEL_DEBUG, "IH:TRC:E:RequestScaleInfo()");
}

// The base class gets the packet first, and what it accepts goes no further than the lane-opening
// check. The rest is compared with the IDs known here. The result is true in all cases, even for
// an unknown ID or after an exception, so a caller cannot use it to find unhandled packets.
bool MiniLaneItemHandler::ProcessGenericPacket(EventPacket* pData)
{
    if (DebugItemHandler)
        MLM_LOG(CAPTURE_LEVEL_DEBUG, "IH:TRC:C:ProcessGenericPacket()");
    if (ItemHandlerDeviceBase::ProcessGenericPacket(pData))
    {
        if (pData->GetPacketID() == "OPEN_LANE_INIT")
        {
            // Lane opening starts no request cycle: the capacity stays the option's unless
            // the scale reports its own.
            SecScale.ResponseRecd = true;
            RequestScaleInfo();
        }
        if (DebugItemHandler)
            MLM_LOG(CAPTURE_LEVEL_DEBUG, "IH:TRC:E:ProcessGenericPacket()");
        return true;
    }
    try
    {
        // A null packet is read as an empty ID, so that the log line can still be written.
        const zelkString strId = pData != nullptr ? pData->GetPacketID() : zelkString();
        MLM_LOG(CAPTURE_LEVEL_NORMAL, "MiniLaneItemHandler::ProcessGenericPacket() Received MsgType %s ( %s ): TICK:%u",
                strId.c_str(), pData != nullptr ? pData->GetSourceName().c_str() : "",
                static_cast<unsigned int>(SupportFunc::getTickCount()));
        // Done before the ID is examined, so a packet that matches no branch also ends the current
        // event.
        ItemList.CurrentEvent.Active = false;
        // Read once up front; the branches test the state the lane had when the packet arrived,
        // not one set by the calls below.
        const int eState = ItemList.State.Value();
        if (strId == POWER_STATUS_MSG)
        {
            // A power failure changes nothing during startup or when the lane is already in
            // force-validate. Motion control runs in either case.
            if (eState == MiniLaneItemHandlerStateEnum::FORCE_VALIDATE || eState == MiniLaneItemHandlerStateEnum::LANE_STARTUP)
                MLM_LOG(CAPTURE_LEVEL_NORMAL, "Not in proper state to handle power event, ignoring!");
            else
            {
                MLM_LOG(CAPTURE_LEVEL_WARNING, "IH: Power Event  -  Initial Power FAIL EVENT!!");
                ItemList.PowerFailedEvent = true;
                InitForceValidateModeImpl(true, __FILE__, __LINE__);
            }
            MotionControlImpl(__FILE__, __LINE__);
        }
        else if (strId == POWER_EVENT_CLEARED_MSG)
        {
            // FORCE_VALIDATE is not refused here, unlike in the failure branch: it is the mode in
            // which a lane waits for power to return.
            if (eState == MiniLaneItemHandlerStateEnum::LANE_STARTUP)
                MLM_LOG(CAPTURE_LEVEL_NORMAL, "Not in proper state to handle power event, ignoring!");
            else
            {
                MLM_LOG(CAPTURE_LEVEL_WARNING, "IH: Control has Cleared the Power Event -  RESUME Normal operation!!");
                // With items still active, for example NumItems 2, PowerFailedEvent stays set and
                // the lane does not resume; a cleared event that finds no items resets it.
                if (ItemList.NumItems != 0)
                    MLM_LOG(CAPTURE_LEVEL_ERROR,
                            "IH: Power Restored but Items still active, WAIT for POS or ABORT in order to continue!!!");
                else
                {
                    ItemList.PowerFailedEvent = false;
                    ProcessItemsInForceValidateMode();
                }
            }
            MotionControlImpl(__FILE__, __LINE__);
        }
        else if (strId == FORCE_VALIDATE_AND_PREPARE_TO_EXIT_MSG)
        {
            InitForceValidateModeImpl(false, __FILE__, __LINE__);
            MotionControlImpl(__FILE__, __LINE__);
        }
        else if (strId == EventPacket::PREPARE_FOR_SHUTDOWN_PACKET_ID)
        {
            MLM_LOG(CAPTURE_LEVEL_WARNING, "IH: Asked to Shutdown, Active Items = %d", ItemList.NumItems);
            ThreadBase* pThread = dynamic_cast<ThreadBase*>(m_ControllingSource);
            // The thread is marked as waiting for the whole of the force-validate and motion work,
            // and unmarked after both. If the source is no ThreadBase, the same work runs without
            // the mark.
            if (pThread != nullptr)
                pThread->SetWaitingOnShutdownResponse(true);
            InitForceValidateModeImpl(true, __FILE__, __LINE__);
            MotionControlImpl(__FILE__, __LINE__);
            if (pThread != nullptr)
                pThread->SetWaitingOnShutdownResponse(false);
        }
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        MLM_LOG(CAPTURE_LEVEL_ERROR, "ItemHandler: Generic Error");
    }
    if (DebugItemHandler)
        MLM_LOG(CAPTURE_LEVEL_DEBUG, "IH:TRC:E:ProcessGenericPacket()");
    return true;
}

// ---- The client-friendly handler ----

ClientFriendlyMiniLaneItemHandler::ClientFriendlyMiniLaneItemHandler(DeviceThreadBase* pSource, const char* SubSystem,
                                                                     const char* szUniqueName)
    : MiniLaneItemHandler(pSource, SubSystem, szUniqueName)
{
    GenerateClassName("ClientFriendlyMiniLaneItemHandler");
}

ClientFriendlyMiniLaneItemHandler::~ClientFriendlyMiniLaneItemHandler() {}

// Settles leftovers in the bagging area before the base class sees a command that starts a
// transaction or an item. The registration command is looked at last, once the base class has
// declined it; false means that neither class knew the command.
bool ClientFriendlyMiniLaneItemHandler::ProcessItemHandlerCommand(DeviceControlPacket* pData)
{
    const zelkString strCommand = pData != nullptr ? pData->GetCommand() : zelkString();
    if (strCommand == TRANSACTION_STARTED_MSG || strCommand == ITEM_PURCHASE_STARTED_MSG ||
        strCommand == ITEM_SCANNED_MSG)
    {
        if (ItemList.State.Value() == MiniLaneItemHandlerStateEnum::CLEARING_BAGGING_AREA)
        {
            MLM_LOG(CAPTURE_LEVEL_WARNING, "IH: Implicit Exit Clear Bagging Area -- Forcing active trans no item");
            ItemList.State = MiniLaneItemHandlerStateEnum::ACTIVE_TRANS_NO_ITEM;
            // The total becomes the base only while the weight status is '0'. With any other
            // status the lane still leaves the clearing state but keeps its old base weight.
            if (ItemList.WeightStatus == '0')
            {
                MLM_LOG(CAPTURE_LEVEL_WARNING, "IH: Implicit ( SET_NEW / UPDATE ) _BASE_WEIGHT - old = %d     new = %d",
                        ItemList.NoActiveItemWeight, ItemList.TotalWeight);
                ItemList.LastExtraItemWeightReported = 0;
                ItemList.MaxWeightWarningSent = false;
                ItemList.NoActiveItemWeight = ItemList.TotalWeight;
                RequestScaleWeight();
            }
        }
        else if (ItemList.LastExtraItemWeightReported >= 1)
        {
            // An extra item was reported earlier and the customer carries on, so the present total
            // is accepted: with base 500 and total 620 the new base is 620, and the extra 120 no
            // longer counts as a difference.
            ItemList.NoActiveItemWeight = ItemList.TotalWeight;
            LogSysmgmtEvent(SystemEventIdEnum::EXTRA_ITEM_CORRECTED,
                            "Automatic correction. BaseWeight: %d, MeasuredWeight: %d", 0, ItemList.TotalWeight);
            ItemList.NewAction = MiniLaneItemHandlerActionEnum::NO_LANE_ACTION;
            // Reset so that the next such command does not correct and log the same item again.
            ItemList.LastExtraItemWeightReported = 0;
            ItemList.MaxWeightWarningSent = false;
            RequestScaleWeight();
        }
    }
    if (MiniLaneItemHandler::ProcessItemHandlerCommand(pData))
        return true;
    if (strCommand != REGISTER_FOR_SECURITY_MONITOR_MESSAGE)
        return false;
    // pData cannot be null here, because a null packet gives an empty command and that has already
    // returned false.
    XMLDataWrapper* pDoc = pData->GetContainedDataPtr();
    // The command counts as handled even if its document is missing or not loaded; nothing is
    // registered then. An ID sent twice is stored twice, which does not change the lookup.
    if (pDoc != nullptr && pDoc->Loaded())
        m_MessageRegistration.push_back(pDoc->GetDataStr("//RegisterSecurityMessage/MessageID", 1));
    return true;
}

// Passes on only messages whose ID a client has registered, so with an empty list nothing goes
// out. The scanner disable and the event logging are part of the base method, so an unregistered
// message skips those too and leaves just a debug line.
void ClientFriendlyMiniLaneItemHandler::SendSecurityMonitorMessage(zelkString sMessage, int nMeasuredWeight,
                                                                   int nBaseWeight, bool bLogEvent)
{
    if (std::find(m_MessageRegistration.begin(), m_MessageRegistration.end(), sMessage) != m_MessageRegistration.end())
    {
        MiniLaneItemHandler::SendSecurityMonitorMessage(sMessage, nMeasuredWeight, nBaseWeight, bLogEvent);
        return;
    }
    MLM_LOG(CAPTURE_LEVEL_DEBUG,
            "Security Monitor Message Not registered: Message=%s, MeasuredWeight = %d, BaseWeight =%d, log=%s",
            sMessage.c_str(), nMeasuredWeight, nBaseWeight, bLogEvent ? "true" : "false");
}
