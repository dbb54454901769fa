// The coin recycler: construction, initialisation and the start-up sequence, port id,
// status requests and state handling, port and comm events, device and version
// information.
#include "MoneyControlsCoinRecycler.h"

#include <cstdarg>
#include <ctime>

#include "CaptureSupport.h"
#include "CashDeviceManager.h"
#include "CashIOImplBase.h"
#include "CassetteMapType.h"
#include "EventPacket.h"
#include "ParameterList.h"
#include "SerialDataPacket.h"
#include "SimpleEventPacket.h"
#include "StateDeviceThread.h"
#include "StateProcessingEngine.h"
#include "SupportFunc.h"
#include "ThesselFactory.h"
#include "ThreadBase.h"
#include "ThreadCancel.h"
#include "Torvik.h"

// A macro, so that __LINE__ is the line of the call; RecyclerLog takes the file name itself.
// RecyclerLog is a non-static member, so the macro works only inside the recycler's non-static
// methods.
#define MMC_LOG(level, ...) RecyclerLog(level, __LINE__, __VA_ARGS__)

namespace
{

// Stands for a port not found yet: GetPortID searches while m_PortID holds exactly this text, and
// ManagePortStatus does not take a packet with this port number as a real port.
const char kRecyclerAutoDetect[] = "Auto-detect";
// One string with the accepted port descriptions separated by semicolons, handed whole to the port
// search.
const char kRecyclerPortDescriptions[] =
    "Standard Coin Handler Port;Recycling Coin Handler Port;Coin Recycler Port;Non-Recycling Coin Handler Port";
// The timers the recycler handles, registered with the manager and killed at re-init.
const int kRecyclerTimers[] = {CashMachineTimers::CMC_MMC_REQ_MONEY_IN_TIMER,
                               CashMachineTimers::CMC_MMC_REQ_ACTIVITY_REGISTER_TIMER,
                               CashMachineTimers::CMC_MMC_REQ_SIMPLE_STATUS_TIMER,
                               CashMachineTimers::CMC_MMC_PENDING_DISPENSE_TIMER,
                               CashMachineTimers::CMC_MMC_PROCESS_QUEUE_TIMER,
                               CashMachineTimers::CMC_MMC_PURGE_CAROUSEL_TIMER,
                               CashMachineTimers::CMC_MMC_DELAY_DISPENSE_DETAIL_TIMER};

const char* RecyclerBoolText(bool bValue)
{
    return bValue ? "true" : "false";
}

} // namespace

// Leaves both halves marked offline and the start-up queued. The virtual calls made here run this
// class's own versions, even for a derived class.
MoneyControlsCoinRecycler::MoneyControlsCoinRecycler(DeviceThreadBase* pSource, const char* SubSystem,
                                                     const char* szUniqueName, const CoinRecyclerResponseWaits& waits)
    : CashDevice(pSource, SubSystem), m_Waits(waits)
{
    GenerateClassName("MoneyControlsCoinRecycler");
    SetAcceptorDeviceOnline(false);
    MMC_LOG(4, "MMC: SetAcceptorDeviceOnline(false)");
    SetDispenserDeviceOnline(false);
    MMC_LOG(4, "MMC: SetDispenserDeviceOnline(false)");
    m_IsAcceptor = true;
    m_IsDispenser = true;
    SetUniqueName(szUniqueName != nullptr ? szUniqueName : "");
    m_LastResponseTime = SupportFunc::GetCurrentTimeStamp();
    // These five methods share the signature (ParameterList*, bool) and are reached by the name
    // given here, so renaming a string changes what a caller must ask for.
    m_WorkerFunctions.AddMethodPointer("LampControl", &MoneyControlsCoinRecycler::LampControl, this);
    m_WorkerFunctions.AddMethodPointer("UpdateFirmware", &MoneyControlsCoinRecycler::UpdateFirmware, this);
    m_WorkerFunctions.AddMethodPointer("UpdateCoinSet", &MoneyControlsCoinRecycler::UpdateCoinSet, this);
    m_WorkerFunctions.AddMethodPointer("EmptyCoinSet", &MoneyControlsCoinRecycler::EmptyCoinSet, this);
    m_WorkerFunctions.AddMethodPointer("GenerateLogFile", &MoneyControlsCoinRecycler::GenerateLogFile, this);
    // Queued only: there is no transport yet; the first status request sends.
    InitializeLocalData();
}

MoneyControlsCoinRecycler::~MoneyControlsCoinRecycler()
{
    if (fpOutput != nullptr)
        std::fclose(fpOutput);
}

// Formats the text first and hands it on as one finished string. Without a capture object the
// message is dropped, so logging is possible at any stage of construction.
void MoneyControlsCoinRecycler::RecyclerLog(int nLevel, unsigned int nLine, const char* szFormat, ...)
{
    CaptureSupport* pCapture = GetCaptureSupport();
    if (pCapture == nullptr)
        return;
    va_list args;
    va_start(args, szFormat);
    zelkString strText;
    strText.FormatWithArgumentList(szFormat, args);
    va_end(args);
    // The text goes through "%s" because it may hold device or port data: a percent sign in it
    // would otherwise be read as a format code.
    pCapture->CaptureExt(static_cast<CaptureLevelType::ContainedValues>(nLevel), 0, __FILE__, nLine, "%s",
                         strText.c_str());
}

// Timers belong to the controlling thread; without one the request is dropped silently, as in
// KillRecyclerTimer.
void MoneyControlsCoinRecycler::SetRecyclerTimer(int nTimer, unsigned long ulLength)
{
    if (m_ControllingSource != nullptr)
        m_ControllingSource->TimerControl(SET_TIMER, static_cast<unsigned int>(nTimer), ulLength, 0, 1);
}

void MoneyControlsCoinRecycler::KillRecyclerTimer(int nTimer)
{
    if (m_ControllingSource != nullptr)
        m_ControllingSource->TimerControl(KILL_TIMER, static_cast<unsigned int>(nTimer), 0, 0, 0);
}

// Gives the queued start-up what it needs to be sent: the transport comes first, then its time-out
// and retry count, then the base initialisation. An exception shows only in the log, as the result
// is 0 either way.
long MoneyControlsCoinRecycler::Initialize()
{
    try
    {
        InitializeSupportObjects("GetNewSerialCashIOImpl");
        SetSerialIOTimeout(m_Waits.lResponseTimeoutMs);
        // The start-up queued by the constructor had no transport to take its retry count.
        SetSerialMaxRetryCount(m_Waits.lRetryCount);
        CashDevice::Initialize();
        m_cStoredCode = 0;
        m_cStoredFault = 0;
        unsigned int nKeptTotal = 0;
        // The filed total is read only when no tender is waiting to be booked. With 500 on file
        // and a waiting tender that brings the books to 700, reading 500 back would make the
        // device's 700 look like 200 of new money.
        if (m_vPendingMoneyIn.empty() && LoadLastAcceptedAmount(nKeptTotal))
            m_iLastAcceptedAmount = nKeptTotal;
        SetRespondedToStatusRequest(true);
        SetDeviceID('C');
        m_bCashCountingEnabled = true;
        if (m_Parent != nullptr)
        {
            // Registers this object for each timer in the list, so a timer added to the recycler
            // needs an entry there to be registered here and killed at re-initialisation.
            for (int nTimer : kRecyclerTimers)
                m_Parent->RegisterForTimerEvent(nTimer, this);
        }
        CassetteMapType* pMap = GetCassetteConfig("");
        if (pMap == nullptr)
            MMC_LOG(2, "MMC: Unable to load CassetteConfig Map");
        // The cast drops any fraction, so a factor below 1 becomes 0. Both that and a missing map
        // end as 1, which keeps the factor from being 0.
        m_iCoinReportFactor = pMap != nullptr ? static_cast<int>(pMap->GetDirectFactor()) : 0;
        if (m_iCoinReportFactor == 0)
            m_iCoinReportFactor = 1;
    }
    catch (...)
    {
        // With glibc, cancelling a thread unwinds it like an exception, which catch (...) also
        // stops. PassOn therefore comes before anything else in the handler; keep that order in
        // the other handlers too.
        ThreadCancel::PassOn();
        MMC_LOG(1, "MMC: Exception in Initialize");
    }
    return 0;
}

void MoneyControlsCoinRecycler::InitializeDevice(zelkString strInitializeString)
{
    try
    {
        m_PortID = strInitializeString;
        // Called for its side effect: it replaces the auto-detect text in m_PortID by the port
        // found; the result is not needed.
        GetPortID();
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        MMC_LOG(1, "MMC: Exception in InitializeDevice");
    }
}

// Searches until a port is found and then keeps it: a hit overwrites m_PortID, so later calls
// return it directly. After a miss the auto-detect text stays and is returned, and the next call
// searches again.
zelkString MoneyControlsCoinRecycler::GetPortID()
{
    if (m_PortID == kRecyclerAutoDetect)
    {
        zelkString sPort;
        bool bFound = false;
        {
            // The mutex is a static member of ThreadBase and so shared by all threads. The inner
            // block releases it before anything is logged.
            ZelkQuor::AutoLock<ZelkQuor::SyncMutex> lock(&ThreadBase::m_LockStrTok);
            bFound = SupportFunc::GetVirtualPortForDevice(kRecyclerPortDescriptions, sPort);
        }
        if (bFound)
        {
            MMC_LOG(3, "MMC: Virtual Port detected: %s", sPort.c_str());
            m_PortID = sPort;
        }
        else
            MMC_LOG(3, "MMC: Error detecting Virtual Port.");
    }
    return m_PortID;
}

// Runs from the constructor and again when a port comes back with a re-initialisation due. The old
// state is taken down before the new start-up is queued, so nothing left from before can be sent
// ahead of it.
void MoneyControlsCoinRecycler::InitializeLocalData()
{
    MMC_LOG(2, "MMC: ############ MoneyControlsCoinRecycler::InitializeLocalData() ##############");
    for (int nTimer : kRecyclerTimers)
        KillRecyclerTimer(nTimer);
    ClearGetLastDispenseError();
    // Must be tested before the flags are cleared further down. A flag still set here means the
    // device restarted during an update, which is reported as failed. In the constructor the flag
    // is false, so no message goes out.
    if (m_bDoneUpdatingFirmware)
    {
        SendCashDeviceHardwareMessage("FirmwareUpdateFailed_MoneyControlsCoinRecycler", "");
        MMC_LOG(2, "MMC: Device is re-initing while listing as in FirmwareUpdate.  Reporting failure and clearing "
                   "flags.");
        m_bDoneUpdatingFirmware = false;
    }
    ResetServiceState();
    ResetDeviceResponse();
    // Has to come before the start-up requests are added, or they would be thrown away with the
    // old ones.
    EmptyQueue();
    m_csCashDeviceClass = "Coin";
    SetSerialIOTimeout(m_Waits.lResponseTimeoutMs);
    SetSerialMaxRetryCount(m_Waits.lRetryCount);
    m_DeviceRespondedConst = CAD_COIN_ACCEPTOR_RESPONDED;

    // While this is set, InternalRequestStatus works off the queued start-up instead of adding to
    // it, and DetermineStateAction does not report the device as having responded.
    bInitilizing = true;
    m_sDeviceTime.clear();
    m_eHardwareStatus = CoinHandler_BUSY;
    m_bDispensing = m_bExternalAccepting = m_bAcceptorDeviceEnabled = m_bReEnablePendingInventory = false;
    // Clearing m_bWaitResponseLastMessage declares the line free. If it stayed set, the first
    // start-up request would wait for a reply to a request that no longer matters.
    m_bWaitResponseLastMessage = m_bReInitonErrorClear = m_bDoneUpdatingFirmware = m_bErrorDuringInit = false;
    m_bUpdateVersionInfo = m_bRequestVersionOnErrorClear = m_bProcessing = false;
    m_bCarouselMoving = m_bSingulatorMoving = m_bConveyorMoving = false;
    m_bProcessingLoadCup = m_bNewError = m_bWaitCarouselMoving = m_bWaitForPurgeCarousel = m_bFatalError = false;
    m_bRequestTotals = m_bWaitForPurgeComplete = m_bDisableAcceptingPending = m_bGeneratingLogFile = false;
    // Set so that the first totals report after a start-up counts as a change and is passed on.
    m_bInventoryChanged = true;
    m_sLampControl = MMCLampControl();

    m_IsRecycler = true;
    m_MaintainsCashPosition = true;
    ClearCashPositionDetail();

    m_sDeviceInfo = MMCDeviceInfo();
    m_vHopperInfo.clear();
    // The total last tendered survives a restart; the next total is tendered from it (from
    // the last tender still to be booked, if any).
    unsigned int nKeptTotal = 0;
    // The last waiting tender already includes the earlier ones: with totals 300 and 500 waiting,
    // counting goes on from 500. With none waiting and nothing on file it starts at 0.
    if (!m_vPendingMoneyIn.empty())
        m_iLastAcceptedAmount = m_vPendingMoneyIn.back().nTotal;
    else
        m_iLastAcceptedAmount = LoadLastAcceptedAmount(nKeptTotal) ? nKeptTotal : 0;
    m_nCashAmount = 0;
    m_iFirmwareUpdateType = 0;
    std::fill(std::begin(m_MMSDataPacket), std::end(m_MMSDataPacket), 0);

    // The start-up, in the device's order.
    AddQueueCommand(254, nullptr, 0, false, 0, false);
    AddQueueCommand(123, nullptr, 0, false, 0, false);
    AddQueueCommand(232, nullptr, 0, false, 0, false);
    RequestAcceptorManifestInfo(1);
    // The queue is first in, first out, so the braces give the sending order.
    for (int nHeader : {246, 245, 244, 242, 241, 192, 4, 247, 115})
        AddQueueCommand(static_cast<unsigned char>(nHeader), nullptr, 0, false, 0, false);
    unsigned char chClock[4];
    // The time is taken when the request is queued, not when it is sent, as seconds since 1970 cut
    // to 32 bits.
    Convert4byteLSBToMSBUnsignedInttoChar(static_cast<unsigned int>(std::time(nullptr)), chClock);
    AddQueueCommand(116, chClock, 4, false, 0, false);
    AddQueueCommand(115, nullptr, 0, false, 0, false);
    for (int nLamp = 1; nLamp <= 3; ++nLamp)
        ProcessLampControl(nLamp, 0);
    RequestAcceptorCoinID();
    RequestHopperBalance(-1);
}

// ---- Status ----

void MoneyControlsCoinRecycler::RequestStatus()
{
    try
    {
        MMC_LOG(4, "MMC:RequestStatus() Called,  RESS: %s, Set After Debug",
                RecyclerBoolText(m_bReturnExternalStatusRequest));
        // Set here and not in InternalRequestStatus, which keeps a status asked for from outside
        // apart from the recycler's own. The log line above shows the value from before.
        m_bReturnExternalStatusRequest = true;
        m_bForceRefreshOfHardwareDeviceStatus = true;
        if (m_HardwarePortOffline)
        {
            MMC_LOG(2, "Port offline at the time of the Request status...");
            MMC_LOG(4, "MMC: Calling ReportOfflineError()");
            ReportOfflineError();
            StateProcessingClient* pClient = m_Parent != nullptr ? m_Parent->StateProcessingClientPtr() : nullptr;
            // Needs the parent's state client, whose name the event carries. Without parent,
            // client or event the offline report above is all that happens.
            EventPacket* pEvent = pClient != nullptr ? ThesselFactory::GetThesselFactory()->GetNewEventPacket(
                                                           "EVT_DEVICE_STATUS", pClient->GetUniqueName().c_str())
                                                     : nullptr;
            if (pEvent != nullptr)
            {
                pEvent->AddCustomProperty("LogicalName", GetLogicalName().c_str());
                pEvent->AddCustomProperty("TargetDeviceClass",
                                          Torvik::GetShortClassName(GetClassName().c_str()).c_str());
                pEvent->AddCustomProperty("DeviceMedia", CashDeviceClass().c_str());
                pClient->PostMessage(pEvent, false);
            }
        }
        else if (m_bFatalError)
            MMC_LOG(2, "MMC:Device in Fatal Error at the time of the Request status...");
        else
            InternalRequestStatus();
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        MMC_LOG(1, "MMC: Exception in RequestStatus");
    }
}

// Adds a status request (123) without disturbing what is queued. After the start-up it sends only
// if the queue was empty, because otherwise the running exchange moves the queue on. During the
// start-up it adds 123 only to an empty queue, and sends the front request in either case, which
// is how the queued start-up first gets going.
void MoneyControlsCoinRecycler::InternalRequestStatus()
{
    // Read before anything is added, since afterwards the queue is no longer empty.
    const bool bWasEmpty = m_vCommandList.empty();
    if (!bInitilizing)
    {
        AddQueueCommand(123, nullptr, 0, false, 0, false);
        if (bWasEmpty)
            ProcessNextQueueCommand();
        return;
    }
    if (bWasEmpty)
        AddQueueCommand(123, nullptr, 0, false, 0, false);
    ProcessNextQueueCommand();
}

// True means that the status was asked for, not that the device answered; it is also returned for
// an offline port or a fatal error.
bool MoneyControlsCoinRecycler::SendRequestDispenseStatus()
{
    RequestStatus();
    return true;
}

// Ignores its parameters and takes the internal route, so the mark of an external status request
// stays as it was.
long MoneyControlsCoinRecycler::UpdateDispenseDetail(ParameterList*, bool)
{
    InternalRequestStatus();
    return 1;
}

long MoneyControlsCoinRecycler::UpdateStatus(ParameterList* pIn, bool bValidate)
{
    try
    {
        // A value here is the finished answer and ends the call before any state changes. Only
        // without one is "DeviceState" read from the parameters.
        if (const std::optional<long> answer = ReplyInputsAnswer(pIn, bValidate, "UpdateStatus"))
            return *answer;
        const DeviceStateEnum eState(pIn->ItemDataByName("DeviceState")->strValue.c_str());
        SetRespondedToStatusRequest(true);
        MMC_LOG(3, "MMC: UpdateStatus: %s", eState.StringOf().c_str());
        DetermineStateAction(eState);
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        MMC_LOG(1, "MMC: Exception in UpdateStatus");
    }
    return 0;
}

// Turns a reported state into actions. One device serves as acceptor and dispenser, so responses
// and errors are set for both halves together. States without a case do nothing more.
void MoneyControlsCoinRecycler::DetermineStateAction(DeviceStateEnum DeviceState)
{
    if (!bInitilizing && m_Parent != nullptr)
    {
        m_Parent->UpdateDevicesResponse(CAD_COIN_ACCEPTOR_RESPONDED, false);
        m_Parent->UpdateDevicesResponse(CAD_COIN_DISPENSER_RESPONDED, false);
    }
    // A machine already in error while the start-up still runs gets "CH_BUSY" as a placeholder;
    // PurgeBusyError removes it once a real fault is known. The switch below still runs
    // afterwards.
    if (bInitilizing && GetCashMachineState() == CashMachineStates::CMC_ERROR)
    {
        AddDeviceErrorDetail("CH_BUSY");
        SetAcceptorState(CashMachineDeviceAcceptorStateEnum::CMC_ACCEPTOR_ERROR);
        SetDispenserState(CashMachineDeviceDispenserStateEnum::CMC_DISPENSER_ERROR);
        MMC_LOG(2, "Coin Device is still initializing while in the error  state");
    }
    switch (DeviceState.Value())
    {
    case DeviceStateEnum::DEVICE_INITIALIZE:
        if (m_bAcceptorDeviceEnabled)
            MMC_LOG(2, "MMC: Coin Acceptor is ENABLED at Init Send Disable   status = %x",
                    deviceData.CAD_CoinAcceptorStatus);
        break;
    case DeviceStateEnum::DEVICE_DISABLE:
        DisableAcceptor();
        break;
    case DeviceStateEnum::DEVICE_ERROR:
        SetAcceptorState(CashMachineDeviceAcceptorStateEnum::CMC_ACCEPTOR_ERROR);
        SetDispenserState(CashMachineDeviceDispenserStateEnum::CMC_DISPENSER_ERROR);
        if (m_Parent != nullptr)
        {
            // The manager's fail flags are set before the error is sent, so whoever handles the
            // error finds them in place.
            m_Parent->SetAcceptorFail(true);
            m_Parent->SetDispenserFail(true);
            m_Parent->SetForceCashMaint(true);
        }
        SendCashDeviceError("");
        break;
    default:
        break;
    }
}

// Opens a new round of status answers: the pending errors go together with the response marks, so
// that old faults are not reported again. The parent may be null, as this also runs from the
// constructor.
void MoneyControlsCoinRecycler::ResetDeviceResponse()
{
    if (m_Parent != nullptr)
    {
        m_Parent->ClearDevicesResponse(448);
        m_Parent->ClearDevicesResponse(3584);
    }
    m_vErrorList.clear();
    SetRespondedToStatusRequest(false);
}

// The status byte is not looked at here; the device's error replies are handled by
// ProcessErrorStatusReply.
bool MoneyControlsCoinRecycler::ProcessErrorStatus(unsigned char)
{
    return false;
}

// ---- Port and comm events ----

bool MoneyControlsCoinRecycler::ManagePortStatus(EventPacket* pData)
{
    if (pData == nullptr)
        return false;
    if (!m_HardwarePortOffline || pData->GetPacketID() != EventPacket::DEVICE_CONNECTED_PACKET_ID)
        return CashDevice::ManagePortStatus(pData);
    MMC_LOG(3, "MMC: ManagePortStatus: Packet ( DEVICE_CONNECTED_PACKET_ID ) Received : %s",
            pData->GetPacketID().c_str());
    MMC_LOG(4, "MMC: ManagePortStatus: Setting bOfflinePrior = true");
    const bool bResult = CashDevice::ManagePortStatus(pData);
    // The start-up below is sent at once: the transport must know the comm thread that
    // reported the port, or it drops the first request and the queue waits for nothing.
    SerialDataPacket* pSerial = dynamic_cast<SerialDataPacket*>(pData);
    if (pSerial != nullptr && m_CashIOImpl != nullptr && !pSerial->GetPortNum().empty() &&
        pSerial->GetPortNum() != kRecyclerAutoDetect)
        m_CashIOImpl->SetTargetThreadID(pSerial->GetSourceName());
    // Read again because the base call may have changed it; if the port still counts as offline,
    // nothing is sent.
    if (!m_HardwarePortOffline)
    {
        // The flag is cleared first, so one request gives one re-initialisation. Without it, a
        // finished start-up leads to a status request, while an unfinished one sends nothing here.
        if (m_ReInitializeOnNextOnlineStatus)
        {
            m_ReInitializeOnNextOnlineStatus = false;
            InitializeLocalData();
            // Must follow InitializeLocalData, which clears this flag.
            m_bRequestVersionOnErrorClear = true;
            ProcessNextQueueCommand();
        }
        else if (!bInitilizing)
            RequestStatus();
    }
    return bResult;
}

// The base sees the packet first. The recycler adds the offline report on a disconnect and its own
// handling of comm errors, which count as handled whatever their text.
bool MoneyControlsCoinRecycler::ProcessGenericPacket(EventPacket* pData)
{
    if (pData == nullptr)
        return false;
    // Kept from before the base call, which may set the flag itself. Comparing with the old value
    // reports a disconnect only when the port was online until then.
    const bool bWasOffline = m_HardwarePortOffline;
    const bool bHandled = CashDevice::ProcessGenericPacket(pData);
    const zelkString sId = pData->GetPacketID();
    if (!bWasOffline && sId == EventPacket::COMM_DISCONNECTED_PACKET_ID)
    {
        MMC_LOG(4, "MMC: Calling ReportOfflineError()");
        ReportOfflineError();
    }
    // Stands after the offline report, so a disconnect that the base has handled is still
    // reported.
    if (bHandled)
        return true;
    if (sId != EventPacket::COMM_ERROR_PACKET_ID)
        return false;
    SimpleEventPacket* pError = dynamic_cast<SimpleEventPacket*>(pData);
    if (pError == nullptr)
    {
        MMC_LOG(2, "Unknown COMM_ERROR received");
        return true;
    }
    const zelkString sText = pError->GetData();
    MMC_LOG(2, "COMM_ERROR received: %s", sText.c_str());
    // The comm thread has used up its retries. Other error texts are only logged; this one stops
    // all polling and drops the queue, because the requests behind the failed one would find the
    // same silent device.
    if (sText == "ERROR_NO_DEVICE_RESPONSE")
    {
        // No reply will come to clear this any more; left set, it would block every later request.
        m_bWaitResponseLastMessage = false;
        EmptyQueue();
        m_bReEnablePendingInventory = false;
        if (m_bExternalAccepting)
        {
            KillRecyclerTimer(CashMachineTimers::CMC_MMC_REQ_MONEY_IN_TIMER);
            m_bExternalAccepting = false;
        }
        if (m_bDispensing)
        {
            m_bDispensing = false;
            KillRecyclerTimer(CashMachineTimers::CMC_MMC_REQ_ACTIVITY_REGISTER_TIMER);
        }
        KillRecyclerTimer(CashMachineTimers::CMC_MMC_REQ_SIMPLE_STATUS_TIMER);
        KillRecyclerTimer(CashMachineTimers::CMC_MMC_PENDING_DISPENSE_TIMER);
        KillRecyclerTimer(CashMachineTimers::CMC_MMC_PROCESS_QUEUE_TIMER);
        MMC_LOG(4, "MMC: Calling ReportOfflineError()");
        ReportOfflineError();
    }
    return true;
}

// ---- Device and version information ----

void MoneyControlsCoinRecycler::RequestMMCDeviceInfo()
{
    RequestHopperAuditCount();
    RequestCoinBoxAuditCount(false);
    RequestCoinIssue();
    for (int nItem : {7, 6, 8, 5})
        RequestHopperManifestInfo(nItem);
    RequestAcceptorManifestInfo(5);
    RequestAcceptorManifestInfo(12);
    if (m_sDeviceInfo.bRecycler)
        RequestAcceptorManifestInfo(9);
    RequestHopperManifestInfo(1);
    // The maximum inventory is updated here only when the manager does not track the cash, or when
    // there is no manager.
    if (m_Parent == nullptr || !m_Parent->GetCashTrackingEnabled())
    {
        UpdateMaxHopperInventory();
        MMC_LOG(4, "MMC: Initializing device UpdateMaxHopperInventory");
    }
    AddQueueCommand(124, nullptr, 0, false, 0, false);
}

// One request per known coin, none for an empty table. Coin 3 is asked for with the bytes 243 and
// 3; the number travels as one byte, so it must lie within 0 to 255.
void MoneyControlsCoinRecycler::RequestCoinIssue()
{
    for (const MMCCoinData& coin : m_vCoinID)
    {
        const unsigned char chData[2] = {243, static_cast<unsigned char>(coin.iNumber)};
        AddQueueCommand(96, chData, 2, false, 0, false);
    }
    MMC_LOG(4, "MMC: Called RequestCoinIssue, added all items to queue");
}

// Publishes what earlier replies have left in the tables without waiting for the device, then
// queues one more manifest request. Values not received yet go out as their defaults.
void MoneyControlsCoinRecycler::RequestVersionInfo()
{
    try
    {
        m_bUpdateVersionInfo = true;
        m_bRequestVersionOnErrorClear = false;
        AddVersionInfo("ControllerFirmware", m_sDeviceInfo.sSoftwareRevision.c_str());
        AddVersionInfo("AcceptorFirmware", m_sDeviceInfo.sAcceptorSoftwareRevision.c_str());
        AddVersionInfo("BootLoaderFirmware", m_sDeviceInfo.sBootLoaderFirmware.c_str());
        AddVersionInfo("IsRecycler", RecyclerBoolText(m_sDeviceInfo.bRecycler));
        // Slots 1 to 8 are always written, so a hopper that is not there shows as blank entries
        // rather than missing ones.
        for (int nHopper = 1; nHopper <= 8; ++nHopper)
        {
            const MMCHopperData hopper = FindHopperbyNumber(nHopper);
            zelkString sKey;
            // A failed lookup returns a record with number -1, so the comparison tells a real
            // hopper from a blank one.
            if (hopper.iNumber == nHopper)
            {
                sKey.Format("Hopper-%d-Denomination", nHopper);
                AddVersionInfo(sKey.c_str(), hopper.sHopperDenomination.c_str());
                sKey.Format("Hopper-%d-Firmware", nHopper);
                AddVersionInfo(sKey.c_str(), hopper.sFirmware.c_str());
                continue;
            }
            // The formats give keys such as "Hopper-3-Level". The level is blanked only for an
            // absent hopper; for one that is present this loop writes no level.
            for (const char* szEntry : {"Hopper-%d-Denomination", "Hopper-%d-Firmware", "Hopper-%d-Level"})
            {
                sKey.Format(szEntry, nHopper);
                AddVersionInfo(sKey.c_str(), "");
            }
        }
        for (const MMCCoinData& coin : m_vCoinID)
        {
            zelkString sKey;
            zelkString sIssue;
            sKey.Format("ISSUE-%s", coin.sCoinInfo.c_str());
            // Padded with zeros to five digits: issue 12 becomes "00012".
            sIssue.Format("%05d", coin.iIssue);
            AddVersionInfo(sKey.c_str(), sIssue.c_str());
        }
        MMC_LOG(3, "MMC: Requesting the Hopper High Low Balance");
        // Same rule as in InternalRequestStatus: with other requests queued, the exchange under
        // way brings this one to its turn.
        const bool bWasEmpty = m_vCommandList.empty();
        RequestHopperManifestInfo(6);
        if (bWasEmpty)
            ProcessNextQueueCommand();
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        MMC_LOG(1, "MMC: Exception in RequestVersionInfo");
    }
}

// Returns the flag as last set; the device is not asked.
bool MoneyControlsCoinRecycler::TotalsAreStale()
{
    return m_StaleTotalsPresent;
}
