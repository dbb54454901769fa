// CashDeviceManager: the requests and commands that state tables send to the member
// devices, and the forwarders of the device workers DeviceBusy and CommandReject.
#include "CashDeviceManager.h"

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
        case CashDeviceRequestEnum::SetDispenserState:
            if (pDev->CanDispenseCash())
                pDev->SetDispenserState(CashMachineDeviceDispenserStateEnum(sExtraData.c_str()));
            return 1;
        case CashDeviceRequestEnum::SetAcceptorState:
            if (pDev->CanAcceptCash())
                pDev->SetAcceptorState(CashMachineDeviceAcceptorStateEnum(sExtraData.c_str()));
            return 1;
        case CashDeviceRequestEnum::SetDeviceOnline:
            pDev->SetAcceptorDeviceOnline(SupportFunc::GetBoolValue(sExtraData));
            pDev->SetDispenserDeviceOnline(SupportFunc::GetBoolValue(sExtraData));
            return 1;
        case CashDeviceRequestEnum::SetDeviceInitialization:
            pDev->SetDeviceInitialization();
            return 1;
        case CashDeviceRequestEnum::EnableAcceptor:
            // No cash is taken in that the books cannot hold.
            if (pDev->CanAcceptCash() && AcceptorsHeldForBooks())
                return 0;
            // A note the lane before left in the acceptor is booked for its sale first.
            if (pDev->CanAcceptCash() && m_tenders.HoldsForStartNotes())
            {
                m_tenders.HoldEnable();
                return 0;
            }
            pDev->EnableAcceptor();
            return 1;
        case CashDeviceRequestEnum::EnableDispenser:
            pDev->EnableDispenser();
            return 1;
        case CashDeviceRequestEnum::DisableAcceptor:
            m_bAcceptorsHeldForBooks = false;
            m_tenders.ReleaseEnable();
            pDev->DisableAcceptor();
            return 1;
        case CashDeviceRequestEnum::DisableDispenser:
            pDev->DisableDispenser();
            return 1;
        case CashDeviceRequestEnum::RequestDeviceStatus:
            pDev->RequestStatus();
            return 1;
        case CashDeviceRequestEnum::Dispense:
            return pDev->Dispense(SupportFunc::GetIntValue(sExtraData));
        case CashDeviceRequestEnum::RequestDispenseStatus:
            pDev->SendRequestDispenseStatus();
            return 1;
        case CashDeviceRequestEnum::ResetDeviceStatusDetail:
            pDev->ResetDeviceResponse();
            pDev->GetDeviceErrorList()->ResetDataMembers();
            return 1;
        case CashDeviceRequestEnum::ResetCashInputSequence:
            pDev->ResetCashInputSequence();
            return 1;
        case CashDeviceRequestEnum::EndCashInputSequence:
            pDev->EndCashInputSequence();
            return 1;
        case CashDeviceRequestEnum::UpdateDispenserStateIdle:
            pDev->SetDispenserState(CashMachineDeviceDispenserStateEnum(CashMachineDeviceDispenserStateEnum::CMC_DISPENSER_IDLE));
            return 1;
        case CashDeviceRequestEnum::RequestVersionInfo:
            pDev->RequestVersionInfo();
            return 1;
        case CashDeviceRequestEnum::ResetDevice:
            if (pDev->CanAcceptCash())
                pDev->ResetAcceptor();
            if (pDev->CanDispenseCash())
                pDev->ResetDispenser();
            return 1;
        case CashDeviceRequestEnum::EnableSendUpdatedTotalsOnChange:
            pDev->SetSendUpdatedTotalsOnChange(true);
            return 1;
        case CashDeviceRequestEnum::DisableSendUpdatedTotalsOnChange:
            pDev->SetSendUpdatedTotalsOnChange(false);
            return 1;
        default:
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
        lResult = -1;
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
        ParameterList expected;
        expected.Add(static_cast<EventPacket*>(nullptr), "EventPacket");
        if (bWithState)
            expected.Add(zelkString(), "DeviceState");
        zelkString strError;
        if (!SupportFunc::ValidateInputs(&expected, pIn, strError))
        {
            REQUESTS_LOG(2, "Invalid Parameters specified for %s.  Error = %s", szWorker, strError.c_str());
            return 0;
        }
        if (bValidate)
            return 1;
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
