#include "ItemHandlerDeviceConfig.h"

#include <memory>

#include "CaptureSupport.h"
#include "OptionView.h"
#include "ThesselFactory.h"
#include "XMLDataWrapper.h"

bool ItemSubDeviceWanted(const zelkString& strClass)
{
    return !strClass.empty() && strClass != "None";
}

zelkString ItemHandlerXPathLiteral(const zelkString& strText)
{
    if (strText.find('\'') == zelkString::npos)
        return "'" + strText + "'";
    if (strText.find('"') == zelkString::npos)
        return "\"" + strText + "\"";
    zelkString strResult = "concat(";
    bool bFirst = true;
    auto append = [&](const zelkString& strPart) {
        strResult += (bFirst ? "" : ", ") + strPart;
        bFirst = false;
    };
    size_t nStart = 0;
    while (true)
    {
        const size_t nQuote = strText.find('\'', nStart);
        const size_t nEnd = nQuote == zelkString::npos ? strText.size() : nQuote;
        if (nEnd > nStart)
            append("'" + strText.substr(nStart, nEnd - nStart) + "'");
        if (nQuote == zelkString::npos)
            break;
        append("\"'\"");
        nStart = nQuote + 1;
    }
    return strResult + ")";
}

ItemHandlerDeviceClasses ReadItemHandlerDeviceClasses(OptionView& config, CaptureSupport* pCapture,
                                                      const ItemHandlerConfigLog& log)
{
    ItemHandlerDeviceClasses classes;
    if (config.GetOptionBool("SimulateItemHandlerDevices"))
    {
        classes.bMakeDevices = false;
        log(CaptureLevelType::CAPTURE_LEVEL_DEBUG, __LINE__,
            "Not Including ProximitySensor in Device list -- SimulateItemHandlerDevices is set to true.  Must use "
            "Device Simulator!!!");
        log(CaptureLevelType::CAPTURE_LEVEL_DEBUG, __LINE__,
            "Not Including Lights in Device list -- SimulateItemHandlerDevices is set to true.  Must use Device "
            "Simulator!!!");
        log(CaptureLevelType::CAPTURE_LEVEL_DEBUG, __LINE__,
            "Not Including Coupon Reader in Device list -- SimulateCouponBox is set to true.  Must use Device "
            "Simulator!!!");
        return classes;
    }
    std::unique_ptr<XMLDataWrapper> pConfig(
        ThesselFactory::GetThesselFactory()->GetNewXMLDataWrapper(config.GetOptionXML("ItemHandlerDeviceConfig")));
    if (!pConfig)
        log(CaptureLevelType::CAPTURE_LEVEL_WARNING, __LINE__,
            "Error loading option ItemHandlerDeviceConfig: Object Not Loaded");
    else if (!pConfig->Loaded())
        log(CaptureLevelType::CAPTURE_LEVEL_WARNING, __LINE__,
            "Error loading option ItemHandlerDeviceConfig: " + pConfig->GetLastError());
    else
    {
        if (pCapture != nullptr)
            pCapture->DebugCaptureXMLContent(pConfig.get(), 0, __FILE__, __LINE__,
                                             "Processing ItemHandlerDeviceConfig: ");
        const zelkString strQuery = ".//IHDevices[@hardwarefamily=" +
                                    ItemHandlerXPathLiteral(config.GetOptionStr("LaneHardwareFamily")) + "]";
        if (pConfig->SelectNode(strQuery.c_str(), TRUE))
        {
            classes.strLights = pConfig->GetDataStr("SecurityLights", FALSE);
            classes.strCoupon = pConfig->GetDataStr("CouponReader", FALSE);
            classes.strProximity = pConfig->GetDataStr("ProximitySensor", FALSE);
            classes.strConveyorThread = pConfig->GetDataStr("ConveyorSecurityModuleThread", FALSE);
            const int nPort = pConfig->GetDataInt("ConveyorPortNumber", FALSE);
            classes.nConveyorPort = nPort > 0 ? nPort : 0;
        }
        else
            log(CaptureLevelType::CAPTURE_LEVEL_WARNING, __LINE__,
                "Query failed in ItemHandlerDeviceConfig: query = " + strQuery + ", err = " + pConfig->GetLastError());
    }
    zelkString strLine;
    strLine.Format("Loading IH Device list -- Proximity = %s, Coupon = %s, Lights = %s", classes.strProximity.c_str(),
                   classes.strCoupon.c_str(), classes.strLights.c_str());
    log(CaptureLevelType::CAPTURE_LEVEL_DEBUG, __LINE__, strLine);
    return classes;
}
