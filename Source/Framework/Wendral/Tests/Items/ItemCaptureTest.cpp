// Running the item handler without its board: board packets captured to numbered files,
// a captured run played back through the handler's own thread, and the board's answers to
// the handler's own weight and version requests simulated. The files live under
// "../Config/Playback/ItemHandler" of the working directory, so each test runs in a
// directory of its own.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "DevicePacket.h"
#include "Items/ItemHandlerFixture.h"
#include "XMLDataWrapper.h"

namespace
{

using namespace ItemHandlerTesting;
namespace fs = std::filesystem;

class ItemCaptureTest : public ItemHandlerTest
{
protected:
    void SetUp() override
    {
        ItemHandlerTest::SetUp();
        m_previous = fs::current_path();
        m_root = m_previous / "capture-root";
        fs::create_directories(m_root / "run");
        fs::current_path(m_root / "run");
        m_options["SecurityModuleAvailable"] = "true";
    }
    void TearDown() override
    {
        fs::current_path(m_previous);
        std::error_code ignored;
        fs::remove_all(m_root, ignored);
        ItemHandlerTest::TearDown();
    }

    fs::path Folder() const { return m_root / "Config" / "Playback" / "ItemHandler"; }
    fs::path File(int nNumber) const
    {
        return Folder() / ("ItemHandlerDeviceData" + std::to_string(nNumber) + ".xml");
    }
    // The numbers of the capture files present, in ascending order.
    std::vector<int> FileNumbers() const
    {
        std::vector<int> numbers;
        if (!fs::exists(Folder()))
            return numbers;
        for (const fs::directory_entry& entry : fs::directory_iterator(Folder()))
        {
            const std::string strName = entry.path().stem().string();
            numbers.push_back(std::atoi(strName.substr(std::string("ItemHandlerDeviceData").size()).c_str()));
        }
        std::sort(numbers.begin(), numbers.end());
        return numbers;
    }
    // The board data of a capture file, as text; empty when it does not load as a packet.
    static std::string FileData(const fs::path& path)
    {
        std::unique_ptr<XMLDataWrapper> pDocument(ThesselFactory::GetThesselFactory()->GetNewXMLDataWrapper());
        if (!pDocument->Load(path.string().c_str()))
            return "";
        std::unique_ptr<DevicePacket> pPacket(ThesselFactory::GetThesselFactory()->GetNewDevicePacket("Reader"));
        if (!pPacket->LoadEventPacket(pDocument.get()))
            return "";
        return PacketData(pPacket.get());
    }
    static std::string PacketData(DevicePacket* pPacket)
    {
        DevicePacket::DataMsgStr* pRecord = pPacket->GetContainedData();
        return std::to_string(pRecord->DeviceAddress) + "/" + std::to_string(pRecord->DeviceCommand) + ":" +
               std::string(reinterpret_cast<const char*>(pRecord->DeviceData), pRecord->DataLength);
    }
    // A board packet of port 6 written as a capture file of that number.
    void WriteFile(int nNumber, const std::string& strData)
    {
        std::unique_ptr<DevicePacket> pPacket(ThesselFactory::GetThesselFactory()->GetNewDevicePacket("SecMod"));
        DevicePacket::DataMsgStr* pRecord = pPacket->GetContainedData();
        pRecord->DeviceAddress = 6;
        pRecord->DeviceCommand = 6;
        pRecord->DataLength = static_cast<uint8_t>(strData.size());
        std::memcpy(pRecord->DeviceData, strData.data(), strData.size());
        std::unique_ptr<XMLDataWrapper> pDocument(pPacket->DumpEventPacket());
        fs::create_directories(Folder());
        ASSERT_TRUE(pDocument->SaveContents(File(nNumber).string().c_str()));
    }
    // The board data of the packets the handler posted to its own thread.
    std::vector<std::string> PostedToSelf(ItemRecordingSource& source)
    {
        std::vector<std::string> data;
        for (const SentPacket& sent : source.m_sent)
            if (sent.Route == "self")
                if (DevicePacket* pPacket = dynamic_cast<DevicePacket*>(sent.Packet.get()))
                    data.push_back(PacketData(pPacket));
        return data;
    }
    void Expire(unsigned int nId)
    {
        std::unique_ptr<TimerEventPacket> pExpiry(ThesselFactory::GetThesselFactory()->GetNewTimerEventPacket("IH"));
        pExpiry->SetTimerId(nId);
        Handler()->ProcessTimerData(pExpiry.get());
    }

    fs::path m_root;
    fs::path m_previous;
};

TEST_F(ItemCaptureTest, TwoHandlersNumberTheirCaptureFilesFromOneCounter)
{
    m_options["EnableDeviceDataCapture"] = "true";
    MakeLane();
    ItemRecordingSource otherSource;
    TestItemLane other(&otherSource, "Tests", "IH-Other");
    other.InitializeDevice("PortDevices");

    BoardMessage("s0000125KK");
    std::unique_ptr<DevicePacket> pPacket(ThesselFactory::GetThesselFactory()->GetNewDevicePacket("SecMod"));
    DevicePacket::DataMsgStr* pRecord = pPacket->GetContainedData();
    pRecord->DeviceAddress = 6;
    pRecord->DeviceCommand = 6;
    pRecord->DataLength = 3;
    std::memcpy(pRecord->DeviceData, "z20", 3);
    other.ProcessDeviceData(pPacket.get());
    BoardMessage("s0000130KK");

    // One counter for the process: consecutive numbers in the order captured (1 to 3 in a
    // process of its own).
    const std::vector<int> numbers = FileNumbers();
    ASSERT_EQ(3u, numbers.size());
    EXPECT_EQ(numbers[0] + 1, numbers[1]);
    EXPECT_EQ(numbers[1] + 1, numbers[2]);
    EXPECT_EQ("6/6:s0000125KK", FileData(File(numbers[0])));
    EXPECT_EQ("6/6:z20", FileData(File(numbers[1])));
    EXPECT_EQ("6/6:s0000130KK", FileData(File(numbers[2])));
}

TEST_F(ItemCaptureTest, APlaybackPlaysFromFileSevenUpToTheFirstMissingFile)
{
    m_options["EnableDeviceDataCapture"] = "true";
    MakeLane();
    WriteFile(6, "s0000001KK");
    WriteFile(7, "s0000107KK");
    WriteFile(8, "s0000108KK");
    WriteFile(10, "s0000110KK");

    Handler()->StartPlaybackSequence();
    EXPECT_EQ(1, CaptureRecord::Get().Count(CaptureLevelType::CAPTURE_LEVEL_NORMAL, "Playback Sequence  TimerSet"));
    // The timer expires once for each time it was set, as the timer thread would.
    for (size_t nExpired = 0; nExpired < m_source.m_timers.size() && nExpired < 10; ++nExpired)
        Expire(ItemHandlerDeviceBase::PLAYBACK_TIMER);
    EXPECT_EQ((std::vector<std::string>{"6/6:s0000107KK", "6/6:s0000108KK"}), PostedToSelf(m_source));
    // 150 ms to the first file, 100 ms after each file played; none after the missing 9.
    EXPECT_EQ((std::vector<TimerCall>{{SET_TIMER, ItemHandlerDeviceBase::PLAYBACK_TIMER, 150},
                                      {SET_TIMER, ItemHandlerDeviceBase::PLAYBACK_TIMER, 100},
                                      {SET_TIMER, ItemHandlerDeviceBase::PLAYBACK_TIMER, 100}}),
              m_source.m_timers);

    // The played packets come back through the handler; with capture on they must not
    // overwrite the run being played.
    // The handler sends while it takes them, so they are gathered first.
    const auto before = fs::last_write_time(File(7));
    std::vector<DevicePacket*> vPlayed;
    for (const SentPacket& sent : m_source.m_sent)
        if (DevicePacket* pPlayed = dynamic_cast<DevicePacket*>(sent.Packet.get()))
            vPlayed.push_back(pPlayed);
    for (DevicePacket* pPlayed : vPlayed)
        Handler()->ProcessDeviceData(pPlayed);
    EXPECT_EQ((std::vector<int>{6, 7, 8, 10}), FileNumbers());
    EXPECT_EQ(before, fs::last_write_time(File(7)));
    EXPECT_EQ("6/6:s0000107KK", FileData(File(7)));
}

TEST_F(ItemCaptureTest, WithoutTheBoardTheHandlerAnswersItsOwnWeightAndVersionRequests)
{
    m_options["SecurityModuleAvailable"] = "false";
    MakeLane();
    m_source.Clear();
    Handler()->SendMsg2SecModule('S', ItemHandlerDeviceBase::SEC_SCALE_REQUEST_WEIGHT, "");
    Handler()->SendMsg2SecModule('Z', '2', "");
    Handler()->Simulate_SecurityModule_Response(3);
    EXPECT_EQ((std::vector<std::string>{"6/6:s000000OO", "6/6:z2030006182002"}), PostedToSelf(m_source));
    EXPECT_EQ(1, CaptureRecord::Get().Count(CaptureLevelType::CAPTURE_LEVEL_WARNING,
                                            "*** Simulating Security Scale 0 Weight ( Belts Clear ) ***"));
    EXPECT_EQ(1, CaptureRecord::Get().Count(CaptureLevelType::CAPTURE_LEVEL_WARNING,
                                            "Simulating Security Module Version Number Response"));
    EXPECT_EQ(1, CaptureRecord::Get().Count(CaptureLevelType::CAPTURE_LEVEL_WARNING,
                                            "Unknown Command(3) Sent to Simulate_SecurityModule_Response"));
    // The weight form ends with a zero byte.
    for (const SentPacket& sent : m_source.m_sent)
        if (DevicePacket* pPacket = dynamic_cast<DevicePacket*>(sent.Packet.get()))
        {
            if (pPacket->GetContainedData()->DataLength == 9)
            {
                EXPECT_EQ(0, pPacket->GetContainedData()->DeviceData[9]);
            }
        }

    // The simulated scale message reads as weight 0 when it comes back.
    ItemLaneLog::Clear();
    for (const SentPacket& sent : m_source.m_sent)
        if (DevicePacket* pPacket = dynamic_cast<DevicePacket*>(sent.Packet.get()))
            if (pPacket->GetContainedData()->DataLength == 9)
                Handler()->ProcessDeviceData(pPacket);
    ASSERT_EQ(1u, Calls("UpdateItemWeight").size());
    EXPECT_EQ(0, std::atoi(Calls("UpdateItemWeight")[0].substr(2).c_str()));

    // While a playback runs the played files bring the board's answers.
    m_source.Clear();
    Handler()->StartPlaybackSequence();
    Handler()->SendMsg2SecModule('S', ItemHandlerDeviceBase::SEC_SCALE_REQUEST_WEIGHT, "");
    Handler()->SendMsg2SecModule('Z', '2', "");
    EXPECT_TRUE(PostedToSelf(m_source).empty());
}

} // namespace
