#include "EventPacket.h"
#include "KioskLaneItemHandler.h"
#include "ParameterList.h"
#include "ThesselFactory.h"

#define IH_LOG(level, ...) Log(CaptureLevelType::level, __LINE__, __VA_ARGS__)

TollmarKioskLaneSecurityDevice::TollmarKioskLaneSecurityDevice(DeviceThreadBase* pSource, const char* szSubSystem,
                                                               const char* szUniqueName)
    : KioskLaneItemHandler(pSource, szSubSystem, szUniqueName)
{
    GenerateClassName("TollmarKioskLaneSecurityDevice");
}

TollmarKioskLaneSecurityDevice::~TollmarKioskLaneSecurityDevice() = default;

SecurityModeEnum TollmarKioskLaneSecurityDevice::GetSecurityMode()
{
    return SecurityModeEnum::FULL_SECURITY;
}

void TollmarKioskLaneSecurityDevice::GetDeviceList(ParameterList& list)
{
    list.Add("ItemHandler", ParameterList::dcString, "ItemHandler", false);
}

// No board port is opened: the lane is ready as soon as it is opened.
bool TollmarKioskLaneSecurityDevice::ProcessGenericPacket(EventPacket* pData)
{
    if (pData == nullptr)
        return false;
    if (!(pData->GetPacketID() == "OPEN_LANE_INIT"))
    {
        // The kiosk handler's own power, force-validate and shut-down handling is not run here.
        const bool bHandled = ItemHandlerDeviceBase::ProcessGenericPacket(pData);
        if (ItemList.NewAction == ItemHandlerActionBaseEnum::EXIT_LANE_STARTUP)
            InitIdleMode(true);
        return bHandled;
    }
    IH_LOG(CAPTURE_LEVEL_NORMAL, "Lane Open Requested...");
    if (ItemList.Action == ItemHandlerActionBaseEnum::WAIT_FOR_LANE_OPEN)
    {
        ItemList.NewAction = ItemHandlerActionBaseEnum::WAIT_FOR_SECURITY_MODULE_READY;
        ItemList.Action = ItemHandlerActionBaseEnum::WAIT_FOR_SECURITY_MODULE_READY;
        MotionControlImpl(__FILE__, __LINE__);
        IH_LOG(CAPTURE_LEVEL_WARNING, "IH: Kiosk Security Device Initialized");
        ThesselFactory* pFactory = ThesselFactory::GetThesselFactory();
        EventPacket* pReady = pFactory != nullptr ? pFactory->GetNewEventPacket(EventPacket::INTERFACE_READY_PACKET_ID,
                                                                              GetUniqueName().c_str())
                                                  : nullptr;
        if (pReady != nullptr && m_ControllingSource != nullptr)
            m_ControllingSource->SendMessageToSelf(pReady, false);
        else
        {
            delete pReady;
            IH_LOG(CAPTURE_LEVEL_ERROR, "IH: Kiosk Security Device could not post its interface-ready packet");
        }
        SetDevicesReady();
        MotionControlImpl(__FILE__, __LINE__);
    }
    return true;
}
