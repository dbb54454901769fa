// The lane's audio client as the lane ships it (Config/Lane: its table, action map, trigger
// filters, audio events, the audio lookup configuration and its place in the load tree) in
// a real tree: beside it the audio device thread "Audio" with the recording player and a
// test device standing for the item handler ("ItemHandlerThread"). The client registers
// with the item handler at start; each prompt of the item handler becomes its tone.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "AudioFixture.h"
#include "DeviceControlPacket.h"
#include "DeviceThread.h"
#include "StateProcessingClient.h"

namespace AudioTesting
{
namespace
{

typedef std::vector<std::string> Lines;

std::string ShippedLaneFile(const char* szName)
{
    std::ifstream in(std::string(LANE_SOURCE_DIR) + "/Config/Lane/" + szName);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class LaneAudioClientTest : public AudioTest
{
protected:
    // The tree's own threads, then the client's list as the lane's load tree has it.
    StateProcessingClient* StartLaneAudio()
    {
        auto child = [](const char* szName, const char* szLibrary, const char* szCreator, const char* szInit) {
            return std::string("<ChildThread UniqueName=\"") + szName + "\"><LibraryPath>..\\Bin\\" + szLibrary +
                   "</LibraryPath><ComponentClassFactory>" + szCreator + "</ComponentClassFactory><InitializeString>" +
                   szInit + "</InitializeString><SubSystemName>Tests</SubSystemName></ChildThread>";
        };
        const std::string strShippedTree = ShippedLaneFile("LoadConfig.xml");
        const size_t nFrom = strShippedTree.find("<ThreadChildList UniqueName=\"LaneAudio\">");
        const size_t nTo = strShippedTree.find("</ThreadChildList>", nFrom);
        EXPECT_NE(std::string::npos, nFrom);
        EXPECT_NE(std::string::npos, nTo);
        if (nFrom == std::string::npos || nTo == std::string::npos)
            return nullptr;
        WriteFile(m_root / "Config" / "LaneAudioLoad.xml",
                  "<LoadConfig><ThreadChildList UniqueName=\"Top\">" +
                      child("Clock", "torvik.dll", "CreateNewTimerThread", "") +
                      child("Audio", "wendral.dll", "CreateNewDeviceThread", "AudioPlayer") +
                      child("ItemHandlerThread", "wendral.dll", "CreateNewDeviceThread", "FakeItemHandler") +
                      child("LaneAudio", "quessa.dll", "CreateNewStateProcessingClient", "LaneAudio") +
                      "</ThreadChildList>" + strShippedTree.substr(nFrom, nTo - nFrom) +
                      "</ThreadChildList></LoadConfig>");
        WriteFile(m_root / "Config" / "LaneAudioDevices.xml",
                  "<DeviceConfig><DeviceEntry name=\"AudioPlayer\"><FactoryName>WendralFactory</FactoryName>"
                  "<FactoryMethod>GetNewAudioDevice</FactoryMethod></DeviceEntry>"
                  "<DeviceEntry name=\"FakeItemHandler\"><FactoryName>TestDeviceFactory</FactoryName>"
                  "<FactoryMethod>GetNewTestDevice</FactoryMethod><InitializeString>ItemHandler=ItemHandler"
                  "</InitializeString></DeviceEntry></DeviceConfig>");
        std::map<std::string, std::vector<std::string>> configs = {
            {"LoadConfig", {"..\\Config\\LaneAudioLoad.xml"}}, {"DeviceConfig", {"..\\Config\\LaneAudioDevices.xml"}}};
        std::filesystem::create_directories(m_root / "Config" / "Lane");
        for (const char* szName : {"LaneAudio", "LaneAudioActions", "LaneAudioFilters", "LaneAudioEvents"})
        {
            const std::string strFile = std::string(szName) + ".xml";
            WriteFile(m_root / "Config" / "Lane" / strFile, ShippedLaneFile(strFile.c_str()));
            configs[szName] = {"..\\Config\\Lane\\" + strFile};
        }
        for (const char* szTone : {"ExtraItem", "NotInBag", "WrongWeight"})
        {
            std::filesystem::create_directories(m_root / "Sounds" / "Common");
            WriteFile(m_root / "Sounds" / "Common" / (std::string(szTone) + ".wav"), "");
        }
        m_strMoreFactories = "<Factory name=\"TestDeviceFactory\"><LibraryPath>..\\Bin\\WendralTestDevices.dll"
                           "</LibraryPath><ComponentClassFactory>CreateNewTestDeviceFactory</ComponentClassFactory>"
                           "</Factory><Factory name=\"QuessaFactory\"><LibraryPath>..\\Bin\\quessa.dll</LibraryPath>"
                           "<ComponentClassFactory>CreateNewQuessaFactory</ComponentClassFactory></Factory>";
        Serve(ShippedLaneFile("AudioLookup.xml"), {}, configs);
        if (StartTreeAndWait() == nullptr)
            return nullptr;
        return dynamic_cast<StateProcessingClient*>(m_pRoot->FindDecendentThreadByUniqueName("LaneAudio"));
    }

    // What the item handler sends its registered threads, as the client's proxy hands it on.
    static void Tell(StateProcessingClient* pClient, const char* szCommand, const char* szMonitorMessage = nullptr)
    {
        DeviceControlPacket* pPacket = NewControl(DeviceControlPacket::DEVICE_DATA_RECEIVED_PACKET_ID, "ItemHandler",
                                                  "ItemHandler", "LaneAudioItemHandler", szCommand);
        if (szMonitorMessage != nullptr)
            pPacket->SetData((std::string("<SecurityMonitor><SecurityMessage>") + szMonitorMessage +
                              "</SecurityMessage><MeasuredWeight>200</MeasuredWeight></SecurityMonitor>")
                                 .c_str());
        pClient->PostMessage(pPacket, false);
    }

    // The file of each "PlayFile" so far.
    static Lines PlayedFiles()
    {
        Lines vFiles;
        for (const std::string& strEntry : LogEntries("PlayFile("))
            vFiles.push_back(strEntry.substr(9, strEntry.find(',') - 9));
        return vFiles;
    }
};

TEST_F(LaneAudioClientTest, TheClientRegistersWithTheItemHandlerAndEachPromptPlaysItsTone)
{
    StateProcessingClient* pClient = StartLaneAudio();
    ASSERT_NE(nullptr, pClient);
    // Once the item handler announced itself, the client asks for its status: the item
    // handler then sends it its messages.
    ASSERT_TRUE(DeviceLog::WaitFor("Control(DEVICE_REQUEST_STATUS_PACKET_ID,ItemHandler,ItemHandler,)",
                                   ThreadTestSupport::kSoon));
    // The audio device announced itself too: its answer to the client's start-up request
    // went out before it plays a file that the test sends it after that request.
    DeviceThread* pAudio = dynamic_cast<DeviceThread*>(m_pRoot->FindDecendentThreadByUniqueName("Audio"));
    ASSERT_NE(nullptr, pAudio);
    DeviceControlPacket* pMarker =
        NewControl(DeviceControlPacket::DEVICE_SEND_DATA_PACKET_ID, "Audio", "Audio", "Host", "PlayAudio");
    for (const char* szName : {"Priority", "Group", "AllowAbort", "FileName", "OnCancel", "AllowQueueing"})
        pMarker->AddCustomProperty(szName, std::string(szName) == "FileName" ? "marker.wav" : "");
    pAudio->PostMessage(pMarker, false);
    ASSERT_TRUE(ThreadTestSupport::WaitUntil([&] { return PlayedFiles() == Lines{"marker.wav"}; }));

    // Messages without a tone, then the three prompts, each between two that have none.
    Tell(pClient, "READY_NEXT_ITEM_MSG");
    Tell(pClient, "SecurityMonitorData", "SCALE_ZERO");
    Tell(pClient, "SecurityMonitorData", "EXTRA_ITEM_DETECTED");
    Tell(pClient, "SecurityMonitorData", "EXTRA_ITEM_CORRECTED");
    Tell(pClient, "PLAY_NOT_ON_BELT_AUDIO1_MSG");
    Tell(pClient, "PLAY_NOT_ON_BELT_AUDIO2_MSG");
    Tell(pClient, "SecurityMonitorData", "WRONG_ITEM");
    Tell(pClient, "ITEM_VALID_MSG");
    const Lines expected = {"marker.wav", "..\\Sounds\\Common\\ExtraItem.wav", "..\\Sounds\\Common\\NotInBag.wav",
                            "..\\Sounds\\Common\\WrongWeight.wav"};
    ASSERT_TRUE(ThreadTestSupport::WaitUntil([&] { return PlayedFiles().size() >= expected.size(); }));
    // The last message has been through the client once the processor has had it too.
    Tell(pClient, "PLAY_NOT_ON_BELT_AUDIO1_MSG");
    ASSERT_TRUE(ThreadTestSupport::WaitUntil([&] { return PlayedFiles().size() == expected.size() + 1; }));
    Lines vPlayed = PlayedFiles();
    vPlayed.pop_back();
    EXPECT_EQ(expected, vPlayed);
}

} // namespace
} // namespace AudioTesting
