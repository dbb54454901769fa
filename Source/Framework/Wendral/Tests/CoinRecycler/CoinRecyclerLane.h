// The configuration of a lane with the coin recycler, shared by the lane tests and the
// benchmark: the timer thread, the cash device thread with the cash machine and the
// recycler ("Coins", the test maker with short reply waits) on the port strPort, its comm
// thread "CoinLink" with the exchange framer (MOD255 over the whole frame). The table hands
// the port's notices to the machine, asks the machine for the coin devices' status once
// the port is connected and on "ASK-STATUS", and hands fired timers to the machine.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "SecurityModule/CashBoardTree.h"

namespace CoinRecyclerLane
{

inline std::string RecyclerCommEntry(const std::string& strPort)
{
    return "<CommEntry name=\"CoinLink\"><CommHandlerFactoryMethod>GetNewAsyncCommRS232IO</CommHandlerFactoryMethod>"
           "<Parameters><FileName>" +
           strPort +
           "</FileName><SerialParameters><BaudRate>9600</BaudRate></SerialParameters></Parameters>"
           "<BinaryTransformer><FactoryName>DeviceTransformers</FactoryName><TransformerName>"
           "MoneyControlsCoinRecyclerCommTransformer</TransformerName><InitializeString>"
           "checksumtype=MOD255;includeetxinchecksum=Y</InitializeString></BinaryTransformer></CommEntry>";
}

inline std::string RecyclerFactoryConfig(const std::string& strLibraryPrefix)
{
    return "<FactoryConfig>"
           "<Factory name=\"WendralFactory\"><LibraryPath>" + strLibraryPrefix + "wendral.dll</LibraryPath>"
           "<ComponentClassFactory>CreateNewWendralFactory</ComponentClassFactory></Factory>"
           "<Factory name=\"DeviceTransformers\"><LibraryPath>" + strLibraryPrefix + "wendral.dll</LibraryPath>"
           "<ComponentClassFactory>CreateDeviceCommTransformersFactory</ComponentClassFactory></Factory>"
           "<Factory name=\"TestCoinRecyclerFactory\"><LibraryPath>" + strLibraryPrefix + "WendralTestDevices.dll</LibraryPath>"
           "<ComponentClassFactory>CreateNewTestCoinRecyclerFactory</ComponentClassFactory></Factory>"
           "<Factory name=\"QuessaFactory\"><LibraryPath>" + strLibraryPrefix + "quessa.dll</LibraryPath>"
           "<ComponentClassFactory>CreateNewQuessaFactory</ComponentClassFactory></Factory>"
           "</FactoryConfig>";
}

// The table's status request: every coin member that is acceptor and dispenser.
const char kAskHandler[] =
    "<ActionHandler ActionID=\"Ask\"><ClassName>CashManager</ClassName><Method>SendCashDeviceRequest</Method>"
    "<Parameters><Parameter Name=\"Media\"><DataType>STRING</DataType><DefaultValue>Coin</DefaultValue></Parameter>"
    "<Parameter Name=\"DeviceClass\"><DataType>STRING</DataType><DefaultValue></DefaultValue></Parameter>"
    "<Parameter Name=\"FunctionSpecifier\"><DataType>STRING</DataType><DefaultValue>ACCEPTOR_AND_DISPENSER"
    "</DefaultValue></Parameter>"
    "<Parameter Name=\"Request\"><DataType>STRING</DataType><DefaultValue>RequestDeviceStatus</DefaultValue>"
    "</Parameter><Parameter Name=\"ExtraData\"><DataType>STRING</DataType><DefaultValue></DefaultValue></Parameter>"
    "</Parameters></ActionHandler>";
const char kAskTrigger[] = "<StateAction Trigger=\"ASK-STATUS\"><ActionItem Index=\"1\"><ActionRef>Ask</ActionRef>"
                           "<ActionData></ActionData></ActionItem></StateAction>";
const char kAskItem[] = "<ActionItem Index=\"2\"><ActionRef>Ask</ActionRef><ActionData></ActionData></ActionItem>";

// The recycler's timers reach it through the machine.
const char kTickHandler[] =
    "<ActionHandler ActionID=\"Tick\"><ClassName>CashManager</ClassName><Method>ProcessTimerEvent</Method>"
    "<Parameters><Parameter Name=\"EventPacket\"><DataType>EVENTPACKET</DataType><DefaultValue></DefaultValue>"
    "</Parameter><Parameter Name=\"TimerId\"><DataType>STRING</DataType><DefaultValue></DefaultValue></Parameter>"
    "</Parameters></ActionHandler>";
const char kTickTrigger[] =
    "<StateAction Trigger=\"QUOR_EVENT_TIMER_TRIGGERED\"><ActionItem Index=\"1\"><ActionRef>Tick</ActionRef>"
    "<ActionData><Data Name=\"EventPacket\" SourceType=\"STATEEVENTPACKET\"></Data></ActionData></ActionItem>"
    "</StateAction>";

// Every configuration text by name; strLibraryPrefix goes before each library name.
// vBookings: triggers the table counts in the persisted cash data, telling strTell
// "BOOKED-<trigger>" after each, with moreItems' further action items (CashBoardTree::Booking).
// strMoreHandlers, strMoreTriggers: further action handlers and state actions of the table.
inline std::map<std::string, std::string> Texts(const std::string& strPort, const std::string& strLibraryPrefix,
                                                const std::vector<std::string>& vBookings = {},
                                                const std::string& strTell = "",
                                                const std::map<std::string, std::string>& moreItems = {},
                                                const std::string& strMoreHandlers = "",
                                                const std::string& strMoreTriggers = "")
{
    CashBoardTree::Members members;
    members.strEntries =
        CashBoardTree::Entry("CoinsEntry", "TestCoinRecyclerFactory", "GetNewShortWaitCoinRecycler", strPort);
    members.strClasses = "<Class><ClassName>Coins</ClassName><ClassFactoryName>CoinsEntry</ClassFactoryName>"
                         "<FactoryLoaderName></FactoryLoaderName></Class>";
    std::map<std::string, std::string> texts = CashBoardTree::CashTexts(
        vBookings, members, strTell, std::string(kAskHandler) + kTickHandler + strMoreHandlers,
        CashBoardTree::PassOn("QUOR_COMM_ERROR") + CashBoardTree::PassOn("QUOR_COMM_DISCONNECTED") + kAskTrigger +
            kTickTrigger + strMoreTriggers,
        moreItems);
    // Once the machine has the connect, the table asks for the status.
    const std::string strConnected = CashBoardTree::PassOn("QUOR_EVENT_DEVICE_CONNECTED");
    std::string& strTable = texts["CashTable"];
    const size_t nAt = strTable.find(strConnected);
    if (nAt != std::string::npos)
    {
        std::string strAsking = strConnected;
        strAsking.insert(strAsking.rfind("</StateAction>"), kAskItem);
        strTable.replace(nAt, strConnected.size(), strAsking);
    }
    texts["LoadConfig"] =
        "<LoadConfig><ThreadChildList UniqueName=\"Top\">" +
        CashBoardTree::Child("Clock", strLibraryPrefix + "torvik.dll", "CreateNewTimerThread", "") +
        CashBoardTree::Child("Cash", strLibraryPrefix + "wendral.dll", "CreateNewStateDeviceThread", "CashMachine") +
        "</ThreadChildList>" +
        CashBoardTree::CashList(
            CashBoardTree::Child("CoinLink", strLibraryPrefix + "torvik.dll", "CreateNewCommThread", "CommConfig", "Comm")) +
        "</LoadConfig>";
    texts["CommConfig"] = "<CommConfig>" + RecyclerCommEntry(strPort) + "</CommConfig>";
    texts["FactoryConfig"] = RecyclerFactoryConfig(strLibraryPrefix);
    return texts;
}

} // namespace CoinRecyclerLane
