// The application stand-in's words on the cash devices' errors (CashDeviceWords.h).
#include "CashDeviceWords.h"

#include <sstream>
#include <vector>

#include "AttendantCounts.h"
#include "DeviceControlPacket.h"
#include "LaneApplication.h"
#include "LanePayouts.h"
#include "SaleJournal.h"

namespace LaneHostApplication
{

namespace
{

// The coin tubes a short dispense ran out of, by their coins: "the $0.01 coin tube is empty
// or low", or "the $0.25, $0.10 and $0.01 coin tubes are empty or low" ("TubeValues", or the
// one "TubeValue" a lane that names one tube gives).
std::string CoinTubesText(DeviceControlPacket& control)
{
    // The list is read first, and the single value only when the list is empty.
    std::string strValues = control.GetCustomPropertyValue("TubeValues").c_str();
    if (strValues.empty())
        strValues = control.GetCustomPropertyValue("TubeValue").c_str();
    // An empty string gives no element at all, which is why the one-tube wording below also
    // handles an empty list.
    std::vector<std::string> tubes;
    std::istringstream in(strValues);
    for (std::string strValue; std::getline(in, strValue, ',');)
        tubes.push_back(CentsText(strValue));
    if (tubes.size() <= 1)
        return "the " + (tubes.empty() ? CentsText("") : tubes[0]) + " coin tube is empty or low";
    // Only the last tube is joined with "and". For "25,10,1", n = 1 gives a comma because 2 is not
    // 3, and n = 2 gives "and" because 3 equals the size.
    std::string strTubes = tubes[0];
    for (size_t n = 1; n < tubes.size(); ++n)
        strTubes += (n + 1 == tubes.size() ? " and " : ", ") + tubes[n];
    return "the " + strTubes + " coin tubes are empty or low";
}

} // namespace

CashDeviceWords::CashDeviceWords(AttendantCounts& counts, LanePayouts& payouts, const SaleJournal* pJournal,
                                 std::function<void(const std::string&)> fnSay)
    : m_counts(counts), m_payouts(payouts), m_pJournal(pJournal), m_fnSay(std::move(fnSay))
{
}

// Picks the wording by the error key, and the order of the branches matters. TellDispenser and
// TellCashData speak, or pass the error on to the counts, while they are tested as conditions, and
// return true when the key was theirs. They come before the plain message branch because their
// errors can carry a message too: a doubt caught by that branch would be told but never reach the
// counts or the payouts. What no key matches falls through to the message, then the list of keys,
// then the bare event.
void CashDeviceWords::Tell(DeviceControlPacket& control)
{
    const std::string strDevice = control.GetDeviceName().c_str();
    const std::string strKey = control.GetCustomPropertyValue("ErrorKey").c_str();
    const std::string strEvent = control.GetCustomPropertyValue("ERROR_EVENT").c_str();
    const std::string strDisplay = control.GetCustomPropertyValue("NoteDisplay").c_str();
    const std::string strAmount = control.GetCustomPropertyValue("NoteAmount").c_str();
    const std::string strMessage = control.GetCustomPropertyValue("ErrorMessage").c_str();
    const std::string strKeys = control.GetCustomPropertyValue("ErrorKeys").c_str();
    long nCents = 0;
    // Built for every error, though only the branches about a note use it; an amount that does not
    // read still gives a sentence, with the value named as unknown.
    const std::string strNote =
        "the " + strDisplay + " note (" +
        (ReadCents(strAmount, nCents) ? Dollars(nCents) : std::string("of unknown value")) + ")";
    if (strKey == "BILL_NOT_REPORTED")
        m_fnSay("cash: " + strDevice + ": " + strNote +
                " was taken in and not reported stacked or returned: not credited; the attendant counts the cassette");
    else if (strKey == "BILL_RETURNED")
        m_fnSay("cash: " + strDevice + ": " + strNote + " was handed back to the shopper: not credited");
    else if (TellDispenser(control, strKey, strDevice, strMessage))
        return;
    else if (TellCashData(control, strKey))
        return;
    else if (strKey == "ENABLE_NOT_CARRIED_OUT")
        m_fnSay("cash: the acceptors' enable for sale " + std::string(control.GetCustomPropertyValue("SaleId").c_str()) +
                " was not carried out: a note the lane's stop left in the acceptor was booked first for sale " +
                control.GetCustomPropertyValue("TenderSaleId").c_str() + "; the enable is asked again once it is told");
    else if (strKey == "NOTE_FROM_BEFORE_RETURNED")
        m_fnSay("cash: the " + (ReadCents(strAmount, nCents) ? Dollars(nCents) : std::string("unknown")) +
                " note sale " + control.GetCustomPropertyValue("TenderSaleId").c_str() +
                "'s shopper put in was handed back by the acceptor: not credited");
    else if (strKey == "BACK_ONLINE")
    {
        // Told once, and only for a dispenser told offline before.
        const auto told = m_cashErrorsTold.find(strDevice);
        // The text searched is the line TellKeys stored, which contains the device's keys as they
        // came. The lookup uses find, so a device never told of gets no entry.
        if (told != m_cashErrorsTold.end() && told->second.find("OFFLINE") != std::string::npos)
        {
            m_fnSay("cash: " + strDevice + " is back online");
            // Forgetting the line lets the same offline error be told again if the device drops
            // out later; kept, it would match and be silenced.
            m_cashErrorsTold.erase(told);
        }
    }
    else if (strKey == "NOT_ANSWERING")
        m_fnSay("cash: " + strDevice + ": the cash module does not answer" +
                (strDisplay.empty() ? std::string() : "; " + strNote + " was being stacked") +
                "; no cash is taken until it answers");
    else if (!strMessage.empty())
        m_fnSay("cash: " + strDevice + ": " + strMessage + (strKey.empty() ? std::string() : " (" + strKey + ")"));
    else if (!strKeys.empty())
        TellKeys(strDevice, strKeys);
    else
        m_fnSay("cash: " + strDevice + " reports an error" + (strEvent.empty() ? std::string() : " (" + strEvent + ")"));
}

// The keys are told as they came, and a meaning is added for each known one found anywhere in the
// text, so unknown keys still show. With both low warnings present the line ends ": a coin tube is
// low or empty; a note cassette is low".
void CashDeviceWords::TellKeys(const std::string& strDevice, const std::string& strKeys)
{
    // A device's errors by their keys, and what the known ones mean, told once while they
    // stay as they are.
    static const std::pair<const char*, const char*> kWords[] = {
        {"LOW_COIN_WARNING", "a coin tube is low or empty"},
        {"LOW_NOTE_WARNING", "a note cassette is low"},
        {"BILL_NOT_REPORTED", "a note it took in was not reported stacked or returned: not credited, and the "
                              "attendant counts the cassette"},
        {"NOT_ANSWERING", "the cash module does not answer; no cash is taken until it answers"}};
    std::string strWords;
    for (const auto& words : kWords)
        if (strKeys.find(words.first) != std::string::npos)
            strWords += (strWords.empty() ? ": " : "; ") + std::string(words.second);
    const std::string strLine = "cash: " + strDevice + " reports " + strKeys + strWords;
    // A device seen for the first time gets an empty entry here, which differs from every built
    // line, so its first error is told. Only the last line is kept: errors that go from one set to
    // another and back are told three times.
    if (m_cashErrorsTold[strDevice] != strLine)
        m_fnSay(strLine);
    m_cashErrorsTold[strDevice] = strLine;
}

// Returns true once the key is handled, even where the words are left to AttendantCounts and may
// be held back there, so that Tell adds no second line.
bool CashDeviceWords::TellDispenser(DeviceControlPacket& control, const std::string& strKey, const std::string& strDevice,
                                    const std::string& strMessage)
{
    auto amount = [&control](const char* szName) { return CentsText(control.GetCustomPropertyValue(szName).c_str()); };
    if (strKey == "DISPENSE_IN_DOUBT")
        m_fnSay("cash: " + strDevice + ": the dispenser does not answer; what it paid of " + amount("AmountInDoubt") +
                " is unknown until it answers");
    else if (strKey == "DISPENSE_TO_COUNT")
    {
        // The payouts hear only of an amount that reads, but the counts get the line either way,
        // so the attendant is still told which dispenser to count.
        long nToCount = 0;
        if (ReadCents(control.GetCustomPropertyValue("AmountInDoubt").c_str(), nToCount))
            m_payouts.LeftToCount(nToCount);
        // The device name is the key under which the doubt is kept, while the answers to a count
        // are looked up by their "Dispenser" property. The two have to be the same name, or an
        // answer would release no held line and take nothing off the amount.
        m_counts.LeftToCount(strDevice, nToCount,
                             "error: cash: " + strDevice + ": " + strMessage + " (" + m_counts.Command() + " --count " +
                                 strDevice + "=<cents paid>)");
    }
    else if (strKey == "COUNT_REFUSED")
        m_counts.Refused(control);
    else if (strKey == "CASSETTE_EMPTY_OR_LOW")
        m_fnSay("cash: " + strDevice + ": cassette " + control.GetCustomPropertyValue("CassetteName").c_str() + " (" +
                amount("CassetteValue") + " notes) is empty or low: it paid " +
                control.GetCustomPropertyValue("NotesPaid").c_str() + " of the " +
                control.GetCustomPropertyValue("NotesAsked").c_str() + " notes asked");
    else if (strKey == "TUBE_EMPTY_OR_LOW")
        m_fnSay("cash: " + strDevice + ": " + CoinTubesText(control) + ": the dispense came " + amount("AmountShort") +
                " short");
    else
        return false;
    return true;
}

// Same contract as TellDispenser: true means the key was one of the cash data's and Tell stops
// there.
bool CashDeviceWords::TellCashData(DeviceControlPacket& control, const std::string& strKey)
{
    if (strKey == "CASH_DATA_FROM_COPY" || strKey == "CASH_DATA_LOST")
        m_fnSay("error: cash: " + CashDataText(control));
    else if (strKey == "CASH_DATA_NONE")
    {
        // The lane cannot tell a first start from books lost with both their files; the
        // journal's sales say the lane has taken money before.
        const std::string strNote = control.GetCustomPropertyValue("CashDataNote").c_str();
        // The last sale is one below the next: a next sale of 42 means sales up to 41, and the
        // books are told as lost. A next sale of 1, or no journal, gives 0 and is told as a new
        // start.
        const long nLastSale = m_pJournal != nullptr ? m_pJournal->NextSale() - 1 : 0;
        if (nLastSale > 0)
            m_fnSay("error: cash: the lane's cash data is lost: " + strNote +
                    ", though the lane has run before (its sale journal holds sales up to sale " +
                    std::to_string(nLastSale) +
                    "): the lane starts with empty books, and a payout asked before that they hold no record of is "
                    "in doubt; the attendant counts the cash");
        else
            m_fnSay("cash: the lane's cash data starts anew: " + strNote);
    }
    else if (strKey == "CASH_DATA_NOT_SAVED")
        m_fnSay("error: cash: the lane's cash data cannot be saved (" +
                std::string(control.GetCustomPropertyValue("CashDataNote").c_str()) +
                "): the acceptors are disabled; no cash is taken until it can be saved");
    else if (strKey == "CASH_DATA_SAVED")
        m_fnSay("cash: the lane's cash data is saved again: cash can be taken");
    else
        return false;
    return true;
}

// Builds the text from the packet alone, so it can be called without an object. What the data held
// is put together first and then set into one of two sentences, for data read from the copy or for
// data lost.
std::string CashDeviceWords::CashDataText(DeviceControlPacket& control)
{
    // Only this key selects the copy's wording; a packet with any other key is worded as lost.
    const bool bFromCopy = control.GetCustomPropertyValue("ErrorKey") == "CASH_DATA_FROM_COPY";
    auto amount = [&control](const char* szName) { return CentsText(control.GetCustomPropertyValue(szName).c_str()); };
    const std::string strCount = control.GetCustomPropertyValue("PayoutsOpenCount").c_str();
    std::string strHeld;
    // A missing number of payouts is kept apart from zero: an empty value says that what was owed
    // cannot be read, while "0" says that nothing was open. A number of "2" with 1250 cents open
    // gives that amount "of 2 payouts not settled".
    if (strCount.empty())
        strHeld = "what its payouts were owed cannot be read";
    else if (strCount == "0")
        strHeld = "no payout not settled";
    else
        strHeld = amount("PayoutsOpen") + " of " + strCount + (strCount == "1" ? " payout" : " payouts") +
                  " not settled";
    // Each total is added only when the packet carries it, so a missing one is left out and not
    // shown as an amount.
    if (!control.GetCustomPropertyValue("TotalCollected").empty())
        strHeld += ", " + amount("TotalCollected") + " taken in";
    if (!control.GetCustomPropertyValue("TotalDispensed").empty())
        strHeld += ", " + amount("TotalDispensed") + " paid out";
    const std::string strNote = control.GetCustomPropertyValue("CashDataNote").c_str();
    if (bFromCopy)
        return "the lane's cash data did not read; it goes on from its last good copy, which holds " + strHeld +
               " (" + strNote + "); the attendant checks the cash against it";
    return "the lane's cash data is lost: no copy of it reads, and the lane starts with empty books; the last of it "
           "shows " + strHeld + " (" + strNote + "); the attendant counts the cash";
}

} // namespace LaneHostApplication
