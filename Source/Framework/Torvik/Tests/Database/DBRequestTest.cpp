// The database interface thread in a real tree built by name: a test thread "Top" with the
// child "DB" made by CreateNewDBInterfaceThread, whose initialize string names its
// "DBManagerThreadConfig", on a fresh SQLite database behind "Lane". Answers reach Top.
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "../Threads/ThreadTestSupport.h"
#include "CaptureSupport.h"
#include "DBInterfaceListType.h"
#include "DBInterfaceThread.h"
#include "DBInterfaceType.h"
#include "DataPacketManager.h"
#include "DataRequestPacket.h"
#include "DataResultProcessorFactory.h"
#include "LaneDatabaseFixture.h"
#include "SimpleEventPacket.h"
#include "SystemFactoryConfig.h"
#include "TestThread.h"
#include "ThesselFactory.h"
#include "XMLDataWrapper.h"
#include "XMLRequestPacket.h"

namespace
{

// The tests post requests and control packets to a running database thread and compare the answers
// that arrive at its parent. SetUp fills the docs table and serves the configurations, StartTree
// builds the two threads, and Post puts packets into the database thread's inbox. Record turns
// each packet that reaches Top into an Answer and appends it to a list shared under a lock, which
// WaitForAnswer reads by position. Answers are counted from the start of the tree, so a test must
// know which of its packets are answered. The tree has to stop before the factory configuration
// and database go.
const char kThreadConfig[] =
    "<DBManagerThreadConfig>"
    "<DataProcessorClassFactoryList><DataProcessorClassFactory><ClassName>Lister</ClassName>"
    "<ClassFactoryName>CreateRowLister</ClassFactoryName><FactoryLoaderName>TestProcessors</FactoryLoaderName>"
    "<InitializationString>init-text</InitializationString></DataProcessorClassFactory>"
    "</DataProcessorClassFactoryList>"
    "<DataProcessorMethodList><DataProcessorMethod Name='listAll'><ClassName>Lister</ClassName>"
    "<Method>ListRows</Method></DataProcessorMethod><DataProcessorMethod Name='refuse'><ClassName>Lister</ClassName>"
    "<Method>Refuse</Method></DataProcessorMethod></DataProcessorMethodList>"
    "<DBInterfaceList>"
    "<DBInterface Name='docs'><DBConfig>docs</DBConfig></DBInterface>"
    "<DBInterface Name='listed'><DBConfig>docs</DBConfig><DataResultProcessor>listAll</DataResultProcessor>"
    "</DBInterface>"
    "<DBInterface Name='refused'><DBConfig>docs</DBConfig><DataResultProcessor>refuse</DataResultProcessor>"
    "</DBInterface>"
    "<DBInterface Name='addDoc'><DBConfig>addDoc</DBConfig></DBInterface>"
    "<DBInterface Name='broken'><DBConfig>broken</DBConfig></DBInterface>"
    "<DBInterface Name='markup'><DBConfig>markup</DBConfig></DBInterface>"
    "<DBInterface Name='tagged'><DBConfig>tagged</DBConfig></DBInterface>"
    "<DBInterface Name='lists'><DBConfig>lists</DBConfig></DBInterface>"
    "<DBInterface Name='listedLists'><DBConfig>lists</DBConfig><DataResultProcessor>listAll</DataResultProcessor>"
    "</DBInterface>"
    "</DBInterfaceList></DBManagerThreadConfig>";

// The initialize string is the name under which SetUp serves the thread configuration, and the
// child's unique name is what StartTree searches for and what a connection failure reports as its
// source.
const char kLoadConfig[] =
    "<LoadConfig><ThreadChildList UniqueName='Top'><ChildThread UniqueName='DB'>"
    "<LibraryPath>..\\Bin\\torvik.dll</LibraryPath>"
    "<ComponentClassFactory>CreateNewDBInterfaceThread</ComponentClassFactory>"
    "<InitializeString>DBThread</InitializeString><SubSystemName>Database</SubSystemName>"
    "</ChildThread></ThreadChildList></LoadConfig>";

// The factory name has to equal the FactoryLoaderName in the thread configuration, or the Lister
// class could not be found for the queries that name a processor.
const char kFactoryConfig[] =
    "<FactoryConfig><Factory name='TestProcessors'><LibraryPath>..\\Bin\\TorvikTestThreads.dll</LibraryPath>"
    "<ComponentClassFactory>CreateNewTestDataResultProcessorFactory</ComponentClassFactory></Factory>"
    "</FactoryConfig>";

// One answer as Top saw it.
struct Answer
{
    std::string strId;
    std::string strSource;
    std::string strDocument; // the answer document's fields, empty without one
    std::string strXML;      // the answer document's XML, empty without one
    std::string strData;     // a simple packet's data
    // Kept as an ordered list of pairs, not a map, so a name that occurs twice stays visible in
    // its size.
    std::vector<std::pair<std::string, std::string>> properties;
    std::string strRequest;  // a request answer's type and id, "type/id"
    std::string strFields;   // a data answer's DBInterfaceList read through its members
    std::string strClass;    // the packet's class
    // Compared with null and not followed: the object it pointed to may be gone by the time a test
    // looks.
    void* pRef = nullptr;    // its reference pointer
};

class DBRequestTest : public LaneDatabaseFixture
{
protected:
    // Runs the base fixture first because the tables and configurations are built on what it
    // prepares. No thread is started here, so a test can still set options or add tables before
    // StartTree.
    void SetUp() override
    {
        LaneDatabaseFixture::SetUp();
        RunSQL("CREATE TABLE docs (id INTEGER PRIMARY KEY, xml TEXT)");
        RunSQL("INSERT INTO docs VALUES (1, '<Item><Id>1</Id></Item>'), (2, '<Item><Id>2</Id></Item>'), "
               "(3, '<Item><Id>3</Id></Item>')");
        // The SQL stands inside an XML document, so its comparison signs are written as entities.
        // The "broken" query is valid SQL that fails when run: -9223372036854775807 - 1 is the
        // smallest 64-bit integer, abs has no positive value for it, and SQLite reports an integer
        // overflow. The path in "markup" does not start with $, so json_extract rejects it and
        // quotes it in the error text.
        const std::string strQueries =
            Query("docs", "OUTPUT", "SELECT xml FROM docs WHERE id &gt; ? ORDER BY id", Parm("minId", "SQLINTEGER", "", 1),
                  "<OutputDataSize>200</OutputDataSize>") +
            Query("addDoc", "INPUT", "INSERT INTO docs (id, xml) VALUES (?, ?)",
                  Parm("id", "SQLINTEGER", "", 1) + Parm("doc", "XML", "", 2, 400)) +
            Query("broken", "OUTPUT", "SELECT xml FROM docs WHERE id &gt; ? AND abs(-9223372036854775807 - 1) &gt; 0",
                  Parm("minId", "SQLINTEGER", "", 1), "<OutputDataSize>200</OutputDataSize>") +
            Query("lists", "OUTPUT", "SELECT xml FROM lists WHERE id &gt; ? ORDER BY id",
                  Parm("minId", "SQLINTEGER", "", 1), "<OutputDataSize>400</OutputDataSize>") +
            Query("tagged", "OUTPUT", "SELECT xml FROM docs WHERE xml LIKE '%' || ? || '%' ORDER BY id",
                  Parm("tag", "SQLVARCHAR", "INPUT", 1), "<OutputDataSize>200</OutputDataSize>") +
            // Fails when run, with a driver text that holds markup characters.
            Query("markup", "OUTPUT",
                  "SELECT xml FROM docs WHERE id &gt; ? AND json_extract('{}', 'a&lt;b&amp;c') IS NULL",
                  Parm("minId", "SQLINTEGER", "", 1), "<OutputDataSize>200</OutputDataSize>");
        ServeConfigs({{"DBConfig", "<TarviaDBConfig>" + strQueries + "</TarviaDBConfig>"},
                      {"ConfigurationDefinition",
                       DefinitionDocument(Definition("DBDisconnectSQLStateList", "string", "") +
                                          Definition("DBDamagedSQLStateList", "string", ""))},
                      {"DBThread", kThreadConfig},
                      {"LoadConfig", kLoadConfig},
                      {"FactoryConfig", kFactoryConfig}});
        // Made after the configurations are served, since the option definitions are among them.
        // The release hands the store over to the framework.
        std::unique_ptr<ProbeStore> pStore = TrackedStore();
        ASSERT_NE(nullptr, pStore);
        Torvik::SetSystemConfigOptions(pStore.release());
        // Held by the unique pointer until Initialize has succeeded, so a failed assertion frees
        // it and FactoryBase does not receive a half-built configuration.
        std::unique_ptr<SystemFactoryConfig> pFactories(new SystemFactoryConfig());
        ASSERT_TRUE(pFactories->Initialize("FactoryConfig"));
        FactoryBase::SetFactoryConfigBase(pFactories.release());
    }

    // The order matters: the threads may use the factories and the database until they end, so the
    // tree stops first. A test that has already stopped its tree is fine, because StopTree then
    // returns at once.
    void TearDown() override
    {
        StopTree();
        FactoryBase::ReleaseFactoryConfigBase();
        LaneDatabaseFixture::TearDown();
    }

    void StartTree()
    {
        m_pRoot = CallGenericClassFactory<ThreadBase>("CreateNewTestThread", "..\\Bin\\TorvikTestThreads.dll");
        ASSERT_NE(nullptr, m_pRoot);
        // Set before the thread starts, so no early answer can pass unrecorded.
        static_cast<RecordingThread*>(m_pRoot)->SetOnEvent([this](RecordingThread&, EventPacket& evt) { Record(evt); });
        m_pRoot->StartThread(nullptr, "", "Top", "Tests", "LoadConfig");
        // The child is created by the tree itself while it starts, so searching for it before this
        // wait could find nothing.
        m_pRoot->WaitForAllThreadsCreated();
        m_pDB = m_pRoot->FindDecendentThreadByUniqueName("DB");
        ASSERT_NE(nullptr, m_pDB);
    }

    // Can be called repeatedly, and StartTree may follow it. The pointer to the DB thread belongs
    // to the stopped tree and must not be used until StartTree has set it again.
    void StopTree()
    {
        if (m_pRoot == nullptr)
            return;
        m_pRoot->StartShutdown(3000, true);
        // The root is deleted only once the threads are reported destroyed. After a timeout of ten
        // seconds it is left alone, because a thread that is still running could be using it.
        if (m_pRoot->WaitForAllThreadsDestroyed(10000))
            delete m_pRoot;
        m_pRoot = nullptr;
    }

    // Runs as Top's event handler, not on the test's thread. It copies what the tests need out of
    // the packet, since the packet need not outlive the call, and takes the lock only to append
    // the finished answer.
    void Record(EventPacket& evt)
    {
        Answer answer;
        answer.strId = evt.GetPacketID();
        answer.strSource = evt.GetSourceName();
        answer.strClass = evt.GetFrameworkClassType();
        answer.pRef = evt.GetRefPtr();
        if (XMLDataWrapper* pDoc = evt.GetContainedDataPtr())
        {
            answer.strDocument = DocumentText(pDoc);
            answer.strXML = pDoc->GetContainedXML(TRUE, false).c_str();
        }
        if (SimpleEventPacket* pSimple = dynamic_cast<SimpleEventPacket*>(&evt))
            answer.strData = pSimple->GetData();
        if (DataRequestPacket* pData = dynamic_cast<DataRequestPacket*>(&evt))
        {
            answer.strRequest = std::string(pData->GetRequestType().c_str()) + "/" + pData->GetRequestID().c_str();
            // The cast gives null both for a missing data object and for one of another class; the
            // fields then stay empty.
            if (DBInterfaceListType* pList = dynamic_cast<DBInterfaceListType*>(pData->GetContainedData()))
                answer.strFields = InterfaceFields(pList);
        }
        if (XMLRequestPacket* pXml = dynamic_cast<XMLRequestPacket*>(&evt))
            answer.strRequest = std::string(pXml->GetRequestType().c_str()) + "/" + pXml->GetRequestID().c_str();
        ParameterList props;
        evt.GetCustomProperties(props);
        for (unsigned int i = 0; i < props.size(); ++i)
            answer.properties.emplace_back(props.ItemData(i)->ElementName, props.ItemData(i)->strValue);
        std::lock_guard<std::mutex> lock(m_lock);
        m_answers.push_back(answer);
        m_changed.notify_all();
    }

    // Joins six values as Ids|Id|DBError|RetryRequest|Tag|Init, whatever the root element is
    // called. The row with Id 2 reads "|2||||", and a failure that may be retried reads
    // "||text|true||". A missing or unloaded document gives an empty string, unlike a loaded
    // document without these values, which gives five bars.
    static std::string DocumentText(XMLDataWrapper* pDoc)
    {
        if (pDoc == nullptr || !pDoc->Loaded())
            return "";
        return pDoc->GetDataStr("/*/Ids", TRUE) + "|" + pDoc->GetDataStr("/*/Id", TRUE) + "|" +
               pDoc->GetDataStr("/*/DBError", TRUE) + "|" + pDoc->GetDataStr("/*/RetryRequest", TRUE) + "|" +
               pDoc->GetDataStr("/*/Tag", TRUE) + "|" + pDoc->GetDataStr("/*/Init", TRUE);
    }

    // Each entry as "Name:DBConfig:DataResultProcessor;", through the data object's members.
    static std::string InterfaceFields(DBInterfaceListType* pList)
    {
        // An entry with just the name d gives "d::;". A list without entries gives an empty
        // string, the same as an answer without a data object.
        std::string strFields;
        for (int i = 0; i < pList->GetDBInterfaceLength(); ++i)
        {
            DBInterfaceType* pEntry = pList->GetDBInterface(i);
            strFields += std::string(pEntry->GetName().c_str()) + ":" + pEntry->GetDBConfig().c_str() + ":" +
                         pEntry->GetDataResultProcessor().c_str() + ";";
        }
        return strFields;
    }

    // Waits for the n-th answer (counting from 1); fails after a generous time.
    Answer WaitForAnswer(size_t n)
    {
        // The condition is tested before waiting, so an answer that is already there returns at
        // once. Answers are not removed, so n counts from the first one recorded and asking twice
        // for the same n is harmless. On a timeout the test is marked failed and an empty Answer
        // comes back, which avoids indexing past the end.
        std::unique_lock<std::mutex> lock(m_lock);
        const bool bArrived =
            m_changed.wait_for(lock, std::chrono::seconds(20), [&] { return m_answers.size() >= n; });
        EXPECT_TRUE(bArrived) << "answer " << n << " did not arrive";
        return bArrived ? m_answers[n - 1] : Answer();
    }

    // Returns a copy made under the lock, so the caller can inspect it while Top may still be
    // recording.
    std::vector<Answer> Answers()
    {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_answers;
    }

    // Points the data source at another file; each new connection reads it.
    void PointLaneAt(const std::string& strFile) { ASSERT_TRUE(LaneDataSource::Define(m_root, strFile)); }

    // The packet must be complete before this call, because the database thread can take it from
    // the inbox at any moment afterwards.
    void Post(EventPacket* pEvt) { m_pDB->PostMessage(pEvt, false); }

    static DataRequestPacket* DataRequest(const char* szQuery, int nMinId = 0)
    {
        // The data object only carries the answer's document; the packet takes a copy.
        DBInterfaceListType data(false);
        // The request type is the name of a DBInterface entry in the thread configuration, and
        // that entry selects the query.
        DataRequestPacket* pRequest = ThesselFactory::GetThesselFactory()->GetNewDataRequestPacket(
            DataRequestPacket::DATA_REQUEST_PACKET, "Top", &data, szQuery);
        pRequest->SetRequestID("r1");
        // Added whichever query is named. Tests for queries with other parameters add theirs
        // beside it, such as id for "addDoc".
        pRequest->GetRequestParametersPtr()->Add(nMinId, "minId");
        return pRequest;
    }

    // Without an input text the request carries no document, which matters when a query finds no
    // row: the answer then has none either. The type and minId work as in DataRequest.
    static XMLRequestPacket* XMLRequest(const char* szQuery, const char* szInput = nullptr, int nMinId = 0)
    {
        XMLDataWrapper* pInput =
            szInput != nullptr ? ThesselFactory::GetThesselFactory()->GetNewXMLDataWrapper(szInput, false) : nullptr;
        XMLRequestPacket* pRequest = ThesselFactory::GetThesselFactory()->GetNewXMLRequestPacket(
            XMLRequestPacket::XML_REQUEST_PACKET, "Top", pInput, szQuery);
        pRequest->SetRequestID("x1");
        pRequest->GetRequestParametersPtr()->Add(nMinId, "minId");
        return pRequest;
    }

    // A plain packet whose ID alone is the command, used to close and open connections, to send a
    // notice and to shut down.
    static EventPacket* Control(const char* szId)
    {
        return ThesselFactory::GetThesselFactory()->GetNewEventPacket(szId, "Top");
    }

    ThreadBase* m_pRoot = nullptr;
    // Points into the tree under the root and is not deleted on its own.
    ThreadBase* m_pDB = nullptr;
    // Guards the list of answers, which Top's handler fills while the test's thread reads it.
    std::mutex m_lock;
    std::condition_variable m_changed;
    std::vector<Answer> m_answers;
};

std::string Property(const Answer& answer, const std::string& strName)
{
    for (const auto& prop : answer.properties)
        if (prop.first == strName)
            return prop.second;
    return "<none>";
}

} // namespace

TEST_F(DBRequestTest, RequestsAreAnsweredWithTheFirstRowAndTheQueryParameters)
{
    StartTree();
    // With minId 1 the query selects rows 2 and 3 and the answer is the first of them, 2. The XML
    // request uses the default 0 and therefore gets row 1.
    Post(DataRequest("docs", 1));
    XMLRequestPacket* pXml = XMLRequest("docs");
    pXml->AddCustomProperty("Tag", "blue");
    Post(pXml);
    // Both requests go through one inbox, so the answers are expected in the order of posting.
    const Answer data = WaitForAnswer(1);
    EXPECT_EQ(DataRequestPacket::DATA_RESPONSE_PACKET, data.strId);
    EXPECT_EQ("|2||||", data.strDocument);
    EXPECT_EQ("1", Property(data, "minId"));
    const Answer xml = WaitForAnswer(2);
    EXPECT_EQ(XMLRequestPacket::XML_RESPONSE_PACKET, xml.strId);
    EXPECT_EQ("|1||||", xml.strDocument);
    EXPECT_EQ("0", Property(xml, "minId"));
    EXPECT_EQ("blue", Property(xml, "Tag"));
}

// The request answered in place takes the query's values as its properties: a property of
// the same name that it carried is replaced, the others stay, each name once.
TEST_F(DBRequestTest, AQueryValueReplacesARequestsPropertyOfTheSameNameAndKeepsTheOthers)
{
    StartTree();
    DataRequestPacket* pRequest = DataRequest("docs", 1);
    // The request now holds minId twice in different places: "stale" as a property and 1 as a
    // query parameter. The parameter is the one that must show in the answer.
    pRequest->AddCustomProperty("minId", "stale");
    pRequest->AddCustomProperty("Lane", "3");
    Post(pRequest);
    const Answer data = WaitForAnswer(1);
    EXPECT_EQ(DataRequestPacket::DATA_RESPONSE_PACKET, data.strId);
    EXPECT_EQ("|2||||", data.strDocument);
    EXPECT_EQ("1", Property(data, "minId"));
    EXPECT_EQ("3", Property(data, "Lane"));
    // The two are minId and Lane. The count is needed because Property stops at the first match
    // and would not notice a second minId.
    EXPECT_EQ(2u, data.properties.size());
}

TEST_F(DBRequestTest, AnInputQueryWritesAndAnswersNothing)
{
    StartTree();
    XMLRequestPacket* pWrite = XMLRequest("addDoc", "<Item><Id>7</Id></Item>");
    pWrite->GetRequestParametersPtr()->Add(7, "id");
    Post(pWrite);
    // Row 7 is the only one above 6, so this read proves that the write happened. It also serves
    // as the signal that the write is done: the write was queued earlier, so an answer to it would
    // have come first and broken the checks below.
    Post(XMLRequest("docs", nullptr, 6));
    const Answer answer = WaitForAnswer(1);
    EXPECT_EQ("|7||||", answer.strDocument);
    EXPECT_EQ(1u, Answers().size());
}

// The line of the values a request bound is a debug line: written whole while debug
// capture is on, not at all while it is off.
TEST_F(DBRequestTest, TheBoundValuesAreLoggedAsADebugLineOnlyWhileDebugCaptureIsOn)
{
    StartTree();
    // The capture switch is global to the process, so its value is saved here and put back at the
    // end for the tests that follow.
    const bool bDebugWas = CaptureSupport::GetEnableDebugCapture();
    const char* const szLine = "DBInterfaceThread Execute Query docs:  minId=1";
    // Runs on through both rounds, because the first round's answer stays in the list and the
    // second round has to wait for number 2.
    int nAnswers = 0;
    for (const bool bDebug : {true, false})
    {
        CaptureSupport::SetEnableDebugCapture(bDebug);
        // The wait is inside the captured block, so the query has run before capturing ends.
        const std::string strOut = CapturedOutputOf([&]() {
            Post(XMLRequest("docs", nullptr, 1));
            EXPECT_EQ("|2||||", WaitForAnswer(++nAnswers).strDocument);
        });
        EXPECT_EQ(bDebug ? 1 : 0, CaptureLines(strOut, "CAPTURE_LEVEL_DEBUG", szLine)) << strOut;
        // Counts the start of the line at any level and with any values, so a shortened or
        // differently levelled copy would be noticed too.
        EXPECT_EQ(bDebug ? 1 : 0, CountOf(strOut, "DBInterfaceThread Execute Query")) << strOut;
    }
    CaptureSupport::SetEnableDebugCapture(bDebugWas);
}

TEST_F(DBRequestTest, AnUnconfiguredNameIsRefusedWithoutRebuildingTheManagers)
{
    StartTree();
    const std::string strOut = CapturedOutputOf([&]() {
        Post(XMLRequest("nothing"));
        WaitForAnswer(1);
    });
    EXPECT_EQ(1, CaptureLines(strOut, "CAPTURE_LEVEL_WARNING",
                              "GetActiveDPM()::Cannot Find Config Matching Requested Query, Name = nothing"))
        << strOut;
    // A release would mean that the unknown name had been treated like a lost connection and the
    // managers had been rebuilt.
    EXPECT_EQ(0, CountOf(strOut, "Release DB Connection for")) << strOut;
    // The text spans two joined values: the error ends with "DBManager Not Initialized" and the
    // retry value after the bar is true.
    EXPECT_NE(std::string::npos, Answers()[0].strDocument.find("DBManager Not Initialized|true"));
}

TEST_F(DBRequestTest, ClosingAndOpeningAnswerAndTheOwnerIsReleasedLastAndReopenedFirst)
{
    StartTree();
    std::string strOut = CapturedOutputOf([&]() {
        Post(Control(DBInterfaceThread::DB_INTERFACE_CLOSE_CONNECTIONS));
        WaitForAnswer(1);
    });
    EXPECT_EQ(DBInterfaceThread::DB_INTERFACE_CONNECTIONS_CLOSED, Answers()[0].strId);
    // "docs" was created first and owns the connection.
    const size_t nOwner = strOut.rfind("Release DB Connection for docs");
    ASSERT_NE(std::string::npos, nOwner) << strOut;
    EXPECT_EQ(std::string::npos, strOut.find("Release DB Connection for", nOwner + 5)) << strOut;

    // The next answer waited for is number 2 and must be the one for opening; an answer to this
    // second close would take that place and fail the check.
    Post(Control(DBInterfaceThread::DB_INTERFACE_CLOSE_CONNECTIONS)); // already closed: no answer
    strOut = CapturedOutputOf([&]() {
        Post(Control(DBInterfaceThread::DB_INTERFACE_OPEN_CONNECTIONS));
        WaitForAnswer(2);
    });
    EXPECT_EQ(DBInterfaceThread::DB_INTERFACE_CONNECTIONS_OPENED, Answers()[1].strId);
    const size_t nOwnerOpened = strOut.find("Successfully re-established connection to Database: DB Owner Config = docs");
    ASSERT_NE(std::string::npos, nOwnerOpened) << strOut;
    // The first reload message has to come after the owner's message, since the other managers
    // work on the connection that the owner opens.
    EXPECT_LT(nOwnerOpened, strOut.find("Successfully Reloaded DB Config")) << strOut;
    Post(Control(DBInterfaceThread::DB_INTERFACE_OPEN_CONNECTIONS)); // active: answered at once
    // Reading row 3 shows that the reopened connection really serves queries and does not just
    // report success.
    Post(XMLRequest("docs", nullptr, 2));
    EXPECT_EQ(DBInterfaceThread::DB_INTERFACE_CONNECTIONS_OPENED, WaitForAnswer(3).strId);
    EXPECT_EQ("|3||||", WaitForAnswer(4).strDocument);
}

TEST_F(DBRequestTest, AnUnreachableDatabaseSendsTheConnectionFailureWithoutMarkingDamage)
{
    StartTree();
    Post(Control(DBInterfaceThread::DB_INTERFACE_CLOSE_CONNECTIONS));
    WaitForAnswer(1);
    // The directory does not exist, so SQLite can neither open nor create the file. The
    // connections were closed first, which forces the next request to connect anew.
    PointLaneAt(m_root.string() + "/missing/lane.db");
    Post(XMLRequest("docs"));
    const Answer failure = WaitForAnswer(2);
    EXPECT_EQ("CATASTROPHIC_DB_CONNECT_ERROR", failure.strId);
    EXPECT_EQ("DB", failure.strSource);
    // Empty data means a connection failure without damage. The damage test below expects
    // DATABASE_DAMAGED in the same place.
    EXPECT_EQ("", failure.strData);
    Post(Control(DBInterfaceThread::DB_INTERFACE_OPEN_CONNECTIONS));
    EXPECT_EQ("CATASTROPHIC_DB_CONNECT_ERROR", WaitForAnswer(3).strId);
    // The three are the closing and the two failures. The request got the failure packet in place
    // of a response, not in addition to one.
    EXPECT_EQ(3u, Answers().size());
}

TEST_F(DBRequestTest, ADatabaseFileGoneOrEmptiedSinceConnectingIsAConnectionFailureAndIsNotRecreated)
{
    const std::filesystem::path database = m_root / "lane.db";
    // Each case runs with its own tree. In the first the path has no file; in the second it has a
    // file of no bytes, which SQLite accepts as an empty database, so a successful open alone
    // would not reveal the loss.
    const struct
    {
        const char* szCase;
        bool bEmptyFileInstead;
    } cases[] = {{"removed", false}, {"replaced by an empty database", true}};
    for (const auto& test : cases)
    {
        SCOPED_TRACE(test.szCase);
        StartTree();
        Post(Control(DBInterfaceThread::DB_INTERFACE_CLOSE_CONNECTIONS));
        // The file is moved only after this answer, when the thread has let go of its connections.
        ASSERT_EQ(DBInterfaceThread::DB_INTERFACE_CONNECTIONS_CLOSED, WaitForAnswer(1).strId);
        const std::filesystem::path saved = m_root / "saved.db";
        std::filesystem::rename(database, saved);
        if (test.bEmptyFileInstead)
            std::ofstream(database).close();

        // A request reconnects first; then the explicit opening tries again.
        Post(XMLRequest("docs"));
        const Answer failure = WaitForAnswer(2);
        EXPECT_EQ("CATASTROPHIC_DB_CONNECT_ERROR", failure.strId);
        EXPECT_EQ("", failure.strData);
        Post(Control(DBInterfaceThread::DB_INTERFACE_OPEN_CONNECTIONS));
        EXPECT_EQ("CATASTROPHIC_DB_CONNECT_ERROR", WaitForAnswer(3).strId);
        // A missing file must still be missing after two failed attempts, and the empty one must
        // still be there. Its size of zero, checked next, shows that connecting wrote nothing into
        // it.
        EXPECT_EQ(test.bEmptyFileInstead, std::filesystem::exists(database));
        if (test.bEmptyFileInstead)
        {
            EXPECT_EQ(0u, std::filesystem::file_size(database));
        }

        // The file back in place: the same thread connects again.
        std::filesystem::rename(saved, database);
        // The rename before this also replaces the empty file of the second case, so both cases
        // continue with the original rows.
        Post(Control(DBInterfaceThread::DB_INTERFACE_OPEN_CONNECTIONS));
        EXPECT_EQ(DBInterfaceThread::DB_INTERFACE_CONNECTIONS_OPENED, WaitForAnswer(4).strId);
        Post(XMLRequest("docs", nullptr, 2));
        EXPECT_EQ("|3||||", WaitForAnswer(5).strDocument);
        // The tree is stopped before the list is cleared. In the other order a late answer could
        // land in the emptied list and shift the numbering of the next round.
        StopTree();
        std::lock_guard<std::mutex> lock(m_lock);
        m_answers.clear();
    }
}

TEST_F(DBRequestTest, AnOwnerReconnectionFailingWithADamagedStateMarksTheDatabaseDamaged)
{
    // The option decides the outcome: an unreachable file is an ordinary connection failure unless
    // its SQL state is listed here. The same path without this list gives empty data in the
    // earlier test.
    SetOption("DBDamagedSQLStateList", "HY000;S1000;08001");
    StartTree();
    Post(Control(DBInterfaceThread::DB_INTERFACE_CLOSE_CONNECTIONS));
    WaitForAnswer(1);
    PointLaneAt(m_root.string() + "/missing/lane.db");
    Post(Control(DBInterfaceThread::DB_INTERFACE_OPEN_CONNECTIONS));
    const Answer failure = WaitForAnswer(2);
    EXPECT_EQ("CATASTROPHIC_DB_CONNECT_ERROR", failure.strId);
    EXPECT_EQ("DATABASE_DAMAGED", failure.strData);
}

TEST_F(DBRequestTest, RequestsQueuedBehindTheShutdownRunButGetNoAnswer)
{
    StartTree();
    // The notice comes back as answer 1, which shows that the thread is up and handling its inbox
    // before the shutdown is arranged.
    Post(Control(EventPacket::THREAD_NOTIFY_PACKET_ID));
    EXPECT_EQ(EventPacket::THREAD_NOTIFY_PACKET_ID, WaitForAnswer(1).strId);
    // The shut-down and the two requests enter the inbox together while the thread waits on
    // it, so the requests are queued when the shut-down is taken. Its answer posted, the
    // thread is still busy with the notice: it could take the shut-down alone and end
    // before the requests came.
    ASSERT_TRUE(ThreadTestSupport::WaitUntil([this] { return ThreadTestSupport::WaitsOnItsInbox(m_pDB); }));
    XMLRequestPacket* pWrite = XMLRequest("addDoc", "<Item><Id>8</Id></Item>");
    pWrite->GetRequestParametersPtr()->Add(8, "id");
    ThreadTestSupport::PostTogether(m_pDB, {Control(EventPacket::SHUTDOWN_PACKET_ID), pWrite, XMLRequest("docs")});
    // Returns after waiting for the threads to end, so the queued write is finished before the
    // database is read below.
    StopTree();
    EXPECT_EQ(1u, Answers().size()) << "only the notice was answered";
    // The write reached the database.
    DataPacketManager query("docs", DBAccessBase::LANE_STORE_DB);
    // The table starts with ids 1 to 3, so with minId 7 the first row can only be the one written
    // behind the shutdown.
    ASSERT_TRUE(query.SetIntegerParameter("minId", 7));
    bool bRetry = false;
    ASSERT_TRUE(query.ExecuteQuery(bRetry)) << query.GetLastError();
    XMLDataWrapper* pRow = nullptr;
    query.GetNextXMLDATA(pRow, false);
    // Takes ownership before the assertion, so the row is freed on an early return as well.
    std::unique_ptr<XMLDataWrapper> row(pRow);
    ASSERT_NE(nullptr, pRow);
    EXPECT_EQ("8", pRow->GetDataStr("/Item/Id", TRUE));
}

TEST_F(DBRequestTest, StandaloneOperationRunsQueriesOnTheCallersThread)
{
    // The shared manager stays the test's and must outlive the thread, which releases the
    // managers registered with it when it goes.
    std::optional<DataPacketManager> shared;
    // Created directly, without a parent or a tree. Name, initialize string and standalone mode
    // are set before Initialize, and the connection is opened as a separate step after it.
    std::unique_ptr<DBInterfaceThread> pDB(static_cast<DBInterfaceThread*>(CreateNewDBInterfaceThread()));
    pDB->SetUniqueName("List-DBInterfaceRef");
    pDB->SetInitializeString("DBThread");
    pDB->SetStandaloneOperation(true);
    pDB->Initialize();
    pDB->InitializeDBConnection(false);
    ASSERT_NE(nullptr, pDB->GetDBConnection());
    // Built in place this late because it needs the thread's environment and connection, which
    // exist only after the connection step; the optional allows it to be declared ahead of the
    // thread all the same.
    shared.emplace("docs", pDB->GetDBEnvironment(), pDB->GetDBConnection());
    ASSERT_TRUE(shared->Valid());
    // Registration ties the outside manager to the thread's connection: releasing makes it invalid
    // and reopening makes it valid again, without the test touching it.
    pDB->AddExternalRefreshPacket(&*shared);
    pDB->ReleaseDBConnections();
    EXPECT_FALSE(shared->Valid());
    EXPECT_TRUE(pDB->ReOpenDBConnections());
    EXPECT_TRUE(shared->Valid());

    ParameterList parms;
    parms.Add(1, "minId");
    ParameterList extra;
    ParameterList outputs;
    XMLDataWrapper* pResult = nullptr;
    // The call returns when the query is done and delivers the row through pResult, which the test
    // then owns. No packet is posted and no answer has to be waited for.
    ASSERT_TRUE(pDB->ExecuteDBQuery("s1", "docs", &parms, &extra, nullptr, pResult, &outputs, ""));
    std::unique_ptr<XMLDataWrapper> result(pResult);
    ASSERT_NE(nullptr, pResult);
    EXPECT_EQ("2", pResult->GetDataStr("/Item/Id", TRUE));
}

TEST_F(DBRequestTest, AFailedQueryAnswersWithTheFailureDocumentAlsoWithAnInputDocument)
{
    StartTree();
    Post(XMLRequest("broken"));
    // Its own Id of 9 must not be mistaken for a result: the answer has to be the failure document
    // even though the request brought a document along.
    Post(XMLRequest("broken", "<Input><Id>9</Id></Input>"));
    // The driver's text is kept whole, markup characters included.
    Post(XMLRequest("markup"));
    // The third text holds plain < and & characters. They come back unchanged only if the failure
    // document escaped them when it was written.
    const char* szErrors[] = {"integer overflow", "integer overflow", "JSON path error near 'a<b&c'"};
    for (size_t n : {1u, 2u, 3u})
    {
        const Answer answer = WaitForAnswer(n);
        EXPECT_EQ(XMLRequestPacket::XML_RESPONSE_PACKET, answer.strId);
        EXPECT_NE(std::string::npos, answer.strDocument.find(szErrors[n - 1])) << answer.strDocument;
        // RetryRequest is false because no SQL state is listed as a disconnect here. The same
        // "broken" query asks for a retry once its state is listed.
        EXPECT_NE(std::string::npos, answer.strDocument.find("|false||")) << answer.strDocument;
    }
}

TEST_F(DBRequestTest, ATextValueWiderThanItsParameterFailsTheRequestInsteadOfRunningTheEarlierValue)
{
    StartTree();
    auto Tagged = [](const std::string& strTag) {
        XMLRequestPacket* pRequest = XMLRequest("tagged");
        pRequest->GetRequestParametersPtr()->Add(zelkString(strTag.c_str()), "tag");
        return pRequest;
    };
    // This text occurs in row 3 alone, so its answer is recognisable. If the refused value that
    // follows left this one bound, the second answer would be "|3||||" too.
    Post(Tagged("<Id>3<"));
    Post(Tagged(std::string(300, 'x')));
    EXPECT_EQ("|3||||", WaitForAnswer(1).strDocument);
    const Answer refused = WaitForAnswer(2);
    // The refusal still arrives as an ordinary XML response, so a requester has to look at the
    // document to see that the query was not run.
    EXPECT_EQ(XMLRequestPacket::XML_RESPONSE_PACKET, refused.strId);
    EXPECT_EQ("||SetStringParameter:  Value Too Long for Parameter tag: 300 Max 254|false||", refused.strDocument);
}

TEST_F(DBRequestTest, AProcessorMethodNamedByTheQueryShapesTheAnswer)
{
    StartTree();
    XMLRequestPacket* pXml = XMLRequest("listed");
    pXml->AddCustomProperty("Tag", "blue");
    Post(pXml);
    Post(DataRequest("listed", 1));
    // A method that refuses leaves the first row as the answer.
    Post(XMLRequest("refused"));
    // Every row in order, the request's custom property and the processor's initialization text.
    EXPECT_EQ("1,2,3||||blue|init-text", WaitForAnswer(1).strDocument);
    // The processor sees just the rows that the query selects: minId 1 leaves 2 and 3. This
    // request had no Tag property, so that field is empty.
    const Answer data = WaitForAnswer(2);
    EXPECT_EQ(DataRequestPacket::DATA_RESPONSE_PACKET, data.strId);
    EXPECT_EQ("2,3|||||init-text", data.strDocument);
    EXPECT_EQ("1", Property(data, "minId"));
    // The refusing method ran on the same "docs" query with minId 0, so the fallback is row 1 and
    // carries none of the processor's values.
    EXPECT_EQ("|1||||", WaitForAnswer(3).strDocument);
}

TEST_F(DBRequestTest, AFailureWithAListedSQLStateAsksTheRequesterToRetry)
{
    // SQLite reports its statement errors under this state.
    SetOption("DBDisconnectSQLStateList", "HY000");
    StartTree();
    const std::string strOut = CapturedOutputOf([&]() {
        Post(XMLRequest("broken"));
        WaitForAnswer(1);
    });
    const Answer answer = Answers()[0];
    EXPECT_EQ(XMLRequestPacket::XML_RESPONSE_PACKET, answer.strId);
    // Searching backwards from position 0 can match only at the start, so the result 0 means that
    // the XML begins with this text.
    EXPECT_EQ(0u, answer.strXML.rfind("<DBRequestResponse><DBResponse>Query Failed</DBResponse>", 0)) << answer.strXML;
    EXPECT_NE(std::string::npos, answer.strDocument.find("integer overflow")) << answer.strDocument;
    // The retry value is true here because the failure's state is in the option list; with the
    // list unset the same query answers false.
    EXPECT_NE(std::string::npos, answer.strDocument.find("|true||")) << answer.strDocument;
    // The listed state counted as a lost connection: the thread reconnected before its second try.
    EXPECT_NE(std::string::npos, strOut.find("Release DB Connection for docs")) << strOut;
}

// An answer of many rows is the first row's document, read back through the data object's
// members and as text as a requester reads it; a bad row after it changes nothing.
TEST_F(DBRequestTest, AManyRowAnswerIsItsFirstRowReadBackAsARequesterReadsIt)
{
    // The first entry has all three members. The second lacks a processor and holds markup
    // characters, which must be unescaped in the members yet unchanged in the XML text.
    const std::string strFirst = "<DBInterfaceList><Id>1</Id><DBInterface Name=\"a\"><DBConfig>qa</DBConfig>"
                                 "<DataResultProcessor>pa</DataResultProcessor></DBInterface>"
                                 "<DBInterface Name=\"b &amp; c\"><DBConfig>q&lt;b&gt;</DBConfig></DBInterface>"
                                 "</DBInterfaceList>";
    // SetUp configures the "lists" query but does not create its table, so it has to exist before
    // the tree starts and opens its queries.
    RunSQL("CREATE TABLE lists (id INTEGER PRIMARY KEY, xml TEXT)");
    // Row 2 has an entry with just a name, row 3 is cut off in the middle of a tag, and row 4 is
    // well formed but lies behind the bad one.
    RunSQL("INSERT INTO lists VALUES (1, '" + strFirst + "'), (2, '<DBInterfaceList><Id>2</Id><DBInterface Name=\"d\"/>"
           "</DBInterfaceList>'), (3, '<DBInterfaceList><Cut'), (4, '<DBInterfaceList/>')");
    StartTree();
    DataRequestPacket* pData = DataRequest("lists", 0);
    pData->AddCustomProperty("Tag", "blue");
    Post(pData);
    Post(XMLRequest("lists"));
    // A processor still gets every row up to the bad one, in order.
    Post(XMLRequest("listedLists"));
    const Answer data = WaitForAnswer(1);
    EXPECT_EQ(DataRequestPacket::DATA_RESPONSE_PACKET, data.strId);
    EXPECT_EQ("lists/r1", data.strRequest);
    // The last field of the second entry is empty because its processor is missing, hence the
    // colon directly before the semicolon.
    EXPECT_EQ("a:qa:pa;b & c:q<b>:;", data.strFields);
    EXPECT_EQ(strFirst, data.strXML);
    EXPECT_EQ("blue", Property(data, "Tag"));
    EXPECT_EQ("0", Property(data, "minId"));
    const Answer xml = WaitForAnswer(2);
    EXPECT_EQ(XMLRequestPacket::XML_RESPONSE_PACKET, xml.strId);
    EXPECT_EQ("lists/x1", xml.strRequest);
    EXPECT_EQ(strFirst, xml.strXML);
    EXPECT_EQ("0", Property(xml, "minId"));
    // Processing stops at row 3, so row 4 is not reached. The rows before it are still handed on,
    // as the Ids 1 and 2 show.
    EXPECT_EQ("1,2|||||init-text", WaitForAnswer(3).strDocument);
    // The statement is in step for the next request.
    Post(DataRequest("lists", 1));
    // With minId 1 the first row is number 2. Leftover rows of the earlier runs, which ended
    // early, would give another result here.
    EXPECT_EQ("d::;", WaitForAnswer(4).strFields);
}

// A query that finds no row answers with the request's own data object or document, as
// the request carried it, and without one when it carried none.
TEST_F(DBRequestTest, AnAnswerWithoutRowsCarriesWhatTheRequestCarried)
{
    StartTree();
    std::unique_ptr<XMLDataWrapper> pInputDoc(ThesselFactory::GetThesselFactory()->GetNewXMLDataWrapper(
        "<DBInterfaceList><DBInterface Name=\"in\"><DBConfig>qi</DBConfig></DBInterface></DBInterfaceList>", false));
    DBInterfaceListType input(false);
    ASSERT_TRUE(input.LoadFromDataPacket(nullptr, pInputDoc.get(), false));
    DataRequestPacket* pData = ThesselFactory::GetThesselFactory()->GetNewDataRequestPacket(
        DataRequestPacket::DATA_REQUEST_PACKET, "Top", &input, "docs");
    pData->SetRequestID("r2");
    // No id in the table is above 9, so the query succeeds without a row, as it does for the two
    // XML requests below.
    pData->GetRequestParametersPtr()->Add(9, "minId");
    Post(pData);
    Post(XMLRequest("docs", "<Input><Id>9</Id></Input>", 9));
    Post(XMLRequest("docs", nullptr, 9));
    const Answer data = WaitForAnswer(1);
    EXPECT_EQ(DataRequestPacket::DATA_RESPONSE_PACKET, data.strId);
    EXPECT_EQ("docs/r2", data.strRequest);
    EXPECT_EQ("in:qi:;", data.strFields);
    // The 9 is the Id of the request's own input document, not of a row.
    EXPECT_EQ("|9||||", WaitForAnswer(2).strDocument);
    const Answer none = WaitForAnswer(3);
    EXPECT_EQ(XMLRequestPacket::XML_RESPONSE_PACKET, none.strId);
    EXPECT_EQ("", none.strXML);
    // The parameters are still added as properties although the answer has no document to go with
    // them.
    EXPECT_EQ("9", Property(none, "minId"));
}

// A data object that holds no document travels as its members: the answer carries them,
// awkward texts as they were, also after the requester changed and freed its own object,
// and the answer's document reads as those members written out.
TEST_F(DBRequestTest, AnObjectWithoutADocumentReachesTheAnswerAsItWasWhenPosted)
{
    StartTree();
    // Mixes markup characters, both kinds of quotes, a two-byte UTF-8 character, a tab and the end
    // mark of a CDATA section, so a slip in escaping or encoding would change the text.
    const std::string strAwkward = "b & c <d> \"q\" 'r' \xC3\xA9\tx ]]>";
    std::string strExpectedFields;
    {
        DBInterfaceListType input(false);
        DBInterfaceType* pFirst = new DBInterfaceType(false);
        pFirst->SetName(strAwkward.c_str());
        pFirst->SetDBConfig("q&<1>");
        pFirst->SetDataResultProcessor("");
        input.AddNewDBInterface(pFirst, strAwkward.c_str());
        DBInterfaceType* pSecond = new DBInterfaceType(false);
        pSecond->SetName("plain");
        pSecond->SetDBConfig("");
        pSecond->SetDataResultProcessor("p");
        input.AddNewDBInterface(pSecond, "plain");
        // The case depends on this: with a document present the packets could carry that instead
        // of the members.
        ASSERT_EQ(nullptr, input.GetContainedDataPtr());
        strExpectedFields = InterfaceFields(&input);
        ASSERT_EQ(strAwkward + ":q&<1>:;plain::p;", strExpectedFields);
        // The two requests take different paths through the answer: 9 finds no row and returns the
        // object, while 1 finds row 2 and returns its document.
        for (int nMinId : {9, 1})
        {
            DataRequestPacket* pData = ThesselFactory::GetThesselFactory()->GetNewDataRequestPacket(
                DataRequestPacket::DATA_REQUEST_PACKET, "Top", &input, "docs");
            pData->SetRequestID("r3");
            pData->GetRequestParametersPtr()->Add(nMinId, "minId");
            DBInterfaceListType* pCarried = dynamic_cast<DBInterfaceListType*>(pData->GetContainedData());
            ASSERT_NE(nullptr, pCarried);
            EXPECT_EQ(strExpectedFields, InterfaceFields(pCarried));
            Post(pData);
        }
        // The packets' objects are their own: what the requester does next, and freeing its
        // object, reaches neither.
        DBInterfaceType* pLater = new DBInterfaceType(false);
        pLater->SetName("later");
        input.AddNewDBInterface(pLater, "later");
        input.GetDBInterface(1)->SetDBConfig("changed");
    }
    // No row: the answer is the object as the request carried it.
    const Answer none = WaitForAnswer(1);
    EXPECT_EQ(DataRequestPacket::DATA_RESPONSE_PACKET, none.strId);
    EXPECT_EQ("docs/r3", none.strRequest);
    EXPECT_EQ(strExpectedFields, none.strFields);
    // The answer's XML is parsed again and read into a new object, so the comparison covers the
    // written document and not merely the members that travelled with the packet.
    std::unique_ptr<XMLDataWrapper> pCarried(
        ThesselFactory::GetThesselFactory()->GetNewXMLDataWrapper(none.strXML.c_str(), false));
    ASSERT_TRUE(pCarried->Loaded()) << none.strXML;
    DBInterfaceListType reread(false);
    ASSERT_TRUE(reread.LoadFromDataPacket(nullptr, pCarried.get(), false));
    EXPECT_EQ(strExpectedFields, InterfaceFields(&reread));
    EXPECT_EQ("q&<1>", pCarried->GetDataStr("/DBInterfaceList/DBInterface[1]/DBConfig", TRUE));
    // Rows: the first row's document replaces it.
    const Answer rows = WaitForAnswer(2);
    EXPECT_EQ("|2||||", rows.strDocument);
    // The row's document has no DBInterface entries, so an empty text shows that none of the
    // request's members remained beside it.
    EXPECT_EQ("", rows.strFields);
}

// A request's data object is read only where its query needs it: posted unread, it is the
// document an input query writes and what an answer without rows carries, both as it was
// when posted; the answer, made of the request itself, reads as the request's clone did:
// its class, request, parameters and properties, and no reference pointer.
TEST_F(DBRequestTest, AnUnreadDataObjectIsTheInputAndTheAnswerWithoutRowsAndTheAnswerReadsAsTheClone)
{
    StartTree();
    std::string strExpectedFields;
    std::string strExpectedText;
    {
        DBInterfaceListType input(false);
        DBInterfaceType* pEntry = new DBInterfaceType(false);
        pEntry->SetName("a & <b>");
        pEntry->SetDBConfig("q\"1\"");
        input.AddNewDBInterface(pEntry, "a & <b>");
        strExpectedFields = InterfaceFields(&input);
        // The expected text comes from a clone, so the test does not ask the input object itself
        // for a document before the packets are made from it.
        std::unique_ptr<TypedDataContainer> pClone(input.Clone());
        strExpectedText = pClone->GetContainedDataPtr()->GetContainedXML(TRUE, false).c_str();
        ASSERT_EQ("a & <b>:q\"1\":;", strExpectedFields);

        DataRequestPacket* pWrite = ThesselFactory::GetThesselFactory()->GetNewDataRequestPacket(
            DataRequestPacket::DATA_REQUEST_PACKET, "Top", &input, "addDoc");
        // The query "addDoc" takes the id from this parameter and its text from the request's data
        // object, which is stored as row 8.
        pWrite->GetRequestParametersPtr()->Add(8, "id");
        DataRequestPacket* pNone = ThesselFactory::GetThesselFactory()->GetNewDataRequestPacket(
            DataRequestPacket::DATA_REQUEST_PACKET, "Top", &input, "docs");
        pNone->SetRequestID("r4");
        // Row 8 is written first but is not above 8, so this query finds nothing and must answer
        // with the object it carried.
        pNone->GetRequestParametersPtr()->Add(8, "minId");
        pNone->AddCustomProperty("Lane", "3");
        // Points at an object that is destroyed at the end of this block, so the answer must come
        // back without it.
        pNone->SetRefPtr(&input);
        pNone->SetLastError(5, "%s", "earlier");
        Post(pWrite);
        Post(pNone);
        // What the requester does next reaches neither.
        DBInterfaceType* pLater = new DBInterfaceType(false);
        pLater->SetName("later");
        input.AddNewDBInterface(pLater, "later");
    }
    // Selects the ids above 7, which is just the row written from the data object. Reading it back
    // shows what the input query stored.
    Post(XMLRequest("docs", nullptr, 7));

    const Answer none = WaitForAnswer(1);
    EXPECT_EQ(DataRequestPacket::DATA_RESPONSE_PACKET, none.strId);
    EXPECT_EQ("DataRequestPacket", none.strClass);
    EXPECT_EQ("docs/r4", none.strRequest);
    EXPECT_EQ(nullptr, none.pRef);
    EXPECT_EQ("3", Property(none, "Lane"));
    EXPECT_EQ("8", Property(none, "minId"));
    EXPECT_EQ(strExpectedFields, none.strFields);
    EXPECT_EQ(strExpectedText, none.strXML);

    const Answer written = WaitForAnswer(2);
    std::unique_ptr<XMLDataWrapper> pWritten(
        ThesselFactory::GetThesselFactory()->GetNewXMLDataWrapper(written.strXML.c_str(), false));
    ASSERT_TRUE(pWritten->Loaded()) << written.strXML;
    DBInterfaceListType reread(false);
    ASSERT_TRUE(reread.LoadFromDataPacket(nullptr, pWritten.get(), false));
    EXPECT_EQ(strExpectedFields, InterfaceFields(&reread));
    // One answer for each of the two reads; the write, although it was posted first, sent none.
    EXPECT_EQ(2u, Answers().size());
}
