/*
 * Runs the cash machine as one device over its member devices: it registers the workers by name,
 * gathers the members from the controlling thread, and passes commands, queries, port changes and
 * timer expiries on to them. InitializeDevice has to build the member list before anything else,
 * since nearly all later work loops over a copy of that list and picks members by class, by
 * logical name or by accepting and dispensing side. Most of these loops catch a member's exception
 * on the spot, so the others still get their turn. The machine does not own its members;
 * AdoptMember and ForgetMember keep its several lists of bare pointers in step with the devices
 * that exist.
 */
#include "CashDeviceManager.h"

#include <algorithm>
#include <exception>
#include <string>
#include <cctype>
#include <cstdlib>
#include <cstring>

#include "BoardDispenser.h"
#include "CashIOImplBase.h"
#include "DeviceControlPacket.h"
#include "DevicePacket.h"
#include "ParameterList.h"
#include "StateDeviceThread.h"
#include "StateProcessingEngine.h"
#include "SupportFunc.h"
#include "ThreadCancel.h"
#include "TimerEventPacket.h"
#include "Torvik.h"
#include "ValueLookupBase.h"

// Expands at the place of the call, so the file and line in the log are those of the caller.
#define MANAGER_LOG(level, ...) CashLog(level, __FILE__, __LINE__, __VA_ARGS__)

namespace
{

// For log lines only, where a bool has to be passed as %s.
const char* ManagerBoolText(bool bValue)
{
    return bValue ? "true" : "false";
}

// The order carries meaning: GetFuncSpecifier returns the index of the name, so
// "ACCEPTOR_AND_DISPENSER" gives 2. A name added or moved here changes those numbers, and the loop
// bound of 6 there has to follow the length of this table.
const char* const kCashDeviceTypeNames[] = {"ACCEPTOR_AND_NO_DISPENSER", "DISPENSER_AND_NO_ACCEPTOR",
                                            "ACCEPTOR_AND_DISPENSER",    "ACCEPTOR_AND_DONT_CARE",
                                            "DISPENSER_AND_DONT_CARE",   "ACCEPTOR_OR_DISPENSER"};

} // namespace

// Sets up names, worker tables and zeroed state only. The member list is still empty afterwards;
// it is filled when InitializeDevice runs, so lookups made before that find nothing.
CashDeviceManager::CashDeviceManager(DeviceThreadBase* pSource, const char* SubSystem, const char* szUniqueName)
    : CashDevice(pSource, SubSystem),
      m_bCCUAwake(false),
      m_bReceivedStopCollect(false),
      m_bUIFReadyForMsg(false),
      m_bStatusRequestWasMadeForUI(false),
      m_bStatusRequestWasMadeForControl(false),
      m_StopAcceptTimeoutCntr(0),
      m_bInitialized(false),
      g_VersionReceived(false),
      m_bDatabaseThreadEnabled(false),
      m_bAcceptorFail(false),
      m_bDispenserFail(false),
      m_bForceCashMaint(false),
      m_RetryDispenseCnt(0),
      m_DevicesResponse(0),
      m_CollectionTotal(0),
      m_CollectionSequenceNum(0),
      m_DispenseTotal(0),
      m_nResponseRetry(0),
      m_sDefaultCurrency("USD"),
      m_sysData()
{
    SetUniqueName(szUniqueName);
    InitializeLocalData();
    GiveTenderBookItsMachine();
}

// The children outlive the machine, so each has its parent pointer cleared and cannot reach a
// destroyed object through it.
CashDeviceManager::~CashDeviceManager()
{
    ClearDeviceList();
    // The set is swapped out before the loop. Should SetParent lead back to ForgetMember, the
    // erase there works on the emptied m_Children and cannot invalidate the iterator used here.
    std::set<CashDevice*> children;
    children.swap(m_Children);
    for (CashDevice* pChild : children)
        pChild->SetParent(nullptr);
}

// Records a child so that the destructor can detach it, and hands a dispenser its share record
// from the payouts. Since m_Children is a set, adopting a device twice leaves one entry. The
// machine itself is refused, because CreateDeviceObjects makes it its own parent and it must not
// be its own child.
void CashDeviceManager::AdoptMember(CashDevice* pDevice)
{
    if (pDevice == nullptr || pDevice == this)
        return;
    m_Children.insert(pDevice);
    if (BoardDispenser* pDispenser = dynamic_cast<BoardDispenser*>(pDevice))
        pDispenser->KeepShareRecord(m_payouts.RecordOf(pDevice));
}

// Removes the pointer from every list this class keeps: children, active devices, timer
// registrations and the list MaintenanceApplied works through. A new member holding device
// pointers needs its own removal here, or it would keep a dangling one after the device is gone.
void CashDeviceManager::ForgetMember(CashDevice* pDevice)
{
    if (pDevice == nullptr || pDevice == this)
        return;
    m_Children.erase(pDevice);
    // A dispenser that leaves keeps its share nowhere (one being destroyed is past its
    // dispenser part by now, and keeps nothing).
    if (BoardDispenser* pDispenser = dynamic_cast<BoardDispenser*>(pDevice))
        pDispenser->KeepShareRecord(ShareRecord());
    // The names are collected first because remove changes the map that would otherwise be walked.
    // Comparing the stored pointer matters too: if a later device has taken over the name, its
    // entry stays.
    std::vector<zelkString> vNames;
    m_ActiveDeviceList.getListOfNames(vNames);
    for (const zelkString& sName : vNames)
    {
        CashDevice* pMember = nullptr;
        if (m_ActiveDeviceList.getValue(sName, pMember) && pMember == pDevice)
            m_ActiveDeviceList.remove(sName);
    }
    // Only the pointer goes; the timer's key may stay with an empty vector, which
    // ProcessTimerEvent treats like a timer nobody registered for.
    for (auto& registration : m_TimerRegistration)
    {
        std::vector<CashDevice*>& vRegistered = registration.second;
        vRegistered.erase(std::remove(vRegistered.begin(), vRegistered.end(), pDevice), vRegistered.end());
    }
    // std::remove only moves the kept pointers to the front and returns the new end; the erase is
    // what shortens the vector.
    m_clearCacheErrorList.erase(std::remove(m_clearCacheErrorList.begin(), m_clearCacheErrorList.end(), pDevice),
                                m_clearCacheErrorList.end());
}

void CashDeviceManager::InitializeLocalData()
{
    // Two tables are filled, one for the workers and one for the pre-processors, each pairing a
    // name with a method of this object. The text is the key under which a method is found, so
    // renaming a method does not change its key, and changing the text cuts off whoever uses it.
    GenerateClassName("CashDeviceManager");
    // The design's table in its order; the workers of the error, dispense, detail-report
    // and start-up parts of the cash machine enter at their places with those parts.
    m_WorkerFunctions.AddMethodPointer("ProcessTimerEvent",
                                       static_cast<long (CashDeviceManager::*)(ParameterList*, bool)>(
                                           &CashDeviceManager::ProcessTimerEvent),
                                       this);
    m_WorkerFunctions.AddMethodPointer("EnableDatabaseThreadSupport", &CashDeviceManager::EnableDatabaseThreadSupport,
                                       this);
    m_WorkerFunctions.AddMethodPointer("DefaultStatusResponse", &CashDeviceManager::DefaultStatusResponse, this);
    m_WorkerFunctions.AddMethodPointer("ShutdownDevices", &CashDeviceManager::ShutdownDevices, this);
    m_WorkerFunctions.AddMethodPointer("ProcessErrorState", &CashDeviceManager::ProcessErrorState, this);
    m_WorkerFunctions.AddMethodPointer("DefaultInitDevices", &CashDeviceManager::DefaultInitDevices, this);
    m_WorkerFunctions.AddMethodPointer("InitCashMachine", &CashDeviceManager::InitCashMachine, this);
    m_WorkerFunctions.AddMethodPointer("SendStatusResponse", &CashDeviceManager::SendStatusResponse, this);
    m_WorkerFunctions.AddMethodPointer("ForceNonResponsiveDevicesToErrorState",
                                       &CashDeviceManager::ForceNonResponsiveDevicesToErrorState, this);
    m_WorkerFunctions.AddMethodPointer("UpdateDispenserLowLevels", &CashDeviceManager::UpdateDispenserLowLevels, this);
    m_WorkerFunctions.AddMethodPointer("CheckSoftwareThresholds", &CashDeviceManager::CheckSoftwareThresholds, this);
    m_WorkerFunctions.AddMethodPointer("SendCashDeviceCommand", &CashDeviceManager::SendCashDeviceCommand, this);
    m_WorkerFunctions.AddMethodPointer("SendCashDeviceRequest", &CashDeviceManager::SendCashDeviceRequest, this);
    m_WorkerFunctions.AddMethodPointer("BuildCashAccountingLogEntry", &CashDeviceManager::BuildCashAccountingLogEntry,
                                       this);
    m_WorkerFunctions.AddMethodPointer("SetCashDeviceInitialized", &CashDeviceManager::SetCashDeviceInitialized, this);
    m_WorkerFunctions.AddMethodPointer("MaintenanceApplied", &CashDeviceManager::MaintenanceApplied, this);
    m_WorkerFunctions.AddMethodPointer("UpdateDispenseTotal", &CashDeviceManager::UpdateDispenseTotal, this);
    // The cast picks the overload that takes a ParameterList and a bool. The address of an
    // overloaded method is ambiguous without it; the other casts in this table serve the same
    // purpose.
    m_WorkerFunctions.AddMethodPointer("PrepareForDispense",
                                       static_cast<long (CashDeviceManager::*)(ParameterList*, bool)>(
                                           &CashDeviceManager::PrepareForDispense),
                                       this);
    m_WorkerFunctions.AddMethodPointer("TakeUpSavedPayouts", &CashDeviceManager::TakeUpSavedPayouts, this);
    m_WorkerFunctions.AddMethodPointer("TellPayoutRecords", &CashDeviceManager::TellPayoutRecords, this);
    m_WorkerFunctions.AddMethodPointer("KeepTenderSale", &CashDeviceManager::KeepTenderSale, this);
    m_WorkerFunctions.AddMethodPointer("SettleCountedDoubt", &CashDeviceManager::SettleCountedDoubt, this);
    m_WorkerFunctions.AddMethodPointer("BookRecount", &CashDeviceManager::BookRecount, this);
    m_WorkerFunctions.AddMethodPointer("TellCashData", &CashDeviceManager::TellCashData, this);
    m_WorkerFunctions.AddMethodPointer("DefaultWaitForDispenseResponse",
                                       &CashDeviceManager::DefaultWaitForDispenseResponse, this);
    m_WorkerFunctions.AddMethodPointer("CollectACK", &CashDeviceManager::CollectACK, this);
    m_WorkerFunctions.AddMethodPointer("UpdateRecyclerInformation",
                                       static_cast<long (CashDeviceManager::*)(ParameterList*, bool)>(
                                           &CashDeviceManager::UpdateRecyclerInformation),
                                       this);
    m_WorkerFunctions.AddMethodPointer("RequestDeviceManagedTotals",
                                       static_cast<long (CashDeviceManager::*)(ParameterList*, bool)>(
                                           &CashDeviceManager::RequestDeviceManagedTotals),
                                       this);
    m_WorkerFunctions.AddMethodPointer("EnumerateCashDevices", &CashDeviceManager::EnumerateCashDevices, this);
    m_WorkerFunctions.AddMethodPointer("VerifyDispenserWarningSettings",
                                       &CashDeviceManager::VerifyDispenserWarningSettings, this);
    m_WorkerFunctions.AddMethodPointer("SetDeviceErrorDetail", &CashDeviceManager::SetDeviceErrorDetail, this);
    m_WorkerFunctions.AddMethodPointer("SubmitCashHardwareCommand", &CashDeviceManager::SubmitCashHardwareCommand,
                                       this);
    m_WorkerFunctions.AddMethodPointer("ClearErrorList", &CashDeviceManager::ClearErrorList, this);
    m_PreProcessors.AddMethodPointer("GetDeviceStatusProperty", &CashDeviceManager::GetDeviceStatusProperty, this);
    m_PreProcessors.AddMethodPointer("GetCashDeviceInitialized", &CashDeviceManager::GetCashDeviceInitialized, this);
    m_PreProcessors.AddMethodPointer("GetCashDevicesCount", &CashDeviceManager::GetCashDevicesCount, this);
    m_PreProcessors.AddMethodPointer("GetCashDevicesAtIndex", &CashDeviceManager::GetCashDevicesAtIndex, this);
    m_PreProcessors.AddMethodPointer("GetAllCashDevicesOnline", &CashDeviceManager::GetAllCashDevicesOnline, this);
}

// Loops run over this copy, so a member that is added or forgotten during a call does not disturb
// the walk. Only the pointers are copied: the copy does not keep a device alive.
std::vector<CashDevice*> CashDeviceManager::MemberCopy()
{
    std::vector<CashDevice*> vMembers;
    m_ActiveDeviceList.getListOfValues(vMembers);
    return vMembers;
}

// A null class is compared as an empty one. "ALL" is a wildcard only where bAllowAll is set:
// SetDeviceOnline and GetDeviceEnabled accept it, while GetDevicePtr would look for a class really
// called ALL. pDevice must not be null.
bool CashDeviceManager::MatchesClass(CashDevice* pDevice, const char* csDeviceClass, bool bAllowAll)
{
    const zelkString sClass = csDeviceClass != nullptr ? csDeviceClass : "";
    return (bAllowAll && sClass == "ALL") || pDevice->CashDeviceClass() == sClass;
}

// ---- Initialisation ----

void CashDeviceManager::InitializeDevice(zelkString)
{
    // Comes first because the loop further down initialises the members this call finds; with the
    // list still empty it would initialise none.
    CreateDeviceObjects();
    ValidateStateTable();
    SetDeviceInitialized(false);
    // The transport is chosen by the name of its factory function, which depends on the security
    // module. It has to be set up before the port is opened below.
    InitializeSupportObjects(GetDefaultCashIOModule().c_str());
    SetDeviceID('S');
    AddSimpleDeviceCommand("RequestSynch", '4');
    AddSimpleDeviceCommand("ResetCashModule", '1');
    AddSimpleDeviceCommand("RequestVersionNumber", '2');
    AddSimpleDeviceCommand("RequestChecksum", '3');
    // Clearing by memset is right only while the structure is plain data; a member with a
    // constructor, such as a string, would be destroyed by it. Until the module fills it,
    // GetSystemVersionNumber finds no digit here and gives 0.
    std::memset(&m_sysData, 0, sizeof(m_sysData));
    m_DevicesResponse = 0;
    m_nResponseRetry = 0;
    m_CollectionTotal = 0;
    m_CollectionSequenceNum = 0;
    m_bAcceptorFail = false;
    m_bDispenserFail = false;
    m_bForceCashMaint = false;
    g_VersionReceived = false;
    // The machine registers itself for the expiries it handles; an identifier that nobody
    // registered is logged by ProcessTimerEvent and not handled. Running the initialisation again
    // adds no second entry, since the registration refuses a device of a class already listed.
    for (int nTimer : {1003, 1001, 1004, 1006, 1015, 1016})
        RegisterForTimerEvent(nTimer, this);
    for (CashDevice* pMember : MemberCopy())
    {
        // A member that fails to initialise is passed over, and both the remaining members and the
        // port still get their turn.
        try
        {
            pMember->Initialize();
        }
        catch (...)
        {
            ThreadCancel::PassOn();
        }
    }
    // The cash port is closed, set up and opened (a transport without a port does nothing).
    if (m_CashIOImpl != nullptr)
        m_CashIOImpl->OpenPort();
    m_bCCUAwake = true;
    m_bReceivedStopCollect = false;
    m_bUIFReadyForMsg = false;
    m_bStatusRequestWasMadeForUI = false;
    m_bStatusRequestWasMadeForControl = false;
}

// Three outcomes: without a configured security module the null transport; with one, the real
// module's transport only if the option SecurityModuleAvailable is found and reads as true; in all
// other cases the simulated one. Missing options therefore lead to the simulation and not to the
// real module.
zelkString CashDeviceManager::GetDefaultCashIOModule()
{
    if (IsSecurityModuleConfigured())
    {
        zelkString sValue;
        zelkString sSource;
        ValueLookupBase* pOptions = Torvik::GetSystemConfigOptions();
        if (pOptions != nullptr && pOptions->GetStringValue("SecurityModuleAvailable", sValue, sSource) &&
            SupportFunc::GetBoolValue(sValue))
            return "GetNewSecModCashIOImpl";
        return "GetNewSimSecModCashIOImpl";
    }
    return "GetNewNullCashIOImpl";
}

long CashDeviceManager::Initialize()
{
    return CashDevice::Initialize();
}

void CashDeviceManager::CreateDeviceObjects()
{
    // The devices are not created here but picked from the workers the controlling thread already
    // holds. Without a thread the list is empty, which is logged and leaves a machine without
    // members.
    StateDeviceThread* pThread = GetControlingPtr();
    std::vector<StateWorkerBase*> vWorkers;
    if (pThread != nullptr)
        pThread->GetWorkerlist(vWorkers);
    if (vWorkers.empty())
        MANAGER_LOG(1, "No Workers Cash Device Workers loaded");
    for (StateWorkerBase* pWorker : vWorkers)
    {
        // The thread's workers are of mixed kinds; the cast lets only cash devices through.
        CashDevice* pDevice = dynamic_cast<CashDevice*>(pWorker);
        if (pDevice == nullptr)
            continue;
        pDevice->SetParent(this);
        // The machine is a CashDevice among the workers too. It gets itself as parent but stays
        // out of the active list, so a loop over the members, such as the one in ResetDevices,
        // does not call the machine itself.
        if (pDevice == this)
            continue;
        // A later member of the same logical name replaces the earlier.
        m_ActiveDeviceList.setValue(pDevice->GetLogicalName(), pDevice);
    }
}

void CashDeviceManager::ClearDeviceList()
{
    m_ActiveDeviceList.clearMap(false);
}

// ---- Member lookup ----

CashDevice* CashDeviceManager::GetObjectPtr(const char* csClassName)
{
    // Despite the parameter's name the key is the logical name under which CreateDeviceObjects
    // stored the member, not its device class. A name that is not found is logged and gives null,
    // so the caller has to test the result.
    try
    {
        CashDevice* pDevice = nullptr;
        if (m_ActiveDeviceList.getValue(csClassName != nullptr ? csClassName : "", pDevice))
            return pDevice;
        MANAGER_LOG(1, "Cannot Find Class (%s) in active object map", csClassName != nullptr ? csClassName : "");
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        MANAGER_LOG(2, "Error Finding Object Class=%s", csClassName != nullptr ? csClassName : "");
    }
    return nullptr;
}

// "Note" gives Torvik.StateWorkerBase.FrameworkDeviceBase.CashDevice.Note. A null or empty type
// gives the path of the base class, without a trailing dot.
zelkString CashDeviceManager::BuildSearchClassType(const char* ClassType)
{
    zelkString sPath = "Torvik.StateWorkerBase.FrameworkDeviceBase.CashDevice";
    if (ClassType != nullptr && *ClassType != '\0')
        sPath += zelkString(".") + ClassType;
    return sPath;
}

// Returns the first member of the class that has the wanted side, in the order of the active list.
// GetDevicePtr("Note", DISPENSER_AND_DONT_CARE) thus finds a pure note dispenser as well as a
// recycler. Finding none gives null without a log line, so callers report it themselves. A member
// that throws while being asked is skipped.
CashDevice* CashDeviceManager::GetDevicePtr(const char* csDeviceClass, CashDeviceType cdType)
{
    try
    {
        for (CashDevice* pMember : MemberCopy())
        {
            try
            {
                if (MatchesClass(pMember, csDeviceClass, false) && IsDeviceSelected(pMember, "", cdType))
                    return pMember;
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
        MANAGER_LOG(1, "Unknown Exception Occured in GetDevicePtr. ClassType = %d", static_cast<int>(cdType));
    }
    return nullptr;
}

// Asks each member for its present logical name instead of using the map's key, so it also finds a
// member whose name changed after it was stored. The walk does not stop at a hit: if two members
// share the name, the last one wins. Nothing is logged when none matches.
CashDevice* CashDeviceManager::GetDevicePtrByName(const char* csLogicalName)
{
    CashDevice* pFound = nullptr;
    const zelkString sName = csLogicalName != nullptr ? csLogicalName : "";
    try
    {
        for (CashDevice* pMember : MemberCopy())
        {
            try
            {
                if (pMember->GetLogicalName() == sName)
                    pFound = pMember;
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
        MANAGER_LOG(1, "Unknown Exception Occured in GetDevicePtr. Name = %s", sName.c_str());
        // An exception from the walk itself discards a member that may already have been found.
        return nullptr;
    }
    return pFound;
}

std::vector<CashDevice*> CashDeviceManager::GetCashDeviceList()
{
    return MemberCopy();
}

void CashDeviceManager::GetDeviceList(ParameterList& pList)
{
    CashDevice::GetDeviceList(pList);
    pList.Add("CashDeviceManager", "CashDeviceManager");
}

// Works in two ways. With a name in sDeviceClass only the logical name decides and cdType is
// ignored; with an empty one the two abilities decide. A recycler, which accepts and dispenses,
// passes ACCEPTOR_AND_DISPENSER, both DONT_CARE types and ACCEPTOR_OR_DISPENSER, but neither of
// the NO types.
bool CashDeviceManager::IsDeviceSelected(CashDevice* pDev, zelkString sDeviceClass, CashDeviceType cdType)
{
    if (pDev == nullptr)
        return false;
    if (!sDeviceClass.empty())
        return pDev->GetLogicalName() == sDeviceClass;
    const bool bAcceptor = pDev->CanAcceptCash();
    const bool bDispenser = pDev->CanDispenseCash();
    switch (cdType)
    {
    case ACCEPTOR_AND_NO_DISPENSER:
        return bAcceptor && !bDispenser;
    case DISPENSER_AND_NO_ACCEPTOR:
        return bDispenser && !bAcceptor;
    case ACCEPTOR_AND_DISPENSER:
        return bAcceptor && bDispenser;
    case ACCEPTOR_AND_DONT_CARE:
        return bAcceptor;
    case DISPENSER_AND_DONT_CARE:
        return bDispenser;
    case ACCEPTOR_OR_DISPENSER:
        return bAcceptor || bDispenser;
    }
    // Reached only by a number outside the listed types, which selects no device.
    return false;
}

int CashDeviceManager::GetFuncSpecifier(zelkString sFuncSpec)
{
    for (int nIndex = 0; nIndex < 6; ++nIndex)
        if (sFuncSpec == kCashDeviceTypeNames[nIndex])
            return nIndex;
    // Not a valid index, so callers can tell an unknown name from the first one, which gives 0.
    return -1;
}

// ---- By class and side ----

void CashDeviceManager::SetDeviceOnline(const char* csDeviceClass, CashDeviceType ClassType, bool bReady)
{
    // Class and side first choose the members, then ClassType decides which flag is written. For a
    // recycler and ACCEPTOR_AND_DONT_CARE only the acceptor's flag changes; its dispenser keeps
    // the state it had. The class "ALL" reaches members of every class.
    try
    {
        for (CashDevice* pMember : MemberCopy())
        {
            try
            {
                if (!MatchesClass(pMember, csDeviceClass, true) || !IsDeviceSelected(pMember, "", ClassType))
                    continue;
                switch (ClassType)
                {
                case ACCEPTOR_AND_NO_DISPENSER:
                case ACCEPTOR_AND_DONT_CARE:
                    if (pMember->CanAcceptCash())
                        pMember->SetAcceptorDeviceOnline(bReady);
                    break;
                case DISPENSER_AND_NO_ACCEPTOR:
                case DISPENSER_AND_DONT_CARE:
                    if (pMember->CanDispenseCash())
                        pMember->SetDispenserDeviceOnline(bReady);
                    break;
                case ACCEPTOR_OR_DISPENSER:
                    if (pMember->CanAcceptCash() && pMember->CanDispenseCash())
                    {
                        pMember->SetAcceptorDeviceOnline(bReady);
                        pMember->SetDispenserDeviceOnline(bReady);
                    }
                    break;
                case ACCEPTOR_AND_DISPENSER:
                    break;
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
        MANAGER_LOG(1, "Unknown Exception Occured in SetDeviceOnline. ClassType = %d", static_cast<int>(ClassType));
    }
}

// Answers one of two questions. With bDisabling false it is true only if every relevant member is
// enabled; with bDisabling true it is true as soon as one still is. Of two acceptors with one
// enabled, the first question gives false and the second true, so a caller waiting for a disable
// waits until the answer is false.
bool CashDeviceManager::GetDeviceEnabled(const char* csDeviceClass, CashDeviceType ClassType, bool bDisabling)
{
    bool bResult = !bDisabling;
    bool bFound = false;
    try
    {
        for (CashDevice* pMember : MemberCopy())
        {
            if (!MatchesClass(pMember, csDeviceClass, true) || !IsDeviceSelected(pMember, "", ClassType))
                continue;
            // A member without the side in question has no say: it neither spoils the answer "all
            // enabled" nor counts as found.
            bool bRelevant = false;
            bool bState = false;
            switch (ClassType)
            {
            case ACCEPTOR_AND_NO_DISPENSER:
            case ACCEPTOR_AND_DONT_CARE:
                bRelevant = pMember->CanAcceptCash();
                bState = bRelevant && pMember->GetAcceptorDeviceEnabled();
                break;
            case DISPENSER_AND_NO_ACCEPTOR:
            case DISPENSER_AND_DONT_CARE:
                bRelevant = pMember->CanDispenseCash();
                bState = bRelevant && pMember->GetDispenserDeviceEnabled();
                break;
            case ACCEPTOR_OR_DISPENSER:
                bRelevant = true;
                bState = bDisabling ? (pMember->GetAcceptorDeviceEnabled() && pMember->GetDispenserDeviceEnabled())
                                    : (pMember->GetAcceptorDeviceEnabled() || pMember->GetDispenserDeviceEnabled());
                break;
            default:
                break;
            }
            if (!bRelevant)
                continue;
            // One member that is not enabled settles the question for all, so the walk ends here.
            // The mirrored case for disabling follows.
            if (!bDisabling && !bState)
                return false;
            if (bDisabling && bState)
                return true;
            bFound = true;
        }
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        MANAGER_LOG(1, "Unknown Exception Occured in GetDeviceEnabled. ClassType = %d", static_cast<int>(ClassType));
        return bResult;
    }
    // Without this test an empty selection would count as "all enabled", since bResult starts as
    // true when enabling. With no relevant member the answer is false for both questions.
    return bFound ? bResult : false;
}

// Gives the state value of the first member of the class. If both flags are set and the device can
// dispense, the dispenser's state is returned; the acceptor's is used only when the first
// condition fails. 0 stands when no member matches, when the member has none of the wanted sides,
// or when it throws.
int CashDeviceManager::GetDeviceState(const char* csDeviceClass, bool bGetAcceptorState, bool bGetDispenserState)
{
    int nResult = 0;
    try
    {
        for (CashDevice* pMember : MemberCopy())
        {
            if (!MatchesClass(pMember, csDeviceClass, false))
                continue;
            try
            {
                if (bGetDispenserState && pMember->CanDispenseCash())
                    nResult = pMember->GetDispenserState().Value();
                else if (bGetAcceptorState && pMember->CanAcceptCash())
                    nResult = pMember->GetAcceptorState().Value();
            }
            catch (...)
            {
                ThreadCancel::PassOn();
            }
            // Ends the walk at the first member of the class even if that one threw, so a second
            // device of the same class is not consulted.
            break;
        }
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        MANAGER_LOG(1, "Unknown Exception Occured in GetDeviceState. GetAcceptorState = %s, GetDispenserState = %s",
                    ManagerBoolText(bGetAcceptorState), ManagerBoolText(bGetDispenserState));
    }
    return nResult;
}

// The two flags work independently, and a recycler with both set has its acceptor reset before its
// dispenser. Both calls share one try: if the acceptor's reset throws, that member's dispenser is
// not reset in this pass, but the next member is still handled. The unnamed last parameter has no
// effect.
void CashDeviceManager::ResetDevices(bool bResetAcceptors, bool bResetDispensers, bool)
{
    try
    {
        for (CashDevice* pMember : MemberCopy())
        {
            try
            {
                if (bResetAcceptors && pMember->CanAcceptCash())
                    pMember->ResetAcceptor();
                if (bResetDispensers && pMember->CanDispenseCash())
                    pMember->ResetDispenser();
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
        MANAGER_LOG(1, "Unknown Exception Occured in ResetDevices. ResetAcceptor = %s, ResetDispenser = %s",
                    ManagerBoolText(bResetAcceptors), ManagerBoolText(bResetDispensers));
    }
}

// Only the sides asked for are touched: with true and false a recycler stops accepting while its
// dispenser is left alone. Members that lack the side are passed over without a log line.
void CashDeviceManager::DisableDevices(bool bDisableAcceptors, bool bDisableDispensers)
{
    try
    {
        for (CashDevice* pMember : MemberCopy())
        {
            try
            {
                if (bDisableAcceptors && pMember->CanAcceptCash())
                    pMember->DisableAcceptor();
                if (bDisableDispensers && pMember->CanDispenseCash())
                    pMember->DisableDispenser();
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
        MANAGER_LOG(1, "Unknown Exception Occured in DisableDevices. DisableAcceptor = %s, DisableDispenser = %s",
                    ManagerBoolText(bDisableAcceptors), ManagerBoolText(bDisableDispensers));
    }
}

// The counterpart of DisableDevices with the same rules for sides and failures. It only issues the
// commands; whether the members really are enabled is what GetDeviceEnabled tells.
void CashDeviceManager::EnableDevices(bool bEnableAcceptors, bool bEnableDispensers)
{
    try
    {
        for (CashDevice* pMember : MemberCopy())
        {
            try
            {
                if (bEnableAcceptors && pMember->CanAcceptCash())
                    pMember->EnableAcceptor();
                if (bEnableDispensers && pMember->CanDispenseCash())
                    pMember->EnableDispenser();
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
        MANAGER_LOG(1, "Unknown Exception Occured in EnableDevices. EnableAcceptor = %s, EnableDispenser = %s",
                    ManagerBoolText(bEnableAcceptors), ManagerBoolText(bEnableDispensers));
    }
}

// The machine's own port counts like that of a member, both for "all" and for "any". With that
// port online and one member offline the result is false, but true if bReportTrueForAnyDevice is
// set.
bool CashDeviceManager::GetAllDevicePortsOnline(bool bReportTrueForAnyDevice)
{
    bool bResult = !GetHardwarePortOffline();
    bool bAny = bResult;
    try
    {
        MANAGER_LOG(3, "General Cash Hardware Device online status = %s", ManagerBoolText(bResult));
        for (CashDevice* pMember : MemberCopy())
        {
            const bool bOnline = !pMember->GetHardwarePortOffline();
            MANAGER_LOG(3, "%s online status = %s", pMember->GetLogicalName().c_str(), ManagerBoolText(bOnline));
            if (bOnline)
                bAny = true;
            else
                bResult = false;
        }
        // Tested only after the loop, so the status of each member is logged even when the first
        // one already decides the answer.
        if (bReportTrueForAnyDevice && bAny)
        {
            MANAGER_LOG(3, "GetAllDevicePortsOnline reporting true for anydevice...");
            return true;
        }
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        MANAGER_LOG(1, "Unknown Exception Occured in GetAllDevicePortsOnline");
    }
    return bResult;
}

// ---- Packets ----

bool CashDeviceManager::ProcessDeviceData(DevicePacket* pData)
{
    // The port's state is read before and after the base class handles the packet, because the
    // comparison of the two is the only sign here that the connection has just come up.
    const bool bWasOffline = GetHardwarePortOffline();
    const bool bResult = FrameworkDeviceBase::ProcessDeviceData(pData);
    const bool bOffline = GetHardwarePortOffline();
    // The first connection is the start-up's: every acceptor is checked (disabled first, then
    // given what it was asked meanwhile: the application may ask as soon as the machine has
    // announced itself, and the command went nowhere while the port was offline).
    const bool bConnected = bWasOffline && !bOffline;
    // Must be worked out before the flag is set below, or the very first connection would already
    // count as a return. First connection: bConnected true, bLinkBack false. After a later break:
    // both true.
    const bool bLinkBack = bConnected && m_bCashPortConnectedOnce;
    if (!bOffline)
        m_bCashPortConnectedOnce = true;
    if (bLinkBack)
        MANAGER_LOG(2, "The cash port is connected again: its acceptors are asked for their status");
    else if (bConnected)
        m_tenders.StartCheckBegins();
    for (CashDevice* pMember : MemberCopy())
    {
        try
        {
            // A member with a port of its own follows that port; only those that share the
            // machine's port take over its state.
            if (!pMember->GetPortID().empty())
                continue;
            // Passed on with every packet, not just on a change, and before the calls below, so
            // that a member sees its port as online when it is told of the connection.
            pMember->SetHardwarePortOffline(bOffline);
            if (bLinkBack)
                pMember->LinkBack();
            else if (bConnected)
            {
                // Order matters to the start: the tender book has been told above that the start
                // check begins, then the member learns of its port, and only then is its acceptor
                // checked.
                pMember->PortConnected();
                pMember->CheckAcceptorAtStart();
            }
        }
        catch (...)
        {
            ThreadCancel::PassOn();
        }
    }
    return bResult;
}

void CashDeviceManager::CashModuleAnswersAgain(bool bLong)
{
    for (CashDevice* pMember : MemberCopy())
    {
        // A member that cannot learn again what the module changed (a note dispenser its
        // cassettes) is told, and the others still learn.
        const char* szWhy = nullptr;
        // Holds a copy of the message, because the text returned by what() lives only as long as
        // the exception and szWhy is used after the catch has ended.
        std::string strWhy;
        try
        {
            pMember->ModuleAnswersAgain(bLong);
        }
        catch (const std::exception& error)
        {
            strWhy = error.what();
            szWhy = strWhy.c_str();
        }
        catch (...)
        {
            ThreadCancel::PassOn();
            szWhy = "an unknown failure";
        }
        // Null means that no exception came, so the member has learnt what it needed and nothing
        // is reported.
        if (szWhy == nullptr)
            continue;
        const zelkString sName = pMember->GetLogicalName();
        MANAGER_LOG(1, "%s could not learn again what the cash module changed in its silence: %s", sName.c_str(), szWhy);
        LogCashDeviceEvent(DEVICE_EVENT_ERROR, "%s - what the cash module changed in its silence is not learnt: %s",
                           sName.c_str(), szWhy);
    }
}

// Sums up how the acceptors stand to the commands they were given and announces it when the sum
// changes. Only acceptors that were asked count. Two asked to enable, with one answer still open,
// leave both sums false, which is Pending; the second answer turns it into Enabled. One enabled
// and one disabled also stay Pending, since neither sum holds.
void CashDeviceManager::AcceptorAsksChanged()
{
    bool bAny = false;
    bool bAllEnabled = true;
    bool bAllDisabled = true;
    for (CashDevice* pMember : MemberCopy())
    {
        if (!pMember->CanAcceptCash() || !pMember->AcceptorWasAsked())
            continue;
        bAny = true;
        const bool bAnswered = pMember->AcceptorAskAnswered();
        bAllEnabled = bAllEnabled && bAnswered && pMember->AcceptorAskedToEnable();
        bAllDisabled = bAllDisabled && bAnswered && !pMember->AcceptorAskedToEnable();
    }
    // What a stop now would leave of the acceptors taking what no sale asked, for the next start.
    for (CashDevice* pMember : MemberCopy())
        if (pMember->CanAcceptCash())
            m_tenders.TakingBeforeStartDisable(pMember->GetLogicalName().c_str(), pMember->TakesBeforeStartDisable());
    using AcceptorsAnswered = TenderBook::AcceptorsAnswered;
    // !bAny has to come first: if no acceptor was asked, both sums still hold their starting value
    // true, and the result would wrongly read Enabled.
    const AcceptorsAnswered eNow = !bAny          ? AcceptorsAnswered::Pending
                                   : bAllEnabled  ? AcceptorsAnswered::Enabled
                                   : bAllDisabled ? AcceptorsAnswered::Disabled
                                                  : AcceptorsAnswered::Pending;
    // The book is given every state, Pending included, before the return below. That way a new
    // command, which leads back to Pending, allows the same answer to be announced again later,
    // while a repeated call in an unchanged state posts nothing.
    if (!m_tenders.AcceptorsAnsweredChanged(eNow))
        return;
    if (eNow == AcceptorsAnswered::Pending)
        return;
    const char* szCommand = eNow == AcceptorsAnswered::Enabled ? "CashAcceptorsEnabled" : "CashAcceptorsDisabled";
    MANAGER_LOG(3, "Every acceptor asked has answered: %s", szCommand);
    // Posted to the machine's own queue as a status packet instead of being handled on the spot.
    PostToOwnQueue(m_ControllingSource, DeviceControlPacket::DEVICE_STATUS_UPDATE_PACKET_ID, "CashDeviceManager",
                   "CashDeviceManager", szCommand, {});
}

// Widens the base class's check: a packet also counts as addressed to this machine when its device
// class is the logical name of a member. A null packet keeps the base's answer.
bool CashDeviceManager::IsControlPacketValidForDeviceList(DeviceControlPacket* p, bool& bBroadcastByClass)
{
    bool bValid = FrameworkDeviceBase::IsControlPacketValidForDeviceList(p, bBroadcastByClass);
    if (!bValid && p != nullptr)
    {
        const zelkString sClass = p->GetDeviceClass();
        for (CashDevice* pMember : MemberCopy())
        {
            if (pMember->GetLogicalName() == sClass)
            {
                bValid = true;
                break;
            }
        }
    }
    // Set to false in every case, whatever the base class put there.
    bBroadcastByClass = false;
    return bValid;
}

// ---- Timers ----

void CashDeviceManager::RegisterForTimerEvent(int TimerId, CashDevice* ptr)
{
    // A null pointer is refused here, so that the expiry loop in ProcessTimerEvent can call what
    // it finds without a test.
    if (ptr == nullptr)
    {
        MANAGER_LOG(2, "Attempt to register for timer event [%d] failed: ptr is null ", TimerId);
        return;
    }
    try
    {
        std::vector<CashDevice*>& vRegistered = m_TimerRegistration[TimerId];
        // One device of each exact class per timer: a second registration of the same class is
        // ignored, whether it comes from the same object or another one. Repeated initialisation
        // therefore does not make a device handle one expiry twice.
        const zelkString sClass = ptr->GetClassName();
        for (CashDevice* pDevice : vRegistered)
            if (pDevice != nullptr && Torvik::IsExactKindOf(pDevice->GetClassName().c_str(), sClass.c_str()))
                return;
        vRegistered.push_back(ptr);
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        MANAGER_LOG(2, "Unknown excpetion attempting to register for timer event [%d]!!!", TimerId);
    }
}

// The timer is taken from the text parameter TimerId if that is filled, and otherwise from the
// timer packet in EventPacket. If neither gives an identifier, the default value of the timer type
// is looked up. The result is 0 when nobody is registered, which is logged with the current state.
long CashDeviceManager::ProcessTimerEvent(ParameterList* pIn, bool bValidate)
{
    if (bValidate)
        return 1;
    CashMachineTimers timer;
    ParameterList::ParameterDataType* pTimerId = pIn != nullptr ? pIn->ItemDataByName("TimerId") : nullptr;
    ParameterList::ParameterDataType* pPacket = pIn != nullptr ? pIn->ItemDataByName("EventPacket") : nullptr;
    if (pTimerId != nullptr && !pTimerId->strValue.empty())
        timer = IdentifyTimer(pTimerId->strValue.c_str());
    else if (TimerEventPacket* pTimer = pPacket != nullptr ? dynamic_cast<TimerEventPacket*>(pPacket->pEvt) : nullptr)
        timer = IdentifyTimer(static_cast<int>(pTimer->GetTimerId()));
    auto it = m_TimerRegistration.find(timer.Value());
    if (it == m_TimerRegistration.end() || it->second.empty())
    {
        StateProcessingEngine* pEngine =
            StateProcessingClientPtr() != nullptr ? StateProcessingClientPtr()->GetStateEnginePtr() : nullptr;
        MANAGER_LOG(2, "Timer not registered, Event not handled: State = %s, TimerId = %s",
                    pEngine != nullptr ? pEngine->GetCurrentState().c_str() : "", timer.StringOf().c_str());
        return 0;
    }
    // A copy: a device may register while it handles its expiry.
    const std::vector<CashDevice*> vDevices = it->second;
    // A device that registers during this loop is not in the copy and first hears of the next
    // expiry.
    for (CashDevice* pDevice : vDevices)
        pDevice->ProcessTimerEvent(timer);
    return 1;
}

// ---- Queries and flags ----

bool CashDeviceManager::IsSecurityModuleConfigured()
{
    // The configuration is read from the running threads: the module counts as configured when the
    // controlling thread has a child thread of this class. Without a controlling thread the answer
    // is false, and the null transport is chosen.
    StateDeviceThread* pThread = GetControlingPtr();
    return pThread != nullptr && !pThread->FindChildThreadByClassType("Torvik.ThreadBase.SecurityModuleThread").empty();
}

// The option is looked up at each call and not kept, so a changed setting takes effect at the next
// check. Options that are not loaded count as tracking switched off, which makes the devices'
// threshold check return early.
bool CashDeviceManager::GetCashTrackingEnabled()
{
    ValueLookupBase* pOptions = Torvik::GetSystemConfigOptions();
    if (pOptions == nullptr)
    {
        MANAGER_LOG(2, "Cannot determine cash tracking option -- SystemConfigOptions not loaded.");
        return false;
    }
    zelkString sValue;
    zelkString sSource;
    pOptions->GetStringValue("EnableCashTracking", sValue, sSource);
    MANAGER_LOG(4, "EnabledCashTracking Option String returned: %s", sValue.c_str());
    return SupportFunc::GetBoolValue(sValue);
}

// Gives the first run of digits in the version text: "V12.3" yields 12, because the point ends the
// run. A text without digits yields 0.
long CashDeviceManager::GetSystemVersionNumber()
{
    // Bounded by the field: the text need not be terminated when the module filled it.
    const char* szText = m_sysData.CAD_SystemVersionNumber;
    const size_t nLength = strnlen(szText, sizeof(m_sysData.CAD_SystemVersionNumber));
    size_t nIndex = 0;
    // The cast to unsigned char is needed because isdigit is undefined for negative values, which
    // a plain char may hold for bytes above 127.
    while (nIndex < nLength && !std::isdigit(static_cast<unsigned char>(szText[nIndex])))
        ++nIndex;
    long lValue = 0;
    // Builds the number digit by digit: for "12" first 0 * 10 + 1, then 1 * 10 + 2. The length is
    // tested before each byte is read, so the walk stays inside the field.
    for (; nIndex < nLength && std::isdigit(static_cast<unsigned char>(szText[nIndex])); ++nIndex)
        lValue = lValue * 10 + (szText[nIndex] - '0');
    return lValue;
}

// This flag and the two after it are plain notes that callers set and read. InitializeDevice puts
// all three back to false, so nothing noted earlier outlives a new initialisation.
bool CashDeviceManager::GetAcceptorFail()
{
    return m_bAcceptorFail;
}

void CashDeviceManager::SetAcceptorFail(bool bVal)
{
    m_bAcceptorFail = bVal;
}

bool CashDeviceManager::GetDispenserFail()
{
    return m_bDispenserFail;
}

void CashDeviceManager::SetDispenserFail(bool bVal)
{
    m_bDispenserFail = bVal;
}

bool CashDeviceManager::GetForceCashMaint()
{
    return m_bForceCashMaint;
}

void CashDeviceManager::SetForceCashMaint(bool bVal)
{
    m_bForceCashMaint = bVal;
}

void CashDeviceManager::ClearDevicesResponse()
{
    m_DevicesResponse = 0;
}

unsigned int CashDeviceManager::GetDevicesResponse()
{
    return m_DevicesResponse;
}

CashSyncResultEnum CashDeviceManager::GetSequenceCheck()
{
    return m_SequenceCheck;
}

// Zero after each InitializeDevice, which starts the total and its sequence number afresh
// together.
long CashDeviceManager::GetCollectionTotal()
{
    return m_CollectionTotal;
}

zelkString CashDeviceManager::GetDefaultCurrency()
{
    return m_sDefaultCurrency;
}

// Null is stored as an empty text; it does not bring back the "USD" the constructor starts with.
void CashDeviceManager::SetDefaultCurrency(const char* szCurrency)
{
    m_sDefaultCurrency = szCurrency != nullptr ? szCurrency : "";
}

bool CashDeviceManager::GetDatabaseThreadEnabled()
{
    return m_bDatabaseThreadEnabled;
}

bool CashDeviceManager::GetDeviceInitialized()
{
    return m_bInitialized;
}

// InitializeDevice sets this to false and does not set it to true at its end, so its return alone
// does not mean that the machine counts as initialised.
void CashDeviceManager::SetDeviceInitialized(bool bVal)
{
    m_bInitialized = bVal;
}

// Does nothing for the machine itself: calling it sends no request to the members.
void CashDeviceManager::RequestStatus() {}

// Leaves m_DevicesResponse unchanged; ClearDevicesResponse is the call that zeroes it.
void CashDeviceManager::ResetDeviceResponse() {}

// The validating call must leave no trace, so the flag is set only in the real run. The worker can
// only switch the support on, and running it again changes nothing.
long CashDeviceManager::EnableDatabaseThreadSupport(ParameterList*, bool bValidate)
{
    if (!bValidate)
        m_bDatabaseThreadEnabled = true;
    return 1;
}

