// The database storage list on a fresh SQLite database behind "Lane", with the queries,
// the interface configuration and the table that ship in Config/Lane. A test thread "Top"
// creates its lists from its load-tree entries: "Left" and "Right" of the list type "T",
// "Other" of the type "U".
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "../Threads/ThreadTestSupport.h"
#include "ClassCreator.h"
#include "DBStorageList.h"
#include "FullFunctionXMLDataWrapper.h"
#include "LaneDatabaseFixture.h"
#include "StorageListBase.h"
#include "TestThread.h"
#include "ThesselFactory.h"
#include "TorvikFactory.h"
#include "XMLDataWrapper.h"

namespace
{

// "Top" and "LoadConfig" in SetUp must match the thread name here and the name this document is
// served under. Left and Right share the type "T", so they are two list objects over the same
// rows: the tests write through one and read through the other, which shows that a value went
// through the database. Other, with "U", shows that rows of another type stay apart.
const char kDBStorageListLoadConfig[] = "<LoadConfig><ThreadChildList UniqueName='Top'>"
                           "<DataStorageContainer><StorageName>Left</StorageName><ListContainer>true</ListContainer>"
                           "<DBListContainer>true</DBListContainer><InitializeListContainer>T</InitializeListContainer>"
                           "</DataStorageContainer>"
                           "<DataStorageContainer><StorageName>Right</StorageName><ListContainer>true</ListContainer>"
                           "<DBListContainer>true</DBListContainer><InitializeListContainer>T</InitializeListContainer>"
                           "</DataStorageContainer>"
                           "<DataStorageContainer><StorageName>Other</StorageName><ListContainer>true</ListContainer>"
                           "<DBListContainer>true</DBListContainer><InitializeListContainer>U</InitializeListContainer>"
                           "</DataStorageContainer>"
                           "</ThreadChildList></LoadConfig>";

std::unique_ptr<XMLDataWrapper> Parse(const std::string& strXML)
{
    return std::unique_ptr<XMLDataWrapper>(
        ThesselFactory::GetThesselFactory()->GetNewXMLDataWrapper(strXML.c_str(), false));
}

// Takes ownership of pDoc and frees it on return, so the raw result of a list call can be passed
// straight in. A null document becomes "none", which lets a missing value be compared like any
// other text.
std::string XMLOf(XMLDataWrapper* pDoc)
{
    std::unique_ptr<XMLDataWrapper> pOwned(pDoc);
    return pOwned != nullptr ? std::string(pOwned->GetContainedXML(TRUE, false)) : "none";
}

// Keeps the order in which the list returns its keys, so comparing with a literal vector also
// checks the sorting. The flag true asks for the keys of XML values; with false the list returns
// the string keys.
std::vector<std::string> Names(StorageListBase* pList)
{
    std::vector<zelkString> vNames;
    pList->GetKeyNameList(vNames, true);
    return std::vector<std::string>(vNames.begin(), vNames.end());
}

class DBStorageListTest : public LaneDatabaseFixture
{
protected:
    void SetUp() override
    {
        LaneDatabaseFixture::SetUp();
        // The table and the served configurations must be in place before the thread starts,
        // because the lists are created while it loads its storage.
        RunSQLScript(ReadLaneConfig("StorageList.sql"));
        ServeConfigs({{"DBConfig", ReadLaneConfig("DBConfig.xml")},
                      {"DBStorageListConfig", ReadLaneConfig("DBStorageListConfig.xml")},
                      {"ConfigurationDefinition",
                       DefinitionDocument(Definition("DBDisconnectSQLStateList", "string", "") +
                                          Definition("DBDamagedSQLStateList", "string", ""))},
                      {"LoadConfig", kDBStorageListLoadConfig}});
        std::unique_ptr<ProbeStore> pStore = TrackedStore();
        ASSERT_NE(nullptr, pStore);
        // The store is released here, so the unique_ptr no longer frees it.
        Torvik::SetSystemConfigOptions(pStore.release());

        m_pRoot = CallGenericClassFactory<ThreadBase>("CreateNewTestThread", "..\\Bin\\TorvikTestThreads.dll");
        ASSERT_NE(nullptr, m_pRoot);
        m_pRoot->StartThread(nullptr, "", "Top", "Tests", "LoadConfig");
        m_pRoot->WaitForAllThreadsCreated();
        // The lists exist once the thread has loaded its storage.
        ASSERT_TRUE(ThreadTestSupport::WaitUntil([&] { return m_pRoot->GetListContainer("Other", false) != nullptr; }));
        // Other is the last entry of the load configuration, so the wait above is for that one.
        // Left and Right are still asserted below, since every test uses them without a check.
        m_pLeft = m_pRoot->GetListContainer("Left", false);
        m_pRight = m_pRoot->GetListContainer("Right", false);
        m_pOther = m_pRoot->GetListContainer("Other", false);
        ASSERT_NE(nullptr, m_pLeft);
        ASSERT_NE(nullptr, m_pRight);
    }

    // Also runs when an assertion in SetUp has failed, hence the null check. The thread object is
    // deleted only once its threads have ended within the wait; otherwise it is left allocated,
    // because deleting it under a running thread would be undefined behaviour. The base fixture
    // comes last, as the lists work on its database until then.
    void TearDown() override
    {
        if (m_pRoot != nullptr)
        {
            m_pRoot->StartShutdown(3000, true);
            if (m_pRoot->WaitForAllThreadsDestroyed(10000))
                delete m_pRoot;
        }
        LaneDatabaseFixture::TearDown();
    }

    // The document is only lent to the list and is freed when this returns. The result is the
    // list's own, so tests can expect a refused write as well as a successful one.
    bool Store(StorageListBase* pList, const char* szKey, const std::string& strXML)
    {
        std::unique_ptr<XMLDataWrapper> pDoc = Parse(strXML);
        return pList->SetXMLValue(szKey, pDoc.get(), "");
    }

    // Static and given the list, so it also serves a list that does not come from the thread, as
    // the last test needs.
    static std::string Entry(StorageListBase* pList, const char* szKey)
    {
        return XMLOf(pList->GetXMLValue(szKey, "", false));
    }

    ThreadBase* m_pRoot = nullptr;
    // The three lists are borrowed from m_pRoot: TearDown deletes the thread and never the lists.
    StorageListBase* m_pLeft = nullptr;
    StorageListBase* m_pRight = nullptr;
    StorageListBase* m_pOther = nullptr;
};

TEST_F(DBStorageListTest, EntriesAreInsertedEditedCountedSearchedAndPurged)
{
    // "b" is stored before "a", so the expected order "a", "b" can only come from sorting by key
    // and not from the order of insertion. Key "a" is also used in Other: a key is unique only
    // within its type.
    ASSERT_TRUE(Store(m_pLeft, "b", "<Item><Name>bread</Name><Price>2</Price></Item>"));
    ASSERT_TRUE(Store(m_pLeft, "a", "<Item><Name>apple</Name></Item>"));
    ASSERT_TRUE(Store(m_pOther, "a", "<Other/>"));
    EXPECT_EQ((std::vector<std::string>{"a", "b"}), Names(m_pRight));
    // With an empty query the search flags have no effect: even the inverse XPath count gives both
    // entries, not 0.
    EXPECT_EQ(2, m_pRight->GetStorageListLen(false, "", true, true));
    EXPECT_EQ(1, m_pOther->GetStorageListLen(false, "", false, false));

    // Edits read the value, change it and write it back.
    ASSERT_TRUE(m_pLeft->SetXMLContentStr("a", "//Item/Price", "1"));
    ASSERT_TRUE(m_pLeft->AppendStrDataContent("a", "//Item/Notes", "Note", "<crisp> & red", ""));
    std::unique_ptr<XMLDataWrapper> pTag = Parse("<Tag>fruit</Tag>");
    ASSERT_TRUE(m_pLeft->AppendXMLDataContent("a", "//Item/Tags", pTag.get(), ""));
    ASSERT_TRUE(m_pLeft->RemoveXMLContentNode("b", "/Item/Price"));
    EXPECT_EQ("<Item><Name>apple</Name><Price>1</Price><Notes><Note>&lt;crisp&gt; &amp; red</Note></Notes>"
              "<Tags><Tag>fruit</Tag></Tags></Item>",
              Entry(m_pRight, "a"));
    EXPECT_EQ("<Item><Name>bread</Name></Item>", Entry(m_pRight, "b"));
    EXPECT_EQ("1", std::string(m_pRight->GetXMLContentStr("a", "/Item/Price")));
    // An empty key searches the entries for the path. Price has just been removed from "b", so
    // only the 1 in "a" can answer.
    EXPECT_EQ("<Price>1</Price>", XMLOf(m_pRight->GetXMLContentXML("", "/Item/Price", false)));
    EXPECT_EQ("<Item><Name>bread</Name></Item>", XMLOf(m_pRight->GetXMLContentXML("b", "", false)));
    EXPECT_EQ("none", XMLOf(m_pRight->GetXMLContentXML("b", "/Item/Price", false)));

    // Text searches and counts are SQL; XPath ones test every value.
    const struct
    {
        // Either a plain key or a search marker that decides how szQuery is read: as text or as
        // XPath, with INVERSE asking for an entry that does not match. An empty key takes the
        // query as XPath, while "z" is a plain lookup of a key that is not held.
        const char* szKey;
        const char* szQuery;
        const char* szName;
    } searches[] = {
        {"~TEXT_SEARCH", "bread", "bread"},         {"~TEXT_SEARCH INVERSE", "bread", "apple"},
        {"~TEXT_SEARCH", "cake", "none"},           {"~XPATH_SEARCH", "/Item/Tags", "apple"},
        {"~XPATH_SEARCH INVERSE", "/Item/Tags", "bread"}, {"", "/Item[Name='bread']", "bread"},
        {"z", "", "none"},
    };
    for (const auto& s : searches)
    {
        std::unique_ptr<XMLDataWrapper> pFound(m_pRight->GetXMLValue(s.szKey, s.szQuery, true));
        EXPECT_EQ(s.szName, pFound != nullptr ? std::string(pFound->GetDataStr("/Item/Name", TRUE)) : "none")
            << s.szKey << " " << s.szQuery;
    }
    // The third argument chooses XPath over text and the fourth counts the entries that do not
    // match. "crisp" stands only in the note of "a", so of two entries one matches and one does
    // not.
    EXPECT_EQ(1, m_pRight->GetStorageListLen(false, "crisp", false, false));
    EXPECT_EQ(1, m_pRight->GetStorageListLen(false, "crisp", false, true));
    EXPECT_EQ(2, m_pRight->GetStorageListLen(false, "/Item/Name", true, false));
    EXPECT_EQ(1, m_pRight->GetStorageListLen(false, "/Item/Tags", true, true));

    // The documents handed out belong to the caller, who deletes them below. They come in key
    // order, so the apple of "a" is first although "b" was stored earlier.
    std::vector<FullFunctionXMLDataWrapper*> vDocs;
    EXPECT_TRUE(m_pRight->GetContainedXMLList(vDocs));
    ASSERT_EQ(2u, vDocs.size());
    EXPECT_EQ("apple", std::string(vDocs[0]->GetDataStr("/Item/Name", TRUE)));
    for (FullFunctionXMLDataWrapper* pDoc : vDocs)
        delete pDoc;

    // A whole value written over a held key replaces it; clearing and purging remove rows.
    ASSERT_TRUE(Store(m_pRight, "b", "<Item><Name>bun</Name></Item>"));
    EXPECT_EQ("<Item><Name>bun</Name></Item>", Entry(m_pLeft, "b"));
    EXPECT_TRUE(m_pLeft->ClearXMLValue("b"));
    // Removing a key that is no longer held still counts as success.
    EXPECT_TRUE(m_pLeft->ClearXMLValue("b"));
    EXPECT_EQ((std::vector<std::string>{"a"}), Names(m_pRight));
    // Purging through Right empties Left too, since both share a type, but leaves the row of type
    // "U".
    m_pRight->ClearStorageLists(true, true);
    EXPECT_EQ(0, m_pLeft->GetStorageListLen(false, "", false, false));
    EXPECT_EQ(1, m_pOther->GetStorageListLen(false, "", false, false));
}

TEST_F(DBStorageListTest, TextSearchesMatchTheTextAsItStandsWithCaseAsTheMemoryListDoes)
{
    ASSERT_TRUE(Store(m_pLeft, "a", "<Item><Name>Apple</Name></Item>"));
    ASSERT_TRUE(Store(m_pLeft, "b", "<Item><Name>50% off</Name></Item>"));
    ASSERT_TRUE(Store(m_pLeft, "c", "<Item><Name>5000 off</Name></Item>"));
    ASSERT_TRUE(Store(m_pLeft, "d", "<Item><Name>a_b</Name></Item>"));
    ASSERT_TRUE(Store(m_pLeft, "e", "<Item><Name>axb</Name></Item>"));
    const struct
    {
        // The percent sign and underscore are wildcards in SQL LIKE but must match only themselves
        // here. As a wildcard, "50%" would also find "5000 off" and give 2, "a_b" would also find
        // "axb", and "%" alone would find all five entries.
        const char* szQuery;
        int nCount;
        const char* szFirst;
        // The first entry in key order that lacks the text: "Apple" under key "a", unless the
        // query matches that one, and then "50% off" under "b".
        const char* szFirstOther;
    } rows[] = {
        {"Apple", 1, "Apple", "50% off"},
        {"apple", 0, "none", "Apple"},
        {"APPLE", 0, "none", "Apple"},
        {"50%", 1, "50% off", "Apple"},
        {"%", 1, "50% off", "Apple"},
        {"a_b", 1, "a_b", "Apple"},
        {"_", 1, "a_b", "Apple"},
        {"0 off", 1, "5000 off", "Apple"},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.szQuery);
        EXPECT_EQ(row.nCount, m_pRight->GetStorageListLen(false, row.szQuery, false, false));
        // The inverse count must be the exact complement within the five stored entries, so an
        // entry is never counted on both sides or on neither.
        EXPECT_EQ(5 - row.nCount, m_pRight->GetStorageListLen(false, row.szQuery, false, true));
        std::unique_ptr<XMLDataWrapper> pFound(m_pRight->GetXMLValue("~TEXT_SEARCH", row.szQuery, true));
        EXPECT_EQ(row.szFirst, pFound != nullptr ? std::string(pFound->GetDataStr("/Item/Name", TRUE)) : "none");
        std::unique_ptr<XMLDataWrapper> pOther(m_pRight->GetXMLValue("~TEXT_SEARCH INVERSE", row.szQuery, true));
        EXPECT_EQ(row.szFirstOther, pOther != nullptr ? std::string(pOther->GetDataStr("/Item/Name", TRUE)) : "none");
    }
}

TEST_F(DBStorageListTest, SecondListSeesEveryChangeAlsoAfterResetDBConnections)
{
    // The thread hands out the base type, and the reset is called on the derived one.
    DBStorageList* pLeft = dynamic_cast<DBStorageList*>(m_pLeft);
    ASSERT_NE(nullptr, pLeft);
    ASSERT_TRUE(Store(m_pLeft, "k", "<V>1</V>"));
    EXPECT_TRUE(pLeft->ResetDBConnections());
    // An edit reads the value before writing it back, so this one call needs both directions to
    // work after the reset.
    ASSERT_TRUE(m_pLeft->SetXMLContentStr("k", "//V", "2"));
    EXPECT_EQ("<V>2</V>", Entry(m_pRight, "k"));
    EXPECT_EQ(1, m_pLeft->GetStorageListLen(false, "", false, false));
    EXPECT_EQ((std::vector<std::string>{"k"}), Names(m_pLeft));
    ASSERT_TRUE(Store(m_pRight, "m", "<V>3</V>"));
    EXPECT_EQ((std::vector<std::string>{"k", "m"}), Names(m_pLeft));
}

TEST_F(DBStorageListTest, MultipleSetsReachEveryOrTheSearchedEntries)
{
    ASSERT_TRUE(Store(m_pLeft, "a", "<Item><Kind>fruit</Kind><Flag/></Item>"));
    ASSERT_TRUE(Store(m_pLeft, "b", "<Item><Kind>bread</Kind><Flag/></Item>"));
    // An empty key addresses every entry, so both flags become "all". The next call changes only
    // the entry containing "fruit", which is "a", and the inverse one only the entry without it,
    // which is "b". The new value comes before the search text in the arguments.
    ASSERT_TRUE(m_pLeft->SetMultipleXMLContentStr("", "/Item/Flag", "all"));
    ASSERT_TRUE(m_pLeft->SetMultipleWithSearchXMLContentStr("", "/Item/Flag", "fruit", "fruit", false));
    ASSERT_TRUE(m_pLeft->SetMultipleWithSearchXMLContentStr("", "/Item/Flag", "other", "fruit", true));
    EXPECT_EQ("<Item><Kind>fruit</Kind><Flag>fruit</Flag></Item>", Entry(m_pRight, "a"));
    EXPECT_EQ("<Item><Kind>bread</Kind><Flag>other</Flag></Item>", Entry(m_pRight, "b"));
    // A multiple set that finds nothing to change reports false: here the path is missing in the
    // entry, and below the list has no entries.
    EXPECT_FALSE(m_pLeft->SetMultipleXMLContentStr("a", "/Item/None", "x"));
    EXPECT_FALSE(m_pOther->SetMultipleXMLContentStr("", "/Item/Flag", "x"));
}

TEST_F(DBStorageListTest, FailedWritesReportFalseAndKeepTheEarlierValue)
{
    ASSERT_TRUE(Store(m_pLeft, "k", "<V>kept</V>"));
    // Larger than the value buffer of the shipped queries: nothing is written.
    const std::string strLarge = "<V>" + std::string(40000, 'x') + "</V>";
    EXPECT_FALSE(Store(m_pLeft, "k", strLarge));
    EXPECT_FALSE(Store(m_pLeft, "new", strLarge));
    // The edit can read the old value, but the changed document is too large to write back. It
    // must report that and leave the stored row as it was.
    EXPECT_FALSE(m_pLeft->SetXMLContentStr("k", "/V", std::string(40000, 'y').c_str()));
    EXPECT_EQ("<V>kept</V>", Entry(m_pRight, "k"));
    EXPECT_EQ((std::vector<std::string>{"k"}), Names(m_pRight));
    // An edit needs an existing entry and does not create one, unlike storing a whole value.
    EXPECT_FALSE(m_pLeft->SetXMLContentStr("missing", "/V", "1"));
    EXPECT_FALSE(m_pLeft->SetXMLValue("k", nullptr, ""));
    EXPECT_EQ("<V>kept</V>", Entry(m_pRight, "k"));

    // Without the table every query fails: no failure document is handed out as a value.
    RunSQL("DROP TABLE StorageList");
    EXPECT_EQ("none", Entry(m_pLeft, "k"));
    EXPECT_EQ("none", XMLOf(m_pLeft->GetXMLValue("~TEXT_SEARCH", "kept", false)));
    EXPECT_FALSE(Store(m_pLeft, "k", "<V>new</V>"));
    EXPECT_FALSE(m_pLeft->SetXMLContentStr("k", "/V", "x"));
    // A failed query counts as 0, and the contained list comes back empty with the result true.
    // Neither answer tells a failed query from an empty list.
    EXPECT_EQ(0, m_pLeft->GetStorageListLen(false, "", false, false));
    std::vector<FullFunctionXMLDataWrapper*> vDocs;
    EXPECT_TRUE(m_pLeft->GetContainedXMLList(vDocs));
    EXPECT_TRUE(vDocs.empty());
}

TEST_F(DBStorageListTest, OverLongKeysAndSearchTextsRunNoQueryWithTheEarlierValue)
{
    // A value wider than its parameter is refused; the query must not run with the value
    // the parameter held from the call before.
    const std::string strLongKey(300, 'z');
    ASSERT_TRUE(Store(m_pLeft, "k1", "<B>one</B>"));
    // Stored twice so that both writing a new key and replacing a held one have last run with
    // "k1". If the refused long key left either to run with that old parameter, "intruder" would
    // replace the value checked below.
    ASSERT_TRUE(Store(m_pLeft, "k1", "<B>one again</B>"));
    EXPECT_FALSE(Store(m_pLeft, strLongKey.c_str(), "<B>intruder</B>"));
    EXPECT_EQ("<B>one again</B>", Entry(m_pRight, "k1"));

    ASSERT_TRUE(Store(m_pLeft, "k2", "<B>two</B>"));
    // Lets the removal run with "k2" before the entry is put back. A removal that then ran with
    // the leftover key would delete the entry again.
    EXPECT_TRUE(m_pLeft->ClearXMLValue("k2"));
    ASSERT_TRUE(Store(m_pLeft, "k2", "<B>two back</B>"));
    // Mended: the refused removal reported success.
    EXPECT_FALSE(m_pLeft->ClearXMLValue(std::string(300, 'y').c_str()));
    EXPECT_EQ("<B>two back</B>", Entry(m_pRight, "k2"));

    // The read key and the search text: neither answers with the previous call's result.
    EXPECT_EQ("<B>two back</B>", Entry(m_pLeft, "k2"));
    EXPECT_EQ("none", Entry(m_pLeft, strLongKey.c_str()));
    // The count of 1 for "one" would be repeated if the refused text left the old parameter in
    // use, so 0 proves that no query ran. The search for "two" then shows that the list still
    // works after a refusal.
    EXPECT_EQ(1, m_pLeft->GetStorageListLen(false, "one", false, false));
    EXPECT_EQ(0, m_pLeft->GetStorageListLen(false, std::string(300, 'o').c_str(), false, false));
    EXPECT_EQ(1, m_pLeft->GetStorageListLen(false, "two", false, false));
    EXPECT_EQ("none", XMLOf(m_pLeft->GetXMLValue("~TEXT_SEARCH", std::string(300, 'w').c_str(), false)));
    EXPECT_EQ((std::vector<std::string>{"k1", "k2"}), Names(m_pRight));
}

TEST_F(DBStorageListTest, OneListServesSeveralThreadsAtOnce)
{
    // The list's queries share buffers and one connection: its lock keeps the calls apart.
    constexpr int kThreads = 4;
    constexpr int kEdits = 5;
    std::vector<std::thread> vWorkers;
    // The index is captured by value because the loop changes it while earlier workers run. Each
    // worker has its own key, so no two of them edit the same entry, and what is tested is the
    // sharing of the list itself.
    for (int t = 0; t < kThreads; ++t)
        vWorkers.emplace_back([&, t] {
            const std::string strKey = "key" + std::to_string(t);
            Store(m_pLeft, strKey.c_str(), "<V>0</V>");
            for (int i = 1; i <= kEdits; ++i)
            {
                m_pLeft->SetXMLContentStr(strKey.c_str(), "//V", std::to_string(i).c_str());
                // Counting between the edits mixes another kind of query into the calls that
                // compete for the list.
                m_pLeft->GetStorageListLen(false, "", false, false);
            }
        });
    for (std::thread& worker : vWorkers)
        worker.join();
    EXPECT_EQ((std::vector<std::string>{"key0", "key1", "key2", "key3"}), Names(m_pRight));
    // Each worker writes 1 to 5 in order, so an entry holds 5 only if its last edit arrived. A
    // lost or misdirected write would make the count less than four.
    EXPECT_EQ(kThreads, m_pRight->GetStorageListLen(false, "/V[.='5']", true, false));
}

TEST_F(DBStorageListTest, StringOperationsAreAcceptedAndAnEmptyTypeIsRefused)
{
    // String values are accepted but not kept: setting and clearing report success, while reading
    // gives an empty string and both the count and the key names stay empty.
    EXPECT_TRUE(m_pLeft->SetStringValue("s", "text"));
    EXPECT_EQ("", std::string(m_pLeft->GetStringValue("s")));
    EXPECT_TRUE(m_pLeft->ClearStringValue("s"));
    // True even for a key that is not held, as the list holds nothing but XML.
    EXPECT_TRUE(m_pLeft->IsValueXMLData("anything"));
    EXPECT_EQ(0, m_pLeft->GetStorageListLen(true, "", false, false));
    EXPECT_TRUE(m_pLeft->Reload());
    EXPECT_TRUE(m_pLeft->PersistContents("..\\Capture\\Left.xml", ""));
    std::vector<zelkString> vStrings;
    m_pLeft->GetKeyNameList(vStrings, false);
    EXPECT_TRUE(vStrings.empty());

    // This list is made by the factory outside the thread, so the test owns it.
    std::unique_ptr<StorageListBase> pList(
        TorvikFactory::GetTorvikFactory("TorvikFactory")->GetNewDBStorageList("Loose"));
    ASSERT_NE(nullptr, pList);
    // A refused type leaves the list unusable but not broken: reading gives no value, and a later
    // Initialize with a real type succeeds. From then on it shares its rows with Left, which sees
    // the new key.
    EXPECT_FALSE(pList->Initialize(""));
    EXPECT_EQ("none", Entry(pList.get(), "k"));
    ASSERT_TRUE(pList->Initialize("T"));
    ASSERT_TRUE(Store(pList.get(), "k", "<V/>"));
    EXPECT_EQ((std::vector<std::string>{"k"}), Names(m_pLeft));
}

} // namespace
