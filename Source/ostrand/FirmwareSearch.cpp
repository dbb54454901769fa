/*
 * Finds the firmware file to load and tells whether its name already carries the version a device
 * reports. SearchFirmwareTiers walks the tier folders in order of priority and lets
 * SearchOneFolder pick the newest match in each, stopping at the first hit or the first refusal. A
 * refusal is a text kept in the FirmwareChoice, so a folder that cannot be examined stays distinct
 * from one without a match. FirmwareNameHoldsVersion works on the chosen path: it cuts out the
 * part of the name the pattern leaves open and looks there for the version as a whole token.
 */
#include "FirmwareSearch.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <ctime>

#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>

#include "OstrandState.h"
#include "RegularFile.h"
#include "SupportFunc.h"

// Cannot be mistaken for a hit, since a found path is built with a slash in it.
const char* const NO_FIRMWARE_FILE = "0";
// The order is the priority, and FirmwareChoice::nTier is an index into it, from which the coin
// set phase rebuilds the folder name.
const char* const FIRMWARE_TIERS[3] = {"Override", "Update", "Base"};

namespace
{

struct CurrencyWildcard
{
    const char* szCode;
    const char* szWildcard;
};

// One file name serves a currency under its old and its new code.
const CurrencyWildcard CURRENCY_WILDCARDS[] = {
    {"PLN", "PL*"}, {"PLZ", "PL*"}, {"BGN", "BG*"}, {"BGL", "BG*"}, {"TRY", "TR*"}, {"TRL", "TR*"},
};

bool IsDotEntry(const char* szName)
{
    return strcasecmp(szName, ".") == 0 || strcasecmp(szName, "..") == 0;
}

} // namespace

// Adds to names without clearing it, in the order the directory yields. False means that opendir
// failed; errno then still holds the reason, which SearchOneFolder puts into its refusal.
bool ListMatchingEntries(const zelkString& strLocalFolder, const zelkString& strPattern,
                         std::vector<std::string>& names)
{
    DIR* pFolder = opendir(strLocalFolder.c_str());
    if (pFolder == nullptr)
        return false;
    while (const dirent* pEntry = readdir(pFolder))
    {
        if (!IsDotEntry(pEntry->d_name) && SupportFunc::WildcardCompare(pEntry->d_name, strPattern))
            names.push_back(pEntry->d_name);
    }
    closedir(pFolder);
    return true;
}

namespace
{

// The newest entry of one folder that matches (see searchForMostRecentFile); strRefusal gets
// the refusal when the folder cannot be listed or a matching entry cannot be looked at.
zelkString SearchOneFolder(const zelkString& strSearch, std::string& strRefusal)
{
    zelkString strResult = NO_FIRMWARE_FILE;
    const zelkString strLocal = SupportFunc::GetPlatformPath(strSearch.c_str());
    const size_t nSlash = strLocal.rfind('/');
    // The folder keeps its slash: "/r/Base/TOR*.bin" splits into "/r/Base/" and "TOR*.bin". A
    // search without a slash looks in the current directory.
    const zelkString strFolder = nSlash == zelkString::npos ? zelkString("./") : zelkString(strLocal.substr(0, nSlash + 1));
    const zelkString strPattern = nSlash == zelkString::npos ? strLocal : zelkString(strLocal.substr(nSlash + 1));

    // Looked at by its own name: with the slash, a file or a link that leads nowhere would
    // read as missing.
    const std::string strFolderName =
        strFolder.size() > 1 ? std::string(strFolder.c_str(), strFolder.size() - 1) : std::string(strFolder.c_str());
    struct stat folderStatus;
    struct stat folderLink;
    std::vector<std::string> names;
    if (stat(strFolderName.c_str(), &folderStatus) != 0)
    {
        // Saved first, because the lstat below may overwrite errno.
        const int nError = errno;
        // A tier that is not there is no tier; one whose name is there but leads nowhere is.
        if (lstat(strFolderName.c_str(), &folderLink) == 0)
            strRefusal = std::string("ERROR: Folder ") + strFolder.c_str() + " is " +
                         RegularFile::Unstatable(strFolderName.c_str(), nError) +
                         ": no firmware file can be chosen, nothing sent";
        return strResult;
    }
    if (!ListMatchingEntries(strFolder, strPattern, names))
    {
        // The folder's name could be looked at but not listed, so the text depends on what it is:
        // a directory that cannot be read, a plain file, or something else.
        const std::string strWhat = S_ISDIR(folderStatus.st_mode)   ? RegularFile::Unreadable(errno)
                                    : S_ISREG(folderStatus.st_mode) ? std::string("a file")
                                                                    : RegularFile::KindOf(folderStatus.st_mode);
        strRefusal = std::string("ERROR: Folder ") + strFolder.c_str() + " is " + strWhat +
                     ", not a folder that can be listed: no firmware file can be chosen, nothing sent";
        return strResult;
    }
    time_t newest = 0;
    for (const std::string& strName : names)
    {
        zelkString strPath;
        strPath.Format("%s/%s", strFolder.c_str(), strName.c_str());
        struct stat entryStatus;
        // One matching entry that cannot be looked at refuses the whole folder, even after a good
        // candidate, because that entry might have been the newest.
        if (stat(strPath.c_str(), &entryStatus) != 0)
        {
            const int nError = errno;
            strRefusal = std::string("ERROR: File ") + strPath.c_str() + " is " +
                         RegularFile::Unstatable(strPath.c_str(), nError) + ", not a firmware file: nothing sent";
            return NO_FIRMWARE_FILE;
        }
        // Strictly later only: of two files with the same time the one listed first stays.
        if (std::difftime(entryStatus.st_mtime, newest) > 0)
        {
            strResult = strPath;
            newest = entryStatus.st_mtime;
        }
    }
    return strResult;
}

} // namespace

// The refusal text is dropped here, so "0" can mean no match as well as a folder that could not be
// examined. SearchFirmwareTiers keeps the two apart.
zelkString searchForMostRecentFile(zelkString strSearch)
{
    std::string strRefusal;
    return SearchOneFolder(strSearch, strRefusal);
}

// Prints and reports in one call, so that a caller can end its routine on true without a message
// of its own.
bool FirmwareChoice::SayRefusal() const
{
    if (!Refused())
        return false;
    std::printf("%s\n", strRefusal.c_str());
    return true;
}

// "PLN" and "PLZ" both become "PL*"; a code outside the table comes back unchanged.
zelkString ConvertCurrencyCode(zelkString strCode)
{
    for (const CurrencyWildcard& currency : CURRENCY_WILDCARDS)
    {
        if (strCode == currency.szCode)
            return currency.szWildcard;
    }
    return strCode;
}

FirmwareChoice SearchFirmwareTiers(const zelkString& strDeviceFolder, const std::vector<zelkString>& patterns)
{
    FirmwareChoice choice;
    // Tiers are the outer loop: a match of the last pattern in "Override" wins over a match of the
    // first pattern in "Update", whatever their dates. Dates count only within one folder and one
    // pattern.
    for (int nTier = 0; nTier < 3; ++nTier)
    {
        for (size_t nPattern = 0; nPattern < patterns.size(); ++nPattern)
        {
            zelkString strSearch;
            strSearch.Format("%s\\%s\\%s\\%s", sRoot.c_str(), strDeviceFolder.c_str(), FIRMWARE_TIERS[nTier],
                             patterns[nPattern].c_str());
            const zelkString strPath = SearchOneFolder(strSearch, choice.strRefusal);
            // A refusal ends the search instead of falling through, otherwise an unreadable
            // "Override" would quietly lead to a file from "Base".
            if (choice.Refused())
                return choice;
            if (strPath == NO_FIRMWARE_FILE)
                continue;
            choice.strPath = strPath;
            choice.nTier = nTier;
            choice.nPattern = static_cast<int>(nPattern);
            return choice;
        }
    }
    return choice;
}

// Returns what the first "*" stands for: "TOR-A5-B102.bin" with "TOR*.bin" gives "-A5-B102". A
// name that does not fit the pattern, or a pattern without "*", gives the whole name.
zelkString FirmwareVersionField(const zelkString& strName, const zelkString& strPattern)
{
    // Empty texts are compared here: the wildcard compare takes no empty text.
    auto matches = [](const zelkString& strText, const zelkString& strWildcards) {
        return strWildcards.empty() ? strText.empty() : SupportFunc::WildcardCompare(strText, strWildcards);
    };
    const size_t nStar = strPattern.find('*');
    if (nStar == zelkString::npos || strName.size() < nStar ||
        !matches(strName.substr(0, nStar), strPattern.substr(0, nStar)))
        return strName;
    const zelkString strTail = strPattern.substr(nStar + 1);
    // Tries the shortest field first. The end of the name is included, so that a pattern ending in
    // "*" can match its empty tail there and yield the whole rest.
    for (size_t nEnd = nStar; nEnd <= strName.size(); ++nEnd)
    {
        if (matches(strName.substr(nEnd), strTail))
            return strName.substr(nStar, nEnd - nStar);
    }
    return strName;
}

bool HoldsVersionToken(const zelkString& strText, const zelkString& strVersion)
{
    // An empty text is found in every string, so it has to be turned away before the search.
    if (strVersion.empty())
        return false;
    // The cast is needed because isalnum is undefined for negative char values.
    auto isWordCharacter = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; };
    // Goes on after a hit inside a longer word: in "B10-B1" the version "B1" fails at 0, where "0"
    // follows, and holds at 4. In "B1.02" it holds too, since a dot ends a word.
    for (size_t nAt = strText.find(strVersion); nAt != zelkString::npos; nAt = strText.find(strVersion, nAt + 1))
    {
        const size_t nEnd = nAt + strVersion.size();
        const bool bStartBounded = nAt == 0 || !isWordCharacter(strText[nAt - 1]);
        const bool bEndBounded = nEnd == strText.size() || !isWordCharacter(strText[nEnd]);
        if (bStartBounded && bEndBounded)
            return true;
    }
    return false;
}

bool FirmwareNameHoldsVersion(const zelkString& strPath, const zelkString& strVersion, const zelkString& strPattern)
{
    const size_t nSeparator = strPath.find_last_of("/\\");
    const zelkString strName = nSeparator == zelkString::npos ? strPath : zelkString(strPath.substr(nSeparator + 1));
    // A device may report its version with blanks around it ("D1 "): they are no part of it.
    const char* const kBlanks = " \t\r\n";
    const size_t nFirst = strVersion.find_first_not_of(kBlanks);
    // A version of nothing but blanks becomes empty and so is never held by a name.
    const zelkString strTrimmed = nFirst == zelkString::npos
                                      ? zelkString()
                                      : zelkString(strVersion.substr(nFirst, strVersion.find_last_not_of(kBlanks) - nFirst + 1));
    // Only the open part of the name is searched, so the fixed letters of the pattern cannot pass
    // for a version. "CRS_D1.bin" with "CRS*.bin" leaves "_D1", which holds "D1" because an
    // underscore is not alphanumeric.
    return HoldsVersionToken(FirmwareVersionField(strName, strPattern), strTrimmed);
}
