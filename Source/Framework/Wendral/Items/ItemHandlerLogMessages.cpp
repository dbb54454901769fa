// The item's verdict to the application (its log record with a validation message, sent
// once per item) and the item handler's systems-management events.
#include "ItemHandlerDeviceBase.h"

#include <memory>

#include "CaptureSupport.h"
#include "DataEventPacket.h"
#include "DeviceControlPacket.h"
#include "ItemHandlerLogDataType.h"
#include "ItemHandlerSupport.h"
#include "SecurityRecordType.h"
#include "SystemsManagementSupport.h"
#include "ThesselFactory.h"
#include "ThreadCancel.h"
#include "XMLDataWrapper.h"

namespace
{

const CaptureLevelType::ContainedValues kIhLogError = CaptureLevelType::CAPTURE_LEVEL_ERROR;
const CaptureLevelType::ContainedValues kIhLogWarning = CaptureLevelType::CAPTURE_LEVEL_WARNING;
const CaptureLevelType::ContainedValues kIhLogDebug = CaptureLevelType::CAPTURE_LEVEL_DEBUG;

// The log message of one item: command szMessage, a copy of pLog's document as its data.
// Null when the packet or the document cannot be made.
DeviceControlPacket* IhMakeItemLogMessage(DeviceThreadBase* pThread, const zelkString& strMessage,
                                          ItemHandlerLogDataType* pLog)
{
    if (pThread == nullptr || pLog == nullptr)
        return nullptr;
    std::unique_ptr<DeviceControlPacket> pPacket(ThesselFactory::GetThesselFactory()->GetDeviceControlPacket(
        "ItemHandler", DeviceControlPacket::DEVICE_DATA_RECEIVED_PACKET_ID, pThread->GetThreadUniqueName().c_str(),
        false));
    std::unique_ptr<XMLDataWrapper> pDocument(pLog->BuildAndReturnDataContent());
    if (!pPacket || !pDocument || !pDocument->Loaded())
        return nullptr;
    pPacket->SetDeviceName("ItemHandler");
    pPacket->SetCommand(strMessage.c_str());
    pPacket->SetData(pDocument.get(), true);
    XMLDataWrapper* pCopy = pPacket->GetContainedDataPtr();
    if (pCopy == nullptr || !pCopy->Loaded())
        return nullptr;
    return pPacket.release();
}

} // namespace

bool ItemHandlerDeviceBase::SendLogMsg2Ctrl(ItemMotionBaseStr* Item, const char* szRequestId,
                                            ItemValidationStatusType eStatus)
{
    if (Item == nullptr)
        return false;
    try
    {
        if ((Item->CurrentState & MotionEventBaseEnum::LOG_RECORD_SENT) != 0)
        {
            Log(kIhLogWarning, __LINE__,
                "IH:SendLogMsg2Ctrl -  Log Message Already Sent!!! for item # %s  DO NOT SEND AGAIN",
                Item->RequestID.c_str());
            return true;
        }
        m_bInPlayBackMode = false;
        Log(kIhLogDebug, __LINE__, "IH: SendLogMsg2Ctrl for item # %s", Item->RequestID.c_str());

        if (eStatus == ItemValidationStatusType::NOT_APPLICABLE)
        {
            Log(kIhLogWarning, __LINE__, "================================================");
            Log(kIhLogWarning, __LINE__, "Invalid Log Reject Reason");
            Log(kIhLogWarning, __LINE__, "================================================");
            LogSysmgmtEvent(SystemEventIdEnum::ITEM_HANDLER_BUG,
                            "ItemHandlerDeviceBase(%0u)::SendLogMsg2Ctrl( Invalid Log Reject Reason )",
                            static_cast<unsigned int>(__LINE__));
            Log(kIhLogError, __LINE__, "ItemHandlerDeviceBase::Invalid Log Reject Reason: %s",
                eStatus.StringOf().c_str());
            return true;
        }
        if (eStatus == ItemValidationStatusType::REJECT_POS_ABORT_IH_IGNORE)
        {
            Item->CurrentState |= MotionEventBaseEnum::LOG_RECORD_SENT;
            Log(kIhLogWarning, __LINE__,
                "IH:Reject Reason  REJECT_POS_ABORT_IH_IGNORE -- IH will NOT send Log Message");
            return true;
        }
        if (Item->ItemLog != nullptr && Item->ItemLog->GetSkippedItemSecurityCheck())
            eStatus = ItemValidationStatusType::VALIDATED_NO_SECURITY;
        zelkString strMessage = GetValidationMessage(eStatus);

        // A simulated response for the item replaces its log record and message; the
        // item's own record keeps its status.
        std::unique_ptr<ItemHandlerLogDataType> pSimulated;
        if (m_Config.GetOptionBool("SimulateSecurityResponse") && m_SimulatedSecurityResponses &&
            m_SimulatedSecurityResponses->Loaded() && Item->SecPtr != nullptr)
        {
            const zelkString strQuery = "//SimulatedSecurityResponses/SecurityResponse[@ItemID=" +
                                        XMLDataWrapper::XPathStringLiteral(Item->SecPtr->GetItemID()) + "]";
            if (m_SimulatedSecurityResponses->SelectNode(strQuery.c_str(), TRUE))
            {
                xercesc::DOMNode* pNode = m_SimulatedSecurityResponses->GetRawDOM("ItemHandlerLogData", FALSE);
                if (pNode != nullptr && m_IH_Support)
                    pSimulated.reset(m_IH_Support->GetNewItemLogRecord(pNode));
                if (pSimulated && pSimulated->Valid())
                {
                    pSimulated->SetRequestID(szRequestId != nullptr ? szRequestId : "");
                    strMessage = m_SimulatedSecurityResponses->GetDataStr("ValidationMessage", FALSE);
                }
                else
                {
                    pSimulated.reset();
                    Log(kIhLogError, __LINE__, "Invalid Simulated Security Response for Item: %s", strQuery.c_str());
                }
            }
        }
        if (!pSimulated && Item->ItemLog != nullptr)
            Item->ItemLog->SetValidationStatus(eStatus);

        ItemHandlerLogDataType* pChosen = pSimulated ? pSimulated.get() : Item->ItemLog;
        DeviceControlPacket* pPacket = IhMakeItemLogMessage(m_ControllingSource, strMessage, pChosen);
        if (pPacket == nullptr)
        {
            // Unsent, the item stays unmarked so that a later call still delivers its verdict.
            Log(kIhLogError, __LINE__, "IH:SendLogMsg2Ctrl - no log message could be made for item # %s",
                Item->RequestID.c_str());
            return false;
        }
        const bool bResult = strMessage != DataEventPacket::ITEM_REJECT_MSG;
        const bool bOverweight = pChosen->GetMeasuredWeight() == 5500;
        if (!Item->ProxyName.empty())
            m_ControllingSource->SendMessageToSource(Item->ProxyName.c_str(), pPacket, false);
        else
            m_ControllingSource->SendMessageToSource(pPacket, false);
        if (bOverweight)
            m_ControllingSource->SendSystemEventMessageToControl(
                LogIdTypeDefintion::LOG_TYPE_EVENT_SEC_SCALE_EXCEED_MAX_WEIGHT, "");
        Item->CurrentState |= MotionEventBaseEnum::LOG_RECORD_SENT;
        return bResult;
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        Log(kIhLogError, __LINE__, "Unknown Error in Send Log Message to Control");
    }
    return false;
}

zelkString ItemHandlerDeviceBase::GetValidationMessage(ItemValidationStatusType eStatus)
{
    switch (eStatus.Value())
    {
    case ItemValidationStatusType::VALIDATED:
    case ItemValidationStatusType::VALIDATED_NO_CHECK:
    case ItemValidationStatusType::VALIDATED_NO_SECURITY:
        return DataEventPacket::ITEM_VALID_MSG;
    default:
        return DataEventPacket::ITEM_REJECT_MSG;
    }
}

void ItemHandlerDeviceBase::LogItemHandlerEvent(SystemEventIdEnum EventId, bool bSystemHalted, ItemMotionBaseStr* Item,
                                                const char* format, ...)
{
    try
    {
        zelkString strMessage;
        try
        {
            va_list args;
            va_start(args, format);
            strMessage.FormatWithArgumentList(format, args);
            va_end(args);
        }
        catch (...)
        {
            ThreadCancel::PassOn();
            const char* szFormat = format != nullptr ? format : "";
            Log(kIhLogWarning, __LINE__, "(Item Handler EVENT FORMATTING NOT VALID): %s", szFormat);
            strMessage = szFormat;
        }
        zelkString strItemId;
        zelkString strWeight;
        if (Item != nullptr)
        {
            if (Item->SecPtr != nullptr)
                strItemId = Item->SecPtr->GetItemID();
            strWeight = GetMeasuredWeightDisplay(Item);
        }
        Log(kIhLogWarning, __LINE__, "%s: ItemId = %s, Weight=%s, AdditionalData=%s.", EventId.StringOf().c_str(),
            strItemId.c_str(), strWeight.c_str(), strMessage.c_str());
        if (SystemsManagementSupport* pSupport = GetSystemsManagementSupport())
            pSupport->SystemEventExtWithFieldData(EventId, "", strMessage.c_str(), bSystemHalted ? "true" : "false",
                                                  strItemId.c_str(), strWeight.c_str(), "", "", "", 6);
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        Log(kIhLogError, __LINE__, "Unknown Error in LogItemHandlerEvent!!!");
    }
}

void ItemHandlerDeviceBase::LogItemHandlerDebugEvents(const char* format, ...)
{
    if (!m_Config.GetOptionBool("DisplayDebuggingDetailOnSecurityMonitorDisplay"))
        return;
    va_list args;
    va_start(args, format);
    LogSysmgmtEvent(SystemEventIdEnum::ITEM_SECURITY_INFO, format, args);
    va_end(args);
}
