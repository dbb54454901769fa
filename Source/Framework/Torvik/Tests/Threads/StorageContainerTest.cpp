// A thread's storage containers, filled from its load-tree entry at start: loading every
// kind of entry, reading and changing values through the thread, snapshots, refreshing,
// persisting across a restart, recovering from an unreadable file, and dumps.
#include "ThreadTreeTestFixture.h"

#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <fstream>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

#include "DataStorageContainer.h"
#include "StorageListBase.h"

namespace ThreadTreeTesting
{
namespace
{

namespace fs = std::filesystem;

class StorageContainerTest : public ThreadTreeTest
{
protected:
    void SetUp() override
    {
        ThreadTreeTest::SetUp();
        CopyDataToConfig("storage");
    }

    fs::path Config(const std::string& strFile) const { return m_root / "Config" / strFile; }
    fs::path Capture(const std::string& strFile) const { return m_root / "Capture" / strFile; }

    ThreadBase* StartStorageTree(const char* szConfig = "LoadConfigStorage.xml")
    {
        return ThreadTreeTest::StartStorageTree(szConfig);
    }

    // The files of Config whose names start with the prefix.
    std::vector<std::string> ConfigFilesStartingWith(const std::string& strPrefix) const
    {
        std::vector<std::string> vNames;
        for (const fs::directory_entry& entry : fs::directory_iterator(m_root / "Config"))
        {
            const std::string strName = entry.path().filename().string();
            if (strName.compare(0, strPrefix.size(), strPrefix) == 0)
                vNames.push_back(strName);
        }
        std::sort(vNames.begin(), vNames.end());
        return vNames;
    }
};

// The state letter of one of this process's threads ('S' while it waits on a lock).
char ThreadState(pid_t nTid)
{
    std::ifstream stat("/proc/self/task/" + std::to_string(nTid) + "/stat");
    std::string strLine;
    std::getline(stat, strLine);
    const std::string::size_type nEnd = strLine.rfind(')');
    return nEnd != std::string::npos && nEnd + 2 < strLine.size() ? strLine[nEnd + 2] : '?';
}

// Ends the process with a failure when the scope is still open after its limit: a test
// whose threads deadlock cannot end any other way.
class DeadlockWatch
{
public:
    explicit DeadlockWatch(const char* szWhat)
        : m_watcher([this, szWhat] {
              std::unique_lock<std::mutex> lock(m_mutex);
              if (!m_ended.wait_for(lock, std::chrono::seconds(60), [this] { return m_bEnded; }))
              {
                  std::fprintf(stderr, "Deadlock: %s\n", szWhat);
                  std::fflush(stderr);
                  std::_Exit(1);
              }
          })
    {
    }
    ~DeadlockWatch()
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_bEnded = true;
        }
        m_ended.notify_one();
        m_watcher.join();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_ended;
    bool m_bEnded = false;
    std::thread m_watcher;
};

const char kTotalsBackup[] = "<Totals><Sales>99</Sales></Totals>";

TEST_F(StorageContainerTest, EveryKindOfEntryIsLoadedAtThreadStart)
{
    ThreadBase* pRoot = StartStorageTree();
    ASSERT_NE(nullptr, pRoot);

    // Two load paths: the second file is merged into the first; ReadOnly gives a snapshot.
    EXPECT_EQ("1.20", pRoot->GetContainerStringValue("Prices", "//Prices/Apple"));
    EXPECT_EQ("0.80", pRoot->GetContainerStringValue("Prices", "//Prices/Pear"));

    // ReadOnly without a load path: a writable empty container and no snapshot, so a
    // direct change shows through the thread at once.
    DataStorageContainer* pScratch = pRoot->GetContainer("Scratch", false);
    ASSERT_NE(nullptr, pScratch);
    EXPECT_EQ("<Scratch/>", std::string(pScratch->GetContainedXML(TRUE, false)));
    ASSERT_TRUE(pScratch->SetStrDataContent("//Scratch/Note", "direct"));
    EXPECT_EQ("direct", pRoot->GetContainerStringValue("Scratch", "//Scratch/Note"));

    // Lists: an empty one, and one from its file.
    StorageListBase* pBasket = pRoot->GetListContainer("Basket", false);
    ASSERT_NE(nullptr, pBasket);
    EXPECT_EQ("", pBasket->GetStringValue("anything"));
    StorageListBase* pTenders = pRoot->GetListContainer("Tenders", false);
    ASSERT_NE(nullptr, pTenders);
    EXPECT_EQ("enabled", pTenders->GetStringValue("Cash"));
    EXPECT_EQ("500", pTenders->GetXMLContentStr("Card", "//Card/Limit"));
    EXPECT_TRUE(pRoot->CheckContainerValidListType("Tenders"));
    EXPECT_FALSE(pRoot->CheckContainerValidListType("Prices"));

    // Names: kept entries first, then lists, then data containers, each in name order.
    std::vector<zelkString> vNames{"kept"};
    pRoot->GetContainerNameList(vNames);
    EXPECT_EQ((std::vector<zelkString>{"kept", "Basket", "Tenders", "Prices", "Scratch", "Totals"}), vNames);

    // Storage belongs to one thread: the child's container of the same name is its own.
    RecordingThread* pClerk = Find("Clerk");
    ASSERT_NE(nullptr, pClerk);
    EXPECT_EQ("", pClerk->GetContainerStringValue("Prices", "//Prices/Apple"));
    EXPECT_NE(pRoot->GetContainer("Prices", false), pClerk->GetContainer("Prices", false));
}

TEST_F(StorageContainerTest, SnapshotAnswersReadsUntilTheThreadChangesTheContainer)
{
    ThreadBase* pRoot = StartStorageTree();
    ASSERT_NE(nullptr, pRoot);

    // A change on the object itself does not renew the snapshot.
    DataStorageContainer* pPrices = pRoot->GetContainer("Prices", false);
    ASSERT_NE(nullptr, pPrices);
    ASSERT_TRUE(pPrices->SetStrDataContent("//Prices/Apple", "1.50"));
    EXPECT_EQ("1.20", pRoot->GetContainerStringValue("Prices", "//Prices/Apple"));

    // A change through the thread does, and carries the direct change along.
    ASSERT_TRUE(pRoot->SetContainerStringValue("Prices", "//Prices/Plum", "2.10"));
    EXPECT_EQ("1.50", pRoot->GetContainerStringValue("Prices", "//Prices/Apple"));
    EXPECT_EQ("2.10", pRoot->GetContainerStringValue("Prices", "//Prices/Plum"));

    ASSERT_TRUE(pRoot->ClearContainerValue("Prices", "//Prices/Plum"));
    EXPECT_FALSE(pRoot->CheckContainerNodeExists("Prices", "//Prices/Plum"));

    // Removing the container leaves the snapshot answering.
    EXPECT_TRUE(pRoot->RemoveContainer("Prices"));
    EXPECT_FALSE(pRoot->RemoveContainer("Prices"));
    EXPECT_EQ(nullptr, pRoot->GetContainer("Prices", false));
    EXPECT_EQ("1.50", pRoot->GetContainerStringValue("Prices", "//Prices/Apple"));
    EXPECT_EQ("Container Not Found In List.", std::string(pRoot->GetContainerLastError("Prices")));
}

TEST_F(StorageContainerTest, ValuesAreSetAppendedReadAndClearedThroughTheThread)
{
    ThreadBase* pRoot = StartStorageTree();
    ASSERT_NE(nullptr, pRoot);

    // Reads and clears on an unknown name create nothing.
    EXPECT_EQ("", pRoot->GetContainerStringValue("Order", "//Order/Id"));
    EXPECT_EQ(nullptr, pRoot->GetContainerXMLValue("Order", "//Order", false));
    EXPECT_FALSE(pRoot->CheckContainerNodeExists("Order", "//Order"));
    EXPECT_FALSE(pRoot->ClearContainerValue("Order", "//Order/Id"));
    EXPECT_EQ(nullptr, pRoot->GetContainer("Order", false));
    // An empty name is never registered.
    EXPECT_EQ(nullptr, pRoot->GetContainer("", true));
    EXPECT_FALSE(pRoot->SetContainerStringValue("", "//Id", "1"));

    // A write creates the container with its empty root first.
    ASSERT_TRUE(pRoot->SetContainerStringValue("Order", "//Order/Id", "42"));
    ASSERT_TRUE(pRoot->AppendContainerStringValue("Order", "//Order/Items", "Item", "apple"));
    ASSERT_TRUE(pRoot->AppendContainerStringValue("Order", "//Order/Items", "Item", "pear"));
    EXPECT_EQ("42", pRoot->GetContainerStringValue("Order", "//Order/Id"));
    EXPECT_TRUE(pRoot->CheckContainerNodeExists("Order", "//Order/Items/Item[2]"));

    std::unique_ptr<XMLDataWrapper> pItems(pRoot->GetContainerXMLValue("Order", "//Order/Items", false));
    ASSERT_NE(nullptr, pItems);
    EXPECT_EQ("<Items><Item>apple</Item><Item>pear</Item></Items>", std::string(pItems->GetContainedXML(TRUE, false)));

    // XML in and out: appended under a node, and put in place of a node's content.
    std::unique_ptr<DataStorageContainer> pCustomer(
        ThesselFactory::GetThesselFactory()->GetNewDataStorageContainer("Customer", "<Customer><Name>Ann</Name></Customer>",
                                                                       false));
    ASSERT_TRUE(pRoot->AppendContainerXMLValue("Order", "//Order", pCustomer.get()));
    EXPECT_EQ("Ann", pRoot->GetContainerStringValue("Order", "//Order/Customer/Name"));
    ASSERT_TRUE(pRoot->SetContainerXMLValue("Order", "//Order/Buyer", pCustomer.get(), true));
    EXPECT_EQ("Ann", pRoot->GetContainerStringValue("Order", "//Order/Buyer/Name"));

    ASSERT_TRUE(pRoot->ClearContainerValue("Order", "//Order/Items"));
    EXPECT_FALSE(pRoot->CheckContainerNodeExists("Order", "//Order/Items"));
    EXPECT_EQ("42", pRoot->GetContainerStringValue("Order", "//Order/Id"));
    EXPECT_EQ("", std::string(pRoot->GetContainerLastError("Order")));
}

// A group holds its container's lock across a whole handling, and the code inside reaches
// the thread's storage again, while a writer on another thread takes the thread's guard and
// then the container's lock. The group takes the guard first, so neither waits for ever.
TEST_F(StorageContainerTest, AGroupThatReachesTheThreadsStorageNeverDeadlocksWithAWriterOnAnotherThread)
{
    ThreadBase* pRoot = StartStorageTree();
    ASSERT_NE(nullptr, pRoot);
    DataStorageContainer* pScratch = pRoot->GetContainer("Scratch", false);
    ASSERT_NE(nullptr, pScratch);

    DeadlockWatch watch("a group on the thread's container against a writer through the thread");
    pScratch->BeginGroup();
    std::atomic<pid_t> nWriter{0};
    std::thread writer([&] {
        nWriter = static_cast<pid_t>(syscall(SYS_gettid));
        pRoot->SetContainerStringValue("Scratch", "//Scratch/Writer", "after");
    });
    // The writer waits inside its call: for the guard, or holding it, for the container.
    while (nWriter == 0 || ThreadState(nWriter) != 'S')
        std::this_thread::yield();

    EXPECT_EQ("", pRoot->GetContainerStringValue("Scratch", "//Scratch/Writer"));
    EXPECT_TRUE(pRoot->SetContainerStringValue("Scratch", "//Scratch/Group", "inside"));
    EXPECT_TRUE(pScratch->EndGroup());
    writer.join();

    EXPECT_EQ("inside", pRoot->GetContainerStringValue("Scratch", "//Scratch/Group"));
    EXPECT_EQ("after", pRoot->GetContainerStringValue("Scratch", "//Scratch/Writer"));
}

TEST_F(StorageContainerTest, ListContainersAreCreatedOnDemandAndRemoved)
{
    ThreadBase* pRoot = StartStorageTree();
    ASSERT_NE(nullptr, pRoot);

    EXPECT_EQ(nullptr, pRoot->GetListContainer("Coupons", false));
    EXPECT_EQ(nullptr, pRoot->GetListContainer("", true));
    StorageListBase* pCoupons = pRoot->GetListContainer("Coupons", true);
    ASSERT_NE(nullptr, pCoupons);
    EXPECT_EQ("Coupons", pCoupons->GetStorageName());
    EXPECT_EQ(pCoupons, pRoot->GetListContainer("Coupons", true));
    pCoupons->SetStringValue("SAVE10", "10%");
    EXPECT_EQ("10%", pRoot->GetListContainer("Coupons", false)->GetStringValue("SAVE10"));

    EXPECT_TRUE(pRoot->RemoveListContainer("Coupons"));
    EXPECT_FALSE(pRoot->RemoveListContainer("Coupons"));
    EXPECT_FALSE(pRoot->CheckContainerValidListType("Coupons"));
}

TEST_F(StorageContainerTest, ThreadsCreatingOneListAtOnceAllGetTheRegisteredList)
{
    ThreadBase* pRoot = StartStorageTree();
    ASSERT_NE(nullptr, pRoot);

    const LONG nBefore = Torvik::s_TorvikCnt;
    std::vector<StorageListBase*> vSeen(8, nullptr);
    std::vector<std::thread> vCallers;
    ZelkQuor::SyncGate go;
    go.close();
    for (size_t i = 0; i < vSeen.size(); ++i)
        vCallers.emplace_back([&, i] {
            go.wait();
            vSeen[i] = pRoot->GetListContainer("Shared", true);
        });
    go.open();
    for (std::thread& caller : vCallers)
        caller.join();

    ASSERT_NE(nullptr, vSeen[0]);
    for (StorageListBase* pSeen : vSeen)
        EXPECT_EQ(vSeen[0], pSeen);
    EXPECT_EQ(vSeen[0], pRoot->GetListContainer("Shared", false));
    // The copies that lost the race are gone again.
    EXPECT_EQ(nBefore + 1, Torvik::s_TorvikCnt);
}

TEST_F(StorageContainerTest, RefreshPacketRefreshesContainersOnTheThreadsOwnLoop)
{
    ThreadBase* pRoot = StartStorageTree();
    ASSERT_NE(nullptr, pRoot);
    RecordingThread* pTop = Find("Top");
    ASSERT_NE(nullptr, pTop);
    ASSERT_TRUE(pRoot->SetContainerStringValue("Scratch", "//Scratch/Count", "1"));

    pTop->PostMessage(NewPacket(ThreadBase::REFRESH_CONTAINERS_EVENT), false);
    ASSERT_TRUE(ServedPacket(pTop, "AfterRefresh"));

    // The refresh packet is the loop's own, and the rebuilt documents still answer.
    const std::vector<std::string> vIds = pTop->HandledIds();
    EXPECT_EQ(vIds.end(), std::find(vIds.begin(), vIds.end(), ThreadBase::REFRESH_CONTAINERS_EVENT));
    EXPECT_EQ("1", pRoot->GetContainerStringValue("Scratch", "//Scratch/Count"));
    EXPECT_EQ("1.20", pRoot->GetContainerStringValue("Prices", "//Prices/Apple"));
    EXPECT_EQ("500", pRoot->GetListContainer("Tenders", false)->GetXMLContentStr("Card", "//Card/Limit"));
    ASSERT_TRUE(pRoot->SetContainerStringValue("Scratch", "//Scratch/Count", "2"));
    EXPECT_EQ("2", pRoot->GetContainerStringValue("Scratch", "//Scratch/Count"));
}

TEST_F(StorageContainerTest, PersistedContainerIsCreatedStampedAndSurvivesARestart)
{
    ASSERT_FALSE(fs::exists(Config("StorageTotals.xml")));
    testing::internal::CaptureStdout();
    ThreadBase* pRoot = StartStorageTree();
    const std::string strOut = testing::internal::GetCapturedStdout();
    ASSERT_NE(nullptr, pRoot);
    // The first start of a persisted container is no parse error.
    EXPECT_EQ(std::string::npos, strOut.find("Fatal Error")) << strOut;
    EXPECT_EQ(std::string::npos, strOut.find("Error loading storage container")) << strOut;

    // Missing file, no backup: an empty root with the creation stamp, written at once.
    const std::string strStamp = pRoot->GetContainerStringValue("Totals", "//Totals/FileCreated");
    EXPECT_EQ(23u, strStamp.size()) << strStamp; // "YYYY-mm-dd HH:MM:SS.mmm"
    EXPECT_NE(std::string::npos, ReadFile(Config("StorageTotals.xml")).find("<FileCreated>" + strStamp));

    ASSERT_TRUE(pRoot->SetContainerStringValue("Totals", "//Totals/Sales", "17"));
    StopTree();

    ThreadBase* pAgain = StartStorageTree();
    ASSERT_NE(nullptr, pAgain);
    EXPECT_EQ("17", pAgain->GetContainerStringValue("Totals", "//Totals/Sales"));
    EXPECT_EQ(strStamp, pAgain->GetContainerStringValue("Totals", "//Totals/FileCreated"));
}

TEST_F(StorageContainerTest, UnreadableFileIsReplacedByItsBackup)
{
    WriteFile(Config("StorageTotals.xml"), "<Totals><Sales>12</Sa");
    WriteFile(Config("StorageTotalsBackup.xml"), kTotalsBackup);
    ThreadBase* pRoot = StartStorageTree();
    ASSERT_NE(nullptr, pRoot);

    EXPECT_EQ("99", pRoot->GetContainerStringValue("Totals", "//Totals/Sales"));
    EXPECT_FALSE(pRoot->CheckContainerNodeExists("Totals", "//Totals/FileCreated"));
    EXPECT_EQ(kTotalsBackup, ReadFile(Config("StorageTotals.xml")));
    EXPECT_EQ(kTotalsBackup, ReadFile(Config("StorageTotalsBackup.xml")));
}

TEST_F(StorageContainerTest, UnreadableFileWithoutBackupIsKeptAsideNotOverwritten)
{
    const std::string strDamaged = "<Totals><Sales>12</Sa";
    WriteFile(Config("StorageTotals.xml"), strDamaged);
    ThreadBase* pRoot = StartStorageTree();
    ASSERT_NE(nullptr, pRoot);

    // The container starts empty and persisted; the damaged file is kept under a new name.
    EXPECT_TRUE(pRoot->CheckContainerNodeExists("Totals", "//Totals/FileCreated"));
    EXPECT_FALSE(pRoot->CheckContainerNodeExists("Totals", "//Totals/Sales"));
    const std::vector<std::string> vAside = ConfigFilesStartingWith("StorageTotals.xml.unreadable-");
    ASSERT_EQ(1u, vAside.size());
    EXPECT_EQ(strDamaged, ReadFile(Config(vAside[0])));
    EXPECT_NE(std::string::npos, ReadFile(Config("StorageTotals.xml")).find("FileCreated"));
}

// Mended: a damaged or missing file of money records left the container empty, told only to
// the trace. An automatic container with a backup keeps its last good generation there at
// every save, and a file that does not read (cut, zeroed, emptied) or is gone is read from it;
// what did not read is kept aside. Where neither reads, the container starts empty and says
// so. Either way the container tells its users (and the process's notes, for the host) what
// the start found.
TEST_F(StorageContainerTest, AFileThatDoesNotReadIsReadFromTheCopyItsSavesKeep)
{
    using Outcome = DataStorageContainer::LoadOutcome;
    struct Case
    {
        const char* szName;
        std::function<void(const fs::path&)> damage;
        bool bCopyToo;
        Outcome eOutcome;
        const char* szWhy;
    };
    const auto cut = [](const fs::path& file) { fs::resize_file(file, fs::file_size(file) / 2); };
    const auto zeroed = [](const fs::path& file) { WriteFile(file, std::string(fs::file_size(file), '\0')); };
    const auto emptied = [](const fs::path& file) { WriteFile(file, ""); };
    const auto deleted = [](const fs::path& file) { fs::remove(file); };
    const Case cases[] = {{"cut", cut, false, Outcome::FROM_COPY, "does not read"},
                          {"zeroed", zeroed, false, Outcome::FROM_COPY, "does not read"},
                          {"emptied", emptied, false, Outcome::FROM_COPY, "does not read"},
                          {"deleted", deleted, false, Outcome::FROM_COPY, "is gone"},
                          {"both cut", cut, true, Outcome::LOST, "does not read"},
                          {"both zeroed", zeroed, true, Outcome::LOST, "does not read"}};
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.szName);
        for (const fs::directory_entry& entry : fs::directory_iterator(m_root / "Config"))
            if (entry.path().filename().string().compare(0, 13, "StorageTotals") == 0)
                fs::remove(entry.path());
        // A first start, and a sale booked: the file and its copy hold it.
        ThreadBase* pFirst = StartStorageTree();
        ASSERT_NE(nullptr, pFirst);
        EXPECT_EQ(Outcome::NEW, pFirst->GetContainer("Totals", false)->GetLoadOutcome());
        ASSERT_TRUE(pFirst->SetContainerStringValue("Totals", "//Totals/Sales", "17"));
        const std::string strSaved = ReadFile(Config("StorageTotals.xml"));
        ASSERT_NE(std::string::npos, strSaved.find("<Sales>17</Sales>"));
        EXPECT_EQ(strSaved, ReadFile(Config("StorageTotalsBackup.xml")));
        StopTree();

        test.damage(Config("StorageTotals.xml"));
        const std::string strDamaged = test.szName == std::string("deleted") ? "" : ReadFile(Config("StorageTotals.xml"));
        if (test.bCopyToo)
            test.damage(Config("StorageTotalsBackup.xml"));
        const size_t nNotes = DataStorageContainer::LoadNotes().size();
        ThreadBase* pAgain = StartStorageTree();
        ASSERT_NE(nullptr, pAgain);
        DataStorageContainer* pTotals = pAgain->GetContainer("Totals", false);
        ASSERT_NE(nullptr, pTotals);
        EXPECT_EQ(test.eOutcome, pTotals->GetLoadOutcome());
        const std::string strNote = pTotals->GetLoadNote().c_str();
        EXPECT_NE(std::string::npos, strNote.find("storage container Totals: its file ..\\Config\\StorageTotals.xml " +
                                                  std::string(test.szWhy)))
            << strNote;
        ASSERT_EQ(nNotes + 1, DataStorageContainer::LoadNotes().size());
        EXPECT_EQ(strNote, DataStorageContainer::LoadNotes().back());
        if (test.eOutcome == Outcome::FROM_COPY)
        {
            EXPECT_NE(std::string::npos, strNote.find("; read from its copy ..\\Config\\StorageTotalsBackup.xml")) << strNote;
            EXPECT_EQ("17", pAgain->GetContainerStringValue("Totals", "//Totals/Sales"));
            EXPECT_EQ(strSaved, ReadFile(Config("StorageTotals.xml"))) << "the file is whole again";
        }
        else
        {
            EXPECT_NE(std::string::npos, strNote.find("and its copy does not read either; it starts empty")) << strNote;
            EXPECT_EQ("", pAgain->GetContainerStringValue("Totals", "//Totals/Sales"));
            EXPECT_EQ(1u, ConfigFilesStartingWith("StorageTotalsBackup.xml.unreadable-").size());
        }
        // What did not read is kept, never written over.
        const std::vector<std::string> vAside = ConfigFilesStartingWith("StorageTotals.xml.unreadable-");
        if (strDamaged.empty() && test.szName == std::string("deleted"))
            EXPECT_TRUE(vAside.empty());
        else
        {
            ASSERT_EQ(1u, vAside.size());
            EXPECT_EQ(strDamaged, ReadFile(Config(vAside[0])));
            EXPECT_EQ(vAside[0],
                      fs::path(SupportFunc::GetPlatformPath(pTotals->GetUnreadableFileKept().c_str()).c_str())
                          .filename()
                          .string());
        }
        // The next save writes both again.
        ASSERT_TRUE(pAgain->SetContainerStringValue("Totals", "//Totals/Sales", "18"));
        EXPECT_EQ(ReadFile(Config("StorageTotals.xml")), ReadFile(Config("StorageTotalsBackup.xml")));
        StopTree();
    }
}

// A save on the thread's own loop leaves its copy until the thread has nothing else to do:
// the handling that saved carries the file's write only, and the copy follows it.
TEST_F(StorageContainerTest, TheThreadsOwnSaveWritesItsCopyOnceTheThreadIsIdle)
{
    ThreadBase* pTop = StartStorageTree();
    ASSERT_NE(nullptr, pTop);
    RecordingThread* pRecorder = dynamic_cast<RecordingThread*>(pTop);
    ASSERT_NE(nullptr, pRecorder);
    // The start's own stamp is copied first.
    ASSERT_TRUE(ThreadTestSupport::WaitUntil(
        [&] { return ReadFile(Config("StorageTotalsBackup.xml")) == ReadFile(Config("StorageTotals.xml")); }));
    const std::string strBefore = ReadFile(Config("StorageTotalsBackup.xml"));
    std::mutex lock;
    std::condition_variable handled;
    bool bHandled = false;
    bool bSaved = false;
    std::string strCopyInHandling;
    pRecorder->SetOnEvent([&](RecordingThread& self, EventPacket&) {
        const bool bSet = self.SetContainerStringValue("Totals", "//Totals/Sales", "21");
        const std::string strCopy = ReadFile(Config("StorageTotalsBackup.xml"));
        std::lock_guard<std::mutex> guard(lock);
        bSaved = bSet;
        strCopyInHandling = strCopy;
        bHandled = true;
        handled.notify_all();
    });
    EventPacket* pPacket = ThesselFactory::GetThesselFactory()->GetNewSimpleEventPacket();
    pPacket->SetPacketID("Book");
    pTop->PostMessage(pPacket, false);
    {
        std::unique_lock<std::mutex> guard(lock);
        ASSERT_TRUE(handled.wait_for(guard, ThreadTestSupport::kSoon, [&] { return bHandled; }));
    }
    EXPECT_TRUE(bSaved);
    const std::string strSaved = ReadFile(Config("StorageTotals.xml"));
    EXPECT_NE(std::string::npos, strSaved.find("<Sales>21</Sales>"));
    EXPECT_EQ(strBefore, strCopyInHandling) << "the copy is not written in the handling";
    EXPECT_TRUE(ThreadTestSupport::WaitUntil([&] { return ReadFile(Config("StorageTotalsBackup.xml")) == strSaved; }))
        << ReadFile(Config("StorageTotalsBackup.xml"));
    pRecorder->SetOnEvent(nullptr);
    StopTree();
}

TEST_F(StorageContainerTest, WildcardLoadPathNeverDeletesOtherFiles)
{
    WriteFile(Config("StockBackup.xml"), "<Stock><Apples>7</Apples></Stock>");
    WriteFile(Config("StockCounts.xml"), "<Counts/>");
    ThreadBase* pRoot = StartStorageTree("LoadConfigStorageWildcard.xml");
    ASSERT_NE(nullptr, pRoot);

    EXPECT_EQ("7", pRoot->GetContainerStringValue("Stock", "//Stock/Apples"));
    EXPECT_EQ("<Counts/>", ReadFile(Config("StockCounts.xml")));
    EXPECT_EQ("<Stock><Apples>7</Apples></Stock>", ReadFile(Config("StockBackup.xml")));
}

TEST_F(StorageContainerTest, DumpWritesEveryListAndDataContainer)
{
    CaptureSupport::SetEnableDebugCapture(true);
    ThreadBase* pRoot = StartStorageTree();
    ASSERT_NE(nullptr, pRoot);
    // With debug capture on, loading saves the merged containers.
    EXPECT_NE(std::string::npos, ReadFile(Capture("Top-MergedPrices.xml")).find("<Pear>0.80</Pear>"));

    ASSERT_TRUE(pRoot->DumpContainers(""));
    for (const char* szName : {"Basket", "Tenders", "Prices", "Scratch", "Totals"})
        EXPECT_TRUE(fs::exists(Capture(std::string("capture_") + szName + ".xml"))) << szName;
    EXPECT_NE(std::string::npos, ReadFile(Capture("capture_Prices.xml")).find("<Apple>1.20</Apple>"));

    // A dumped list reads back as the list it was.
    StorageListBase* pCopy = pRoot->GetListContainer("TendersCopy", true);
    ASSERT_NE(nullptr, pCopy);
    ASSERT_TRUE(pCopy->Initialize("..\\Capture\\capture_Tenders.xml"));
    EXPECT_EQ("enabled", pCopy->GetStringValue("Cash"));
    EXPECT_EQ("500", pCopy->GetXMLContentStr("Card", "//Card/Limit"));

    // One failed save fails the dump; a format that is not one name fails it whole.
    const struct
    {
        const char* szFormat;
        const char* szWhy;
    } kFailing[] = {
        {"..\\Config\\StoragePrices.xml\\%s.xml", "a folder path through a file"},
        {"..\\Capture\\%s-%d.xml", "a second conversion"},
        {"..\\Capture\\dump.xml", "no name at all"},
    };
    for (const auto& failing : kFailing)
        EXPECT_FALSE(pRoot->DumpContainers(failing.szFormat)) << failing.szWhy;
    EXPECT_FALSE(fs::exists(Capture("dump.xml")));
}

} // namespace
} // namespace ThreadTreeTesting
