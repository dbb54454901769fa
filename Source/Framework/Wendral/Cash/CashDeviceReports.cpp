// The cash machine's status reports: the cash machine status document, the device status
// list for every member or one member (from the templates of "CashMachineTemplates"), one
// status property of a member for the state tables, and error details set by the tables.
//
// Every report is rebuilt from the members as they are; a device name or logical name put
// into a query is quoted as an XPath literal.
#include "CashDeviceManager.h"

#include <memory>

#include "CaptureSupport.h"
#include "DeviceControlPacket.h"
#include "ParameterList.h"
#include "StateDeviceThread.h"
#include "StatusDetailType.h"
#include "SupportFunc.h"
#include "ThesselFactory.h"
#include "ThreadBase.h"
#include "ThreadCancel.h"
#include "Torvik.h"
#include "XMLDataWrapper.h"

#define REPORT_LOG(level, ...) CashLog(level, __FILE__, __LINE__, __VA_ARGS__)

namespace
{

const char* ReportBoolText(bool bValue)
{
    return bValue ? "true" : "false";
}

// A device control packet of the cash machine to its sources, with a copy of pData when
// that is loaded.
DeviceControlPacket* ReportPacket(DeviceThreadBase* pThread, const char* szPacketId, const char* szCommand,
                                  XMLDataWrapper* pData)
{
    DeviceControlPacket* pPacket = ThesselFactory::GetThesselFactory()->GetDeviceControlPacket(
        szPacketId, pThread != nullptr ? pThread->GetThreadUniqueName().c_str() : "");
    if (pPacket == nullptr)
        return nullptr;
    pPacket->SetDeviceClass("CashDeviceManager");
    pPacket->SetDeviceName("CashDeviceManager");
    if (szCommand != nullptr)
        pPacket->SetCommand(szCommand);
    if (pData != nullptr && pData->Loaded())
        pPacket->SetData(pData, true);
    return pPacket;
}

// The device's own properties (not its status's): true with the text when sProperty is one.
bool DeviceOwnProperty(CashDevice* pDevice, const zelkString& sProperty, zelkString& sResult)
{
    if (sProperty == "ErrorListCount")
        sResult = SupportFunc::GetStrValue(static_cast<LONG>(pDevice->GetDeviceErrorList()->GetStatusDetailLength()));
    else if (sProperty == "MaxCoinDispense" && pDevice->CanDispenseCash())
        sResult = SupportFunc::GetStrValue(static_cast<LONG>(pDevice->GetMaximumCoinDispense()));
    else if (sProperty == "WarningListCount")
        sResult =
            SupportFunc::GetStrValue(static_cast<LONG>(pDevice->GetDeviceWarningList()->GetStatusDetailLength()));
    else if (sProperty == "LogicalName")
        sResult = pDevice->GetLogicalName();
    else if (sProperty == "DispensedAmount")
        sResult = SupportFunc::GetStrValue(static_cast<LONG>(pDevice->DispensedAmount()));
    else if (sProperty == "CanRecycle")
        sResult = ReportBoolText(pDevice->CanRecycleCash());
    else if (sProperty == "CanCashMultipath")
        sResult = ReportBoolText(pDevice->CanCashMultipath());
    else if (sProperty == "VersionInfo")
        sResult = pDevice->GetFormattedVersionString();
    else if (sProperty == "ManagesCashPosition")
        sResult = ReportBoolText(pDevice->ManagesCashPosition());
    else
        return false;
    return true;
}

// Whether a default response is severe, and the device of the first ("Unknown" when it
// cannot be told).
bool SevereDefaultResponse(XMLDataWrapper* pDefaults, zelkString& sDevice)
{
    if (pDefaults == nullptr || !pDefaults->Loaded() || !pDefaults->NodeExists(".//Severity[text()='Severe']", TRUE))
        return false;
    sDevice = "Unknown";
    std::unique_ptr<XMLDataWrapper> pCopy(pDefaults->Clone());
    if (pCopy != nullptr &&
        pCopy->SelectNode("//DefaultStatusResponseList/DefaultStatusResponse[Severity ='Severe']", TRUE))
        sDevice = pCopy->GetAttribValue("@device");
    return true;
}

} // namespace

// ---- The cash machine status document ----

void CashDeviceManager::SendCashMachStatus(bool bSecModStatus, XMLDataWrapper* pDefaults)
{
    std::unique_ptr<XMLDataWrapper> pDoc;
    try
    {
        ThreadBase* pThread = dynamic_cast<ThreadBase*>(GetControllingSource());
        const zelkString sLast =
            pThread != nullptr
                ? pThread->GetContainerStringValue(m_WorkingData.c_str(),
                                                   GetWorkingPath("/LastEnableDisableCommand").c_str())
                : zelkString();
        const bool bDisabling = sLast == "Disable";
        pDoc.reset(m_AcceptorDeviceStatus.BuildAndReturnDataContent());
        if (pDoc == nullptr)
            REPORT_LOG(2, "Error Loading Status XML: %s", m_AcceptorDeviceStatus.GetLastError().c_str());
        else if (!pDoc->Loaded())
            REPORT_LOG(2, "Error Loading Status XML: %s, %s", m_AcceptorDeviceStatus.GetLastError().c_str(),
                       pDoc->GetLastError().c_str());
        else
            FillCashMachStatus(pDoc.get(), bSecModStatus, pDefaults, bDisabling);
        DeviceControlPacket* pPacket = ReportPacket(m_ControllingSource,
                                                    DeviceControlPacket::DEVICE_STATUS_UPDATE_PACKET_ID, nullptr,
                                                    pDoc != nullptr && pDoc->Loaded() ? pDoc.get() : nullptr);
        if (pPacket == nullptr)
            return;
        if (GetCaptureSupport() != nullptr && pPacket->GetContainedDataPtr() != nullptr)
            GetCaptureSupport()->DebugCaptureXMLContent(pPacket->GetContainedDataPtr(), 0, __FILE__, __LINE__, "%s",
                                                        "Cash Device Manager Reporting Status: ");
        SendMessageToSource(pPacket, false, false);
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        REPORT_LOG(2, "Unknown Error in Send Cash Device Status!!!");
    }
}

void CashDeviceManager::FillCashMachStatus(XMLDataWrapper* pDoc, bool bSecModStatus, XMLDataWrapper* pDefaults,
                                           bool bDisabling)
{
    const bool bAcceptorOnline = GetDeviceOnline("ALL", ACCEPTOR_AND_DONT_CARE, true);
    const bool bDispenserOnline = GetDeviceOnline("ALL", DISPENSER_AND_DONT_CARE, true);
    const bool bAcceptorEnabled = GetDeviceEnabled("ALL", ACCEPTOR_AND_DONT_CARE, bDisabling);
    const bool bDispenserEnabled = GetDeviceEnabled("ALL", DISPENSER_AND_DONT_CARE, false);
    bool bRequired = false, bWarning = false;
    zelkString sWarningDesc, sErrorDesc;
    if (!GetDevicesDisabled())
    {
        // Forced maintenance (a note or coin the books cannot name) is reported
        // until the machine is initialised again.
        bRequired = GetDevicesInError() || m_bForceCashMaint;
        zelkString sSevere;
        if (SevereDefaultResponse(pDefaults, sSevere))
        {
            bRequired = true;
            REPORT_LOG(3, "CashMaintenanceRequired reported due to Severe Severity in Default response: Device = %s",
                       sSevere.c_str());
        }
        bWarning = GetDevicesInWarning();
        sWarningDesc = BuildWarningStringDesc();
        sErrorDesc = BuildErrorStringDesc();
    }
    bool bMultipath = true;
    for (CashDevice* pMember : MemberCopy())
        if (pMember != nullptr && !pMember->CanCashMultipath())
            bMultipath = false;
    const std::vector<std::pair<const char*, zelkString>> vElements = {
        {"AcceptorStatus/Initialized", ReportBoolText(GetDevicesInitialized("ALL", ACCEPTOR_AND_DONT_CARE))},
        {"AcceptorStatus/Online", ReportBoolText(bAcceptorOnline)},
        {"AcceptorStatus/Enabled", ReportBoolText(bAcceptorEnabled)},
        {"DispenserStatus/Initialized", ReportBoolText(GetDevicesInitialized("ALL", DISPENSER_AND_DONT_CARE))},
        {"DispenserStatus/Online", ReportBoolText(bDispenserOnline)},
        {"DispenserStatus/Enabled", ReportBoolText(bDispenserEnabled)},
        {"DispenserStatus/CoinDispenserLow", ReportBoolText(CheckForDispenserLow("Coin"))},
        {"DispenserStatus/NoteDispenserLow", ReportBoolText(CheckForDispenserLow("Note"))},
        {"Initialized", ReportBoolText(m_bInitialized)},
        {"Online", ReportBoolText(bSecModStatus && (GetDeviceOnline("ALL", ACCEPTOR_AND_DONT_CARE, true) ||
                                                    GetDeviceOnline("ALL", DISPENSER_AND_DONT_CARE, true)))},
        {"Enabled", ReportBoolText(bAcceptorEnabled || bDispenserEnabled)},
        {"CashMaintenanceRequired", ReportBoolText(bRequired)},
        {"CashMaintenanceWarning", ReportBoolText(bWarning)},
        {"CashMaintenanceWarningDesc", sWarningDesc},
        {"CashMaintenanceErrorDesc", sErrorDesc},
        {"MultipathingFeatureAvailable", ReportBoolText(bMultipath)}};
    for (const auto& element : vElements)
        pDoc->SetDataStr((std::string("//DeviceStatus/") + element.first).c_str(), element.second.c_str(), TRUE);
}

// ---- The device status list ----

XMLDataWrapper* CashDeviceManager::BuildAllDevicesStatus(XMLDataWrapper* pDefaults)
{
    ThreadBase* pThread = dynamic_cast<ThreadBase*>(GetControllingSource());
    if (pThread == nullptr)
        return nullptr;
    const bool bAllDisabled = GetDevicesDisabled();
    std::unique_ptr<XMLDataWrapper> pDoc(pThread->GetContainerXMLValue(
        m_Templates.c_str(), GetTemplatesPath("/CashDeviceErrorTemplate/DeviceStatus").c_str(), false));
    if (pDoc == nullptr || !pDoc->Loaded())
        return nullptr;
    for (CashDevice* pMember : MemberCopy())
    {
        if (pMember == nullptr)
            continue;
        try
        {
            if (!pDoc->SelectNode("//DeviceStatus", TRUE))
                continue;
            bool bIsLow = false;
            DeviceStatusListType* pWarnings = pMember->GetDeviceWarningList();
            const zelkString sLowLabel = pMember->GetLowWarningLabel();
            for (int i = 0; i < pWarnings->GetStatusDetailLength(); ++i)
                if (pWarnings->GetStatusDetail(i) != nullptr && pWarnings->GetStatusDetail(i)->GetStatus() == sLowLabel)
                    bIsLow = true;
            std::unique_ptr<XMLDataWrapper> pEntry(pThread->GetContainerXMLValue(
                m_Templates.c_str(),
                GetTemplatesPath("/CashDeviceErrorTemplate/DeviceOkStatusTemplate/DeviceStatusEntry").c_str(), false));
            if (pEntry == nullptr || !pEntry->Loaded())
                continue;
            pEntry->SetDataAccessQuery("//DeviceStatusEntry");
            const bool bInError = pMember->GetDeviceErrorList()->GetStatusDetailLength() > 0;
            pEntry->SetDataStr("//DeviceStatusEntry/ID", pMember->GetLogicalName().c_str(), TRUE);
            const char* const* pRule = nullptr;
            static const char* const kDisabled[] = {"Severe", "Cash Disabled", "DISABLED", "false"};
            static const char* const kProblem[] = {"Severe", "Problem", "PROBLEM", "true"};
            static const char* const kWarning[] = {"Warning", "Device Warning", "WARNING", "true"};
            if (bAllDisabled)
                pRule = kDisabled;
            else if (bInError || GetDefaultDeviceStatusContainsErrors(pMember->GetLogicalName(), pDefaults))
                pRule = kProblem;
            else if (pWarnings->GetStatusDetailLength() > 0)
                pRule = kWarning;
            if (pRule != nullptr)
            {
                const char* const kChildren[] = {"Severity", "StatusMessage", "Status", "DetailsAvailable"};
                for (int i = 0; i < 4; ++i)
                    pEntry->SetDataStr((zelkString("//DeviceStatusEntry/") + kChildren[i]).c_str(), pRule[i], TRUE);
            }
            pEntry->SetDataStr("//DeviceStatusEntry/IsError", ReportBoolText(bInError), TRUE);
            pEntry->SetDataStr("//DeviceStatusEntry/IsLow", ReportBoolText(bIsLow), TRUE);
            if (pEntry->GetContainedDocument() != nullptr)
                pDoc->AppendXMLToRawNode(pDoc->GetRawDOM("//DeviceStatus", TRUE),
                                         pEntry->GetContainedDocument()->getDocumentElement(), true);
        }
        catch (...)
        {
            ThreadCancel::PassOn();
        }
    }
    pDoc->SetAttribValue("//DeviceStatus", "list", "true", TRUE);
    return pDoc.release();
}

XMLDataWrapper* CashDeviceManager::BuildOneDeviceStatus(const zelkString& sDevice, XMLDataWrapper* pDefaults)
{
    ThreadBase* pThread = dynamic_cast<ThreadBase*>(GetControllingSource());
    if (pThread == nullptr)
        return nullptr;
    std::unique_ptr<XMLDataWrapper> pDoc(pThread->GetContainerXMLValue(
        m_Templates.c_str(), GetTemplatesPath("/CashDeviceErrorTemplate/IndividualDeviceStatus").c_str(), false));
    if (pDoc == nullptr || !pDoc->Loaded())
        return nullptr;
    const char* const kList = "//IndividualDeviceStatus/DeviceStatus/DeviceStatusList";
    bool bFound = false;
    for (CashDevice* pMember : MemberCopy())
    {
        if (pMember == nullptr || pMember->GetLogicalName() != sDevice)
            continue;
        pDoc->SetDataStr("//IndividualDeviceStatus/DeviceStatus/ID", sDevice.c_str(), TRUE);
        DeviceStatusListType* pList = pMember->GetDeviceErrorList()->GetStatusDetailLength() > 0
                                          ? pMember->GetDeviceErrorList()
                                          : pMember->GetDeviceWarningList();
        if (pList->GetStatusDetailLength() > 0)
        {
            std::unique_ptr<XMLDataWrapper> pBuilt(pList->BuildAndReturnDataContent());
            if (pBuilt != nullptr && pBuilt->Loaded())
            {
                bFound = pDoc->ReplaceDataXML(kList, pBuilt.get(), TRUE);
                if (bFound)
                {
                    pDoc->SetAttribValue(kList, "list", "true", TRUE);
                    m_clearCacheErrorList.push_back(pMember);
                }
            }
        }
        break;
    }
    if (!bFound && pDefaults != nullptr && pDefaults->Loaded())
    {
        zelkString sQuery;
        sQuery.Format(".//DefaultStatusResponse[@device=%s]/StatusDetail",
                      XMLDataWrapper::XPathStringLiteral(sDevice).c_str());
        std::unique_ptr<XMLDataWrapper> pDetails(pDefaults->GetDataXML(sQuery.c_str(), TRUE, false));
        if (pDetails != nullptr && pDetails->Loaded() && pDetails->GetContainedDocument() != nullptr &&
            pDoc->AppendXMLToRawNode(pDoc->GetRawDOM(kList, TRUE),
                                     pDetails->GetContainedDocument()->getDocumentElement(), true))
            pDoc->SetAttribValue(kList, "list", "true", TRUE);
    }
    return pDoc.release();
}

void CashDeviceManager::SendCashMachineDeviceStatus(zelkString sRequest, XMLDataWrapper* pDefaults)
{
    try
    {
        REPORT_LOG(3, "CashDeviceManager::SendCashMachineDeviceStatus( %s )", sRequest.c_str());
        std::unique_ptr<XMLDataWrapper> pDoc(sRequest == "CashDeviceManager" ? BuildAllDevicesStatus(pDefaults)
                                                                            : BuildOneDeviceStatus(sRequest, pDefaults));
        DeviceControlPacket* pPacket = ReportPacket(m_ControllingSource,
                                                    DeviceControlPacket::DEVICE_DATA_RECEIVED_PACKET_ID,
                                                    "CASH_DEVICE_STATUS", pDoc.get());
        if (pPacket != nullptr)
            SendMessageToSource(pPacket, false, false);
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        REPORT_LOG(2, "Unknown Exception in SendCashMachineDeviceStatus");
    }
}

bool CashDeviceManager::GetDefaultDeviceStatusContainsErrors(zelkString sDevice, XMLDataWrapper* pDefaults)
{
    if (pDefaults == nullptr || !pDefaults->Loaded())
        return false;
    zelkString sQuery;
    sQuery.Format(".//DefaultStatusResponse[@device=%s]/StatusDetail/Severity[text()='Severe']",
                  XMLDataWrapper::XPathStringLiteral(sDevice).c_str());
    return pDefaults->NodeExists(sQuery.c_str(), TRUE);
}

// ---- Workers ----

zelkString CashDeviceManager::StatusPropertyOf(CashDevice* pDevice, int nSelector, const zelkString& sClass,
                                               const zelkString& sProperty)
{
    BasicStatusType* pStatus = nullptr;
    switch (nSelector)
    {
    case ACCEPTOR_AND_NO_DISPENSER:
    case ACCEPTOR_AND_DONT_CARE:
        pStatus = pDevice->GetAcceptorDeviceStatusPtr();
        break;
    case DISPENSER_AND_NO_ACCEPTOR:
    case DISPENSER_AND_DONT_CARE:
        pStatus = pDevice->GetDispenserDeviceStatusPtr();
        break;
    case ACCEPTOR_OR_DISPENSER:
        REPORT_LOG(2, "GetDeviceStatusProperty: ACCEPTOR_OR_DISPENSER not really supported, using acceptor!!!; "
                      "DeviceClass - %s, Property - %s",
                   sClass.c_str(), sProperty.c_str());
        pStatus = pDevice->GetAcceptorDeviceStatusPtr();
        break;
    default:
        break;
    }
    if (pStatus == nullptr)
    {
        REPORT_LOG(2, "GetDeviceStatusProperty: Cannot load status pointer; DeviceClass - %s, Property - %s",
                   sClass.c_str(), sProperty.c_str());
        return zelkString();
    }
    ParameterList properties;
    pStatus->GetProperties(properties);
    ParameterList::ParameterDataType* pFound = properties.ItemDataByName(sProperty.c_str());
    if (pFound != nullptr && !sProperty.empty())
        return pFound->strValue;
    REPORT_LOG(2, "GetDeviceStatusProperty: Property Type not found in Device Status; DeviceClass - %s, Property - %s",
               sClass.c_str(), sProperty.c_str());
    return zelkString();
}

zelkString CashDeviceManager::GetDeviceStatusProperty(ParameterList* pIn, bool bValidate)
{
    if (bValidate)
        return "true";
    zelkString sResult;
    try
    {
        auto Text = [pIn](const char* szName) {
            ParameterList::ParameterDataType* pEntry = pIn != nullptr ? pIn->ItemDataByName(szName) : nullptr;
            return pEntry != nullptr && pEntry->dcType == ParameterList::dcString ? pEntry->strValue : zelkString();
        };
        zelkString sPacketClass;
        ParameterList::ParameterDataType* pEvent = pIn != nullptr ? pIn->ItemDataByName("EventPacket") : nullptr;
        if (pEvent != nullptr && pEvent->dcType == ParameterList::dcEventPtr)
            if (DeviceControlPacket* pControl = dynamic_cast<DeviceControlPacket*>(pEvent->pEvt))
                sPacketClass = pControl->GetCustomPropertyValue("DeviceClassType");
        const zelkString sClass = Text("DeviceClass");
        zelkString sMedia = Text("MediaType");
        const zelkString sProperty = Text("Property");
        const zelkString sFuncSpec = Text("FunctionSpecifier");
        if (sMedia.empty() && !sPacketClass.empty())
        {
            sMedia = sPacketClass;
            REPORT_LOG(4, "GetDeviceStatusProperty: Set sMediaType to %s", sMedia.c_str());
        }
        REPORT_LOG(4, "GetDeviceStatusProperty: DeviceClass = %s, FuncSpec = %s, Media = %s, property = %s",
                   sClass.c_str(), sFuncSpec.c_str(), sMedia.c_str(), sProperty.c_str());
        const int nSelector = GetFuncSpecifier(sFuncSpec);
        CashDevice* pDevice = nullptr;
        if (!sClass.empty())
            m_ActiveDeviceList.getValue(sClass, pDevice);
        else if (nSelector >= 0 && !sMedia.empty())
            pDevice = GetDevicePtr(sMedia.c_str(), static_cast<CashDeviceType>(nSelector));
        if (pDevice == nullptr)
        {
            REPORT_LOG(2, "GetDeviceStatusProperty: Device Class not found in Device Status; DeviceClass - %s, "
                          "Property - %s",
                       sClass.c_str(), sProperty.c_str());
            return sResult;
        }
        if (!DeviceOwnProperty(pDevice, sProperty, sResult))
            sResult = StatusPropertyOf(pDevice, nSelector, sClass, sProperty);
        REPORT_LOG(4, "GetDeviceStatusProperty returning --%s--", sResult.c_str());
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        REPORT_LOG(1, "Unknown Exception in GetDeviceStatusProperty");
    }
    return sResult;
}

long CashDeviceManager::SetDeviceErrorDetail(ParameterList* pIn, bool bValidate)
{
    try
    {
        ParameterList expected;
        for (const char* szName : {"LogicalName", "ErrorMessage", "Parm1", "Parm2", "Parm3"})
            expected.Add(zelkString(), szName);
        zelkString strError;
        if (!SupportFunc::ValidateInputs(&expected, pIn, strError))
        {
            REPORT_LOG(2, "Invalid Parameters specified for %s.  Error = %s", "SetDeviceErrorDetail", strError.c_str());
            return 0;
        }
        if (bValidate)
            return 1;
        auto Text = [pIn](const char* szName) { return pIn->ItemDataByName(szName)->strValue; };
        return InternalSetDeviceErrorDetail(Text("LogicalName").c_str(), Text("ErrorMessage").c_str(),
                                            Text("Parm1").c_str(), Text("Parm2").c_str(), Text("Parm3").c_str())
                   ? 1
                   : 0;
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        REPORT_LOG(2, "Unknown Exception in SetDeviceErrorDetail");
    }
    return 0;
}

#undef REPORT_LOG
