// The coin dispenser's wait for the answer to its dispense: its dispense on record asked
// when the status does not come (a lost link, a silent module), the command sent again when
// it never arrived, the record's status judged as the dispense's when it did, and past the
// bound the coins in doubt until the record settles them.
#include "GenericCoinDispenser.h"

#include <algorithm>
#include <string>
#include <vector>

#include "CashDeviceManager.h"
#include "DeviceThreadBase.h"

#define WATCH_LOG(level, ...) CashLog(level, __LINE__, __VA_ARGS__)

namespace
{

// The record's data: the tag, three digits of count, the status.
const size_t kRecordDigitsAt = 5;

int RecordCount(const std::string& sData)
{
    int nCount = 0;
    for (size_t n = 1; n < 4; ++n)
        nCount = nCount * 10 + (sData[n] >= '0' && sData[n] <= '9' ? sData[n] - '0' : 0);
    return nCount;
}

} // namespace

void GenericCoinDispenser::SendDispenseCommand(bool bResend)
{
    m_dispenseWatch.Sent(bResend);
    m_bCoinsOfRecordDue = false;
    // The record asked first tells how many dispenses the dispenser took before this one.
    AskDispenseOnRecord(true);
    SetDispenserState(CashMachineDeviceDispenserStateEnum::CMC_DISPENSE_CMD_SENT);
    SendDeviceCommand('2', reinterpret_cast<unsigned char*>(deviceData.CD_CoinDispenseCommand), m_nCommandDigits + 2);
    if (m_ControllingSource != nullptr)
        m_ControllingSource->TimerControl(SET_TIMER, kDispenseWatchTimer, m_dispenseWatch.FirstWaitMs(), 0, 1);
}

bool GenericCoinDispenser::AskDispenseOnRecord(bool bBefore)
{
    // The transport drops what it is given while the port is offline.
    if (GetHardwarePortOffline())
        return false;
    unsigned char data[] = {static_cast<unsigned char>(m_dispenseWatch.NextTag(bBefore))};
    SendDeviceCommand('8', data, static_cast<int>(sizeof(data)) + 2);
    return true;
}

zelkString GenericCoinDispenser::ProcessRecordReply(const std::string& sData)
{
    if (sData.size() < kRecordDigitsAt)
    {
        WATCH_LOG(1, "Coin Dispenser dispense record too short - %zu", sData.size());
        return zelkString();
    }
    const int nCount = RecordCount(sData);
    const bool bAwaiting = m_dispenseWatch.Awaiting();
    if (m_bCoinsOfRecordDue && !bAwaiting && m_dispenseWatch.InDoubt() <= 0)
    {
        // The record after a failed status: its coins are the dispense's.
        m_bCoinsOfRecordDue = false;
        m_dispenseWatch.Judge(sData[0], nCount);
        const long lPaid = BookRecordCoins(sData.substr(kRecordDigitsAt));
        m_DispensedValue = m_lPaidBeforeAttempt + lPaid;
        WATCH_LOG(2, "Coin Dispenser: the failed dispense paid %ld, as its record shows", lPaid);
        if (CassetteMapType* pMap = GetCassetteConfig("Coin"))
            TellShortTube(pMap, CoinValueAsAmount(static_cast<long>(deviceData.CD_CoinDispensedValue)), lPaid);
        SetDispenseDetailPending(false);
        m_DispenseDetails.clear();
        return "EVT_DISPENSE_DETAIL_RECEIVED";
    }
    switch (m_dispenseWatch.Judge(sData[0], nCount))
    {
    case DispenseWatch::Verdict::Learnt:
    case DispenseWatch::Verdict::CountBefore:
        WATCH_LOG(3, "Coin Dispenser: %d dispenses on record", nCount);
        return zelkString();
    case DispenseWatch::Verdict::Unknown:
        WATCH_LOG(1, "Coin Dispenser: %d dispenses on record: whether the dispense was taken cannot be told", nCount);
        return zelkString();
    case DispenseWatch::Verdict::NotTaken:
        if (bAwaiting)
        {
            // The command never reached the dispenser: nothing of it was paid.
            WATCH_LOG(2, "Coin Dispenser: the dispense is not on record (%d taken): it is sent again", nCount);
            SendDispenseCommand(true);
            return zelkString();
        }
        WATCH_LOG(2, "Coin Dispenser: the dispense in doubt is not on record (%d taken): nothing was paid", nCount);
        SettleDispenseInDoubt("");
        return zelkString();
    case DispenseWatch::Verdict::Taken:
        break;
    }
    const std::string sDigits = sData.substr(kRecordDigitsAt);
    if (m_dispenseWatch.InDoubt() > 0)
    {
        SettleDispenseInDoubt(sDigits);
        return zelkString();
    }
    // The status it answered (or would have), judged as that answer.
    WATCH_LOG(2, "Coin Dispenser: the dispense is on record: status %x, coins %s",
              static_cast<unsigned char>(sData[4]), sDigits.c_str());
    return ProcessStatusReply(static_cast<unsigned char>(sData[4]),
                              CashMachineDeviceDispenserStateEnum::CMC_DISPENSE_CMD_SENT);
}

void GenericCoinDispenser::DispenseWaitExpired()
{
    const unsigned long ulNextMs = RunDispenseWatchExpiry(
        m_dispenseWatch, [this] { return AskDispenseOnRecord(false); }, [this] { PutDispenseInDoubt(); });
    if (m_ControllingSource != nullptr)
        m_ControllingSource->TimerControl(SET_TIMER, kDispenseWatchTimer, ulNextMs, 0, 1);
}

void GenericCoinDispenser::PutDispenseInDoubt()
{
    m_dispenseWatch.PutInDoubt(CoinValueAsAmount(static_cast<long>(deviceData.CD_CoinDispensedValue)));
    m_DetailCollectionComplete = true;
    WATCH_LOG(2, "CMC_WAIT_FOR_DISPENSE_RESPONSES - Timeout Waiting for Coin Dispenser Response!!");
    ReportDispenseInDoubt(m_dispenseWatch.InDoubt());
    AskDispenseOnRecord(false);
}

long GenericCoinDispenser::BookRecordCoins(const std::string& sDigits)
{
    // The positions' denominations as the dispenser told them; without its configuration,
    // the coin map's, largest first, as the cassette model lays them out.
    std::vector<long> vDenoms(m_aiCoinDispenseDenoms, m_aiCoinDispenseDenoms + kDetailPositions);
    if (!m_bDispenserDetailCapable)
    {
        // That list runs smallest first.
        vDenoms = GetRevSortedDispenserDenominationValue("Coin");
        std::reverse(vDenoms.begin(), vDenoms.end());
    }
    long lPaid = 0;
    for (size_t n = 0; n < sDigits.size() && n < vDenoms.size(); ++n)
    {
        if (sDigits[n] < '1' || sDigits[n] > '9' || vDenoms[n] <= 0)
            continue;
        const long lCoins = sDigits[n] - '0';
        lPaid += lCoins * vDenoms[n];
        AddDispenseDetail(vDenoms[n], lCoins, 0, false);
    }
    return lPaid;
}

void GenericCoinDispenser::SettleDispenseInDoubt(const std::string& sDigits)
{
    const long lInDoubt = m_dispenseWatch.Settle();
    const long lPaid = BookRecordCoins(sDigits);
    if (m_ControllingSource != nullptr)
        m_ControllingSource->TimerControl(KILL_TIMER, kDispenseWatchTimer, 0, 0, 0);
    ClearDispenseInDoubt();
    WATCH_LOG(2, "Coin Dispenser: the dispense in doubt is settled: %ld of %ld paid", lPaid, lInDoubt);
    if (m_Parent != nullptr)
        m_Parent->SendDispenseComplete(lInDoubt, lPaid, GetDispensedDetail(), "", "", "", "", "DispenseChangeSettled");
}

long GenericCoinDispenser::DispenseInDoubt()
{
    return m_dispenseWatch.InDoubtOfCurrent();
}

void GenericCoinDispenser::LinkBack()
{
    CashDevice::LinkBack();
    if (m_dispenseWatch.Awaiting() || m_dispenseWatch.InDoubt() > 0)
        WATCH_LOG(2, "Coin Dispenser: the link is back during a dispense; asking for the dispense on record");
    AskDispenseOnRecord(false);
}
