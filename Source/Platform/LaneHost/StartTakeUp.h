// StartTakeUp: what the application stand-in's start tells of the steps an earlier run's stop
// cut off, from what the sale journal (SaleJournal.h) and the lane's books say of them. It owns
// the start's word: the journal read, this start's record, the days over closed (LaneDay.h),
// the last step of a run that did not stop in order told again as a repeat (each step is in the
// journal before its line: the stop may have come between them), the sales the journal holds
// open (paid in part and not ended, ended owing before their payout was asked, payouts asked and
// not reported), and what the lane keeps at its start ("PayoutRecords"): the tenders of the sale
// it last took tenders for, and those it booked for no sale, told once a run.
//
// Threads: the owner's one thread.
#pragma once

#include <functional>
#include <string>

class DeviceControlPacket;

namespace LaneHostApplication
{

class LaneDay;
class LanePayouts;
class SaleJournal;
class SaleTenders;

class StartTakeUp
{
public:
    // All but fnSay are the caller's and outlive this; pDay may be null (no day).
    StartTakeUp(SaleJournal& journal, LanePayouts& payouts, SaleTenders& tenders,
                std::function<void(const std::string&)> fnSay);
    void SetDay(LaneDay* pDay) { m_pDay = pDay; }

    // Reads the journal and tells what it holds of an earlier run; nProcess names this start.
    void Begin(long nProcess);
    // What the lane keeps at its start: its tenders the journal has not taken are told, its
    // no-sale tenders paid back; once a run. nSaleBeingPaid: the sale the shopper pays now.
    void TellKept(DeviceControlPacket& control, long nSaleBeingPaid);

private:
    void TellOpenSales();
    // The last step of a run that did not stop in order, told again as a repeat.
    void TellLastStepAgain();
    void PayBackNoSaleTenders(DeviceControlPacket& control);
    void Journal(bool bWritten, const std::string& strError);

    SaleJournal& m_journal;
    LanePayouts& m_payouts;
    SaleTenders& m_tenders;
    std::function<void(const std::string&)> m_fnSay;
    LaneDay* m_pDay = nullptr;
    bool m_bKeptTold = false;
};

} // namespace LaneHostApplication
