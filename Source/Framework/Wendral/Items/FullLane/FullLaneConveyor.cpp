// The full lane's belts, rear-belt timer, EAS deactivator and scanner requests.
#include "FullLaneItemHandler.h"

#include <cstring>

#include "DevicePacket.h"
#include "FullLaneBoardMessages.h"
#include "FullLaneTimers.h"
#include "OptionView.h"
#include "ThesselFactory.h"
#include "ThreadCancel.h"

// The match is exact, so "Vantrel" would not count. On other hardware both EAS deactivator methods
// return without sending anything or touching a timer.
bool FullLaneItemHandler::IsVantrelHardware()
{
    return GetConfig()->GetOptionStr("LaneHardwareFamily") == "vantrel";
}

// Without a controlling source the request is dropped silently, so callers need no check of their
// own.
void FullLaneItemHandler::LaneTimer(bool bSet, unsigned int nTimerId, unsigned long nLength)
{
    if (m_ControllingSource == nullptr)
        return;
    if (bSet)
        m_ControllingSource->TimerControl(SET_TIMER, nTimerId, nLength, 0, 1);
    else
        m_ControllingSource->TimerControl(KILL_TIMER, nTimerId, 0, 0, 0);
}

// nCount must fit the packet's data area, as the copy has no limit of its own. The callers here
// pass 8 bytes for belts and 7 for the deactivator.
void FullLaneItemHandler::SendToConveyor(const unsigned char* pBytes, std::size_t nCount)
{
    DevicePacket* pPacket = ThesselFactory::GetThesselFactory()->GetNewDevicePacket(GetUniqueName().c_str());
    if (pPacket == nullptr)
        return;
    std::memcpy(pPacket->GetContainedData(), pBytes, nCount);
    SendMessageToDevice(pPacket, m_sConveyorSecurityModuleThread);
}

void FullLaneItemHandler::SendMsg2Conveyor(char FrontBelt, char RearBelt, char BaggingBelt, int nLine)
{
    try
    {
        // An offline conveyor leaves the recorded belt codes and the timer generation unchanged,
        // so ItemList does not claim a movement that was never sent.
        if (!m_bConveyorOnline)
        {
            Trace(3, __LINE__,
                  "IH: Conveyor Message Ignored, Security Module offline: FrontBelt %c, RearBelt %c, BagBelt %c",
                  FrontBelt, RearBelt, BaggingBelt);
            return;
        }
        const auto message = FullLaneBoardMessages::BuildBeltMessage(FrontBelt, RearBelt, BaggingBelt);
        SendToConveyor(message.data(), message.size());
        // ItemList holds the last code sent to each belt, and '0' must not overwrite it: '1', '2',
        // '0' records front stopped and rear forward and keeps the bagging belt's earlier code.
        if (FrontBelt != '0')
            ItemList.FrontBelt = FrontBelt;
        if (RearBelt != '0')
            ItemList.RearBelt = RearBelt;
        if (BaggingBelt != '0')
            ItemList.BaggingBelt = BaggingBelt;
        // A forward start after the stop timer was armed moves the generation on, so that
        // stop no longer applies.
        if (RearBelt == '2' && ItemList.ActiveRearBeltTimerID == ItemList.RearBeltTimerID)
            ItemList.RearBeltTimerID = FullLaneBoardMessages::NextRearBeltGeneration(ItemList.RearBeltTimerID);
        Trace(3, __LINE__, "IH:Belt Message  Front - %c   Rear - %c  Line=%d",
              FullLaneBoardMessages::BeltTraceLetter(FrontBelt), FullLaneBoardMessages::BeltTraceLetter(RearBelt), nLine);
    }
    catch (...)
    {
        ThreadCancel::PassOn();
    }
}

void FullLaneItemHandler::RearBeltTimerControl(int TimerOption, unsigned long TimerLength)
{
    // Remembers which generation the timer was armed for. With generation 2 the id is
    // REAR_BELT_TIMER + 2; a later forward start moves RearBeltTimerID to 3, so the two no longer
    // match. The ids from REAR_BELT_TIMER to REAR_BELT_TIMER + 3 therefore belong to this timer.
    ItemList.ActiveRearBeltTimerID = ItemList.RearBeltTimerID;
    LaneTimer(TimerOption == 1, FullLaneTimers::REAR_BELT_TIMER + ItemList.RearBeltTimerID, TimerLength);
}

void FullLaneItemHandler::EnableEASDeactivator()
{
    if (!IsVantrelHardware())
        return;
    const auto message = FullLaneBoardMessages::BuildEasDeactivatorMessage(true);
    SendToConveyor(message.data(), message.size());
    // A timer still running from an earlier belt stop must not act on the deactivator just
    // switched on.
    LaneTimer(false, FullLaneTimers::EAS_DEACTIVATOR_TIMER, 0);
}

void FullLaneItemHandler::EnableEASDeactivatorTimer()
{
    if (!IsVantrelHardware())
        return;
    LaneTimer(false, FullLaneTimers::EAS_DEACTIVATOR_TIMER, 0);
    const int nSeconds = GetConfig()->GetOptionInt("EASDeactivatorTimerLength");
    // The option is in seconds, so 5 becomes 5000. Zero or a negative value gives 0, since a
    // negative number cast to unsigned would become a huge delay.
    LaneTimer(true, FullLaneTimers::EAS_DEACTIVATOR_TIMER, static_cast<unsigned long>(nSeconds > 0 ? nSeconds : 0) * 1000UL);
}

void FullLaneItemHandler::DisableScannerImpl()
{
    // Forgets a held-back enable, so a later cancel does not bring the scanner back.
    m_LastReadyNextIgnored = false;
    m_VirtualPreScanStateActive = false;
    ItemHandlerDeviceBase::DisableScannerImpl();
}

void FullLaneItemHandler::EnableScannerImpl()
{
    // The request is noted, not carried out; CANCEL_ITEM_PURCHASE_MSG later calls ReadyNextItem if
    // the note is still there.
    if (m_VirtualPreScanStateActive)
    {
        Trace(2, __LINE__, "IH: Enable Scanner Command ignored.  In Virtual Prescan state!!!!");
        m_LastReadyNextIgnored = true;
        return;
    }
    m_LastReadyNextIgnored = false;
    ItemHandlerDeviceBase::EnableScannerImpl();
}
