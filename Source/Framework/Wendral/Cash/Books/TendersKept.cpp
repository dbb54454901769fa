// The kept tenders' reader and writer (TendersKept.h).
#include "TendersKept.h"

#include "SavedFields.h"
#include "SavedPayouts.h"

namespace
{

// A tender's amount kept: at most nine digits.
const long kMostCents = 999999999;

} // namespace

bool TendersKept::Read(const std::string& strText, TendersKept& kept, std::string& strWhy)
{
    kept = TendersKept();
    if (strText.empty())
        return true;
    const SavedFields::FieldReader fields(strText, ':');
    TendersKept read;
    read.strSale = fields.Text(0);
    if (fields.Count() < 2 || !SavedPayouts::SaleFits(read.strSale))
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
            if (!tenders.Whole(n, 0, kMostCents, lCents) ||
                tenders.Text(n).find_first_not_of("0123456789") != std::string::npos)
            {
                strWhy = "its tender " + std::to_string(n + 1) + " is no amount in cents";
                return false;
            }
            read.vCents.push_back(lCents);
        }
    }
    kept = read;
    return true;
}

std::string TendersKept::Text() const
{
    SavedFields::FieldWriter tenders(',');
    for (long lCents : vCents)
        tenders.Add(lCents);
    return SavedFields::FieldWriter(':').Add(strSale).Add(vCents.empty() ? std::string() : tenders.Text()).Text();
}
