// CashDeviceManager: the requests and commands that state tables send to the member
// devices, and the forwarders of the device workers DeviceBusy and CommandReject.
#include "CashDeviceManager.h"

#include <utility>

#include "ParameterList.h"
#include "StateProcessingEngine.h"
#include "SupportFunc.h"
#include "ThreadCancel.h"
#include "Torvik.h"
#include "XMLDataWrapper.h"

#define REQUESTS_LOG(level, ...) CashLog(level, __FILE__, __LINE__, __VA_ARGS__)

namespace
{

// The expected list of text inputs of that name.
void RequestTextInputs(ParameterList& expected, std::initializer_list<const char*> names)
{
    for (const char* szName : names)
        expected.Add(zelkString(), szName);
}

// The requests that are one call of the device: true when it was one.
bool ServeOneCallRequest(CashDevice* pDev, int nRequest)
{
    // What each returns is not the request's answer: it was sent.
    typedef void (*Call)(CashDevice*);
    static const std::pair<int, Call> kCalls[] = {
        {CashDeviceRequestEnum::SetDeviceInitialization, [](CashDevice* p) { p->SetDeviceInitialization(); }},
        {CashDeviceRequestEnum::EnableDispenser, [](CashDevice* p) { p->EnableDispenser(); }},
        {CashDeviceRequestEnum::DisableDispenser, [](CashDevice* p) { p->DisableDispenser(); }},
        {CashDeviceRequestEnum::RequestDeviceStatus, [](CashDevice* p) { p->RequestStatus(); }},
        {CashDeviceRequestEnum::RequestDispenseStatus, [](CashDevice* p) { p->SendRequestDispenseStatus(); }},
        {CashDeviceRequestEnum::ResetCashInputSequence, [](CashDevice* p) { p->ResetCashInputSequence(); }},
        {CashDeviceRequestEnum::EndCashInputSequence, [](CashDevice* p) { p->EndCashInputSequence(); }},
        {CashDeviceRequestEnum::RequestVersionInfo, [](CashDevice* p) { p->RequestVersionInfo(); }}};
    for (const auto& call : kCalls)
        if (call.first == nRequest)
        {
            call.second(pDev);
            return true;
        }
    if (nRequest != CashDeviceRequestEnum::EnableSendUpdatedTotalsOnChange &&
        nRequest != CashDeviceRequestEnum::DisableSendUpdatedTotalsOnChange)
        return false;
    pDev->SetSendUpdatedTotalsOnChange(nRequest == CashDeviceRequestEnum::EnableSendUpdatedTotalsOnChange);
    return true;
}

// The requests that set or reset the device's state: true when it was one.
bool ServeStateRequest(CashDevice* pDev, int nRequest, const zelkString& sExtraData)
{
    switch (nRequest)
    {
    case CashDeviceRequestEnum::SetDispenserState:
        if (pDev->CanDispenseCash())
            pDev->SetDispenserState(CashMachineDeviceDispenserStateEnum(sExtraData.c_str()));
        return true;
    case CashDeviceRequestEnum::SetAcceptorState:
        if (pDev->CanAcceptCash())
            pDev->SetAcceptorState(CashMachineDeviceAcceptorStateEnum(sExtraData.c_str()));
        return true;
    case CashDeviceRequestEnum::SetDeviceOnline:
        pDev->SetAcceptorDeviceOnline(SupportFunc::GetBoolValue(sExtraData));
        pDev->SetDispenserDeviceOnline(SupportFunc::GetBoolValue(sExtraData));
        return true;
    case CashDeviceRequestEnum::ResetDeviceStatusDetail:
        pDev->ResetDeviceResponse();
        pDev->GetDeviceErrorList()->ResetDataMembers();
        return true;
    case CashDeviceRequestEnum::UpdateDispenserStateIdle:
        pDev->SetDispenserState(CashMachineDeviceDispenserStateEnum(CashMachineDeviceDispenserStateEnum::CMC_DISPENSER_IDLE));
        return true;
    case CashDeviceRequestEnum::ResetDevice:
        if (pDev->CanAcceptCash())
            pDev->ResetAcceptor();
        if (pDev->CanDispenseCash())
            pDev->ResetDispenser();
        return true;
    default:
        return false;
    }
}

} // namespace

long CashDeviceManager::ServiceCashDeviceRequest(CashDevice* pDev, const zelkString& sRequest,
                                                 const zelkString& sExtraData)
{
    if (pDev == nullptr)
    {
        REQUESTS_LOG(2, "ServiceCashDeviceRequest called with null pointer: %s", sRequest.c_str());
        return 0;
    }
    const CashDeviceRequestEnum request(sRequest.c_str());
    REQUESTS_LOG(4, "ServiceCashDeviceRequest(): Device: %s, Request : %s", pDev->GetLogicalName().c_str(),
                 sRequest.c_str());
    try
    {
        switch (request.Value())
        {
        case CashDeviceRequestEnum::EnableAcceptor:
            // No cash is taken in that the books cannot hold.
            if (pDev->CanAcceptCash() && m_saving.HoldAcceptors())
                return 0;
            // A note the lane before left in the acceptor is booked for its sale first.
            if (pDev->CanAcceptCash() && m_tenders.HoldsForStartNotes())
            {
                m_tenders.HoldEnable();
                return 0;
            }
            pDev->EnableAcceptor();
            return 1;
        case CashDeviceRequestEnum::DisableAcceptor:
            m_saving.AcceptorsDisableAsked();
            m_tenders.ReleaseEnable();
            pDev->DisableAcceptor();
            return 1;
        case CashDeviceRequestEnum::Dispense:
            return pDev->Dispense(SupportFunc::GetIntValue(sExtraData));
        default:
            if (ServeOneCallRequest(pDev, request.Value()) || ServeStateRequest(pDev, request.Value(), sExtraData))
                return 1;
            REQUESTS_LOG(4, "ServiceCashDeviceRequest(): Took Default Case : %s : %d", sRequest.c_str(),
                         static_cast<int>(request.Value()));
            return 0;
        }
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        // A request the device failed to serve is not served: the caller must not take
        // it as done (a dispense above all).
        REQUESTS_LOG(2, "Unknown Excpetion servicing request: Request= %s, Data=%s", sRequest.c_str(),
                     sExtraData.c_str());
    }
    return 0;
}

long CashDeviceManager::RequestOfEachSelected(const zelkString& sDeviceClass, CashDeviceType selector,
                                              const zelkString& sRequest, const zelkString& sExtraData)
{
    long lResult = -1;
    for (CashDevice* pMember : MemberCopy())
    {
        try
        {
            if (!IsDeviceSelected(pMember, sDeviceClass, selector))
                continue;
            if (lResult == -1)
                lResult = 1;
            const long lAnswer = ServiceCashDeviceRequest(pMember, sRequest, sExtraData);
            if (lAnswer != 1)
                lResult = lAnswer;
        }
        catch (...)
        {
            ThreadCancel::PassOn();
        }
    }
    return lResult;
}

long CashDeviceManager::SendCashDeviceRequest(ParameterList* pIn, bool bValidate)
{
    long lResult = 0;
    try
    {
        ParameterList expected;
        RequestTextInputs(expected, {"Media", "DeviceClass", "FunctionSpecifier", "Request", "ExtraData"});
        zelkString strError;
        if (!SupportFunc::ValidateInputs(&expected, pIn, strError))
        {
            REQUESTS_LOG(2, "Invalid Parameters specified for %s.  Error = %s", "SendCashDeviceRequest",
                         strError.c_str());
            return 0;
        }
        if (bValidate)
            return 1;
        const zelkString sMedia = pIn->ItemDataByName("Media")->strValue;
        const zelkString sDeviceClass = pIn->ItemDataByName("DeviceClass")->strValue;
        const zelkString sRequest = pIn->ItemDataByName("Request")->strValue;
        const zelkString sExtraData = pIn->ItemDataByName("ExtraData")->strValue;
        const zelkString sSide = pIn->ItemDataByName("FunctionSpecifier")->strValue;
        const int nSelector = GetFuncSpecifier(sSide);
        if (sDeviceClass == GetLogicalName())
            return ServiceCashDeviceRequest(this, sRequest, sExtraData);
        // The side selects the devices unless a device class names one; a side the
        // manager does not know selects nothing and is refused, not guessed.
        if (nSelector < 0 && (!sMedia.empty() || sDeviceClass.empty()))
        {
            REQUESTS_LOG(2, "SendCashDeviceRequest: unknown FunctionSpecifier '%s'; request %s not sent", sSide.c_str(),
                         sRequest.c_str());
            return 0;
        }
        const CashDeviceType selector = nSelector < 0 ? ACCEPTOR_OR_DISPENSER : static_cast<CashDeviceType>(nSelector);
        if (!sMedia.empty())
        {
            CashDevice* pTarget = GetDevicePtr(sMedia.c_str(), selector);
            return pTarget == nullptr ? -1 : ServiceCashDeviceRequest(pTarget, sRequest, sExtraData);
        }
        lResult = RequestOfEachSelected(sDeviceClass, selector, sRequest, sExtraData);
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        REQUESTS_LOG(2, "UnhandledException in SendCashDeviceRequest");
    }
    return lResult;
}

long CashDeviceManager::SendCashDeviceCommand(ParameterList* pIn, bool bValidate)
{
    try
    {
        ParameterList expected;
        RequestTextInputs(expected, {"DeviceClass", "Command"});
        zelkString strError;
        if (!SupportFunc::ValidateInputs(&expected, pIn, strError))
        {
            REQUESTS_LOG(2, "Invalid Parameters specified for %s.  Error = %s", "SendCashDeviceCommand",
                         strError.c_str());
            return 0;
        }
        if (bValidate)
            return 1;
        const zelkString sDevice = pIn->ItemDataByName("DeviceClass")->strValue;
        const zelkString sCommand = pIn->ItemDataByName("Command")->strValue;
        if (sDevice == GetLogicalName())
        {
            SendSimpleDeviceCommand(sCommand);
            return 1;
        }
        if (sDevice.empty())
        {
            REQUESTS_LOG(2, "SendCashDeviceCommand - Multiple Device Classes not supported; Device=%s, Command=%s",
                         sDevice.c_str(), sCommand.c_str());
            return 0;
        }
        CashDevice* pDevice = nullptr;
        if (!m_ActiveDeviceList.getValue(sDevice, pDevice) || pDevice == nullptr)
        {
            REQUESTS_LOG(2, "SendCashDeviceCommand - Device Class not found; Device=%s, Command=%s", sDevice.c_str(),
                         sCommand.c_str());
            return 0;
        }
        pDevice->SendSimpleDeviceCommand(sCommand);
        return 1;
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        REQUESTS_LOG(2, "UnhandledException in SendCashDeviceCommand");
    }
    return 0;
}

long CashDeviceManager::SubmitCashHardwareCommand(ParameterList* pIn, bool bValidate)
{
    try
    {
        // "Command" is required: without it there is nothing to submit.
        ParameterList::ParameterDataType* pCommand = pIn != nullptr ? pIn->ItemDataByName("Command") : nullptr;
        if (pCommand == nullptr || pCommand->dcType != ParameterList::dcString)
        {
            REQUESTS_LOG(2, "Invalid Parameters specified for %s.  Error = %s", "SubmitCashHardwareCommand",
                         pCommand == nullptr ? "Input parameter missing: Command"
                                             : "Input parameter type mismatch: Command");
            return 0;
        }
        if (bValidate)
            return 1;
        const zelkString sCommand = pCommand->strValue;
        zelkString sXml;
        ParameterList::ParameterDataType* pXml = pIn->ItemDataByName("CommandXmlData");
        if (pXml != nullptr && pXml->dcType == ParameterList::dcXMLDataPtr && pXml->pXMLData != nullptr &&
            pXml->pXMLData->Loaded())
            sXml = pXml->pXMLData->GetContainedXML(TRUE, false);
        REQUESTS_LOG(3, "SubmitCashHardwareCommand() : %s:'%s'", sCommand.c_str(), sXml.c_str());
        if (CashDevice* pNotes = GetDevicePtr("Note", DISPENSER_AND_DONT_CARE))
        {
            const long lResult = pNotes->ProcessCashHardwareCommand(sCommand, sXml);
            if (lResult > 0)
                return lResult;
        }
        if (CashDevice* pCoins = GetDevicePtr("Coin", DISPENSER_AND_DONT_CARE))
            return pCoins->ProcessCashHardwareCommand(sCommand, sXml);
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        REQUESTS_LOG(2, "UnhandledException in SubmitCashHardwareCommand");
    }
    return 0;
}

long CashDeviceManager::ShutdownDevices(ParameterList*, bool bValidate)
{
    if (bValidate)
        return 1;
    try
    {
        DisableDevices(true, true);
        StateProcessingEngine* pEngine =
            StateProcessingClientPtr() != nullptr ? StateProcessingClientPtr()->GetStateEnginePtr() : nullptr;
        const zelkString sState = pEngine != nullptr ? pEngine->GetCurrentState() : zelkString();
        const zelkString sNow = SupportFunc::GetDateStrValue(SupportFunc::GetCurrentTimeStamp(), true);
        AddCashAccountingLog(CashAccountinglogEntryEnum(CashAccountinglogEntryEnum::CASH_SEQ_TOKEN_CLOSE_LANE),
                             sState.c_str(), sNow.c_str(), "", "", "");
        return 1;
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        REQUESTS_LOG(2, "Unknown Exception in ShutdownDevices!!!");
    }
    return 0;
}

long CashDeviceManager::ForwardDeviceWorker(ParameterList* pIn, bool bValidate, const char* szWorker,
                                            const char* szBadPacket, bool bWithState,
                                            long (CashDevice::*pfnWorker)(ParameterList*, bool))
{
    long lResult = 0;
    try
    {
        if (const std::optional<long> answer = ReplyInputsAnswer(pIn, bValidate, szWorker, bWithState))
            return *answer;
        EventPacket* pPacket = pIn->ItemDataByName("EventPacket")->pEvt;
        if (pPacket == nullptr)
        {
            REQUESTS_LOG(2, szBadPacket, bWithState ? pIn->ItemDataByName("DeviceState")->strValue.c_str() : "");
            return 0;
        }
        // The intake named the short class of the device that parsed the reply.
        const zelkString sTarget = pPacket->GetCustomPropertyValue("TargetDeviceClass");
        for (CashDevice* pMember : MemberCopy())
        {
            if (Torvik::GetShortClassName(pMember->GetClassName().c_str()) == sTarget)
                lResult = (pMember->*pfnWorker)(pIn, false);
        }
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        REQUESTS_LOG(2, "UnhandledException in %s", szWorker);
        return 0;
    }
    return lResult;
}

long CashDeviceManager::DeviceBusy(ParameterList* pIn, bool bValidate)
{
    return ForwardDeviceWorker(pIn, bValidate, "DeviceBusy", "Invalid packet provided to DeviceBusy: %s", true,
                               &CashDevice::DeviceBusy);
}

long CashDeviceManager::CommandReject(ParameterList* pIn, bool bValidate)
{
    return ForwardDeviceWorker(pIn, bValidate, "CommandReject", "Invalid packet provided to CommandReject: %s", false,
                               &CashDevice::CommandReject);
}

#undef REQUESTS_LOG
