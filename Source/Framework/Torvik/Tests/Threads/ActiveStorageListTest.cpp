// Reads of the in-memory list container that hand out XML: the document under a key, the
// searches by XPath or by text (negated with "INVERSE"), and a node of an entry.
#include <gtest/gtest.h>

#include <memory>

#include "ActiveStorageList.h"
#include "FactoryBase.h"
#include "ThesselFactory.h"
#include "XMLDataWrapper.h"

namespace
{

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
        std::unique_ptr<XMLDataWrapper> pDoc(ThesselFactory::GetThesselFactory()->GetNewXMLDataWrapper(szXML, false));
        ASSERT_TRUE(m_pList->SetXMLValue(szKey, pDoc.get(), ""));
    }

    // The "Name" of the entry the read found, or "none".
    static std::string NameOf(XMLDataWrapper* pFound)
    {
        std::unique_ptr<XMLDataWrapper> pOwned(pFound);
        return pOwned != nullptr ? std::string(pOwned->GetDataStr("/Fruit/Name", TRUE)) : "none";
    }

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
        {"", "/Fruit/Seeds", "kiwi"},
        {"~XPATH_SEARCH", "/Fruit/Colour", "apple"},
        {"~XPATH_SEARCH INVERSE", "/Fruit/Colour", "kiwi"},
        {"~TEXT_SEARCH", "many", "kiwi"},
        {"~TEXT_SEARCH INVERSE", "many", "apple"},
        {"~TEXT_SEARCH", "plum", "none"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.szFound, NameOf(m_pList->GetXMLValue(c.szKey, c.szQuery, false))) << c.szKey << " " << c.szQuery;
}

TEST_F(ActiveStorageListTest, CopiesAreTheCallersAndReadOnlyOnRequest)
{
    std::unique_ptr<XMLDataWrapper> pCopy(m_pList->GetXMLValue("apple", "", true));
    ASSERT_NE(nullptr, pCopy);
    EXPECT_TRUE(pCopy->GetReadOnly());
    std::unique_ptr<XMLDataWrapper> pWritable(m_pList->GetXMLValue("apple", "", false));
    ASSERT_NE(nullptr, pWritable);
    EXPECT_FALSE(pWritable->GetReadOnly());
}

TEST_F(ActiveStorageListTest, GetXMLContentXMLCopiesTheSelectedNodeOrTheWholeEntry)
{
    std::unique_ptr<XMLDataWrapper> pNode(m_pList->GetXMLContentXML("apple", "/Fruit/Colour", false));
    ASSERT_NE(nullptr, pNode);
    EXPECT_EQ("red", pNode->GetDataStr("/Colour", TRUE));
    EXPECT_EQ("apple", NameOf(m_pList->GetXMLContentXML("apple", "", false)));
    EXPECT_EQ(nullptr, m_pList->GetXMLContentXML("apple", "/Fruit/Seeds", false));
    EXPECT_EQ(nullptr, m_pList->GetXMLContentXML("pear", "/Fruit", false));
}

} // namespace
