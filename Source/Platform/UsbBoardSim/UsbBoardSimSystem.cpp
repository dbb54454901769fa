#include "UsbBoardSimSystem.h"

#include "UsbBoardSim.h"
#include "UsbBoardSimInternal.h"
#include "UsbDeviceIds.h"

namespace
{

const std::vector<uint8_t> kDefaultCashVersion = {'0', '1', '0', '0', '2', '0', '2', '6', '1', '2', '1', '7'};

std::vector<uint8_t>& CashVersionText()
{
    static std::vector<uint8_t> s_version = kDefaultCashVersion;
    return s_version;
}

} // namespace

namespace UsbBoardSimInternal
{

std::vector<uint8_t> CashVersionReplyLocked()
{
    return CashVersionText();
}

void ResetSystemPortLocked()
{
    CashVersionText() = kDefaultCashVersion;
}

} // namespace UsbBoardSimInternal

namespace UsbBoardSim
{

void SystemPortSends(uint8_t uCommand, const std::vector<uint8_t>& data)
{
    QueueRead(UsbDeviceIds::kBoardProductId, UsbDeviceIds::kBoardSystemPortIn, MakeRecord(0, uCommand, data));
}

void PowerMessage(uint8_t uStatus)
{
    SystemPortSends(14, {uStatus});
}

void ResetButtonPressed()
{
    SystemPortSends(13, {});
}

std::vector<SystemRecord> SystemPortRecords()
{
    std::vector<SystemRecord> records;
    for (const WrittenRecord& record : Written(UsbDeviceIds::kBoardProductId, UsbDeviceIds::kBoardSystemPortOut))
    {
        if (!record.bValid || record.bytes.size() < 3 || record.bytes[0] != 0)
            continue;
        const size_t nEnd = std::min(record.bytes.size() - 1, static_cast<size_t>(3 + record.bytes[2]));
        records.push_back({record.bytes[1], std::vector<uint8_t>(record.bytes.begin() + 3, record.bytes.begin() + nEnd)});
    }
    return records;
}

void SetCashVersion(const std::string& strNumber, const std::string& strDate)
{
    std::unique_lock<std::mutex> guard = UsbBoardSimInternal::LockDevices();
    std::vector<uint8_t> text(strNumber.begin(), strNumber.end());
    text.insert(text.end(), strDate.begin(), strDate.end());
    CashVersionText() = text;
}

void SetCoinDispenserIdentity(char cModel, uint8_t uOffset, const std::vector<uint8_t>& block)
{
    SetPeripheralAnswer("A1", {{'a', '1'}});
    SetPeripheralAnswer("A3", {{'a', '3'}});
    SetPeripheralAnswer("A5", {{'a', '5', '0', static_cast<uint8_t>(cModel)}});
    SetPeripheralAnswer("A4", {{'a', '4'}});
    std::vector<uint8_t> eeprom = {'a', '7', uOffset};
    eeprom.insert(eeprom.end(), block.begin(), block.end());
    SetPeripheralAnswer("A7", {eeprom});
    SetPeripheralAnswer("A8", {{'a', '8'}});
}

} // namespace UsbBoardSim
