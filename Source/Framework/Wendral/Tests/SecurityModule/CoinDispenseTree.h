// The cash table of the coin dispense tests on the board path, shared by the in-process
// board test and the killed-lane test: at start-up the module's version reply asks the
// coin dispenser for its status, which (judged at initialisation) identifies it; a
// dispense records the amount asked and a retry count of 0, prepares both dispensers, asks
// them, starts the coin dispense time-out (1010) and waits; statuses, details, the note
// dispenser's payment and timers are judged and the machine decides, a retry it starts
// asks the coin dispenser for the rest on record; the machine's report is booked
// ("UpdateDispenseTotal"), counted in "/PersistedCashData/DispenseEnded", handed to the
// tree's top thread, and the table goes back to idle.
#pragma once

#include <string>
#include <vector>

#include "CashBoardTree.h"

namespace CoinDispenseTree
{

// Coin cassettes 25, 10, 5 and 1 (the board's layout leaves 5 out); the acceptors' tokens.
// The test's options carry no currency, so neither do the maps.
inline const char* const kDispenserDevices =
    "<CashDevices><TokenDefinition>"
    "<TokenMap id='Coins' Type='Coin'>"
    "<Token id='0x21'><Enabled>true</Enabled><Value>25</Value><Display>25c</Display>"
    "<EnableCommand>01</EnableCommand></Token></TokenMap>"
    "<TokenMap id='Notes' Type='Note'>"
    "<Token id='0x08'><Enabled>true</Enabled><Value>100</Value><Display>$1</Display>"
    "<EnableCommand>01</EnableCommand></Token></TokenMap>"
    "</TokenDefinition><CassetteDefinition>"
    "<CassetteMap id='Coins' Type='Coin' Factor='1' DirectFactor='1' MaxDispense='99'>"
    "<Cassette id='Q'><Enabled>true</Enabled><Value>25</Value></Cassette>"
    "<Cassette id='D'><Enabled>true</Enabled><Value>10</Value></Cassette>"
    "<Cassette id='N'><Enabled>true</Enabled><Value>5</Value></Cassette>"
    "<Cassette id='P'><Enabled>true</Enabled><Value>1</Value></Cassette>"
    "</CassetteMap></CassetteDefinition></CashDevices>";

// strData goes in unescaped and must be empty or a run of finished Data elements from Value,
// Property or Packet. nIndex is written as given, so the caller keeps the numbers of one trigger's
// items consecutive.
inline std::string Item(int nIndex, const std::string& strAction, const std::string& strData)
{
    return "<ActionItem Index=\"" + std::to_string(nIndex) + "\"><ActionRef>" + strAction + "</ActionRef><ActionData>" +
           strData + "</ActionData></ActionItem>";
}

// A literal, written without a SourceType. An empty strValue still yields a Value element, as with
// "TimerId" in CommonTriggers. Neither argument is escaped, so a '<' or '&' would break the
// table's document.
inline std::string Value(const std::string& strName, const std::string& strValue)
{
    return "<Data Name=\"" + strName + "\"><Value>" + strValue + "</Value></Data>";
}

// strProperty is the name of a property, not its content: the value comes from the packet that
// fired the trigger. Property("Input", "Amount") fills the action's "Input" from the packet's
// "Amount".
inline std::string Property(const std::string& strName, const std::string& strProperty)
{
    return "<Data Name=\"" + strName + "\" SourceType=\"EVENTPACKETPROPERTY\"><Value>" + strProperty +
           "</Value></Data>";
}

// Hands over the triggering packet itself, so there is no Value element. The parameter of that
// name has to be declared as EVENTPACKET, as "EventPacket" is in DispenseHandlers.
inline std::string Packet(const std::string& strName)
{
    return "<Data Name=\"" + strName + "\" SourceType=\"STATEEVENTPACKET\"></Data>";
}

// strState must be one of the State names written by DispenseTable. The lists built here put this
// item last, after the work that belongs to the state being left.
inline std::string Goto(int nIndex, const std::string& strState)
{
    return Item(nIndex, "Goto",
                Value("StateName", strState) + Value("StackState", "false") + Value("BaseState", "true") +
                    Value("ClearStack", "false") + Value("ExitProcessing", "false"));
}

// strExtra is a finished Data element rather than text, so the caller also picks where the amount
// comes from: a literal (Value), the packet (Property) or, for a retry, the data storage.
// strMedia, "Coin" or "Note", picks the dispenser.
inline std::string Request(int nIndex, const std::string& strMedia, const std::string& strRequest,
                    const std::string& strExtra)
{
    return Item(nIndex, "Request",
                Value("Media", strMedia) + Value("DeviceClass", "") + Value("FunctionSpecifier", "DISPENSER_AND_DONT_CARE") +
                    Value("Request", strRequest) + strExtra);
}

// strItems may hold several items run together. Nothing is renumbered here, so whoever appends one
// continues the count, as Decide(2) does after an item 1.
inline std::string Action(const std::string& strTrigger, const std::string& strItems)
{
    return "<StateAction Trigger=\"" + strTrigger + "\">" + strItems + "</StateAction>";
}

// The machine decides; a retry it starts (2) is told to the thread.
inline std::string Decide(int nIndex)
{
    // Written out by hand because Item has no place for the ActionResp. Only result 2 has a
    // follow-up: "Tell" sends DISPENSE_RETRY to the thread "Cash", whose wait state has a trigger
    // of that name that sends the new requests. With another result the item adds nothing.
    return "<ActionItem Index=\"" + std::to_string(nIndex) +
           "\"><ActionRef>Wait</ActionRef><ActionData/><ActionResp><PostActionResp Result=\"2\"><ActionRef>Tell"
           "</ActionRef><ActionData>" +
           Value("ThreadId", "Cash") + Value("MsgPacketID", "DISPENSE_RETRY") +
           "</ActionData></PostActionResp></ActionResp></ActionItem>";
}

// A single shot: repeat duration 0 and count 1. strMs is put in as text but the handler declares
// "Duration" as LONG, so it must be a plain whole number.
inline std::string Timer1010(int nIndex, const std::string& strMs)
{
    return Item(nIndex, "SetTimer",
                Value("TimerID", "1010") + Value("Duration", strMs) + Value("RepeatDuration", "0") +
                    Value("RepeatCount", "1"));
}

// Every state has these triggers through CommonTriggers, so a report is booked even if it arrives
// at start-up or when the table is already idle. Because of the final Goto, a report during
// CMC_INIT also takes the table to idle before the dispenser has been identified.
inline std::string Book(const std::string& strTrigger)
{
    // The amount and the three details are read from the report's own properties; the collected
    // amount is a fixed 0 and the position details are empty. The order matters to a test watching
    // "DispenseEnded": booking and forwarding are items 1 and 2, the count is item 3, so a raised
    // count comes after both.
    return Action(strTrigger, Item(1, "Book",
                                   Property("DispenseAmt", "DispensedActual") + Value("CollectAmt", "0") +
                                       Property("CoinDispenseDetail", "CoinDispenseDetail") +
                                       Property("NoteDispenseDetail", "NoteDispenseDetail") +
                                       Property("NoteRejectDetail", "NoteRejectDetail") + Value("CoinPositionDetail", "") +
                                       Value("NotePositionDetail", "")) +
                                  Item(2, "Forward", Value("ThreadId", "Top") + Packet("EventPacket") +
                                                         Value("AssumeSourceName", "false")) +
                                  Item(3, "Count", Value("ContainerName", "PersistedCashData") +
                                                       Value("XPathQuery", "/PersistedCashData/DispenseEnded")) +
                                  Goto(4, "CMC_IDLE"));
}

// The triggers every state has: port notices, timers, statuses and late details.
inline std::string CommonTriggers(const std::string& strStatusState, bool bDecide)
{
    // Index 2 fits because the triggers that take it have exactly one item before it. The event is
    // therefore judged first and the machine decides on the updated state. With bDecide false the
    // string is empty and the triggers keep their single item.
    const std::string strDecide = bDecide ? Decide(2) : "";
    // strStatusState becomes the "DeviceState" of "Update", so the same status packet is judged as
    // DEVICE_INITIALIZE at start-up and as DEVICE_NORMAL later. The two port notices are passed on
    // without a decision, even in the wait state.
    return CashBoardTree::PassOn("QUOR_EVENT_DEVICE_CONNECTED") + CashBoardTree::PassOn("QUOR_EVENT_DEVICE_DISCONNECTED") +
           Action("QUOR_EVENT_TIMER_TRIGGERED", Item(1, "Timer", Value("TimerId", "") + Packet("EventPacket")) + strDecide) +
           Action("EVT_DEVICE_STATUS",
                  Item(1, "Update", Packet("EventPacket") + Value("DeviceState", strStatusState)) + strDecide) +
           Action("EVT_DISPENSE_DETAIL_RECEIVED", Item(1, "Detail", "") + strDecide) + Book("DispenseChangeComplete") +
           Book("DispenseChangeFailed") + Book("DispenseChangeSettled");
}

// The items that start a dispense, from index nFirst: the amount on record (strAmount,
// the "Input" data), the two requests (strCoin and strNote, their "ExtraData"), the
// time-out and the wait.
inline std::string StartDispense(int nFirst, const std::string& strAmount, const std::string& strCoin,
                                 const std::string& strNote, const std::string& strTimeoutMs)
{
    // Seven items: with nFirst = 1 the stores are 1 and 2, Prepare 3, the coin request 4, the note
    // request 5, the timer 6 and the state change 7; anything a caller appends starts at nFirst +
    // 7. Amount and retry count are stored before the requests go out, so that replies and
    // decisions meet this dispense's record and not the previous one's.
    return Item(nFirst, "Store",
                Value("ContainerName", "PersistedCashData") +
                    Value("XPathQuery", "//PersistedCashData/CashTotalsReport/CashDispensedData/RequestedDispenseAmount") +
                    strAmount + Value("RootNode", "false")) +
           Item(nFirst + 1, "Store",
                Value("ContainerName", "PersistedCashData") +
                    Value("XPathQuery", "//PersistedCashData/DispenseRetryCount") + Value("Input", "0") +
                    Value("RootNode", "false")) +
           Item(nFirst + 2, "Prepare", "") + Request(nFirst + 3, "Coin", "Dispense", strCoin) +
           Request(nFirst + 4, "Note", "Dispense", strNote) + Timer1010(nFirst + 5, strTimeoutMs) +
           Goto(nFirst + 6, "CMC_WAIT_FOR_DISPENSE_RESPONSES");
}

// strMoreInitAndIdle: further triggers of the start-up and idle states.
inline std::string DispenseTable(const std::string& strTimeoutMs, const std::string& strMoreInitAndIdle = "")
{
    // The way out of start-up has two steps: the version reply sends the status request, and the
    // identified model, found when that status is judged, moves the table to idle. There is no
    // "DISPENSE" trigger here, so unless strMoreInitAndIdle adds one, a dispense asked for too
    // early starts nothing.
    const std::string strInit =
        CommonTriggers("DEVICE_INITIALIZE", false) + strMoreInitAndIdle +
        Action("CAD_SYSTEM_VERSION_RECV", Request(1, "Coin", "RequestDeviceStatus", Value("ExtraData", ""))) +
        Action("CAD_COIN_DISPENSER_MODEL_IDENTIFIED", Goto(1, "CMC_IDLE"));
    // The "DISPENSE" packet must carry three properties: "Amount" for the record, and "CoinAmount"
    // and "NoteAmount" for the two requests. The parts are sent as they come and are not compared
    // with the total. "STATUS" lets a test ask for a status at will, which is then judged as
    // DEVICE_NORMAL.
    const std::string strIdle =
        CommonTriggers("DEVICE_NORMAL", false) +
        Action("DISPENSE", StartDispense(1, Property("Input", "Amount"), Property("ExtraData", "CoinAmount"),
                                         Property("ExtraData", "NoteAmount"), strTimeoutMs)) +
        strMoreInitAndIdle +
        Action("STATUS", Request(1, "Coin", "RequestDeviceStatus", Value("ExtraData", "")));
    // A retry reads its coin amount from storage when the trigger fires, asks the notes for 0 and
    // sets timer 1010 again with the same duration. It neither rewrites the requested amount nor
    // resets the retry count, since both belong to the whole dispense, and it needs no Goto
    // because the table stays in this state. "DISPENSE" is absent, so a second one is not started
    // while the first is open.
    const std::string strWait =
        CommonTriggers("DEVICE_NORMAL", true) + Action("PAY-NoteOut", Item(1, "PayNote", "") + Decide(2)) +
        Action("DISPENSE_RETRY",
               Request(1, "Coin", "Dispense",
                       "<Data Name=\"ExtraData\" SourceType=\"DATASTORAGE\" Source=\"PersistedCashData\"><Value>"
                       "//PersistedCashData/DispenseRetryAmount</Value></Data>") +
                   Request(2, "Note", "Dispense", Value("ExtraData", "0")) + Timer1010(3, strTimeoutMs));
    // The three State names are also the targets given to Goto, and InitialState repeats the
    // first; a rename has to reach them all.
    return "<StateProcessingRoot><StateTable Name=\"CashTable\" ActionMap=\"CashActions\" InitialState=\"CMC_INIT\" "
           "TriggerFilterName=\"CashFilters\">"
           "<State Name=\"CMC_INIT\"><StateTriggers>" +
           strInit + "</StateTriggers></State><State Name=\"CMC_IDLE\"><StateTriggers>" + strIdle +
           "</StateTriggers></State><State Name=\"CMC_WAIT_FOR_DISPENSE_RESPONSES\"><StateTriggers>" + strWait +
           "</StateTriggers></State></StateTable></StateProcessingRoot>";
}

// The machine's reports reach the table by their command.
inline std::string DispenseFilters()
{
    // The tests are numbered 1 to 3 in list order. The command text is used twice, as the value
    // "DeviceCommand" is compared with and as the trigger that is raised, so it has to equal the
    // trigger names given to Book in CommonTriggers.
    std::string strTests;
    int nIndex = 1;
    for (const char* szCommand : {"DispenseChangeComplete", "DispenseChangeFailed", "DispenseChangeSettled"})
    {
        strTests += "<EventFilterTest Index=\"" + std::to_string(nIndex++) +
                    "\"><FilterPropertyTest Name=\"DeviceCommand\"><Value>" + szCommand +
                    "</Value></FilterPropertyTest><TestFilter Index=\"1\"><TriggerResponse>" + szCommand +
                    "</TriggerResponse></TestFilter></EventFilterTest>";
    }
    // The filter applies to packets with this one ID; a report under another ID would not be
    // turned into its trigger by these tests.
    return "<StateTriggerFilterDef><TriggerFilters><EventPacketFilter PacketID=\"DEVICE_DATA_RECEIVED_PACKET_ID\">" +
           strTests + "</EventPacketFilter></TriggerFilters></StateTriggerFilterDef>";
}

// Ties the action names used in the table to a member, a method and its parameters. The parameter
// names are the Data names written by the helpers above, so they must be spelled alike in both
// places; values written as text, such as "1010", are declared LONG here.
inline std::string DispenseHandlers()
{
    using CashBoardTree::Handler;
    return CashBoardTree::AcceptorHandlers() +
           Handler("Timer", "CashManager", "ProcessTimerEvent", {{"TimerId", "STRING"}, {"EventPacket", "EVENTPACKET"}}) +
           Handler("Forward", "Utility", "ForwardThreadMessage",
                   {{"ThreadId", "STRING"}, {"EventPacket", "EVENTPACKET"}, {"AssumeSourceName", "BOOLEAN"}}) +
           Handler("Detail", "CoinOut", "UpdateDispenseDetail", {}) + Handler("PayNote", "NoteOut", "Pay", {}) +
           Handler("Wait", "CashManager", "DefaultWaitForDispenseResponse", {}) +
           Handler("Prepare", "CashManager", "PrepareForDispense", {}) +
           Handler("Store", "Utility", "CopyStorageData",
                   {{"ContainerName", "STRING"}, {"XPathQuery", "STRING"}, {"Input", "STRING"}, {"RootNode", "BOOLEAN"}}) +
           Handler("SetTimer", "Utility", "SetStateTimer",
                   {{"TimerID", "LONG"}, {"Duration", "LONG"}, {"RepeatDuration", "LONG"}, {"RepeatCount", "LONG"}}) +
           Handler("Goto", "Utility", "GotoState",
                   {{"StateName", "STRING"}, {"StackState", "BOOLEAN"}, {"BaseState", "BOOLEAN"},
                    {"ClearStack", "BOOLEAN"}, {"ExitProcessing", "BOOLEAN"}}) +
           Handler("Book", "CashManager", "UpdateDispenseTotal",
                   {{"DispenseAmt", "LONG"}, {"CollectAmt", "LONG"}, {"CoinDispenseDetail", "STRING"},
                    {"NoteDispenseDetail", "STRING"}, {"NoteRejectDetail", "STRING"}, {"CoinPositionDetail", "STRING"},
                    {"NotePositionDetail", "STRING"}});
}

// Adds the two dispensers to the acceptors' members with +=, so those stay in place for the
// handlers taken from AcceptorHandlers. The coin dispenser comes from WendralFactory and the note
// dispenser from the test factory, which lets a test drive the "PAY-NoteOut" path.
inline CashBoardTree::Members DispenserMembers()
{
    CashBoardTree::Members members = CashBoardTree::AcceptorMembers();
    members.strEntries += CashBoardTree::Entry("CoinOutEntry", "WendralFactory", "GetNewGenericCoinDispenser") +
                          CashBoardTree::Entry("NoteOutEntry", "TestCashDeviceFactory", "GetNewTestNoteDispenser");
    // ClassName is the name the handlers address ("CoinOut", "NoteOut"), and ClassFactoryName must
    // repeat the name of the entry added just before; the chain from action to device runs through
    // both.
    members.strClasses += "<Class><ClassName>CoinOut</ClassName><ClassFactoryName>CoinOutEntry</ClassFactoryName>"
                          "<FactoryLoaderName></FactoryLoaderName></Class>"
                          "<Class><ClassName>NoteOut</ClassName><ClassFactoryName>NoteOutEntry</ClassFactoryName>"
                          "<FactoryLoaderName></FactoryLoaderName></Class>";
    return members;
}

} // namespace CoinDispenseTree
