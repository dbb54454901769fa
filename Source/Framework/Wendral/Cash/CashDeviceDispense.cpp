// The cash machine's dispense flow and money totals: preparing both dispensers, deciding
// after each dispenser event (waiting, complete, retry or failed), the collect
// acknowledgement, the persisted totals and the two dispense reports.
//
// Every booking of the persisted cash data (the totals of one amount, the count and
// amounts of one retry) is one grouped save: a kill never leaves half of it, and a write
// or save that fails leaves none of it.
#include "CashDeviceManager.h"

#include <algorithm>
#include <cstdio>
#include <utility>
#include <vector>

#include "BoardDispenser.h"
#include "CaptureSupport.h"
#include "DataStorageContainer.h"
#include "DeviceControlPacket.h"
#include "EventPacket.h"
#include "ParameterList.h"
#include "StateProcessingEngine.h"
#include "SupportFunc.h"
#include "ThesselFactory.h"
#include "ThreadCancel.h"
#include "XMLDataWrapper.h"

#define DISPENSE_LOG(level, ...) CashLog(level, __FILE__, __LINE__, __VA_ARGS__)

namespace
{

const char* DispenseBoolText(bool bValue)
{
    return bValue ? "true" : "false";
}

// One booking of the persisted cash data: its writes are saved together or not at all.
// A write that fails puts back what the booking wrote before the group ends.
class CashBooking
{
public:
    explicit CashBooking(DataStorageContainer* pStore) : m_pStore(pStore)
    {
        if (m_pStore != nullptr)
            m_pStore->BeginGroup();
    }
    ~CashBooking() { Finish(); }
    CashBooking(const CashBooking&) = delete;
    CashBooking& operator=(const CashBooking&) = delete;

    bool Write(const zelkString& sPath, long lValue)
    {
        if (m_pStore == nullptr)
            return false;
        m_vOld.emplace_back(sPath, m_pStore->GetStrDataContent(sPath.c_str()));
        const bool bWritten =
            m_pStore->SetStrDataContent(sPath.c_str(), SupportFunc::GetStrValue(static_cast<LONG>(lValue)).c_str());
        if (!bWritten)
            m_bFailed = true;
        return bWritten;
    }
    // Undoes the booking's writes at its end.
    void Fail() { m_bFailed = true; }
    // Ends the group; false when the container is missing, a write failed or the save did.
    bool Finish()
    {
        if (m_pStore == nullptr)
            return false;
        if (m_bFailed)
            for (auto it = m_vOld.rbegin(); it != m_vOld.rend(); ++it)
                m_pStore->SetStrDataContent(it->first.c_str(), it->second.c_str());
        const bool bSaved = m_pStore->EndGroup();
        m_pStore = nullptr;
        return bSaved && !m_bFailed;
    }

private:
    DataStorageContainer* m_pStore;
    std::vector<std::pair<zelkString, zelkString>> m_vOld;
    bool m_bFailed = false;
};

const char* const kRequestedPath = "/CashTotalsReport/CashDispensedData/RequestedDispenseAmount";
const char* const kEscrowPath = "/CashTotalsReport/CashEscrowData/EscrowAmount";
const char* const kRetryCountPath = "/DispenseRetryCount";

} // namespace

// ---- Dispense flow ----

long CashDeviceManager::PrepareForDispense(ParameterList* pIn, bool bValidate)
{
    try
    {
        ParameterList expected;
        zelkString strError;
        if (!SupportFunc::ValidateInputs(&expected, pIn, strError))
        {
            DISPENSE_LOG(2, "Invalid Parameters specified for %s.  Error = %s", "PrepareForDispense", strError.c_str());
            return 0;
        }
        if (bValidate)
            return 1;
        DISPENSE_LOG(2, "PrepareForDispense() - Called");
        CashDevice* pCoin = GetDevicePtr("Coin", DISPENSER_AND_DONT_CARE);
        CashDevice* pNote = GetDevicePtr("Note", DISPENSER_AND_DONT_CARE);
        if (pCoin == nullptr || pNote == nullptr)
        {
            DISPENSE_LOG(2, "Device Pointer is NULL: PrepareForDispense()");
            return 0;
        }
        // A payout begins: it gets one report, and it is saved before its first command goes.
        m_payouts.Begin(GetDispenseTotal());
        // Both are prepared, whatever either answers: a dispenser not prepared would count
        // the last dispense's cash as this one's.
        const bool bCoin = pCoin->PrepareForDispense();
        const bool bNote = pNote->PrepareForDispense();
        if (!bCoin)
            DISPENSE_LOG(2, "PrepareForDispense() on ptrCoinDisp returned error");
        if (!bNote)
            DISPENSE_LOG(2, "PrepareForDispense() on ptrNoteDisp returned error");
        return bCoin && bNote ? 1 : 0;
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        // A dispenser whose preparation broke off is not prepared: no dispense may follow.
        DISPENSE_LOG(2, "UnhandledException in PrepareForDispense");
    }
    return 0;
}

long CashDeviceManager::DefaultWaitForDispenseResponse(ParameterList* pIn, bool bValidate)
{
    if (bValidate)
        return 1;
    bool bIgnore = false;
    if (pIn != nullptr)
    {
        ParameterList::ParameterDataType* pEntry = pIn->ItemDataByName("IgnoreDispenserState");
        if (pEntry != nullptr && pEntry->dcType == ParameterList::dcBool)
            bIgnore = pEntry->bValue;
    }
    CashDevice* pCoin = GetDevicePtr("Coin", DISPENSER_AND_DONT_CARE);
    CashDevice* pNote = GetDevicePtr("Note", DISPENSER_AND_DONT_CARE);
    if (pCoin == nullptr || pNote == nullptr)
        return 0;
    // A payout gets one report: a decision after it (another dispenser's bound running out
    // before the report was booked) has nothing left to tell.
    if (m_payouts.IsReported())
    {
        DISPENSE_LOG(3, "DefaultWaitForDispenseResponse: the payout is reported already");
        return 1;
    }
    if (DispensersStillPaying(pCoin, pNote, bIgnore))
        return 0;
    const CashMachineDeviceDispenserStateEnum coinState = pCoin->GetDispenserState();
    const CashMachineDeviceDispenserStateEnum noteState = pNote->GetDispenserState();
    const zelkString sCoin = coinState.StringOf();
    const zelkString sNote = noteState.StringOf();
    const bool bFailed = bIgnore || coinState.Value() == CashMachineDeviceDispenserStateEnum::CMC_DISPENSER_ERROR ||
                         noteState.Value() == CashMachineDeviceDispenserStateEnum::CMC_DISPENSER_ERROR;
    const long lPaid = pNote->DispensedAmount() + pCoin->DispensedAmount();
    // A doubt settled before the report is still the report's to tell.
    const long lInDoubt = pNote->DispenseInDoubt() + pCoin->DispenseInDoubt() + m_payouts.HeldInDoubt();
    const int nRequested = GetDispenseTotal();
    // Paid whole is paid, whatever a dispenser reported beside it (a tube gone low).
    if (lInDoubt <= 0 && lPaid == nRequested && !bIgnore)
    {
        SendDispenseComplete(nRequested, lPaid, pCoin->GetDispensedDetail(), pNote->GetDispensedDetail(),
                             pNote->GetRejectDetail(), pCoin->GetCashPositionDetail(), pNote->GetCashPositionDetail(),
                             "DispenseChangeComplete");
        return 1;
    }
    if (!bFailed)
    {
        DISPENSE_LOG(2, "Dispensed failed because actual amount does not match requested: requested=%d, actual = %ld",
                     nRequested, lPaid);
        DISPENSE_LOG(2, "Dispense Status: IgnoreState:%s, CoinState:%s, NoteState:%s", DispenseBoolText(bIgnore),
                     sCoin.c_str(), sNote.c_str());
        FailDispense(CashMachineStates::CMC_IDLE, CashMachineErrorEvents::CME_CAD_DISPENSER_FAIL_DURING_DISPENSE);
        return 1;
    }
    // What a dispenser may have paid is not known: a retry could pay it twice.
    if (lInDoubt > 0)
    {
        DISPENSE_LOG(2, "Fail Dispense: %ld of it is in doubt, no retry", lInDoubt);
    }
    else if (bIgnore || pCoin->RetryAllowed() || pNote->RetryAllowed())
    {
        if (StartDispenseRetry(pCoin, pNote))
            return 2;
    }
    else
    {
        DISPENSE_LOG(2, "Fail Dispense, Retries Not availiable");
    }
    pCoin->ResetIgnoreNextDisenseCommand();
    pNote->ResetIgnoreNextDisenseCommand();
    FailDispense(CashMachineStates::CMC_ERROR, CashMachineErrorEvents::CME_CAD_DISPENSER_FAIL_DURING_DISPENSE);
    return 1;
}

bool CashDeviceManager::DispensersStillPaying(CashDevice* pCoin, CashDevice* pNote, bool bIgnore)
{
    const CashMachineDeviceDispenserStateEnum coinState = pCoin->GetDispenserState();
    const CashMachineDeviceDispenserStateEnum noteState = pNote->GetDispenserState();
    const zelkString sCoin = coinState.StringOf();
    const zelkString sNote = noteState.StringOf();
    DISPENSE_LOG(4,
                 "DefaultWaitForDispenseResponse :: Ignore %s :: Coin Dispenser state = %s:%s, Note Dispenser State "
                 "= %s:%s",
                 DispenseBoolText(bIgnore), sCoin.c_str(), DispenseBoolText(pCoin->IsDispenseDetailPending()),
                 sNote.c_str(), DispenseBoolText(pNote->IsDispenseDetailPending()));
    // A dispenser whose command or record is still awaited may yet pay: it has not finished,
    // whatever its state says.
    auto Finished = [](CashDevice* pDevice, const CashMachineDeviceDispenserStateEnum& state) {
        return (state.Value() == CashMachineDeviceDispenserStateEnum::CMC_DISPENSE_COMPLETE ||
                state.Value() == CashMachineDeviceDispenserStateEnum::CMC_DISPENSER_ERROR) &&
               !pDevice->DispenseAnswerAwaited();
    };
    if (!bIgnore && (!Finished(pCoin, coinState) || !Finished(pNote, noteState)))
    {
        DISPENSE_LOG(3, "Still awaiting Dispense Response: Coin Dispenser state = %s, Note Dispenser State = %s",
                     sCoin.c_str(), sNote.c_str());
        return true;
    }
    if (pNote->IsDispenseDetailPending() || pCoin->IsDispenseDetailPending())
    {
        DISPENSE_LOG(3,
                     "Dispense Response but device is waiting for detail: Coin Dispenser state = %s:%s, Note "
                     "Dispenser State = %s:%s",
                     sCoin.c_str(), DispenseBoolText(pCoin->IsDispenseDetailPending()), sNote.c_str(),
                     DispenseBoolText(pNote->IsDispenseDetailPending()));
        return true;
    }
    return false;
}

bool CashDeviceManager::StartDispenseRetry(CashDevice* pCoin, CashDevice* pNote)
{
    DataStorageContainer* pStore = PersistedCashContainer();
    const int nRetryCount =
        pStore != nullptr ? SupportFunc::GetIntValue(pStore->GetStrDataContent(GetPersistDataPath(kRetryCountPath).c_str()))
                          : 0;
    if (nRetryCount > 2)
    {
        DISPENSE_LOG(2, "Max Dispense Retries reached (%d), Failing Dispense", nRetryCount + 1);
        return false;
    }
    DISPENSE_LOG(2, "Dispense Failed with Retry enabled, Retry Count = %d.", nRetryCount + 1);
    // The count and the retry's amounts are one booking: a retry is started only once it is
    // on record, so a restart never pays the same rest twice.
    CashBooking booking(pStore);
    booking.Write(GetPersistDataPath(kRetryCountPath), nRetryCount + 1);
    m_bRetryAmountsSaved = false;
    RetryDispense(static_cast<int>(pNote->DispensedAmount() + pCoin->DispensedAmount()));
    if (!m_bRetryAmountsSaved)
        booking.Fail();
    if (booking.Finish())
        return true;
    DISPENSE_LOG(1, "Dispense retry %d could not be saved, Failing Dispense", nRetryCount + 1);
    return false;
}

void CashDeviceManager::RetryDispense(int nValue)
{
    const int nRetryAmount = GetDispenseTotal() - nValue;
    DISPENSE_LOG(2, "Fail Dispense - Start Retry for amount: %d", nRetryAmount);
    // Inside the wait worker's booking this group nests in it and the count is saved with
    // the amounts.
    CashBooking booking(PersistedCashContainer());
    booking.Write(GetPersistDataPath("/DispenseRetryData/DispensedActual"), nValue);
    booking.Write(GetPersistDataPath("/DispenseRetryAmount"), nRetryAmount);
    m_bRetryAmountsSaved = booking.Finish();
    if (!m_bRetryAmountsSaved)
        DISPENSE_LOG(1, "Dispense retry amounts could not be saved: actual %d, retry %d", nValue, nRetryAmount);
}

int CashDeviceManager::GetDispenseTotal()
{
    DataStorageContainer* pStore = PersistedCashContainer();
    return pStore != nullptr ? SupportFunc::GetIntValue(pStore->GetStrDataContent(GetPersistDataPath(kRequestedPath).c_str()))
                             : 0;
}

long CashDeviceManager::CollectACK(ParameterList* pIn, bool bValidate)
{
    try
    {
        ParameterList::ParameterDataType* pEntry = pIn != nullptr ? pIn->ItemDataByName("EventPacket") : nullptr;
        if (pEntry == nullptr || pEntry->dcType != ParameterList::dcEventPtr)
        {
            DISPENSE_LOG(2, "CollectACK:  Missing Parameter --EventPacket--");
            return 0;
        }
        if (bValidate)
            return 1;
        if (pEntry->pEvt == nullptr)
        {
            DISPENSE_LOG(2, "CollectACK:  Missing Parameter --EventPacket--");
            return 0;
        }
        DataStorageContainer* pStore = PersistedCashContainer();
        const long lEscrow =
            pStore != nullptr ? SupportFunc::GetLongValue(pStore->GetStrDataContent(GetPersistDataPath(kEscrowPath).c_str()))
                              : 0;
        if (lEscrow < 1)
            DISPENSE_LOG(2, "Collect Cash Requested, but none escrowed; Escrow = %ld", lEscrow);
        long lAccept = lEscrow;
        DeviceControlPacket* pControl = dynamic_cast<DeviceControlPacket*>(pEntry->pEvt);
        XMLDataWrapper* pData = pControl != nullptr ? pControl->GetContainedDataPtr() : nullptr;
        if (pData != nullptr && pData->Loaded() &&
            SupportFunc::GetBoolValue(pData->GetSingleValue("//AcceptCashCollected/AcceptPartialAmount", TRUE)))
        {
            const long lPartial =
                SupportFunc::GetLongValue(pData->GetSingleValue("//AcceptCashCollected/PartialAmount", TRUE));
            if (lPartial > lEscrow)
                DISPENSE_LOG(2, "Partial Amount (%ld) specified is greater than Escrow value (%ld), Value ignored!!",
                             lPartial, lEscrow);
            else
                lAccept = lPartial;
            // A negative part is no part either: collecting it would add to the escrow.
            if (lAccept <= 0)
            {
                DISPENSE_LOG(2,
                             "Collect Cash Requested: AcceptPartialAmount Specified but Partial Amount = %ld, Reset "
                             "back to total = %ld",
                             lAccept, lEscrow);
                lAccept = lEscrow;
            }
        }
        StateProcessingEngine* pEngine =
            StateProcessingClientPtr() != nullptr ? StateProcessingClientPtr()->GetStateEnginePtr() : nullptr;
        const zelkString sState = pEngine != nullptr ? pEngine->GetCurrentState() : zelkString();
        const zelkString sAccept = SupportFunc::GetStrValue(static_cast<LONG>(lAccept));
        AddCashAccountingLog(CashAccountinglogEntryEnum::CASH_SEQ_TOKEN_ACCEPT_AMOUNT_ACKNOWLEDGED, sState.c_str(),
                             sAccept.c_str(), nullptr, nullptr, nullptr);
        if (!UpdateTotals(lAccept, 0))
        {
            LogCashDeviceEvent(DEVICE_EVENT_ERROR, "Error Updating Totals, Accepted Amount Ignored: %ld", lAccept);
            return 0;
        }
        DeviceControlPacket* pAck = ThesselFactory::GetThesselFactory()->GetDeviceControlPacket(
            "CashDeviceManager", DeviceControlPacket::DEVICE_DATA_RECEIVED_PACKET_ID, "", false);
        if (pAck == nullptr)
            return 0;
        char szData[160];
        std::snprintf(szData, sizeof(szData),
                      "<CashCollectedData><CollectedAmount>%ld</CollectedAmount><EscrowAmount>%ld</EscrowAmount>"
                      "</CashCollectedData>",
                      lAccept, lEscrow - lAccept);
        pAck->SetDeviceName("CashDeviceManager");
        pAck->SetCommand("ACCEPT_CASH_COLLECTED_ACK");
        pAck->SetData(szData);
        SendMessageToSource(pAck, false, false);
        return 1;
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        DISPENSE_LOG(2, "Unknown Exception in CollectAck!!!");
    }
    return 0;
}

// ---- Totals ----

bool CashDeviceManager::UpdateTotals(long lAccepted, long lDispensed)
{
    // Nothing below 0 is booked here: a recount's correction goes through CorrectDispensedTotals.
    return BookTotals(std::max(0L, lAccepted), std::max(0L, lDispensed));
}

bool CashDeviceManager::CorrectDispensedTotals(long lDifference)
{
    return BookTotals(0, lDifference);
}

bool CashDeviceManager::BookTotals(long lAccepted, long lDispensed)
{
    if (lAccepted <= 0 && lDispensed == 0)
        return true;
    bool bResult = true;
    try
    {
        DataStorageContainer* pStore = PersistedCashContainer();
        if (pStore == nullptr)
        {
            DISPENSE_LOG(2, "Cannot Update Persisted Cash totals: no container \"%s\"", m_PersistData.c_str());
            return false;
        }
        auto Read = [&](const char* szPath) {
            return SupportFunc::GetLongValue(pStore->GetStrDataContent(GetPersistDataPath(szPath).c_str()));
        };
        CashBooking booking(pStore);
        if (lAccepted > 0)
        {
            const long lTotal = Read("/CashTotalsReport/Total/AmountCollected") + lAccepted;
            const long lTransaction = Read("/CashTotalsReport/CurrentTransaction/AmountCollected") + lAccepted;
            const long lEscrow = Read(kEscrowPath) - lAccepted;
            if (!booking.Write(GetPersistDataPath("/CashTotalsReport/Total/AmountCollected"), lTotal))
                DISPENSE_LOG(2, "Cannot Update Persisted Cash Total with new Accept total: %ld ", lTotal);
            if (!booking.Write(GetPersistDataPath("/CashTotalsReport/CurrentTransaction/AmountCollected"),
                               lTransaction))
                DISPENSE_LOG(2, "Cannot Update Persisted Cash Transaction Total with new Accept total: %ld ",
                             lTransaction);
            if (!booking.Write(GetPersistDataPath(kEscrowPath), lEscrow))
                DISPENSE_LOG(2, "Cannot Update Persisted Cash with new Escrow Amount: %ld ", lEscrow);
        }
        if (lDispensed != 0)
        {
            const long lTotal = Read("/CashTotalsReport/Total/AmountDispensed") + lDispensed;
            const long lTransaction = Read("/CashTotalsReport/CurrentTransaction/AmountDispensed") + lDispensed;
            // A correction takes off at most what was booked: a total below 0 is a fault upstream.
            if (lTotal < 0 || lTransaction < 0)
            {
                DISPENSE_LOG(2, "Cash totals not corrected by %ld: the dispensed totals (%ld, %ld) hold less",
                             lDispensed, lTotal - lDispensed, lTransaction - lDispensed);
                booking.Fail();
                return false;
            }
            if (!booking.Write(GetPersistDataPath("/CashTotalsReport/Total/AmountDispensed"), lTotal))
                DISPENSE_LOG(2, "Cannot Update Persisted Cash Total with new Dispense total: %ld ", lTotal);
            if (!booking.Write(GetPersistDataPath("/CashTotalsReport/CurrentTransaction/AmountDispensed"),
                               lTransaction))
                DISPENSE_LOG(2, "Cannot Update Persisted Cash CurrentTransaction with new Dispense total: %ld ",
                             lTransaction);
        }
        bResult = booking.Finish();
        if (!bResult)
            DISPENSE_LOG(2, "Cash totals not booked (accept %ld, dispense %ld): the cash data could not be saved",
                         lAccepted, lDispensed);
        if (CaptureSupport::GetEnableDebugCapture() && GetCaptureSupport() != nullptr)
        {
            XMLDataWrapper* pTotals = pStore->GetXMLDataContent(GetPersistDataPath("/CashTotalsReport").c_str(), true);
            if (pTotals != nullptr && pTotals->Loaded())
                GetCaptureSupport()->DebugCaptureXMLContent(pTotals, 0, __FILE__, __LINE__, "%s",
                                                            "UpdateTotals(): Current Cash Totals: ");
            delete pTotals;
        }
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        DISPENSE_LOG(2, "Unknown Exception in UpdateTotals");
        bResult = false;
    }
    return bResult;
}

long CashDeviceManager::UpdateDispenseTotal(ParameterList* pIn, bool bValidate)
{
    long lResult = 0;
    try
    {
        ParameterList expected;
        expected.Add(0L, "DispenseAmt");
        expected.Add(0L, "CollectAmt");
        for (const char* szName :
             {"CoinDispenseDetail", "NoteDispenseDetail", "NoteRejectDetail", "CoinPositionDetail", "NotePositionDetail"})
            expected.Add(zelkString(), szName);
        zelkString strError;
        if (!SupportFunc::ValidateInputs(&expected, pIn, strError))
        {
            DISPENSE_LOG(2, "Invalid Parameters specified for %s.  Error = %s", "UpdateDispenseTotal",
                         strError.c_str());
            return 0;
        }
        if (bValidate)
            return 1;
        DISPENSE_LOG(4, "CashDeviceManager::UpdateDispenseTotal(): Called");
        const long lDispense = pIn->ItemDataByName("DispenseAmt")->lValue;
        const long lCollect = pIn->ItemDataByName("CollectAmt")->lValue;
        if (lDispense < 0 || lCollect < 0)
        {
            // A negative amount is no booking: taking it as 0 would hide a fault upstream.
            DISPENSE_LOG(2, "UpdateDispenseTotal: negative amount refused: DispenseAmt = %ld, CollectAmt = %ld",
                         lDispense, lCollect);
            return 0;
        }
        auto Text = [pIn](const char* szName) { return pIn->ItemDataByName(szName)->strValue; };
        const zelkString sCoinDispense = Text("CoinDispenseDetail");
        const zelkString sNoteDispense = Text("NoteDispenseDetail");
        const zelkString sNoteReject = Text("NoteRejectDetail");
        CashDevice* pCoin = GetDevicePtr("Coin", DISPENSER_AND_DONT_CARE);
        CashDevice* pNote = GetDevicePtr("Note", DISPENSER_AND_DONT_CARE);
        if (!sCoinDispense.empty())
        {
            if (pCoin != nullptr && UpdateDispenseDetail("Coin", sCoinDispense, !pCoin->ManagesCashPosition(), true))
                pCoin->ClearDispenseDetail();
        }
        else
        {
            DISPENSE_LOG(3, "UpdateDispenseTotal skipping Coin detail -- input is blank");
        }
        if (!sNoteDispense.empty() || !sNoteReject.empty())
        {
            if (pNote != nullptr)
            {
                const bool bUpdateTotal = !pNote->ManagesCashPosition();
                if (!sNoteDispense.empty() && UpdateDispenseDetail("Note", sNoteDispense, bUpdateTotal, true))
                    pNote->ClearDispenseDetail();
                if (!sNoteReject.empty() && UpdateRejectDetail("Note", sNoteReject, bUpdateTotal, true))
                    pNote->ClearRejectDetail();
            }
        }
        else
        {
            DISPENSE_LOG(3, "UpdateDispenseTotal skipping Note detail -- input is blank");
        }
        if (UpdateTotals(lCollect, lDispense))
            lResult = 1;
        if (pCoin != nullptr && pCoin->ManagesCashPosition())
            UpdateCashPositionDetail(zelkString("Coin"), Text("CoinPositionDetail"));
        if (pNote != nullptr && pNote->ManagesCashPosition())
        {
            DISPENSE_LOG(4, "CashDeviceManager::UpdateDispenseTotal(): Note Calling UpdateCashPositionDetail()");
            UpdateCashPositionDetail(zelkString("Note"), Text("NotePositionDetail"));
        }
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        DISPENSE_LOG(2, "UnhandledException in UpdateDispenseTotal");
    }
    return lResult;
}

// ---- Reports ----

void CashDeviceManager::SendDispenseComplete(long lRequested, long lDispensed, zelkString sCoinDispense,
                                             zelkString sNoteDispense, zelkString sNoteReject,
                                             zelkString sCoinPosition, zelkString sNotePosition, zelkString sCommand)
{
    try
    {
        if (GetDevicePtr("Coin", DISPENSER_AND_DONT_CARE) == nullptr ||
            GetDevicePtr("Note", DISPENSER_AND_DONT_CARE) == nullptr)
            return;
        const bool bReport = sCommand == "DispenseChangeComplete";
        if (bReport && !m_payouts.TakeReport(sCommand.c_str()))
            return;
        std::vector<std::pair<const char*, zelkString>> vProperties{
            {"DeviceClassType", CashDeviceClass()},
            {"RequestedDispenseAmount", SupportFunc::GetStrValue(static_cast<LONG>(lRequested))},
            {"DispensedActual", SupportFunc::GetStrValue(static_cast<LONG>(lDispensed))},
            {"CoinDispenseDetail", sCoinDispense},
            {"NoteDispenseDetail", sNoteDispense},
            {"NoteRejectDetail", sNoteReject},
            {"CoinPositionDetail", sCoinPosition},
            {"NotePositionDetail", sNotePosition}};
        if (bReport && m_payouts.TakenUpAtStart())
            vProperties.emplace_back("TakenUpAtStart", "true");
        if (bReport && !m_payouts.Sale().empty())
            vProperties.emplace_back("SaleId", m_payouts.Sale().c_str());
        PostToOwnQueue(m_ControllingSource, DeviceControlPacket::DEVICE_DATA_RECEIVED_PACKET_ID, "CashDispenser",
                       GetLogicalName(), sCommand, vProperties);
        if (bReport)
            m_payouts.PostHeld();
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        LogCashDeviceEvent(DEVICE_EVENT_ERROR, "Dispense complete report failed: requested %ld, dispensed %ld",
                           lRequested, lDispensed);
    }
}

void CashDeviceManager::FailDispense(CashMachineStates eState, CashMachineErrorEvents eErrorEvent,
                                     const zelkString& sOwedBecause)
{
    if (!m_payouts.TakeReport("DispenseChangeFailed"))
        return;
    CashDevice* pCoin = GetDevicePtr("Coin", DISPENSER_AND_DONT_CARE);
    CashDevice* pNote = GetDevicePtr("Note", DISPENSER_AND_DONT_CARE);
    const long lDispensed = (pCoin != nullptr ? pCoin->DispensedAmount() : 0) +
                            (pNote != nullptr ? pNote->DispensedAmount() : 0);
    // Offline only a dispenser that stopped: one that ran short goes on paying.
    for (CashDevice* pMember : MemberCopy())
        if (pMember->CanDispenseCash() && pMember->DispenserStopped())
            pMember->SetDispenserDeviceOnline(false);
    DISPENSE_LOG(2, "Fail Dispense - About to Send Cash Machine Status");
    const long lRequested = GetDispenseTotal();
    std::vector<std::pair<const char*, zelkString>> vProperties{
        {"DeviceClassType", CashDeviceClass()},
        {"RequestedDispenseAmount", SupportFunc::GetStrValue(static_cast<LONG>(lRequested))},
        {"DispensedActual", SupportFunc::GetStrValue(static_cast<LONG>(lDispensed))}};
    if (m_payouts.TakenUpAtStart())
        vProperties.emplace_back("TakenUpAtStart", "true");
    if (!m_payouts.Sale().empty())
        vProperties.emplace_back("SaleId", m_payouts.Sale().c_str());
    if (pCoin != nullptr)
        vProperties.emplace_back("CoinDispenseDetail", pCoin->GetDispensedDetail());
    if (pNote != nullptr)
    {
        vProperties.emplace_back("NoteDispenseDetail", pNote->GetDispensedDetail());
        vProperties.emplace_back("NoteRejectDetail", pNote->GetRejectDetail());
    }
    if (pCoin != nullptr && pCoin->ManagesCashPosition())
        vProperties.emplace_back("CoinPositionDetail", pCoin->GetCashPositionDetail());
    if (pNote != nullptr && pNote->ManagesCashPosition())
        vProperties.emplace_back("NotePositionDetail", pNote->GetCashPositionDetail());
    const long lInDoubt = (pCoin != nullptr ? pCoin->DispenseInDoubt() : 0) +
                          (pNote != nullptr ? pNote->DispenseInDoubt() : 0) + m_payouts.HeldInDoubt();
    if (lInDoubt > 0)
        vProperties.emplace_back("AmountInDoubt", SupportFunc::GetStrValue(static_cast<LONG>(lInDoubt)));
    // Of that, what no dispenser's answer will settle, or was told so before its answer came.
    long lToCount = m_payouts.HeldToCount();
    for (CashDevice* pMember : MemberCopy())
        if (BoardDispenser* pBoard = dynamic_cast<BoardDispenser*>(pMember))
            lToCount += pBoard->DispenseToCount();
    if (lToCount > 0)
        vProperties.emplace_back("AmountToCount", SupportFunc::GetStrValue(static_cast<LONG>(lToCount)));
    // What is neither paid nor in doubt is owed: the report names every part of what was asked.
    const long lOwed = lRequested - lDispensed - std::max(lInDoubt, 0L);
    if (lOwed < 0)
        DISPENSE_LOG(1, "Fail Dispense: %ld paid and %ld in doubt are more than the %ld asked", lDispensed, lInDoubt,
                     lRequested);
    if (lOwed > 0)
    {
        vProperties.emplace_back("AmountOwed", SupportFunc::GetStrValue(static_cast<LONG>(lOwed)));
        // Why it is owed, as far as the dispensers tell: one stopped or set offline (one whose
        // state was never told, as a coin dispenser whose status no one asked, is not). A
        // dispenser in doubt owes nothing yet; one that ran short names its cassette or tube on
        // its own.
        zelkString sBecause = sOwedBecause;
        for (CashDevice* pMember : MemberCopy())
        {
            if (!pMember->CanDispenseCash() || pMember->DispenseInDoubt() > 0)
                continue;
            const char* szWhy = pMember->DispenserStopped()           ? " stopped part way with an error"
                                : pMember->DispenserToldOffline()      ? " is offline"
                                                                      : nullptr;
            if (szWhy != nullptr)
                sBecause += (sBecause.empty() ? "" : "; ") + pMember->GetLogicalName() + szWhy;
        }
        if (!sBecause.empty())
            vProperties.emplace_back("OwedBecause", sBecause);
    }
    vProperties.emplace_back("NewState", eState.StringOf());
    vProperties.emplace_back("ErrorEvent", eErrorEvent.StringOf());
    PostToOwnQueue(m_ControllingSource, DeviceControlPacket::DEVICE_DATA_RECEIVED_PACKET_ID, "CashDispenser",
                   GetLogicalName(), "DispenseChangeFailed", vProperties);
    m_payouts.PostHeld();
}

#undef DISPENSE_LOG
