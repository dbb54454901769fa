// The full lane's board input: arch, safety, bagging-area, EAS and scale messages become
// the lane's sensor picture and its current event.
#include "FullLaneItemHandler.h"

#include "DevicePacket.h"
#include "FullLaneBoardMessages.h"
#include "ItemHandlerDeviceContainer.h"
#include "OptionView.h"
#include "ThreadCancel.h"

namespace
{
// Applies one optional sensor change.
void FullLaneApplySensor(const std::optional<bool>& change, bool& field)
{
    // An empty optional means the message said nothing about this sensor, so the field keeps its
    // last known state. A safety message, for instance, leaves both arch flags as they were.
    if (change)
        field = *change;
}
} // namespace

// Returns true when the packet is finished with, even after a reported error, and false when it
// was ignored or null. The base sees the packet first; what it leaves over is dispatched here by
// device code, then item security and motion control get their turn.
bool FullLaneItemHandler::ProcessDeviceData(DevicePacket* pData)
{
    if (m_IgnoreHardwareMessages)
        return false;
    if (ItemHandlerDeviceBase::ProcessDeviceData(pData))
        return true;
    if (pData == nullptr)
        return false;
    try
    {
        DevicePacket::DataMsgStr* pRecord = pData->GetContainedData();
        if (pRecord->DeviceCommand == BOARD_PACKET_DATA)
        {
            // The base has already refused a message that leaves no room for its terminator.
            const int nLength = static_cast<int>(pRecord->DataLength);
            ItemHandlerDeviceContainer container(reinterpret_cast<char*>(pRecord->DeviceData), nLength);
            // Either failure ends the packet before a sensor flag changes here. The error number
            // falls back to -1 when the container reports none of its own, while the text prefers
            // the empty-message wording.
            if (container.GetLastErrorNum() != 0 || nLength < 1)
            {
                PostDeviceErrorMessageImpl("", "ItemHandler", "ItemHandler", m_nConveyorAddress,
                                           container.GetLastErrorNum() != 0 ? container.GetLastErrorNum() : -1,
                                           "SECURITY_MODULE_ERROR",
                                           nLength < 1 ? "IH: Empty item message" : container.GetLastError().c_str(),
                                           __LINE__, __FILE__);
                InitForceValidateModeImpl(false, __FILE__, __LINE__);
                return true;
            }
            // The arch and bagging handlers receive only a pointer, so the length reaches them
            // through this member. It goes back to zero after the dispatch, and in the catch block
            // too, so that no old length outlives its message.
            m_nItemMessageLength = static_cast<std::size_t>(nLength);
            const char cDevice = container.SecModDevice();
            switch (cDevice)
            {
            case 'b':
                ProcessBaggingAreaSensor(container.GetBaggingDataPtr());
                break;
            case 'x':
                // The base has run the EAS handling and its item security already; it leaves
                // the message unhandled only so that the motion control below runs.
                break;
            case 'a':
                ProcessArchData(container.GetArchDataPtr());
                break;
            default:
                Trace(2, __LINE__, "IH: Erroroneous Device Code %c", cDevice);
                Trace(2, __LINE__, "Invalid Message Type Sent From Security Module!!");
                break;
            }
            m_nItemMessageLength = 0;
            // Both handlers clear the current event before decoding, so an event raised by an
            // earlier message does not start item security again.
            if ((cDevice == 'a' || cDevice == 'b') && CurrentEventActive())
                ItemSecurity(nullptr);
        }
        // Reached for an unknown device code and for commands other than BOARD_PACKET_DATA as
        // well, but not after the container error above.
        MotionControlImpl(__FILE__, __LINE__);
    }
    catch (...)
    {
        // Comes before the error handling because catch (...) can also catch the unwinding of a
        // cancelled thread, which is no device error.
        ThreadCancel::PassOn();
        m_nItemMessageLength = 0;
        PostDeviceErrorMessageImpl("", "ItemHandler", "ItemHandler", 6, -1, "USPECIFIED_ERROR",
                                   "Unknown Exception Occured in ProcessDeviceData", __LINE__, __FILE__);
        InitForceValidateModeImpl(false, __FILE__, __LINE__);
        ItemList.CommError = true;
    }
    return true;
}

// Decoding yields a separate outcome, and ItemList takes its sensor values only once the message
// has proved readable. An unreadable one leaves the flags unchanged, though the previous event is
// already inactive.
void FullLaneItemHandler::ProcessArchData(ItemHandlerDeviceContainer::SecModItemArchMsgStr* pMsg)
{
    ItemList.CurrentEvent.Active = false;
    const FullLaneBoardMessages::Outcome out =
        FullLaneBoardMessages::DecodeArchMessage(reinterpret_cast<const unsigned char*>(pMsg), m_nItemMessageLength);
    if (out.bUnreadable)
    {
        // Never guess at a message that does not read: the lane can no longer trust its picture.
        PostDeviceErrorMessageImpl("", "ItemHandler", "ItemHandler", m_nConveyorAddress, -1, "SECURITY_MODULE_ERROR",
                                   out.sError.c_str(), __LINE__, __FILE__);
        InitForceValidateModeImpl(false, __FILE__, __LINE__);
        return;
    }
    ApplyTraces(out.Traces, __LINE__);
    FullLaneApplySensor(out.FrontArchBlocked, ItemList.FrontArchBlocked);
    FullLaneApplySensor(out.RearArchBlocked, ItemList.RearArchBlocked);
    FullLaneApplySensor(out.FrontSafetySensorOpen, ItemList.FrontSafetySensorOpen);
    FullLaneApplySensor(out.RearSafetySensorOpen, ItemList.RearSafetySensorOpen);
    // The flags are written first, so UpdateCurrentEvent runs against the new sensor picture.
    if (out.nEvent != FullLaneBoardMessages::NO_MOTION_EVENT)
        UpdateCurrentEvent(out.nEvent, out.nEventData, out.nEventTime);
}

void FullLaneItemHandler::ProcessBaggingAreaSensor(ItemHandlerDeviceContainer::SecModBaggingSensorMsgStr* pMsg)
{
    ItemList.CurrentEvent.Active = false;
    const FullLaneBoardMessages::Outcome out = FullLaneBoardMessages::DecodeBaggingAreaMessage(
        reinterpret_cast<const unsigned char*>(pMsg), m_nItemMessageLength);
    if (out.bUnreadable)
    {
        PostDeviceErrorMessageImpl("", "ItemHandler", "ItemHandler", m_nConveyorAddress, -1, "SECURITY_MODULE_ERROR",
                                   out.sError.c_str(), __LINE__, __FILE__);
        InitForceValidateModeImpl(false, __FILE__, __LINE__);
        return;
    }
    ApplyTraces(out.Traces, __LINE__);
    // A reading other than '0' or '1' leaves this optional empty, and the flag stays as it was.
    FullLaneApplySensor(out.BafSensorBlocked, ItemList.BafSensorBlocked);
    if (out.nEvent != FullLaneBoardMessages::NO_MOTION_EVENT)
        UpdateCurrentEvent(out.nEvent, out.nEventData, out.nEventTime);
}

void FullLaneItemHandler::ProcessEASData(ItemHandlerDeviceContainer::SecModItemMsgStr* pMsg)
{
    ItemList.CurrentEvent.Active = false;
    // The base's handling is the full lane's: only on "vantrel", a NO_EVENT current event and
    // the red light with its timer on an alarm.
    ItemHandlerDeviceBase::ProcessEASData(pMsg);
}

void FullLaneItemHandler::UpdateItemWeight(char WeigherStatus, int TotalWeight, int time)
{
    ItemList.CurrentEvent.Active = false;
    // The raw status is stored even when it turns out to be unknown; both weights then keep their
    // values.
    ItemList.WeightStatus = WeigherStatus;
    // The tolerance is passed as a callback, so the option is read only for the status that needs
    // it.
    const FullLaneBoardMessages::WeightOutcome out = FullLaneBoardMessages::DecodeWeight(
        WeigherStatus, TotalWeight, time, [this] { return GetConfig()->GetOptionInt("ToleranceForZeroWeight"); });
    ApplyTraces(out.Traces, __LINE__);
    if (!out.bKnownStatus)
        return;
    ItemList.TotalWeight = out.nTotalWeight;
    // While the scale is in motion this optional is empty. After a stable 300, a status '1' sets
    // TotalWeight to 0 but leaves UnvalidatedWeight at 300.
    if (out.UnvalidatedWeight)
        ItemList.UnvalidatedWeight = *out.UnvalidatedWeight;
    UpdateCurrentEvent(out.nEvent, out.nEventData, time);
}
