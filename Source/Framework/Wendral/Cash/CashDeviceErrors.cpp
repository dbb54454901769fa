// CashDeviceManager: errors and warnings of the members taken together, the last machine
// error, the manager's error entries, and the workers that wait for errors to clear or
// force silent device kinds into error.
#include "CashDeviceManager.h"
#include "CassetteDefinitionType.h"
#include "CassetteMapType.h"

#include "ParmListType.h"
#include "StateDeviceThread.h"
#include "StatusDetailType.h"
#include "SupportFunc.h"
#include "ThreadCancel.h"

#define ERRORS_LOG(level, ...) CashLog(level, __FILE__, __LINE__, __VA_ARGS__)

namespace
{

const char* const kLastErrorPath = "/InitializationStatus/SystemError";

} // namespace

// ---- The last machine error ----

void CashDeviceManager::SetLastErrorID(CashMachineErrorEvents eError)
{
    try
    {
        if (StateDeviceThread* pThread = GetControlingPtr())
            pThread->SetContainerStringValue(m_WorkingData.c_str(), GetWorkingPath(kLastErrorPath).c_str(),
                                             eError.StringOf().c_str());
    }
    catch (...)
    {
        ThreadCancel::PassOn();
    }
}

zelkString CashDeviceManager::GetLastErrorName()
{
    try
    {
        if (StateDeviceThread* pThread = GetControlingPtr())
            return pThread->GetContainerStringValue(m_WorkingData.c_str(), GetWorkingPath(kLastErrorPath).c_str());
    }
    catch (...)
    {
        ThreadCancel::PassOn();
    }
    return zelkString();
}

CashMachineErrorEvents CashDeviceManager::GetLastErrorID()
{
    CashMachineErrorEvents eError;
    try
    {
        const zelkString sName = GetLastErrorName();
        eError = sName.c_str();
    }
    catch (...)
    {
        ThreadCancel::PassOn();
    }
    return eError;
}

// ---- Members in error or warning ----

bool CashDeviceManager::GetDevicesInError()
{
    try
    {
        for (CashDevice* pMember : MemberCopy())
        {
            try
            {
                if (pMember->GetDeviceErrorList()->GetStatusDetailLength() > 0)
                    return true;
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
        ERRORS_LOG(2, "Unknown Exception in GetDevicesInError, returning true");
        return true;
    }
    return false;
}

bool CashDeviceManager::GetDevicesInWarning()
{
    try
    {
        for (CashDevice* pMember : MemberCopy())
        {
            try
            {
                if (pMember->GetDeviceWarningList()->GetStatusDetailLength() > 0)
                    return true;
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
        ERRORS_LOG(2, "Unknown Exception in GetDeviceWarningList, returning true");
        return true;
    }
    return false;
}

zelkString CashDeviceManager::BuildStatusStringDesc(bool bErrors)
{
    zelkString sResult;
    for (CashDevice* pMember : MemberCopy())
    {
        DeviceStatusListType* pList = bErrors ? pMember->GetDeviceErrorList() : pMember->GetDeviceWarningList();
        if (pList == nullptr || pList->GetStatusDetailLength() == 0)
            continue;
        zelkString sMember = pMember->GetLogicalName() + "=[";
        for (int nIndex = 0; nIndex < pList->GetStatusDetailLength(); ++nIndex)
        {
            StatusDetailType* pDetail = pList->GetStatusDetail(nIndex);
            ParmListType* pParms = pDetail != nullptr ? pDetail->GetParmList() : nullptr;
            if (pParms == nullptr)
                continue;
            sMember += pDetail->GetStatus();
            for (int nParm = 0; nParm < pParms->GetParmLength(); ++nParm)
                sMember += zelkString("~") + pParms->GetParm(nParm);
            sMember += "::";
        }
        sMember += "]";
        if (!sResult.empty())
            sResult += ";";
        sResult += sMember;
    }
    return sResult;
}

zelkString CashDeviceManager::BuildErrorStringDesc()
{
    return BuildStatusStringDesc(true);
}

zelkString CashDeviceManager::BuildWarningStringDesc()
{
    return BuildStatusStringDesc(false);
}

// ---- The manager's error entries ----

bool CashDeviceManager::AddErrorEntryToList(zelkString sErrorKey, zelkString sDevice, zelkString Param1,
                                            zelkString Param2, zelkString Param3)
{
    for (const ErrorEntryStruct& entry : m_ErrorList)
    {
        if (entry.ErrorKey == sErrorKey && entry.DeviceName == sDevice && entry.sParam1 == Param1 &&
            entry.sParam2 == Param2 && entry.sParam3 == Param3)
            return false;
    }
    m_ErrorList.push_back(ErrorEntryStruct{sErrorKey, sDevice, Param1, Param2, Param3});
    return true;
}

bool CashDeviceManager::InternalSetDeviceErrorDetail(const char* szLogicalName, const char* szErrorMessage,
                                                     const char* szParm1, const char* szParm2, const char* szParm3)
{
    bool bResult = false;
    const zelkString sName = TextOrEmpty(szLogicalName);
    try
    {
        for (CashDevice* pMember : MemberCopy())
        {
            try
            {
                const zelkString sMember = pMember->GetLogicalName();
                if (!sName.empty() && sMember != sName)
                    continue;
                bResult = true;
                const char* szFirst = szParm1;
                if (zelkString(TextOrEmpty(szErrorMessage)) == "DISABLED" && *TextOrEmpty(szParm1) == '\0')
                    szFirst = sMember.c_str();
                pMember->AddDeviceErrorDetail(szErrorMessage, szFirst, szParm2, szParm3, true);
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
    }
    return bResult;
}

void CashDeviceManager::ProcessSpecificDeviceTimeout() {}

// ---- Workers ----

long CashDeviceManager::ProcessErrorState(ParameterList*, bool bValidate)
{
    if (bValidate)
        return 1;
    const long rc = DefaultInitDevices(nullptr, false);
    if (rc <= 0)
        return rc;
    if (GetDevicesInError())
    {
        ERRORS_LOG(2, "A Cash Device is still reporting Error State, Continue waiting.");
        return 4;
    }
    ERRORS_LOG(2, "All Cash Devices returned to non-Error State");
    return 1;
}

long CashDeviceManager::ForceNonResponsiveDevicesToErrorState(ParameterList*, bool bValidate)
{
    if (bValidate)
        return 1;
    try
    {
        struct SilentKind
        {
            unsigned int nResponded;
            const char* szClass;
            bool bAcceptor;
        };
        static const SilentKind aKinds[] = {
            {CAD_BILL_DISPENSER_RESPONDED, "Note", false},
            {CAD_BILL_ACCEPTOR_RESPONDED, "Note", true},
            {CAD_COIN_DISPENSER_RESPONDED, "Coin", false},
            {CAD_COIN_ACCEPTOR_RESPONDED, "Coin", true},
        };
        for (const SilentKind& kind : aKinds)
        {
            if ((m_DevicesResponse & kind.nResponded) != 0)
                continue;
            CashDevice* pDevice =
                GetDevicePtr(kind.szClass, kind.bAcceptor ? ACCEPTOR_AND_DONT_CARE : DISPENSER_AND_DONT_CARE);
            if (pDevice == nullptr || pDevice->GetDeviceErrorList()->GetStatusDetailLength() != 0)
                continue;
            if (!kind.bAcceptor)
            {
                pDevice->AddDeviceErrorDetail("OFFLINE", nullptr, nullptr, nullptr, true);
                pDevice->SetDispenserDeviceOnline(false);
                if (pDevice->CanAcceptCash())
                    pDevice->SetAcceptorDeviceOnline(false);
                continue;
            }
            if (kind.nResponded == CAD_BILL_ACCEPTOR_RESPONDED)
            {
                // A note acceptor still starting up is not reported for its first 15 s.
                const long now = m_TickClock ? m_TickClock() : SupportFunc::getTickCount();
                const long t = pDevice->GetDeviceInitializationTime();
                if (t != 0 && now - t <= 15000)
                    ERRORS_LOG(2, "Suppress OFFLINE for Note Acceptor during initial startup ( %ld : %ld : %ld )", now,
                               t, now - t);
                else
                {
                    ERRORS_LOG(2, "Log OFFLINE for Note Acceptor ( %ld : %ld : %ld )", now, t, now - t);
                    pDevice->AddDeviceErrorDetail("OFFLINE", nullptr, nullptr, nullptr, true);
                }
            }
            else
                pDevice->AddDeviceErrorDetail("OFFLINE", nullptr, nullptr, nullptr, true);
            pDevice->SetAcceptorDeviceOnline(false);
        }
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        ERRORS_LOG(2, "Unknown Exception in ForceNonResponsiveDevicesToErrorState!!!");
        return 0;
    }
    return 1;
}

long CashDeviceManager::ClearErrorList(ParameterList*, bool bValidate)
{
    if (bValidate)
        return 1;
    m_ErrorList.clear();
    return 0;
}

void CashDeviceManager::ValidateStateTable()
{
    try
    {
        // The token maps are checked once the currency maps exist; the device kinds now.
        struct Kind
        {
            const char* szClass;
            CashDeviceType side;
            const char* szLine;
        };
        static const Kind aKinds[] = {
            {"Note", DISPENSER_AND_DONT_CARE, "Note Dispenser Device Object Not Loaded"},
            {"Coin", DISPENSER_AND_DONT_CARE, "Coin Dispenser Device Object Not Loaded"},
            {"Note", ACCEPTOR_AND_DONT_CARE, "Note Acceptor Device Object Not Loaded"},
            {"Coin", ACCEPTOR_AND_DONT_CARE, "Coin Acceptor Device Object Not Loaded"},
        };
        // A dispenser is missing only where the cash configuration gives it cassettes: a lane
        // without a note dispenser has no note cassette map, and nothing is wrong with it.
        CassetteDefinitionType* pCassettes = m_CashDevices.GetCassetteDefinition();
        auto namesCassettes = [pCassettes](const char* szClass) {
            const int nMaps = pCassettes != nullptr ? pCassettes->GetCassetteMapLength() : 0;
            for (int i = 0; i < nMaps; ++i)
            {
                CassetteMapType* pMap = pCassettes->GetCassetteMap(i);
                if (pMap != nullptr && pMap->GetType() == szClass)
                    return true;
            }
            return false;
        };
        for (const Kind& kind : aKinds)
        {
            if (GetDevicePtr(kind.szClass, kind.side) != nullptr)
                continue;
            if (kind.side == DISPENSER_AND_DONT_CARE && !namesCassettes(kind.szClass))
                ERRORS_LOG(3, "No %s dispenser: the cash configuration has no cassette map of type %s", kind.szClass,
                           kind.szClass);
            else
                ERRORS_LOG(1, "%s", kind.szLine);
        }
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        ERRORS_LOG(1, "Unknown Error Validating Cash Device State Table");
    }
}

#undef ERRORS_LOG
