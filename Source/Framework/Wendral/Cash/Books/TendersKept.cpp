// The kept tenders' reader and writer (TendersKept.h).
#include "TendersKept.h"

#include <algorithm>

#include "SavedFields.h"
#include "SavedPayouts.h"

namespace
{

// A tender's amount kept, and a no-sale tender's number: at most nine digits.
const long kMostKeptCents = 999999999;

// True for an empty text as well, since it only looks for a character that is no digit; so it
// rules out signs, blanks and points but does not show that a number is there. The callers pair it
// with Whole and its range.
bool DigitsOnly(const std::string& strText)
{
    return strText.find_first_not_of("0123456789") == std::string::npos;
}

// Reads "1/25,2/100" as number 1 with 25 cents and number 2 with 100. It appends as it goes, so
// after a false vNoSale holds the tenders before the bad one; Read passes its own scratch copy for
// that reason.
bool ReadNoSale(const std::string& strField, std::vector<TendersKept::NoSaleTender>& vNoSale, std::string& strWhy)
{
    const SavedFields::FieldReader tenders(strField, ',');
    for (size_t n = 0; n < tenders.Count(); ++n)
    {
        const SavedFields::FieldReader parts(tenders.Text(n), '/');
        TendersKept::NoSaleTender tender;
        bool bReads = parts.Count() == 2 && DigitsOnly(parts.Text(0)) && DigitsOnly(parts.Text(1)) &&
                      parts.Whole(0, 1, kMostKeptCents, tender.lNumber) && parts.Whole(1, 0, kMostKeptCents, tender.lCents);
        // A payback ask names a tender by its number alone, so a number kept twice makes the whole
        // text unreadable.
        for (const TendersKept::NoSaleTender& before : vNoSale)
            bReads = bReads && before.lNumber != tender.lNumber;
        if (!bReads)
        {
            strWhy = "its no-sale tender " + std::to_string(n + 1) + " is not <number>/<cents>, or its number is kept twice";
            return false;
        }
        vNoSale.push_back(tender);
    }
    return true;
}

} // namespace

bool TendersKept::Read(const std::string& strText, TendersKept& kept, std::string& strWhy)
{
    // Emptied first and filled only at the end from the local copy, so a text refused halfway
    // never leaves part of its tenders with the caller.
    kept = TendersKept();
    if (strText.empty())
        return true;
    const SavedFields::FieldReader fields(strText, ':');
    TendersKept read;
    read.strSale = fields.Text(0);
    if (fields.Count() < 2 || (!read.strSale.empty() && !SavedPayouts::SaleFits(read.strSale)))
    {
        strWhy = "it is not <sale>:<cents>,...";
        return false;
    }
    if (!fields.Text(1).empty())
    {
        const SavedFields::FieldReader tenders(fields.Text(1), ',');
        for (size_t n = 0; n < tenders.Count(); ++n)
        {
            long lCents = 0;
            if (!tenders.Whole(n, 0, kMostKeptCents, lCents) || !DigitsOnly(tenders.Text(n)))
            {
                strWhy = "its tender " + std::to_string(n + 1) + " is no amount in cents";
                return false;
            }
            read.vCents.push_back(lCents);
        }
    }
    if (fields.Has(2) && !fields.Text(2).empty() && !ReadNoSale(fields.Text(2), read.vNoSale, strWhy))
        return false;
    // No sale named: only for the no-sale tenders, and then with no tender of a sale.
    if (read.strSale.empty() && (read.vNoSale.empty() || !read.vCents.empty()))
    {
        strWhy = "it names no sale";
        return false;
    }
    kept = read;
    return true;
}

std::string TendersKept::Text() const
{
    // Cents without a sale are not written either, as Read refuses them.
    if (strSale.empty() && vNoSale.empty())
        return std::string();
    SavedFields::FieldWriter tenders(',');
    for (long lCents : vCents)
        tenders.Add(lCents);
    SavedFields::FieldWriter fields(':');
    // The second field is added even when it is empty, which keeps the no-sale tenders in the
    // third, where Read looks for them.
    fields.Add(strSale).Add(vCents.empty() ? std::string() : tenders.Text());
    if (!vNoSale.empty())
    {
        SavedFields::FieldWriter noSale(',');
        for (const NoSaleTender& tender : vNoSale)
            noSale.Add(std::to_string(tender.lNumber) + "/" + std::to_string(tender.lCents));
        fields.Add(noSale.Text());
    }
    return fields.Text();
}

// With 1 and 3 kept the next is 4: a gap is not filled. With none kept it is 1 again.
long TendersKept::NextNoSaleNumber() const
{
    long lHighest = 0;
    for (const NoSaleTender& tender : vNoSale)
        lHighest = std::max(lHighest, tender.lNumber);
    return lHighest + 1;
}
