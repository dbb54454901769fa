// The cash table of the note dispense tests on the board path: the board's coin dispenser
// and note dispenser (the real device classes) as the machine's members. At start-up
// ("START") the note dispenser is asked for its status; a clean status asks for its
// diagnostic, whose reply initialises it and the table goes idle. A dispense records the
// amount, prepares both dispensers, asks the coin dispenser for the coin part and the
// note dispenser for the note part and waits; the note dispenser's replies reach its
// handlers, the machine decides after the dispense response and after timers, a retry
// asks the notes for nothing, and the machine's report is booked ("UpdateDispenseTotal"),
// counted in "/PersistedCashData/DispenseEnded" and handed to the tree's top thread.
#pragma once

#include <string>

#include "CoinDispenseTree.h"

namespace NoteDispenseTree
{

using namespace CoinDispenseTree;

// Notes 'A' = 500 and 'B' = 2000; one coin cassette.
inline const char* const kNoteDevices =
    "<CashDevices><CassetteDefinition>"
    "<CassetteMap id='Coins' Type='Coin' Factor='1' DirectFactor='1' MaxDispense='99'>"
    "<Cassette id='Q'><Enabled>true</Enabled><Value>25</Value></Cassette></CassetteMap>"
    "<CassetteMap id='Notes' Type='Note'>"
    "<Cassette id='A'><Enabled>true</Enabled><Value>500</Value><Display>$5</Display></Cassette>"
    "<Cassette id='B'><Enabled>true</Enabled><Value>2000</Value><Display>$20</Display></Cassette>"
    "</CassetteMap></CassetteDefinition></CashDevices>";

// A trigger whose handler gets the trigger's packet and the phase.
inline std::string Judge(const std::string& strTrigger, const std::string& strHandler, const std::string& strPhase,
                         const std::string& strAfter = "")
{
    return Action(strTrigger, Item(1, strHandler, Packet("EventPacket") + Value("DeviceState", strPhase)) + strAfter);
}

// strMoreInitAndIdle: further triggers of the start-up and idle states; with
// bStartOnConnect the note dispenser is asked for its status when the port connects and
// for its diagnostic whenever the table goes idle (a restarted lane may start a dispense
// the board repeats before its start-up ends); and a dispense response outside the wait
// (the board repeating the answer to a lane restarted mid-dispense) is booked against the
// dispense on record, whose coin part is 0 in these tests.
inline std::string NoteTable(const std::string& strCoinTimeoutMs, const std::string& strMoreInitAndIdle = "",
                             bool bStartOnConnect = false)
{
    const std::string strPorts =
        CashBoardTree::PassOn("QUOR_EVENT_DEVICE_CONNECTED") + CashBoardTree::PassOn("QUOR_EVENT_DEVICE_DISCONNECTED");
    const std::string strAskStatus = Request(1, "Note", "RequestDeviceStatus", Value("ExtraData", ""));
    const std::string strInitPorts =
        bStartOnConnect
            ? Action("QUOR_EVENT_DEVICE_CONNECTED",
                     Item(1, "Process", Packet("EventPacket")) +
                         Request(2, "Note", "RequestDeviceStatus", Value("ExtraData", ""))) +
                  CashBoardTree::PassOn("QUOR_EVENT_DEVICE_DISCONNECTED")
            : strPorts;
    const std::string strTimer = Action("QUOR_EVENT_TIMER_TRIGGERED", Item(1, "Timer", Value("TimerId", "") + Packet("EventPacket")));
    const std::string strOnRecord =
        bStartOnConnect ? Judge("EVT_DISPENSE_RESPONSE", "NoteResponse", "DEVICE_NORMAL",
                                Request(2, "Coin", "Dispense", Value("ExtraData", "0")) + Decide(3))
                        : "";
    const std::string strInit =
        strInitPorts + strTimer + strMoreInitAndIdle + strOnRecord +
        (bStartOnConnect ? Book("DispenseChangeComplete") + Book("DispenseChangeFailed") : "") +
        Action("START", strAskStatus) +
        Judge("EVT_DEVICE_STATUS", "Update", "DEVICE_INITIALIZE") +
        Judge("EVT_DEVICE_BUSY", "NoteBusy", "DEVICE_INITIALIZE") +
        Judge("EVT_DEVICE_CONFIG_DETAIL", "NoteConfig", "DEVICE_RESPONSE", Goto(2, "CMC_IDLE"));
    const std::string strIdle =
        strPorts + strTimer + Book("DispenseChangeComplete") + Book("DispenseChangeFailed") +
        Book("DispenseChangeSettled") + Judge("EVT_DEVICE_STATUS", "Update", "DEVICE_NORMAL") +
        Judge("EVT_DEVICE_CONFIG_DETAIL", "NoteConfig", "DEVICE_NORMAL") +
        Judge("EVT_DEVICE_UNSOLICITED_STATUS", "NoteUnsolicited", "DEVICE_NORMAL") + strMoreInitAndIdle + strOnRecord +
        (bStartOnConnect ? Action("Auto", Request(1, "Note", "RequestDispenseStatus", Value("ExtraData", ""))) : "") +
        Action("DISPENSE", StartDispense(1, Property("Input", "Amount"), Property("ExtraData", "CoinAmount"),
                                         Property("ExtraData", "NoteAmount"), strCoinTimeoutMs));
    const std::string strWait =
        strPorts + Action("QUOR_EVENT_TIMER_TRIGGERED",
                          Item(1, "Timer", Value("TimerId", "") + Packet("EventPacket")) + Decide(2)) +
        Book("DispenseChangeComplete") + Book("DispenseChangeFailed") +
        Judge("EVT_DEVICE_STATUS", "Update", "DEVICE_NORMAL", Decide(2)) +
        Judge("EVT_DISPENSE_RESPONSE", "NoteResponse", "DEVICE_NORMAL", Decide(2)) +
        Action("EVT_DEVICE_COMMAND_REJECT", Item(1, "NoteReject", Packet("EventPacket"))) +
        Judge("EVT_DEVICE_UNSOLICITED_STATUS", "NoteUnsolicited", "DEVICE_NORMAL") +
        Action("DISPENSE_RETRY",
               Request(1, "Coin", "Dispense",
                       "<Data Name=\"ExtraData\" SourceType=\"DATASTORAGE\" Source=\"PersistedCashData\"><Value>"
                       "//PersistedCashData/DispenseRetryAmount</Value></Data>") +
                   Request(2, "Note", "Dispense", Value("ExtraData", "0")) + Timer1010(3, strCoinTimeoutMs));
    return "<StateProcessingRoot><StateTable Name=\"CashTable\" ActionMap=\"CashActions\" InitialState=\"CMC_INIT\" "
           "TriggerFilterName=\"CashFilters\">"
           "<State Name=\"CMC_INIT\"><StateTriggers>" +
           strInit + "</StateTriggers></State><State Name=\"CMC_IDLE\"><StateTriggers>" + strIdle +
           "</StateTriggers></State><State Name=\"CMC_WAIT_FOR_DISPENSE_RESPONSES\"><StateTriggers>" + strWait +
           "</StateTriggers></State></StateTable></StateProcessingRoot>";
}

inline std::string NoteHandlers()
{
    using CashBoardTree::Handler;
    const std::vector<std::pair<std::string, std::string>> vJudged{{"EventPacket", "EVENTPACKET"},
                                                                   {"DeviceState", "STRING"}};
    return CashBoardTree::AcceptorHandlers() +
           Handler("Timer", "CashManager", "ProcessTimerEvent", {{"TimerId", "STRING"}, {"EventPacket", "EVENTPACKET"}}) +
           Handler("Forward", "Utility", "ForwardThreadMessage",
                   {{"ThreadId", "STRING"}, {"EventPacket", "EVENTPACKET"}, {"AssumeSourceName", "BOOLEAN"}}) +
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
                    {"NotePositionDetail", "STRING"}}) +
           Handler("NoteBusy", "CashManager", "DeviceBusy", vJudged) +
           Handler("NoteConfig", "CashManager", "ConfigResponse", vJudged) +
           Handler("NoteUnsolicited", "CashManager", "UnsolicitedStatus", vJudged) +
           Handler("NoteResponse", "CashManager", "DispenseResponse", vJudged) +
           Handler("NoteReject", "CashManager", "CommandReject", {{"EventPacket", "EVENTPACKET"}});
}

inline CashBoardTree::Members NoteMembers()
{
    CashBoardTree::Members members;
    members.strEntries = CashBoardTree::Entry("CoinOutEntry", "WendralFactory", "GetNewGenericCoinDispenser") +
                         CashBoardTree::Entry("NoteOutEntry", "WendralFactory", "GetNewOrrinMultimediaDispenser");
    members.strClasses = "<Class><ClassName>CoinOut</ClassName><ClassFactoryName>CoinOutEntry</ClassFactoryName>"
                         "<FactoryLoaderName></FactoryLoaderName></Class>"
                         "<Class><ClassName>NoteOut</ClassName><ClassFactoryName>NoteOutEntry</ClassFactoryName>"
                         "<FactoryLoaderName></FactoryLoaderName></Class>";
    return members;
}

} // namespace NoteDispenseTree
