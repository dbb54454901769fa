// The cash machine's saved payouts as text (SavedPayouts.h).
#include "SavedPayouts.h"

#include <sstream>

#include "CashNumberText.h"
#include "DispenseWatch.h"

namespace
{

// An amount: a whole number, at least 0; a count may also be -1 (not known).
bool ReadNumber(const std::string& strText, bool bCount, long& lValue)
{
    long lRead = 0;
    if (!CashNumberText::ReadWhole(strText, lRead) || lRead < (bCount ? -1 : 0))
        return false;
    lValue = lRead;
    return true;
}

std::vector<std::string> Split(const std::string& strText, char cSeparator)
{
    std::vector<std::string> parts;
    std::string strPart;
    std::istringstream in(strText);
    while (std::getline(in, strPart, cSeparator))
        parts.push_back(strPart);
    // An empty text, or one ending in the separator, has an empty last part.
    if (strText.empty() || strText.back() == cSeparator)
        parts.emplace_back();
    return parts;
}

// ",<command>", then ",<first tag after>" (the command's field empty for none).
std::string CommandAndTagFields(const SavedShare& share)
{
    std::string strFields;
    const bool bTag = DispenseWatch::IsTag(share.cFirstTagAfter);
    if (SavedPayouts::CommandFits(share.strCommand) || bTag)
        strFields = "," + (SavedPayouts::CommandFits(share.strCommand) ? share.strCommand : std::string());
    if (bTag)
        strFields += std::string(",") + share.cFirstTagAfter;
    return strFields;
}

bool ReadShare(const std::string& strText, SavedShare& share)
{
    const std::vector<std::string> fields = Split(strText, ',');
    long lCount = 0;
    // The command is the sixth field, the first tag after it the seventh; an eighth (a later
    // version's) is read past.
    if (fields.size() < 5 || fields.size() > 8 || fields[0].empty() || !SavedPayouts::NameFits(fields[0]) ||
        !ReadNumber(fields[1], false, share.lAsked) || !ReadNumber(fields[2], false, share.lPaidBefore) ||
        !ReadNumber(fields[3], true, lCount) || !ReadNumber(fields[4], false, share.lInDoubt) || lCount > 999)
        return false;
    if (fields.size() > 5 && !fields[5].empty())
    {
        if (!SavedPayouts::CommandFits(fields[5]))
            return false;
        share.strCommand = fields[5];
    }
    // A seventh field that is no tag (an earlier version wrote none) is read past.
    if (fields.size() > 6 && fields[6].size() == 1 && DispenseWatch::IsTag(fields[6][0]))
        share.cFirstTagAfter = fields[6][0];
    share.strDispenser = fields[0];
    share.nCountBefore = static_cast<int>(lCount);
    return true;
}

} // namespace

SavedShare* SavedPayout::ShareOf(const std::string& strDispenser)
{
    for (SavedShare& share : shares)
        if (share.strDispenser == strDispenser)
            return &share;
    return nullptr;
}

namespace SavedPayouts
{

bool NameFits(const std::string& strDispenser)
{
    return strDispenser.find_first_of(",|;:") == std::string::npos;
}

bool SaleFits(const std::string& strSale)
{
    if (strSale.empty() || strSale.size() > 32)
        return false;
    for (char c : strSale)
        if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '.' || c == '-' ||
              c == '_'))
            return false;
    return true;
}

bool CommandFits(const std::string& strCommand)
{
    if (strCommand.empty() || strCommand.size() > 80)
        return false;
    for (char c : strCommand)
        if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '.' || c == '+' ||
              c == '-' || c == '_'))
            return false;
    return true;
}

bool Read(const std::string& strText, std::vector<SavedPayout>& payouts, std::string& strError)
{
    payouts.clear();
    if (strText.empty())
        return true;
    std::vector<SavedPayout> read;
    for (const std::string& strPayout : Split(strText, ';'))
    {
        const std::vector<std::string> parts = Split(strPayout, '|');
        const size_t nColon = parts[0].find(':');
        SavedPayout payout;
        std::string strStage = nColon == std::string::npos ? "" : parts[0].substr(nColon + 1);
        // The sale, a trailing field older records do not have.
        const size_t nSale = strStage.find(':');
        if (nSale != std::string::npos)
        {
            payout.strSale = strStage.substr(nSale + 1);
            strStage.erase(nSale);
        }
        if (nColon == std::string::npos || !ReadNumber(parts[0].substr(0, nColon), false, payout.lAmount) ||
            (strStage != "P" && strStage != "R") || (nSale != std::string::npos && !SaleFits(payout.strSale)))
        {
            strError = "the payout \"" + strPayout + "\" is not <amount>:<P|R>[:<sale>]";
            return false;
        }
        payout.bReported = strStage == "R";
        for (size_t n = 1; n < parts.size(); ++n)
        {
            SavedShare share;
            if (!ReadShare(parts[n], share))
            {
                strError = "the share \"" + parts[n] + "\" of the payout of " + std::to_string(payout.lAmount) +
                           " is not <dispenser>,<asked>,<paid before>,<count before>,<in doubt>[,<command>[,<first tag after>]]";
                return false;
            }
            payout.shares.push_back(share);
        }
        read.push_back(payout);
    }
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
        if (SaleFits(payout.strSale))
            strText += ":" + payout.strSale;
        for (const SavedShare& share : payout.shares)
            strText += "|" + share.strDispenser + "," + std::to_string(share.lAsked) + "," +
                       std::to_string(share.lPaidBefore) + "," + std::to_string(share.nCountBefore) + "," +
                       std::to_string(share.lInDoubt) + CommandAndTagFields(share);
    }
    return strText;
}

} // namespace SavedPayouts
