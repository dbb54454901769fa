// A lane that pays coins out of the recycler (CoinRecyclerLane.h), with a test note
// dispenser "NoteOut" beside it, as the machine's dispense flow needs both kinds. The
// table's "PAYOUT" (property "Amount") puts the amount on record with no retry yet,
// prepares both dispensers and asks the recycler for the amount and the note dispenser
// for 0. The machine decides once the recycler's dispense detail is in (and on the note
// dispenser's answer); its 2 starts "DISPENSE_RETRY", which asks the recycler for the rest
// on record. The result, complete or failed, is booked with "UpdateDispenseTotal".
// The note dispenser must pay by script (SetPayScript, or TEST_CASH_LEDGER_DIR in a lane
// process) so that it answers.
#pragma once

#include <map>
#include <regex>
#include <string>
#include <vector>

#include "CoinRecycler/CoinRecyclerLane.h"

namespace CoinRecyclerPayoutLane
{

// Name and value go into the XML as they are, with no escaping, so a caller must not pass text
// holding markup characters such as < or &.
inline std::string PayoutData(const std::string& strName, const std::string& strValue)
{
    return "<Data Name=\"" + strName + "\"><Value>" + strValue + "</Value></Data>";
}

// strData and strResponse are finished XML: the data is wrapped in ActionData, the response
// follows it inside the same item. The index is written as given, so each StateAction has to
// number its own items, starting at 1.
inline std::string PayoutItem(int nIndex, const std::string& strAction, const std::string& strData,
                              const std::string& strResponse = "")
{
    return "<ActionItem Index=\"" + std::to_string(nIndex) + "\"><ActionRef>" + strAction + "</ActionRef><ActionData>" +
           strData + "</ActionData>" + strResponse + "</ActionItem>";
}

// A dispenser request of the machine for that media, the amount given as data.
inline std::string PayoutRequest(int nIndex, const std::string& strMedia, const std::string& strAmountData)
{
    // strAmountData must be a whole Data element named "ExtraData". It is left to the caller
    // because the amount comes from three places: a property of the event packet, a literal 0, or
    // the stored retry amount.
    return PayoutItem(nIndex, "Request",
                      PayoutData("Media", strMedia) + PayoutData("DeviceClass", "") +
                          PayoutData("FunctionSpecifier", "DISPENSER_AND_DONT_CARE") +
                          PayoutData("Request", "Dispense") + strAmountData);
}

// strPath is relative to the PersistedCashData root and takes no leading slash; strInputData is a
// whole Data element named "Input".
inline std::string PayoutStore(int nIndex, const std::string& strPath, const std::string& strInputData)
{
    return PayoutItem(nIndex, "Store",
                      PayoutData("ContainerName", "PersistedCashData") +
                          PayoutData("XPathQuery", "//PersistedCashData/" + strPath) + strInputData);
}

// The machine's decision; 2 tells the cash thread to retry.
inline std::string PayoutWait(int nIndex)
{
    // The posted message hangs on Result 2 alone, so this item sends no DISPENSE_RETRY for another
    // result.
    return PayoutItem(nIndex, "Wait", "",
                      "<ActionResp><PostActionResp Result=\"2\"><ActionRef>Tell</ActionRef><ActionData>" +
                          PayoutData("ThreadId", "Cash") + PayoutData("MsgPacketID", "DISPENSE_RETRY") +
                          "</ActionData></PostActionResp></ActionResp>");
}

// Complete and failed payouts are booked by the same item, so coins that left before a failure are
// counted too. The amount and the details come from the triggering packet; the collected amount is
// fixed at 0.
inline std::string PayoutBook(const std::string& strTrigger)
{
    // The Value written here is the name of a packet property, not the data itself: "DispenseAmt"
    // is filled from the property "DispensedActual".
    auto Property = [](const std::string& strName, const std::string& strProperty) {
        return "<Data Name=\"" + strName + "\" SourceType=\"EVENTPACKETPROPERTY\"><Value>" + strProperty +
               "</Value></Data>";
    };
    return "<StateAction Trigger=\"" + strTrigger + "\">" +
           PayoutItem(1, "Book",
                      Property("DispenseAmt", "DispensedActual") + PayoutData("CollectAmt", "0") +
                          Property("CoinDispenseDetail", "CoinDispenseDetail") +
                          Property("NoteDispenseDetail", "NoteDispenseDetail") +
                          Property("NoteRejectDetail", "NoteRejectDetail") + PayoutData("CoinPositionDetail", "") +
                          PayoutData("NotePositionDetail", "")) +
           "</StateAction>";
}

// The ActionIDs are the names the PayoutItem calls refer to, and the parameter names must match
// the Data names those items pass; rename them in both places.
inline std::string PayoutHandlers()
{
    auto Handler = [](const std::string& strId, const std::string& strClass, const std::string& strMethod,
                      const std::vector<std::pair<std::string, std::string>>& vParameters) {
        std::string strOut = "<ActionHandler ActionID=\"" + strId + "\"><ClassName>" + strClass +
                             "</ClassName><Method>" + strMethod + "</Method><Parameters>";
        for (const auto& parameter : vParameters)
        {
            // "BOOLEAN=false" splits into the type BOOLEAN and the default false. "STRING" has no
            // "=", so substr(0, npos) keeps the whole word as the type. The npos check below is
            // needed because npos + 1 wraps to 0 and would make the type its own default.
            const size_t nAt = parameter.second.find('=');
            strOut += "<Parameter Name=\"" + parameter.first + "\"><DataType>" + parameter.second.substr(0, nAt) +
                      "</DataType><DefaultValue>" +
                      (nAt == std::string::npos ? std::string() : parameter.second.substr(nAt + 1)) +
                      "</DefaultValue></Parameter>";
        }
        return strOut + "</Parameters></ActionHandler>";
    };
    return Handler("Store", "Utility", "CopyStorageData",
                   {{"ContainerName", "STRING"}, {"XPathQuery", "STRING"}, {"Input", "STRING"},
                    {"RootNode", "BOOLEAN=false"}}) +
           Handler("Prepare", "CashManager", "PrepareForDispense", {}) +
           Handler("Request", "CashManager", "SendCashDeviceRequest",
                   {{"Media", "STRING"}, {"DeviceClass", "STRING"}, {"FunctionSpecifier", "STRING"},
                    {"Request", "STRING"}, {"ExtraData", "STRING"}}) +
           Handler("Wait", "CashManager", "DefaultWaitForDispenseResponse", {}) +
           Handler("Book", "CashManager", "UpdateDispenseTotal",
                   {{"DispenseAmt", "LONG=0"}, {"CollectAmt", "LONG=0"}, {"CoinDispenseDetail", "STRING"},
                    {"NoteDispenseDetail", "STRING"}, {"NoteRejectDetail", "STRING"},
                    {"CoinPositionDetail", "STRING"}, {"NotePositionDetail", "STRING"}}) +
           Handler("PayNote", "NoteOut", "Pay", {});
}

// A payout started by the trigger: strAmountSource the amount's data source and value
// (e.g. " SourceType=\"EVENTPACKETPROPERTY\"><Value>Amount" or "><Value>38").
inline std::string PayoutStart(const std::string& strTrigger, const std::string& strAmountSource)
{
    // strAmountSource is spliced in right after the Name attribute and leaves its Value open,
    // which is closed here: "><Value>38" becomes <Data Name="Input"><Value>38</Value></Data>. The
    // same source feeds the record and the coin request, so both hold one amount. The record and
    // the zeroed retry count have lower indexes than the requests, as the later decision works
    // from them.
    return "<StateAction Trigger=\"" + strTrigger + "\">" +
           PayoutStore(1, "CashTotalsReport/CashDispensedData/RequestedDispenseAmount",
                       "<Data Name=\"Input\"" + strAmountSource + "</Value></Data>") +
           PayoutStore(2, "DispenseRetryCount", PayoutData("Input", "0")) + PayoutItem(3, "Prepare", "") +
           PayoutRequest(4, "Coin", "<Data Name=\"ExtraData\"" + strAmountSource + "</Value></Data>") +
           PayoutRequest(5, "Note", PayoutData("ExtraData", "0")) + "</StateAction>";
}

// Both the note dispenser's answer and the recycler's detail lead to the Wait item. The retry
// neither stores the requested amount nor resets the count, which would lose the payout's history:
// with 38 asked and 30 paid, it asks for the stored 8. It asks the note dispenser for 0 again so
// that this one answers in the new round as well.
inline std::string PayoutTriggers()
{
    return PayoutStart("PAYOUT", " SourceType=\"EVENTPACKETPROPERTY\"><Value>Amount") +
           "<StateAction Trigger=\"DISPENSE_RETRY\">" +
           PayoutRequest(1, "Coin",
                         "<Data Name=\"ExtraData\" SourceType=\"DATASTORAGE\" Source=\"PersistedCashData\"><Value>"
                         "//PersistedCashData/DispenseRetryAmount</Value></Data>") +
           PayoutRequest(2, "Note", PayoutData("ExtraData", "0")) + "</StateAction>" +
           "<StateAction Trigger=\"PAY-NoteOut\">" + PayoutItem(1, "PayNote", "") + PayoutWait(2) +
           "</StateAction>" + "<StateAction Trigger=\"EVT_DISPENSE_DETAIL_RECEIVED\">" + PayoutWait(1) +
           "</StateAction>" + PayoutBook("DispenseChangeComplete") + PayoutBook("DispenseChangeFailed");
}

// Turns a device data packet whose DeviceCommand is one of the two results into the trigger of the
// same name, which is what starts the PayoutBook entries.
inline std::string PayoutFilters()
{
    std::string strTests;
    int nIndex = 0;
    for (const char* szCommand : {"DispenseChangeComplete", "DispenseChangeFailed"})
        strTests += "<EventFilterTest Index=\"" + std::to_string(++nIndex) +
                    "\"><FilterPropertyTest Name=\"DeviceCommand\"><Value>" + szCommand +
                    "</Value></FilterPropertyTest><TestFilter Index=\"1\"><TriggerResponse>" + szCommand +
                    "</TriggerResponse></TestFilter></EventFilterTest>";
    return "<StateTriggerFilterDef><TriggerFilters><EventPacketFilter PacketID=\"DEVICE_DATA_RECEIVED_PACKET_ID\">" +
           strTests + "</EventPacketFilter></TriggerFilters></StateTriggerFilterDef>";
}

// The value of the coins the table booked as dispensed (the current transaction's coin
// dispense detail in the persisted cash data's text).
inline long BookedCoinDetail(const std::string& strPersisted)
{
    // The match is literal: no white space between the tags, and "." does not cross a line break,
    // so an indented file would give 0. The lazy group stops at the first closing tag and keeps
    // other detail lists out.
    static const std::regex list("<CurrentTransaction><DispenserDetailList><DispensedDetail type=\"Coin\">(.*?)"
                                 "</DispensedDetail>");
    static const std::regex entry("<Denomination>([0-9]+)</Denomination><Count>([0-9]+)</Count>");
    std::smatch found;
    // 0 therefore means either no coin list or an empty one.
    if (!std::regex_search(strPersisted, found, list))
        return 0;
    // A named copy is needed because the regex iterators point into the string while the loop
    // runs.
    const std::string strEntries = found[1].str();
    long lValue = 0;
    // Each entry adds denomination times count: 20 x 1 and 10 x 1 give 30.
    for (auto it = std::sregex_iterator(strEntries.begin(), strEntries.end(), entry); it != std::sregex_iterator(); ++it)
        lValue += std::stol((*it)[1].str()) * std::stol((*it)[2].str());
    return lValue;
}

// Inserts before the last occurrence, which for a closing tag is the outermost one. If strBefore
// is absent the text stays unchanged and no error is reported.
inline void PayoutInsert(std::string& strText, const std::string& strBefore, const std::string& strWhat)
{
    const size_t nAt = strText.rfind(strBefore);
    if (nAt != std::string::npos)
        strText.insert(nAt, strWhat);
}

// CoinRecyclerLane::Texts with the note dispenser and the payout table.
inline std::map<std::string, std::string> Texts(const std::string& strPort, const std::string& strLibraryPrefix,
                                                const std::vector<std::string>& vBookings = {},
                                                const std::map<std::string, std::string>& moreItems = {},
                                                const std::string& strMoreTriggers = "")
{
    std::map<std::string, std::string> texts = CoinRecyclerLane::Texts(
        strPort, strLibraryPrefix, vBookings, "", moreItems, PayoutHandlers(), PayoutTriggers() + strMoreTriggers);
    // Three names tie these inserts together: "NoteOutEntry" links the device entry to the class
    // below, "TestCashDeviceFactory" links it to the factory, and "NoteOut" is the class the
    // PayNote handler calls.
    PayoutInsert(texts["DeviceConfig"], "<DeviceEntry name=\"UtilWorker\"",
                 CashBoardTree::Entry("NoteOutEntry", "TestCashDeviceFactory", "GetNewTestNoteDispenser"));
    PayoutInsert(texts["CashActions"], "</ClassFactory>",
                 "<Class><ClassName>NoteOut</ClassName><ClassFactoryName>NoteOutEntry</ClassFactoryName>"
                 "<FactoryLoaderName></FactoryLoaderName></Class>");
    // The prefix is joined directly to the file name, so it must end with its own separator, as
    // "..\Bin\" does.
    PayoutInsert(texts["FactoryConfig"], "</FactoryConfig>",
                 "<Factory name=\"TestCashDeviceFactory\"><LibraryPath>" + strLibraryPrefix +
                     "WendralTestDevices.dll</LibraryPath><ComponentClassFactory>CreateNewTestCashDeviceFactory"
                     "</ComponentClassFactory></Factory>");
    // Unlike the inserts above, this replaces the whole text under that key.
    texts["CashFilters"] = PayoutFilters();
    return texts;
}

} // namespace CoinRecyclerPayoutLane
