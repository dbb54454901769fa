// SavedPayouts: the cash machine's payouts as the persisted cash data keeps them
// ("/SavedPayouts"), so that a lane killed in the middle of one settles it at its next
// start. A payout is saved (its amount, and each dispenser's share as that dispenser sends
// its dispense: the amount asked of it, what it paid before in the same payout, and its count
// of dispenses before the command) in the same grouped save as the books, before the first
// dispense command goes; its report booked, it keeps only the shares still in doubt, and a
// settlement booked takes those off. A payout is cleared only once it is booked.
//
// The text ("/SavedPayouts"): payouts joined by ';', each its head, then its shares, each
// after a '|'. Amounts in cents. Fields, with the form of the text that added each:
//   head, joined by ':'
//     amount          1  the payout's amount
//     stage           1  "P" being paid, "R" reported
//     sale            2  the "SaleId" of the application's ask (SaleFits); absent for none
//   share, joined by ','
//     dispenser       1  its logical name (NameFits)
//     asked           1  what the payout asked of it
//     paid before     1  what it paid before in the same payout
//     count before    1  its count of dispenses before the command, 0-999; "-1" not known;
//                        "C" (form 5) left to the attendant's count: its records can no
//                        longer tell. A "-1" of an older form is left to the count when the
//                        share is in doubt in a reported payout, else not known.
//     in doubt        1  what of its share is in doubt
//     command         3  the dispenser's own note of its command not answered yet, what it
//                        needs to judge the command's record and send it again (the note
//                        dispenser's: its cassettes, "<slot>.<letter>.<value>.<count>" joined
//                        by '+'; CommandFits); empty for none and once the command is answered
//     first tag after 4  the tag ("0"-"9", "A"-"Z") the first ask of the dispenser's record
//                        after its command took, where the asks of a lane started again start
//                        (DispenseWatch.h); absent, or no tag, for none
//   One more field after the first tag, a later form's, is read past.
// For example "925:P:12.1|CoinOut,25,0,3,0|NoteOut,900,0,7,0,1.B.500.1" and
// "925:R|NoteOut,900,0,C,900".
//
// The share is the one record of a dispense: an earlier version kept the note dispenser's
// command apart ("/NoteDispenseOnRecord"), which that dispenser still reads and clears.
//
// Threads: the cash device thread (the manager's).
#pragma once

#include <string>
#include <vector>

struct SavedShare
{
    std::string strDispenser; // the dispenser's logical name
    long lAsked = 0;
    long lPaidBefore = 0;
    // The count before the command, -1 while not known or once left to the count.
    int nCountBefore = -1;
    long lInDoubt = 0;
    // The dispenser's note of its command not answered yet; empty for none.
    std::string strCommand{};
    // The tag of the first ask of the record after the command; 0 for none saved.
    char cFirstTagAfter = 0;
    // Its records can no longer tell what it paid: only an attendant's count settles it.
    bool bLeftToCount = false;

    bool CountKnown() const { return nCountBefore >= 0; }
    // Left to the count: the note of its command tells nothing more either.
    void LeaveToCount()
    {
        nCountBefore = -1;
        bLeftToCount = true;
        strCommand.clear();
        cFirstTagAfter = 0;
    }
};

struct SavedPayout
{
    long lAmount = 0;
    bool bReported = false;
    // The application's sale of it ("SaleId" of its ask); empty for none.
    std::string strSale;
    std::vector<SavedShare> shares;

    // The share of that dispenser; null for none.
    SavedShare* ShareOf(const std::string& strDispenser);
};

namespace SavedPayouts
{

// The text as payouts; false (strError says why, payouts left empty) for text that is not
// one. An empty text holds none.
bool Read(const std::string& strText, std::vector<SavedPayout>& payouts, std::string& strError);
std::string Write(const std::vector<SavedPayout>& payouts);
// Whether a dispenser's name can stand in the text (no separator in it).
bool NameFits(const std::string& strDispenser);
// Whether a sale's id can stand in the text: 1 to 32 letters, digits, '.', '-' or '_'.
bool SaleFits(const std::string& strSale);
// The tags an ask of a dispenser's record carries, in turn (DispenseWatch.h), of which a share
// keeps the first after its command; and whether a character is one.
constexpr const char* kRecordTags = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
bool IsRecordTag(char cTag);
// Whether a dispenser's note of its command can stand in the text: 1 to 80 letters, digits,
// '.', '+', '-' or '_'.
bool CommandFits(const std::string& strCommand);

} // namespace SavedPayouts
