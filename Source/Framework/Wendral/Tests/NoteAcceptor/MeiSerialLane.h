// A cash machine with an MEI note acceptor on a pseudo-terminal, for the serial path tests
// and the benchmark: the timer thread, the cash state device thread with the machine, the
// acceptor "NoteIn" (its port the simulator's slave path) and the device utility worker,
// and below it the comm thread "MeiLink" on that port with the MEI framer. The table asks
// the acceptor's "UpdateStatus" on every "EVT_DEVICE_STATUS", passes the test's "STATUS",
// "ENABLE", "DISABLE" and "VERSION" to the acceptor as cash device requests, "FIRMWARE" to its
// "UpdateFirmware" with the file "SC83_APP.bin" of the working folder, and books each
// tender ("DEVICE_DATA_RECEIVED_PACKET_ID") in "PersistedCashData" before telling the root
// "BOOKED-DEVICE_DATA_RECEIVED_PACKET_ID"; it tells the root "CONNECTED-NoteIn" once the
// port's connect has reached the acceptor.
#pragma once

#include <map>
#include <string>

#include "SecurityModule/CashBoardTree.h"

namespace MeiSerialLane
{

const char kFramerSettings[] = "includestx=Y;includeetx=Y;lengthpos=1;checksumtype=XOR";
const char kTender[] = "DEVICE_DATA_RECEIVED_PACKET_ID";
// Told to the root after the acceptor has handled the port's connect: a status asked from
// then on goes out on the port.
const char kConnected[] = "CONNECTED-NoteIn";

// EUR notes by their token codes: index 1 (0x18) 5.00, index 5 (0x38) 50.00.
const char kEuroNotes[] =
    "<CashDevices><TokenDefinition><TokenMap id='EUR' Type='Note' Currency='EUR'>"
    "<Token id='0x18'><Enabled>true</Enabled><Value>500</Value><Display>5 EUR</Display>"
    "<EnableCommand>01</EnableCommand></Token>"
    "<Token id='0x38'><Enabled>true</Enabled><Value>5000</Value><Display>50 EUR</Display>"
    "<EnableCommand>10</EnableCommand></Token></TokenMap></TokenDefinition></CashDevices>";

inline std::string Request(const std::string& strTrigger, const std::string& strRequest)
{
    return "<StateAction Trigger=\"" + strTrigger +
           "\"><ActionItem Index=\"1\"><ActionRef>Request</ActionRef><ActionData>"
           "<Data Name=\"Media\"><Value>Note</Value></Data><Data Name=\"DeviceClass\"><Value></Value></Data>"
           "<Data Name=\"FunctionSpecifier\"><Value>ACCEPTOR_AND_DONT_CARE</Value></Data>"
           "<Data Name=\"Request\"><Value>" +
           strRequest + "</Value></Data><Data Name=\"ExtraData\"><Value></Value></Data></ActionData></ActionItem>"
                        "</StateAction>";
}

// The configuration texts by name; strLibraryPrefix goes before each library's name.
// strRoot: the root thread's unique name, told of each booking and connect.
inline std::map<std::string, std::string> Texts(const std::string& strSlavePath, const std::string& strFactories,
                                                const std::string& strLibraryPrefix = "..\\Bin\\",
                                                const std::string& strRoot = "Top")
{
    CashBoardTree::Members members;
    members.strEntries = CashBoardTree::Entry("NoteInEntry", "MeiTestDeviceFactory", "GetNewTestMEINoteAcceptor", strSlavePath);
    members.strClasses = "<Class><ClassName>NoteIn</ClassName><ClassFactoryName>NoteInEntry</ClassFactoryName>"
                         "<FactoryLoaderName></FactoryLoaderName></Class>";
    const std::string strHandlers =
        "<ActionHandler ActionID=\"Update\"><ClassName>NoteIn</ClassName><Method>UpdateStatus</Method><Parameters>"
        "<Parameter Name=\"EventPacket\"><DataType>EVENTPACKET</DataType><DefaultValue></DefaultValue></Parameter>"
        "<Parameter Name=\"DeviceState\"><DataType>STRING</DataType><DefaultValue>DEVICE_NORMAL</DefaultValue>"
        "</Parameter></Parameters></ActionHandler>"
        "<ActionHandler ActionID=\"Request\"><ClassName>CashManager</ClassName><Method>SendCashDeviceRequest"
        "</Method><Parameters>"
        "<Parameter Name=\"Media\"><DataType>STRING</DataType><DefaultValue></DefaultValue></Parameter>"
        "<Parameter Name=\"DeviceClass\"><DataType>STRING</DataType><DefaultValue></DefaultValue></Parameter>"
        "<Parameter Name=\"FunctionSpecifier\"><DataType>STRING</DataType><DefaultValue></DefaultValue></Parameter>"
        "<Parameter Name=\"Request\"><DataType>STRING</DataType><DefaultValue></DefaultValue></Parameter>"
        "<Parameter Name=\"ExtraData\"><DataType>STRING</DataType><DefaultValue></DefaultValue></Parameter>"
        "</Parameters></ActionHandler>"
        "<ActionHandler ActionID=\"Firmware\"><ClassName>NoteIn</ClassName><Method>UpdateFirmware</Method>"
        "<Parameters><Parameter Name=\"FileName\"><DataType>STRING</DataType><DefaultValue></DefaultValue>"
        "</Parameter></Parameters></ActionHandler>";
    const std::string strTriggers =
        "<StateAction Trigger=\"EVT_DEVICE_STATUS\"><ActionItem Index=\"1\"><ActionRef>Update</ActionRef>"
        "<ActionData><Data Name=\"EventPacket\" SourceType=\"STATEEVENTPACKET\"></Data>"
        "<Data Name=\"DeviceState\"><Value>DEVICE_NORMAL</Value></Data></ActionData></ActionItem></StateAction>" +
        Request("STATUS", "RequestDeviceStatus") + Request("ENABLE", "EnableAcceptor") +
        Request("DISABLE", "DisableAcceptor") + Request("VERSION", "RequestVersionInfo") +
        "<StateAction Trigger=\"FIRMWARE\"><ActionItem Index=\"1\"><ActionRef>Firmware</ActionRef><ActionData>"
        "<Data Name=\"FileName\"><Value>SC83_APP.bin</Value></Data></ActionData></ActionItem></StateAction>";
    std::map<std::string, std::string> texts =
        CashBoardTree::CashTexts({kTender}, members, strRoot, strHandlers, strTriggers,
                                 {{"QUOR_EVENT_DEVICE_CONNECTED",
                                   strRoot.empty() ? std::string() : CashBoardTree::Tell(2, strRoot, kConnected)}});
    texts["CashDevices"] = kEuroNotes;
    texts["LoadConfig"] =
        "<LoadConfig><ThreadChildList UniqueName=\"" + strRoot + "\">" +
        CashBoardTree::Child("Clock", strLibraryPrefix + "torvik.dll", "CreateNewTimerThread", "") +
        CashBoardTree::Child("Cash", strLibraryPrefix + "wendral.dll", "CreateNewStateDeviceThread", "CashMachine") +
        "</ThreadChildList>" +
        CashBoardTree::CashList(
            CashBoardTree::Child("MeiLink", strLibraryPrefix + "torvik.dll", "CreateNewCommThread", "CommConfig", "Comm")) +
        "</LoadConfig>";
    texts["CommConfig"] =
        "<CommConfig><CommEntry name=\"MeiLink\"><CommHandlerFactoryMethod>GetNewAsyncCommRS232IO"
        "</CommHandlerFactoryMethod><Parameters><FileName>" +
        strSlavePath +
        "</FileName><SerialParameters><BaudRate>9600</BaudRate></SerialParameters></Parameters>"
        "<BinaryTransformer><FactoryName>DeviceCommTransformersFactory</FactoryName><TransformerName>"
        "MEINoteAcceptorCommTransformer</TransformerName><InitializeString>" +
        kFramerSettings + "</InitializeString></BinaryTransformer></CommEntry></CommConfig>";
    std::string strMap = strFactories;
    strMap.insert(strMap.rfind("</FactoryConfig>"),
                  "<Factory name=\"QuessaFactory\"><LibraryPath>" + strLibraryPrefix +
                      "quessa.dll</LibraryPath><ComponentClassFactory>CreateNewQuessaFactory</ComponentClassFactory>"
                      "</Factory><Factory name=\"MeiTestDeviceFactory\"><LibraryPath>" + strLibraryPrefix +
                      "WendralTestDevices.dll</LibraryPath><ComponentClassFactory>CreateNewMeiTestDeviceFactory"
                      "</ComponentClassFactory></Factory><Factory name=\"DeviceCommTransformersFactory\"><LibraryPath>" +
                      strLibraryPrefix +
                      "wendral.dll</LibraryPath><ComponentClassFactory>CreateDeviceCommTransformersFactory"
                      "</ComponentClassFactory></Factory>");
    texts["FactoryConfig"] = strMap;
    return texts;
}

} // namespace MeiSerialLane
