// The cash machine's saved payout: kept in the persisted cash data from before its first
// dispense command until its report (and any settlement of what it left in doubt) is booked,
// and taken up at the next start when a stop cut it off (SavedPayouts.h).
#include <algorithm>
#include <string>
#include <vector>

#include "AttendantCount.h"
#include "CashDeviceManager.h"
#include "CashNumberText.h"
#include "DataStorageContainer.h"
#include "DeviceControlPacket.h"
#include "EventPacket.h"
#include "SupportFunc.h"

#define PAYOUT_LOG(level, ...) CashLog(level, __FILE__, __LINE__, __VA_ARGS__)

namespace
{

const char* const kSavedPayoutsPath = "/SavedPayouts";
// Set by the cash port's master when the module started afresh while it held the port.
const char* const kStartedAfreshPath = "/CashModuleStartedAfresh";
const char* const kPayoutRequestedPath = "/CashTotalsReport/CashDispensedData/RequestedDispenseAmount";

// The latest share of the dispenser that keeps a command: a dispenser has one command not
// answered at most.
SavedShare* ShareWithCommand(std::vector<SavedPayout>& payouts, const std::string& strDispenser)
{
    for (auto it = payouts.rbegin(); it != payouts.rend(); ++it)
    {
        SavedShare* pShare = it->ShareOf(strDispenser);
        if (pShare != nullptr && !pShare->strCommand.empty())
            return pShare;
    }
    return nullptr;
}

} // namespace

bool CashDeviceManager::IsPayoutRequest(EventPacket* pEvent)
{
    DeviceControlPacket* pControl = dynamic_cast<DeviceControlPacket*>(pEvent);
    return pControl != nullptr && pControl->GetPacketID() == DeviceControlPacket::DEVICE_SEND_DATA_PACKET_ID &&
           pControl->GetCommand() == "Dispense";
}

void CashDeviceManager::ReadSavedPayouts()
{
    if (m_bSavedPayoutsRead)
        return;
    m_bSavedPayoutsRead = true;
    m_vSavedPayouts.clear();
    DataStorageContainer* pStore = PersistedCashContainer();
    if (pStore == nullptr)
        return;
    const std::string strText = pStore->GetStrDataContent(GetPersistDataPath(kSavedPayoutsPath).c_str()).c_str();
    std::string strError;
    if (SavedPayouts::Read(strText, m_vSavedPayouts, strError))
        return;
    // Nothing of them can be settled: the attendant counts the dispensers.
    PAYOUT_LOG(1, "The saved payouts cannot be read (%s): \"%s\"", strError.c_str(), strText.c_str());
    LogCashDeviceEvent(DEVICE_EVENT_ERROR, "The saved payouts cannot be read, none is settled: %s", strError.c_str());
}

bool CashDeviceManager::WriteSavedPayouts()
{
    DataStorageContainer* pStore = PersistedCashContainer();
    if (pStore == nullptr)
        return false;
    const zelkString sPath = GetPersistDataPath(kSavedPayoutsPath);
    const bool bWritten =
        m_vSavedPayouts.empty()
            ? (pStore->GetStrDataContent(sPath.c_str()).empty() || pStore->SetStrDataContent(sPath.c_str(), ""))
            : pStore->SetStrDataContent(sPath.c_str(), SavedPayouts::Write(m_vSavedPayouts).c_str());
    if (!bWritten)
    {
        PAYOUT_LOG(1, "The saved payouts could not be written: %s", SavedPayouts::Write(m_vSavedPayouts).c_str());
        // What the file holds is what counts.
        m_bSavedPayoutsRead = false;
    }
    return bWritten;
}

SavedPayout* CashDeviceManager::PayoutInProgress()
{
    ReadSavedPayouts();
    if (m_vSavedPayouts.empty() || m_vSavedPayouts.back().bReported)
        return nullptr;
    return &m_vSavedPayouts.back();
}

void CashDeviceManager::BeginSavedPayout(long lAmount)
{
    if (SavedPayout* pOld = PayoutInProgress())
    {
        // A payout that was never reported (a stop cut it off and the start took nothing up):
        // it cannot be settled any more.
        PAYOUT_LOG(1, "A payout of %ld that was never reported is dropped from the saved payouts (%s)", pOld->lAmount,
                   SavedPayouts::Write({*pOld}).c_str());
        m_vSavedPayouts.pop_back();
    }
    SavedPayout payout;
    payout.lAmount = lAmount;
    payout.strSale = m_strPayoutSale;
    m_vSavedPayouts.push_back(payout);
    WriteSavedPayouts();
}

bool CashDeviceManager::HandOverShare(CashDevice* pDispenser, const ShareHandOver& handOver)
{
    switch (handOver.eStep)
    {
    case ShareHandOver::Step::Sending:
        return SavePayoutShare(pDispenser, handOver.lAmount, handOver.lPaid, handOver.nCount, handOver.strCommand,
                               handOver.cFirstTagAfter);
    case ShareHandOver::Step::Resending:
        return SavePayoutShareResend(pDispenser, handOver.cFirstTagAfter);
    case ShareHandOver::Step::CountLearnt:
        SavePayoutShareCount(pDispenser, handOver.nCount);
        return true;
    case ShareHandOver::Step::Answered:
        return SavePayoutShareAnswered(pDispenser);
    case ShareHandOver::Step::InDoubt:
        SavePayoutShareInDoubt(pDispenser, handOver.lAmount);
        return true;
    case ShareHandOver::Step::ToCount:
        SavePayoutShareToCount(pDispenser, handOver.lAmount);
        TellDoubtToCount(pDispenser, handOver.lAmount);
        return true;
    case ShareHandOver::Step::Settled:
        SendDispenseSettled(pDispenser, handOver.lAmount, handOver.lPaid);
        return true;
    }
    return true;
}

bool CashDeviceManager::SavePayoutShare(CashDevice* pDispenser, long lAsked, long lPaidBefore, int nCountBefore,
                                        const std::string& strCommand, char cFirstTagAfter)
{
    const std::string strName = pDispenser->GetLogicalName().c_str();
    if (!SavedPayouts::NameFits(strName))
    {
        PAYOUT_LOG(1, "The dispenser \"%s\" cannot be named in the saved payout", strName.c_str());
        return false;
    }
    if (!strCommand.empty() && !SavedPayouts::CommandFits(strCommand))
    {
        PAYOUT_LOG(1, "%s: its command \"%s\" cannot be kept in the saved payout", strName.c_str(), strCommand.c_str());
        return false;
    }
    SavedPayout* pPayout = PayoutInProgress();
    if (pPayout == nullptr)
    {
        // A dispense outside a payout the machine prepared is saved as one of its own.
        BeginSavedPayout(GetDispenseTotal());
        pPayout = PayoutInProgress();
    }
    SavedShare share;
    share.strDispenser = strName;
    share.lAsked = lAsked;
    share.lPaidBefore = lPaidBefore;
    share.nCountBefore = nCountBefore;
    share.strCommand = strCommand;
    share.cFirstTagAfter = cFirstTagAfter;
    if (SavedShare* pShare = pPayout->ShareOf(strName))
        *pShare = share;
    else
        pPayout->shares.push_back(share);
    return WriteSavedPayouts();
}

bool CashDeviceManager::SavePayoutShareResend(CashDevice* pDispenser, char cFirstTagAfter)
{
    SavedPayout* pPayout = PayoutInProgress();
    SavedShare* pShare = pPayout != nullptr ? pPayout->ShareOf(pDispenser->GetLogicalName().c_str()) : nullptr;
    if (pShare == nullptr)
    {
        PAYOUT_LOG(1, "%s: no saved payout holds the dispense to be sent again", pDispenser->GetLogicalName().c_str());
        return false;
    }
    pShare->cFirstTagAfter = cFirstTagAfter;
    return WriteSavedPayouts();
}

void CashDeviceManager::SavePayoutShareCount(CashDevice* pDispenser, int nCountBefore)
{
    SavedPayout* pPayout = PayoutInProgress();
    SavedShare* pShare = pPayout != nullptr ? pPayout->ShareOf(pDispenser->GetLogicalName().c_str()) : nullptr;
    if (pShare == nullptr || pShare->nCountBefore == nCountBefore)
        return;
    pShare->nCountBefore = nCountBefore;
    WriteSavedPayouts();
}

bool CashDeviceManager::SavePayoutShareAnswered(CashDevice* pDispenser)
{
    ReadSavedPayouts();
    SavedShare* pShare = ShareWithCommand(m_vSavedPayouts, pDispenser->GetLogicalName().c_str());
    if (pShare == nullptr)
        return true;
    pShare->strCommand.clear();
    return WriteSavedPayouts();
}

std::string CashDeviceManager::SavedCommandOf(CashDevice* pDispenser)
{
    ReadSavedPayouts();
    const SavedShare* pShare = ShareWithCommand(m_vSavedPayouts, pDispenser->GetLogicalName().c_str());
    return pShare != nullptr ? pShare->strCommand : std::string();
}

void CashDeviceManager::SavePayoutShareInDoubt(CashDevice* pDispenser, long lInDoubt)
{
    SavedPayout* pPayout = PayoutInProgress();
    SavedShare* pShare = pPayout != nullptr ? pPayout->ShareOf(pDispenser->GetLogicalName().c_str()) : nullptr;
    if (pShare == nullptr)
        return;
    pShare->lInDoubt = lInDoubt;
    WriteSavedPayouts();
}

void CashDeviceManager::SavedPayoutReported()
{
    SavedPayout* pPayout = PayoutInProgress();
    if (pPayout == nullptr)
        return;
    pPayout->bReported = true;
    pPayout->shares.erase(std::remove_if(pPayout->shares.begin(), pPayout->shares.end(),
                                         [](const SavedShare& share) { return share.lInDoubt <= 0; }),
                          pPayout->shares.end());
    if (pPayout->shares.empty())
        m_vSavedPayouts.pop_back();
    WriteSavedPayouts();
}

void CashDeviceManager::SavePayoutShareToCount(CashDevice* pDispenser, long lInDoubt)
{
    ReadSavedPayouts();
    const std::string strName = pDispenser->GetLogicalName().c_str();
    // The payout in progress, else the latest one its doubt is still asked after for.
    SavedShare* pShare = nullptr;
    for (auto it = m_vSavedPayouts.rbegin(); it != m_vSavedPayouts.rend() && pShare == nullptr; ++it)
    {
        SavedShare* pOf = it->ShareOf(strName);
        if (pOf != nullptr && (!it->bReported || (pOf->lInDoubt > 0 && pOf->nCountBefore >= 0)))
            pShare = pOf;
    }
    if (pShare == nullptr)
    {
        PAYOUT_LOG(1, "%s: no saved payout holds the %ld left to a count", strName.c_str(), lInDoubt);
        return;
    }
    pShare->lInDoubt = std::max(lInDoubt, 1L);
    pShare->LeaveToCount();
    WriteSavedPayouts();
}

void CashDeviceManager::TellDoubtToCount(CashDevice* pDispenser, long lInDoubt)
{
    // A take-up done before the application is there (the module seen afresh as the cash port
    // connects) would tell it to nobody, and it is told once.
    if (!m_bApplicationAnnounced)
    {
        PAYOUT_LOG(2, "%s: the %ld left to a count is told once the application asks the devices to announce",
                   pDispenser->GetLogicalName().c_str(), lInDoubt);
        m_doubtsToCount.Hold(m_doubtsToCount.WordOf(pDispenser, lInDoubt));
        return;
    }
    SendDoubtToCount(m_doubtsToCount.WordOf(pDispenser, lInDoubt));
}

void CashDeviceManager::SendDoubtToCount(const DoubtsToCount::Word& word)
{
    CashDevice* pDispenser = word.pDispenser;
    const long lInDoubt = word.lAmount;
    const zelkString sAmount = pDispenser->GetFormattedCurrencyString(lInDoubt, true);
    zelkString sMessage;
    sMessage.Format("what it paid of %s of a payout cannot be told by its records (%s): it is not paid again and "
                    "stays in doubt until the attendant counts the dispenser and enters the count",
                    sAmount.c_str(), DoubtsToCount::Why(word).c_str());
    pDispenser->SendCashDeviceErrorNaming("CME_CAD_REQUEST_STATUS_FAIL",
                                          {{"ErrorKey", "DISPENSE_TO_COUNT"},
                                           {"AmountInDoubt", SupportFunc::GetStrValue(static_cast<LONG>(lInDoubt))},
                                           {"ErrorMessage", sMessage}});
}

void CashDeviceManager::DecideOnPayout()
{
    if (m_ePayout == PayoutStage::Paying)
        DefaultWaitForDispenseResponse(nullptr, false);
}

void CashDeviceManager::CashModuleStartedAfresh(unsigned char cKept)
{
    PAYOUT_LOG(2, "The cash module started afresh (its replies numbered from 80 again, %x kept; 0: seen by the cash "
                  "port's master): its dispensers' records of what they took before no longer tell",
               cKept);
    LogCashDeviceEvent(DEVICE_EVENT_WARNING, "The cash module started afresh: its dispense counts are back at 0");
    // What its dispensers tell now says why, the lost reply at the wrap included.
    m_doubtsToCount.Seen(DoubtsToCount::MayBeLostReplyAt(cKept));
    for (CashDevice* pMember : MemberCopy())
        pMember->ModuleStartedAfresh();
    m_doubtsToCount.SeenEnds();
    // The counts saved before it no longer tell anything: a payout not taken up yet is then
    // told in doubt at its take-up, never sent again; a doubt waits for a count.
    ReadSavedPayouts();
    bool bVoided = false;
    for (SavedPayout& payout : m_vSavedPayouts)
        for (SavedShare& share : payout.shares)
            if (share.nCountBefore >= 0 && (!payout.bReported || share.lInDoubt > 0))
            {
                share.LeaveToCount();
                bVoided = true;
            }
    if (bVoided)
        WriteSavedPayouts();
    DecideOnPayout();
}

void CashDeviceManager::TakeUpModuleStartedAfresh()
{
    DataStorageContainer* pStore = PersistedCashContainer();
    const zelkString sPath = GetPersistDataPath(kStartedAfreshPath);
    if (pStore == nullptr || pStore->GetStrDataContent(sPath.c_str()).empty())
        return;
    // Cleared in the same save as what the machine makes of it.
    pStore->SetStrDataContent(sPath.c_str(), "");
    CashModuleStartedAfresh(0);
}

long CashDeviceManager::SettleCountedDoubt(ParameterList* pIn, bool bValidate)
{
    ParameterList::ParameterDataType* pEntry = pIn != nullptr ? pIn->ItemDataByName("EventPacket") : nullptr;
    if (pEntry == nullptr || pEntry->dcType != ParameterList::dcEventPtr)
    {
        PAYOUT_LOG(1, "SettleCountedDoubt: Missing Parameter --EventPacket--");
        return 0;
    }
    if (bValidate)
        return 1;
    DeviceControlPacket* pControl = dynamic_cast<DeviceControlPacket*>(pEntry->pEvt);
    if (pControl == nullptr)
        return 0;
    const std::string strDispenser = pControl->GetCustomPropertyValue("Dispenser").c_str();
    const std::string strAmount = pControl->GetCustomPropertyValue("Amount").c_str();
    long lPaid = 0;
    CashDevice* pDispenser = GetDevicePtrByName(strDispenser.c_str());
    if (pDispenser == nullptr || !pDispenser->CanDispenseCash())
        return RefuseCount(strDispenser, strAmount, 0, strDispenser + " is no dispenser of the lane");
    if (!CashNumberText::ReadWhole(strAmount, lPaid) || lPaid < 0)
        return RefuseCount(strDispenser, strAmount, 0, "\"" + strAmount + "\" is no amount in cents");
    // Its oldest doubt left to a count that no count taken before is for.
    ReadSavedPayouts();
    int nCounted = m_attendantCount.NotBooked(strDispenser);
    for (const SavedPayout& payout : m_vSavedPayouts)
    {
        for (const SavedShare& share : payout.shares)
        {
            if (!payout.bReported || share.strDispenser != strDispenser || share.lInDoubt <= 0 ||
                share.nCountBefore >= 0 || nCounted-- > 0)
                continue;
            auto amount = [pDispenser](long lAmount) {
                return std::string(pDispenser->GetFormattedCurrencyString(lAmount, true).c_str());
            };
            const std::string strWhy = AttendantCount::Refusal(
                lPaid, share.lInDoubt, pDispenser->GetSortedCassetteValue(pDispenser->CashDeviceClass().c_str()), amount);
            if (!strWhy.empty())
                return RefuseCount(strDispenser, strAmount, share.lInDoubt, strWhy);
            PAYOUT_LOG(2, "%s: the attendant's count settles the %ld in doubt of a payout of %ld: %ld paid",
                       strDispenser.c_str(), share.lInDoubt, payout.lAmount, lPaid);
            m_attendantCount.Taken(strDispenser);
            SendDispenseSettled(pDispenser, share.lInDoubt, lPaid, true);
            return 1;
        }
    }
    return RefuseCount(strDispenser, strAmount, 0, strDispenser + " has no payout in doubt left to a count");
}

long CashDeviceManager::RefuseCount(const std::string& strDispenser, const std::string& strAmount, long lInDoubt,
                                    const std::string& strWhy)
{
    // Nothing of it is booked: the doubt stays as it was, and the application hears why.
    PAYOUT_LOG(2, "The attendant's count of \"%s\" (\"%s\" paid) is refused: %s", strDispenser.c_str(),
               strAmount.c_str(), strWhy.c_str());
    SendCashDeviceErrorNaming("", {{"ErrorKey", "COUNT_REFUSED"},
                                   {"Dispenser", strDispenser.c_str()},
                                   {"Amount", strAmount.c_str()},
                                   {"AmountInDoubt", SupportFunc::GetStrValue(static_cast<LONG>(lInDoubt))},
                                   {"ErrorMessage", strWhy.c_str()}});
    return 0;
}

void CashDeviceManager::SavedPayoutSettled(const std::string& strDispenser, bool bCounted)
{
    if (bCounted)
        m_attendantCount.Booked(strDispenser);
    ReadSavedPayouts();
    for (auto it = m_vSavedPayouts.begin(); it != m_vSavedPayouts.end(); ++it)
    {
        SavedShare* pShare = it->ShareOf(strDispenser);
        // A doubt left to a count is settled by the count alone; a count settles only such a doubt.
        if (pShare == nullptr || pShare->lInDoubt <= 0 || (it->bReported && bCounted != (pShare->nCountBefore < 0)))
            continue;
        if (!it->bReported)
        {
            // Settled before its payout was reported: the report tells what it paid.
            pShare->lInDoubt = 0;
            break;
        }
        it->shares.erase(it->shares.begin() + (pShare - it->shares.data()));
        if (it->shares.empty())
            m_vSavedPayouts.erase(it);
        break;
    }
    WriteSavedPayouts();
}

void CashDeviceManager::SendDispenseSettled(CashDevice* pDispenser, long lInDoubt, long lPaid, bool bCounted)
{
    if (m_ePayout == PayoutStage::Paying && !bCounted)
    {
        PAYOUT_LOG(2, "%s: the settlement of %ld (%ld paid) goes after the report of the payout being paid",
                   pDispenser->GetLogicalName().c_str(), lInDoubt, lPaid);
        m_vHeldSettlements.push_back({pDispenser, lInDoubt, lPaid});
        return;
    }
    PostDispenseSettled(pDispenser, lInDoubt, lPaid, bCounted);
}

long CashDeviceManager::HeldSettlementsInDoubt() const
{
    long lInDoubt = 0;
    for (const HeldSettlement& held : m_vHeldSettlements)
        lInDoubt += held.lInDoubt;
    return lInDoubt;
}

void CashDeviceManager::PostHeldSettlements()
{
    std::vector<HeldSettlement> vHeld;
    vHeld.swap(m_vHeldSettlements);
    for (const HeldSettlement& held : vHeld)
        PostDispenseSettled(held.pDispenser, held.lInDoubt, held.lPaid, false);
}

void CashDeviceManager::PostDispenseSettled(CashDevice* pDispenser, long lInDoubt, long lPaid, bool bCounted)
{
    // A count gives no detail: the amount alone is booked.
    const bool bCoins = pDispenser->CashDeviceClass() == "Coin";
    PostToOwnQueue(m_ControllingSource, DeviceControlPacket::DEVICE_DATA_RECEIVED_PACKET_ID, "CashDispenser",
                   GetLogicalName(), "DispenseChangeSettled",
                   {{"DeviceClassType", CashDeviceClass()},
                    {"RequestedDispenseAmount", SupportFunc::GetStrValue(static_cast<LONG>(lInDoubt))},
                    {"DispensedActual", SupportFunc::GetStrValue(static_cast<LONG>(lPaid))},
                    {"CoinDispenseDetail", bCoins && !bCounted ? pDispenser->GetDispensedDetail() : zelkString()},
                    {"NoteDispenseDetail", bCoins || bCounted ? zelkString() : pDispenser->GetDispensedDetail()},
                    {"NoteRejectDetail", bCoins || bCounted ? zelkString() : pDispenser->GetRejectDetail()},
                    {"CoinPositionDetail", ""},
                    {"NotePositionDetail", ""},
                    {"Dispenser", pDispenser->GetLogicalName()},
                    {"SaleId", SaleInDoubt(pDispenser->GetLogicalName().c_str()).c_str()},
                    {"Counted", bCounted ? "true" : ""},
                    // Why the rest is owed: the dispenser's own record (a count names nothing).
                    {"OwedBecause", !bCounted && lPaid < lInDoubt
                                        ? pDispenser->GetLogicalName() + "'s record shows the rest did not go out"
                                        : zelkString()}});
}

long CashDeviceManager::TakeUpSavedPayouts(ParameterList*, bool bValidate)
{
    if (bValidate)
        return 1;
    if (m_bSavedPayoutsTakenUp)
        return 0;
    m_bSavedPayoutsTakenUp = true;
    TakeUpModuleStartedAfresh();
    ReadSavedPayouts();
    bool bResumed = false;
    for (size_t n = 0; n < m_vSavedPayouts.size(); ++n)
    {
        SavedPayout& payout = m_vSavedPayouts[n];
        if (payout.bReported)
            TakeUpSavedDoubts(payout);
        else if (n + 1 == m_vSavedPayouts.size())
            bResumed = ResumeSavedPayout(payout);
    }
    // What could not be taken up is told and goes; only what is asked after stays.
    m_vSavedPayouts.erase(std::remove_if(m_vSavedPayouts.begin(), m_vSavedPayouts.end(),
                                         [](const SavedPayout& payout) {
                                             return payout.bReported && payout.shares.empty();
                                         }),
                          m_vSavedPayouts.end());
    WriteSavedPayouts();
    return bResumed ? 1 : 0;
}

bool CashDeviceManager::ResumeSavedPayout(SavedPayout& payout)
{
    std::vector<CashDevice*> vDispensers;
    bool bCan = true;
    for (CashDevice* pMember : MemberCopy())
    {
        if (!pMember->CanDispenseCash())
            continue;
        vDispensers.push_back(pMember);
        bCan = bCan && pMember->CanTakeUpSavedDispense(payout.ShareOf(pMember->GetLogicalName().c_str()));
    }
    // Every share belongs to a dispenser of the lane.
    for (const SavedShare& share : payout.shares)
        bCan = bCan && GetDevicePtrByName(share.strDispenser.c_str()) != nullptr;
    if (!bCan)
    {
        ReportPayoutCutOff(payout);
        return false;
    }
    PAYOUT_LOG(2, "A payout of %ld the lane's stop cut off is taken up: its dispensers' records are asked (%s)",
               payout.lAmount, SavedPayouts::Write({payout}).c_str());
    // The amount the report names is the payout's.
    if (DataStorageContainer* pStore = PersistedCashContainer())
        if (GetDispenseTotal() != payout.lAmount)
            pStore->SetStrDataContent(GetPersistDataPath(kPayoutRequestedPath).c_str(),
                                      SupportFunc::GetStrValue(static_cast<LONG>(payout.lAmount)).c_str());
    m_ePayout = PayoutStage::Paying;
    m_bPayoutTakenUp = true;
    m_strPayoutSale = payout.strSale;
    for (CashDevice* pDispenser : vDispensers)
    {
        pDispenser->PrepareForDispense();
        pDispenser->TakeUpSavedDispense(payout.ShareOf(pDispenser->GetLogicalName().c_str()), false);
    }
    return true;
}

void CashDeviceManager::TakeUpSavedDoubts(SavedPayout& payout)
{
    for (auto it = payout.shares.begin(); it != payout.shares.end();)
    {
        CashDevice* pDispenser = GetDevicePtrByName(it->strDispenser.c_str());
        if (it->lInDoubt <= 0)
        {
            it = payout.shares.erase(it);
            continue;
        }
        if (pDispenser != nullptr && pDispenser->CanTakeUpSavedDispense(&*it))
        {
            PAYOUT_LOG(2, "%s: the %ld in doubt of a payout of %ld the lane's stop left is asked after",
                       it->strDispenser.c_str(), it->lInDoubt, payout.lAmount);
            pDispenser->TakeUpSavedDispense(&*it, true);
            ++it;
            continue;
        }
        // Its records cannot settle it: it stays on the books, told at every start, until
        // the attendant's count settles it; the dispenser pays on.
        PAYOUT_LOG(2, "%s: the %ld in doubt of a payout of %ld waits for the attendant's count", it->strDispenser.c_str(),
                   it->lInDoubt, payout.lAmount);
        LogCashDeviceEvent(DEVICE_EVENT_WARNING, "%s - %ld of a payout stays in doubt: the attendant counts the dispenser",
                           it->strDispenser.c_str(), it->lInDoubt);
        it->LeaveToCount();
        if (pDispenser != nullptr)
            TellDoubtToCount(pDispenser, it->lInDoubt);
        ++it;
    }
}

void CashDeviceManager::ReportPayoutCutOff(const SavedPayout& payout)
{
    long lPaidBefore = 0;
    for (const SavedShare& share : payout.shares)
        lPaidBefore += share.lPaidBefore;
    PAYOUT_LOG(1, "A payout of %ld the lane's stop cut off cannot be taken up: told in doubt (%s)", payout.lAmount,
               SavedPayouts::Write({payout}).c_str());
    // Nothing of it is asked after: what each dispenser was asked stays on the books, in
    // doubt until the attendant's count settles it.
    m_ePayout = PayoutStage::Paying;
    if (SavedPayout* pPayout = PayoutInProgress())
        for (SavedShare& share : pPayout->shares)
        {
            share.lInDoubt = share.lAsked;
            share.LeaveToCount();
            if (CashDevice* pDispenser = GetDevicePtrByName(share.strDispenser.c_str()))
                if (share.lAsked > 0)
                    TellDoubtToCount(pDispenser, share.lAsked);
        }
    const long lInDoubt = std::max(0L, payout.lAmount - lPaidBefore);
    if (!TakePayoutReport("DispenseChangeFailed"))
        return;
    std::vector<std::pair<const char*, zelkString>> vProperties{
        {"DeviceClassType", CashDeviceClass()},
        {"RequestedDispenseAmount", SupportFunc::GetStrValue(static_cast<LONG>(payout.lAmount))},
        {"DispensedActual", SupportFunc::GetStrValue(static_cast<LONG>(lPaidBefore))},
        {"TakenUpAtStart", "true"}};
    if (!payout.strSale.empty())
        vProperties.emplace_back("SaleId", payout.strSale.c_str());
    if (lInDoubt > 0)
    {
        vProperties.emplace_back("AmountInDoubt", SupportFunc::GetStrValue(static_cast<LONG>(lInDoubt)));
        vProperties.emplace_back("AmountToCount", SupportFunc::GetStrValue(static_cast<LONG>(lInDoubt)));
    }
    vProperties.emplace_back("NewState", CashMachineStates(CashMachineStates::CMC_IDLE).StringOf());
    vProperties.emplace_back("ErrorEvent",
                             CashMachineErrorEvents(CashMachineErrorEvents::CME_CAD_DISPENSER_FAIL_DURING_DISPENSE).StringOf());
    PostToOwnQueue(m_ControllingSource, DeviceControlPacket::DEVICE_DATA_RECEIVED_PACKET_ID, "CashDispenser",
                   GetLogicalName(), "DispenseChangeFailed", vProperties);
    PostHeldSettlements();
}
