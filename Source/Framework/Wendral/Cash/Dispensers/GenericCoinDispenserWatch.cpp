// The coin dispenser's part of the watch on its dispense (BoardDispenser): the bytes of its
// dispense and of its record ask, the record read (tag, count, the last dispense's status and
// its coins per position), its status judged as the dispense's when the record is the
// dispense's, and its coins booked when it settles a dispense in doubt.
#include "GenericCoinDispenser.h"

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "CashDeviceManager.h"
#include "DeviceThreadBase.h"

#define WATCH_LOG(level, ...) CashLog(level, __FILE__, __LINE__, __VA_ARGS__)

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

void GenericCoinDispenser::DispenseCommandGoes(bool)
{
    m_bCoinsOfRecordDue = false;
}

void GenericCoinDispenser::SendDispenseBytes()
{
    SendDeviceCommand('2', reinterpret_cast<unsigned char*>(deviceData.CD_CoinDispenseCommand), m_nCommandDigits + 2);
}

void GenericCoinDispenser::SendRecordAsk(char cTag)
{
    unsigned char data[] = {static_cast<unsigned char>(cTag)};
    SendDeviceCommand('8', data, static_cast<int>(sizeof(data)) + 2);
}

void GenericCoinDispenser::ArmDispenseTimer(unsigned long ulMs)
{
    if (m_ControllingSource != nullptr)
        m_ControllingSource->TimerControl(SET_TIMER, kDispenseWatchTimer, ulMs, 0, 1);
}

void GenericCoinDispenser::KillDispenseTimer()
{
    if (m_ControllingSource != nullptr)
        m_ControllingSource->TimerControl(KILL_TIMER, kDispenseWatchTimer, 0, 0, 0);
}

long GenericCoinDispenser::AmountOfDispenseInFlight()
{
    return CoinValueAsAmount(static_cast<long>(deviceData.CD_CoinDispensedValue));
}

void GenericCoinDispenser::DispenseGoesInDoubt()
{
    m_DetailCollectionComplete = true;
}

zelkString GenericCoinDispenser::ProcessRecordReply(const std::string& sData, int nNumber)
{
    if (sData.size() < kRecordDigitsAt)
    {
        WATCH_LOG(1, "Coin Dispenser dispense record too short - %zu", sData.size());
        return zelkString();
    }
    DispenseRecord record;
    record.nNumber = nNumber;
    record.cTag = sData[0];
    record.nCount = RecordCount(sData);
    record.strBody = sData.substr(4);
    if (m_bCoinsOfRecordDue && !m_dispenseWatch.Awaiting() && m_dispenseWatch.InDoubt() <= 0)
    {
        // The record after a failed status: its coins are the dispense's.
        m_bCoinsOfRecordDue = false;
        KillDispenseTimer();
        m_dispenseWatch.Judge(record.cTag, record.nCount, record.nNumber);
        std::map<long, long> paid;
        const long lPaid = BookRecordCoins(sData.substr(kRecordDigitsAt), &paid);
        m_DispensedValue = m_lPaidBeforeAttempt + lPaid;
        WATCH_LOG(2, "Coin Dispenser: the failed dispense paid %ld, as its record shows", lPaid);
        if (CassetteMapType* pMap = GetCassetteConfig("Coin"))
            TellShortTubes(pMap, CoinValueAsAmount(static_cast<long>(deviceData.CD_CoinDispensedValue)), paid);
        SetDispenseDetailPending(false);
        m_DispenseDetails.clear();
        return "EVT_DISPENSE_DETAIL_RECEIVED";
    }
    return ActOnRecord(record);
}

zelkString GenericCoinDispenser::TakeRecordAsAnswer(const DispenseRecord& record)
{
    // The status it answered (or would have), judged as that answer.
    const unsigned char cStatus = static_cast<unsigned char>(record.strBody[0]);
    WATCH_LOG(2, "Coin Dispenser: the dispense is on record: status %x, coins %s", cStatus,
              record.strBody.substr(1).c_str());
    return ProcessStatusReply(cStatus, CashMachineDeviceDispenserStateEnum::CMC_DISPENSE_CMD_SENT);
}

void GenericCoinDispenser::SettleFromRecord(const DispenseRecord& record)
{
    SettleDispenseInDoubt(BookRecordCoins(record.strBody.substr(1)));
}

long GenericCoinDispenser::BookRecordCoins(const std::string& sDigits, std::map<long, long>* pPaid)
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
        if (pPaid != nullptr)
            (*pPaid)[vDenoms[n]] += lCoins;
    }
    return lPaid;
}
