// The in-memory storage list: reads that hand out XML (by key, by XPath or text search,
// negated with "INVERSE"), the edits inside an entry, whole entries and counts, and, in a
// real thread tree, a list loaded from two files, persisted, reloaded and shared by eight
// threads at once.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <thread>

#include <unistd.h>

#include "ActiveStorageList.h"
#include "CapturedOutput.h"
#include "FactoryBase.h"
#include "FullFunctionXMLDataWrapper.h"
#include "ThesselFactory.h"
#include "ThreadTreeTestFixture.h"
#include "XMLDataWrapper.h"

namespace
{

using ThreadTreeTesting::HasLine;

std::unique_ptr<XMLDataWrapper> Parse(const char* szXML)
{
    return std::unique_ptr<XMLDataWrapper>(ThesselFactory::GetThesselFactory()->GetNewXMLDataWrapper(szXML, false));
}

std::string ActiveStorageListXMLOf(XMLDataWrapper* pDoc)
{
    std::unique_ptr<XMLDataWrapper> pOwned(pDoc);
    return pOwned != nullptr ? std::string(pOwned->GetContainedXML(TRUE, false)) : "none";
}

// The "Name" of the entry a read found, or "none".
std::string NameOf(XMLDataWrapper* pFound)
{
    std::unique_ptr<XMLDataWrapper> pOwned(pFound);
    return pOwned != nullptr ? std::string(pOwned->GetDataStr("/Fruit/Name", TRUE)) : "none";
}

class ActiveStorageListTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ZelkQuor::LibraryLoaderPool::Initialize();
        XMLDataWrapper::InitializeXMLEngine();
        m_pList.reset(new ActiveStorageList("Shelf"));
        ASSERT_TRUE(m_pList->Initialize(""));
        Store("apple", "<Fruit><Name>apple</Name><Colour>red</Colour></Fruit>");
        Store("kiwi", "<Fruit><Name>kiwi</Name><Seeds>many</Seeds></Fruit>");
    }

    void TearDown() override
    {
        m_pList.reset();
        XMLDataWrapper::UnloadDocumentManager();
        XMLDataWrapper::TerminateXMLEngine();
        ZelkQuor::LibraryLoaderPool::Free();
    }

    void Store(const char* szKey, const char* szXML)
    {
        std::unique_ptr<XMLDataWrapper> pDoc = Parse(szXML);
        ASSERT_TRUE(m_pList->SetXMLValue(szKey, pDoc.get(), ""));
    }

    std::string Entry(const char* szKey) { return ActiveStorageListXMLOf(m_pList->GetXMLValue(szKey, "", false)); }

    std::unique_ptr<ActiveStorageList> m_pList;
};

TEST_F(ActiveStorageListTest, GetXMLValueFindsAKeyOrSearchesTheEntries)
{
    const struct
    {
        const char* szKey;
        const char* szQuery;
        const char* szFound;
    } cases[] = {
        {"kiwi", "", "kiwi"},
        {"pear", "", "none"},
        {"", "", "none"},
        {"kiwi", "/Fruit/Colour", "kiwi"}, // an ordinary key ignores the query
        {"", "/Fruit/Seeds", "kiwi"},
        {"~XPATH_SEARCH", "/Fruit/Colour", "apple"},
        {"~XPATH_SEARCH INVERSE", "/Fruit/Colour", "kiwi"},
        {"~TEXT_SEARCH~XPATH_SEARCH INVERSE", "/Fruit/Colour", "kiwi"},
        {"~TEXT_SEARCH", "many", "kiwi"},
        {"~TEXT_SEARCH INVERSE", "many", "apple"},
        {"~TEXT_SEARCH", "plum", "none"},
        {"~TEXT_SEARCH", "xml version", "none"}, // the searched text carries no declaration
        {"~TEXT_SEARCH", "", "none"},            // no query: the words are a literal key
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.szFound, NameOf(m_pList->GetXMLValue(c.szKey, c.szQuery, false))) << c.szKey << " " << c.szQuery;
    EXPECT_EQ("apple", std::string(m_pList->SearchAndReturnKeyName("/Fruit/Colour")));
    EXPECT_EQ("", std::string(m_pList->SearchAndReturnKeyName("/Fruit/Stone")));
}

TEST_F(ActiveStorageListTest, CopiesAreTheCallersAndReadOnlyOnRequest)
{
    std::unique_ptr<XMLDataWrapper> pCopy(m_pList->GetXMLValue("apple", "", true));
    ASSERT_NE(nullptr, pCopy);
    EXPECT_TRUE(pCopy->GetReadOnly());
    std::unique_ptr<XMLDataWrapper> pWritable(m_pList->GetXMLValue("apple", "", false));
    ASSERT_NE(nullptr, pWritable);
    EXPECT_FALSE(pWritable->GetReadOnly());
    ASSERT_TRUE(pWritable->SetDataStr("/Fruit/Colour", "green", TRUE));
    EXPECT_EQ("red", std::string(m_pList->GetXMLContentStr("apple", "/Fruit/Colour")));

    // The contained list hands out copies too: changing them leaves the list alone.
    std::vector<FullFunctionXMLDataWrapper*> vDocs;
    EXPECT_TRUE(m_pList->GetContainedXMLList(vDocs));
    ASSERT_EQ(2u, vDocs.size());
    EXPECT_EQ("apple", std::string(vDocs[0]->GetDataStr("/Fruit/Name", TRUE)));
    vDocs[0]->SetDataStr("/Fruit/Colour", "green", TRUE);
    for (FullFunctionXMLDataWrapper* pDoc : vDocs)
        delete pDoc;
    EXPECT_EQ("red", std::string(m_pList->GetXMLContentStr("apple", "/Fruit/Colour")));
}

TEST_F(ActiveStorageListTest, GetXMLContentXMLCopiesTheSelectedNodeOrTheWholeEntry)
{
    std::unique_ptr<XMLDataWrapper> pNode(m_pList->GetXMLContentXML("apple", "/Fruit/Colour", false));
    ASSERT_NE(nullptr, pNode);
    EXPECT_EQ("red", pNode->GetDataStr("/Colour", TRUE));
    EXPECT_EQ("apple", NameOf(m_pList->GetXMLContentXML("apple", "", false)));
    EXPECT_EQ(nullptr, m_pList->GetXMLContentXML("apple", "/Fruit/Seeds", false));
    EXPECT_EQ(nullptr, m_pList->GetXMLContentXML("pear", "/Fruit", false));
    // Without a key, the first entry where the path selects a node.
    EXPECT_EQ("<Seeds>many</Seeds>", ActiveStorageListXMLOf(m_pList->GetXMLContentXML("", "/Fruit/Seeds", false)));
    EXPECT_EQ("many", std::string(m_pList->GetXMLContentStr("", "/Fruit/Seeds")));
}

TEST_F(ActiveStorageListTest, StringAndXMLEntriesHaveSeparateKeys)
{
    EXPECT_TRUE(m_pList->SetStringValue("apple", "on offer"));
    EXPECT_TRUE(m_pList->SetStringValue("empty", ""));
    EXPECT_TRUE(m_pList->IsValueXMLData("apple"));
    EXPECT_FALSE(m_pList->IsValueXMLData("empty"));
    EXPECT_EQ("on offer", std::string(m_pList->GetStringValue("apple")));
    EXPECT_EQ("", std::string(m_pList->GetStringValue("missing")));
    EXPECT_EQ(2, m_pList->GetStorageListLen(true, "", false, false));
    EXPECT_EQ(2, m_pList->GetStorageListLen(false, "", true, true));

    std::vector<zelkString> vKeys{"kept"};
    m_pList->GetKeyNameList(vKeys, false);
    m_pList->GetKeyNameList(vKeys, true);
    EXPECT_EQ((std::vector<zelkString>{"kept", "apple", "empty", "apple", "kiwi"}), vKeys);

    EXPECT_TRUE(m_pList->ClearStringValue("apple"));
    EXPECT_FALSE(m_pList->ClearStringValue("apple"));
    EXPECT_TRUE(m_pList->IsValueXMLData("apple"));
    EXPECT_TRUE(m_pList->ClearXMLValue("apple"));
    EXPECT_FALSE(m_pList->ClearXMLValue("apple"));

    m_pList->ClearStorageLists(false, true);
    EXPECT_EQ(0, m_pList->GetStorageListLen(false, "", false, false));
    EXPECT_EQ(1, m_pList->GetStorageListLen(true, "", false, false));
    m_pList->ClearStorageLists(true, false);
    EXPECT_EQ(0, m_pList->GetStorageListLen(true, "", false, false));
}

TEST_F(ActiveStorageListTest, CountsBySearch)
{
    Store("plum", "<Fruit><Name>plum</Name><Colour>purple</Colour></Fruit>");
    const struct
    {
        const char* szQuery;
        bool bXPath;
        bool bInverse;
        int nCount;
    } cases[] = {
        {"/Fruit/Colour", true, false, 2}, {"/Fruit/Colour", true, true, 1}, {"many", false, false, 1},
        {"many", false, true, 2},          {"", true, true, 3},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.nCount, m_pList->GetStorageListLen(false, c.szQuery, c.bXPath, c.bInverse))
            << c.szQuery << " " << c.bXPath << c.bInverse;
}

TEST_F(ActiveStorageListTest, SetXMLValueCopiesRenamesOrRemoves)
{
    std::unique_ptr<XMLDataWrapper> pSource = Parse("<Box><Size>2</Size></Box>");
    ASSERT_TRUE(m_pList->SetXMLValue("box", pSource.get(), "Crate"));
    pSource->SetDataStr("/Box/Size", "9", TRUE);
    EXPECT_EQ("<Crate><Size>2</Size></Crate>", Entry("box"));

    // A read-only document is copied as well.
    std::unique_ptr<XMLDataWrapper> pReadOnly(m_pList->GetXMLValue("kiwi", "", true));
    ASSERT_TRUE(m_pList->SetXMLValue("kiwi2", pReadOnly.get(), ""));
    EXPECT_EQ("kiwi", NameOf(m_pList->GetXMLValue("kiwi2", "", false)));

    std::string strOut = CapturedOutputOf([&] { EXPECT_FALSE(m_pList->SetXMLValue("box", nullptr, "")); });
    EXPECT_TRUE(HasLine(strOut, {"[box] SetXMLValue() srcdata=NULL.  implicitly clearing XMLValue. "})) << strOut;
    EXPECT_FALSE(m_pList->IsValueXMLData("box"));
}

TEST_F(ActiveStorageListTest, EditsChangeTheKeyedDocumentInPlace)
{
    ASSERT_TRUE(m_pList->SetXMLContentStr("apple", "//Fruit/Price/Each", "0.40"));
    std::unique_ptr<XMLDataWrapper> pLeaf = Parse("<Leaf>green</Leaf>");
    ASSERT_TRUE(m_pList->SetXMLContentXML("apple", "//Fruit/Stalk", pLeaf.get()));
    ASSERT_TRUE(m_pList->RemoveXMLContentNode("apple", "/Fruit/Colour"));
    EXPECT_EQ("<Fruit><Name>apple</Name><Price><Each>0.40</Each></Price><Stalk>green</Stalk></Fruit>", Entry("apple"));

    std::string strOut = CapturedOutputOf([&] { EXPECT_FALSE(m_pList->SetXMLContentStr("pear", "/Fruit/Name", "x")); });
    EXPECT_TRUE(HasLine(strOut, {"ActiveStorageList::SetXMLContentStr - XML Data Key not found: pear!!!"})) << strOut;
    EXPECT_FALSE(m_pList->RemoveXMLContentNode("pear", "/Fruit"));

    std::vector<FullFunctionXMLDataWrapper*> vExtra{
        ThesselFactory::GetThesselFactory()->GetNewFullFunctionXMLDataWrapper("<Tag>a</Tag>", false),
        ThesselFactory::GetThesselFactory()->GetNewFullFunctionXMLDataWrapper("<Tag>b</Tag>", false)};
    EXPECT_TRUE(m_pList->BulkInsertIntoXMLValue("kiwi", "//Fruit/Tags", vExtra));
    for (FullFunctionXMLDataWrapper* pDoc : vExtra)
        delete pDoc;
    EXPECT_EQ("<Fruit><Name>kiwi</Name><Seeds>many</Seeds><Tags><Tag>a</Tag><Tag>b</Tag></Tags></Fruit>", Entry("kiwi"));
}

TEST_F(ActiveStorageListTest, AppendedTextStaysTextWithOrWithoutAReference)
{
    ASSERT_TRUE(m_pList->AppendStrDataContent("kiwi", "//Fruit/Notes", "Note", "<b>sweet</b> & soft", ""));
    ASSERT_TRUE(m_pList->AppendStrDataContent("kiwi", "//Fruit/Notes", "Note", "<i>first</i>", "/Fruit/Notes/Note"));
    // A reference that selects nothing appends.
    ASSERT_TRUE(m_pList->AppendStrDataContent("kiwi", "//Fruit/Notes", "Note", "last", "/Fruit/Notes/Missing"));
    EXPECT_EQ("<Fruit><Name>kiwi</Name><Seeds>many</Seeds><Notes><Note>&lt;i&gt;first&lt;/i&gt;</Note>"
              "<Note>&lt;b&gt;sweet&lt;/b&gt; &amp; soft</Note><Note>last</Note></Notes></Fruit>",
              Entry("kiwi"));
    // An element name that is no name adds nothing.
    EXPECT_FALSE(m_pList->AppendStrDataContent("kiwi", "//Fruit/Notes", "a><b", "x", "/Fruit/Notes/Note"));

    std::unique_ptr<XMLDataWrapper> pPip = Parse("<Pip>1</Pip>");
    ASSERT_TRUE(m_pList->AppendXMLDataContent("apple", "//Fruit/Pips", pPip.get(), ""));
    std::unique_ptr<XMLDataWrapper> pFirst = Parse("<Pip>0</Pip>");
    ASSERT_TRUE(m_pList->AppendXMLDataContent("apple", "//Fruit/Pips", pFirst.get(), "/Fruit/Pips/Pip"));
    EXPECT_EQ("<Fruit><Name>apple</Name><Colour>red</Colour><Pips><Pip>0</Pip><Pip>1</Pip></Pips></Fruit>",
              Entry("apple"));
    EXPECT_FALSE(m_pList->AppendXMLDataContent("pear", "/Fruit", pPip.get(), ""));
}

TEST_F(ActiveStorageListTest, SetMultipleSetsEveryNodeOfOneOrAllEntries)
{
    // Without a key every entry gets the text, written into the list's own documents.
    std::string strOut = CapturedOutputOf(
        [&] { EXPECT_TRUE(m_pList->SetMultipleWithSearchXMLContentStr("", "//Fruit/Checked", "yes", "ignored", true)); });
    EXPECT_TRUE(HasLine(strOut, {"SetMultipleWithSearchXMLContentStr not supported for ActiveStorageList"})) << strOut;
    EXPECT_EQ(2, m_pList->GetStorageListLen(false, "/Fruit[Checked='yes']", true, false));

    Store("basket", "<Basket><Item>a</Item><Item>b</Item></Basket>");
    EXPECT_TRUE(m_pList->SetMultipleXMLContentStr("basket", "/Basket/Item", "sold"));
    EXPECT_EQ("<Basket><Item>sold</Item><Item>sold</Item></Basket>", Entry("basket"));
    EXPECT_FALSE(m_pList->SetMultipleXMLContentStr("basket", "/Basket/None", "x"));
    EXPECT_EQ("<Basket><Item>sold</Item><Item>sold</Item></Basket>", Entry("basket"));

    strOut = CapturedOutputOf([&] {
        EXPECT_FALSE(m_pList->SetMultipleXMLContentStr("pear", "/Fruit", "x"));
        EXPECT_FALSE(m_pList->SetMultipleXMLContentStr("basket", "/Basket/", "x"));
    });
    EXPECT_TRUE(HasLine(strOut, {"Entry not found for XPathQuery: /Fruit in ActiveStorageList with Key: pear!!!"}))
        << strOut;
    EXPECT_TRUE(HasLine(strOut, {"No Nodes Found for XPathQuery: /Basket/ in ActiveStorageList with Key: basket!!!"}))
        << strOut;

    m_pList->ClearStorageLists(false, true);
    EXPECT_FALSE(m_pList->SetMultipleXMLContentStr("", "//Fruit/Checked", "yes"));
}

TEST_F(ActiveStorageListTest, PersistedListInitialisesAnEmptyListAndReloadComesBack)
{
    const std::filesystem::path folder = std::filesystem::path(::testing::TempDir()) /
                                         ("persist-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    const std::string strFile = (folder / "Shelf.xml").string();
    ASSERT_TRUE(m_pList->SetStringValue("Aisle", "3"));
    ASSERT_TRUE(m_pList->SetStringValue("Blank", ""));
    EXPECT_FALSE(m_pList->Reload()); // nothing loaded yet: the entries stay
    EXPECT_EQ(2, m_pList->GetStorageListLen(false, "", false, false));

    ASSERT_TRUE(m_pList->PersistContents(strFile.c_str(), "Store"));
    EXPECT_FALSE(m_pList->PersistContents((folder / "bad.xml").string().c_str(), "not a name"));
    EXPECT_FALSE(std::filesystem::exists(folder / "bad.xml"));

    ActiveStorageList copy("Copy");
    ASSERT_TRUE(copy.Initialize(strFile.c_str()));
    EXPECT_EQ("Store", std::string(copy.GetStorageName()));
    EXPECT_EQ("3", std::string(copy.GetStringValue("Aisle")));
    EXPECT_EQ(1, copy.GetStorageListLen(true, "", false, false)); // the empty value was not written
    EXPECT_EQ("kiwi", NameOf(copy.GetXMLValue("kiwi", "", false)));

    copy.ClearStorageLists(true, true);
    ASSERT_TRUE(copy.Reload());
    EXPECT_EQ(2, copy.GetStorageListLen(false, "", false, false));
    EXPECT_FALSE(copy.Initialize((folder / "missing.xml").string().c_str()));
    EXPECT_EQ("Store", std::string(copy.GetStorageName()));
    std::filesystem::remove_all(folder);
}

} // namespace

namespace ThreadTreeTesting
{
namespace
{

namespace fs = std::filesystem;

class ActiveStorageListTreeTest : public ThreadTreeTest
{
protected:
    void SetUp() override
    {
        ThreadTreeTest::SetUp();
        CopyDataToConfig("storage");
    }

    // The list "Shelf" of Top, loaded from ListShelf.xml and then ListStock.xml.
    StorageListBase* StartShelf(std::string* pOutput = nullptr)
    {
        ThreadBase* pRoot = nullptr;
        const std::string strOut = CapturedOutputOf([&] { pRoot = StartStorageTree("LoadConfigLists.xml"); });
        if (pOutput != nullptr)
            *pOutput = strOut;
        return pRoot != nullptr ? pRoot->GetListContainer("Shelf", false) : nullptr;
    }
};

TEST_F(ActiveStorageListTreeTest, ListLoadedFromTwoFilesKeepsTheFirstXMLEntryOfAKey)
{
    std::string strOut;
    StorageListBase* pShelf = StartShelf(&strOut);
    ASSERT_NE(nullptr, pShelf);
    EXPECT_TRUE(HasLine(strOut, {"Duplicate Entry in load Source (kiwi)"})) << strOut;

    EXPECT_EQ("Stock", std::string(pShelf->GetStorageName()));
    EXPECT_EQ("kiwi", NameOf(pShelf->GetXMLValue("kiwi", "", false)));
    EXPECT_EQ("plum", NameOf(pShelf->GetXMLValue("plum", "", false)));
    EXPECT_EQ("4", std::string(pShelf->GetStringValue("Aisle")));
    EXPECT_EQ("fresh & ripe", std::string(pShelf->GetStringValue("Note")));
    // The indentation between the entries names no entry.
    std::vector<zelkString> vStrings;
    pShelf->GetKeyNameList(vStrings, false);
    EXPECT_EQ((std::vector<zelkString>{"Aisle", "Note"}), vStrings);

    EXPECT_EQ("plum", NameOf(pShelf->GetXMLValue("~XPATH_SEARCH", "/Fruit[Colour='purple']", false)));
    EXPECT_EQ("kiwi", NameOf(pShelf->GetXMLValue("~XPATH_SEARCH INVERSE", "/Fruit/Colour", false)));
    EXPECT_EQ("kiwi", NameOf(pShelf->GetXMLValue("~TEXT_SEARCH", "many", false)));
    EXPECT_EQ("apple", NameOf(pShelf->GetXMLValue("~TEXT_SEARCH INVERSE", "many", false)));
    EXPECT_EQ(2, pShelf->GetStorageListLen(false, "/Fruit/Colour", true, false));
}

TEST_F(ActiveStorageListTreeTest, PersistedListRoundTripsAndReloadGivesTheSecondFile)
{
    StorageListBase* pShelf = StartShelf();
    ASSERT_NE(nullptr, pShelf);
    const std::string strFile = (m_root / "Capture" / "Shelf.xml").string();
    ASSERT_TRUE(pShelf->PersistContents("..\\Capture\\Shelf.xml", ""));
    ASSERT_TRUE(fs::exists(strFile));

    StorageListBase* pCopy = m_pRoot->GetListContainer("Copy", true);
    ASSERT_NE(nullptr, pCopy);
    ASSERT_TRUE(pCopy->Initialize("..\\Capture\\Shelf.xml"));
    EXPECT_EQ("Stock", std::string(pCopy->GetStorageName()));
    for (const char* szKey : {"apple", "kiwi", "plum"})
        EXPECT_EQ(ActiveStorageListXMLOf(pShelf->GetXMLValue(szKey, "", false)), ActiveStorageListXMLOf(pCopy->GetXMLValue(szKey, "", false))) << szKey;
    EXPECT_EQ("fresh & ripe", std::string(pCopy->GetStringValue("Note")));

    ASSERT_TRUE(pShelf->Reload());
    std::vector<zelkString> vKeys;
    pShelf->GetKeyNameList(vKeys, true);
    EXPECT_EQ((std::vector<zelkString>{"kiwi", "plum"}), vKeys);
    EXPECT_EQ("gold kiwi", NameOf(pShelf->GetXMLValue("kiwi", "", false)));
    EXPECT_EQ("", std::string(pShelf->GetStringValue("Note")));
}

TEST_F(ActiveStorageListTreeTest, EightThreadsUseOneList)
{
    StorageListBase* pShelf = StartShelf();
    ASSERT_NE(nullptr, pShelf);
    constexpr int kThreads = 8;
    constexpr int kRounds = 25;
    std::vector<std::thread> vWorkers;
    ZelkQuor::SyncGate go;
    go.close();
    for (int t = 0; t < kThreads; ++t)
        vWorkers.emplace_back([&, t] {
            go.wait();
            // Each thread lists the same list through the tree, as workers of any thread do.
            StorageListBase* pList = m_pRoot->GetListContainer("Shelf", true);
            const std::string strKey = "item" + std::to_string(t);
            std::unique_ptr<XMLDataWrapper> pItem = Parse("<Item><Count>0</Count></Item>");
            pList->SetXMLValue(strKey.c_str(), pItem.get(), "");
            for (int i = 1; i <= kRounds; ++i)
            {
                pList->SetXMLContentStr(strKey.c_str(), "//Item/Count", std::to_string(i).c_str());
                pList->AppendStrDataContent("apple", "//Fruit/Seen", "By", strKey.c_str(), "");
                pList->SetStringValue(strKey.c_str(), std::to_string(i).c_str());
                delete pList->GetXMLValue("~TEXT_SEARCH", "gold", true);
                pList->GetStorageListLen(false, "/Item", true, false);
                std::vector<FullFunctionXMLDataWrapper*> vDocs;
                if (pList->GetContainedXMLList(vDocs))
                    for (FullFunctionXMLDataWrapper* pDoc : vDocs)
                        delete pDoc;
            }
        });
    go.open();
    for (std::thread& worker : vWorkers)
        worker.join();

    EXPECT_EQ(kThreads, pShelf->GetStorageListLen(false, "/Item[Count='25']", true, false));
    EXPECT_EQ(3 + kThreads, pShelf->GetStorageListLen(false, "", false, false));
    const std::string strSeen = ActiveStorageListXMLOf(pShelf->GetXMLContentXML("apple", "/Fruit/Seen", false));
    EXPECT_EQ(kThreads * kRounds, CountOf(strSeen, "<By>"));
    EXPECT_EQ("25", std::string(pShelf->GetStringValue("item7")));
}

} // namespace
} // namespace ThreadTreeTesting
