#include <memory>

#include "DeviceControlPacket.h"
#include "ItemHandlerDeviceBase.h"
#include "ItemHandlerDeviceContainer.h"
#include "ItemSecuritySurrogateDevice.h"
#include "OptionView.h"
#include "ParameterList.h"
#include "ScopedCaptureLog.h"
#include "ThreadCancel.h"
#include "XMLDataWrapper.h"

namespace
{

const char* CouponFlagText(bool bValue)
{
    return bValue ? "true" : "false";
}

// A full (or half-full) signal counts only once a door-opening command has been sent, and
// stays counted while the signal lasts.
bool CouponLevelCounts(bool bSignal, bool& bReported, char cLastCommand)
{
    if (!bSignal)
    {
        bReported = false;
        return false;
    }
    if (bReported || cLastCommand != CouponDeviceBase::COUPON_CLOSE_DOOR)
    {
        bReported = true;
        return true;
    }
    return false;
}

} // namespace

const CommandMap CouponDeviceBase::SendCouponCommandTable[] = {
    {"CouponReader", "CouponReader", "OpenDoor", 'P', COUPON_OPEN_DOOR},
    {"CouponReader", "CouponReader", "CloseDoor", 'P', COUPON_CLOSE_DOOR},
    {"CouponReader", "CouponReader", "OpenDoorNoLight", 'P', COUPON_OPEN_DOOR_NO_LIGHT},
    {"", "", "", 0, 0}};

void CouponDeviceBase::GetDeviceList(ParameterList& list)
{
    list.Add("CouponReader", ParameterList::dcString, "CouponReader", false);
}

bool CouponDeviceBase::RequestStatus(const zelkString&, const zelkString&)
{
    m_bStatusRequested = true;
    SendDataToDevice('P', COUPON_STATUS_REQUEST);
    return false;
}

bool CouponDeviceBase::DisableAllDevices()
{
    SendDeviceCommand("CouponReader", "CloseDoor");
    SendDataToDevice('P', COUPON_STATUS_REQUEST);
    return true;
}

bool CouponDeviceBase::SendDeviceCommand(const zelkString& sDeviceName, const zelkString& sCommand)
{
    if (m_pOwner == nullptr)
        return false;
    // The error text is this command's: a refusal logged once is not logged again against
    // the commands that follow it.
    m_sLastError.clear();
    bool bMatched = false;
    for (const CommandMap* pRow = SendCouponCommandTable; pRow->DeviceClass[0] != 0; ++pRow)
    {
        if ((!sDeviceName.empty() && sDeviceName != pRow->DeviceName) || sCommand != pRow->Command)
            continue;
        bMatched = true;
        if (m_LastCommandSent != COUPON_CLOSE_DOOR && pRow->SecModCmd == m_LastCommandSent)
        {
            m_sLastError = zelkString("Coupon Command ignored due to disallowed duplicate: ") + pRow->Command;
            continue;
        }
        SendDataToDevice(pRow->SecModID, pRow->SecModCmd);
        m_LastCommandSent = pRow->SecModCmd;
    }
    return bMatched;
}

bool CouponDeviceBase::IsCouponBoxFull()
{
    return m_bFull;
}

bool CouponDeviceBase::IsCouponBoxHalfFull()
{
    return m_bHalfFull;
}

bool CouponDeviceBase::ProcessDataEvent(ItemHandlerDeviceContainer* pData)
{
    ScopedCaptureLog log("CouponDeviceBase");
    try
    {
        ItemHandlerDeviceBase* pHandler = dynamic_cast<ItemHandlerDeviceBase*>(m_pOwner);
        if (pHandler == nullptr)
            return false;
        OptionView* pOptions = pHandler->GetConfig();
        if (pOptions != nullptr &&
            (pOptions->GetOptionBool("SimulateCouponBox") || pOptions->GetOptionBool("CouponBoxNotInstalled")))
            return false;
        if (pData == nullptr || pData->GetLength() < 2)
        {
            log.Line(CaptureLevelType::CAPTURE_LEVEL_WARNING, __LINE__,
                     "CouponDeviceBase::ProcessDataEvent called with invalid pointer");
            return false;
        }
        const unsigned char uStatus = static_cast<unsigned char>(pData->GetData()[1]);
        std::unique_ptr<DeviceControlPacket> pPacket(NewStatusPacket("CouponReader"));
        if (!pPacket)
            return false;
        XMLDataWrapper* pDoc = pPacket->GetContainedDataPtr();
        if (pDoc != nullptr && pDoc->Loaded())
        {
            const bool bDetected = (uStatus & COUPON_DETECTED) != 0;
            pDoc->SetDataBool("CouponBoxStatus/CouponDoorOpen", (uStatus & COUPON_DOOR_OPEN) != 0, TRUE);
            pDoc->SetDataBool("CouponBoxStatus/CouponDetected", bDetected, TRUE);
            const bool bFullSignal = (uStatus & COUPON_BOX_FULL) != 0;
            const bool bHalfSignal = (uStatus & COUPON_BOX_HALF_FULL) != 0;
            if (bFullSignal)
                log.Line(CaptureLevelType::CAPTURE_LEVEL_NORMAL, __LINE__,
                         "Coupon box full encountered: previously full = %s, last command = %c",
                         CouponFlagText(m_bCouponBoxFullReported), m_LastCommandSent);
            if (bHalfSignal)
                log.Line(CaptureLevelType::CAPTURE_LEVEL_NORMAL, __LINE__,
                         "Coupon Box reporting half full: previously half full = %s, last command = %c",
                         CouponFlagText(m_bCouponBoxHalfFullReported), m_LastCommandSent);
            m_bFull = CouponLevelCounts(bFullSignal, m_bCouponBoxFullReported, m_LastCommandSent);
            m_bHalfFull = CouponLevelCounts(bHalfSignal, m_bCouponBoxHalfFullReported, m_LastCommandSent);
            log.Line(CaptureLevelType::CAPTURE_LEVEL_DEBUG, __LINE__,
                     "Coupon Box reporting status: full = %s, half = %s, detected = %s, ", CouponFlagText(m_bFull),
                     CouponFlagText(m_bHalfFull), CouponFlagText(bDetected));
            pDoc->SetDataBool("CouponBoxStatus/CouponBoxFull", m_bFull, TRUE);
            pDoc->SetDataBool("CouponBoxStatus/CouponBoxHalfFull", m_bHalfFull, TRUE);
            log.Line(CaptureLevelType::CAPTURE_LEVEL_DEBUG, __LINE__, "Coupon Event Received: %s",
                     pDoc->GetContainedXML(TRUE, false).c_str());
        }
        pHandler->SendItemHandlerMessageOnly(pPacket.release());
        return true;
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        log.Line(CaptureLevelType::CAPTURE_LEVEL_WARNING, __LINE__, "Unknown Exception occured in ProcessCouponBox");
        return false;
    }
}

bool VantrelCouponDevice::ProcessDataEvent(ItemHandlerDeviceContainer* pData)
{
    if (pData == nullptr || pData->GetLength() < 2)
        return false;
    char* pMessage = pData->GetData();
    // A status code without its status byte reads as no flag set (the container's bytes
    // end with a zero).
    pMessage[1] = pMessage[1] == '0' ? pMessage[2] : 0;
    return CouponDeviceBase::ProcessDataEvent(pData);
}
