// CashDeviceManager: questions about the member devices (disabled, initialised, online,
// how many, which one) and the enumeration of their denominations.
#include "CashDeviceManager.h"

#include <xercesc/dom/DOM.hpp>

#include "CaptureSupport.h"
#include "DeviceControlPacket.h"
#include "ParameterList.h"
#include "StateDeviceThread.h"
#include "StatusDetailType.h"
#include "SupportFunc.h"
#include "ThesselFactory.h"
#include "ThreadCancel.h"
#include "XMLDataWrapper.h"

#define QUERIES_LOG(level, ...) CashLog(level, __FILE__, __LINE__, __VA_ARGS__)

namespace
{

const char* QueriesBool(bool bValue)
{
    return bValue ? "true" : "false";
}

} // namespace

bool CashDeviceManager::GetDevicesDisabled()
{
    bool bAnyDisabled = false;
    try
    {
        for (CashDevice* pMember : MemberCopy())
        {
            if (pMember == nullptr)
                continue;
            try
            {
                DeviceStatusListType* pErrors = pMember->GetDeviceErrorList();
                if (pErrors->GetStatusDetailLength() == 0)
                    return false;
                bool bDisabled = false;
                for (int nIndex = 0; nIndex < pErrors->GetStatusDetailLength() && !bDisabled; ++nIndex)
                {
                    StatusDetailType* pDetail = pErrors->GetStatusDetail(nIndex);
                    bDisabled = pDetail != nullptr && pDetail->GetStatus() == "DISABLED";
                }
                if (!bDisabled)
                {
                    QUERIES_LOG(3, "%s is not disabled...", pMember->GetLogicalName().c_str());
                    return false;
                }
                QUERIES_LOG(3, "%s is disabled...", pMember->GetLogicalName().c_str());
                bAnyDisabled = true;
            }
            catch (...)
            {
                ThreadCancel::PassOn();
            }
        }
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        QUERIES_LOG(2, "Unknown Exception in GetDevicesDisabled, returning true");
        return true;
    }
    return bAnyDisabled;
}

bool CashDeviceManager::GetDevicesInitialized(const char* csDeviceClass, CashDeviceType ClassType)
{
    bool bConsidered = false;
    try
    {
        for (CashDevice* pMember : MemberCopy())
        {
            if (pMember == nullptr)
                continue;
            try
            {
                if (!MatchesClass(pMember, csDeviceClass, true) || !IsDeviceSelected(pMember, "", ClassType))
                    continue;
                bConsidered = true;
                bool bPass = true;
                switch (ClassType)
                {
                case ACCEPTOR_AND_NO_DISPENSER:
                case ACCEPTOR_AND_DONT_CARE:
                    bPass = !pMember->CanAcceptCash() || pMember->GetDeviceInitialized();
                    break;
                case DISPENSER_AND_NO_ACCEPTOR:
                case DISPENSER_AND_DONT_CARE:
                    bPass = !pMember->CanDispenseCash() || pMember->GetDeviceInitialized();
                    break;
                case ACCEPTOR_OR_DISPENSER:
                    bPass = pMember->GetAcceptorDeviceOnline() || pMember->GetDeviceInitialized();
                    break;
                case ACCEPTOR_AND_DISPENSER:
                    break;
                }
                if (!bPass)
                {
                    QUERIES_LOG(2, "Device Reporting Offline: %s", pMember->GetLogicalName().c_str());
                    return false;
                }
            }
            catch (...)
            {
                ThreadCancel::PassOn();
            }
        }
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        QUERIES_LOG(1, "Unknown Exception Occured in GetDevicesInitialized. ClassType = %d",
                    static_cast<int>(ClassType));
        return true;
    }
    return bConsidered;
}

bool CashDeviceManager::MemberOnline(CashDevice* pMember, CashDeviceType ClassType, bool bIncludeDevResponded)
{
    bool bAnswer = true;
    const zelkString sName = pMember->GetLogicalName();
    const bool bResponded = pMember->GetRespondedToStatusRequest();
    const bool bErrors = pMember->GetDeviceErrorList()->GetStatusDetailLength() > 0;
    const bool bAcceptorOnline = pMember->GetAcceptorDeviceOnline();
    const bool bDispenserOnline = pMember->GetDispenserDeviceOnline();
    // One side judged as it answers, and logged.
    auto sideAnswers = [&](const char* szSide, bool bOnline) {
        QUERIES_LOG(4, "GetDeviceOnline() Interrogating %s [%s]: Online = %s, Responded = %s, Error = %s", szSide,
                    sName.c_str(), QueriesBool(bOnline), QueriesBool(bResponded), QueriesBool(bErrors));
        return !bErrors && bOnline;
    };
    switch (ClassType)
    {
    case ACCEPTOR_AND_NO_DISPENSER:
    case ACCEPTOR_AND_DONT_CARE:
        if (pMember->CanAcceptCash() && !sideAnswers("Acceptor", bAcceptorOnline))
            bAnswer = false;
        break;
    case DISPENSER_AND_NO_ACCEPTOR:
    case DISPENSER_AND_DONT_CARE:
        if (pMember->CanDispenseCash() && !sideAnswers("Dispenser", bDispenserOnline))
            bAnswer = false;
        break;
    case ACCEPTOR_OR_DISPENSER:
    {
        // Both sides are logged, whatever the first shows.
        const bool bAcceptorAnswers = sideAnswers("Acceptor", bAcceptorOnline);
        const bool bDispenserAnswers = sideAnswers("Dispenser", bDispenserOnline);
        if (!bAcceptorAnswers || !bDispenserAnswers || (bIncludeDevResponded && !bResponded))
            bAnswer = false;
        break;
    }
    case ACCEPTOR_AND_DISPENSER:
        QUERIES_LOG(2, "GetDeviceOnline() Invalid Class Type: %d", static_cast<int>(ClassType));
        break;
    }
    if (ClassType != ACCEPTOR_AND_DISPENSER && bIncludeDevResponded && !bResponded)
        bAnswer = false;
    return bAnswer;
}

bool CashDeviceManager::GetDeviceOnline(const char* csDeviceClass, CashDeviceType ClassType,
                                        bool bIncludeDevResponded)
{
    bool bConsidered = false;
    try
    {
        for (CashDevice* pMember : MemberCopy())
        {
            if (pMember == nullptr)
                continue;
            try
            {
                if (!MatchesClass(pMember, csDeviceClass, true) || !IsDeviceSelected(pMember, "", ClassType))
                    continue;
                bConsidered = true;
                if (!MemberOnline(pMember, ClassType, bIncludeDevResponded))
                {
                    QUERIES_LOG(2, "Device Reporting Offline or Error: %s", pMember->GetLogicalName().c_str());
                    return false;
                }
            }
            catch (...)
            {
                ThreadCancel::PassOn();
            }
        }
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        QUERIES_LOG(1, "Unknown Exception Occured in GetDeviceOnline. ClassType = %d", static_cast<int>(ClassType));
        return true;
    }
    if (!bConsidered)
    {
        QUERIES_LOG(2, "GetDeviceOnline() No Devices Found!!!");
        return false;
    }
    return true;
}

// ---- Workers ----

long CashDeviceManager::SetCashDeviceInitialized(ParameterList* pIn, bool bValidate)
{
    try
    {
        ParameterList expected;
        zelkString strError;
        if (!SupportFunc::ValidateInputs(&expected, pIn, strError))
        {
            QUERIES_LOG(2, "Invalid Parameters specified for %s.  Error = %s", "SetCashDeviceInitialized",
                        strError.c_str());
            return 0;
        }
        if (!bValidate)
            SetDeviceInitialized(true);
        return 1;
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        QUERIES_LOG(2, "UnhandledException in SetCashDeviceInitialized");
    }
    return 0;
}

zelkString CashDeviceManager::GetCashDeviceInitialized(ParameterList*, bool bValidate)
{
    if (bValidate)
        return "true";
    try
    {
        const zelkString sAnswer = QueriesBool(GetDeviceInitialized());
        QUERIES_LOG(4, "GetCashDeviceInitialized returning --%s--", sAnswer.c_str());
        return sAnswer;
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        QUERIES_LOG(1, "Unknown Exception in GetCashDeviceInitialized");
    }
    return zelkString();
}

zelkString CashDeviceManager::GetCashDevicesCount(ParameterList*, bool bValidate)
{
    if (bValidate)
        return "true";
    try
    {
        size_t nCount = 0;
        {
            ZelkQuor::AutoLock<ZelkQuor::SyncMutex> lock(&m_ActiveDeviceList.m_guardedMap);
            nCount = m_ActiveDeviceList.m_map.size();
        }
        zelkString sAnswer;
        sAnswer.Format("%d", static_cast<int>(nCount));
        QUERIES_LOG(4, "GetCashDevicesCount returning --%s--", sAnswer.c_str());
        return sAnswer;
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        QUERIES_LOG(1, "Unknown Exception in GetCashDevicesCount");
    }
    return zelkString();
}

zelkString CashDeviceManager::GetCashDevicesAtIndex(ParameterList* pIn, bool bValidate)
{
    if (bValidate)
        return zelkString();
    try
    {
        ParameterList::ParameterDataType* pIndex = pIn != nullptr ? pIn->ItemDataByName("Index") : nullptr;
        const long lIndex = pIndex != nullptr && pIndex->dcType == ParameterList::dcLong ? pIndex->lValue : 0;
        const std::vector<CashDevice*> vMembers = MemberCopy();
        zelkString sAnswer;
        if (lIndex < 1 || lIndex > static_cast<long>(vMembers.size()))
            QUERIES_LOG(2, "GetCashDevicesAtIndex() Invalid index: %d", static_cast<int>(lIndex - 1));
        else if (CashDevice* pMember = vMembers[static_cast<size_t>(lIndex - 1)])
            sAnswer = pMember->GetLogicalName();
        QUERIES_LOG(4, "GetCashDevicesAtIndex returning --%s--", sAnswer.c_str());
        return sAnswer;
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        QUERIES_LOG(1, "Unknown Exception in GetCashDevicesAtIndex");
    }
    return zelkString();
}

zelkString CashDeviceManager::GetAllCashDevicesOnline(ParameterList*, bool bValidate)
{
    if (bValidate)
        return "false";
    try
    {
        return QueriesBool(GetAllDevicePortsOnline(false));
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        QUERIES_LOG(1, "Unknown Exception in GetAllCashDevicesOnline");
    }
    return "false";
}

void CashDeviceManager::SendDenominationEnumeration(const std::vector<XMLDataWrapper*>& vLists)
{
    StateDeviceThread* pThread = GetControlingPtr();
    if (pThread == nullptr)
        return;
    XMLDataWrapper* pTemplate = pThread->GetContainerXMLValue(
        m_Templates.c_str(), GetTemplatesPath("/CashDeviceDataTemplates/CashDeviceEnumeration").c_str(), false);
    if (pTemplate != nullptr && pTemplate->Loaded() && pTemplate->GetContainedDocument() != nullptr)
    {
        xercesc::DOMElement* pRoot = pTemplate->GetContainedDocument()->getDocumentElement();
        for (XMLDataWrapper* pDoc : vLists)
            if (pDoc->GetContainedDocument() != nullptr)
                pTemplate->AppendXMLToRawNode(pRoot, pDoc->GetContainedDocument()->getDocumentElement(), true);
        DeviceControlPacket* pPacket = ThesselFactory::GetThesselFactory()->GetDeviceControlPacket(
            DeviceControlPacket::DEVICE_DATA_RECEIVED_PACKET_ID, "");
        pPacket->SetDeviceClass("CashDeviceManager");
        pPacket->SetDeviceName("CashDeviceManager");
        pPacket->SetCommand("CASH_DENOMINATION_ENUMERATION");
        pPacket->SetData(pTemplate, false);
        if (CaptureSupport* pCapture = GetCaptureSupport())
            pCapture->DebugCaptureXMLContent(pTemplate, 0, __FILE__, __LINE__, "%s",
                                             "Sending Response to EnumerateCashDevices");
        SendMessageToSource(pPacket, false, false);
    }
    else
        // Without the template no response can be built: none is sent.
        QUERIES_LOG(2, "EnumerateCashDevices: no template /CashDeviceDataTemplates/CashDeviceEnumeration");
    delete pTemplate;
}

long CashDeviceManager::EnumerateCashDevices(ParameterList* pIn, bool bValidate)
{
    std::vector<XMLDataWrapper*> vKept;
    try
    {
        ParameterList expected;
        expected.Add(false, "SendClientResponse");
        zelkString strError;
        if (!SupportFunc::ValidateInputs(&expected, pIn, strError))
        {
            QUERIES_LOG(2, "Invalid Parameters specified for %s.  Error = %s", "EnumerateCashDevices",
                        strError.c_str());
            return 0;
        }
        if (bValidate)
            return 1;
        for (CashDevice* pMember : MemberCopy())
        {
            if (pMember == nullptr)
                continue;
            XMLDataWrapper* pDoc = nullptr;
            try
            {
                pDoc = ThesselFactory::GetThesselFactory()->GetNewXMLDataWrapper();
                pMember->GetDenominationList(pDoc);
                if (pDoc != nullptr && pDoc->Loaded())
                    vKept.push_back(pDoc);
                else
                    delete pDoc;
            }
            catch (...)
            {
                ThreadCancel::PassOn();
                delete pDoc;
            }
        }
        if (pIn->ItemDataByName("SendClientResponse")->bValue)
            SendDenominationEnumeration(vKept);
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        QUERIES_LOG(2, "UnhandledException in EnumerateCashDevices");
        for (XMLDataWrapper* pDoc : vKept)
            delete pDoc;
        return 0;
    }
    for (XMLDataWrapper* pDoc : vKept)
        delete pDoc;
    return 1;
}

#undef QUERIES_LOG
