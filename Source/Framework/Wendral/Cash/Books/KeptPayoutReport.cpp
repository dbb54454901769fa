// The kept payout report as text (KeptPayoutReport.h).
#include "KeptPayoutReport.h"

#include "SavedFields.h"
#include "SavedPayouts.h"

namespace
{

// The form Write marks its text with, and the highest one Read accepts.
const int kForm = 2;
const size_t kAmountFields = 4;

// An amount of a report as it may stand in the kept text: digits only, or empty.
bool ReportAmountFits(const std::string& strText)
{
    // Empty text passes, as no character is found outside the digits. Nine digits at most keep an
    // amount within 32 bits.
    return strText.size() <= 9 && strText.find_first_not_of("0123456789") == std::string::npos;
}

bool ReportCommandFits(const std::string& strCommand)
{
    return SavedFields::OnlyOf(strCommand, "", 40);
}

} // namespace

// The order is shared: Read, Unfit and Amounts pair these names or the text's fields with the
// members by index, so a change here must be made in their arrays too.
const char* const KeptPayoutReport::kAmountNames[4] = {"RequestedDispenseAmount", "DispensedActual", "AmountInDoubt",
                                                       "AmountOwed"};

bool KeptPayoutReport::Read(const std::string& strText, KeptPayoutReport& report)
{
    std::string strFields;
    const int nForm = SavedFields::VersionOf(strText, strFields);
    const SavedFields::FieldReader fields(strFields, ',');
    KeptPayoutReport read;
    read.strSale = fields.Text(0);
    read.strCommand = fields.Text(1);
    std::string* amounts[kAmountFields] = {&read.strAsked, &read.strPaid, &read.strInDoubt, &read.strOwed};
    // Six fields are the least: sale, command and four amounts. The reason may be missing, as in
    // texts written before it was kept.
    if (nForm > kForm || fields.Count() < 2 + kAmountFields || !SavedPayouts::SaleFits(read.strSale) ||
        !ReportCommandFits(read.strCommand))
        return false;
    for (size_t n = 0; n < kAmountFields; ++n)
    {
        if (!ReportAmountFits(fields.Text(2 + n)))
            return false;
        *amounts[n] = fields.Text(2 + n);
    }
    const size_t nBecause = 2 + kAmountFields;
    // Form 2 holds the reason as one escaped field. In form 1 its commas were split like
    // separators, so "stopped, jammed" arrives as two fields and is joined again with the comma
    // between them.
    if (nForm >= 2)
    {
        if (!fields.Free(nBecause, read.strOwedBecause))
            return false;
    }
    else
    {
        // Form 1: the rest of the text, commas and all.
        for (size_t n = nBecause; n < fields.Count(); ++n)
            read.strOwedBecause += (n > nBecause ? "," : "") + fields.Text(n);
    }
    // Reached only when every field passed, so a refusal leaves the caller's report as it was.
    report = read;
    return true;
}

std::string KeptPayoutReport::Write() const
{
    SavedFields::FieldWriter fields(',');
    fields.Add(strSale).Add(strCommand).Add(strAsked).Add(strPaid).Add(strInDoubt).Add(strOwed);
    // Cut before it is escaped: the limit counts the reason's own characters, and no escape
    // sequence is cut in half. An empty reason adds no field.
    if (!strOwedBecause.empty())
        fields.AddFree(strOwedBecause.substr(0, kBecauseKept));
    return SavedFields::WithVersion(kForm, fields.Text());
}

// The reason is not checked, since Write shortens and escapes it itself.
std::string KeptPayoutReport::Unfit() const
{
    if (!SavedPayouts::SaleFits(strSale))
        return "SaleId";
    if (!ReportCommandFits(strCommand))
        return "Report";
    const std::string* amounts[kAmountFields] = {&strAsked, &strPaid, &strInDoubt, &strOwed};
    for (size_t n = 0; n < kAmountFields; ++n)
        if (!ReportAmountFits(*amounts[n]))
            return kAmountNames[n];
    return std::string();
}

// An amount of "0" is kept; only an empty one is skipped. Amounts "925", "225", "" and "700" give
// three pairs, without AmountInDoubt.
std::vector<std::pair<const char*, std::string>> KeptPayoutReport::Amounts() const
{
    const std::string* amounts[kAmountFields] = {&strAsked, &strPaid, &strInDoubt, &strOwed};
    std::vector<std::pair<const char*, std::string>> vAmounts;
    for (size_t n = 0; n < kAmountFields; ++n)
        if (!amounts[n]->empty())
            vAmounts.emplace_back(kAmountNames[n], *amounts[n]);
    return vAmounts;
}
