// The attendant's counts booked last as text (CountsBooked.h).
#include "CountsBooked.h"

#include <algorithm>
#include <iterator>

#include "SavedFields.h"
#include "SavedPayouts.h"

namespace
{

// The top of the 32-bit range, the most that CashNumberText::ReadWhole accepts.
const long kMostCents = 2147483647L;

// The sale may be empty, but the dispenser's name may not: it is the key by which Of and Put find
// a count.
bool Fits(const BookedCount& count)
{
    return !count.strDispenser.empty() && SavedPayouts::NameFits(count.strDispenser) &&
           (count.strSale.empty() || SavedPayouts::SaleFits(count.strSale));
}

} // namespace

namespace CountsBooked
{

bool Read(const std::string& strText, std::vector<BookedCount>& counts, std::string& strError)
{
    counts.clear();
    if (strText.empty())
        return true;
    // Counts are gathered apart and swapped in only once the whole text has passed, so one bad
    // count leaves the caller with none instead of the first few.
    std::vector<BookedCount> read;
    for (const std::string& strCount : SavedFields::Split(strText, ';'))
    {
        const SavedFields::FieldReader fields(strCount, ',');
        BookedCount count;
        count.strDispenser = fields.Text(0);
        count.strSale = fields.Text(3);
        // The order matters: the doubt is read first because it is the upper limit of the paid
        // amount. "CoinOut,25,25,2.1" passes, while "CoinOut,25,30,2.1" is refused, as is a second
        // count of a dispenser already read.
        if (fields.Count() < 4 || !Fits(count) || !fields.Whole(1, 0, kMostCents, count.lInDoubt) ||
            !fields.Whole(2, 0, count.lInDoubt, count.lPaid) || Of(read, count.strDispenser) != nullptr)
        {
            strError = "the count \"" + strCount + "\" is not <dispenser>,<in doubt>,<paid>,<sale>, its paid at most "
                       "its doubt, one a dispenser";
            return false;
        }
        read.push_back(count);
    }
    counts.swap(read);
    return true;
}

// Counts that do not fit are left out without a word. Amounts are not checked here, so the caller
// keeps paid within 0 and the doubt: Read refuses the whole text for one count outside it.
std::string Write(const std::vector<BookedCount>& counts)
{
    std::vector<BookedCount> sorted;
    std::copy_if(counts.begin(), counts.end(), std::back_inserter(sorted), Fits);
    std::sort(sorted.begin(), sorted.end(),
              [](const BookedCount& a, const BookedCount& b) { return a.strDispenser < b.strDispenser; });
    std::string strText;
    for (const BookedCount& count : sorted)
    {
        SavedFields::FieldWriter fields(',');
        fields.Add(count.strDispenser).Add(count.lInDoubt).Add(count.lPaid).Add(count.strSale);
        strText += (strText.empty() ? "" : ";") + fields.Text();
    }
    return strText;
}

// The pointer goes into the caller's vector and holds only until that vector grows or is otherwise
// changed.
const BookedCount* Of(const std::vector<BookedCount>& counts, const std::string& strDispenser)
{
    const auto it = std::find_if(counts.begin(), counts.end(), [&strDispenser](const BookedCount& count) {
        return count.strDispenser == strDispenser;
    });
    return it != counts.end() ? &*it : nullptr;
}

// Replacing in place keeps one count a dispenser, which Read insists on.
void Put(std::vector<BookedCount>& counts, const BookedCount& count)
{
    const auto it = std::find_if(counts.begin(), counts.end(),
                                 [&count](const BookedCount& kept) { return kept.strDispenser == count.strDispenser; });
    if (it != counts.end())
        *it = count;
    else
        counts.push_back(count);
}

} // namespace CountsBooked
