// The mini lane's records, options, construction and small operations.
#include "MiniLaneItemHandler.h"

#include <cstdarg>
#include <cstdio>

#include "CaptureSupport.h"
#include "ItemHandlerLogDataType.h"
#include "ScannerScaleSupport.h"
#include "SupportFunc.h"
#include "ThesselFactory.h"
#include "WendralFactory.h"
#include "XMLDataWrapper.h"

// Builds the mini lane's item handler, loads its options, puts its control record into the startup
// condition and answers small queries about state and weight. The constructor sets plain defaults
// and hands the base the address of ItemList, InitializeDevice replaces many of those defaults
// with configured values, and InitItemStructure resets the lane's records and derives the weight
// limits. These steps share ItemList, ItemBuffer and SecScale with the rest of the class. ItemList
// has to stay attached to the base from construction until the destructor has cleared the item
// buffer. The makers at the end return new handlers that hold defaults until InitializeDevice
// runs.
#define ML_LOG(level, ...) Log(CaptureLevelType::level, __LINE__, __VA_ARGS__)

namespace
{

// Shortens the tick count to its last five digits for the printed traces: 1234567 becomes 34567.
// The cast to uint32_t comes before the remainder so that a negative count cannot give a negative
// result. The value starts again at 0 after 99999, so it must not be used to measure longer
// intervals.
unsigned long MiniLaneTicks()
{
    return static_cast<unsigned long>(static_cast<uint32_t>(SupportFunc::getTickCount()) % 100000);
}

const char* MiniLaneBoolText(bool bValue)
{
    return bValue ? "true" : "false";
}

} // namespace

const char* const MiniLaneItemHandler::TRANSACTION_STARTED_MSG = "TRANSACTION_STARTED_MSG";
const char* const MiniLaneItemHandler::TRANSACTION_COMPLETED_MSG = "TRANSACTION_COMPLETED_MSG";
const char* const MiniLaneItemHandler::REQUEST_SCALE_STATUS = "REQUEST_SCALE_STATUS";
const char* const MiniLaneItemHandler::SET_NEW_BASE_WEIGHT = "SET_NEW_BASE_WEIGHT";
const char* const MiniLaneItemHandler::SET_NEW_BASE_WEIGHT_AND_CONTINUE_ITEM = "SET_NEW_BASE_WEIGHT_AND_CONTINUE_ITEM";
const char* const MiniLaneItemHandler::SET_NEW_BASE_WEIGHT_AND_ACTIVATE_NIB_ITEM =
    "SET_NEW_BASE_WEIGHT_AND_ACTIVATE_NIB_ITEM";
const char* const MiniLaneItemHandler::SET_WARMSTART_RECOVER_STATE = "SET_WARMSTART_RECOVER_STATE";
const char* const MiniLaneItemHandler::SET_FORCE_TRANSACTION_COMPLETE = "SET_FORCE_TRANSACTION_COMPLETE";
const char* const MiniLaneItemHandler::RELEASE_FORCE_TRANSACTION_COMPLETE = "RELEASE_FORCE_TRANSACTION_COMPLETE";
const char* const MiniLaneItemHandler::SA_OVERRIDE_CURRENT_ITEM = "SA_OVERRIDE_CURRENT_ITEM";
const char* const MiniLaneItemHandler::SKIP_BAGGING_REQUEST = "SKIP_BAGGING_REQUEST";
const char* const MiniLaneItemHandler::CLEAR_LATE_ITEM_VALIDATION_DATA = "CLEAR_LATE_ITEM_VALIDATION_DATA";
const char* const MiniLaneItemHandler::SKIP_ZERO_WGT_ITEM_TIMER = "SKIP_ZERO_WGT_ITEM_TIMER";
const char* const MiniLaneItemHandler::DISABLE_LATE_ITEM_VALIDATION_LOGGING = "DISABLE_LATE_ITEM_VALIDATION_LOGGING";
const char* const MiniLaneItemHandler::PASS_AROUND_ERROR_MSG = "PASS_AROUND_ERROR_MSG";
const char* const MiniLaneItemHandler::ACK_NEW_BASE_WEIGHT = "ACK_NEW_BASE_WEIGHT";
const char* const MiniLaneItemHandler::LATE_ITEM_VALIDATION = "LATE_ITEM_VALIDATION";
// The text differs from the constant's name here, in the next constant and in
// BAG_REMOVAL_DETECTED. Receivers see the text, so searching logs or clients for the constant's
// name will not find these messages.
const char* const MiniLaneItemHandler::OVER_MAXIMUM_WEIGHT = "WEIGHT_MAX_LIMIT";
const char* const MiniLaneItemHandler::WEIGHT_THRESHOLD_WARNING = "WEIGHT_MAX_WARNING";
const char* const MiniLaneItemHandler::MAXIMUM_WEIGHT_CLEARED = "MAXIMUM_WEIGHT_CLEARED";
const char* const MiniLaneItemHandler::WRONG_ITEM = "WRONG_ITEM";
const char* const MiniLaneItemHandler::EARLY_BAG_REMOVAL = "EARLY_BAG_REMOVAL";
const char* const MiniLaneItemHandler::EARLY_BAG_FORGIVENESS = "EARLY_BAG_FORGIVENESS";
const char* const MiniLaneItemHandler::EARLY_BAG_REPLACED = "EARLY_BAG_REPLACED";
const char* const MiniLaneItemHandler::BAG_REMOVAL_DETECTED = "BAG_REMOVAL";
const char* const MiniLaneItemHandler::BAG_REPLACED = "BAG_REPLACED";
const char* const MiniLaneItemHandler::EXTRA_ITEM_DETECTED = "EXTRA_ITEM_DETECTED";
const char* const MiniLaneItemHandler::EXTRA_ITEM_CORRECTED = "EXTRA_ITEM_CORRECTED";
const char* const MiniLaneItemHandler::EXTRA_ITEM_REMOVED = "EXTRA_ITEM_REMOVED";
const char* const MiniLaneItemHandler::SCALE_NOT_ZERO = "SCALE_NOT_ZERO";
const char* const MiniLaneItemHandler::SCALE_ZERO = "SCALE_ZERO";
const char* const MiniLaneItemHandler::SCALE_NEGATIVE = "SCALE_NEGATIVE";
const char* const MiniLaneItemHandler::RECOVER_FROM_POWEREVENT = "RECOVER_FROM_POWEREVENT";
const char* const MiniLaneItemHandler::SET_BASE_WEIGHT_ERROR = "SET_BASE_WEIGHT_ERROR";
const char* const MiniLaneItemHandler::ITEM_HANDLER_TRACE = "ITEM_HANDLER_TRACE";
const char* const MiniLaneItemHandler::SKIPPED_SECURITY_CHECK = "SKIPPED_SECURITY_CHECK";
// The elements are empty on purpose: the constructor parses this text once, and each message fills
// in a copy. An element renamed here must be renamed wherever it is filled in.
const char* const MiniLaneItemHandler::SECURITY_MONITOR_TEMPLATE =
    "<SecurityMonitor><SecurityMessage></SecurityMessage><MeasuredWeight></MeasuredWeight><TimeStamp></TimeStamp>"
    "<BaseWeight></BaseWeight></SecurityMonitor>";

namespace
{

// A free function rather than a method, because the constructor calls it while preparing the
// base's arguments, before any member of the handler exists. It gives null when there is no
// factory.
MiniLaneItemHandlerSupport* NewMiniLaneSupport(const char* SubSystem)
{
    WendralFactory* pFactory = WendralFactory::GetWendralFactory("WendralFactory");
    return pFactory != nullptr ? pFactory->GetNewMiniLaneItemHandlerSupport(SubSystem) : nullptr;
}

} // namespace

// The base is built first and receives a support object. The body runs once the handler's own
// members exist, which is why the control record is attached there and not in the initializer
// list.
MiniLaneItemHandler::MiniLaneItemHandler(DeviceThreadBase* pSource, const char* SubSystem, const char* szUniqueName)
    : ItemHandlerDeviceBase(pSource, SubSystem, NewMiniLaneSupport(SubSystem))
{
    // Each record learns its own position, 0 to 9. InitItemStructure does not touch ItemIndex, so
    // it stays valid for the handler's lifetime.
    for (int n = 0; n < ITEM_BUFFER_SIZE; ++n)
        ItemBuffer[n].ItemIndex = n;
    ThesselFactory* pUtility = ThesselFactory::GetThesselFactory();
    if (pUtility != nullptr)
        m_SecurityMonitorMessageSrc.reset(pUtility->GetNewXMLDataWrapper());
    // These members have no initializers in the class, so they are indeterminate until set here. A
    // new plain member needs a line in this block too.
    m_bItemProcessingDisabled = false;
    m_bSendEarlyBagRemovalEvent = true;
    m_bReceivedClearEarly = false;
    m_bWaitingForStableWaitOnSAExit = false;
    m_bForceTransactionComplete = false;
    m_bExitSAModeAfterItemComplete = false;
    m_LogLateItemValidationData = true;
    m_SkipBaggingActive = false;
    m_bEarlyBagRemovalAsExtraItem = false;
    m_nMaxNegativeToAutoZero = 0;
    m_nAutoZeroTimeout = 0;
    m_bAutoZeroTimerRunning = false;
    m_bRequestWeightPending = false;
    m_bConfig_AddDetailOnSecurityMonitorDisplay = false;
    m_bConfig_ItemSecurityAfterFinishAndPay = false;
    m_bConfig_AllowEarlyBagRemoval = false;
    m_iConfig_EarlyBagRemovalTolerance = 0;
    EarlyBagRemovalCount = 0;
    EarlyBagRemovalUpdated = 0;
    m_bConfig_TurnOnYellowSecurityLightWhenSkippingSecurityOnItem = false;
    ToleranceForZeroWeight = 0;
    // The base keeps working on this record through the pointer, so ItemList must outlive that
    // use; the destructor detaches it again.
    SetItemControl(&ItemList);
    GenerateClassName("MiniLaneItemHandler");
    SetUniqueName(szUniqueName);
    // The cast gives null when the base holds no support or one of another type. The lane then
    // makes its own, so m_MiniLaneIHSupport points either into the base's object or into
    // m_OwnSupport and must never be deleted through this pointer.
    m_MiniLaneIHSupport = dynamic_cast<MiniLaneItemHandlerSupport*>(m_IH_Support.get());
    if (m_MiniLaneIHSupport == nullptr)
    {
        // The handler owns this second support; the base keeps the first.
        m_OwnSupport.reset(NewMiniLaneSupport(SubSystem));
        m_MiniLaneIHSupport = m_OwnSupport.get();
    }
    // After this block a non-null m_SecurityMonitorMessageSrc means that the template was parsed,
    // so later code needs to test only the pointer. The error text is read before the reset, since
    // the reset destroys the object that holds it.
    if (m_SecurityMonitorMessageSrc)
    {
        if (m_SecurityMonitorMessageSrc->LoadFromXML(SECURITY_MONITOR_TEMPLATE))
            m_SecurityMonitorMessageSrc->RefreshDocument();
        else
        {
            ML_LOG(CAPTURE_LEVEL_WARNING, "Cannot load Security Message Template: %s",
                   m_SecurityMonitorMessageSrc->GetLastError().c_str());
            m_SecurityMonitorMessageSrc.reset();
        }
    }
}

// ClearItemBuffer runs while the control record is still attached. Detaching comes last because
// ItemList is destroyed before the base's destructor runs, and the base would otherwise be left
// with a dangling pointer. The virtual call resolves to this class's version here, not to a
// derived one.
MiniLaneItemHandler::~MiniLaneItemHandler()
{
    if (DebugItemHandler)
        ML_LOG(CAPTURE_LEVEL_DEBUG, "IH:TRC:C:~MiniLaneItemHandler()");
    ClearItemBuffer();
    if (DebugItemHandler)
        ML_LOG(CAPTURE_LEVEL_DEBUG, "IH:TRC:E:~MiniLaneItemHandler()");
    SetItemControl(nullptr);
}

// Runs the base's initialization, then reads the lane's options one by one and writes each to the
// log. Where bDStd is set, several are also printed to the console. The two trace options only
// switch tracing on; when they are false, the flags keep the value they had.
void MiniLaneItemHandler::InitializeDevice(zelkString strInitializeString)
{
    if (DebugItemHandler)
        ML_LOG(CAPTURE_LEVEL_DEBUG, "IH:TRC:*:InitializeDevice()");
    ItemHandlerDeviceBase::InitializeDevice(strInitializeString);

    if (m_Config.GetOptionBool("EnableExtendedItemHandlerTraceData"))
    {
        DebugItemHandler = true;
        bDStd = true;
        ML_LOG(CAPTURE_LEVEL_DEBUG,
               "IH:InitializeDevice: Enable DebugItemHandler = 1 On  EnableExtendedItemHandlerTraceData");
    }
    m_bConfig_AddDetailOnSecurityMonitorDisplay = m_Config.GetOptionBool("DisplayDebuggingDetailOnSecurityMonitorDisplay");
    ML_LOG(CAPTURE_LEVEL_DEBUG, "IH:InitializeDevice: m_bConfig_AddDetailOnSecurityMonitorDisplay = %s",
           MiniLaneBoolText(m_bConfig_AddDetailOnSecurityMonitorDisplay));
    // Detailed monitor output forces the handler trace on but leaves bDStd alone, so this option
    // by itself adds no console output.
    if (m_bConfig_AddDetailOnSecurityMonitorDisplay)
    {
        DebugItemHandler = true;
        ML_LOG(CAPTURE_LEVEL_DEBUG,
               "IH:InitializeDevice: Force DebugItemHandler = 1 On  DisplayDebuggingDetailOnSecurityMonitorDisplay");
    }
    m_bConfig_TurnOnYellowSecurityLightWhenSkippingSecurityOnItem =
        m_Config.GetOptionBool("TurnOnYellowSecurityLightWhenSkippingSecurityOnItem");
    ML_LOG(CAPTURE_LEVEL_DEBUG, "IH:InitializeDevice: m_bConfig_TurnOnYellowSecurityLightWhenSkippingSecurityOnItem = %s",
           MiniLaneBoolText(m_bConfig_TurnOnYellowSecurityLightWhenSkippingSecurityOnItem));
    m_bConfig_ItemSecurityAfterFinishAndPay = m_Config.GetOptionBool("ItemSecurityAfterFinishAndPay");
    ML_LOG(CAPTURE_LEVEL_DEBUG, "IH:InitializeDevice: m_bConfig_ItemSecurityAfterFinishAndPay = %s",
           MiniLaneBoolText(m_bConfig_ItemSecurityAfterFinishAndPay));
    if (bDStd)
        printf("IH:InitializeDevice: m_bConfig_ItemSecurityAfterFinishAndPay  = %s\n",
               MiniLaneBoolText(m_bConfig_ItemSecurityAfterFinishAndPay));
    // The option is called AllowBagRemoval, unlike the field and the logged name.
    m_bConfig_AllowEarlyBagRemoval = m_Config.GetOptionBool("AllowBagRemoval");
    ML_LOG(CAPTURE_LEVEL_DEBUG, "IH:InitializeDevice: m_bConfig_AllowEarlyBagRemoval  = %s",
           MiniLaneBoolText(m_bConfig_AllowEarlyBagRemoval));
    if (bDStd)
        printf("IH:InitializeDevice: m_bConfig_AllowEarlyBagRemoval  = %s\n",
               MiniLaneBoolText(m_bConfig_AllowEarlyBagRemoval));
    // Read after AllowBagRemoval because the check below needs both values. With a tolerance of 3
    // and bag removal not allowed, the log shows 3 first and then 0 with the word Adjusted.
    m_iConfig_EarlyBagRemovalTolerance = m_Config.GetOptionInt("EarlyBagRemovalTolerance");
    ML_LOG(CAPTURE_LEVEL_NORMAL, "IH:InitializeDevice: m_iConfig_EarlyBagRemovalTolerance  = %d",
           m_iConfig_EarlyBagRemovalTolerance);
    if (bDStd)
        printf("IH:InitializeDevice: m_iConfig_EarlyBagRemovalTolerance  = %d\n", m_iConfig_EarlyBagRemovalTolerance);
    // Forgiving early bag removals needs early bag removal to be allowed.
    if (m_iConfig_EarlyBagRemovalTolerance > 0 && !m_bConfig_AllowEarlyBagRemoval)
    {
        m_iConfig_EarlyBagRemovalTolerance = 0;
        ML_LOG(CAPTURE_LEVEL_NORMAL, "IH:InitializeDevice: m_iConfig_EarlyBagRemovalTolerance  = %d ( Adjusted )",
               m_iConfig_EarlyBagRemovalTolerance);
        if (bDStd)
            printf("IH:InitializeDevice: m_iConfig_EarlyBagRemovalTolerance  = %d ( Adjusted )\n",
                   m_iConfig_EarlyBagRemovalTolerance);
    }
    m_nMaxNegativeToAutoZero = m_Config.GetOptionInt("MaxNegativeWeightForAutoZero");
    ML_LOG(CAPTURE_LEVEL_NORMAL, "IH:InitializeDevice: m_nMaxNegativeToAutoZero      = %d", m_nMaxNegativeToAutoZero);
    if (bDStd)
        printf("IH:InitializeDevice: m_nMaxNegativeToAutoZero      = %d\n", m_nMaxNegativeToAutoZero);
    m_nAutoZeroTimeout = m_Config.GetOptionInt("AutoZeroTimeout");
    ML_LOG(CAPTURE_LEVEL_NORMAL, "IH:InitializeDevice: m_nAutoZeroTimeout      = %d", m_nAutoZeroTimeout);
    if (bDStd)
    {
        printf("IH:InitializeDevice: m_nAutoZeroTimeout      = %d\n", m_nAutoZeroTimeout);
        printf("IH: MAX_NEG_WEIGHT = %d (T:%1lu)\n", MAX_NEG_WEIGHT, MiniLaneTicks());
        printf("IH: BAG_REMOVAL_TOLERANCE = %d (T:%1lu)\n", BAG_REMOVAL_TOLERANCE, MiniLaneTicks());
    }
    if (DebugItemHandler)
        ML_LOG(CAPTURE_LEVEL_DEBUG, "IH:TRC:*:InitializeDevice()");
}

// Returns the lane to its startup condition for the given security mode: control record, late-item
// record, item records, scale limit and zero tolerance. Anything still held for an active item is
// forgotten, not completed or reported here.
void MiniLaneItemHandler::InitItemStructure(SecurityModeEnum SecMode)
{
    if (DebugItemHandler)
        ML_LOG(CAPTURE_LEVEL_DEBUG, "IH:TRC:C:InitItemStructure()");
    // The base's pointers are aimed at the lane's own typed state and action fields. This comes
    // before the base call so that whatever it resets through them lands in this record.
    ItemList.StatePtr = &ItemList.State;
    ItemList.ReturnStatePtr = &ItemList.ReturnState;
    ItemList.PreScanReturnStatePtr = &ItemList.PreScanReturnState;
    ItemList.RecoveryReturnStatePtr = &ItemList.RecoveryReturnState;
    ItemList.ActionPtr = &ItemList.Action;
    ItemList.NewActionPtr = &ItemList.NewAction;
    ItemHandlerDeviceBase::InitItemStructure(SecMode);
    ItemList.RecoveryAction = MiniLaneItemHandlerActionEnum::NO_LANE_ACTION;
    ItemList.ActiveTransaction = false;
    ItemList.ValidatedItemsInTheOrder = false;
    ItemList.WarmStartState = MiniLaneItemHandlerStateEnum::LANE_STARTUP;
    // Weights and flags go back to zero together with ScaleRead below, which marks that no scale
    // reading has been received since this start.
    ItemList.WarmStartWeight = 0;
    ItemList.CurrentStartupEvent = 0;
    ItemList.SecScaleColdStart = false;
    ItemList.BagRemovalActive = false;
    ItemList.BagRemovalStartWeight = 0;
    ItemList.m_bIsExtraItemDetected = false;
    ItemList.ClearingExtraItemOutsideTransaction = false;
    ItemList.ScaleRead = false;
    // Whole numbers, truncated toward zero.
    ItemList.MaxWeightWarningThreshold =
        static_cast<int>(static_cast<long long>(m_Config.GetOptionInt("PerCentOfWeightThreshold")) *
                         m_Config.GetOptionInt("MaxSecScaleWeight") / 100);
    // For example, 90 percent of 15000 gives 13500, and 33 percent of 1010 gives 333. The product
    // is formed in long long, so two large option values cannot overflow int before the division
    // by 100.
    ML_LOG(CAPTURE_LEVEL_NORMAL, "IH:AWB Initial Threshold warning at %d", ItemList.MaxWeightWarningThreshold);
    if (DebugItemHandler)
        ML_LOG(CAPTURE_LEVEL_DEBUG, "IH:InitItemStructure() Set mlLastItemSecurity.RecordActive = false");
    // Assigns a fresh record into the existing object, so a pointer obtained earlier from
    // GetLateItemSecurityPtr stays valid but now sees default values.
    ItemList.mlLastItemSecurity = LastItemSecurity();
    ItemList.MaxWeightWarningSent = false;
    // The records are only marked free. Their other fields keep old values, so code that takes a
    // record for a new item must set what it relies on.
    for (ItemMotionStr& record : ItemBuffer)
        record.RecordActive = false;
    // The entries are cleared along with the records, so that the list holds no item whose record
    // was just marked free. Nothing is deleted here.
    for (ItemMotionBaseStr*& pEntry : ItemList.Item)
        pEntry = nullptr;
    // The configured maximum serves as the limit from the start, with the response flag and
    // attempt count cleared. It must be set before the zero tolerance is chosen, because that
    // choice reads it.
    SecScale.Weight = m_Config.GetOptionInt("MaxSecScaleWeight");
    ML_LOG(CAPTURE_LEVEL_NORMAL, "IH: Scale Max from options : %d", static_cast<int>(SecScale.Weight));
    SecScale.ResponseRecd = false;
    SecScale.NumAttempts = 0;
    ToleranceForZeroWeight = m_Config.GetOptionInt("ToleranceForZeroWeight");
    // Scales with a maximum above 10000 use the carousel tolerance instead: 10000 keeps the
    // ordinary one, 10001 does not.
    if (SecScale.Weight > 10000)
        ToleranceForZeroWeight = m_Config.GetOptionInt("CarouselToleranceForZeroWeight");
    ML_LOG(CAPTURE_LEVEL_NORMAL, "IH: Zero Tolerance : %d", ToleranceForZeroWeight);
    if (bDStd)
        printf("IH: ToleranceForZeroWeight = %d (T:%1lu)\n", ToleranceForZeroWeight, MiniLaneTicks());
    if (DebugItemHandler)
        ML_LOG(CAPTURE_LEVEL_DEBUG, "IH:TRC:E:InitItemStructure()");
}

// ---- Small operations ----

LastItemSecurity* MiniLaneItemHandler::GetLateItemSecurityPtr()
{
    // Points into the handler's own control record, so the caller must not delete it or keep it
    // longer than the handler.
    return &ItemList.mlLastItemSecurity;
}

bool MiniLaneItemHandler::CurrentEventActive()
{
    return ItemList.CurrentEvent.Active;
}

// A purchase may start only from the two idle states, the same two that GetInactiveStateValue can
// return. In any other state, such as LANE_STARTUP, the answer is false.
bool MiniLaneItemHandler::CheckForPurchaseStartedValid()
{
    const int eState = ItemList.State.Value();
    return eState == MiniLaneItemHandlerStateEnum::ACTIVE_TRANS_NO_ITEM ||
           eState == MiniLaneItemHandlerStateEnum::NO_ACTIVE_TRANSACTION;
}

// Gives the weight as text only for a lane item that has a log entry and whose weight was judged
// VALID. A null item, another record type, a missing log or any other verdict gives an empty
// string, so empty means nothing to show, while a measured zero gives "0".
zelkString MiniLaneItemHandler::GetMeasuredWeightDisplay(ItemMotionBaseStr* Item)
{
    ItemMotionStr* pItem = dynamic_cast<ItemMotionStr*>(Item);
    if (pItem == nullptr || pItem->ItemLog == nullptr || pItem->ValidWeight != MiniLaneItemHandlerSupport::VALID)
        return zelkString();
    char szWeight[32];
    snprintf(szWeight, sizeof(szWeight), "%0d", static_cast<int>(pItem->ItemLog->GetMeasuredWeight()));
    return zelkString(szWeight);
}

// Passing false does nothing: it neither switches the light off nor stops its timer. The light is
// also left alone when the option is off.
void MiniLaneItemHandler::SkippingSecurityOnItem(bool enable)
{
    if (!enable || !m_bConfig_TurnOnYellowSecurityLightWhenSkippingSecurityOnItem)
        return;
    ML_LOG(CAPTURE_LEVEL_NORMAL, "IH: Skipping Security on Current Item...");
    SendDeviceDataCommand("SecurityLights", "YellowLight", "On");
    // Killing the timer before setting it restarts the full YELLOW_LIGHT_TIMER_LENGTH, so a second
    // skipped item shortly after the first prolongs the light instead of being cut short by the
    // earlier countdown.
    m_ControllingSource->TimerControl(KILL_TIMER, YELLOW_LIGHT_TIMER, 0, 0, 0);
    m_ControllingSource->TimerControl(SET_TIMER, YELLOW_LIGHT_TIMER, YELLOW_LIGHT_TIMER_LENGTH, 0, 1);
}

void MiniLaneItemHandler::RequestScaleWeight()
{
    // Only sends the request and returns no reading, so a caller must not treat the weight it
    // already holds as refreshed after this call.
    SendMsg2SecModule('S', SEC_SCALE_REQUEST_WEIGHT, "");
}

// The idle state: in or out of a transaction.
int MiniLaneItemHandler::GetInactiveStateValue()
{
    if (DebugItemHandler)
        ML_LOG(CAPTURE_LEVEL_DEBUG, "IH:TRC:*:GetInactiveStateValue()");
    // Outside full security the lane idles as if a transaction were open, whatever
    // ActiveTransaction says. NO_ACTIVE_TRANSACTION is therefore returned only in full security
    // with no transaction active.
    if (GetSecurityMode().Value() != SecurityModeEnum::FULL_SECURITY)
        return MiniLaneItemHandlerStateEnum::ACTIVE_TRANS_NO_ITEM;
    if (ItemList.ActiveTransaction)
    {
        ML_LOG(CAPTURE_LEVEL_DEBUG, "IH: Transaction Active GetInactiveStateValue returning ACTIVE_TRANS_NO_ITEM");
        return MiniLaneItemHandlerStateEnum::ACTIVE_TRANS_NO_ITEM;
    }
    ML_LOG(CAPTURE_LEVEL_DEBUG, "IH: Transaction Not Active GetInactiveStateValue returning NO_ACTIVE_TRANSACTION");
    return MiniLaneItemHandlerStateEnum::NO_ACTIVE_TRANSACTION;
}

// ---- Makers ----

FrameworkDeviceBase* WendralFactory::GetNewMiniLaneItemHandler(DeviceThreadBase* pSource, const char* szSubSystem,
                                                               const char* szUniqueName)
{
    // The maker keeps no reference to the new handler, which is deleted later by its device
    // thread.
    return new MiniLaneItemHandler(pSource, szSubSystem, szUniqueName);
}

// Takes the same arguments as the plain maker and differs only in the class it creates, so callers
// can swap one for the other through the shared base pointer.
FrameworkDeviceBase* WendralFactory::GetNewClientFriendlyMiniLaneItemHandler(DeviceThreadBase* pSource,
                                                                             const char* szSubSystem,
                                                                             const char* szUniqueName)
{
    return new ClientFriendlyMiniLaneItemHandler(pSource, szSubSystem, szUniqueName);
}
