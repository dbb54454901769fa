// The configuration of a cash machine on the board path, shared by the in-process board
// tests and the lane-kill test: a timer thread, the security-module thread with its USB
// link child, the cash state device thread with the cash machine, a test coin acceptor,
// the device utility worker, the state utility worker (its factory "QuessaFactory" must be
// in the factory map) and a proxy to the security-module thread, and the persisted
// cash data ("PersistedCashData", saved at once). Port notices go to the machine through
// the table; each booking trigger (the coin acceptor yields a reply's bytes from 3 on as
// its trigger) counts itself in "/PersistedCashData/<trigger>" and may tell a thread
// "BOOKED-<trigger>" after that.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace CashBoardTree
{

inline std::string Child(const std::string& strName, const std::string& strLibrary, const std::string& strCreator,
                         const std::string& strInit, const std::string& strSubSystem = "Cash")
{
    return "<ChildThread UniqueName=\"" + strName + "\"><LibraryPath>" + strLibrary +
           "</LibraryPath><ComponentClassFactory>" + strCreator + "</ComponentClassFactory><InitializeString>" +
           strInit + "</InitializeString><SubSystemName>" + strSubSystem + "</SubSystemName></ChildThread>";
}

// A cash member's initialize string is its port id.
inline std::string Entry(const std::string& strName, const std::string& strFactory, const std::string& strMethod,
                         const std::string& strInit = "")
{
    return "<DeviceEntry name=\"" + strName + "\"><FactoryName>" + strFactory + "</FactoryName><FactoryMethod>" +
           strMethod + "</FactoryMethod><InitializeString>" + (strName == "CashMachine" ? "CashTable" : strInit) +
           "</InitializeString></DeviceEntry>";
}

// strMoreItems: further action items after the pass (Index 2 on).
inline std::string PassOn(const std::string& strTrigger, const std::string& strMoreItems = "")
{
    return "<StateAction Trigger=\"" + strTrigger +
           "\"><ActionItem Index=\"1\"><ActionRef>Process</ActionRef><ActionData><Data Name=\"EventPacket\" "
           "SourceType=\"STATEEVENTPACKET\"></Data></ActionData></ActionItem>" +
           strMoreItems + "</StateAction>";
}

// An action item that tells the thread strThread the packet id strPacketId.
inline std::string Tell(int nIndex, const std::string& strThread, const std::string& strPacketId)
{
    return "<ActionItem Index=\"" + std::to_string(nIndex) +
           "\"><ActionRef>Tell</ActionRef><ActionData><Data Name=\"ThreadId\"><Value>" + strThread +
           "</Value></Data><Data Name=\"MsgPacketID\"><Value>" + strPacketId + "</Value></Data></ActionData></ActionItem>";
}

// strTell: a thread told "BOOKED-<trigger>" after the count; empty for none. strMoreItems:
// further action items after those two (Index 3 on).
inline std::string Booking(const std::string& strTrigger, const std::string& strTell,
                           const std::string& strMoreItems = "")
{
    return "<StateAction Trigger=\"" + strTrigger +
           "\"><ActionItem Index=\"1\"><ActionRef>Count</ActionRef><ActionData><Data Name=\"ContainerName\"><Value>"
           "PersistedCashData</Value></Data><Data Name=\"XPathQuery\"><Value>/PersistedCashData/" +
           strTrigger + "</Value></Data></ActionData></ActionItem>" +
           (strTell.empty() ? std::string() : Tell(2, strTell, "BOOKED-" + strTrigger)) +
           strMoreItems + "</StateAction>";
}

// The threads under the tree's top list: strLibraryPrefix goes before each library name.
inline std::string CashThreads(const std::string& strLibraryPrefix)
{
    return Child("Clock", strLibraryPrefix + "torvik.dll", "CreateNewTimerThread", "") +
           Child("SecMod", strLibraryPrefix + "wendral.dll", "CreateNewSecurityModuleThread", "") +
           Child("Cash", strLibraryPrefix + "wendral.dll", "CreateNewStateDeviceThread", "CashMachine");
}

// The list below the cash thread: its children and its containers.
inline std::string CashList(const std::string& strChildren)
{
    return "<ThreadChildList UniqueName=\"Cash\">" + strChildren +
           "<DataStorageContainer><StorageName>CashDevicesData</StorageName></DataStorageContainer>"
           "<DataStorageContainer><StorageName>PersistedCashData</StorageName>"
           "<LoadPath>..\\Config\\PersistedCashData.xml</LoadPath>"
           "<PersistenceModel>Automatic</PersistenceModel></DataStorageContainer>"
           "<DataStorageContainer><StorageName>CashMachineTemplates</StorageName><ReadOnly>true</ReadOnly>"
           "</DataStorageContainer></ThreadChildList>";
}

// The lists below the two cash threads; strMoreCashChildren: further children of the cash
// thread.
inline std::string CashLists(const std::string& strLibraryPrefix, const std::string& strMoreCashChildren = "")
{
    return "<ThreadChildList UniqueName=\"SecMod\">" +
           Child("UsbLink", strLibraryPrefix + "torvik.dll", "CreateNewLinuxUsbThread", "Board") +
           "</ThreadChildList>" +
           CashList(Child("SecModProxy", strLibraryPrefix + "torvik.dll", "CreateNewProxyThread", "SecMod") +
                    strMoreCashChildren);
}

// "DeviceConfig", "CashActions", "CashTable", "CashFilters" and "CashDevices" by name.
// strMembers: the cash members' device entries and classes (default: the coin acceptor
// "CoinIn" without a port).
struct Members
{
    std::string strEntries = Entry("CoinInEntry", "TestCashDeviceFactory", "GetNewTestCoinAcceptor");
    std::string strClasses = "<Class><ClassName>CoinIn</ClassName><ClassFactoryName>CoinInEntry"
                             "</ClassFactoryName><FactoryLoaderName></FactoryLoaderName></Class>";
};

// strMoreHandlers and strMoreTriggers: further action handlers and triggers of "CMC_IDLE";
// moreItems: further action items of a booking trigger or of the device connect and
// disconnect triggers, by trigger.
inline std::map<std::string, std::string> CashTexts(const std::vector<std::string>& vBookings,
                                                    const Members& members = Members(),
                                                    const std::string& strTell = "",
                                                    const std::string& strMoreHandlers = "",
                                                    const std::string& strMoreTriggers = "",
                                                    const std::map<std::string, std::string>& moreItems = {})
{
    const std::string strDevices = "<DeviceConfig>" + Entry("CashMachine", "WendralFactory", "GetNewCashDeviceManager") +
                                   members.strEntries +
                                   Entry("UtilWorker", "WendralFactory", "GetNewDeviceUtilityWorker") +
                                   "</DeviceConfig>";
    const std::string strActions =
        "<StateActionDef><ActionMap><ActionHandler ActionID=\"Process\"><ClassName>Util</ClassName><Method>"
        "ProcessEventPacket</Method><Parameters><Parameter Name=\"EventPacket\"><DataType>EVENTPACKET</DataType>"
        "<DefaultValue></DefaultValue></Parameter></Parameters></ActionHandler>"
        "<ActionHandler ActionID=\"Count\"><ClassName>Utility</ClassName><Method>IncrementNumericValue</Method>"
        "<Parameters><Parameter Name=\"ContainerName\"><DataType>STRING</DataType><DefaultValue></DefaultValue>"
        "</Parameter><Parameter Name=\"XPathQuery\"><DataType>STRING</DataType><DefaultValue></DefaultValue>"
        "</Parameter><Parameter Name=\"Key\"><DataType>STRING</DataType><DefaultValue></DefaultValue></Parameter>"
        "<Parameter Name=\"Value\"><DataType>LONG</DataType><DefaultValue>1</DefaultValue></Parameter>"
        "<Parameter Name=\"Factor\"><DataType>LONG</DataType><DefaultValue>1</DefaultValue></Parameter>"
        "<Parameter Name=\"RootNode\"><DataType>BOOLEAN</DataType><DefaultValue>false</DefaultValue></Parameter>"
        "</Parameters></ActionHandler>"
        "<ActionHandler ActionID=\"Tell\"><ClassName>Utility</ClassName><Method>SendThreadMessage</Method>"
        "<Parameters><Parameter Name=\"ThreadId\"><DataType>STRING</DataType><DefaultValue></DefaultValue>"
        "</Parameter><Parameter Name=\"MsgPacketID\"><DataType>STRING</DataType><DefaultValue></DefaultValue>"
        "</Parameter><Parameter Name=\"SimpleData\"><DataType>STRING</DataType><DefaultValue></DefaultValue>"
        "</Parameter><Parameter Name=\"ForceMessageToFrontOfQueue\"><DataType>BOOLEAN</DataType><DefaultValue>"
        "false</DefaultValue></Parameter></Parameters></ActionHandler>" +
        strMoreHandlers + "</ActionMap>"
        "<ClassFactory><Class><ClassName>Util</ClassName><ClassFactoryName>UtilWorker"
        "</ClassFactoryName><FactoryLoaderName></FactoryLoaderName></Class>"
        "<Class><ClassName>Utility</ClassName><ClassFactoryName>CreateUtilityWorkerBase</ClassFactoryName>"
        "<FactoryLoaderName>QuessaFactory</FactoryLoaderName></Class>"
        "<Class><ClassName>CashManager</ClassName><ClassFactoryName>ROOT_DEVICE"
        "</ClassFactoryName><FactoryLoaderName></FactoryLoaderName></Class>"
        + members.strClasses + "</ClassFactory></StateActionDef>";
    const auto more = [&](const std::string& strTrigger) {
        auto itMore = moreItems.find(strTrigger);
        return itMore != moreItems.end() ? itMore->second : std::string();
    };
    std::string strTriggers = PassOn("QUOR_EVENT_DEVICE_CONNECTED", more("QUOR_EVENT_DEVICE_CONNECTED")) +
                              PassOn("QUOR_EVENT_DEVICE_DISCONNECTED", more("QUOR_EVENT_DEVICE_DISCONNECTED")) +
                              strMoreTriggers;
    for (const std::string& strBooking : vBookings)
        strTriggers += Booking(strBooking, strTell, more(strBooking));
    const std::string strTable = "<StateProcessingRoot><StateTable Name=\"CashTable\" ActionMap=\"CashActions\" "
                                 "InitialState=\"CMC_IDLE\" TriggerFilterName=\"CashFilters\">"
                                 "<State Name=\"CMC_IDLE\"><StateTriggers>" +
                                 strTriggers + "</StateTriggers></State></StateTable></StateProcessingRoot>";
    return {
        {"DeviceConfig", strDevices},
        {"CashActions", strActions},
        {"CashTable", strTable},
        {"CashFilters", "<StateTriggerFilterDef><TriggerFilters/></StateTriggerFilterDef>"},
        {"CashDevices", "<CashDevices><CassetteDefinition><CassetteMap id=\"USCoins\" Type=\"Coin\" "
                        "Currency=\"USD\" MaxDispense=\"50\"/></CassetteDefinition></CashDevices>"},
    };
}

// An action handler of the table with its parameters (name, data type).
inline std::string Handler(const std::string& strId, const std::string& strClass, const std::string& strMethod,
                           const std::vector<std::pair<std::string, std::string>>& vParameters)
{
    std::string strAction = "<ActionHandler ActionID=\"" + strId + "\"><ClassName>" + strClass +
                            "</ClassName><Method>" + strMethod + "</Method><Parameters>";
    for (const auto& parameter : vParameters)
        strAction += "<Parameter Name=\"" + parameter.first + "\"><DataType>" + parameter.second +
                     "</DataType><DefaultValue></DefaultValue></Parameter>";
    return strAction + "</Parameters></ActionHandler>";
}

// A trigger whose one action gets the data given: a value, "*" for the trigger's packet,
// or "@name" for the packet's property of that name.
inline std::string Act(const std::string& strTrigger, const std::string& strAction,
                            const std::vector<std::pair<std::string, std::string>>& vData)
{
    std::string strItem = "<StateAction Trigger=\"" + strTrigger + "\"><ActionItem Index=\"1\"><ActionRef>" +
                          strAction + "</ActionRef><ActionData>";
    for (const auto& data : vData)
        strItem += data.second == "*" ? "<Data Name=\"" + data.first + "\" SourceType=\"STATEEVENTPACKET\"></Data>"
                   : data.second.compare(0, 1, "@") == 0
                       ? "<Data Name=\"" + data.first + "\" SourceType=\"EVENTPACKETPROPERTY\"><Value>" +
                             data.second.substr(1) + "</Value></Data>"
                       : "<Data Name=\"" + data.first + "\"><Value>" + data.second + "</Value></Data>";
    return strItem + "</ActionData></ActionItem></StateAction>";
}

// A request to every acceptor through the cash machine.
inline std::string AcceptorRequest(const std::string& strTrigger, const std::string& strRequest)
{
    return Act(strTrigger, "Request",
                           {{"Media", ""}, {"DeviceClass", ""}, {"FunctionSpecifier", "ACCEPTOR_AND_DONT_CARE"},
                            {"Request", strRequest}, {"ExtraData", ""}});
}

// The board's coin and note acceptors, "CoinIn" and "NoteIn", as the cash members.
inline Members AcceptorMembers()
{
    Members members;
    members.strEntries = Entry("CoinInEntry", "WendralFactory", "GetNewGenericCoinAcceptor") +
                         Entry("NoteInEntry", "WendralFactory", "GetNewGenericNoteAcceptor");
    members.strClasses = "<Class><ClassName>CoinIn</ClassName><ClassFactoryName>CoinInEntry</ClassFactoryName>"
                         "<FactoryLoaderName></FactoryLoaderName></Class>"
                         "<Class><ClassName>NoteIn</ClassName><ClassFactoryName>NoteInEntry</ClassFactoryName>"
                         "<FactoryLoaderName></FactoryLoaderName></Class>";
    return members;
}

// The acceptors' handlers: "Update" (the machine's "UpdateStatus") and "Request" (its
// "SendCashDeviceRequest").
inline std::string AcceptorHandlers()
{
    return Handler("Update", "CashManager", "UpdateStatus", {{"EventPacket", "EVENTPACKET"}, {"DeviceState", "STRING"}}) +
           Handler("Request", "CashManager", "SendCashDeviceRequest",
                   {{"Media", "STRING"}, {"DeviceClass", "STRING"}, {"FunctionSpecifier", "STRING"},
                    {"Request", "STRING"}, {"ExtraData", "STRING"}});
}

// Each status reply is judged with "UpdateStatus" in the normal state.
inline std::string StatusUpdate()
{
    return Act("EVT_DEVICE_STATUS", "Update", {{"EventPacket", "*"}, {"DeviceState", "DEVICE_NORMAL"}});
}

// A tender ("CashCollected") reaches the table by its packet id.
constexpr const char* kTenderTrigger = "DEVICE_DATA_RECEIVED_PACKET_ID";

} // namespace CashBoardTree
