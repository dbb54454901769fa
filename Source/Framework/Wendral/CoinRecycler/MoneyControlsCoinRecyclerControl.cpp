// The coin recycler under the lane's control: acceptance sessions, the dispenser, payouts,
// the queue's timers, the cash hardware commands, the lamps and the carousel purge that
// precedes an inventory. Every request goes through the command queue.
//
// A refused enable answers 0 (the caller must not take the acceptor as enabled); an
// enable that is already on or that waits for the belts answers 1.
#include <algorithm>

#include "CashDeviceManager.h"
#include "MoneyControlsCoinRecycler.h"
#include "ParameterList.h"
#include "SupportFunc.h"
#include "ThesselFactory.h"
#include "ThreadCancel.h"
#include "XMLDataWrapper.h"

#define MMC_CONTROL_LOG(level, ...) RecyclerLog(level, __LINE__, __VA_ARGS__)

namespace
{

const unsigned char kAcceptAllCoins[2] = {0xFF, 0xFF};
const unsigned char kAcceptNoCoin[2] = {0x00, 0x00};

// The integer at szPath of an XML command text; 0 when it does not load or has none.
int CommandDataInt(const zelkString& sCommandData, const char* szPath)
{
    std::unique_ptr<XMLDataWrapper> pXML(
        ThesselFactory::GetThesselFactory()->GetNewXMLDataWrapper(sCommandData.c_str(), true));
    if (pXML == nullptr || !pXML->Loaded())
        return 0;
    return pXML->GetDataInt(szPath, TRUE);
}

} // namespace

// ---- Acceptance ----

long MoneyControlsCoinRecycler::EnableAcceptor()
{
    if (m_bExternalAccepting)
    {
        if (m_bDisableAcceptingPending)
        {
            m_bReEnablePendingInventory = true;
            MMC_CONTROL_LOG(3, "MMC: Enable requested, but device is still processing previous disable");
        }
        else
            MMC_CONTROL_LOG(3, "MMC: Skipping Enable, device already enabled");
        return 1;
    }
    if (m_bFatalError)
    {
        MMC_CONTROL_LOG(2, "MMC:Device in Fatal Error at the time of the Enable Request...");
        return 0;
    }
    if (!m_vErrorList.empty() || m_DeviceErrorList.GetStatusDetailLength() > 0)
    {
        MMC_CONTROL_LOG(2, "MMC:Device in Error at the time of the Enable Request... Request Tossed");
        return 0;
    }
    if (m_bDispensing || IsDispenseDetailPending() || m_PendingDispenseAmount > 0)
    {
        MMC_CONTROL_LOG(2, "MMC:Device is dispensing at the time of the Enable Request not Enabled for accepting...");
        return 0;
    }
    if (m_bCarouselMoving || m_bConveyorMoving || m_bSingulatorMoving)
    {
        MMC_CONTROL_LOG(4, "MMC: Starting Check back loop for EnableAcceptor, until BeltsMoving have cleared. has "
                           "cleared");
        SetRecyclerTimer(CashMachineTimers::CMC_MMC_REQ_MONEY_IN_TIMER, 1);
        return 1;
    }
    if (m_bGeneratingLogFile)
    {
        MMC_CONTROL_LOG(2, "MMC:Device is Generating Log File at the time of the Enable Request... tossing enable");
        return 0;
    }
    KillRecyclerTimer(CashMachineTimers::CMC_MMC_REQ_MONEY_IN_TIMER);
    KillRecyclerTimer(CashMachineTimers::CMC_MMC_REQ_ACTIVITY_REGISTER_TIMER);
    const bool bWasEmpty = m_vCommandList.empty();
    // The money-in counter is not cleared (126): a total not yet tendered and booked, or
    // coins taken while the lane was down, would be wiped. Tenders go by the step from the
    // total on file, so the session needs no zero start.
    ClearCoinInByType();
    AddQueueCommand(231, kAcceptAllCoins, 2, false, 0, true);
    AddQueueCommand(230, nullptr, 0, false, 0, true);
    AddQueueCommand(128, nullptr, 0, false, 0, true);
    m_bExternalAccepting = true;
    if (bWasEmpty)
        ProcessNextQueueCommand();
    MMC_CONTROL_LOG(3, "MMC: EnableAcceptor() - send enable...");
    return 1;
}

long MoneyControlsCoinRecycler::DisableAcceptor()
{
    m_bReEnablePendingInventory = false;
    if (!m_bExternalAccepting || m_bDisableAcceptingPending)
    {
        MMC_CONTROL_LOG(3, "MMC: Disregard Disable request, we are already disabled");
        if (!m_bDisableAcceptingPending)
        {
            MMC_CONTROL_LOG(3, "Killing timer CMC_MMC_REQ_MONEY_IN_TIMER due to disable when we aren't disabled (just "
                               "to be sure)");
            KillRecyclerTimer(CashMachineTimers::CMC_MMC_REQ_MONEY_IN_TIMER);
        }
        return 0;
    }
    if (m_bFatalError)
    {
        MMC_CONTROL_LOG(2, "MMC:Device in Fatal Error at the time of the Disable Request...");
        return 0;
    }
    if (m_bGeneratingLogFile)
    {
        MMC_CONTROL_LOG(2, "MMC:Device is Generating Log File at the time of the Disable Request... tossing Disable");
        return 0;
    }
    MMC_CONTROL_LOG(4, "Killing timer CMC_MMC_REQ_MONEY_IN_TIMER");
    KillRecyclerTimer(CashMachineTimers::CMC_MMC_REQ_MONEY_IN_TIMER);
    EmptyQueue();
    m_bDisableAcceptingPending = true;
    SetRecyclerTimer(CashMachineTimers::CMC_MMC_REQ_MONEY_IN_TIMER, 200);
    SetRecyclerTimer(CashMachineTimers::CMC_MMC_REQ_ACTIVITY_REGISTER_TIMER, 5000);
    AddQueueCommand(231, kAcceptNoCoin, 2, false, 0, true);
    AddQueueCommand(230, nullptr, 0, false, 0, true);
    InternalRequestStatus();
    ProcessNextQueueCommand();
    MMC_CONTROL_LOG(2, "MMC: DisableAcceptor() - send disable...");
    return 0;
}

// ---- Dispenser and payout ----

long MoneyControlsCoinRecycler::EnableDispenser()
{
    KillRecyclerTimer(CashMachineTimers::CMC_MMC_REQ_MONEY_IN_TIMER);
    KillRecyclerTimer(CashMachineTimers::CMC_MMC_REQ_ACTIVITY_REGISTER_TIMER);
    ResetDispensedAmount();
    InternalRequestStatus();
    if (m_Parent != nullptr)
        m_Parent->SetDispenserFail(false);
    SetDispenserDeviceEnabled(true);
    return 0;
}

long MoneyControlsCoinRecycler::DisableDispenser()
{
    SetRecyclerTimer(CashMachineTimers::CMC_MMC_REQ_ACTIVITY_REGISTER_TIMER, 5000);
    SetDispenserDeviceEnabled(false);
    return 0;
}

bool MoneyControlsCoinRecycler::PrepareForDispense()
{
    if (GetDispenserState() == CashMachineDeviceDispenserStateEnum::CMC_DISPENSER_ERROR)
        return false;
    SetDispenserState(CashMachineDeviceDispenserStateEnum(CashMachineDeviceDispenserStateEnum::CMC_DISPENSER_IDLE));
    // A dispense starts from 0; its retries add to what the earlier attempts paid.
    m_DispensedValue = 0;
    return true;
}

long MoneyControlsCoinRecycler::Dispense(int Value)
{
    using DispenserState = CashMachineDeviceDispenserStateEnum;
    m_bRetryAllowed = false;
    // A retry asks for the rest of the same dispense: what the earlier attempts paid stays
    // counted.
    m_lPaidBeforeAttempt = m_DispensedValue;
    const unsigned int nCoins = ValueOfCoinsToDispense(Value > 0 ? static_cast<unsigned int>(Value) : 0u);
    if (nCoins == 0)
    {
        SetDispenserState(DispenserState(DispenserState::CMC_DISPENSE_COMPLETE));
        MMC_CONTROL_LOG(2, "MMC: CMC_DISPENSE_COMPLETE : Coin portion of DISPENSE = ZERO - NO NEED to Dispense coins");
        return -1;
    }
    if (m_bFatalError)
    {
        MMC_CONTROL_LOG(2, "MMC:Device in Fatal Error at the time of the Dispense Request...");
        SetDispenserState(DispenserState(DispenserState::CMC_DISPENSER_ERROR));
        return -1;
    }
    if (m_bGeneratingLogFile)
    {
        MMC_CONTROL_LOG(2, "MMC:Device is Generating Log File at the time of the Dispense Request... tossing enable");
        SetDispenserState(DispenserState(DispenserState::CMC_DISPENSER_ERROR));
        return -1;
    }
    if (m_bIgnoreNextDisenseCommand)
    {
        m_bIgnoreNextDisenseCommand = false;
        SetDispenserState(DispenserState(DispenserState::CMC_DISPENSE_COMPLETE));
        MMC_CONTROL_LOG(2, "MMC: CMC_DISPENSE_COMPLETE : Coin portion of DISPENSE Already succeeded- NO NEED to "
                           "Dispense coins");
        return -1;
    }
    MMC_CONTROL_LOG(4, "MMC: m_bIgnoreNextDisenseCommand not set");
    MMC_CONTROL_LOG(4, "MMC: killing Timer CMC_MMC_REQ_MONEY_IN_TIMER");
    KillRecyclerTimer(CashMachineTimers::CMC_MMC_REQ_MONEY_IN_TIMER);
    SetDispenserState(DispenserState(DispenserState::CMC_DISPENSE_CMD_SENT));
    const DispenserState eState = GetDispenserState();
    MMC_CONTROL_LOG(2, "MoneyControlsCoinRecycler::Dispense( v=%d: r=%d: s=%d:%.25s )", Value,
                    static_cast<int>(nCoins), eState.Value(), eState.StringOf().c_str());
    if (m_bProcessing || m_bWaitForPurgeComplete || m_bConveyorMoving || m_bRequestTotals)
    {
        MMC_CONTROL_LOG(3, "MMC: Dispense requested, but we we are still processing coin in data");
        InternalRequestStatus();
    }
    else if (!m_bWaitResponseLastMessage && m_vCommandList.empty())
    {
        m_PendingDispenseAmount = 0;
        MMC_CONTROL_LOG(3, "MMC: Preparing to Dispense Coins: %d", static_cast<int>(nCoins));
        m_bDispensing = true;
        unsigned char chAmount[4];
        Convert4byteLSBToMSBUnsignedInttoChar(nCoins, chAmount);
        // No clear of the money-in counter before the payout (see EnableAcceptor).
        AddQueueCommand(125, chAmount, 4, false, 0, true);
        ProcessNextQueueCommand();
        AddCashAccountingLog(CashAccountinglogEntryEnum(CashAccountinglogEntryEnum::CASH_SEQ_TOKEN_DISPENSE_COMMAND),
                             CurrentEngineState().c_str(),
                             GetFormattedCurrencyString(static_cast<long>(nCoins), false).c_str(),
                             CashDeviceClass().c_str(), "", "");
        SetDispenseDetailPending(false);
        MMC_CONTROL_LOG(2, "MMC: SetDispenseDetailPending(false)");
        MMC_CONTROL_LOG(2, "MMC: CMC_DISPENSE - Dispense Coins %d", Value);
        return Value;
    }
    else
        MMC_CONTROL_LOG(3, "MMC: Dispense requested, but we need to empty the queue first");
    SetRecyclerTimer(CashMachineTimers::CMC_MMC_PENDING_DISPENSE_TIMER, 250);
    m_PendingDispenseAmount = Value;
    return static_cast<long>(nCoins);
}

// ---- Timers ----

void MoneyControlsCoinRecycler::ProcessTimerEvent(CashMachineTimers Timer)
{
    if (Timer.Value() == kDumpStallTimer)
    {
        ProcessDumpStalled();
        return;
    }
    const bool bWasEmpty = m_vCommandList.empty();
    const bool bBeltsMoving = m_bCarouselMoving || m_bConveyorMoving || m_bSingulatorMoving;
    switch (Timer.Value())
    {
    case CashMachineTimers::CMC_MMC_REQ_MONEY_IN_TIMER:
        if (bBeltsMoving && (!m_bExternalAccepting || m_bDisableAcceptingPending))
        {
            MMC_CONTROL_LOG(4, "MMC: Processing Timer for EnableAcceptor: BeltsMoving still set");
            InternalRequestStatus();
            m_bEnableWaiting = true;
            SetRecyclerTimer(CashMachineTimers::CMC_MMC_REQ_MONEY_IN_TIMER, 250);
        }
        else if (!bBeltsMoving && !m_bExternalAccepting && m_bEnableWaiting)
        {
            MMC_CONTROL_LOG(4, "MMC: Processing Timer for EnableAcceptor, Processing In is false, so call "
                               "EnableAccepting");
            m_bEnableWaiting = false;
            EnableAcceptor();
        }
        else if (!bBeltsMoving && m_bDisableAcceptingPending && m_bProcessing)
        {
            InternalRequestStatus();
            MMC_CONTROL_LOG(3, "MMC:Requesting Internal Status on Disable, waiting for Processing to Clear");
            SetRecyclerTimer(CashMachineTimers::CMC_MMC_REQ_MONEY_IN_TIMER, 200);
        }
        else
        {
            MMC_CONTROL_LOG(4, "MMC: Processing default handler for Timer CMC_MMC_REQ_MONEY_IN_TIMER");
            AddQueueCommand(128, nullptr, 0, false, 0, true);
            AddQueueCommand(123, nullptr, 0, false, 0, true);
        }
        break;
    case CashMachineTimers::CMC_MMC_REQ_ACTIVITY_REGISTER_TIMER:
        InternalRequestStatus();
        break;
    case CashMachineTimers::CMC_MMC_REQ_SIMPLE_STATUS_TIMER:
        if (m_bWaitResponseLastMessage)
        {
            MMC_CONTROL_LOG(4, "CMC_MMC_REQ_SIMPLE_STATUS_TIMER waiting for response from last message");
            SetRecyclerTimer(CashMachineTimers::CMC_MMC_REQ_SIMPLE_STATUS_TIMER, 200);
            break;
        }
        AddQueueCommand(254, nullptr, 0, false, 0, false);
        if (m_vCommandList.size() == 1)
            ProcessNextQueueCommand();
        break;
    case CashMachineTimers::CMC_MMC_PENDING_DISPENSE_TIMER:
        if (!m_bWaitResponseLastMessage && !m_bProcessing && bWasEmpty && !m_bRequestTotals)
        {
            Dispense(static_cast<int>(m_PendingDispenseAmount));
            ProcessNextQueueCommand();
            return;
        }
        if (m_bProcessing)
            InternalRequestStatus();
        SetRecyclerTimer(CashMachineTimers::CMC_MMC_PENDING_DISPENSE_TIMER, 250);
        MMC_CONTROL_LOG(4, "MMC: CMC_MMC_PENDING_DISPENSE_TIMER waiting for Idle so dispense can continue.");
        break;
    case CashMachineTimers::CMC_MMC_PROCESS_QUEUE_TIMER:
        ProcessNextQueueCommand();
        break;
    case CashMachineTimers::CMC_MMC_PURGE_CAROUSEL_TIMER:
        ProcessPurgeCarouselTimer();
        break;
    case CashMachineTimers::CMC_MMC_DELAY_DISPENSE_DETAIL_TIMER:
        MMC_CONTROL_LOG(3, "MMC: Delayed Dispense Detail timer - requesting details.");
        RequestHopperAuditCount();
        InternalRequestStatus();
        break;
    default:
        break;
    }
    if (bWasEmpty)
        ProcessNextQueueCommand();
}

void MoneyControlsCoinRecycler::ProcessPurgeCarouselTimer()
{
    if (m_bProcessing && m_bWaitForPurgeCarousel)
    {
        MMC_CONTROL_LOG(4, "MMC: Requesting Status for wait for purge carousel");
        SetRecyclerTimer(CashMachineTimers::CMC_MMC_PURGE_CAROUSEL_TIMER, 200);
        InternalRequestStatus();
        return;
    }
    if (!m_bProcessing && m_bWaitForPurgeCarousel && !m_bSingulatorMoving)
    {
        m_bWaitForPurgeCarousel = false;
        RequestRecyclerPurgeCarousel();
        SetRecyclerTimer(CashMachineTimers::CMC_MMC_PURGE_CAROUSEL_TIMER, 200);
        return;
    }
    if (m_bWaitCarouselMoving && m_iPurgeTicks++ > 9)
    {
        m_bWaitCarouselMoving = false;
        m_iPurgeTicks = 0;
        MMC_CONTROL_LOG(4, "MMC: Timeout waiting for conveyor to move");
    }
    if (m_bCarouselMoving || m_bSingulatorMoving || m_bWaitForPurgeComplete || m_bWaitCarouselMoving)
    {
        MMC_CONTROL_LOG(4, "MMC: Reseting Purge Carousel Timer, belts still moving.");
        SetRecyclerTimer(CashMachineTimers::CMC_MMC_PURGE_CAROUSEL_TIMER, 200);
        InternalRequestStatus();
    }
    else
    {
        MMC_CONTROL_LOG(4, "MMC: Purge of the Hopper is completed moving into inventory reporting");
        m_iPurgeTicks = 0;
        RequestCoinInventory(true);
    }
    if (CurrentEngineState() == "CMC_CASH_SUPPORT_DISABLED")
    {
        KillRecyclerTimer(CashMachineTimers::CMC_MMC_PURGE_CAROUSEL_TIMER);
        m_iPurgeTicks = 0;
        RequestCoinInventory(true);
    }
}

void MoneyControlsCoinRecycler::RequestRecyclerPurgeCarousel()
{
    const bool bWasEmpty = m_vCommandList.empty();
    const unsigned char chNothing[4] = {0, 0, 0, 0};
    AddQueueCommand(125, chNothing, 4, false, 0, false);
    AddQueueCommand(123, nullptr, 0, false, 0, false);
    m_bWaitCarouselMoving = true;
    if (bWasEmpty)
        ProcessNextQueueCommand();
    MMC_CONTROL_LOG(4, "MMC: Called RequestRecyclerPurgeCarousel");
}

// ---- Cash hardware commands ----

long MoneyControlsCoinRecycler::ProcessCashHardwareCommand(const zelkString& sCommand, const zelkString& sCommandData)
{
    MMC_CONTROL_LOG(3, "MMC: ProcessCashHardwareCommand( %s:'%s' )", sCommand.c_str(), sCommandData.c_str());
    const auto reportBusy = [this]() { UpdateHardwareStatus(CoinHandler_BUSY, false); };
    if (sCommand == "ResetCoinHandler_MoneycontrolsRecycler")
    {
        m_StaleTotalsPresent = true;
        ResetAcceptor();
        return 1;
    }
    if (sCommand == "StartManualLoadCoins_MoneycontrolsRecycler")
    {
        EnableAcceptor();
        SendCashDeviceHardwareMessage("CoinHandler_ManualLoadStartResponse", "");
        m_bProcessingLoadCup = true;
        return 1;
    }
    if (sCommand == "StopManualLoadCoins_MoneycontrolsRecycler")
    {
        DisableAcceptor();
        reportBusy();
        m_StaleTotalsPresent = true;
        RequestCoinInventory(false);
        return 1;
    }
    if (sCommand == "PopulateCashHardwareTotals_MoneycontrolsRecycler")
    {
        reportBusy();
        RequestCoinInventory(false);
        return 1;
    }
    if (sCommand == "PickupCash_MoneycontrolsRecycler")
    {
        reportBusy();
        m_StaleTotalsPresent = true;
        if (m_bExternalAccepting)
            DisableAcceptor();
        const int iDenomination = CommandDataInt(sCommandData, "//CashTrackingAction//Denomination") /
                                  std::max(m_iCoinReportFactor, 1);
        MMC_CONTROL_LOG(4, "MMC: Request Clear Denomination of number %d", iDenomination);
        if (iDenomination != 0)
        {
            ModifyHopperInventory(iDenomination, 0);
            MMCHopperData hopper = FindHopperbyDenomination(iDenomination);
            if (hopper.iNumber != -1)
            {
                hopper.iInventory = 0;
                SetHopperbyData(hopper);
            }
            return 1;
        }
        UpdateCashBoxPickup(false);
        const std::vector<MMCHopperData> vHoppers = m_vHopperInfo;
        for (const MMCHopperData& hopper : vHoppers)
            ModifyHopperInventory(hopper.iDenomination, 0);
        reportBusy();
        RequestCoinInventory(false);
        return 1;
    }
    if (sCommand == "PickupCoinBox_MoneycontrolsRecycler")
    {
        reportBusy();
        m_StaleTotalsPresent = true;
        if (m_bExternalAccepting)
            DisableAcceptor();
        UpdateCashBoxPickup(false);
        reportBusy();
        RequestCoinInventory(false);
        return 1;
    }
    if (sCommand == "SetAllCoinsTotalsToFillLevels_MoneycontrolsRecycler")
    {
        reportBusy();
        m_StaleTotalsPresent = true;
        const std::vector<MMCHopperData> vHoppers = m_vHopperInfo;
        for (const MMCHopperData& hopper : vHoppers)
        {
            const auto entry = std::find_if(m_vCTInfo.begin(), m_vCTInfo.end(), [&](const auto& levels) {
                return levels.nDenomination == hopper.iDenomination;
            });
            const int iLevel = entry != m_vCTInfo.end() ? static_cast<int>(entry->nFullLevel) : 0;
            MMC_CONTROL_LOG(4, "MMC: SetAllCoins to Fill Level Denom: %d Level %d", hopper.iDenomination, iLevel);
            ModifyHopperInventory(hopper.iDenomination, iLevel);
        }
        reportBusy();
        SendCashDeviceHardwareMessage("CoinHandler_CoinsValuesSetToFillLevels", "");
        RequestCoinInventory(false);
        return 1;
    }
    if (sCommand == "AddCoins_MoneycontrolsRecycler")
    {
        reportBusy();
        int iDenomination = 0;
        int iCount = 0;
        std::unique_ptr<XMLDataWrapper> pXML(
            ThesselFactory::GetThesselFactory()->GetNewXMLDataWrapper(sCommandData.c_str(), true));
        if (pXML != nullptr && pXML->Loaded() && pXML->SelectNode("//CashTrackingAction//AddDetailList//Entry", TRUE))
        {
            iDenomination = pXML->GetDataInt("Denomination", FALSE) / std::max(m_iCoinReportFactor, 1);
            iCount = pXML->GetDataInt("Count", FALSE);
        }
        const MMCHopperData hopper = FindHopperbyDenomination(iDenomination);
        const bool bFound = hopper.iNumber != -1;
        if (!bFound)
            MMC_CONTROL_LOG(2, "MMC: Unable to Add to Denomination %d, hopper not found", iDenomination);
        else
            ModifyHopperInventory(iDenomination, hopper.iInventory + iCount);
        reportBusy();
        m_StaleTotalsPresent = true;
        RequestCoinInventory(false);
        return bFound ? 1 : 0;
    }
    return 0;
}

// ---- Lamps ----

long MoneyControlsCoinRecycler::LampControl(ParameterList* pIn, bool bValidate)
{
    try
    {
        ParameterList expected;
        expected.Add(0L, "LampNumber");
        expected.Add(0L, "LampControl");
        zelkString sError;
        if (!SupportFunc::ValidateInputs(&expected, pIn, sError))
        {
            MMC_CONTROL_LOG(2, "Invalid Parameters specified for %s.  Error = %s", "LampControl", sError.c_str());
            return 0;
        }
        // A value beyond any lamp or command is refused as -1, not cut to an int.
        const auto asInt = [](long lValue) { return lValue < 0 || lValue > 100000 ? -1 : static_cast<int>(lValue); };
        const int iLampNumber = asInt(pIn->ItemDataByName("LampNumber")->lValue);
        const int iLampCommand = asInt(pIn->ItemDataByName("LampControl")->lValue);
        if (bValidate)
            return 1;
        if (!ProcessLampControl(iLampNumber, iLampCommand))
        {
            MMC_CONTROL_LOG(3, "MMC:LampControl Returned False, no change occured");
            return 0;
        }
        return 1;
    }
    catch (const std::exception& e)
    {
        MMC_CONTROL_LOG(2, "MMC: LampControl failed: %s", e.what());
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        MMC_CONTROL_LOG(2, "MMC: LampControl failed with an unknown exception");
    }
    return 0;
}
