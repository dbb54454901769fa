/*
 * Gives a cash device its common behaviour: it holds the online, enabled and initialized status of
 * an acceptor side and a dispenser side, the device's errors and warnings, and the transport its
 * commands go through. Incoming connection packets point the transport at the thread that sent
 * them; replies reach the worker methods by the names registered at construction. Many operations
 * here do nothing or give a fixed answer, and stand for a device that does not replace them. The
 * device owns its transport, and joins and leaves its manager through SetParent alone.
 */
#include "CashDevice.h"
#include "SerialCashIOImpl.h"

#include <algorithm>
#include <cstdarg>

#include "CaptureSupport.h"
#include "CashDeviceManager.h"
#include "CashIOImplBase.h"
#include "CassetteDefinitionType.h"
#include "CassetteMapType.h"
#include "EventPacket.h"
#include "ParameterList.h"
#include "SerialDataPacket.h"
#include "StateDeviceThread.h"
#include "StateProcessingEngine.h"
#include "StatusDetailType.h"
#include "ThesselFactory.h"
#include "Torvik.h"
#include "ValueLookupBase.h"
#include "nls.h"
#include "WendralFactory.h"
#include "XMLDataWrapper.h"

// Passes on the file and line where the macro is written, which a plain call inside a helper would
// lose. It calls a member, so it works only inside the class's own methods.
#define CASH_LOG(level, ...) CashLog(level, __FILE__, __LINE__, __VA_ARGS__)

namespace
{

const char* CashDeviceBoolText(bool bValue)
{
    return bValue ? "true" : "false";
}

// A document of the base's template with that data query; null when none can be made.
XMLDataWrapper* CashDeviceTemplateDocument(const char* szTemplate, const char* szQuery)
{
    XMLDataWrapper* pDoc = ThesselFactory::GetThesselFactory()->GetNewXMLDataWrapper();
    if (pDoc == nullptr)
        return nullptr;
    pDoc->LoadFromXML(szTemplate);
    pDoc->SetDataAccessQuery(szQuery);
    return pDoc;
}

} // namespace

CashDevice::CashDevice(DeviceThreadBase* pSource, const char* SubSystem)
    : FrameworkDeviceBase(pSource, SubSystem),
      m_nls(ThesselFactory::GetThesselFactory()->GetNewCNLS(false)),
      m_Parent(nullptr),
      m_AcceptorDeviceStatus(true),
      m_DispenserDeviceStatus(true),
      m_CashDevices(false),
      m_RespondedToStatusRequest(false),
      m_RespondedToDiagRequest(false),
      m_DeviceErrorList(true),
      m_DeviceWarningList(true),
      m_DeviceRespondedConst(CAD_BILL_ACCEPTOR_RESPONDED),
      m_WorkingData("CashDevicesData"),
      m_PersistData("PersistedCashData"),
      m_Templates("CashMachineTemplates"),
      m_CashIOImpl(nullptr),
      m_IsAcceptor(false),
      m_IsDispenser(false),
      m_IsRecycler(false),
      m_IsMultipath(true),
      m_MaintainsCashPosition(false),
      m_MaxCoinDispense(99),
      m_bRetryAllowed(false),
      m_bDispenseDetailPending(false),
      m_bIgnoreNextDisenseCommand(false),
      m_SystemNumericFormat("standard"),
      m_DispensedValue(0),
      m_sLocale("en_US"),
      m_DispenseBusyCount(0),
      m_bSendUpdatedTotalsOnChange(false)
{
    m_AlternateStatusPacketSource.reset(CashDeviceTemplateDocument(Basic_Status_Template, "//DeviceStatus"));
    m_AlternateErrorPacketSource.reset(CashDeviceTemplateDocument(Basic_Error_Template, "//DeviceError"));
    InitializeLocalData();
    // Read after InitializeLocalData, which sets the same two members to "standard" and "en_US"
    // and would overwrite what the options give. An option that is absent leaves that default, and
    // m_nls is set up last, from the final values.
    if (ValueLookupBase* pOptions = Torvik::GetSystemConfigOptions())
    {
        zelkString sValue;
        zelkString sSource;
        if (pOptions->GetStringValue("CurrencyFormatCommand", sValue, sSource))
            m_SystemNumericFormat = sValue;
        if (pOptions->GetStringValue("DefaultLocaleID", sValue, sSource))
            m_sLocale = sValue;
    }
    m_nls->Init(m_sLocale.c_str(), m_SystemNumericFormat.c_str());
}

CashDevice::~CashDevice()
{
    CASH_LOG(2, "CashDevice::Deleting Cash Device Object");
    // Leaves the manager while the object is still whole, so that ForgetMember gets a pointer to a
    // live device; the transport goes after.
    SetParent(nullptr);
    delete m_CashIOImpl;
    m_CashIOImpl = nullptr;
}

// Registers the workers by name and puts the working values back to their defaults. While the
// constructor runs, the device is neither acceptor nor dispenser, so the two online calls only log
// and SetDeviceInitialized changes nothing.
void CashDevice::InitializeLocalData()
{
    m_WorkerFunctions.AddMethodPointer("UpdateStatus", &CashDevice::UpdateStatus, this);
    m_WorkerFunctions.AddMethodPointer("DeviceBusy", &CashDevice::DeviceBusy, this);
    m_WorkerFunctions.AddMethodPointer("ConfigResponse", &CashDevice::ConfigResponse, this);
    m_WorkerFunctions.AddMethodPointer("DispenseResponse", &CashDevice::DispenseResponse, this);
    m_WorkerFunctions.AddMethodPointer("UnsolicitedStatus", &CashDevice::UnsolicitedStatus, this);
    m_WorkerFunctions.AddMethodPointer("CommandReject", &CashDevice::CommandReject, this);
    m_WorkerFunctions.AddMethodPointer("UpdateDispenseDetail", &CashDevice::UpdateDispenseDetail, this);
    // UpdateCashPositionDetail is overloaded; the cast picks the version with a worker's
    // signature, as the bare name would be ambiguous.
    m_WorkerFunctions.AddMethodPointer(
        "UpdateCashPositionDetail",
        static_cast<long (CashDevice::*)(ParameterList*, bool)>(&CashDevice::UpdateCashPositionDetail), this);
    GenerateClassName("CashDevice");
    m_Config.Initialize("CashDevicesConfig", Torvik::GetSystemConfigOptions());
    m_RespondedToStatusRequest = false;
    m_RespondedToDiagRequest = false;
    m_MaxCoinDispense = 99;
    m_bRetryAllowed = false;
    m_bIgnoreNextDisenseCommand = false;
    m_bDispenseDetailPending = false;
    m_DispensedValue = 0;
    m_SystemNumericFormat = "standard";
    m_sLocale = "en_US";
    m_IsMultipath = true;
    // Inside the constructor these are this class's own versions, and there is no parent
    // yet to tell.
    CashDevice::SetAcceptorDeviceOnline(false);
    CashDevice::SetDispenserDeviceOnline(false);
    // Has to follow SetDispenserDeviceOnline, which sets it for a dispenser. The false given here
    // is only a starting value and no word from the hardware, so DispenserToldOffline must not
    // count it.
    m_bDispenserOnlineTold = false;
    CashDevice::SetAcceptorDeviceEnabled(false);
    CashDevice::SetDispenserDeviceEnabled(false);
    CashDevice::SetDeviceInitialized(false);
    m_CashDevices.InitializeConfig("CashDevices", Torvik::GetSystemConfigOptions());
    // A configuration that does not load is logged and no more: the device is still made, and
    // Initialize tests for missing cassette definitions itself.
    if (!m_CashDevices.Valid())
        CASH_LOG(2, "Error Loading Cash Devices Config: %s", m_CashDevices.GetLastError().c_str());
}

// Formats the line first and hands the result on as the argument of "%s", so a percent sign inside
// a port name or an error text is not taken for a format a second time. Without capture support
// the line is dropped before any formatting.
void CashDevice::CashLog(int nLevel, const char* szFile, unsigned int nLine, const char* szFormat, ...)
{
    CaptureSupport* pCapture = GetCaptureSupport();
    if (pCapture == nullptr)
        return;
    va_list args;
    va_start(args, szFormat);
    zelkString strText;
    strText.FormatWithArgumentList(szFormat, args);
    va_end(args);
    // The caller's file and line: the place that logged it.
    pCapture->CaptureExt(static_cast<CaptureLevelType::ContainedValues>(nLevel), 0, szFile, nLine, "%s",
                         strText.c_str());
}

// Null when the device is not run by a StateDeviceThread, so callers have to test the result.
DataStorageContainer* CashDevice::PersistedContainer()
{
    StateDeviceThread* pThread = GetControlingPtr();
    return pThread != nullptr ? pThread->GetContainer(m_PersistData.c_str(), false) : nullptr;
}

// The opening step shared by the reply workers. No value means the inputs fit and the worker goes
// on; a value is what the worker returns at once: 0 for inputs that do not fit, 1 when only a
// validation was asked. Inputs are checked in both cases, so a validation of bad inputs gives 0.
std::optional<long> CashDevice::ReplyInputsAnswer(ParameterList* pIn, bool bValidate, const char* szWorker,
                                                  bool bWithState)
{
    ParameterList expected;
    expected.Add(static_cast<EventPacket*>(nullptr), "EventPacket");
    if (bWithState)
        expected.Add(zelkString(), "DeviceState");
    zelkString strError;
    if (!SupportFunc::ValidateInputs(&expected, pIn, strError))
    {
        CASH_LOG(2, "Invalid Parameters specified for %s.  Error = %s", szWorker, strError.c_str());
        return 0;
    }
    if (bValidate)
        return 1;
    return std::nullopt;
}

// ---- Replaced operations of the device base ----

bool CashDevice::ProcessSerialData(SerialDataPacket* pData)
{
    // The base handles the packet first and its result is what the caller gets; setting the
    // transport's target below never changes it.
    const bool bResult = FrameworkDeviceBase::ProcessSerialData(pData);
    if (pData != nullptr && pData->GetPacketID() == EventPacket::DEVICE_CONNECTED_PACKET_ID)
    {
        const zelkString sPort = pData->GetPortNum();
        // Only a packet that names a settled port sets the target: one without a port, or still at
        // "Auto-detect", leaves the transport's target as it was.
        if (!sPort.empty() && sPort != "Auto-detect")
        {
            if (m_CashIOImpl != nullptr)
                m_CashIOImpl->SetTargetThreadID(pData->GetSourceName());
            else
                CASH_LOG(2, "Connected msg received from port [%s], but no cash io impl loaded!!!",
                         pData->GetSourceName().c_str());
        }
    }
    return bResult;
}

// Takes the two connection packets and answers true for them even when no transport is loaded to
// be told; for null or another packet it answers false, leaving it to the caller.
bool CashDevice::ProcessGenericPacket(EventPacket* pData)
{
    if (pData == nullptr)
        return false;
    const zelkString sId = pData->GetPacketID();
    if (sId == EventPacket::COMM_CONNECTED_PACKET_ID)
    {
        const zelkString sConnection = pData->GetCustomPropertyValue("ConnectionId");
        const zelkString sPort = pData->GetCustomPropertyValue("PortNum");
        CASH_LOG(3, "Connected Message Handled by cash device[%s]: connection = %s, port = %s",
                 GetLogicalName().c_str(), sConnection.c_str(), sPort.c_str());
        // Cleared before the port is looked at, so the connection counts as back even when the
        // packet does not lead to a new target.
        m_HardwarePortOffline = false;
        if (m_CashIOImpl != nullptr && (!sPort.empty() || !sConnection.empty()) && sPort != "Auto-detect")
            m_CashIOImpl->SetTargetThreadID(pData->GetSourceName());
        else
            CASH_LOG(2, "Connected msg received from port [%s], but no cash io impl loaded!!!",
                     pData->GetSourceName().c_str());
        return true;
    }
    if (sId == EventPacket::COMM_DISCONNECTED_PACKET_ID)
    {
        const zelkString sConnection = pData->GetCustomPropertyValue("ConnectionId");
        const zelkString sPort = pData->GetCustomPropertyValue("PortNum");
        CASH_LOG(3, "Disconnected Message Handled by cash device[%s]: connection = %s, port = %s",
                 GetLogicalName().c_str(), sConnection.c_str(), sPort.c_str());
        // Set whether or not a transport is held. Unlike a connect, a disconnect sets the target
        // without looking at the port or the connection it names.
        m_HardwarePortOffline = true;
        if (m_CashIOImpl != nullptr)
            m_CashIOImpl->SetTargetThreadID(pData->GetSourceName());
        else
            CASH_LOG(2, "Disconnected Connected msg received from port [%s], but no cash io impl loaded!!!",
                     pData->GetSourceName().c_str());
        return true;
    }
    return false;
}

bool CashDevice::SavesXmlEventWhole(XMLEventPacket*)
{
    return false;
}

bool CashDevice::ProcessDirectXMLPacket(XMLEventPacket*)
{
    return false;
}

void CashDevice::GetDeviceList(ParameterList& pList)
{
    const zelkString sName = GetLogicalName();
    pList.Add(sName.c_str(), sName.c_str());
}

bool CashDevice::SimpleDevice(const char*, const char*)
{
    return false;
}

zelkString CashDevice::GetSourceProxyName(const char*, const char*)
{
    // The caller's two names are ignored: the device stands as its own single entry, under the
    // same name GetDeviceList gives for both key and value.
    const zelkString sName = GetLogicalName();
    return FrameworkDeviceBase::GetSourceProxyName(sName.c_str(), sName.c_str());
}

// ---- Added operations ----

StateDeviceThread* CashDevice::GetControlingPtr()
{
    // Null when there is no controlling source and also when it is another kind of thread, so one
    // test of the result covers both.
    return dynamic_cast<StateDeviceThread*>(m_ControllingSource);
}

// The old parent is told while m_Parent still names it, and the new one only after m_Parent names
// it. If AdoptMember calls back here with the same parent, the first test ends it at once. Null
// takes the device out without joining another.
void CashDevice::SetParent(CashDeviceManager* pObj)
{
    if (pObj == m_Parent)
        return;
    // The manager is its own parent: it neither leaves nor joins itself.
    if (m_Parent != nullptr && m_Parent != this)
        m_Parent->ForgetMember(this);
    m_Parent = pObj;
    if (pObj != nullptr && pObj != this)
        pObj->AdoptMember(this);
}

void CashDevice::SetDeviceInitialization() {}
void CashDevice::ResetAcceptor() {}
void CashDevice::ResetDispenser() {}

long CashDevice::EnableAcceptor()
{
    return 0;
}

long CashDevice::DisableAcceptor()
{
    return 0;
}

long CashDevice::ResetCashInputSequence()
{
    return 0;
}

long CashDevice::EndCashInputSequence()
{
    return 0;
}

long CashDevice::EnableDispenser()
{
    return 0;
}

long CashDevice::DisableDispenser()
{
    return 0;
}

long CashDevice::ProcessCashHardwareCommand(const zelkString&, const zelkString&)
{
    // The one default among these that is not 0: a caller can tell a command no device took from
    // one that ran with nothing to report.
    return -1;
}

bool CashDevice::GetAcceptorDeviceOnline()
{
    return m_AcceptorDeviceStatus.GetOnline();
}

// A device that is no acceptor keeps its status whatever is passed, and still answers 1.
long CashDevice::SetAcceptorDeviceOnline(bool bVal)
{
    if (m_IsAcceptor)
    {
        CASH_LOG(4, "Setting acceptor online status to %s", CashDeviceBoolText(bVal));
        m_AcceptorDeviceStatus.SetOnline(bVal);
    }
    else
        CASH_LOG(4, "Not an acceptor: acceptor online status not set");
    // Only the failure is passed up. Coming back online does not withdraw it here, so a parent
    // once told true is not told false by this method.
    if (m_Parent != nullptr && !m_AcceptorDeviceStatus.GetOnline() && m_IsAcceptor)
        m_Parent->SetAcceptorFail(true);
    return 1;
}

bool CashDevice::GetDispenserDeviceOnline()
{
    return m_DispenserDeviceStatus.GetOnline();
}

long CashDevice::SetDispenserDeviceOnline(bool bVal)
{
    if (m_IsDispenser)
    {
        CASH_LOG(4, "Setting dispenser online status to %s", CashDeviceBoolText(bVal));
        m_DispenserDeviceStatus.SetOnline(bVal);
        // Set for an online and an offline word alike: it marks that the stored status now comes
        // from a caller's word and is not the starting value.
        m_bDispenserOnlineTold = true;
        // A dispenser found well again after it was told offline is told back, and its
        // OFFLINE is not told again with its next errors.
        if (bVal && HoldsDeviceError("OFFLINE"))
        {
            // Taken out before the word goes: BackOnlineNotTold goes by the missing entry to know
            // that it has to be put back. Since the entry is gone, a second online answer sends
            // nothing.
            RemoveDeviceErrorStatus("OFFLINE");
            SendCashDeviceErrorNaming("", {{"ErrorKey", "BACK_ONLINE"}});
        }
    }
    else
        CASH_LOG(4, "Not a dispenser: dispenser online status not set");
    if (m_Parent != nullptr && !m_DispenserDeviceStatus.GetOnline() && m_IsDispenser)
        m_Parent->SetDispenserFail(true);
    return 1;
}

// Three cases, two answers: nobody has spoken yet gives false although the stored status is
// offline, told offline gives true, told online gives false. A device that is no dispenser gives
// false.
bool CashDevice::DispenserToldOffline()
{
    return m_IsDispenser && m_bDispenserOnlineTold && !m_DispenserDeviceStatus.GetOnline();
}

void CashDevice::OfflineTold()
{
    // While the device is offline, the OFFLINE just told is right. While the entry is still held,
    // SetDispenserDeviceOnline will send BACK_ONLINE by itself at the next good answer. Only a
    // dispenser that is online with no entry left needs the extra word, as nothing else would send
    // it.
    if (!m_IsDispenser || !m_DispenserDeviceStatus.GetOnline() || HoldsDeviceError("OFFLINE"))
        return;
    CASH_LOG(2, "%s: its OFFLINE, posted before it was found well, was told after its word that it is back: told back "
                "online again",
             GetLogicalName().c_str());
    SendCashDeviceErrorNaming("", {{"ErrorKey", "BACK_ONLINE"}}, true);
}

void CashDevice::BackOnlineNotTold()
{
    // With the entry still held there is nothing to restore, and a second one would leave OFFLINE
    // in the list twice. Once restored, the next SetDispenserDeviceOnline(true) finds it and sends
    // BACK_ONLINE again.
    if (!m_IsDispenser || HoldsDeviceError("OFFLINE"))
        return;
    CASH_LOG(2, "%s: its word that it is back online could not be saved and was not told: it is told back with its "
                "next answer that finds it well",
             GetLogicalName().c_str());
    // Held again as it was before the answer, not told again: the application holds it already.
    AddDeviceErrorDetail("OFFLINE", nullptr, nullptr, nullptr, false);
}

// Compares the whole status text, so the key has to be written exactly as it was added. Entries
// that come back null are passed over.
bool CashDevice::HoldsDeviceError(const char* szKey)
{
    for (int n = 0; n < m_DeviceErrorList.GetStatusDetailLength(); ++n)
    {
        StatusDetailType* pDetail = m_DeviceErrorList.GetStatusDetail(n);
        if (pDetail != nullptr && pDetail->GetStatus() == szKey)
            return true;
    }
    return false;
}

// True when at least one error is held and each one held is among the keys; not all keys need to
// be held. With the key "OFFLINE" alone, a list of OFFLINE gives true, and OFFLINE beside another
// error gives false.
bool CashDevice::HoldsOnlyDeviceErrors(std::initializer_list<const char*> keys)
{
    const int nHeld = m_DeviceErrorList.GetStatusDetailLength();
    for (int n = 0; n < nHeld; ++n)
    {
        StatusDetailType* pDetail = m_DeviceErrorList.GetStatusDetail(n);
        const auto named = [pDetail](const char* szKey) { return pDetail->GetStatus() == szKey; };
        // The null test has to stand first: the lambda reads through pDetail as soon as none_of
        // calls it.
        if (pDetail == nullptr || std::none_of(keys.begin(), keys.end(), named))
            return false;
    }
    // Without this an empty list would pass, as the loop finds nothing to object to.
    return nHeld > 0;
}

bool CashDevice::GetAcceptorDeviceEnabled()
{
    return m_AcceptorDeviceStatus.GetEnabled();
}

// Unlike the online setter, this one stores the value without asking whether the device is an
// acceptor, and tells the parent nothing. The dispenser's version below does the same.
long CashDevice::SetAcceptorDeviceEnabled(bool bVal)
{
    m_AcceptorDeviceStatus.SetEnabled(bVal);
    return 1;
}

bool CashDevice::GetDispenserDeviceEnabled()
{
    return m_DispenserDeviceStatus.GetEnabled();
}

long CashDevice::SetDispenserDeviceEnabled(bool bVal)
{
    m_DispenserDeviceStatus.SetEnabled(bVal);
    return 1;
}

bool CashDevice::GetDeviceInitialized()
{
    // One side is enough: a device that both accepts and dispenses counts as initialized as soon
    // as either side is.
    return m_AcceptorDeviceStatus.GetInitialized() || m_DispenserDeviceStatus.GetInitialized();
}

// A device with neither role set keeps its status, so the roles have to be known before this is
// called for it to have an effect.
void CashDevice::SetDeviceInitialized(bool bVal)
{
    if (m_IsAcceptor)
        m_AcceptorDeviceStatus.SetInitialized(bVal);
    if (m_IsDispenser)
        m_DispenserDeviceStatus.SetInitialized(bVal);
}

void CashDevice::SetRespondedToDiagRequest(bool bVal)
{
    m_RespondedToDiagRequest = bVal;
}

bool CashDevice::GetRespondedToDiagRequest()
{
    return m_RespondedToDiagRequest;
}

void CashDevice::SetRespondedToStatusRequest(bool bVal)
{
    m_RespondedToStatusRequest = bVal;
}

bool CashDevice::GetRespondedToStatusRequest()
{
    return m_RespondedToStatusRequest;
}

// Makes or changes the transport. The new one is asked for before the old one is let go, so a
// failure at either step leaves the device with a working pointer to what it had.
void CashDevice::InitializeSupportObjects(const char* szFactoryMethod)
{
    WendralFactory* pFactory = FactoryBase::LoadFactory<WendralFactory>("WendralFactory");
    if (pFactory == nullptr)
    {
        // Without the devices factory no transport can be made; the one held stays.
        CASH_LOG(1, "Cannot load the devices factory 'WendralFactory': no cash transport '%s'",
                 szFactoryMethod != nullptr ? szFactoryMethod : "");
        return;
    }
    CashIOImplBase* pNew = pFactory->GetNewCashIOImplHandler(szFactoryMethod, this);
    if (pNew == nullptr)
    {
        // A refused name changes nothing: the transport held stays.
        CASH_LOG(2, "%s", pFactory->GetLastError().c_str());
        return;
    }
    // The factory may answer with the very transport already held; deleting it then would leave
    // m_CashIOImpl pointing at freed memory.
    if (pNew != m_CashIOImpl)
    {
        delete m_CashIOImpl;
        m_CashIOImpl = pNew;
    }
}

void CashDevice::RequestStatus() {}

// Clears the dispensed amount and takes the coin limit from the first cassette map of type "Coin"
// in the configured currency. Later maps of that kind are not looked at, and with none found the
// limit stays as it was, 99 from the start.
long CashDevice::Initialize()
{
    ResetDispensedAmount();
    CassetteDefinitionType* pCassettes = m_CashDevices.GetCassetteDefinition();
    if (pCassettes != nullptr)
    {
        const zelkString sCurrency = CashOption("CashDeviceCurrency");
        for (int nIndex = 0; nIndex < pCassettes->GetCassetteMapLength(); ++nIndex)
        {
            CassetteMapType* pMap = pCassettes->GetCassetteMap(nIndex);
            if (pMap != nullptr && pMap->GetType() == "Coin" && pMap->GetCurrency() == sCurrency)
            {
                m_MaxCoinDispense = pMap->GetMaxDispense();
                break;
            }
        }
    }
    return 1;
}

void CashDevice::ProcessTimerEvent(CashMachineTimers)
{
    CASH_LOG(2, "ProcessTimerEvent Base Called");
}

zelkString CashDevice::CashDeviceClass()
{
    return m_csCashDeviceClass;
}

void CashDevice::RequestDeviceManagedTotals() {}

bool CashDevice::TotalsAreStale()
{
    return false;
}

zelkString CashDevice::ProcessEventPacket(EventPacket*)
{
    return zelkString();
}

CashMachineDeviceStartupEvent CashDevice::GetDeviceRespondedConst()
{
    return m_DeviceRespondedConst;
}

// Without an engine it logs and gives a default-made state, so callers always get an object.
// CurrentEngineState below is the quiet form: it gives the engine's own text, empty when there is
// no engine.
CashMachineStates CashDevice::GetCashMachineState()
{
    StateProcessingEngine* pEngine =
        StateProcessingClientPtr() != nullptr ? StateProcessingClientPtr()->GetStateEnginePtr() : nullptr;
    if (pEngine == nullptr)
    {
        CASH_LOG(1, "GetCashMachineState: the device has no state engine");
        return CashMachineStates();
    }
    return CashMachineStates(pEngine->GetCurrentState().c_str());
}

zelkString CashDevice::CurrentEngineState()
{
    StateProcessingEngine* pEngine =
        StateProcessingClientPtr() != nullptr ? StateProcessingClientPtr()->GetStateEnginePtr() : nullptr;
    return pEngine != nullptr ? pEngine->GetCurrentState() : zelkString();
}

CashMachineTimers CashDevice::IdentifyTimer(int nTimer)
{
    return CashMachineTimers(nTimer);
}

CashMachineTimers CashDevice::IdentifyTimer(const char* szTimer)
{
    return CashMachineTimers(szTimer);
}

// Puts the engine into the state, then sends the event, then gives the parent the error. When the
// engine or the thread is missing it stops before the first step, so the parent is not given an
// error for a change that did not happen.
void CashDevice::ForceStateTransition(CashMachineStates cmState, CashMachineErrorEvents cmErrorEvent,
                                      CashMachineEvents cmEvent)
{
    StateProcessingEngine* pEngine =
        StateProcessingClientPtr() != nullptr ? StateProcessingClientPtr()->GetStateEnginePtr() : nullptr;
    if (pEngine == nullptr || GetControlingPtr() == nullptr)
    {
        CASH_LOG(1, "ForceStateTransition to %s: the device has no state device thread", cmState.StringOf().c_str());
        return;
    }
    pEngine->SetNewState(cmState.StringOf(), false, false, true);
    // An event whose value is -1 stands for none: the state changes without a message.
    if (cmEvent.Value() != -1)
        SendStateEventMessage(cmEvent.StringOf().c_str());
    if (m_Parent != nullptr)
        m_Parent->SetLastErrorID(cmErrorEvent);
}

void CashDevice::SendStateEventMessage(const char* szEvent)
{
    // The test also covers m_ControllingSource, which is used directly below: the cast gives a
    // pointer only when the source is set. The event then goes to the device's own thread, under
    // that thread's name as its sender.
    if (GetControlingPtr() == nullptr)
    {
        CASH_LOG(1, "SendStateEventMessage(%s): the device has no state device thread", szEvent != nullptr ? szEvent : "");
        return;
    }
    EventPacket* pPacket =
        ThesselFactory::GetThesselFactory()->GetNewEventPacket(szEvent, m_ControllingSource->GetThreadUniqueName().c_str());
    m_ControllingSource->SendMessageToSelf(pPacket, false);
}

BasicStatusType* CashDevice::GetAcceptorDeviceStatusPtr()
{
    return &m_AcceptorDeviceStatus;
}

BasicStatusType* CashDevice::GetDispenserDeviceStatusPtr()
{
    return &m_DispenserDeviceStatus;
}

DeviceStatusListType* CashDevice::GetDeviceErrorList()
{
    return &m_DeviceErrorList;
}

DeviceStatusListType* CashDevice::GetDeviceWarningList()
{
    return &m_DeviceWarningList;
}

void CashDevice::ResetDeviceResponse() {}

zelkString CashDevice::GetContainerTypeLabel()
{
    return "CASSETTE";
}

CashMachineDeviceAcceptorStateEnum CashDevice::GetAcceptorState()
{
    // The state is kept as text in the status object and turned back into the enum at each read,
    // so what SetAcceptorState writes with StringOf must be a text this constructor knows. The
    // dispenser's pair works the same way.
    return CashMachineDeviceAcceptorStateEnum(m_AcceptorDeviceStatus.GetDeviceState().c_str());
}

void CashDevice::SetAcceptorState(CashMachineDeviceAcceptorStateEnum newState)
{
    m_AcceptorDeviceStatus.SetDeviceState(newState.StringOf().c_str());
}

CashMachineDeviceDispenserStateEnum CashDevice::GetDispenserState()
{
    return CashMachineDeviceDispenserStateEnum(m_DispenserDeviceStatus.GetDeviceState().c_str());
}

void CashDevice::SetDispenserState(CashMachineDeviceDispenserStateEnum newState)
{
    m_DispenserDeviceStatus.SetDeviceState(newState.StringOf().c_str());
}

long CashDevice::DispensedAmount()
{
    return m_DispensedValue;
}

long CashDevice::DispenseInDoubt()
{
    return 0;
}

bool CashDevice::DispenseAnswerAwaited()
{
    return false;
}

bool CashDevice::CanTakeUpSavedDispense(const SavedShare*)
{
    return false;
}

void CashDevice::TakeUpSavedDispense(const SavedShare*, bool) {}

bool CashDevice::DispenserStopped()
{
    // Goes by the stored state alone, so it follows the last SetDispenserState and not the online
    // status or the error list.
    return GetDispenserState() == CashMachineDeviceDispenserStateEnum::CMC_DISPENSER_ERROR;
}

// Clears the amount and the ignore mark together, so a mark left from one dispense does not
// outlive its count; ResetIgnoreNextDisenseCommand clears the mark and keeps the amount.
void CashDevice::ResetDispensedAmount()
{
    m_bIgnoreNextDisenseCommand = false;
    m_DispensedValue = 0;
}

zelkString CashDevice::GetPortID()
{
    return m_PortID;
}

long CashDevice::GetDeviceInitializationTime()
{
    return 0;
}

long CashDevice::SendSimpleDeviceCommand(const zelkString& sCommandName)
{
    const long lSent = m_CashIOImpl != nullptr ? m_CashIOImpl->SendSimpleDeviceCommand(sCommandName) : 0;
    // AcceptorCommandSent is called only for a result other than 0. Without a transport the result
    // is 0, so a command that went nowhere is not counted as sent.
    if (lSent != 0)
        AcceptorCommandSent();
    return lSent;
}

long CashDevice::SendDeviceCommand(char Command, unsigned char* message, int length)
{
    const long lSent = m_CashIOImpl != nullptr ? m_CashIOImpl->SendDeviceCommand(Command, message, length) : 0;
    if (lSent != 0)
        AcceptorCommandSent();
    return lSent;
}

// Hands the transport's result straight back; this and the poll below do not call
// AcceptorCommandSent as the two senders above do.
long CashDevice::SendDeviceCommandWithExtraInfo(char Command, unsigned char* message, int length, ParameterList* pParms)
{
    return m_CashIOImpl != nullptr ? m_CashIOImpl->SendDeviceCommandWithExtraInfo(Command, message, length, pParms)
                                   : 0;
}

long CashDevice::PollDeviceCommand(char Command, unsigned char* message, int length, bool bSendChangedOnly,
                                   bool bResendOnError, long lInterval, long timeout)
{
    return m_CashIOImpl != nullptr ? m_CashIOImpl->PollDeviceCommand(Command, message, length, bSendChangedOnly,
                                                                     bResendOnError, lInterval, timeout)
                                   : 0;
}

bool CashDevice::RetryAllowed()
{
    return m_bRetryAllowed;
}

void CashDevice::ResetIgnoreNextDisenseCommand()
{
    m_bIgnoreNextDisenseCommand = false;
}

long CashDevice::GetMaximumCoinDispense()
{
    return m_MaxCoinDispense;
}

void CashDevice::RequestDispenseDetail() {}
void CashDevice::SetCustomProperties(EventPacket*) {}

bool CashDevice::IsDispenseDetailPending()
{
    return m_bDispenseDetailPending;
}

void CashDevice::SetDispenseDetailPending(bool bNew)
{
    m_bDispenseDetailPending = bNew;
}

zelkString CashDevice::GetLowWarningLabel()
{
    return zelkString();
}

bool CashDevice::OverrideHardwareWarning(bool)
{
    return false;
}

long CashDevice::Dispense(int)
{
    // Answers -1 and moves no money, so a device that does not replace it cannot be taken for one
    // that dispensed 0.
    return -1;
}

bool CashDevice::SendRequestDispenseStatus()
{
    CASH_LOG(2, "Need to override Base Class.  Method only here for compatibility reasons.");
    return false;
}

long CashDevice::UpdateStatus(ParameterList*, bool)
{
    return 0;
}

// As a worker it may be called only to validate: it then answers 1 without logging, as it needs no
// inputs. A real call is logged and answers 0.
long CashDevice::DeviceBusy(ParameterList*, bool bValidate)
{
    if (bValidate)
        return 1;
    CASH_LOG(2, "DeviceBusy Base Called");
    return 0;
}

long CashDevice::ConfigResponse(ParameterList*, bool)
{
    return 0;
}

long CashDevice::DispenseResponse(ParameterList*, bool)
{
    return 0;
}

long CashDevice::UnsolicitedStatus(ParameterList*, bool)
{
    return 0;
}

long CashDevice::CommandReject(ParameterList*, bool bValidate)
{
    if (bValidate)
        return 1;
    CASH_LOG(2, "CommandReject Base Called");
    return 0;
}

long CashDevice::UpdateDispenseDetail(ParameterList*, bool)
{
    return 1;
}

long CashDevice::UpdateCashPositionDetail(ParameterList*, bool)
{
    return 1;
}

bool CashDevice::PrepareForDispense()
{
    return true;
}

zelkString CashDevice::UpdateRecyclerInformation()
{
    return zelkString();
}

void CashDevice::UpdateNoteDeviceSoftwareThresholds(XMLDataWrapper*) {}
void CashDevice::UpdateCoinDeviceSoftwareThresholds(XMLDataWrapper*) {}

// No serial transport exists yet; these act only on one.
void CashDevice::SetSerialIOTimeout(long timeout)
{
    // The cast gives null for another kind of transport and for none at all, and the value is then
    // dropped, not kept. It therefore has to be set again after InitializeSupportObjects has put a
    // new serial transport in place.
    if (SerialCashIOImpl* pSerial = dynamic_cast<SerialCashIOImpl*>(m_CashIOImpl))
        pSerial->SetResponseTimeout(timeout);
}

void CashDevice::SetSerialMaxRetryCount(long maxretry)
{
    if (SerialCashIOImpl* pSerial = dynamic_cast<SerialCashIOImpl*>(m_CashIOImpl))
        pSerial->SetMaxRetryCount(maxretry);
}

void CashDevice::SetDuplicatePacketsAllowed(bool bAllowed)
{
    if (SerialCashIOImpl* pSerial = dynamic_cast<SerialCashIOImpl*>(m_CashIOImpl))
        pSerial->SetDuplicatesAllowed(bAllowed);
}

void CashDevice::SetSendUpdatedTotalsOnChange(bool bSendUpdate)
{
    m_bSendUpdatedTotalsOnChange = bSendUpdate;
}

bool CashDevice::GetSendUpdatedTotalsOnChange()
{
    return m_bSendUpdatedTotalsOnChange;
}

void CashDevice::ResetCachedDispenseError() {}

// The path brings its own leading slash, as nothing is put between the two: "/TendersKept" gives
// "//PersistedCashData/TendersKept". An empty path gives the root of the data itself.
zelkString CashDevice::GetPersistDataPath(zelkString sPath)
{
    zelkString sResult;
    sResult.Format("//%s%s", m_PersistData.c_str(), sPath.c_str());
    return sResult;
}

zelkString CashDevice::GetWorkingPath(zelkString sPath)
{
    // Built as above, but under the working data: "/Totals" would give "//CashDevicesData/Totals".
    zelkString sResult;
    sResult.Format("//%s%s", m_WorkingData.c_str(), sPath.c_str());
    return sResult;
}

zelkString CashDevice::GetTemplatesPath(zelkString sPath)
{
    zelkString sResult;
    sResult.Format("//%s%s", m_Templates.c_str(), sPath.c_str());
    return sResult;
}

// The command goes into the transport held now and the device keeps no copy. Added before there is
// a transport it is lost, and one made later has to be given the commands anew; the device id
// below follows the same rule.
void CashDevice::AddSimpleDeviceCommand(const zelkString& sCommandName, char cmd)
{
    if (m_CashIOImpl != nullptr)
        m_CashIOImpl->AddSimpleDeviceCommand(sCommandName, cmd);
}

void CashDevice::ClearSimpleDeviceCommands()
{
    if (m_CashIOImpl != nullptr)
        m_CashIOImpl->ClearSimpleDeviceCommands();
}

void CashDevice::SetDeviceID(char devId)
{
    if (m_CashIOImpl != nullptr)
        m_CashIOImpl->SetDeviceID(devId);
}

void CashDevice::DetermineStateAction(DeviceStateEnum) {}
