// The cash machine's saved payouts as text (SavedPayouts.h).
#include "SavedPayouts.h"

#include "SavedFields.h"

namespace
{

// Converts the list of saved payouts to one text and back, with a separator for each level: ';'
// between payouts, '|' between a payout's head and its shares, ':' within the head and ',' within
// a share. For example, "5000:P|A,2000,0,12,0" is an unreported payout of 5000 with one share.
// Read takes the text whole or not at all, and the head goes first because its P or R decides how
// a share's count is understood. Names, sales and commands are written unescaped, so the Fits
// checks are what keeps separators out of them.
const char* const kLeftToCount = "C";
const long kMaxAmount = 2147483647L;

std::string CountField(const SavedShare& share)
{
    // The mark takes the place of the number, so a count before is not kept for such a share; it
    // reads back as -1.
    if (share.bLeftToCount)
        return kLeftToCount;
    return std::to_string(share.CountKnown() ? share.nCountBefore : -1);
}

std::string WriteShare(const SavedShare& share)
{
    SavedFields::FieldWriter fields(',');
    fields.Add(share.strDispenser).Add(share.lAsked).Add(share.lPaidBefore).Add(CountField(share)).Add(share.lInDoubt);
    const bool bTag = SavedPayouts::IsRecordTag(share.cFirstTagAfter);
    // The sixth field is written empty when there is a tag but no fitting command, so the tag
    // stays seventh. With neither, the share ends after five fields, the shortest form ReadShare
    // takes.
    if (SavedPayouts::CommandFits(share.strCommand) || bTag)
        fields.Add(SavedPayouts::CommandFits(share.strCommand) ? share.strCommand : std::string());
    if (bTag)
        fields.Add(std::string(1, share.cFirstTagAfter));
    return fields.Text();
}

// bReported: of a reported payout, where an older form's "-1" in doubt is left to the count.
bool ReadShare(const std::string& strText, bool bReported, SavedShare& share)
{
    const SavedFields::FieldReader fields(strText, ',');
    long lCount = -1;
    // "C" is no number, so it skips the range check below and lCount stays -1.
    const bool bLeftToCount = fields.Text(3) == kLeftToCount;
    // The command is the sixth field, the first tag after it the seventh; an eighth (a later
    // form's) is read past.
    if (fields.Count() < 5 || fields.Count() > 8 || fields.Text(0).empty() || !SavedPayouts::NameFits(fields.Text(0)) ||
        !fields.Whole(1, 0, kMaxAmount, share.lAsked) || !fields.Whole(2, 0, kMaxAmount, share.lPaidBefore) ||
        (!bLeftToCount && !fields.Whole(3, -1, 999, lCount)) || !fields.Whole(4, 0, kMaxAmount, share.lInDoubt))
        return false;
    if (!fields.Text(5).empty())
    {
        if (!SavedPayouts::CommandFits(fields.Text(5)))
            return false;
        share.strCommand = fields.Text(5);
    }
    // A seventh field that is no tag (an earlier form wrote none) is read past.
    if (fields.Text(6).size() == 1 && SavedPayouts::IsRecordTag(fields.Text(6)[0]))
        share.cFirstTagAfter = fields.Text(6)[0];
    share.strDispenser = fields.Text(0);
    share.nCountBefore = static_cast<int>(lCount);
    // With count -1 and 500 in doubt, a share of an R payout is left to the count, but the same
    // share of a P payout is not.
    share.bLeftToCount = bLeftToCount || (lCount < 0 && bReported && share.lInDoubt > 0);
    return true;
}

// "<amount>:<P|R>[:<sale>]".
bool ReadHead(const std::string& strText, SavedPayout& payout)
{
    const SavedFields::FieldReader fields(strText, ':');
    // A third field must be a fitting sale, and an empty one does not fit: "500:P" reads, "500:P:"
    // is refused.
    if (fields.Count() < 2 || fields.Count() > 3 || !fields.Whole(0, 0, kMaxAmount, payout.lAmount) ||
        (fields.Text(1) != "P" && fields.Text(1) != "R") ||
        (fields.Has(2) && !SavedPayouts::SaleFits(fields.Text(2))))
        return false;
    payout.bReported = fields.Text(1) == "R";
    payout.strSale = fields.Text(2);
    return true;
}

} // namespace

// The pointer leads into the shares vector, so adding or removing shares can invalidate it. Of two
// shares with the same name, the first is found.
SavedShare* SavedPayout::ShareOf(const std::string& strDispenser)
{
    for (SavedShare& share : shares)
        if (share.strDispenser == strDispenser)
            return &share;
    return nullptr;
}

namespace SavedPayouts
{

// An empty name passes here; ReadShare refuses it separately.
bool NameFits(const std::string& strDispenser)
{
    return strDispenser.find_first_of(",|;:") == std::string::npos;
}

bool SaleFits(const std::string& strSale)
{
    return SavedFields::OnlyOf(strSale, ".-_", 32);
}

bool CommandFits(const std::string& strCommand)
{
    return SavedFields::OnlyOf(strCommand, ".+-_", 80);
}

bool IsRecordTag(char cTag)
{
    return cTag != 0 && std::string(kRecordTags).find(cTag) != std::string::npos;
}

bool Read(const std::string& strText, std::vector<SavedPayout>& payouts, std::string& strError)
{
    payouts.clear();
    // Split would give one empty payout for an empty text, and ReadHead would refuse it; no text
    // means no payouts.
    if (strText.empty())
        return true;
    std::vector<SavedPayout> read;
    for (const std::string& strPayout : SavedFields::Split(strText, ';'))
    {
        const std::vector<std::string> parts = SavedFields::Split(strPayout, '|');
        SavedPayout payout;
        if (!ReadHead(parts[0], payout))
        {
            strError = "the payout \"" + strPayout + "\" is not <amount>:<P|R>[:<sale>]";
            return false;
        }
        for (size_t n = 1; n < parts.size(); ++n)
        {
            SavedShare share;
            if (!ReadShare(parts[n], payout.bReported, share))
            {
                strError = "the share \"" + parts[n] + "\" of the payout of " + std::to_string(payout.lAmount) +
                           " is not <dispenser>,<asked>,<paid before>,<count before>,<in doubt>[,<command>[,<first tag after>]]";
                return false;
            }
            payout.shares.push_back(share);
        }
        read.push_back(payout);
    }
    // Handed over only once every payout has read, so on failure the caller has an empty list and
    // the reason in strError.
    payouts.swap(read);
    return true;
}

std::string Write(const std::vector<SavedPayout>& payouts)
{
    std::string strText;
    for (const SavedPayout& payout : payouts)
    {
        if (!strText.empty())
            strText += ';';
        strText += std::to_string(payout.lAmount) + (payout.bReported ? ":R" : ":P");
        // A sale that does not fit, the empty one included, is left out with its colon, since
        // ReadHead would otherwise refuse the whole text.
        if (SaleFits(payout.strSale))
            strText += ":" + payout.strSale;
        for (const SavedShare& share : payout.shares)
            strText += "|" + WriteShare(share);
    }
    return strText;
}

} // namespace SavedPayouts
