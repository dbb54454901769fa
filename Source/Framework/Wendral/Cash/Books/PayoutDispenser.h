// PayoutDispenser: what the payouts' book (PayoutBook) asks of a member of the cash machine
// that may pay out: its name in the saved payouts, its amounts and denominations, what it
// paid of the dispense now, the words it tells the application of its share, and the take-up
// of its share of a payout a stop cut off. Every cash device is one (CashDevice); the book
// knows the devices through it alone.
//
// Ownership: the devices are the machine's members, never the book's.
// Threads: the cash device thread only.
#pragma once

#include <utility>
#include <vector>

#include "ZelkString.h"

struct SavedShare;

class PayoutDispenser
{
public:
    using Properties = std::vector<std::pair<const char*, zelkString>>;

    // Its logical name, as the saved payouts name it.
    virtual zelkString ShareName() = 0;
    // Whether it pays out at all, and in coins.
    virtual bool PaysOut() = 0;
    virtual bool PaysCoins() = 0;
    // An amount in cents as the lane shows it, with its currency's symbol.
    virtual zelkString AmountText(long lCents) = 0;
    // The values it pays in, smallest first.
    virtual std::vector<long> ShareDenominations() = 0;
    // What its dispense now paid and rejected, as its detail texts.
    virtual zelkString PaidDetail() = 0;
    virtual zelkString RejectedDetail() = 0;
    // Its device error szError to the application, with its properties; bAhead: ahead of what
    // the machine's thread holds queued.
    virtual void TellShareError(const char* szError, const Properties& vProperties, bool bAhead) = 0;
    // The take-up of its share of a payout a stop cut off (pShare null: it has none):
    // whether it can, ready for it, and the share's dispense awaited again, or its doubt asked
    // after (bInDoubt).
    virtual bool CanTakeUpSavedDispense(const SavedShare* pShare) = 0;
    virtual bool PrepareForDispense() = 0;
    virtual void TakeUpSavedDispense(const SavedShare* pShare, bool bInDoubt) = 0;

protected:
    ~PayoutDispenser() = default;
};
