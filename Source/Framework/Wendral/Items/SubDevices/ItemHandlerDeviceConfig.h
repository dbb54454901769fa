// The item-handler sub-device classes of the lane's hardware family, read from the option
// "ItemHandlerDeviceConfig" (one IHDevices element per family, chosen by the option
// "LaneHardwareFamily") of a device's option view. The item handler builds its sub-devices
// from them; the cash-port master switches the same sub-devices off before a reset.
//
// Threads: called on the device's own thread.
#pragma once

#include <functional>

#include "CaldenEnums.h"
#include "ZelkString.h"

class CaptureSupport;
class OptionView;

struct ItemHandlerDeviceClasses
{
    // False when "SimulateItemHandlerDevices" is set: no sub-device is made at all.
    bool bMakeDevices = true;
    zelkString strLights = "LegacyLightsInterface";
    zelkString strCoupon = "CouponDeviceBase";
    zelkString strProximity = "LegacyProximitySensorDevice";
    zelkString strConveyorThread;
    int nConveyorPort = 0; // 0 when the family names none
};

// One trace line of the reading device (level, source line, text).
using ItemHandlerConfigLog = std::function<void(CaptureLevelType::ContainedValues, unsigned int, const zelkString&)>;

// Reads the classes for the view's hardware family; the family's entry replaces the
// defaults child by child (a missing child reads empty). pCapture (may be null) gets the
// configuration document; every trace goes to log.
ItemHandlerDeviceClasses ReadItemHandlerDeviceClasses(OptionView& config, CaptureSupport* pCapture,
                                                      const ItemHandlerConfigLog& log);
// Whether a class name asks for a sub-device: not empty and not "None".
bool ItemSubDeviceWanted(const zelkString& strClass);
// An XPath string literal of strText as it stands: quoted with the quote it does not
// hold, or built with concat() when it holds both, so a configured value never changes
// what a query selects.
zelkString ItemHandlerXPathLiteral(const zelkString& strText);
