// CashDeviceWords: the application stand-in's words on the cash devices' errors
// ("CashDeviceContainsErrors"), told by what each names: a note the lane could not credit, with
// its amount; a dispenser in doubt or left to the attendant's count (AttendantCounts.h); a
// cassette or coin tube that ran short; the cash data the start could not read, or cannot save;
// a module that does not answer. It owns, per cash device, the line its keyed errors were last
// told with, so that errors that stay as they are are told once.
//
// Threads: the owner's one thread.
#pragma once

#include <functional>
#include <map>
#include <string>

class DeviceControlPacket;

namespace LaneHostApplication
{

class AttendantCounts;
class LanePayouts;
class SaleJournal;

class CashDeviceWords
{
public:
    // counts, payouts and pJournal (null: none) are the caller's and outlive this; fnSay tells a
    // line.
    CashDeviceWords(AttendantCounts& counts, LanePayouts& payouts, const SaleJournal* pJournal,
                    std::function<void(const std::string&)> fnSay);

    // A cash device's error.
    void Tell(DeviceControlPacket& control);
    // The cash data the start could not read: read from its copy, or lost; with what it
    // held (payouts not settled, the totals).
    static std::string CashDataText(DeviceControlPacket& control);

private:
    // The dispensers' words: in doubt, left to the count, a count refused, a cassette or tube
    // short. False for none of them.
    bool TellDispenser(DeviceControlPacket& control, const std::string& strKey, const std::string& strDevice,
                       const std::string& strMessage);
    // A device's errors by their keys ("ErrorKeys"), and what the known ones mean, told once
    // while they stay as they are.
    void TellKeys(const std::string& strDevice, const std::string& strKeys);
    // The cash data's words: read from its copy, lost, none, not saved, saved again. False for
    // none of them.
    bool TellCashData(DeviceControlPacket& control, const std::string& strKey);

    AttendantCounts& m_counts;
    LanePayouts& m_payouts;
    const SaleJournal* m_pJournal;
    std::function<void(const std::string&)> m_fnSay;
    std::map<std::string, std::string> m_cashErrorsTold;
};

} // namespace LaneHostApplication
