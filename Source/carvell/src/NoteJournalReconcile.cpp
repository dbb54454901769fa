// The journal's notes to reconcile: the cash-ins whose notes it cannot account for (damaged
// records, a journal lost or not matching the recycler's), kept on file beside it until a
// lane has heard them, each with what the recycler took and what the lane credits of it.
#include "NoteJournal.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <cstdio>
#include <random>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "AppLogging.h"
#include "ReadAll.h"
#include "SafeFileWriter.h"
#include "WriteAll.h"
#include "carvell.h"

const char NoteJournal::SERVER_NAME_FILE_NAME[] = "carvellServerName.dat";
const char NoteJournal::BOOKED_UNKNOWN_REASON[] = "; what the Lane Booked of them is not Known : count them against its Credits";

namespace
{

const char RECONCILE_SOURCE[] = "src/NoteJournal";
// One reconcile a line, its fields parted by tabs: identity, cash-in number, notes, amount
// (empty when unknown), booked notes, booked amount, booked identities, reason.
const size_t RECONCILE_FIELDS = 8;

const char* const REASON_TEXTS[] = {
    "",
    "the Note Journal is Damaged",
    "the Note Journal holds no Mark of the Cash-In ( Missing or Emptied )",
    "the Note Journal holds Notes the Recycler's Cash-In does not",
    "the Note Journal holds no Counts of the Cash-In's Start",
    "the Recycler's Cash-In Counts cannot be Read",
    "the Recycler's Cash-In Counts went back",
};
const uint32_t REASON_COUNT = sizeof(REASON_TEXTS) / sizeof(REASON_TEXTS[0]);

bool ReadNumber(const std::string& strText, uint32_t& ulNumber)
{
    char* pEnd = nullptr;
    errno = 0;
    const unsigned long long ullNumber = std::strtoull(strText.c_str(), &pEnd, 10);
    if (strText.empty() || *pEnd != 0 || errno != 0 || strText[0] < '0' || strText[0] > '9' || ullNumber > 0xFFFFFFFFull)
        return false;
    ulNumber = static_cast<uint32_t>(ullNumber);
    return true;
}

// Tabs and line ends never reach a field: the reason is the server's own text.
std::string FieldText(std::string strText)
{
    for (char& ch : strText)
    {
        if (ch == '\t' || ch == '\n' || ch == '\r')
            ch = ' ';
    }
    return strText;
}

} // namespace

const char* ReconcileReasonText(ReconcileReason eReason)
{
    const uint32_t ulReason = static_cast<uint32_t>(eReason);
    return REASON_TEXTS[ulReason < REASON_COUNT ? ulReason : 0];
}

// ---- The file

namespace
{

const char HEADER_TAG[] = "#carvellNotesToReconcile";
const char UNREADABLE_REASON[] = "a Line of the Notes to Reconcile File that does not Read: ";
const char UNSENDABLE_REASON[] =
    "a Line of the Notes to Reconcile File whose Identity cannot be Sent ( a Blank or a Character that does not Print ): ";
const char MISSING_REASON[] = " Lines of the Notes to Reconcile File are Missing, what they held is not Known";
// A reconcile filed before the recovery ended its cash-in, told as it stands when the
// server stopped before it read the end.
const char BEFORE_END_REASON[] =
    "the Recovery Ended the Recycler's Cash-In and the Server Stopped before it Read what the Cash-In took";
// Carried by a reconcile filed before the recovery ended its cash-in until the end is read,
// or a later start finds that cash-in ended.
const char FILED_BEFORE_END[] = " ( Filed before the Recovery Ended the Cash-In )";
// The mark of a line that lacked its line end when it was read.
const char NO_LINE_END = '\x01';
// How much of a line that does not read its reason shows (the file keeps it whole).
const size_t MOST_SHOWN_BYTES = 200;
// A line that does not read, kept with the identity it was given:
// "!<identity>\t<CRC-32 of '!<identity>'>\t<the line as it was read>".
const char IDENTIFIED_LINE_TAG = '!';
// Where no number on file vouches for the last identity number given (the number file lost
// or older than the reconcile file), the numbers go on from a random step of at most this,
// so that an identity a lost counter gave is not given again in the same second.
const uint32_t RECONCILE_RANDOM_STEP = 1u << 24;

// The flags of a reconcile kept in the journal, above its reason's number in the low byte.
const uint32_t KEPT_REASON_MASK = 0xFF;
const uint32_t KEPT_AMOUNT_UNKNOWN = 0x100;
const uint32_t KEPT_BEFORE_END_READ = 0x200; // "; " BEFORE_END_REASON follows the reason
const uint32_t KEPT_FILED_BEFORE_END = 0x400;
const uint32_t KEPT_BOOKED_UNKNOWN = 0x800;
// Not a reconcile: the identity given to a line of the reconcile file that does not read (or
// a notice of lines missing), kept while the file cannot keep it: the amount field holds the
// CRC-32 of its key, its notes none.
const uint32_t KEPT_UNREAD_ID = 0x1000;

// The whole file; false with errno set when it cannot be read (ENOENT: there is none).
bool ReadWholeFile(const std::string& strPath, std::string& strText)
{
    strText.clear();
    const int nFd = ::open(strPath.c_str(), O_RDONLY | O_CLOEXEC);
    if (nFd < 0)
        return false;
    char buffer[4096];
    for (;;)
    {
        const ssize_t nRead = ReadSome(nFd, buffer, sizeof(buffer));
        if (nRead <= 0)
        {
            const int nError = errno;
            ::close(nFd);
            errno = nError;
            return nRead == 0;
        }
        strText.append(buffer, static_cast<size_t>(nRead));
    }
}

std::vector<std::string> SplitTabs(const std::string& strLine)
{
    std::vector<std::string> fields;
    size_t nAt = 0;
    for (size_t nTab; (nTab = strLine.find('\t', nAt)) != std::string::npos; nAt = nTab + 1)
        fields.push_back(strLine.substr(nAt, nTab - nAt));
    fields.push_back(strLine.substr(nAt));
    return fields;
}

std::string CheckText(const std::string& strText)
{
    char check[9];
    std::snprintf(check, sizeof(check), "%08x", JournalCrc32(strText.data(), strText.size()));
    return check;
}

// What a line that does not read shows in a reason: printable characters alone, none that
// the lane's XML reader would take for markup, and no more than a lane can be told.
std::string ShownText(const std::string& strText)
{
    std::string strShown;
    for (size_t n = 0; n < strText.size() && n < MOST_SHOWN_BYTES; ++n)
    {
        const char ch = strText[n];
        strShown += ch >= ' ' && ch <= '~' && ch != '<' && ch != '>' && ch != '&' ? ch : '?';
    }
    if (strText.size() > MOST_SHOWN_BYTES)
        strShown += "... ( " + std::to_string(strText.size()) + " Bytes )";
    return strShown;
}

// A line that does not read as kept under its identity; false for any other line.
bool ReadIdentifiedLine(const std::string& strLine, std::string& strId, std::string& strRaw)
{
    const size_t nFirstTab = strLine.find('\t');
    const size_t nSecondTab = nFirstTab == std::string::npos ? nFirstTab : strLine.find('\t', nFirstTab + 1);
    if (strLine.empty() || strLine[0] != IDENTIFIED_LINE_TAG || nSecondTab == std::string::npos ||
        strLine.compare(nFirstTab + 1, nSecondTab - nFirstTab - 1, CheckText(strLine.substr(0, nFirstTab))) != 0)
        return false;
    strId = strLine.substr(1, nFirstTab - 1);
    strRaw = strLine.substr(nSecondTab + 1);
    return !strId.empty();
}

std::string IdentifiedLine(const std::string& strId, const std::string& strRaw)
{
    const std::string strTagged = IDENTIFIED_LINE_TAG + strId;
    return strTagged + '\t' + CheckText(strTagged) + '\t' + strRaw;
}

// The key under which this run keeps the identity it gave to what the file holds that does
// not read: its text (the reason of a notice of lines missing or an empty file) and how many
// like it came before it.
std::string UnreadKey(const NotesToReconcile& reconcile, std::map<std::string, size_t>& seen)
{
    const std::string strText = reconcile.strDamagedLine.empty() ? reconcile.strReason : reconcile.strDamagedLine;
    return strText + '\n' + std::to_string(seen[strText]++);
}

// The eight fields of a reconcile; false when any does not read.
bool ReadFields(const std::vector<std::string>& fields, NotesToReconcile& reconcile)
{
    if (fields.size() < RECONCILE_FIELDS)
        return false;
    reconcile.strId = fields[0];
    reconcile.bAmountKnown = !fields[3].empty();
    // Booked notes and amount both empty: what the lane booked is not known.
    reconcile.bBookedKnown = !fields[4].empty() || !fields[5].empty() || !fields[6].empty();
    reconcile.strBookedIds = fields[6];
    reconcile.strReason = fields[7];
    return !reconcile.strId.empty() && ReadNumber(fields[1], reconcile.ulCashInNumber) && ReadNumber(fields[2], reconcile.ulNotes) &&
           (!reconcile.bAmountKnown || ReadNumber(fields[3], reconcile.ulAmount)) &&
           (!reconcile.bBookedKnown ||
            (ReadNumber(fields[4], reconcile.ulBookedNotes) && ReadNumber(fields[5], reconcile.ulBookedAmount)));
}

// An identity the server sends and a lane keeps and names in its lists: printable, without a
// blank, which parts the lists' identities.
bool SendableIdentity(const std::string& strId)
{
    return !strId.empty() && std::all_of(strId.begin(), strId.end(), [](char ch) { return ch > ' ' && ch <= '~'; });
}

// Whether a line of this version whose check matches holds an identity that cannot be sent.
bool HoldsUnsendableIdentity(const std::string& strLine)
{
    const std::vector<std::string> fields = SplitTabs(strLine);
    const size_t nCheckAt = strLine.rfind('\t');
    return fields.size() == RECONCILE_FIELDS + 1 && nCheckAt != std::string::npos &&
           fields.back() == CheckText(strLine.substr(0, nCheckAt)) && !SendableIdentity(fields[0]);
}

// A reconcile for the cash office of what the file held and cannot tell.
NotesToReconcile UnreadableNotice(const std::string& strId, const std::string& strReason)
{
    NotesToReconcile reconcile;
    reconcile.strId = strId;
    reconcile.bAmountKnown = false;
    reconcile.strReason = strReason;
    return reconcile;
}

// The number and the seconds of an identity "R<seconds>-<n>"; false for any other text.
bool ReadIdentity(const std::string& strId, uint32_t& ulSeconds, uint32_t& ulNumber)
{
    const size_t nDash = strId.find('-');
    return strId.size() > 1 && strId[0] == 'R' && strId.compare(0, 3, "R0-") != 0 && nDash != std::string::npos &&
           ReadNumber(strId.substr(1, nDash - 1), ulSeconds) && ReadNumber(strId.substr(nDash + 1), ulNumber);
}

// The number of an identity "R<seconds>-<n>", 0 for any other text.
uint32_t IdentityNumber(const std::string& strId)
{
    uint32_t ulSeconds = 0;
    uint32_t ulNumber = 0;
    return ReadIdentity(strId, ulSeconds, ulNumber) ? ulNumber : 0;
}

// The reason of a reconcile made from a cash-in's end as its number and flags; 0 for a
// reason of any other kind.
uint32_t ReasonAndFlagsOf(const std::string& strReason)
{
    for (uint32_t ulReason = 1; ulReason < REASON_COUNT; ++ulReason)
    {
        const std::string strText = REASON_TEXTS[ulReason];
        if (strReason.compare(0, strText.size(), strText) != 0)
            continue;
        std::string strRest = strReason.substr(strText.size());
        uint32_t ulFlags = ulReason;
        const std::string strBeforeEndRead = std::string("; ") + BEFORE_END_REASON;
        if (strRest.compare(0, strBeforeEndRead.size(), strBeforeEndRead) == 0)
        {
            ulFlags |= KEPT_BEFORE_END_READ;
            strRest.erase(0, strBeforeEndRead.size());
        }
        if (strRest == FILED_BEFORE_END)
        {
            ulFlags |= KEPT_FILED_BEFORE_END;
            strRest.clear();
        }
        if (strRest.empty())
            return ulFlags;
    }
    return 0;
}

std::string ReasonOfFlags(uint32_t ulFlags)
{
    std::string strReason = ReconcileReasonText(static_cast<ReconcileReason>(ulFlags & KEPT_REASON_MASK));
    if ((ulFlags & KEPT_BEFORE_END_READ) != 0)
        strReason += std::string("; ") + BEFORE_END_REASON;
    if ((ulFlags & KEPT_FILED_BEFORE_END) != 0)
        strReason += FILED_BEFORE_END;
    return strReason;
}

bool FiledBeforeEnd(const NotesToReconcile& reconcile)
{
    return reconcile.strDamagedLine.empty() && reconcile.strReason.find(FILED_BEFORE_END) != std::string::npos;
}

} // namespace

std::vector<NotesToReconcile> NoteJournal::ReadReconcilesLocked(uint32_t* pLastNumber, bool* pRead) const
{
    std::vector<NotesToReconcile> reconciles;
    uint32_t ulLastNumber = 0;
    if (pLastNumber != nullptr)
        *pLastNumber = 0;
    if (pRead != nullptr)
        *pRead = true;
    std::string strText;
    if (!ReadWholeFile(ReconcilePath(), strText))
    {
        // No file holds none; one that cannot be read holds what is not known.
        if (errno != ENOENT)
        {
            LogAndRecordFailure(RECONCILE_SOURCE, __LINE__, "Notes to Reconcile File %s cannot be Read : %s", ReconcilePath().c_str(),
                                std::strerror(errno));
            if (pRead != nullptr)
                *pRead = false;
        }
        return reconciles;
    }
    std::vector<std::string> lines;
    size_t nAt = 0;
    for (size_t nEnd; nAt < strText.size(); nAt = nEnd + 1)
    {
        nEnd = strText.find('\n', nAt);
        if (nEnd == std::string::npos)
            nEnd = strText.size(); // a last line without its end does not read as one whole
        lines.push_back(strText.substr(nAt, nEnd - nAt) + (nEnd < strText.size() ? "" : std::string(1, NO_LINE_END)));
    }
    // A file of the earlier version has no first line of its own and no checks.
    const bool bEarlier = !lines.empty() && lines[0].compare(0, sizeof(HEADER_TAG) - 1, HEADER_TAG) != 0 &&
                          std::none_of(lines.begin(), lines.end(), [](const std::string& strLine) {
                              return SplitTabs(strLine).size() > RECONCILE_FIELDS;
                          });
    // A file written by this version is never empty: what is left of it is told.
    if (strText.empty())
    {
        LogAndRecordFailure(RECONCILE_SOURCE, __LINE__, "Notes to Reconcile File %s is Empty", ReconcilePath().c_str());
        reconciles.push_back(UnreadableNotice("", "the Notes to Reconcile File is Empty, what it held is not Known"));
    }
    size_t nCounted = 0;
    bool bCountKnown = false;
    size_t nFirstLine = 0;
    if (!bEarlier && !lines.empty())
    {
        const std::vector<std::string> header = SplitTabs(lines[0]);
        uint32_t ulCount = 0;
        bCountKnown = header.size() == 3 && header[0] == HEADER_TAG && ReadNumber(header[1], ulCount) &&
                      ReadNumber(header[2], ulLastNumber);
        nCounted = ulCount;
        // A first line that does not read is told as one: it may have counted lines now missing.
        nFirstLine = bCountKnown ? 1 : 0;
    }
    for (size_t nLine = nFirstLine; nLine < lines.size(); ++nLine)
    {
        const std::string& strLine = lines[nLine];
        std::vector<std::string> fields = SplitTabs(strLine);
        NotesToReconcile reconcile;
        std::string strKeptId;
        std::string strKeptRaw;
        if (ReadIdentifiedLine(strLine, strKeptId, strKeptRaw))
        {
            // Told under the identity it was given when it was found, written back as it is.
            while (!strKeptRaw.empty() && strKeptRaw.back() == NO_LINE_END)
                strKeptRaw.pop_back();
            reconcile = UnreadableNotice(strKeptId, (HoldsUnsendableIdentity(strKeptRaw) ? UNSENDABLE_REASON : UNREADABLE_REASON) +
                                                        ShownText(strKeptRaw));
            reconcile.strDamagedLine = strLine;
            ulLastNumber = std::max(ulLastNumber, IdentityNumber(strKeptId));
            reconciles.push_back(reconcile);
            continue;
        }
        bool bRead = false;
        if (bEarlier)
            bRead = fields.size() == RECONCILE_FIELDS && strLine.back() != NO_LINE_END && ReadFields(fields, reconcile);
        else if (nLine > 0 || !bCountKnown)
        {
            // A last line that lacks only its line end reads whole where its check matches.
            const std::string strWhole = !strLine.empty() && strLine.back() == NO_LINE_END ? strLine.substr(0, strLine.size() - 1) : strLine;
            const std::vector<std::string> wholeFields = SplitTabs(strWhole);
            const size_t nCheckAt = strWhole.rfind('\t');
            bRead = wholeFields.size() == RECONCILE_FIELDS + 1 && nCheckAt != std::string::npos &&
                    wholeFields.back() == CheckText(strWhole.substr(0, nCheckAt)) && ReadFields(wholeFields, reconcile);
        }
        // An identity that cannot be sent whole is refused here, and the line told as one that
        // does not read, under an identity of the server's own: sent, it would reach no lane
        // or split in the lane's list.
        const bool bUnsendable = bRead && !SendableIdentity(reconcile.strId);
        if (bUnsendable)
        {
            std::string strRaw = strLine;
            while (!strRaw.empty() && strRaw.back() == NO_LINE_END)
                strRaw.pop_back();
            LogAndRecordFailure(RECONCILE_SOURCE, __LINE__,
                                "Notes to Reconcile Line %zu of %s holds an Identity that cannot be Sent ( a Blank or a Character that "
                                "does not Print ) : '%s'",
                                nLine + 1, ReconcilePath().c_str(), ShownText(strRaw).c_str());
            reconcile = UnreadableNotice("", UNSENDABLE_REASON + ShownText(strRaw));
            reconcile.strDamagedLine = strLine;
        }
        else if (!bRead)
        {
            // Kept as it was read for the cash office, never dropped nor read for numbers it
            // may not hold: it is told as a line that does not read, under an identity of its
            // own given once (ReconcilesLocked), with which the file keeps it as it was read
            // (the mark of a missing line end included), so that no rewrite makes it whole
            // and a lane's hearing of it still finds it.
            std::string strRaw = strLine;
            while (!strRaw.empty() && strRaw.back() == NO_LINE_END)
                strRaw.pop_back();
            LogAndRecordFailure(RECONCILE_SOURCE, __LINE__, "Notes to Reconcile Line %zu of %s does not Read : '%s'", nLine + 1,
                                ReconcilePath().c_str(), ShownText(strRaw).c_str());
            reconcile = UnreadableNotice("", UNREADABLE_REASON + ShownText(strRaw));
            reconcile.strDamagedLine = strLine;
        }
        else
            ulLastNumber = std::max(ulLastNumber, IdentityNumber(reconcile.strId));
        reconciles.push_back(reconcile);
    }
    if (bCountKnown && nCounted > lines.size() - 1)
    {
        const size_t nMissing = nCounted - (lines.size() - 1);
        LogAndRecordFailure(RECONCILE_SOURCE, __LINE__, "Notes to Reconcile File %s lacks %zu of its %zu Lines",
                            ReconcilePath().c_str(), nMissing, nCounted);
        reconciles.push_back(UnreadableNotice("", std::to_string(nMissing) + MISSING_REASON));
    }
    if (pLastNumber != nullptr)
        *pLastNumber = ulLastNumber;
    return reconciles;
}

std::vector<std::pair<NotesToReconcile*, std::string>> NoteJournal::NameFromGivenLocked(std::vector<NotesToReconcile>& reconciles) const
{
    std::map<std::string, size_t> seen;
    std::vector<std::pair<NotesToReconcile*, std::string>> unnamed;
    for (NotesToReconcile& reconcile : reconciles)
    {
        if (!reconcile.strId.empty())
            continue;
        const std::string strKey = UnreadKey(reconcile, seen);
        const auto given = m_givenIds.find(strKey);
        if (given == m_givenIds.end())
        {
            unnamed.emplace_back(&reconcile, strKey);
            continue;
        }
        reconcile.strId = given->second;
        if (!reconcile.strDamagedLine.empty())
            reconcile.strDamagedLine = IdentifiedLine(reconcile.strId, reconcile.strDamagedLine);
    }
    return unnamed;
}

bool NoteJournal::GiveIdentitiesLocked(std::vector<NotesToReconcile>& reconciles, uint32_t& ulLastNumber)
{
    std::vector<std::pair<NotesToReconcile*, std::string>> unnamed = NameFromGivenLocked(reconciles);
    if (unnamed.empty())
        return false;
    // An earlier run that could not write the file kept the identity it gave in the journal.
    const std::map<uint32_t, std::string> keptIds = OpenLocked(false) ? KeptUnreadIdsLocked() : std::map<uint32_t, std::string>();
    std::vector<std::pair<NotesToReconcile*, std::string>> fresh;
    std::vector<std::string> ids;
    for (const auto& entry : unnamed)
    {
        const auto kept = keptIds.find(JournalCrc32(entry.second.data(), entry.second.size()));
        if (kept == keptIds.end())
        {
            fresh.push_back(entry);
            continue;
        }
        ids.push_back(kept->second);
        ulLastNumber = std::max(ulLastNumber, IdentityNumber(kept->second));
    }
    unnamed.erase(std::remove_if(unnamed.begin(), unnamed.end(),
                                 [&](const std::pair<NotesToReconcile*, std::string>& entry) {
                                     return std::find(fresh.begin(), fresh.end(), entry) != fresh.end();
                                 }),
                  unnamed.end());
    unnamed.insert(unnamed.end(), fresh.begin(), fresh.end());
    if (!fresh.empty())
    {
        const std::vector<std::string> newIds = NewReconcileIdsLocked(ulLastNumber, fresh.size());
        ids.insert(ids.end(), newIds.begin(), newIds.end());
    }
    for (size_t n = 0; n < unnamed.size(); ++n)
    {
        NotesToReconcile& reconcile = *unnamed[n].first;
        reconcile.strId = ids[n];
        m_givenIds[unnamed[n].second] = ids[n];
        if (!reconcile.strDamagedLine.empty())
            reconcile.strDamagedLine = IdentifiedLine(reconcile.strId, reconcile.strDamagedLine);
        if (n + fresh.size() >= unnamed.size())
            AppLog(LogImportant, RECONCILE_SOURCE, __LINE__, "Notes to Reconcile %s : %s", reconcile.strId.c_str(),
                   reconcile.strReason.c_str());
    }
    // On file with them, each is told under its identity across restarts until it is heard.
    // Where the file cannot take them, the journal keeps the new identities for the next run,
    // as it keeps a reconcile: told again under another, one would be passed on twice.
    if (!WriteReconcilesLocked(reconciles, ulLastNumber))
    {
        for (size_t n = unnamed.size() - fresh.size(); n < unnamed.size(); ++n)
            KeepUnreadIdLocked(unnamed[n].second, ids[n]);
    }
    return true;
}

std::map<uint32_t, std::string> NoteJournal::KeptUnreadIdsLocked() const
{
    std::map<uint32_t, std::string> ids;
    for (const JournalSlot& slot : m_slots)
    {
        if (slot.eKind == JournalSlot::RECONCILE && (slot.record.ulPlace & KEPT_UNREAD_ID) != 0)
            ids[slot.record.ulTotal] = "R" + std::to_string(slot.record.ulCashInNumber) + "-" + std::to_string(slot.record.nCashInId);
    }
    return ids;
}

bool NoteJournal::KeepUnreadIdLocked(const std::string& strKey, const std::string& strId)
{
    uint32_t ulSeconds = 0;
    uint32_t ulNumber = 0;
    if (!ReadIdentity(strId, ulSeconds, ulNumber) || !OpenLocked())
        return false;
    int nError = 0;
    const uint32_t ulAt = AppendRecordsLocked({JournalReconcileSlot(ulNumber, ulSeconds, 0, JournalCrc32(strKey.data(), strKey.size()),
                                                                    KEPT_UNREAD_ID | KEPT_AMOUNT_UNKNOWN | KEPT_BOOKED_UNKNOWN)},
                                              nError);
    if (ulAt == 0)
    {
        LogAndRecordFailure(RECONCILE_SOURCE, __LINE__, "Notes to Reconcile %s cannot be Kept in the Note Journal either : %s",
                            strId.c_str(), std::strerror(nError));
        return false;
    }
    AppLog(LogImportant, RECONCILE_SOURCE, __LINE__,
           "Identity %s of what the Notes to Reconcile File holds Kept in the Note Journal ( Record %u ) until the File can take it",
           strId.c_str(), ulAt);
    return true;
}

bool NoteJournal::WriteReconcilesLocked(const std::vector<NotesToReconcile>& reconciles, uint32_t ulLastNumber,
                                        bool* pReplacedUnsynced)
{
    std::string strText = std::string(HEADER_TAG) + '\t' + std::to_string(reconciles.size()) + '\t' +
                          std::to_string(std::max(ulLastNumber, m_ulLastReconcileNumber)) + '\n';
    for (const NotesToReconcile& reconcile : reconciles)
    {
        if (!reconcile.strDamagedLine.empty())
        {
            strText += reconcile.strDamagedLine + '\n';
            continue;
        }
        const std::string strLine = FieldText(reconcile.strId) + '\t' + std::to_string(reconcile.ulCashInNumber) + '\t' +
                                    std::to_string(reconcile.ulNotes) + '\t' +
                                    (reconcile.bAmountKnown ? std::to_string(reconcile.ulAmount) : "") + '\t' +
                                    (reconcile.bBookedKnown ? std::to_string(reconcile.ulBookedNotes) + '\t' +
                                                                  std::to_string(reconcile.ulBookedAmount)
                                                            : std::string(1, '\t')) +
                                    '\t' + FieldText(reconcile.strBookedIds) + '\t' + FieldText(reconcile.strReason);
        strText += strLine + '\t' + CheckText(strLine) + '\n';
    }
    // A rewrite whose folder is not synced may be undone by a power loss: not written.
    SafeFileWriter::FolderSyncRequired folderSync;
    const bool bWritten = SafeFileWriter::ReplaceFileContents(ReconcilePath().c_str(), strText);
    if (pReplacedUnsynced != nullptr)
        *pReplacedUnsynced = !bWritten && folderSync.ReplacedUnsynced();
    if (!bWritten)
    {
        LogAndRecordFailure(RECONCILE_SOURCE, __LINE__, "Notes to Reconcile cannot be Written to %s%s : %s", ReconcilePath().c_str(),
                            folderSync.ReplacedUnsynced() ? " ( its Folder cannot be Synced )" : "", std::strerror(errno));
        return false;
    }
    // Every reconcile the journal kept is in the file now (the callers write what they read
    // of both), or was heard.
    SetKeptAsideLocked();
    return true;
}

uint32_t NoteJournal::ReconcileNumberOnFile() const
{
    std::string strText;
    uint32_t ulNumber = 0;
    if (!ReadWholeFile(ReconcileNumberPath(), strText))
        return 0;
    if (strText.empty() || strText.back() != '\n' || !ReadNumber(strText.substr(0, strText.size() - 1), ulNumber))
    {
        LogAndRecordFailure(RECONCILE_SOURCE, __LINE__, "Notes to Reconcile Number File %s does not Read ( '%s' )",
                            ReconcileNumberPath().c_str(), ShownText(strText).c_str());
        return 0;
    }
    return ulNumber;
}

std::string NoteJournal::NewReconcileIdLocked(uint32_t& ulLastNumber)
{
    return NewReconcileIdsLocked(ulLastNumber, 1).front();
}

std::vector<std::string> NoteJournal::NewReconcileIdsLocked(uint32_t& ulLastNumber, size_t nCount)
{
    // The first identity of a run where the number file is lost, does not read or is older
    // than what the reconcile file or the journal knows: the counter may have been made anew
    // or restored, so the numbers go on from a random step, not from one above what is left.
    const uint32_t ulOnFile = m_ulLastReconcileNumber == 0 ? ReconcileNumberOnFile() : 0;
    const bool bDoubt = m_ulLastReconcileNumber == 0 && (ulOnFile == 0 || ulOnFile < ulLastNumber);
    const uint64_t ullLast = std::max(ulLastNumber, m_ulLastReconcileNumber);
    uint64_t ullStep = 1;
    if (bDoubt)
    {
        const uint64_t ullRoom = 0xFFFFFFFFull - std::min<uint64_t>(0xFFFFFFFFull, ullLast + nCount);
        std::random_device device;
        ullStep += ullRoom == 0 ? 0 : device() % std::min<uint64_t>(RECONCILE_RANDOM_STEP, ullRoom);
        AppLog(LogImportant, RECONCILE_SOURCE, __LINE__,
               "Notes to Reconcile Number File holds %u, the Files %u : the Identity Numbers go on from a Random Step", ulOnFile,
               ulLastNumber);
    }
    const uint32_t ulFirst = static_cast<uint32_t>(ullLast + ullStep);
    ulLastNumber = static_cast<uint32_t>(ulFirst + nCount - 1);
    m_ulLastReconcileNumber = ulLastNumber;
    // On file before any place holds them: a reconcile file deleted or damaged later gives
    // them no second time.
    if (!SafeFileWriter::ReplaceFileContents(ReconcileNumberPath().c_str(), std::to_string(ulLastNumber) + "\n"))
        LogAndRecordFailure(RECONCILE_SOURCE, __LINE__, "Notes to Reconcile Number %u cannot be Written to %s : %s", ulLastNumber,
                            ReconcileNumberPath().c_str(), std::strerror(errno));
    // The identity is the time of filing and a number never given before on the installation.
    const std::string strSeconds = "R" + std::to_string(static_cast<unsigned long long>(std::time(nullptr))) + "-";
    std::vector<std::string> ids;
    for (size_t n = 0; n < nCount; ++n)
        ids.push_back(strSeconds + std::to_string(ulFirst + n));
    return ids;
}

std::vector<NoteJournal::KeptReconcile> NoteJournal::KeptInJournalLocked() const
{
    std::vector<KeptReconcile> kept;
    const std::vector<Segment> segments = SegmentsLocked();
    Segment before;
    uint32_t ulCashInNumber = 0;
    for (size_t n = 0; n < m_slots.size(); ++n)
    {
        const JournalSlot& slot = m_slots[n];
        if (slot.eKind == JournalSlot::MARK)
        {
            before.nFirst = n;
            ulCashInNumber = slot.record.ulCashInNumber;
        }
        if (slot.eKind != JournalSlot::RECONCILE || (slot.record.ulPlace & KEPT_UNREAD_ID) != 0)
            continue;
        const JournalRecord& record = slot.record;
        KeptReconcile entry{n, static_cast<uint32_t>(record.nCashInId), NotesToReconcile()};
        NotesToReconcile& reconcile = entry.reconcile;
        reconcile.strId = "R" + std::to_string(record.ulCashInNumber) + "-" + std::to_string(entry.ulNumber);
        reconcile.ulCashInNumber = ulCashInNumber;
        reconcile.ulNotes = record.ulValue;
        reconcile.ulAmount = record.ulTotal;
        reconcile.bAmountKnown = (record.ulPlace & KEPT_AMOUNT_UNKNOWN) == 0;
        reconcile.strReason = ReasonOfFlags(record.ulPlace);
        reconcile.bBookedKnown = (record.ulPlace & KEPT_BOOKED_UNKNOWN) == 0;
        before.nEnd = n;
        // Named as it was filed, and as every rewrite of it names them: the notes of its
        // cash-in on file before it, those before a second mark of the cash-in (one that ended
        // its mark once a reconcile of it was kept) too; of no cash-in, those after the mark
        // before it.
        if (reconcile.bBookedKnown && ulCashInNumber != 0)
        {
            for (const Segment& segment : segments)
            {
                if (segment.ulCashInNumber != ulCashInNumber || segment.nFirst >= n)
                    continue;
                Segment part = segment;
                part.nEnd = std::min(segment.nEnd, n);
                NameBookedNotesLocked(part, reconcile);
            }
        }
        else if (reconcile.bBookedKnown)
            NameBookedNotesLocked(before, reconcile);
        // A later one of the same identity stands for the earlier.
        kept.erase(std::remove_if(kept.begin(), kept.end(), [&](const KeptReconcile& earlier) { return earlier.ulNumber == entry.ulNumber; }),
                   kept.end());
        kept.push_back(entry);
    }
    return kept;
}

bool NoteJournal::KeepInJournalLocked(const NotesToReconcile& reconcile)
{
    uint32_t ulFlags = ReasonAndFlagsOf(reconcile.strReason);
    uint32_t ulSeconds = 0;
    uint32_t ulNumber = 0;
    if (ulFlags == 0 || !ReadIdentity(reconcile.strId, ulSeconds, ulNumber) || !OpenLocked())
        return false;
    if (!reconcile.bAmountKnown)
        ulFlags |= KEPT_AMOUNT_UNKNOWN;
    if (!reconcile.bBookedKnown)
        ulFlags |= KEPT_BOOKED_UNKNOWN;
    int nError = 0;
    const uint32_t ulAt = AppendRecordsLocked(
        {JournalReconcileSlot(ulNumber, ulSeconds, reconcile.ulNotes, reconcile.bAmountKnown ? reconcile.ulAmount : 0, ulFlags)},
        nError);
    if (ulAt == 0)
    {
        LogAndRecordFailure(RECONCILE_SOURCE, __LINE__, "Notes to Reconcile %s cannot be Kept in the Note Journal either : %s",
                            reconcile.strId.c_str(), std::strerror(nError));
        return false;
    }
    AppLog(LogImportant, RECONCILE_SOURCE, __LINE__,
           "Notes to Reconcile %s Kept in the Note Journal ( Record %u ) until their File can take them", reconcile.strId.c_str(),
           ulAt);
    return true;
}

bool NoteJournal::SetSlotAsideLocked(size_t nSlot)
{
    // A kept reconcile goes by its state byte, which no stop tears: its rewrite cut short by
    // a power loss would read as a damaged record, a note of an unknown amount.
    JournalSlot aside = JournalAsideSlot();
    aside.record.ulNumber = static_cast<uint32_t>(nSlot + 1);
    std::string strText = FormatJournalSlot(aside);
    if (m_slots[nSlot].eKind == JournalSlot::RECONCILE)
    {
        aside.record = m_slots[nSlot].record;
        strText.resize(1);
    }
    const int nError = m_nFd < 0 ? EBADF : WriteAtLocked(strText.data(), strText.size(), RecordOffset(aside.record.ulNumber));
    if (nError != 0)
    {
        LogAndRecordFailure(RECONCILE_SOURCE, __LINE__, "Note Journal Record %zu cannot be Set Aside : %s", nSlot + 1,
                            std::strerror(nError));
        return false;
    }
    m_slots[nSlot] = aside;
    return true;
}

void NoteJournal::SetKeptAsideLocked(uint32_t ulNumber)
{
    Segment before;
    size_t nLastMark = m_slots.size();
    for (size_t n = 0; n < m_slots.size(); ++n)
    {
        if (m_slots[n].eKind == JournalSlot::MARK)
            nLastMark = n;
    }
    for (size_t n = 0; n < m_slots.size(); ++n)
    {
        if (m_slots[n].eKind == JournalSlot::MARK)
            before.nFirst = n;
        if (m_slots[n].eKind != JournalSlot::RECONCILE ||
            (ulNumber != 0 && static_cast<uint32_t>(m_slots[n].record.nCashInId) != ulNumber))
            continue;
        before.nEnd = n;
        // An identity kept for what the file holds is in the file now, as a line of its own.
        if ((m_slots[n].record.ulPlace & KEPT_UNREAD_ID) != 0)
        {
            if (ulNumber == 0)
                SetSlotAsideLocked(n);
            continue;
        }
        // One filed before its cash-in's end, of the last cash-in, may go into the file while
        // the recycler still holds that cash-in open: its damaged records stay for the end's
        // reconcile. Else its cash-in is over: its mark is ended first, so that a recovery
        // that finds the next cash-in open before that one's mark counts none of its notes
        // again; then its damaged records go, so that a stop between leaves it to be told
        // again rather than them reconciled twice.
        const bool bMayBeOpen = (m_slots[n].record.ulPlace & KEPT_FILED_BEFORE_END) != 0 && (nLastMark == m_slots.size() || nLastMark < n);
        if (!bMayBeOpen)
        {
            if (!EndCountedMarkLocked(n))
                continue;
            SetDamagedAsideLocked(before);
        }
        SetSlotAsideLocked(n);
    }
}

bool NoteJournal::EndCountedMarkLocked(size_t nSlot)
{
    size_t nLastMark = m_slots.size();
    for (size_t n = 0; n < m_slots.size(); ++n)
    {
        if (m_slots[n].eKind == JournalSlot::MARK)
            nLastMark = n;
    }
    // A later mark ends it, or the mark names no counts: a recovery counts nothing from it.
    if (nLastMark == m_slots.size() || nLastMark > nSlot || m_slots[nLastMark].record.ulTotal == 0)
        return true;
    const uint32_t ulCashInNumber = m_slots[nLastMark].record.ulCashInNumber;
    int nError = 0;
    const uint32_t ulAt = AppendRecordsLocked({JournalMarkSlot(ulCashInNumber, HighestOrdinalLocked(), 0)}, nError);
    if (ulAt == 0)
    {
        LogAndRecordFailure(RECONCILE_SOURCE, __LINE__, "Note Journal Cash-In %u Mark cannot be Ended : %s", ulCashInNumber,
                            std::strerror(nError));
        return false;
    }
    AppLog(LogImportant, RECONCILE_SOURCE, __LINE__, "Note Journal Record %u Written : Cash-In %u Ended, its Notes Reconciled", ulAt,
           ulCashInNumber);
    return true;
}

bool NoteJournal::HoldsKeptLocked(const Segment& segment) const
{
    return std::any_of(m_slots.begin() + static_cast<long>(segment.nFirst), m_slots.begin() + static_cast<long>(segment.nEnd),
                       [](const JournalSlot& slot) {
                           return slot.eKind == JournalSlot::RECONCILE && (slot.record.ulPlace & KEPT_UNREAD_ID) == 0;
                       });
}

bool NoteJournal::JournalKnownLocked()
{
    return OpenLocked(false) || m_nOpenError == 0;
}

std::vector<NotesToReconcile> NoteJournal::ReconcilesLocked(uint32_t* pLastNumber, bool* pRead)
{
    uint32_t ulLastNumber = 0;
    bool bFileRead = true;
    std::vector<NotesToReconcile> reconciles = ReadReconcilesLocked(&ulLastNumber, &bFileRead);
    const bool bRead = bFileRead && JournalKnownLocked();
    if (pRead != nullptr)
        *pRead = bRead;
    if (OpenLocked(false))
    {
        for (const KeptReconcile& kept : KeptInJournalLocked())
        {
            ulLastNumber = std::max(ulLastNumber, kept.ulNumber);
            auto onFile = std::find_if(reconciles.begin(), reconciles.end(),
                                       [&](const NotesToReconcile& filed) { return filed.strId == kept.reconcile.strId; });
            if (onFile != reconciles.end())
                *onFile = kept.reconcile;
            else
                reconciles.push_back(kept.reconcile);
        }
    }
    ulLastNumber = std::max({ulLastNumber, m_ulLastReconcileNumber, ReconcileNumberOnFile()});
    // What does not read, or is missing, gets an identity of its own once, never one made
    // from what the file holds: a second loss of the same kind is another reconcile. While the
    // journal cannot be read, the identity it keeps for such a line is not known: the line
    // waits, unnamed and untold, until it reads.
    if (bRead)
        GiveIdentitiesLocked(reconciles, ulLastNumber);
    else
    {
        NameFromGivenLocked(reconciles);
        reconciles.erase(std::remove_if(reconciles.begin(), reconciles.end(),
                                        [](const NotesToReconcile& reconcile) { return reconcile.strId.empty(); }),
                         reconciles.end());
    }
    if (pLastNumber != nullptr)
        *pLastNumber = ulLastNumber;
    return reconciles;
}

NoteJournal::Kept NoteJournal::FileReconcileLocked(NotesToReconcile reconcile, const std::string& strInPlaceOf, bool bKeepUnfiled,
                                                   bool bKeepInJournal)
{
    uint32_t ulLastNumber = 0;
    bool bRead = true;
    std::vector<NotesToReconcile> reconciles = ReconcilesLocked(&ulLastNumber, &bRead);
    auto inPlace = std::find_if(reconciles.begin(), reconciles.end(), [&](const NotesToReconcile& filed) {
        return !strInPlaceOf.empty() && filed.strId == strInPlaceOf;
    });
    if (inPlace != reconciles.end())
    {
        reconcile.strId = inPlace->strId;
        *inPlace = reconcile;
    }
    else
    {
        reconcile.strId = NewReconcileIdLocked(ulLastNumber);
        reconciles.push_back(reconcile);
    }
    // Written over a file (or beside a journal) that cannot be read, the file would lose
    // what it holds: it is not written then.
    if (!bRead)
        LogAndRecordFailure(RECONCILE_SOURCE, __LINE__,
                            "Notes to Reconcile %s not Written to %s : the File or the Note Journal cannot be Read", reconcile.strId.c_str(),
                            ReconcilePath().c_str());
    else if (WriteReconcilesLocked(reconciles, ulLastNumber))
    {
        m_newReconciles.push_back(reconcile);
        return Kept::OnFile;
    }
    // Where the file cannot take it, the journal keeps it under its identity.
    if (bKeepInJournal && KeepInJournalLocked(reconcile))
    {
        m_newReconciles.push_back(reconcile);
        return Kept::InJournal;
    }
    // Where its evidence stays in the journal, the next start makes it again; else this
    // run files it at the next call that can.
    if (bKeepUnfiled)
    {
        m_unfiled.push_back(reconcile);
        m_unfiled.back().strId = strInPlaceOf;
    }
    reconcile.strId.clear();
    // Told once a run while it cannot be filed, however often it is made again.
    if (!m_toldUnfiled.insert(std::to_string(reconcile.ulCashInNumber) + '\t' + reconcile.strReason).second)
        return Kept::Nowhere;
    reconcile.strReason += " ( not Kept on File : it is Told again once it is )";
    m_newReconciles.push_back(reconcile);
    return Kept::Nowhere;
}

bool NoteJournal::FileUnfiledLocked()
{
    // Those the journal keeps go into the file as soon as it takes them.
    if (OpenLocked(false) && !KeptInJournalLocked().empty())
    {
        uint32_t ulLastNumber = 0;
        bool bRead = true;
        const std::vector<NotesToReconcile> reconciles = ReconcilesLocked(&ulLastNumber, &bRead);
        if (!bRead || !WriteReconcilesLocked(reconciles, ulLastNumber))
            return false;
        AppLog(LogImportant, RECONCILE_SOURCE, __LINE__, "Notes to Reconcile Kept in the Note Journal are on File now");
    }
    std::vector<NotesToReconcile> unfiled;
    unfiled.swap(m_unfiled);
    for (size_t n = 0; n < unfiled.size(); ++n)
    {
        // A failure again keeps it, and those after it, as they were (told once already).
        if (FileReconcileLocked(unfiled[n], unfiled[n].strId, false) == Kept::Nowhere)
        {
            m_unfiled.insert(m_unfiled.end(), unfiled.begin() + static_cast<long>(n), unfiled.end());
            return false;
        }
    }
    return true;
}

std::vector<NotesToReconcile> NoteJournal::TakeNewReconciles()
{
    std::lock_guard<std::mutex> lock(m_lock);
    FileUnfiledLocked();
    std::vector<NotesToReconcile> reconciles;
    reconciles.swap(m_newReconciles);
    return reconciles;
}

std::vector<NotesToReconcile> NoteJournal::ReconcilesNotHeard()
{
    std::lock_guard<std::mutex> lock(m_lock);
    std::vector<NotesToReconcile> reconciles = ReconcilesLocked();
    std::lock_guard<std::mutex> heardLock(m_heardLock);
    // The one filed before this run's recovery ended its cash-in is told once the end is
    // read; one heard is being taken off.
    reconciles.erase(std::remove_if(reconciles.begin(), reconciles.end(),
                                    [&](const NotesToReconcile& reconcile) {
                                        return (!m_strHeldBeforeEnd.empty() && reconcile.strId == m_strHeldBeforeEnd) ||
                                               m_heardWaiting.count(reconcile.strId) != 0 ||
                                               m_heardInWork.count(reconcile.strId) != 0 ||
                                               m_offUnsynced.count(reconcile.strId) != 0;
                                    }),
                     reconciles.end());
    return reconciles;
}

std::set<std::string> NoteJournal::RemoveReconcilesLocked(const std::set<std::string>& ids)
{
    uint32_t ulLastNumber = 0;
    bool bRead = true;
    std::vector<NotesToReconcile> reconciles = ReconcilesLocked(&ulLastNumber, &bRead);
    // What cannot be read may hold them: they stay until it reads.
    if (!bRead)
    {
        LogAndRecordFailure(RECONCILE_SOURCE, __LINE__,
                            "%zu Notes to Reconcile Heard stay Known : the Notes to Reconcile File or the Note Journal cannot be Read",
                            ids.size());
        return ids;
    }
    std::set<std::string> found;
    for (const NotesToReconcile& reconcile : reconciles)
    {
        if (ids.count(reconcile.strId) != 0)
            found.insert(reconcile.strId);
    }
    if (found.empty())
        return found;
    // A lane was told only part of the booked identities of a long one ("... more on
    // File"): they stay where the office reads them once it is off (appended and synced
    // before), or it stays on file.
    std::string strBooked;
    for (const NotesToReconcile& reconcile : reconciles)
    {
        static const std::string MORE_ON_FILE = " more on File";
        const std::string strTold = found.count(reconcile.strId) != 0 ? BookedIdsAsTold(reconcile.strBookedIds) : "";
        if (strTold.size() > MORE_ON_FILE.size() && strTold.compare(strTold.size() - MORE_ON_FILE.size(), MORE_ON_FILE.size(), MORE_ON_FILE) == 0)
            strBooked += reconcile.strId + '\t' + FieldText(reconcile.strBookedIds) + '\n';
    }
    if (!strBooked.empty() && !KeepBookedIdsLocked(strBooked))
        return found;
    reconciles.erase(std::remove_if(reconciles.begin(), reconciles.end(),
                                    [&](const NotesToReconcile& reconcile) { return ids.count(reconcile.strId) != 0; }),
                     reconciles.end());
    bool bReplacedUnsynced = false;
    if (WriteReconcilesLocked(reconciles, ulLastNumber, &bReplacedUnsynced))
        return {};
    if (bReplacedUnsynced)
    {
        // The file lacks them, but a power loss may bring back the one that holds them: they
        // stay heard, and the lane is told they are off once the folder's sync holds.
        m_offUnsynced.insert(found.begin(), found.end());
        return found;
    }
    // The file cannot be rewritten: one that only the journal keeps goes from there.
    bool bOnFileRead = true;
    std::vector<NotesToReconcile> onFile = ReadReconcilesLocked(nullptr, &bOnFileRead);
    if (!bOnFileRead)
        return found;
    NameFromGivenLocked(onFile);
    std::set<std::string> staying;
    for (const std::string& strId : found)
    {
        const bool bOnFile = std::any_of(onFile.begin(), onFile.end(),
                                         [&](const NotesToReconcile& filed) { return filed.strId == strId; });
        const uint32_t ulNumber = IdentityNumber(strId);
        if (bOnFile || ulNumber == 0)
        {
            staying.insert(strId);
            continue;
        }
        SetKeptAsideLocked(ulNumber);
        // One the journal could not set aside is told again by the next start.
        const std::vector<KeptReconcile> kept = KeptInJournalLocked();
        if (std::any_of(kept.begin(), kept.end(), [&](const KeptReconcile& entry) { return entry.ulNumber == ulNumber; }))
            staying.insert(strId);
    }
    return staying;
}

bool NoteJournal::KeepBookedIdsLocked(const std::string& strLines)
{
    const int nFd = ::open(BookedIdsPath().c_str(), O_RDWR | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    // After a cut or a zero-filled end (a power loss keeps a write's size without its data)
    // the lines start on a line of their own, not glued onto what is left.
    struct stat info;
    char chLast = '\n';
    bool bKept = nFd >= 0 && ::fstat(nFd, &info) == 0 &&
                 (info.st_size == 0 || ::pread(nFd, &chLast, 1, info.st_size - 1) == 1);
    const std::string strText = (chLast != '\n' ? "\n" : "") + strLines;
    bKept = bKept && WriteAll(nFd, strText.data(), strText.size()) && ::fsync(nFd) == 0;
    const int nError = errno;
    if (nFd >= 0)
        ::close(nFd);
    bKept = bKept && SafeFileWriter::SyncFolder(m_strFolder.c_str());
    if (!bKept)
        LogAndRecordFailure(RECONCILE_SOURCE, __LINE__,
                            "Booked Notes of Notes to Reconcile cannot be Written to %s : %s; the Reconciles stay on File",
                            BookedIdsPath().c_str(), std::strerror(nError != 0 ? nError : errno));
    return bKept;
}

void NoteJournal::ReconcileHeard(const std::string& strId)
{
    std::lock_guard<std::mutex> lock(m_heardLock);
    m_heardWaiting.insert(strId);
    if (!m_heardTaker.joinable())
        m_heardTaker = std::thread(&NoteJournal::TakeOffHeard, this);
    m_heardWake.notify_all();
}

void NoteJournal::AwaitReconcilesHeardTakenOff()
{
    std::unique_lock<std::mutex> lock(m_heardLock);
    m_heardWake.wait(lock, [this] { return m_heardWaiting.empty() && m_heardInWork.empty(); });
}

void NoteJournal::TakeOffHeard()
{
    for (;;)
    {
        std::set<std::string> heard;
        {
            std::unique_lock<std::mutex> heardLock(m_heardLock);
            m_heardWake.wait(heardLock, [this] { return m_bHeardStop || !m_heardWaiting.empty(); });
            if (m_heardWaiting.empty())
                return;
            m_heardInWork.swap(m_heardWaiting);
            heard = m_heardInWork;
        }
        std::vector<std::string> takenOff;
        std::function<void(const std::vector<std::string>&)> tellTakenOff;
        {
            std::lock_guard<std::mutex> lock(m_lock);
            const std::set<std::string> staying = RemoveReconcilesLocked(heard);
            for (const std::string& strId : heard)
            {
                if (staying.count(strId) != 0)
                {
                    if (m_offUnsynced.count(strId) == 0)
                        m_heardButKept.insert(strId);
                    continue;
                }
                m_heardButKept.erase(strId);
                takenOff.push_back(strId);
            }
            takenOff = TakenOffForGoodLocked(takenOff);
            for (const std::string& strId : takenOff)
                AppLog(LogImportant, RECONCILE_SOURCE, __LINE__, "Notes to Reconcile %s Heard by the Lane", strId.c_str());
            tellTakenOff = m_tellTakenOff;
            // Under the journal's lock: a lane greeted now finds it taken off, or kept to be told.
            std::lock_guard<std::mutex> heardLock(m_heardLock);
            m_heardInWork.clear();
            m_heardWake.notify_all();
        }
        // Off the file and the journal, synced: never told again, so the lane may forget it.
        if (tellTakenOff && !takenOff.empty())
            tellTakenOff(takenOff);
    }
}

std::vector<std::string> NoteJournal::TakenOffForGoodLocked(std::vector<std::string> takenOff)
{
    if (m_offUnsynced.empty())
        return takenOff;
    // One rewritten off the file while its folder could not be synced may come back with
    // the old file after a power loss: none is off for good until a rewrite of the file
    // without them has its folder synced (a sync again after a failed one may vouch for
    // nothing).
    uint32_t ulLastNumber = 0;
    bool bRead = true;
    std::vector<NotesToReconcile> reconciles = ReconcilesLocked(&ulLastNumber, &bRead);
    reconciles.erase(std::remove_if(reconciles.begin(), reconciles.end(),
                                    [&](const NotesToReconcile& reconcile) { return m_offUnsynced.count(reconcile.strId) != 0; }),
                     reconciles.end());
    if (!bRead || !WriteReconcilesLocked(reconciles, ulLastNumber))
    {
        takenOff.erase(std::remove_if(takenOff.begin(), takenOff.end(),
                                      [&](const std::string& strId) { return m_offUnsynced.count(strId) != 0; }),
                       takenOff.end());
        AppLog(LogImportant, RECONCILE_SOURCE, __LINE__,
               "%zu Notes to Reconcile Heard are off their File, whose Folder %s cannot be Synced : they stay Known until it is",
               m_offUnsynced.size(), m_strFolder.c_str());
        return takenOff;
    }
    for (const std::string& strId : m_offUnsynced)
    {
        if (std::find(takenOff.begin(), takenOff.end(), strId) == takenOff.end())
            takenOff.push_back(strId);
    }
    m_offUnsynced.clear();
    return takenOff;
}

void NoteJournal::SetReconcilesTakenOffHandler(std::function<void(const std::vector<std::string>&)> tellTakenOff)
{
    std::lock_guard<std::mutex> lock(m_lock);
    m_tellTakenOff = std::move(tellTakenOff);
}

std::string NoteJournal::ServerName()
{
    std::lock_guard<std::mutex> lock(m_lock);
    if (!m_strServerName.empty())
        return m_strServerName;
    std::string strText;
    const bool bOnFile = ReadWholeFile(ServerNamePath(), strText);
    if (bOnFile && strText.size() > 1 && strText.back() == '\n' && SendableIdentity(strText.substr(0, strText.size() - 1)))
    {
        m_strServerName = strText.substr(0, strText.size() - 1);
        return m_strServerName;
    }
    if (bOnFile || errno != ENOENT)
        LogAndRecordFailure(RECONCILE_SOURCE, __LINE__, "Server Name File %s does not Read ( '%s' ) : a Name is made anew",
                            ServerNamePath().c_str(), ShownText(strText).c_str());
    std::random_device device;
    char name[17];
    std::snprintf(name, sizeof(name), "%08x%08x", static_cast<unsigned>(device()), static_cast<unsigned>(device()));
    m_strServerName = name;
    if (!SafeFileWriter::ReplaceFileContents(ServerNamePath().c_str(), m_strServerName + "\n"))
        LogAndRecordFailure(RECONCILE_SOURCE, __LINE__, "Server Name %s cannot be Written to %s : %s; it serves this Run",
                            m_strServerName.c_str(), ServerNamePath().c_str(), std::strerror(errno));
    else
        AppLog(LogImportant, RECONCILE_SOURCE, __LINE__, "Server Name %s Made", m_strServerName.c_str());
    return m_strServerName;
}

void NoteJournal::SettleKeptReconciles(const std::vector<std::string>& kept, const std::string& strServerName)
{
    if (kept.empty())
        return;
    // What another server made it never held: it cannot say any is off.
    if (!strServerName.empty() && strServerName != ServerName())
    {
        AppLog(LogImportant, RECONCILE_SOURCE, __LINE__,
               "%zu Notes to Reconcile the Lane Keeps as Heard are of Server %s, not of this one ( %s ) : none is said off", kept.size(),
               strServerName.c_str(), ServerName().c_str());
        return;
    }
    std::vector<std::string> takenOff;
    std::function<void(const std::vector<std::string>&)> tellTakenOff;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        std::set<std::string> held;
        bool bRead = true;
        for (const NotesToReconcile& reconcile : ReconcilesLocked(nullptr, &bRead))
            held.insert(reconcile.strId);
        // No longer held is known only from what was read: none is said off meanwhile.
        if (!bRead)
        {
            LogAndRecordFailure(RECONCILE_SOURCE, __LINE__,
                                "None of the %zu Notes to Reconcile the Lane Keeps as Heard is said off : the Notes to Reconcile "
                                "File or the Note Journal cannot be Read",
                                kept.size());
            return;
        }
        {
            std::lock_guard<std::mutex> heardLock(m_heardLock);
            for (const std::string& strId : kept)
            {
                // One still on file is told to the lane again (its application has it: the
                // lane says so), one heard and being taken off is said off by the take-off.
                if (held.count(strId) != 0 || m_heardWaiting.count(strId) != 0 || m_heardInWork.count(strId) != 0 ||
                    std::find(takenOff.begin(), takenOff.end(), strId) != takenOff.end())
                    continue;
                takenOff.push_back(strId);
            }
        }
        // One rewritten off unsynced is off once a rewrite's folder sync holds.
        const std::vector<std::string> unsynced(m_offUnsynced.begin(), m_offUnsynced.end());
        const std::vector<std::string> forGood = TakenOffForGoodLocked(takenOff);
        takenOff.clear();
        for (const std::string& strId : forGood)
        {
            if (std::find(kept.begin(), kept.end(), strId) != kept.end() ||
                std::find(unsynced.begin(), unsynced.end(), strId) != unsynced.end())
                takenOff.push_back(strId);
        }
        // An earlier run may have taken them off by a rewrite whose folder it could not sync:
        // none is off for good before the folder's sync holds.
        if (!takenOff.empty() && !SafeFileWriter::SyncFolder(m_strFolder.c_str()))
        {
            LogAndRecordFailure(RECONCILE_SOURCE, __LINE__,
                                "Folder %s of the Notes to Reconcile File cannot be Synced : %s; the Lane Keeps %zu Notes to "
                                "Reconcile as Heard until it is",
                                m_strFolder.c_str(), std::strerror(errno), takenOff.size());
            return;
        }
        tellTakenOff = m_tellTakenOff;
    }
    if (takenOff.empty())
        return;
    AppLog(LogImportant, RECONCILE_SOURCE, __LINE__, "%zu of the %zu Notes to Reconcile the Lane Keeps as Heard are off for good",
           takenOff.size(), kept.size());
    if (tellTakenOff)
        tellTakenOff(takenOff);
}

std::set<std::string> NoteJournal::TakeHeardButKept()
{
    std::lock_guard<std::mutex> lock(m_lock);
    std::set<std::string> heard;
    heard.swap(m_heardButKept);
    return heard;
}

std::string NoteJournal::BookedIdsAsTold(const std::string& strBookedIds)
{
    // "<cash-in>-<place>:<value>" items, blank-separated: the notes of one value of one
    // cash-in are told in runs of places that follow one another, each run where the
    // value's first note was; an item of another form is told as it is.
    struct Run
    {
        std::string strCashIn;
        uint32_t ulValue;
        std::vector<uint32_t> ordinals;
    };
    struct Told
    {
        std::string strItem; // empty for the notes of runs[nRun]
        size_t nRun;
    };
    std::vector<Run> runs;
    std::vector<Told> told;
    for (size_t nAt = 0; nAt < strBookedIds.size();)
    {
        size_t nEnd = strBookedIds.find(' ', nAt);
        if (nEnd == std::string::npos)
            nEnd = strBookedIds.size();
        const std::string strItem = strBookedIds.substr(nAt, nEnd - nAt);
        nAt = nEnd + 1;
        if (strItem.empty())
            continue;
        const size_t nDash = strItem.find('-');
        const size_t nColon = strItem.rfind(':');
        JournalRecord record{};
        uint32_t ulOrdinal = 0;
        if (nDash != std::string::npos && nColon != std::string::npos && nDash < nColon &&
            ReadNumber(strItem.substr(nDash + 1, nColon - nDash - 1), record.ulPlace) &&
            ReadNumber(strItem.substr(nColon + 1), record.ulValue))
            ulOrdinal = OrdinalOf(record);
        if (ulOrdinal == 0 || PlaceOf(record.ulValue, ulOrdinal) != record.ulPlace)
        {
            told.push_back({strItem, 0});
            continue;
        }
        const std::string strCashIn = strItem.substr(0, nDash);
        auto run = std::find_if(runs.begin(), runs.end(),
                                [&](const Run& earlier) { return earlier.strCashIn == strCashIn && earlier.ulValue == record.ulValue; });
        if (run == runs.end())
        {
            told.push_back({"", runs.size()});
            runs.push_back({strCashIn, record.ulValue, {}});
            run = runs.end() - 1;
        }
        run->ordinals.push_back(ulOrdinal);
    }
    std::vector<std::string> pieces;
    for (const Told& item : told)
    {
        if (!item.strItem.empty())
        {
            pieces.push_back(item.strItem);
            continue;
        }
        Run& run = runs[item.nRun];
        std::sort(run.ordinals.begin(), run.ordinals.end());
        for (size_t n = 0; n < run.ordinals.size();)
        {
            size_t nLast = n;
            while (nLast + 1 < run.ordinals.size() && run.ordinals[nLast + 1] <= run.ordinals[nLast] + 1)
                ++nLast;
            std::string strPiece = run.strCashIn + "-" + std::to_string(PlaceOf(run.ulValue, run.ordinals[n]));
            if (run.ordinals[nLast] != run.ordinals[n])
                strPiece += ".." + std::to_string(PlaceOf(run.ulValue, run.ordinals[nLast]));
            pieces.push_back(strPiece + ":" + std::to_string(run.ulValue));
            n = nLast + 1;
        }
    }
    std::string strTold;
    for (size_t n = 0; n < pieces.size(); ++n)
    {
        const std::string strMore = " ... and " + std::to_string(pieces.size() - n) + " more on File";
        if (strTold.size() + 1 + pieces[n].size() + strMore.size() > MOST_TOLD_ID_BYTES)
            return strTold + strMore;
        strTold += (strTold.empty() ? "" : " ") + pieces[n];
    }
    return strTold;
}

// ---- The journal's cash-ins

std::vector<NoteJournal::Segment> NoteJournal::SegmentsLocked() const
{
    std::vector<Segment> segments(1);
    for (size_t n = 0; n < m_slots.size(); ++n)
    {
        const JournalSlot& slot = m_slots[n];
        // A damaged record right before counts of a cash-in other than the open one's was
        // that cash-in's mark.
        const bool bDamagedMark = slot.eKind == JournalSlot::DAMAGED && n + 1 < m_slots.size() &&
                                  m_slots[n + 1].eKind == JournalSlot::COUNT && m_slots[n + 1].record.ulCashInNumber != 0 &&
                                  m_slots[n + 1].record.ulCashInNumber != segments.back().ulCashInNumber;
        if (slot.eKind != JournalSlot::MARK && !bDamagedMark)
            continue;
        segments.back().nEnd = n;
        Segment segment;
        segment.nFirst = n;
        segment.bMarkWhole = !bDamagedMark;
        segment.ulCashInNumber = bDamagedMark ? m_slots[n + 1].record.ulCashInNumber : slot.record.ulCashInNumber;
        // Its counts: as many slots as the mark names, or (of a damaged mark) the counts
        // that follow it.
        const size_t nNamed = bDamagedMark ? m_slots.size() : slot.record.ulTotal;
        size_t nAt = n + 1;
        for (; nAt < m_slots.size() && nAt <= n + nNamed; ++nAt)
        {
            const JournalSlot& count = m_slots[nAt];
            const bool bCount = count.eKind == JournalSlot::COUNT && count.record.ulCashInNumber == segment.ulCashInNumber;
            if (!bCount && (bDamagedMark || count.eKind != JournalSlot::DAMAGED))
                break;
            if (bCount)
                segment.countAtStart[count.record.ulValue] = count.record.ulTotal;
        }
        segment.nCountsEnd = nAt;
        segment.bCountsComplete = !bDamagedMark && nNamed != 0 && segment.countAtStart.size() == nNamed;
        segments.push_back(segment);
    }
    segments.back().nEnd = m_slots.size();
    if (segments.size() > 1 && segments[0].nEnd == 0)
        segments.erase(segments.begin());
    return segments;
}

void NoteJournal::NameBookedNotesLocked(const Segment& segment, NotesToReconcile& reconcile) const
{
    for (size_t n = segment.nFirst; n < segment.nEnd; ++n)
    {
        const JournalRecord& record = m_slots[n].record;
        if (m_slots[n].eKind != JournalSlot::NOTE)
            continue;
        ++reconcile.ulBookedNotes;
        reconcile.ulBookedAmount += record.ulValue;
        const zelkString strIdentity = NoteIdentity(record);
        reconcile.strBookedIds += (reconcile.strBookedIds.empty() ? "" : " ") +
                                  std::string(strIdentity.empty() ? "none" : strIdentity.c_str()) + ":" +
                                  std::to_string(record.ulValue);
    }
}

void NoteJournal::NameBookedNotesOfCashInLocked(NotesToReconcile& reconcile) const
{
    // A cash-in whose reconcile was kept and set aside has its mark ended by a second mark of
    // it, with none of its notes after: its notes are those of every segment of its number.
    for (const Segment& segment : SegmentsLocked())
    {
        if (segment.ulCashInNumber == reconcile.ulCashInNumber)
            NameBookedNotesLocked(segment, reconcile);
    }
}

void NoteJournal::SetDamagedAsideLocked(const Segment& segment)
{
    // One that cannot be set aside stays damaged: the next start reconciles it again rather
    // than lose it. Gone from after the mark that counts its cash-in, it would leave its note
    // to be counted again: that mark is ended first.
    for (size_t n = segment.nFirst; n < segment.nEnd && m_nFd >= 0; ++n)
    {
        if (m_slots[n].eKind != JournalSlot::DAMAGED)
            continue;
        if (!EndCountedMarkLocked(n))
            return;
        SetSlotAsideLocked(n);
    }
}

NoteJournal::Segment NoteJournal::LastSegmentLocked() const
{
    // The notes after the last whole mark, as the recovery read the cash-in.
    Segment last;
    last.nEnd = m_slots.size();
    for (size_t n = 0; n < m_slots.size(); ++n)
    {
        if (m_slots[n].eKind == JournalSlot::MARK)
            last.nFirst = n;
    }
    return last;
}

bool NoteJournal::DamagedInLocked(const Segment& segment) const
{
    return std::any_of(m_slots.begin() + static_cast<long>(segment.nFirst), m_slots.begin() + static_cast<long>(segment.nEnd),
                       [](const JournalSlot& slot) { return slot.eKind == JournalSlot::DAMAGED; });
}


std::string NoteJournal::ReconcileBeforeCashInEnd(ReconcileReason eReason, bool bCounted, uint32_t ulNotes, uint32_t ulAmount)
{
    std::lock_guard<std::mutex> lock(m_lock);
    FileUnfiledLocked();
    NotesToReconcile reconcile;
    reconcile.strReason = ReconcileReasonText(eReason);
    reconcile.bBookedKnown = BookedKnownLocked(eReason);
    if (OpenLocked(false))
    {
        reconcile.ulCashInNumber = ScanLocked().last.ulCashInNumber;
        if (reconcile.bBookedKnown && reconcile.ulCashInNumber != 0)
            NameBookedNotesOfCashInLocked(reconcile);
        else if (reconcile.bBookedKnown)
            NameBookedNotesLocked(LastSegmentLocked(), reconcile);
    }
    if (bCounted)
    {
        reconcile.ulNotes = ulNotes;
        reconcile.ulAmount = ulAmount;
    }
    else
    {
        // Until the end is read, the notes known are those on file.
        reconcile.ulNotes = reconcile.ulBookedNotes;
        reconcile.bAmountKnown = false;
        reconcile.strReason += std::string("; ") + BEFORE_END_REASON;
    }
    reconcile.strReason += FILED_BEFORE_END;
    // An earlier run filed it and stopped before the end: it is made again in its place.
    std::string strInPlaceOf;
    for (const NotesToReconcile& filed : ReconcilesLocked())
    {
        if (FiledBeforeEnd(filed) && filed.ulCashInNumber == reconcile.ulCashInNumber)
            strInPlaceOf = filed.strId;
    }
    const size_t nToldBefore = m_newReconciles.size();
    const Kept eKept = FileReconcileLocked(reconcile, strInPlaceOf, false, true);
    // Told once the end is read, with what it took.
    std::string strId = m_newReconciles.size() > nToldBefore ? m_newReconciles.back().strId : "";
    m_newReconciles.resize(nToldBefore);
    if (eKept == Kept::Nowhere)
    {
        // What an earlier run filed stands where it is; else nothing keeps it.
        if (strInPlaceOf.empty())
            return "";
        strId = strInPlaceOf;
    }
    m_strHeldBeforeEnd = strId;
    AppLog(LogImportant, RECONCILE_SOURCE, __LINE__, "Notes to Reconcile %s Filed before the Cash-In's End : %s", strId.c_str(),
           reconcile.strReason.c_str());
    return strId;
}

bool NoteJournal::BookedKnownLocked(ReconcileReason eReason)
{
    // Without a mark of the cash-in, and no damaged record that was one, the journal was lost
    // or emptied: what the lane booked of the cash-in went with it.
    return eReason != ReconcileReason::NoMark || (OpenLocked(false) && DamagedInLocked(LastSegmentLocked()));
}

bool NoteJournal::EndCheckedLocked(uint32_t ulCashInNumber) const
{
    if (ulCashInNumber == 0)
        return false;
    for (const Segment& segment : SegmentsLocked())
    {
        if (segment.ulCashInNumber != ulCashInNumber)
            continue;
        for (size_t n = segment.nCountsEnd; n < segment.nEnd; ++n)
        {
            const JournalSlot& slot = m_slots[n];
            if (slot.eKind == JournalSlot::COUNT && slot.record.ulCashInNumber == ulCashInNumber && slot.record.ulValue == 0)
                return true;
        }
    }
    return false;
}

void NoteJournal::SettleReconcilesBeforeEnd()
{
    std::lock_guard<std::mutex> lock(m_lock);
    FileUnfiledLocked();
    uint32_t ulLastNumber = 0;
    bool bRead = true;
    std::vector<NotesToReconcile> reconciles = ReconcilesLocked(&ulLastNumber, &bRead);
    // Settled on what is read only; the journal keeps what settles them meanwhile.
    if (!bRead)
    {
        m_bSettlePending = true;
        return;
    }
    const bool bJournal = OpenLocked(false);
    bool bSettled = false;
    for (auto it = reconciles.begin(); it != reconciles.end();)
    {
        NotesToReconcile& reconcile = *it;
        if (!FiledBeforeEnd(reconcile) || reconcile.strId == m_strHeldBeforeEnd)
        {
            ++it;
            continue;
        }
        bSettled = true;
        // The end was checked and its notes are on file: nothing to reconcile.
        if (EndCheckedLocked(reconcile.ulCashInNumber))
        {
            AppLog(LogImportant, RECONCILE_SOURCE, __LINE__,
                   "Notes to Reconcile %s Withdrawn : its Cash-In was Ended and the Journal holds every Note of it",
                   reconcile.strId.c_str());
            it = reconciles.erase(it);
            continue;
        }
        const size_t nAt = reconcile.strReason.find(FILED_BEFORE_END);
        reconcile.strReason.erase(nAt, std::strlen(FILED_BEFORE_END));
        // The notes of its cash-in the journal holds are sent as money: they are booked in it.
        if (bJournal && reconcile.ulCashInNumber != 0)
        {
            NotesToReconcile booked;
            booked.ulCashInNumber = reconcile.ulCashInNumber;
            NameBookedNotesOfCashInLocked(booked);
            reconcile.ulBookedNotes = booked.ulBookedNotes;
            reconcile.ulBookedAmount = booked.ulBookedAmount;
            reconcile.strBookedIds = booked.strBookedIds;
            if (!reconcile.bAmountKnown)
                reconcile.ulNotes = std::max(reconcile.ulNotes, booked.ulBookedNotes);
        }
        AppLog(LogImportant, RECONCILE_SOURCE, __LINE__,
               "Notes to Reconcile %s : its Cash-In was Ended before the Server Stopped, %u Notes of it on File", reconcile.strId.c_str(),
               reconcile.ulBookedNotes);
        ++it;
    }
    if (!bSettled)
    {
        m_bSettlePending = false;
        return;
    }
    // What settles them stays in the journal until they are settled on file.
    m_bSettlePending = !WriteReconcilesLocked(reconciles, ulLastNumber);
}

void NoteJournal::WithdrawReconcile(const std::string& strFiledBefore)
{
    if (strFiledBefore.empty())
        return;
    std::lock_guard<std::mutex> lock(m_lock);
    m_strHeldBeforeEnd.clear();
    if (RemoveReconcilesLocked({strFiledBefore}).empty())
        AppLog(LogImportant, RECONCILE_SOURCE, __LINE__,
               "Notes to Reconcile %s Withdrawn : the Journal holds every Note of the Cash-In", strFiledBefore.c_str());
}

void NoteJournal::ReconcileLastCashIn(ReconcileReason eReason, uint32_t ulNotes, uint32_t ulAmount, const std::string& strFiledBefore)
{
    std::lock_guard<std::mutex> lock(m_lock);
    m_strHeldBeforeEnd.clear();
    FileUnfiledLocked();
    NotesToReconcile reconcile;
    reconcile.ulNotes = ulNotes;
    reconcile.ulAmount = ulAmount;
    reconcile.strReason = ReconcileReasonText(eReason);
    reconcile.bBookedKnown = BookedKnownLocked(eReason);
    if (OpenLocked(false))
    {
        const Segment last = LastSegmentLocked();
        reconcile.ulCashInNumber = ScanLocked().last.ulCashInNumber;
        if (reconcile.bBookedKnown)
            NameBookedNotesLocked(last, reconcile);
        // Damaged records are the evidence the next start reconciles again: they stay until
        // the reconcile is on file (or, kept in the journal, until it goes from there). Once
        // it is kept, the cash-in is settled by it: its mark is ended, so that a recovery that
        // finds the next cash-in open before that one's mark counts none of its notes again.
        const Kept eKept = FileReconcileLocked(reconcile, strFiledBefore, !DamagedInLocked(last), true);
        if (eKept != Kept::Nowhere && EndCountedMarkLocked(m_slots.size()) && eKept == Kept::OnFile)
            SetDamagedAsideLocked(last);
        return;
    }
    FileReconcileLocked(reconcile, strFiledBefore, true, true);
}

void NoteJournal::ReconcileDamagedCashIns(const std::map<uint32_t, uint32_t>* pCountsNow)
{
    std::lock_guard<std::mutex> lock(m_lock);
    FileUnfiledLocked();
    if (!OpenLocked(false) ||
        std::none_of(m_slots.begin(), m_slots.end(), [](const JournalSlot& slot) { return slot.eKind == JournalSlot::DAMAGED; }))
        return;
    const std::vector<Segment> segments = SegmentsLocked();
    const std::vector<NotesToReconcile> filed = ReconcilesLocked();
    for (size_t nSegment = 0; nSegment < segments.size(); ++nSegment)
    {
        const Segment& segment = segments[nSegment];
        const bool bLast = nSegment + 1 == segments.size();
        if (bLast && pCountsNow == nullptr)
            break;
        // A reconcile the journal keeps for the cash-in reconciles its damaged records.
        if (HoldsKeptLocked(segment))
            continue;
        // Damaged records among the notes may be notes; in the mark and its counts they are not.
        uint32_t ulDamagedNotes = 0;
        bool bDamaged = false;
        // An emptied journal begins with the mark it kept: damaged and alone before the next
        // mark (or the file's end), it is that mark, not a note.
        const bool bLoneKeptMark = segment.nFirst == 0 && segment.nEnd == 1 && !segment.bMarkWhole &&
                                   m_slots[0].eKind == JournalSlot::DAMAGED;
        bool bSetAside = false;
        std::map<uint32_t, uint32_t> whole;
        for (size_t n = segment.nFirst; n < segment.nEnd; ++n)
        {
            const JournalSlot& slot = m_slots[n];
            bDamaged = bDamaged || slot.eKind == JournalSlot::DAMAGED;
            bSetAside = bSetAside || slot.eKind == JournalSlot::ASIDE;
            if (slot.eKind == JournalSlot::DAMAGED && n >= segment.nCountsEnd && !bLoneKeptMark)
                ++ulDamagedNotes;
            if (slot.eKind == JournalSlot::NOTE)
                ++whole[slot.record.ulValue];
        }
        if (!bDamaged)
            continue;
        NotesToReconcile reconcile;
        reconcile.ulCashInNumber = segment.ulCashInNumber;
        reconcile.strReason = ReconcileReasonText(ReconcileReason::Damaged);
        NameBookedNotesLocked(segment, reconcile);
        bool bAlready = false;
        for (const NotesToReconcile& earlier : filed)
            bAlready = bAlready || (earlier.ulCashInNumber == segment.ulCashInNumber && segment.ulCashInNumber != 0 &&
                                    earlier.strReason.compare(0, reconcile.strReason.size(), reconcile.strReason) == 0);
        // What the recycler took: its counts at the next start less those at this one, where
        // both are whole and no part of the cash-in was reconciled before.
        const std::map<uint32_t, uint32_t>* pClose = bLast ? pCountsNow : &segments[nSegment + 1].countAtStart;
        const bool bCloseWhole = bLast || (segments[nSegment + 1].bMarkWhole && segments[nSegment + 1].bCountsComplete);
        bool bCounted = !bSetAside && bCloseWhole && !pClose->empty() &&
                        (segment.bCountsComplete || (!segment.bMarkWhole && !segment.countAtStart.empty()));
        std::map<uint32_t, uint32_t> taken;
        for (auto it = pClose->begin(); bCounted && it != pClose->end(); ++it)
        {
            const auto start = segment.countAtStart.find(it->first);
            bCounted = start != segment.countAtStart.end() && start->second <= it->second;
            if (bCounted)
                taken[it->first] = it->second - start->second;
        }
        for (auto it = whole.begin(); bCounted && it != whole.end(); ++it)
            bCounted = taken.count(it->first) != 0;
        if (bCounted)
        {
            for (const auto& value : taken)
            {
                const uint32_t ulNotes = std::max(value.second, whole[value.first]);
                reconcile.ulNotes += ulNotes;
                reconcile.ulAmount += ulNotes * value.first;
            }
        }
        else
        {
            // The notes on file and a note for each damaged record that may be one.
            reconcile.ulNotes = reconcile.ulBookedNotes + ulDamagedNotes;
            reconcile.ulAmount = reconcile.ulBookedAmount;
            reconcile.bAmountKnown = ulDamagedNotes == 0;
        }
        // The lone kept mark of an emptied journal names no note: set aside, nothing to tell.
        if (bLoneKeptMark && reconcile.ulBookedNotes == 0)
        {
            AppLog(LogImportant, RECONCILE_SOURCE, __LINE__,
                   "Note Journal Record 1, the Mark Kept by an Emptying, is Damaged : Set Aside");
            SetDamagedAsideLocked(segment);
            continue;
        }
        // Set aside only once it is on file: else the next start reconciles it again.
        if (bAlready || FileReconcileLocked(reconcile) == Kept::OnFile)
            SetDamagedAsideLocked(segment);
    }
}
