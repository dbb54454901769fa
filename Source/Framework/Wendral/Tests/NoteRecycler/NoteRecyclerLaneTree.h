// A lane's cash machine with the note recycler handler, for the lane tests and the
// benchmark: the timer thread and the cash state device thread with the cash machine, the
// handler "Bnr" (its port id is the scripted server's port) and the device utility worker;
// below the cash thread the comm thread "BnrLink", a TCP client of the server with the
// five-digit framer and the XML event transformer. The table passes the link's connect
// notices to the machine, timer expiries to the machine's timer worker, tells "Top"
// "TENDER" with the amount of every tender, "HW" with every hardware state sent and "ERROR"
// with the text of every device error, and
// runs a cash device request on "REQ" (its properties "Request" and "Extra").
#pragma once

#include <map>
#include <string>

#include "SecurityModule/CashBoardTree.h"

namespace NoteRecyclerTesting
{

inline std::string RecyclerCommEntry(int nPort)
{
    return "<CommEntry name=\"BnrLink\"><CommHandlerFactoryMethod>GetNewCommSocket</CommHandlerFactoryMethod>"
           "<Parameters><Mode>CLIENT</Mode><HostName>127.0.0.1</HostName><Port>" +
           std::to_string(nPort) +
           "</Port></Parameters><BinaryTransformer><FactoryName>TorvikFactory</FactoryName><TransformerName>"
           "CommBinaryTransformer_5CharHeader_UTF8_Protocol</TransformerName></BinaryTransformer>"
           "<EventTransformerList><EventTransformer><FactoryName>TorvikFactory</FactoryName><TransformerName>"
           "CommEventTransformer_XMLEventPacket</TransformerName></EventTransformer></EventTransformerList>"
           "</CommEntry>";
}

inline std::string TellTop(const std::string& strTrigger, const std::string& strId, const std::string& strProperty)
{
    return "<StateAction Trigger=\"" + strTrigger +
           "\"><ActionItem Index=\"1\"><ActionRef>Tell</ActionRef><ActionData><Data Name=\"ThreadId\"><Value>Top"
           "</Value></Data><Data Name=\"MsgPacketID\"><Value>" +
           strId + "</Value></Data><Data Name=\"SimpleData\" SourceType=\"EVENTPACKETPROPERTY\"><Value>" +
           strProperty + "</Value></Data></ActionData></ActionItem></StateAction>";
}

// Configuration texts by name; strLibraryPrefix goes before each library name.
inline std::map<std::string, std::string> RecyclerLaneTexts(int nServerPort, const std::string& strLibraryPrefix)
{
    CashBoardTree::Members members;
    members.strEntries = CashBoardTree::Entry("BnrEntry", "WendralFactory", "GetNewBNRNoteHandler",
                                              std::to_string(nServerPort));
    members.strClasses = "<Class><ClassName>Bnr</ClassName><ClassFactoryName>BnrEntry</ClassFactoryName>"
                         "<FactoryLoaderName></FactoryLoaderName></Class>";
    const std::string strText = "<DataType>STRING</DataType><DefaultValue></DefaultValue>";
    const std::string strHandlers =
        "<ActionHandler ActionID=\"Request\"><ClassName>CashManager</ClassName><Method>SendCashDeviceRequest</Method>"
        "<Parameters><Parameter Name=\"Media\">" + strText + "</Parameter><Parameter Name=\"DeviceClass\">" +
        strText + "</Parameter><Parameter Name=\"FunctionSpecifier\">" + strText +
        "</Parameter><Parameter Name=\"Request\">" + strText + "</Parameter><Parameter Name=\"ExtraData\">" +
        strText + "</Parameter></Parameters></ActionHandler>"
        "<ActionHandler ActionID=\"Tick\"><ClassName>CashManager</ClassName><Method>ProcessTimerEvent</Method>"
        "<Parameters><Parameter Name=\"EventPacket\"><DataType>EVENTPACKET</DataType><DefaultValue></DefaultValue>"
        "</Parameter></Parameters></ActionHandler>";
    const std::string strTriggers =
        CashBoardTree::PassOn("QUOR_COMM_CONNECTED") + CashBoardTree::PassOn("QUOR_COMM_DISCONNECTED") +
        "<StateAction Trigger=\"QUOR_EVENT_TIMER_TRIGGERED\"><ActionItem Index=\"1\"><ActionRef>Tick</ActionRef>"
        "<ActionData><Data Name=\"EventPacket\" SourceType=\"STATEEVENTPACKET\"></Data></ActionData></ActionItem>"
        "</StateAction>"
        "<StateAction Trigger=\"REQ\"><ActionItem Index=\"1\"><ActionRef>Request</ActionRef><ActionData>"
        "<Data Name=\"Media\"><Value></Value></Data><Data Name=\"DeviceClass\"><Value>Bnr</Value></Data>"
        "<Data Name=\"FunctionSpecifier\"><Value>ACCEPTOR_OR_DISPENSER</Value></Data>"
        "<Data Name=\"Request\" SourceType=\"EVENTPACKETPROPERTY\"><Value>Request</Value></Data>"
        "<Data Name=\"ExtraData\" SourceType=\"EVENTPACKETPROPERTY\"><Value>Extra</Value></Data>"
        "</ActionData></ActionItem></StateAction>" +
        TellTop("DEVICE_DATA_RECEIVED_PACKET_ID", "TENDER", "Amount") +
        TellTop("DEVICE_PROCESS_HARDWARE_MESSAGE_PACKET_ID", "HW", "HardwareState") +
        TellTop("DEVICE_ERROR_PACKET_ID", "ERROR", "ErrorMessage");
    std::map<std::string, std::string> texts = CashBoardTree::CashTexts({}, members, "Top", strHandlers, strTriggers);
    texts["LoadConfig"] =
        "<LoadConfig><ThreadChildList UniqueName=\"Top\">" +
        CashBoardTree::Child("Clock", strLibraryPrefix + "torvik.dll", "CreateNewTimerThread", "") +
        CashBoardTree::Child("Cash", strLibraryPrefix + "wendral.dll", "CreateNewStateDeviceThread", "CashMachine") +
        "</ThreadChildList>" +
        CashBoardTree::CashList(
            CashBoardTree::Child("BnrLink", strLibraryPrefix + "torvik.dll", "CreateNewCommThread", "CommConfig", "Comm")) +
        "</LoadConfig>";
    texts["CommConfig"] = "<CommConfig>" + RecyclerCommEntry(nServerPort) + "</CommConfig>";
    return texts;
}

// The factory map: the devices factory, the test cash devices and the state workers.
inline std::string RecyclerFactoryConfigText()
{
    return "<FactoryConfig>"
           "<Factory name=\"WendralFactory\"><LibraryPath>..\\Bin\\wendral.dll</LibraryPath>"
           "<ComponentClassFactory>CreateNewWendralFactory</ComponentClassFactory></Factory>"
           "<Factory name=\"QuessaFactory\"><LibraryPath>..\\Bin\\quessa.dll</LibraryPath>"
           "<ComponentClassFactory>CreateNewQuessaFactory</ComponentClassFactory></Factory>"
           "</FactoryConfig>";
}

} // namespace NoteRecyclerTesting
