// CountsBooked: the attendant's count booked last of each dispenser, as the persisted cash
// data keeps it ("/CountsBooked"), so that a recount, at that start or a later one, corrects
// the count booked instead of being refused: a wrong count its denominations can make is
// booked as any other, and only a recount shows it wrong. Written in the same save as the
// count's settlement, and as a recount's correction.
//
// The text: one count a dispenser, joined by ';' in the order of the dispensers' names, each
// its fields joined by ','. Amounts in cents. Fields, with the form of the text that added each:
//   dispenser  1  its logical name (SavedPayouts::NameFits)
//   in doubt   1  the doubt the count settled
//   paid       1  what the count booked found paid of it (at most the doubt)
//   sale       1  the "SaleId" of the doubt's payout (SavedPayouts::SaleFits); empty for none
//   Fields a later form adds after the known ones are read past.
// For example "CoinOut,25,25,2.1;NoteOut,900,200,2.1". An empty text holds none: a lane that
// kept none (an earlier version) has no count to correct, and a recount is refused as before.
//
// Threads: none of its own.
#pragma once

#include <string>
#include <vector>

struct BookedCount
{
    std::string strDispenser;
    long lInDoubt = 0;
    long lPaid = 0;
    std::string strSale;
};

namespace CountsBooked
{

// The text as counts; false (strError says why, counts left empty) for text that is not one.
bool Read(const std::string& strText, std::vector<BookedCount>& counts, std::string& strError);
// The counts that fit (their dispenser's name and sale can stand in the text), in the order
// of the dispensers' names.
std::string Write(const std::vector<BookedCount>& counts);
// The count of that dispenser; null for none.
const BookedCount* Of(const std::vector<BookedCount>& counts, const std::string& strDispenser);
// The dispenser's count is now that one (added, or in place of the one before).
void Put(std::vector<BookedCount>& counts, const BookedCount& count);

} // namespace CountsBooked
