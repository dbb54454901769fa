// What the cash machine knows of its books on disk (BooksOnDisk.h).
#include "BooksOnDisk.h"

#include <filesystem>
#include <regex>
#include <system_error>

namespace
{

const char* const kFromCopy = "CASH_DATA_FROM_COPY";
const char* const kLost = "CASH_DATA_LOST";

// The lane tree as a path prefix ("/srv/lane/"): the working folder is its Bin.
std::string LaneTreePrefix()
{
    std::error_code error;
    const std::filesystem::path working = std::filesystem::current_path(error);
    if (error || !working.has_parent_path())
        return std::string();
    std::string strTree = working.parent_path().string();
    // A tree at the root would take every slash with it.
    if (strTree.empty() || strTree == "/")
        return std::string();
    if (strTree.back() != '/')
        strTree += '/';
    return strTree;
}

void ReplaceAll(std::string& strText, const std::string& strFrom, const std::string& strTo)
{
    if (strFrom.empty())
        return;
    for (size_t nAt = strText.find(strFrom); nAt != std::string::npos; nAt = strText.find(strFrom, nAt + strTo.size()))
        strText.replace(nAt, strFrom.size(), strTo);
}

// The paths of the text from the lane tree: "..\Config\Lane\X.xml" of the configuration, or
// an absolute path inside the tree, both as "Config/Lane/X.xml".
void FromLaneTree(std::string& strText)
{
    ReplaceAll(strText, LaneTreePrefix(), "");
    ReplaceAll(strText, "..\\", "");
    ReplaceAll(strText, "../", "");
    ReplaceAll(strText, "\\", "/");
}

// A reason by its first line, and a parser's by where it stopped and why ("Document - <file> --
// <file>(line 1:203): expected ..." as "line 1:203: expected ...").
std::string ShortReason(const std::string& strReason)
{
    const std::string strFirst = strReason.substr(0, strReason.find('\n'));
    static const std::regex parser(R"(^.* -- [^ ]*\((line [0-9]+:[0-9]+)\): (.*)$)");
    std::smatch found;
    if (std::regex_match(strFirst, found, parser))
        return found[1].str() + ": " + found[2].str();
    return strFirst;
}

} // namespace

std::string BooksOnDisk::WriteNotLatest(DataStorageContainer::LoadOutcome eOutcome)
{
    switch (eOutcome)
    {
    case DataStorageContainer::LoadOutcome::FROM_COPY:
        return kFromCopy;
    case DataStorageContainer::LoadOutcome::LOST:
        return kLost;
    default:
        return std::string();
    }
}

std::string BooksOnDisk::ReadNotLatest(const std::string& strText)
{
    return strText == kFromCopy || strText == kLost || strText == kNone ? strText : std::string();
}

void BooksOnDisk::MarkAtStart(DataStorageContainer* pStore, const zelkString& sPath)
{
    if (m_bMarked || pStore == nullptr)
        return;
    m_bMarked = true;
    const DataStorageContainer::LoadOutcome eOutcome = pStore->GetLoadOutcome();
    const std::string strMark =
        eOutcome == DataStorageContainer::LoadOutcome::NEW ? std::string(kNone) : WriteNotLatest(eOutcome);
    // A mark from a start before stays until the application's next payout.
    if (!strMark.empty())
        pStore->SetStrDataContent(sPath.c_str(), strMark.c_str());
}

std::string BooksOnDisk::NotLatest(DataStorageContainer* pStore, const zelkString& sPath)
{
    return pStore != nullptr ? ReadNotLatest(pStore->GetStrDataContent(sPath.c_str()).c_str()) : std::string();
}

void BooksOnDisk::ClearAtPayout(DataStorageContainer* pStore, const zelkString& sPath)
{
    if (pStore != nullptr && !pStore->GetStrDataContent(sPath.c_str()).empty())
        pStore->SetStrDataContent(sPath.c_str(), "");
}

void BooksOnDisk::SaveFailed(const zelkString& sWhy)
{
    if (!sWhy.empty())
        m_sSaveError = sWhy;
}

zelkString BooksOnDisk::SaveError() const
{
    // Its paths as the lane tree names them, as the start's note does.
    return m_sSaveError.empty() ? zelkString("the save failed") : zelkString(ShortLoadNote(m_sSaveError.c_str()).c_str());
}

std::string BooksOnDisk::ShortLoadNote(const std::string& strNote)
{
    // "storage container <name>: " is what the application's line says in its own words.
    std::string strShort = strNote;
    const size_t nNamed = strShort.find(": ");
    if (strShort.compare(0, 18, "storage container ") == 0 && nNamed != std::string::npos)
        strShort.erase(0, nNamed + 2);
    FromLaneTree(strShort);
    // Each reason in parentheses by its first line (a reason may hold parentheses of its own).
    std::string strOut;
    size_t nAt = 0;
    while (nAt < strShort.size())
    {
        const size_t nOpen = strShort.find('(', nAt);
        if (nOpen == std::string::npos)
            return strOut + strShort.substr(nAt);
        size_t nClose = nOpen;
        for (int nDepth = 0; nClose < strShort.size(); ++nClose)
        {
            nDepth += strShort[nClose] == '(' ? 1 : strShort[nClose] == ')' ? -1 : 0;
            if (nDepth == 0)
                break;
        }
        const std::string strReason = ShortReason(strShort.substr(nOpen + 1, nClose - nOpen - 1));
        // One never closed is the rest of the note.
        if (nClose >= strShort.size())
            return strOut + strShort.substr(nAt, nOpen - nAt + 1) + strReason;
        strOut += strShort.substr(nAt, nOpen - nAt) + "(" + strReason + ")";
        nAt = nClose + 1;
    }
    return strOut;
}
