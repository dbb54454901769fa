// The coin recycler's errors: the pending error list and its report, the offline report,
// the last dispense error on file, and the reset that clears them; beside them the lamp
// requests and the device OK event.
#include <algorithm>

#include "CashDeviceManager.h"
#include "DataStorageContainer.h"
#include "MoneyControlsCoinRecycler.h"
#include "StateDeviceThread.h"

#define MMC_ERRORS_LOG(level, ...) RecyclerLog(level, __LINE__, __VA_ARGS__)

namespace
{

const char kRecyclerLastDispenseErrorPath[] = "/LastCoinDispenseError";

} // namespace

// ---- Reset and lamps ----

void MoneyControlsCoinRecycler::ResetAcceptor()
{
    MMC_ERRORS_LOG(2, "MMC: Reset Requested...");
    KillRecyclerTimer(CashMachineTimers::CMC_MMC_REQ_MONEY_IN_TIMER);
    KillRecyclerTimer(CashMachineTimers::CMC_MMC_REQ_ACTIVITY_REGISTER_TIMER);
    ClearGetLastDispenseError();
    RemoveDeviceErrorStatus("DISPENSE_FAILED");
    EmptyQueue();
    AddQueueCommand(1, nullptr, 0, false, 0, false);
    SetSerialIOTimeout(500);
    SetSerialMaxRetryCount(0);
    ProcessNextQueueCommand();
}

bool MoneyControlsCoinRecycler::ProcessLampControl(int iLampNumber, int iLampCommand)
{
    if (iLampCommand != 0 && iLampCommand != 1 && (iLampCommand < 100 || iLampCommand > 2500))
    {
        MMC_ERRORS_LOG(2, "MMC: LampCommand not valid %d", iLampCommand);
        return false;
    }
    if (iLampNumber < 1 || iLampNumber > 3)
    {
        MMC_ERRORS_LOG(2, "MMC: ProcessLampControl called with invalid Lampnumber %d", iLampNumber);
        return false;
    }
    const int iCurrent = iLampNumber == 1 ? m_sLampControl.iLamp1
                         : iLampNumber == 2 ? m_sLampControl.iLamp2 : m_sLampControl.iLamp3;
    if (iCurrent == iLampCommand)
    {
        MMC_ERRORS_LOG(3, "MMC: Requested LampControl Change is already set to current state");
        return false;
    }
    const int iByte = iLampCommand <= 1 ? iLampCommand + 1 : iLampCommand / 10;
    MMC_ERRORS_LOG(4, "MMC: Lampcommand converted to %d", iByte);
    const bool bWasEmpty = m_vCommandList.empty();
    const unsigned char chData[2] = {static_cast<unsigned char>(iLampNumber), static_cast<unsigned char>(iByte)};
    AddQueueCommand(151, chData, 2, false, 0, false);
    if (bWasEmpty)
        ProcessNextQueueCommand();
    return true;
}

// ---- The device OK event ----

void MoneyControlsCoinRecycler::SendDeviceOkEvent(unsigned int newVal)
{
    const unsigned int nFlags = newVal | (m_Parent != nullptr ? m_Parent->GetDevicesResponse() : 0);
    if ((nFlags & 0x480u) == 0x480u)
        CashDevice::SendDeviceOkEvent(newVal);
    else
        MMC_ERRORS_LOG(4, "SendDeviceOkEvent() called but one of the two devices isn't ready: %08x ", nFlags);
}

// ---- Errors ----

void MoneyControlsCoinRecycler::AddDeviceErrorDetail(const char* sErrorMessage, const char* szParm1,
                                                     const char* szParm2, const char* szParm3, bool bSendMsg)
{
    AddDeviceErrorDetail(false, sErrorMessage, szParm1, szParm2, szParm3, bSendMsg);
}

void MoneyControlsCoinRecycler::AddDeviceErrorDetail(bool bCritical, const char* sErrorMessage, const char* szParm1,
                                                     const char* szParm2, const char* szParm3, bool)
{
    MMCErrorData error;
    error.bCitical = bCritical;
    error.sErrorDescriptor = sErrorMessage != nullptr ? sErrorMessage : "";
    error.sParm1 = szParm1 != nullptr ? szParm1 : "";
    error.sParm2 = szParm2 != nullptr ? szParm2 : "";
    error.sParm3 = szParm3 != nullptr ? szParm3 : "";
    if (AddErrorDetail(error))
    {
        MMC_ERRORS_LOG(4, "MMC:Add Error Detail to be sent back");
        m_bNewError = true;
    }
}

bool MoneyControlsCoinRecycler::AddErrorDetail(const MMCErrorData& sError)
{
    for (const MMCErrorData& pending : m_vErrorList)
    {
        if (pending.sErrorDescriptor == sError.sErrorDescriptor && pending.sParm1 == sError.sParm1 &&
            pending.sParm2 == sError.sParm2 && pending.sParm3 == sError.sParm3)
            return false;
    }
    MMC_ERRORS_LOG(4, "MMC: ErrorCode %s added to Error List", sError.sErrorDescriptor.c_str());
    m_vErrorList.clear();
    m_vErrorList.push_back(sError);
    return true;
}

void MoneyControlsCoinRecycler::ReportErrorDetail()
{
    for (const MMCErrorData& error : m_vErrorList)
    {
        const char* szParm1 = error.sParm1.empty() ? nullptr : error.sParm1.c_str();
        const char* szParm2 = error.sParm2.empty() ? nullptr : error.sParm2.c_str();
        const char* szParm3 = error.sParm3.empty() ? nullptr : error.sParm3.c_str();
        CashDevice::AddDeviceErrorDetail(error.bCitical, error.sErrorDescriptor.c_str(), szParm1, szParm2, szParm3,
                                         error.sErrorDescriptor != "CH_BUSY");
    }
}

void MoneyControlsCoinRecycler::ReportOfflineError()
{
    MMC_ERRORS_LOG(4, "MMC: ReportOfflineError(), Called");
    if (m_Parent == nullptr)
    {
        MMC_ERRORS_LOG(2, "MMC: ReportOfflineError returned, due to invalid m_Parent");
        return;
    }
    if (m_StaleTotalsPresent)
    {
        MMC_ERRORS_LOG(2, "MMC: Clearing Flag m_StaleTotalsPresent because Recycler is Offline");
        m_StaleTotalsPresent = false;
    }
    UpdateHardwareStatus(CoinHandler_HARDWARE_ERROR, true);
    m_ReInitializeOnNextOnlineStatus = true;
    m_RespondedToStatusRequest = true;
    SetAcceptorDeviceOnline(false);
    MMC_ERRORS_LOG(4, "MMC: SetAcceptorDeviceOnline(false)");
    SetDispenserDeviceOnline(false);
    MMC_ERRORS_LOG(4, "MMC: SetDispenserDeviceOnline(false)");
    for (unsigned int nFlag : {CAD_COIN_ACCEPTOR_RESPONDED, CAD_COIN_ACCEPTOR_ERROR, CAD_COIN_DISPENSER_RESPONDED,
                               CAD_COIN_DISPENSER_ERROR})
        m_Parent->UpdateDevicesResponse(nFlag, false);
    MMC_ERRORS_LOG(2, "MMC: Adding OFFLINE to the Error Queue");
    AddDeviceErrorDetail("OFFLINE");
    if (m_bNewError)
    {
        ReportErrorDetail();
        SendCashDeviceError("");
        MMC_ERRORS_LOG(2, "MMC: Reporting Offline Error up, since it is listed as a new error.");
    }
}

zelkString MoneyControlsCoinRecycler::GetLastDispenseError()
{
    DataStorageContainer* pStore = PersistedContainer();
    if (pStore == nullptr)
    {
        MMC_ERRORS_LOG(2, "Cannot retrieve Last Dispenser Error -- Container not found: %s", m_PersistData.c_str());
        return zelkString();
    }
    return pStore->GetStrDataContent(GetPersistDataPath(kRecyclerLastDispenseErrorPath).c_str());
}

void MoneyControlsCoinRecycler::SetLastDispenseError(zelkString sLastError)
{
    DataStorageContainer* pStore = PersistedContainer();
    if (pStore == nullptr)
    {
        MMC_ERRORS_LOG(2, "Cannot Update Last Dispenser Error -- Container not found: %s", m_PersistData.c_str());
        return;
    }
    // A grouped save: the error is on file once this returns, or it is logged as lost.
    pStore->BeginGroup();
    const bool bWritten =
        pStore->SetStrDataContent(GetPersistDataPath(kRecyclerLastDispenseErrorPath).c_str(), sLastError.c_str());
    if (!pStore->EndGroup() || !bWritten)
        MMC_ERRORS_LOG(1, "MMC: The last dispense error %s could not be saved", sLastError.c_str());
}

void MoneyControlsCoinRecycler::ClearGetLastDispenseError()
{
    DataStorageContainer* pStore = PersistedContainer();
    if (pStore == nullptr)
    {
        MMC_ERRORS_LOG(2, "Cannot remove Last Dispenser Error -- Container not found: %s", m_PersistData.c_str());
        return;
    }
    pStore->BeginGroup();
    pStore->RemoveNode(GetPersistDataPath(kRecyclerLastDispenseErrorPath).c_str(), 1);
    if (!pStore->EndGroup())
        MMC_ERRORS_LOG(1, "MMC: The removal of the last dispense error could not be saved");
}

void MoneyControlsCoinRecycler::ResetCachedDispenseError()
{
    ClearGetLastDispenseError();
    RemoveDeviceErrorStatus("DISPENSE_FAILED");
    RequestStatus();
}
