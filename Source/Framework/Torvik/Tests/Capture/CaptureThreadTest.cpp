// The capture thread with real capture files: a capture configuration and a load tree in a
// fresh lane tree, the capture thread made by name from the library and started as a root,
// capture supports logging from real threads, the files read back after shut-down.
#include <algorithm>
#include <atomic>
#include <csignal>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <iomanip>
#include <regex>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <sys/resource.h>

#include "../Threads/ThreadTreeTestFixture.h"
#include "CaptureDocEntryType.h"
#include "CaptureDocType.h"
#include "CaptureSupport.h"
#include "CaptureThread.h"
#include "SimpleEventPacket.h"
#include "SupportFunc.h"
#include "SystemEventPacketType.h"
#include "SystemsManagementPacket.h"
#include "SystemsManagementPacketType.h"
#include "SystemsManagementSupport.h"
#include "ThreadValidator.h"

using namespace ThreadTreeTesting;

namespace
{

const char kCaptureThreadTorvikLibrary[] = "..\\Bin\\torvik.dll";

// Two rules into "Trace", more for the record and matching tests and the external capture
// thread, and the capture thread's own lines into "Own".
std::string CaptureConfig(const std::string& strFiles)
{
    // strFiles is inserted as it stands, so callers pass complete File elements. A line is written
    // once for each rule that matches: a Base.Device line from the subsystem Lane lands twice in
    // "Trace", while two matching sub-rules of the first rule give one record.
    return "<CaptureConfig><WriteBufferSize>100000</WriteBufferSize><Files>" + strFiles +
           "</Files><Rules>"
           "<Rule><SubRule><IsKindOf>Base.Device</IsKindOf><Output>Trace</Output></SubRule>"
           "<SubRule><UniqueName>Pike</UniqueName><Output>Trace</Output></SubRule></Rule>"
           "<Rule><SubRule><SubSystem>Lane</SubSystem><Output>Trace</Output></SubRule></Rule>"
           "<Rule><SubRule><UniqueName>Err</UniqueName><CaptureLevel>CAPTURE_LEVEL_ERROR</CaptureLevel>"
           "<Output>Trace</Output></SubRule></Rule>"
           "<Rule><SubRule><UniqueName>ExtCapture</UniqueName><Output>Trace</Output></SubRule></Rule>"
           "<Rule><SubRule><UniqueName>Capture</UniqueName><Output>Own</Output></SubRule></Rule>"
           "</Rules></CaptureConfig>";
}

// Nothing is escaped, and strMore is further XML for the same element. An empty strOutput leaves
// an empty Output element, which one test uses as an invalid definition.
std::string File(const std::string& strName, const std::string& strOutput, const std::string& strMore = "")
{
    return "<File><Name>" + strName + "</Name><Output>" + strOutput + "</Output>" + strMore + "</File>";
}

// The limit of 40 lines is low enough for the 240 lines of the eight-thread test to roll this file
// over.
const std::string kTraceFile =
    File("Trace", "..\\Capture\\Trace_%TRANSACTION%_%PARTIAL%.xml", "<MaxLines>40</MaxLines>");
// Without XML output the file has neither header nor closing tag, so a test can compare its whole
// content.
const std::string kRawFile = File("Raw", "..\\Capture\\Raw.txt", "<XmlOutputFormat>false</XmlOutputFormat>");

// A line end at the end of the text adds no empty last line, so the last entry of a finished
// capture file is its closing tag.
std::vector<std::string> Lines(const std::string& strText)
{
    std::vector<std::string> vLines;
    std::istringstream in(strText);
    for (std::string strLine; std::getline(in, strLine);)
        vLines.push_back(strLine);
    return vLines;
}

// The search goes on one character behind each hit, so overlapping hits count too: "aa" is found
// twice in "aaa".
int Count(const std::string& strText, const std::string& strPart)
{
    int nCount = 0;
    for (size_t n = strText.find(strPart); n != std::string::npos; n = strText.find(strPart, n + 1))
        ++nCount;
    return nCount;
}

// The system events queued at a stand-in systems-management thread, in order, as their id
// and event-specific data; the packets are taken out and deleted.
std::vector<std::pair<std::string, std::string>> TakeSystemEvents(TestThread* pSystems)
{
    std::vector<std::pair<std::string, std::string>> vEvents;
    // The argument false keeps dequeue from waiting, and null ends the loop. A second call sees
    // only what arrived since the first.
    while (EventPacket* pPacket = pSystems->m_Eventque.dequeue(false))
    {
        SystemsManagementPacket* pSystemsPacket = dynamic_cast<SystemsManagementPacket*>(pPacket);
        SystemsManagementPacketType* pData =
            pSystemsPacket != nullptr ? dynamic_cast<SystemsManagementPacketType*>(pSystemsPacket->GetPacketDataPtr())
                                      : nullptr;
        // Packets of another class, or without a system event, add nothing to the result but are
        // deleted like the rest.
        if (pData != nullptr && pData->GetSystemEvent() != nullptr)
            vEvents.emplace_back(pData->GetSystemEvent()->GetEventId().StringOf(),
                                 pData->GetSystemEvent()->GetEventSpecificData());
        delete pPacket;
    }
    return vEvents;
}

// Runs a real capture thread inside the lane tree of the base fixture. ServeCapture must come
// first, then CreateCapture and StartCapture. Lines may be captured from CreateCapture on, but a
// file has its closing tag only after StopCapture, so most tests read the files after that.
// m_pCapture is owned here; null means that there is no thread to stop.
class CaptureThreadTest : public ThreadTreeTest
{
protected:
    void SetUp() override
    {
        ThreadTreeTest::SetUp();
        // The capture state belongs to the process and outlives a thread. A started flag left by
        // an earlier test could end the wait for the files too soon.
        CaptureThread::ResetProcessStateForTests();
    }

    void TearDown() override
    {
        // The thread stops while its lane tree still exists, and the process state is reset only
        // when nothing uses it any more.
        StopCapture();
        ThreadTreeTest::TearDown();
        CaptureThread::ResetProcessStateForTests();
        CaptureSupport::SetEnableNormalCapture(true);
    }

    // Writes the capture configuration and serves it, with the load tree, by name.
    void ServeCapture(const std::string& strFiles, const std::string& strLoadConfig = "LoadConfig.xml")
    {
        // The loader is given only the path, so a test may still edit this file until the thread
        // is started; several insert settings in front of the Files element that way.
        WriteFile(m_root / "Config" / "CaptureConfig.xml", CaptureConfig(strFiles));
        StructuralConfigLoader::SetConfigLoader(new FileConfigLoader(
            {{"LoadConfig", {"..\\Config\\" + strLoadConfig}}, {"CaptureConfig", {"..\\Config\\CaptureConfig.xml"}}}));
    }

    // Makes the capture thread by name; it is the capture thread from now on, not started.
    void CreateCapture()
    {
        m_pCapture = CallGenericClassFactory<ThreadBase>("CreateNewCaptureThread", kCaptureThreadTorvikLibrary);
        ASSERT_NE(nullptr, m_pCapture);
        // Making the thread already makes it the target of every support. Lines captured from here
        // on are kept for its files and not printed by the fallback.
        ASSERT_EQ(m_pCapture, CaptureSupport::GetCaptureThread());
        // An error line takes an extract; without a script its archive is not awaited long.
        dynamic_cast<CaptureThread*>(m_pCapture)->SetExtractArchiveWait(1, 50);
    }

    // A null parent starts it as a root. The two configuration names are the ones that
    // ServeCapture registered with the loader.
    void StartCapture() { m_pCapture->StartThread(nullptr, "CaptureConfig", "Capture", "Capture", "LoadConfig"); }

    void StartCaptureAndWait()
    {
        CreateCapture();
        StartCapture();
        // The start returns before the files are open, so tests that depend on open files wait for
        // this flag.
        ASSERT_TRUE(ThreadTestSupport::WaitUntil([] { return CaptureThread::GetFilesStarted(); }));
    }

    // Shuts the capture thread down (every file gets its closing tag) and deletes it.
    void StopCapture()
    {
        // Tests stop the thread themselves before reading its files, and TearDown calls this
        // again; the second call finds null and does nothing.
        if (m_pCapture == nullptr)
            return;
        m_pCapture->StartShutdown(3000, true);
        const bool bEnded = m_pCapture->WaitForAllThreadsDestroyed(static_cast<int>(ThreadTestSupport::kSoon.count()));
        EXPECT_TRUE(bEnded) << "the capture thread did not stop";
        // A thread that did not end is left undeleted, since it would go on using freed memory.
        // The pointer is cleared either way, so nobody stops it twice.
        if (bEnded)
            delete m_pCapture;
        m_pCapture = nullptr;
    }

    std::string Capture(const std::string& strFile) { return ReadFile(m_root / "Capture" / strFile); }
    bool Exists(const std::string& strFile) { return std::filesystem::exists(m_root / "Capture" / strFile); }

    // The messages of the capture records of one XML capture file, after checking its frame
    // and that it loads as a capture document.
    std::vector<std::string> Messages(const std::string& strFile)
    {
        const std::string strText = Capture(strFile);
        const std::vector<std::string> vLines = Lines(strText);
        EXPECT_GE(vLines.size(), 3u) << strFile;
        // Header, opening tag and closing tag need three lines; with fewer, the checks below would
        // read outside the vector.
        if (vLines.size() < 3)
            return {};
        EXPECT_EQ("<?xml version='1.0' encoding='UTF-8'?>", vLines.front()) << strFile;
        EXPECT_EQ("<CaptureDoc>", vLines[1]) << strFile;
        EXPECT_EQ("</CaptureDoc>", vLines.back()) << strFile;
        CaptureDocType doc(false);
        const std::string strPath = (m_root / "Capture" / strFile).string();
        // Loading the file through the document type proves that it is well formed, which
        // comparing text lines alone would not.
        EXPECT_TRUE(doc.LoadFromFile(nullptr, strPath.c_str(), true)) << strFile << ": " << doc.GetLastError();
        std::vector<std::string> vMessages;
        for (int i = 0; i < doc.GetCaptureLength(); ++i)
            vMessages.push_back(doc.GetCapture(i)->GetMsg());
        // The parsed records must be as many as the lines that begin with "<Capture>", so a record
        // that is split, or glued to another one, shows. The line "<CaptureDoc>" does not count,
        // because the prefix includes the closing bracket.
        EXPECT_EQ(std::count_if(vLines.begin(), vLines.end(),
                                [](const std::string& strLine) { return strLine.rfind("<Capture>", 0) == 0; }),
                  static_cast<long>(vMessages.size()))
            << strFile;
        return vMessages;
    }

    ThreadBase* m_pCapture = nullptr;
};

// These three names are what the rules match: the class against IsKindOf, then the subsystem and
// the unique name. They decide where a line of this support goes.
std::unique_ptr<CaptureSupport> NewSupport(const char* szClass, const char* szSubSystem, const char* szUnique)
{
    std::unique_ptr<CaptureSupport> pSupport(new CaptureSupport(true));
    pSupport->SetClassName(szClass);
    pSupport->SetSubSystemName(szSubSystem);
    pSupport->SetUniqueName(szUnique);
    return pSupport;
}

} // namespace

// Each thread captures 5 lines before the capture thread starts and 25 while it starts and runs.
// The text "T3-7" carries thread and sequence number, so the files can be checked afterwards for
// lost, repeated and swapped lines.
TEST_F(CaptureThreadTest, LinesFromEightThreadsAroundStartUpLandOnceEachInOrderAndRollOver)
{
    ServeCapture(kTraceFile + kRawFile);
    CreateCapture();
    const int kThreads = 8;
    const int kBefore = 5;
    const int kAfter = 25;
    std::atomic<int> nReady(0);
    ZelkQuor::SyncGate go;
    std::vector<std::thread> vThreads;
    for (int t = 0; t < kThreads; ++t)
    {
        vThreads.emplace_back([t, &nReady, &go] {
            std::unique_ptr<CaptureSupport> pSupport = NewSupport("Base.Device.Scanner", "Tests", "Scanner");
            for (int i = 0; i < kBefore + kAfter; ++i)
            {
                // At i = 5 the thread reports ready and waits, so its first five lines certainly
                // come before the start.
                if (i == kBefore)
                {
                    ++nReady;
                    go.wait();
                }
                pSupport->CaptureExt(CaptureLevelType::CAPTURE_LEVEL_WARNING, 0, __FILE__, __LINE__, "T%d-%d", t, i);
            }
        });
    }
    ASSERT_TRUE(ThreadTestSupport::WaitUntil([&] { return nReady == kThreads; }));
    // By now 40 lines (8 times 5) have been captured, and yet no file exists: they wait in memory
    // until the thread opens its files.
    EXPECT_FALSE(Exists("Trace_-Initializing_00.xml"));
    StartCapture();
    // The gate opens without waiting for the files, so the remaining 200 lines run against the
    // opening of the files and the hand-over of the lines kept so far.
    go.open();
    for (std::thread& thread : vThreads)
        thread.join();
    // The rollover request is queued before the shut-down that follows.
    EXPECT_TRUE(ThreadTestSupport::WaitUntil([this] { return Exists("Trace_-Initializing_01.xml"); }));
    StopCapture();

    std::vector<std::string> vAll;
    // The partial files are joined in number order, so the sequence check runs across the
    // rollovers. The first missing number ends the series.
    for (int nPartial = 0; nPartial < 100; ++nPartial)
    {
        char szName[64];
        std::snprintf(szName, sizeof(szName), "Trace_-Initializing_%02d.xml", nPartial);
        if (!Exists(szName))
            break;
        const std::vector<std::string> vMessages = Messages(szName);
        if (nPartial == 0)
        {
            // The line over the limit only asks for a rollover. Until the capture thread serves
            // that request, further lines still go to the old file.
            EXPECT_GT(vMessages.size(), 40u) << "the first file rolls over only after MaxLines";
        }
        vAll.insert(vAll.end(), vMessages.begin(), vMessages.end());
    }
    // 8 threads with 30 lines each make 240 records; together with the order check below, no line
    // can be missing or doubled.
    ASSERT_EQ(static_cast<size_t>(kThreads * (kBefore + kAfter)), vAll.size());
    std::map<int, int> next;
    for (const std::string& strMessage : vAll)
    {
        int t = -1;
        int i = -1;
        ASSERT_EQ(2, std::sscanf(strMessage.c_str(), "T%d-%d", &t, &i)) << strMessage;
        // A thread's first expected number is 0, the default of the map. Lines of different
        // threads may mix freely; only the order within one thread is promised.
        EXPECT_EQ(next[t], i) << "thread " << t << " out of order";
        // Going on from the number just seen keeps one gap from failing every later line of that
        // thread.
        next[t] = i + 1;
    }
}

// Mended: the names were written unescaped, so a thread named "A<b" made the file
// unreadable; they are escaped as the message is.
TEST_F(CaptureThreadTest, TheRecordEscapesItsTextsAndEveryMatchingRuleWritesIt)
{
    ServeCapture(kTraceFile + kRawFile);
    StartCaptureAndWait();
    // Two rules match (kind and subsystem): written twice.
    NewSupport("Base.Device.Scanner", "Lane", "Sc<&")
        ->CaptureExt(CaptureLevelType::CAPTURE_LEVEL_WARNING, 0, "/src/Sc<an.cpp", 12, "twice a<b&c\xE9" "d");
    NewSupport("Base.Device.<Scanner>", "Tests", "A<b")->CaptureExt(CaptureLevelType::CAPTURE_LEVEL_WARNING, 0, "a.cpp", 1,
                                                                  "named");
    // Two sub-rules of one rule match: written once; case is ignored for the kind.
    NewSupport("BASE.DEVICE", "Tests", "Pike")->CaptureExt(CaptureLevelType::CAPTURE_LEVEL_WARNING, 0, "a.cpp", 1,
                                                          "once");
    // The name merely begins with the letters of Base.Device. A kind matches up to a dot or the
    // end of the class name, so no rule takes this line.
    NewSupport("Base.DeviceList", "Tests", "List")->CaptureExt(CaptureLevelType::CAPTURE_LEVEL_WARNING, 0, "a.cpp", 1,
                                                              "never");
    // Level 10 is written as an error, so the error-only sub-rule takes it.
    NewSupport("Other", "Tests", "Err")->CaptureExt(CaptureLevelType::CAPTURE_LEVEL_ERROR_SHUTDOWN, 0, "a.cpp", 2,
                                                   "shutting");
    // The unique name fits the same sub-rule as the line before, but a warning fails its level
    // condition, and no other rule matches.
    NewSupport("Other", "Tests", "Err")->CaptureExt(CaptureLevelType::CAPTURE_LEVEL_WARNING, 0, "a.cpp", 3,
                                                   "not an error");
    // Base.Device matches the first rule, so if one of these lines is missing, only its switch can
    // have dropped it.
    std::unique_ptr<CaptureSupport> pLane = NewSupport("Base.Device", "Tests", "Lane1");
    pLane->CaptureExt(CaptureLevelType::CAPTURE_LEVEL_DEBUG, 0, "a.cpp", 4, "debug dropped");
    CaptureSupport::SetEnableNormalCapture(false);
    pLane->CaptureExt(CaptureLevelType::CAPTURE_LEVEL_NORMAL, 0, "a.cpp", 5, "normal dropped");
    pLane->CaptureExt(CaptureLevelType::CAPTURE_LEVEL_WARNING, 0, "a.cpp", 6, "warning kept");
    CaptureSupport::SetEnableNormalCapture(true);
    // A raw line names its file directly and passes no rule. Its format is applied, but nothing is
    // escaped and no record is built around it.
    pLane->CaptureRaw("Raw", "raw %s <as it is>", "100%");
    StopCapture();

    const std::string strTrace = Capture("Trace_-Initializing_00.xml");
    // The byte E9 followed by "d" is not valid UTF-8 and is written as a question mark, so the
    // document stays loadable. In the call the "d" is a literal of its own, because it would
    // otherwise be read as a further hex digit.
    EXPECT_EQ(2, Count(strTrace, "<Msg>twice a&lt;b&amp;c?d</Msg>")) << strTrace;
    // The directory is dropped before the file name is escaped, and the elements are pinned in
    // exactly this order.
    EXPECT_NE(std::string::npos, strTrace.find("</Time><File>Sc&lt;an.cpp</File><SubSystem>Lane</SubSystem>"
                                               "<UniqueName>Sc&lt;&amp;</UniqueName><Class>Base.Device.Scanner</Class>"
                                               "<Line>12</Line><Level>CAPTURE_LEVEL_WARNING</Level></Capture>\n"))
        << strTrace;
    EXPECT_NE(std::string::npos, strTrace.find("<UniqueName>A&lt;b</UniqueName><Class>Base.Device.&lt;Scanner&gt;</Class>"))
        << strTrace;
    // Reading the file as a document as well shows that the escaped names above did not make it
    // unreadable.
    const std::vector<std::string> vMessages = Messages("Trace_-Initializing_00.xml");
    EXPECT_EQ(1, std::count(vMessages.begin(), vMessages.end(), "named"));
    EXPECT_EQ(1, Count(strTrace, "<Msg>once</Msg>"));
    EXPECT_EQ(0, Count(strTrace, "never"));
    EXPECT_NE(std::string::npos, strTrace.find("<Msg>shutting</Msg>"));
    EXPECT_NE(std::string::npos, strTrace.find("<Line>2</Line><Level>CAPTURE_LEVEL_ERROR</Level>"));
    EXPECT_EQ(0, Count(strTrace, "not an error"));
    EXPECT_EQ(0, Count(strTrace, "dropped"));
    EXPECT_EQ(1, Count(strTrace, "warning kept"));
    // The comparison covers the whole file: angle brackets unchanged, the argument's percent sign
    // kept, and one line end added.
    EXPECT_EQ("raw 100% <as it is>\n", Capture("Raw.txt"));
}

TEST_F(CaptureThreadTest, TextFromTheCommChildLandsAsOneNormalRecord)
{
    // The tree puts the external capture thread under Top and a recording test thread under it, in
    // the place of the comm child. The test decides what that child passes on.
    WriteFile(m_root / "Config" / "LoadConfigExternal.xml",
              "<LoadConfig><ThreadChildList UniqueName='Top'><ChildThread UniqueName='ExtCapture'>"
              "<LibraryPath>..\\Bin\\torvik.dll</LibraryPath>"
              "<ComponentClassFactory>CreateNewExternalCaptureThread</ComponentClassFactory>"
              "<SubSystemName>External</SubSystemName></ChildThread></ThreadChildList>"
              "<ThreadChildList UniqueName='ExtCapture'><ChildThread UniqueName='Comm'>"
              "<LibraryPath>..\\Bin\\TorvikTestThreads.dll</LibraryPath>"
              "<ComponentClassFactory>CreateNewTestThread</ComponentClassFactory></ChildThread>"
              "</ThreadChildList></LoadConfig>");
    ServeCapture(kTraceFile, "LoadConfigExternal.xml");
    StartCaptureAndWait();
    ASSERT_NE(nullptr, StartTreeAndWait());
    RecordingThread* pComm = Find("Comm");
    ASSERT_NE(nullptr, pComm);
    std::atomic<int> nPosted(0);
    // The comm child passes on what it "receives" as its parent expects it.
    pComm->SetOnEvent([&nPosted](RecordingThread& self, EventPacket& received) {
        ThesselFactory* pFactory = ThesselFactory::GetThesselFactory();
        const zelkString strData = received.GetSourceName();
        // The source name of the received packet selects the case. "plain" sends the expected
        // packet id in a packet class without text, "empty" sends an empty text, and anything else
        // is passed on as the text itself.
        EventPacket* pOut = strData == "plain"
                                ? pFactory->GetNewEventPacket(EventPacket::COMM_DATA_RECEIVED_PACKET_ID, "Comm")
                                : pFactory->GetNewSimpleEventPacket(EventPacket::COMM_DATA_RECEIVED_PACKET_ID, "Comm",
                                                                    strData == "empty" ? "" : strData.c_str());
        self.GetParent()->PostMessage(pOut, false);
        ++nPosted;
    });
    for (const char* szData : {"100%s <of> %d", "plain", "empty"})
        pComm->PostMessage(NewPacket("RECEIVE", szData), false);
    // This counter shows only that the three packets were posted, not that the parent handled
    // them; the next wait covers that.
    ASSERT_TRUE(ThreadTestSupport::WaitUntil([&] { return nPosted == 3; }));
    // Served in order: once the empty text is written, the others have been handled.
    EXPECT_TRUE(ThreadTestSupport::WaitUntil(
        [&] { return Count(Capture("Trace_-Initializing_00.xml"), "<Capture><Msg></Msg>") == 1; }));
    StopTree();
    StopCapture();

    const std::string strTrace = Capture("Trace_-Initializing_00.xml");
    // The record carries the names of the external capture thread and not those of the comm child
    // that delivered the text.
    const std::string strWritten = "</File><SubSystem>External</SubSystem><UniqueName>ExtCapture</UniqueName>"
                                   "<Class>Torvik.ThreadBase.ExternalCaptureThread</Class>";
    int nRecords = 0;
    for (const std::string& strLine : Lines(strTrace))
    {
        // The percent signs must arrive unformatted and the brackets escaped. Other records in the
        // file, such as the threads' own lines, are passed over.
        if (strLine.find("<Capture><Msg>100%s &lt;of&gt; %d</Msg>") != 0 && strLine.find("<Capture><Msg></Msg>") != 0)
            continue;
        ++nRecords;
        EXPECT_NE(std::string::npos, strLine.find(strWritten)) << strLine;
        EXPECT_NE(std::string::npos, strLine.find("<Level>CAPTURE_LEVEL_NORMAL</Level>")) << strLine;
    }
    // Three packets were posted, but only the two that carry text, even empty text, become
    // records.
    EXPECT_EQ(2, nRecords) << "another packet class is dropped\n" << strTrace;
}

TEST_F(CaptureThreadTest, ThePartialWidthFollowsTheLargestFileSoEveryOldFileIsRemoved)
{
    // Both files stand for leftovers of an earlier run and lie within their limits: 123 is below
    // 1000 and 4 is below 5.
    WriteFile(m_root / "Capture" / "Wide_123.txt", "old");
    WriteFile(m_root / "Capture" / "Narrow_004.txt", "old");
    // A limit of 1000 gives partial numbers up to 999, so three digits. Narrow alone would need
    // one digit, but it must use three as well, or Narrow_004.txt would not be recognised as its
    // own old file.
    ServeCapture(File("Narrow", "..\\Capture\\Narrow_%PARTIAL%.txt",
                      "<MaxFilesPerTransaction>5</MaxFilesPerTransaction><XmlOutputFormat>false</XmlOutputFormat>") +
                 File("Wide", "..\\Capture\\Wide_%PARTIAL%.txt",
                      "<MaxFilesPerTransaction>1000</MaxFilesPerTransaction><XmlOutputFormat>false</XmlOutputFormat>"));
    StartCaptureAndWait();
    StopCapture();
    EXPECT_FALSE(Exists("Wide_123.txt"));
    EXPECT_FALSE(Exists("Narrow_004.txt"));
    EXPECT_TRUE(Exists("Wide_000.txt"));
    EXPECT_TRUE(Exists("Narrow_000.txt"));
}

TEST_F(CaptureThreadTest, LimitsBelowOneAreTakenAsOne)
{
    // Partial numbers are taken modulo this limit, so a zero used as it stands would divide by
    // zero.
    ServeCapture(File("Trace", "..\\Capture\\One_%TRANSACTION%_%PARTIAL%.txt",
                      "<MaxLines>2</MaxLines><MaxFilesPerTransaction>0</MaxFilesPerTransaction>"
                      "<XmlOutputFormat>false</XmlOutputFormat>"));
    std::string strConfig = ReadFile(m_root / "Config" / "CaptureConfig.xml");
    // Replacing zero characters inserts the element in front of Files. The thread has not been
    // started, so it reads the changed file.
    strConfig.replace(strConfig.find("<Files>"), 0, "<MaxTransactions>0</MaxTransactions>");
    WriteFile(m_root / "Config" / "CaptureConfig.xml", strConfig);
    StartCaptureAndWait();
    std::unique_ptr<CaptureSupport> pSupport = NewSupport("Base.Device", "Tests", "One");
    // Twenty lines against a limit of two ask for a rollover again and again, which would show a
    // second partial number if there were one.
    for (int i = 0; i < 20; ++i)
        pSupport->CaptureRaw("Trace", "line %d", i);
    StopCapture();
    // Partial numbers run modulo 1: the one file is recreated at every rollover.
    EXPECT_TRUE(Exists("One_-Initializing_0.txt"));
    EXPECT_FALSE(Exists("One_-Initializing_1.txt"));
}

TEST_F(CaptureThreadTest, AFileThatCannotBeOpenedIsReportedOnce)
{
    ServeCapture(File("Lost", "..\\NoSuchFolder\\Lost.txt", "<XmlOutputFormat>false</XmlOutputFormat>"));
    // The capture of standard output begins before the start, because the failed opening may be
    // reported as soon as the thread opens its files.
    testing::internal::CaptureStdout();
    StartCaptureAndWait();
    std::unique_ptr<CaptureSupport> pSupport = NewSupport("Base.Device", "Tests", "One");
    for (int i = 0; i < 5; ++i)
        pSupport->CaptureRaw("Lost", "line %d", i);
    StopCapture();
    const std::string strOut = testing::internal::GetCapturedStdout();
    // Five lines meet the missing folder, yet the report comes once; each line repeating it would
    // flood the output.
    EXPECT_EQ(1, Count(strOut, "Lost.txt cannot be opened; its lines are lost.")) << strOut;
}

// Mended: a full disk dropped lines silently and left the file cut inside a record,
// without its closing element. A failed write is cut back to the last whole record, said
// once (standard error and systems management) and counted; writing resumes, with the
// count of the records lost, once the disk takes writes again. The disk is filled by the
// process's file-size limit, which a write runs into half-way through a record.
TEST_F(CaptureThreadTest, AFullDiskLosesWholeRecordsOnlyAndSaysSoOnceWithTheCount)
{
    // This thread is listed but never started, so the events posted to it stay in its queue until
    // the test takes them out.
    TestThread* pSystems = NewListedTestThread();
    SystemsManagementSupport::SetSystemsManagementThread(pSystems);
    ServeCapture(File("Full", "..\\Capture\\Full.xml"));
    StartCaptureAndWait();
    std::unique_ptr<CaptureSupport> pSupport = NewSupport("Other", "Tests", "Raw");
    // With this padding a record is over 4000 bytes long, more than the 2000 bytes that the limit
    // below leaves free.
    const std::string strPadding(4000, 'x');
    const auto record = [&](int n)
    { pSupport->CaptureRaw("Full", "<Capture><Msg>%d %s</Msg></Capture>", n, strPadding.c_str()); };
    const std::filesystem::path file = m_root / "Capture" / "Full.xml";
    for (int n = 0; n < 3; ++n)
        record(n);
    // The size is read without a flush, so the test counts on a record being in the file when
    // CaptureRaw returns.
    const std::uintmax_t nWhole = std::filesystem::file_size(file);

    rlimit previous = {};
    ASSERT_EQ(0, getrlimit(RLIMIT_FSIZE, &previous));
    rlimit full = previous;
    // The limit ends about half-way through the next record, so the write is cut short and not
    // refused whole. Only the soft limit is lowered; it can be raised again later without special
    // rights.
    full.rlim_cur = nWhole + 2000;
    // By default this signal ends the process. When it is ignored, the write fails with "File too
    // large", the text expected in the report.
    void (*pHandler)(int) = std::signal(SIGXFSZ, SIG_IGN);
    testing::internal::CaptureStderr();
    ASSERT_EQ(0, setrlimit(RLIMIT_FSIZE, &full));
    // Records 3 to 7 meet the limit, which makes the five lost ones that the later message counts.
    for (int n = 3; n < 8; ++n)
        record(n);
    const std::uintmax_t nWhileFull = std::filesystem::file_size(file);
    ASSERT_EQ(0, setrlimit(RLIMIT_FSIZE, &previous));
    // Record 8 is the first to find room again, so its write also brings the message about the
    // resumed file.
    for (int n = 8; n < 10; ++n)
        record(n);
    StopCapture();
    const std::string strErr = testing::internal::GetCapturedStderr();
    std::signal(SIGXFSZ, pHandler);
    SystemsManagementSupport::SetSystemsManagementThread(nullptr);

    // The half-written record was cut off again, so the size is that of the three whole ones.
    EXPECT_EQ(nWhole, nWhileFull) << "part of a record was left in the file";
    std::vector<std::string> vNumbers;
    for (const std::string& strMessage : Messages("Full.xml"))
        vNumbers.push_back(strMessage.substr(0, strMessage.find(' ')));
    // The gap from 3 to 7 is the whole loss, and Messages has checked that the file still ends
    // with its closing tag.
    EXPECT_EQ((std::vector<std::string>{"0", "1", "2", "8", "9"}), vNumbers);
    // The messages name the file by its platform path and not by the configured one with
    // backslashes.
    const std::string strPath = SupportFunc::GetPlatformPath("..\\Capture\\Full.xml");
    EXPECT_EQ(1, Count(strErr, "Capture file " + strPath + " cannot be written: File too large;")) << strErr;
    EXPECT_EQ(1, Count(strErr, "Capture file " + strPath + " is written again; 5 records were lost.")) << strErr;
    const std::vector<std::pair<std::string, std::string>> vEvents = TakeSystemEvents(pSystems);
    delete pSystems;
    // Systems management hears of the failure once and of the recovery once, however many records
    // were lost between them.
    ASSERT_EQ(2u, vEvents.size());
    EXPECT_EQ("APPLICATION_STATUS", vEvents[0].first);
    EXPECT_NE(std::string::npos, vEvents[0].second.find(strPath + " cannot be written: File too large")) << vEvents[0].second;
    EXPECT_EQ("APPLICATION_STATUS", vEvents[1].first);
    EXPECT_NE(std::string::npos, vEvents[1].second.find("5 records were lost")) << vEvents[1].second;
}

// Mended: a full disk fails every capture file at every line, and a write that fits again
// between two that do not flipped each file between "cannot be written" and "written again":
// 65 such lines filled a terminal in 40 s. Each kind of failure is told once a run, for the
// first file it hits, with the one "written again" that follows it; the rest is counted.
TEST_F(CaptureThreadTest, AFullDiskIsToldOnceForAllCaptureFilesHoweverOftenItFillsAgain)
{
    ServeCapture(File("Full", "..\\Capture\\Full.xml") + File("Also", "..\\Capture\\Also.xml"));
    StartCaptureAndWait();
    std::unique_ptr<CaptureSupport> pSupport = NewSupport("Other", "Tests", "Raw");
    const std::string strPadding(4000, 'x');
    // Both files get the same records and so stay equally large, which lets one process-wide limit
    // stop both at the same point.
    const auto records = [&](int n) {
        pSupport->CaptureRaw("Full", "<Capture><Msg>%d %s</Msg></Capture>", n, strPadding.c_str());
        pSupport->CaptureRaw("Also", "<Capture><Msg>%d %s</Msg></Capture>", n, strPadding.c_str());
    };
    records(0);
    const std::uintmax_t nLargest = std::max(std::filesystem::file_size(m_root / "Capture" / "Full.xml"),
                                             std::filesystem::file_size(m_root / "Capture" / "Also.xml"));
    rlimit previous = {};
    ASSERT_EQ(0, getrlimit(RLIMIT_FSIZE, &previous));
    rlimit full = previous;
    full.rlim_cur = nLargest + 2000;
    void (*pHandler)(int) = std::signal(SIGXFSZ, SIG_IGN);
    testing::internal::CaptureStderr();
    // Full, free again, full again, free again.
    for (int nRound = 0; nRound < 2; ++nRound)
    {
        ASSERT_EQ(0, setrlimit(RLIMIT_FSIZE, &full));
        // Round 0 loses record 1 and writes record 2, round 1 loses record 3 and writes record 4.
        records(1 + 2 * nRound);
        ASSERT_EQ(0, setrlimit(RLIMIT_FSIZE, &previous));
        records(2 + 2 * nRound);
        // The files have grown by a record since the last limit, so the next one is measured from
        // their new size; the old limit would leave no room at all.
        full.rlim_cur = std::max(std::filesystem::file_size(m_root / "Capture" / "Full.xml"),
                                 std::filesystem::file_size(m_root / "Capture" / "Also.xml")) +
                        2000;
    }
    StopCapture();
    const std::string strErr = testing::internal::GetCapturedStderr();
    std::signal(SIGXFSZ, pHandler);
    // Two files in two rounds make four failures, of which only the first is told, and likewise
    // only one of the four recoveries.
    EXPECT_EQ(1, Count(strErr, " cannot be written: File too large;")) << strErr;
    EXPECT_EQ(1, Count(strErr, " is written again; ")) << strErr;
    for (const char* szFile : {"Full.xml", "Also.xml"})
    {
        std::vector<std::string> vNumbers;
        for (const std::string& strMessage : Messages(szFile))
            vNumbers.push_back(strMessage.substr(0, strMessage.find(' ')));
        // Not being told does not change what is stored: each file keeps its whole records and a
        // valid frame.
        EXPECT_EQ((std::vector<std::string>{"0", "2", "4"}), vNumbers) << szFile;
    }
}

TEST_F(CaptureThreadTest, AFileOverItsLimitAsksForOneRolloverAtATime)
{
    // An unstarted thread stands in as the capture thread, so the requests stay queued.
    TestThread* pStandIn = NewListedTestThread();
    CaptureSupport::SetCaptureThread(pStandIn);
    // The statistics are filled in by hand. With the file marked as initialized a line counts as
    // written, although no capture thread has opened anything.
    CaptureFileStats stats;
    stats.nLinesAllowedPerFile = 2;
    stats.bCurrentFileInitialized = true;
    // From the third line on, each line is over the limit of 2. Nobody serves the first request,
    // so it stays pending and holds back further ones.
    for (int i = 0; i < 50; ++i)
        CaptureThread::WriteLineToFile(&stats, "line");
    CaptureSupport::SetCaptureThread(nullptr);
    // Lines over the limit are still written and counted; the limit only triggers the request.
    EXPECT_EQ(50u, stats.nCurrentFileLinesWritten);
    ASSERT_EQ(1u, pStandIn->m_Eventque.getSize());
    EventPacket* pRequest = pStandIn->m_Eventque.dequeue(false);
    EXPECT_EQ(CaptureThread::FILE_ROLLOVER_REQUIRED, pRequest->GetPacketID());
    delete pRequest;
    delete pStandIn;
}

// Mended: the capture thread was reached through its bare pointer, so a post at shut-down
// could reach a thread already gone. Posts go through the thread validator with the
// generation the capture thread was set with.
TEST_F(CaptureThreadTest, PostsReachTheCaptureThreadOnlyWhileItsListingLasts)
{
    TestThread* pStandIn = NewListedTestThread();
    CaptureSupport::SetCaptureThread(pStandIn);
    CaptureFileStats stats;
    // A limit of zero puts the very first line over it, so each call below needs just one line.
    stats.nLinesAllowedPerFile = 0;
    stats.bCurrentFileInitialized = true;
    // Each line over the limit asks for a rollover once the last request was served.
    const auto requests = [&]()
    {
        stats.bRolloverRequested = false;
        CaptureThread::WriteLineToFile(&stats, "line");
        size_t nRequests = 0;
        // The queue is emptied on each call, so the result counts only the request of this line.
        while (EventPacket* pRequest = pStandIn->m_Eventque.dequeue(false))
        {
            ++nRequests;
            delete pRequest;
        }
        return nRequests;
    };
    // The normal case comes first: while the listing lasts, the request arrives. Without it the
    // zeros below would prove nothing.
    EXPECT_EQ(1u, requests());
    // The listing ends, as when the thread is destroyed: nothing reaches it.
    ThreadValidator::GetThreadValidator()->RemoveValidThreadPtr(pStandIn);
    EXPECT_EQ(0u, requests());
    // Another listing at the same address is another thread.
    ThreadValidator::GetThreadValidator()->AddValidThreadPtr(pStandIn);
    EXPECT_EQ(0u, requests());
    // Setting the thread again takes over the generation of its new listing, and posts arrive once
    // more.
    CaptureSupport::SetCaptureThread(pStandIn);
    EXPECT_EQ(1u, requests());
    CaptureSupport::SetCaptureThread(nullptr);
    delete pStandIn;
}

// Mended: a line from a thread that found the capture thread running just before it shut
// down was kept for a file nobody opens again, and lost (a stop's last lines among them).
TEST_F(CaptureThreadTest, ALineWrittenAfterTheShutDownClosedTheFilesIsPrintedNotKept)
{
    ServeCapture(kTraceFile);
    StartCaptureAndWait();
    NewSupport("Base.Device.Cash", "Tests", "Cash")
        ->CaptureExt(CaptureLevelType::CAPTURE_LEVEL_WARNING, 0, "a.cpp", 1, "%s", "before the stop");
    // The shut-down is done by hand here, because StopCapture would also delete the thread, and
    // the late line must be written before that.
    m_pCapture->StartShutdown(3000, true);
    ASSERT_TRUE(m_pCapture->WaitForAllThreadsDestroyed(static_cast<int>(ThreadTestSupport::kSoon.count())));
    // The thread has taken itself out as the capture target by the time it has ended.
    ASSERT_EQ(nullptr, CaptureSupport::GetCaptureThread());

    testing::internal::CaptureStdout();
    // The direct call takes the place of a thread that had found the capture thread running a
    // moment earlier and only now comes to write.
    CaptureThread::WriteCaptureLineToFile("Trace", "<Capture><Msg>the device had finished</Msg></Capture>");
    const std::string strOut = testing::internal::GetCapturedStdout();
    EXPECT_NE(std::string::npos,
              strOut.find("Capture Thread not running :: <Capture><Msg>the device had finished</Msg></Capture>"))
        << strOut;
    delete m_pCapture;
    // With the pointer cleared, StopCapture in TearDown does not touch the deleted thread.
    m_pCapture = nullptr;
    // The late line was only printed; the closed file keeps its one record and its closing tag.
    EXPECT_EQ(std::vector<std::string>{"before the stop"}, Messages("Trace_-Initializing_00.xml"));
}

TEST_F(CaptureThreadTest, AFileClosedForAnExtractIsReopenedAndClosedAgainWithItsTag)
{
    ServeCapture(kTraceFile + kRawFile);
    StartCaptureAndWait();
    CaptureThread* pCapture = dynamic_cast<CaptureThread*>(m_pCapture);
    ASSERT_NE(nullptr, pCapture);
    std::unique_ptr<CaptureSupport> pSupport = NewSupport("Other", "Tests", "Raw");
    pSupport->CaptureRaw("Trace", "<Capture><Msg>a</Msg></Capture>");
    // This closes the file as an extract needs it, complete with its tag, while the capture thread
    // itself goes on running.
    pCapture->FlushWritesPendingToFile(true, true);
    EXPECT_EQ(1, Count(Capture("Trace_-Initializing_00.xml"), "</CaptureDoc>\n"));
    // The file is closed at this moment, so the line is kept and must follow "a" once
    // ResetFilePointers opens the file again.
    pSupport->CaptureRaw("Trace", "<Capture><Msg>b</Msg></Capture>");
    pCapture->ResetFilePointers(false);
    pSupport->CaptureRaw("Trace", "<Capture><Msg>c</Msg></Capture>");
    // Closed again with nothing queued: the reopening leaves a blank line.
    pCapture->FlushWritesPendingToFile(true, true);
    pCapture->ResetFilePointers(false);
    pSupport->CaptureRaw("Trace", "<Capture><Msg>d</Msg></Capture>");
    StopCapture();

    // All four records stand in order inside one frame, so each reopening removed the earlier
    // closing tag before anything was added.
    EXPECT_EQ((std::vector<std::string>{"a", "b", "c", "d"}), Messages("Trace_-Initializing_00.xml"));
    // Exactly one line of 20 blanks may remain. Between two records it is only white space, so the
    // document still loads.
    EXPECT_EQ(1, Count(Capture("Trace_-Initializing_00.xml"), "\n" + std::string(20, ' ') + "\n"));
}

TEST_F(CaptureThreadTest, OnlyValidFirstDefinitionsBecomeFilesAndUnknownNamesAreNotStored)
{
    // The second "Raw" must lose against the first, and "NoOutput" has no path. "Own" receives the
    // capture thread's own lines, among them the complaint about the invalid definition.
    ServeCapture(kRawFile + File("Raw", "..\\Capture\\Second.txt") + File("NoOutput", "") +
                 File("Own", "..\\Capture\\Own.xml"));
    CreateCapture();
    std::unique_ptr<CaptureSupport> pSupport = NewSupport("Other", "Tests", "Raw");
    pSupport->CaptureRaw("Raw", "first");
    // Before the start the configured names are not known, so this line is kept like the others
    // and dropped silently once the name turns out to be unknown.
    pSupport->CaptureRaw("Nowhere", "kept back and dropped");
    pSupport->CaptureRaw("Raw", "second");
    testing::internal::CaptureStdout();
    StartCapture();
    ASSERT_TRUE(ThreadTestSupport::WaitUntil([] { return CaptureThread::GetFilesStarted(); }));
    // After the start the same unknown name is recognised at once, and the line is printed with a
    // notice and not stored.
    pSupport->CaptureRaw("Nowhere", "after start-up");
    pSupport->CaptureRaw("Raw", "third");
    StopCapture();
    const std::string strOut = testing::internal::GetCapturedStdout();

    // The two lines kept from before the start stand in front of the one written after it, and the
    // second definition took none of them.
    EXPECT_EQ("first\nsecond\nthird\n", Capture("Raw.txt"));
    EXPECT_FALSE(Exists("Second.txt"));
    EXPECT_NE(std::string::npos, strOut.find("Problem with Cap File: Nowhere; after start-up \n")) << strOut;
    EXPECT_EQ(std::string::npos, strOut.find("kept back and dropped")) << strOut;
    EXPECT_EQ(1, Count(Capture("Own.xml"), "<Msg>Invalid File Specified: NoOutput:</Msg>")) << Capture("Own.xml");
}

// ---- Mark points, capture errors and extracts ----

namespace
{

// Unstarted test threads stand in for the systems-management thread and the global root:
// what the capture thread posts to them stays in their queues.
class CaptureExtractTest : public CaptureThreadTest
{
protected:
    void SetUp() override
    {
        CaptureThreadTest::SetUp();
        // Extract names hold local time. A fixed zone lets the test turn the name back into a time
        // with timegm.
        setenv("TZ", "UTC", 1);
        tzset();
        // The paths in the extract reports begin with this folder, and the expected reports are
        // built from the same root.
        setenv("LANE_HOME", m_root.string().c_str(), 1);
        m_pSystems = NewListedTestThread();
        m_pGlobalRoot = NewListedTestThread();
        SystemsManagementSupport::SetSystemsManagementThread(m_pSystems);
        // The real script is the default; tests about failure or delay replace it before they
        // start the capture thread.
        InstallScript(ReadFile(LANE_TAKE_EXTRACT_SCRIPT));
    }

    void TearDown() override
    {
        StopCapture();
        SystemsManagementSupport::SetSystemsManagementThread(nullptr);
        for (TestThread* pThread : {m_pSystems, m_pGlobalRoot})
        {
            // Nobody serves these queues, so what a test did not take out is deleted here, before
            // the thread itself.
            while (EventPacket* pPacket = pThread->m_Eventque.dequeue(false))
                delete pPacket;
            delete pThread;
        }
        CaptureThreadTest::TearDown();
    }

    void InstallScript(const std::string& strScript)
    {
        const std::filesystem::path path = m_root / "Bin" / "TakeExtract.sh";
        WriteFile(path, strScript);
        // The script is run as a program and needs the execute permission, which a newly written
        // file does not have.
        std::filesystem::permissions(path, std::filesystem::perms::owner_all);
    }

    // The trace file rolls per transaction; the raw file does not.
    void StartCaptureForExtracts(const std::string& strMore = "", const std::string& strLoadConfig = "LoadConfig.xml")
    {
        ServeCapture(File("Trace", "..\\Capture\\Trace_%TRANSACTION%_%PARTIAL%.xml",
                          "<TransactionsOnDisk>2</TransactionsOnDisk>") +
                         kRawFile,
                     strLoadConfig);
        std::string strConfig = ReadFile(m_root / "Config" / "CaptureConfig.xml");
        // The wide window puts a second automatic extract of the same test inside it. strMore adds
        // further settings at the same level of the document.
        strConfig.replace(strConfig.find("<Files>"), 0, "<DuplicateExtractTimeout>60000</DuplicateExtractTimeout>" + strMore);
        WriteFile(m_root / "Config" / "CaptureConfig.xml", strConfig);
        CreateCapture();
        Capture()->SetGlobalRootThread(m_pGlobalRoot);
        // This replaces the short wait set by CreateCapture, because here an archive is expected
        // and may take a while to appear.
        Capture()->SetExtractArchiveWait(10, 100);
        StartCapture();
        ASSERT_TRUE(ThreadTestSupport::WaitUntil([] { return CaptureThread::GetFilesStarted(); }));
    }

    // This overload hides the inherited Capture that reads a file, so the using declaration below
    // brings that one back.
    CaptureThread* Capture() { return dynamic_cast<CaptureThread*>(m_pCapture); }
    using CaptureThreadTest::Capture;

    static void Log(CaptureLevelType::ContainedValues eLevel, const char* szText)
    {
        // No rule matches these names, so such a line works through its level and text alone and
        // leaves no record in the trace file.
        NewSupport("Other", "Tests", "Marker")->CaptureExt(eLevel, 0, "Lane.cpp", 7, "%s", szText);
    }
    static void MarkPoint(const char* szText) { Log(CaptureLevelType::CAPTURE_LEVEL_MARKPOINT, szText); }

    // Waits for n packets at the stand-in systems-management thread and returns the
    // event-specific data of each (the extract reports), in order.
    std::vector<std::string> WaitForReports(size_t n)
    {
        // The wait ends with at least n packets, and all of them are returned, so a test sees
        // surplus reports through the size of the result.
        EXPECT_TRUE(ThreadTestSupport::WaitUntil([&] { return m_pSystems->m_Eventque.getSize() >= n; }))
            << m_pSystems->m_Eventque.getSize();
        std::vector<std::string> vReports;
        for (const auto& event : TakeSystemEvents(m_pSystems))
        {
            EXPECT_EQ("EXTRACT_TAKEN", event.first);
            vReports.push_back(event.second);
        }
        return vReports;
    }

    // The extract folders of ..\Extract, in name order.
    std::vector<std::string> ExtractFolders()
    {
        std::vector<std::string> vNames;
        // The archives, the log and the failure file lie in the same directory and are left out.
        for (const auto& entry : std::filesystem::directory_iterator(m_root / "Extract"))
            if (entry.is_directory())
                vNames.push_back(entry.path().filename().string());
        // The names begin with date and time, so name order is also time order; within one second
        // the rest of the name decides.
        std::sort(vNames.begin(), vNames.end());
        return vNames;
    }

    // Builds the expected report down to tabs and line ends. The path goes in unescaped, so it
    // fits only while the path holds no markup characters.
    std::string Report(const std::string& strFile, bool bSolicited, int nId)
    {
        return "<CaptureData>\n\t<CaptureFile>" + (m_root / "Extract" / strFile).string() +
               "</CaptureFile>\n\t<CaptureSolicited>" + (bSolicited ? "true" : "false") +
               "</CaptureSolicited>\n\t<CaptureId>" + std::to_string(nId) + "</CaptureId>\n</CaptureData>\n";
    }

    TestThread* m_pSystems = nullptr;
    TestThread* m_pGlobalRoot = nullptr;
};

} // namespace

TEST_F(CaptureExtractTest, StartNewTransactionOpensTheNextTransactionFilesAndKeepsOnlyTheLastOnDisk)
{
    StartCaptureForExtracts();
    EXPECT_TRUE(Exists("Trace_-Initializing_00.xml"));
    // The first mark point leaves the initializing phase for transaction 00, so four of them end
    // in transaction 03.
    for (int n = 0; n < 4; ++n)
        MarkPoint("StartNewTransaction");
    EXPECT_TRUE(ThreadTestSupport::WaitUntil([this] { return Exists("Trace_03_00.xml"); }));
    StopCapture();
    // With two transactions kept on disk, 02 and 03 remain. The raw file has no transaction number
    // in its name and survives all of them.
    EXPECT_FALSE(Exists("Trace_00_00.xml"));
    EXPECT_FALSE(Exists("Trace_01_00.xml"));
    EXPECT_TRUE(Exists("Trace_02_00.xml"));
    EXPECT_TRUE(Exists("Raw.txt"));
}

TEST_F(CaptureExtractTest, ACumulativeFileIsListedOnceHoweverManyTransactionsPass)
{
    StartCaptureForExtracts();
    for (int n = 0; n < 4; ++n)
        MarkPoint("StartNewTransaction");
    MarkPoint("TakeExtract-Current");
    // The report shows that the mark points before it have been served, so the list can be read
    // without a change under way.
    ASSERT_EQ(1u, WaitForReports(1).size());
    std::vector<zelkString> vFiles;
    Capture()->GetPersistedList(vFiles);
    // The raw file is the same file in every transaction; listed once for each, it would be copied
    // just as often.
    EXPECT_EQ(1, std::count_if(vFiles.begin(), vFiles.end(), [](const zelkString& strFile) {
                  return std::string(strFile.c_str()).find("Raw.txt") != std::string::npos;
              }));
}

TEST_F(CaptureExtractTest, AGreenButtonExtractCopiesTheFilesRunsTheScriptAndReportsTheArchive)
{
    StartCaptureForExtracts("<AlternateCaptureFileName>Alt</AlternateCaptureFileName>");
    MarkPoint("StartNewTransaction");
    // The extract must find the files of transaction 00, so the test waits until the first of them
    // is open.
    ASSERT_TRUE(ThreadTestSupport::WaitUntil([this] { return Exists("Trace_00_00.xml"); }));
    NewSupport("Other", "Tests", "Raw")->CaptureRaw("Raw", "raw line");
    const auto before = std::chrono::system_clock::now();
    MarkPoint("TakeExtract-GreenButton");
    const std::vector<std::string> vReports = WaitForReports(1);
    const auto after = std::chrono::system_clock::now();

    ASSERT_EQ(1u, ExtractFolders().size());
    const std::string strName = ExtractFolders()[0];
    std::smatch match;
    // The name consists of date, time, the L and T numbers, the configured alternate name and the
    // reason of the extract.
    ASSERT_TRUE(std::regex_match(strName, match, std::regex(R"(QUOR_(\d{8})_(\d{6})_L00_T00_Alt_Extract_GreenButton)")))
        << strName;
    // The name holds the time of the extract in local time (UTC here).
    std::tm stamp = {};
    std::istringstream(match[1].str() + match[2].str()) >> std::get_time(&stamp, "%Y%m%d%H%M%S");
    const auto taken = std::chrono::system_clock::from_time_t(timegm(&stamp));
    // All three times are compared in whole seconds, since the name holds no fractions; otherwise
    // an extract in the same second could seem to come before the start.
    EXPECT_LE(std::chrono::system_clock::to_time_t(before), std::chrono::system_clock::to_time_t(taken));
    EXPECT_LE(std::chrono::system_clock::to_time_t(taken), std::chrono::system_clock::to_time_t(after));

    const std::filesystem::path folder = m_root / "Extract" / strName;
    EXPECT_TRUE(std::filesystem::exists(folder / "Trace_00_00.xml"));
    EXPECT_TRUE(std::filesystem::exists(folder / "Trace_-Initializing_00.xml")) << "a file of before the first transaction";
    // The line is in the copy although the capture goes on: the file was brought up to date before
    // it was copied.
    EXPECT_EQ("raw line\n", ReadFile(folder / "Raw.txt"));
    ASSERT_EQ(1u, vReports.size());
    // A green-button extract counts as not solicited and carries the id 0; the archive has the
    // name of the folder.
    EXPECT_EQ(Report(strName + ".jar", false, 0), vReports[0]);
    EXPECT_TRUE(std::filesystem::exists(m_root / "Extract" / (strName + ".jar")));
    EXPECT_FALSE(std::filesystem::exists(m_root / "Extract" / "TakeExtractFailed.txt"));
    // The script had its variables; the process's own environment was left alone.
    for (const char* szName : {"INCLUDE_BACKUP_FILES", "EXTRACT_FOLDER_NAME", "EXTRACT_JAR_FILE", "EXTRACT_FORCE_ALL",
                               "EXTRACT_BACKUP_FOLDER"})
        EXPECT_EQ(nullptr, std::getenv(szName)) << szName;
}

TEST_F(CaptureExtractTest, WithoutArchiveOrLogTheFailureFileIsWrittenAndReported)
{
    // This script fails at once and leaves neither an archive nor a log, so there is nothing to
    // send but the failure file.
    InstallScript("#!/bin/sh\nexit 3\n");
    StartCaptureForExtracts();
    MarkPoint("TakeExtract-Current");
    const std::vector<std::string> vReports = WaitForReports(1);
    ASSERT_EQ(1u, vReports.size());
    // A failed extract is reported as well, so the other side does not wait for an archive that
    // never comes.
    EXPECT_EQ(Report("TakeExtractFailed.txt", false, 0), vReports[0]);
    EXPECT_EQ("ERROR: Unable to create extract!", ReadFile(m_root / "Extract" / "TakeExtractFailed.txt"));
}

// Mended: the report's path was written unescaped.
TEST_F(CaptureExtractTest, TheReportEscapesItsPath)
{
    // The folder need not exist, since only the path in the report is checked. SetUp sets the
    // variable anew for each test.
    setenv("LANE_HOME", (m_root.string() + "/A&B<").c_str(), 1);
    InstallScript("#!/bin/sh\nexit 3\n");
    StartCaptureForExtracts();
    MarkPoint("TakeExtract-Current");
    const std::vector<std::string> vReports = WaitForReports(1);
    ASSERT_EQ(1u, vReports.size());
    EXPECT_EQ("<CaptureData>\n\t<CaptureFile>" + m_root.string() +
                  "/A&amp;B&lt;/Extract/TakeExtractFailed.txt</CaptureFile>\n\t<CaptureSolicited>false"
                  "</CaptureSolicited>\n\t<CaptureId>0</CaptureId>\n</CaptureData>\n",
              vReports[0]);
}

TEST_F(CaptureExtractTest, AnArchiveThatAppearsAfterTheScriptEndedIsAwaited)
{
    // The slow variant leaves a helper that makes the archive later, and a log meanwhile.
    InstallScript("#!/bin/sh\n: > ../Extract/Extract.log\n"
                  "(sleep 0.4; : > \"../Extract/$EXTRACT_JAR_FILE\") >/dev/null 2>&1 &\nexit 0\n");
    StartCaptureForExtracts();
    // The log that the script leaves is not taken as the result; the wait goes on until the helper
    // has made the archive.
    MarkPoint("TakeExtract-PeskSolicited");
    const std::vector<std::string> vReports = WaitForReports(1);
    ASSERT_EQ(1u, vReports.size());
    ASSERT_EQ(1u, ExtractFolders().size());
    // No id was set for this solicited extract, so it carries -1.
    EXPECT_EQ(Report(ExtractFolders()[0] + ".jar", true, -1), vReports[0]);
    EXPECT_FALSE(std::filesystem::exists(m_root / "Extract" / "Extract.log")) << "removed once the archive is there";
}

TEST_F(CaptureExtractTest, ASecondAutomaticExtractInsideTheWindowIsDroppedButOthersAreNot)
{
    StartCaptureForExtracts();
    MarkPoint("TakeExtract-Auto");
    ASSERT_EQ(1u, WaitForReports(1).size());
    // The next solicited extract reports this id, which tells its report apart from that of an
    // automatic one.
    Capture()->SetTakeExtractID(17);
    MarkPoint("TakeExtract-Auto");
    MarkPoint("TakeExtract-PeskSolicitedForceAll");
    // Served in order: once the solicited report is there, the second automatic one was dropped.
    const std::vector<std::string> vReports = WaitForReports(1);
    ASSERT_EQ(1u, vReports.size());
    EXPECT_NE(std::string::npos, vReports[0].find("<CaptureSolicited>true</CaptureSolicited>\n\t<CaptureId>17<"))
        << vReports[0];
    std::vector<std::string> vFolders = ExtractFolders();
    // Three were asked for and two taken. Should both fall into one second, MiscAutomatic still
    // sorts before Solicited, so the indexes hold.
    ASSERT_EQ(2u, vFolders.size());
    EXPECT_NE(std::string::npos, vFolders[0].find("_Extract_MiscAutomatic")) << vFolders[0];
    EXPECT_NE(std::string::npos, vFolders[1].find("_Extract_Solicited")) << vFolders[1];
    // The folder is made all the same, but the capture thread copies nothing into it.
    EXPECT_TRUE(std::filesystem::is_empty(m_root / "Extract" / vFolders[1])) << "force-all copies no file";
}

TEST_F(CaptureExtractTest, TheErrorHandlerDecidesOnExtractAndShutdownOfAShutdownLine)
{
    // The handler is made by name from the test library, and each call to it leaves a line in
    // CaptureHandlerCalls.txt.
    StartCaptureForExtracts("<CaptureHandler><ClassFactoryMethod>CreateNewTestCaptureHandler</ClassFactoryMethod>"
                            "<ReleaseDLL>..\\Bin\\TorvikTestThreads.dll</ReleaseDLL></CaptureHandler>");
    // An ordinary error line cannot shut down, whatever the handler answers.
    Log(CaptureLevelType::CAPTURE_LEVEL_ERROR, "2 plain error");
    Log(CaptureLevelType::CAPTURE_LEVEL_ERROR_SHUTDOWN, "3 fatal error");
    // Two error lines were written, and just one shut-down request reaches the global root, that
    // of the shut-down line.
    ASSERT_TRUE(ThreadTestSupport::WaitUntil([this] { return m_pGlobalRoot->m_Eventque.getSize() == 1; }));
    EXPECT_EQ(1u, WaitForReports(1).size());
    EventPacket* pRequest = m_pGlobalRoot->m_Eventque.dequeue(false);
    ASSERT_NE(nullptr, pRequest);
    EXPECT_EQ(EventPacket::REQUEST_SHUTDOWN_PACKET_ID, pRequest->GetPacketID());
    EXPECT_EQ("Capture", pRequest->GetSourceName());
    SimpleEventPacket* pSimple = dynamic_cast<SimpleEventPacket*>(pRequest);
    ASSERT_NE(nullptr, pSimple);
    EXPECT_EQ("TERMINATE", pSimple->GetData());
    delete pRequest;
    ASSERT_EQ(1u, ExtractFolders().size());
    EXPECT_NE(std::string::npos, ExtractFolders()[0].find("_Extract_CaptureError"));

    const std::vector<std::string> vCalls = Lines(Capture("CaptureHandlerCalls.txt"));
    // The handler was asked about both lines. The second call shows all it is given, with
    // shut-down proposed and the extract not.
    ASSERT_EQ(2u, vCalls.size());
    EXPECT_TRUE(std::regex_match(vCalls[1], std::regex("OutputMessage=3 fatal error;FormattedTime=[^;]+;"
                                                       "FileName=Lane.cpp;SubSystemName=Tests;UniqueName=Marker;"
                                                       "ClassName=Other;LineNum=7;ExtractOnErrorOptional=false;"
                                                       "ShutdownOnErrorOptional=true;")))
        << vCalls[1];
}

TEST_F(CaptureExtractTest, AfterARestartThePreviousRunsFilesAreInTheBackupFolder)
{
    // The automatic storage keeps the list of capture files on disk; that is how the second run
    // learns which files the first one left.
    WriteFile(m_root / "Config" / "LoadConfigCapture.xml",
              "<LoadConfig><ThreadChildList UniqueName='Capture'><DataStorageContainer>"
              "<StorageName>CaptureFileList-CurrentTransaction</StorageName>"
              "<LoadPath>..\\Capture\\CaptureFileList.xml</LoadPath>"
              "<PersistenceModel>Automatic</PersistenceModel>"
              "</DataStorageContainer></ThreadChildList></LoadConfig>");
    WriteFile(m_root / "Capture" / "CaptureFileList.xml", "<CaptureFileList-CurrentTransaction/>");
    StartCaptureForExtracts("", "LoadConfigCapture.xml");
    MarkPoint("StartNewTransaction");
    EXPECT_TRUE(ThreadTestSupport::WaitUntil([this] { return Exists("Trace_00_00.xml"); }));
    NewSupport("Other", "Tests", "Raw")->CaptureRaw("Raw", "first run");
    StopCapture();
    // This log is no capture file and stands in no list, yet it must move into the backup folder
    // with the others.
    WriteFile(m_root / "Capture" / "MemoryManagerError.log", "heap");

    // The reset imitates a new process: what the second run knows of the first comes from disk
    // alone.
    CaptureThread::ResetProcessStateForTests();
    StartCaptureForExtracts("", "LoadConfigCapture.xml");
    // The stop may follow the start directly, because the old files are moved before the new ones
    // are opened.
    StopCapture();
    const std::filesystem::path backup = m_root / "Capture" / "BackupUnknown";
    // The moved file holds only the first run's text, so the second run began a new Raw.txt and
    // did not add to the old one.
    EXPECT_EQ("first run\n", ReadFile(backup / "Raw.txt"));
    EXPECT_TRUE(std::filesystem::exists(backup / "Trace_00_00.xml"));
    EXPECT_EQ("heap", ReadFile(backup / "MemoryManagerError.log"));
}

TEST_F(CaptureExtractTest, AnExtractAskedForTheEndOfTheTransactionIsTakenOnceWhenItEnds)
{
    StartCaptureForExtracts();
    MarkPoint("StartNewTransaction");
    // Two requests for the same end of transaction must give one extract, and the unknown mark
    // point after them changes nothing.
    MarkPoint("TakeExtract-CurrentAtEndTransaction");
    MarkPoint("TakeExtract-CurrentAtEndTransaction");
    MarkPoint("NoSuchMarkPoint");
    MarkPoint("StartNewTransaction");
    MarkPoint("StartNewTransaction");
    // Transaction 02 opens only after both ends have been handled, so an extract at the second end
    // would show in the checks below.
    EXPECT_TRUE(ThreadTestSupport::WaitUntil([this] { return Exists("Trace_02_00.xml"); }));
    EXPECT_EQ(1u, WaitForReports(1).size());
    ASSERT_EQ(1u, ExtractFolders().size());
    const std::filesystem::path folder = m_root / "Extract" / ExtractFolders()[0];
    EXPECT_NE(std::string::npos, ExtractFolders()[0].find("_Extract_Assistant"));
    EXPECT_TRUE(std::filesystem::exists(folder / "Trace_00_00.xml")) << "the transaction that ended";
    // The extract is taken before the files of the next transaction are opened, so it holds 00 but
    // not 01.
    EXPECT_FALSE(std::filesystem::exists(folder / "Trace_01_00.xml"));
}
