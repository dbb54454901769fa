// The utility worker's active list functions on a running tree: the client's worker counts
// and changes the lists of the root thread "Top", and eight clients share one list.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "StorageWorkerFixture.h"
#include "DataStorageContainer.h"
#include "StorageListBase.h"
#include "ThesselFactory.h"
#include "UtilityWorkerBase.h"
#include "XMLDataWrapper.h"

namespace
{

class UtilityWorkerListTest : public StorageWorkerTest
{
protected:
    StorageListBase* Basket() { return m_pTop->GetListContainer("Basket", true); }

    void SetEntry(const char* szKey, const char* szXML)
    {
        ASSERT_TRUE(Basket()->SetXMLValue(szKey, Document(szXML), ""));
    }

    std::string Entry(const char* szKey)
    {
        std::unique_ptr<XMLDataWrapper> pCopy(Basket()->GetXMLValue(szKey, "", false));
        return XmlText(pCopy.get());
    }

    std::string Length(const char* szSearch, const char* szMatch)
    {
        ParameterList params;
        params.Add("Basket", "ContainerName");
        params.Add(szSearch, "XPathQuery");
        params.Add(true, "RootNode");
        params.Add(szMatch, "MatchType");
        return m_pWorker->InvokePreProcessorMethod("GetSelectiveActiveListLen", &params, false);
    }

};

TEST_F(UtilityWorkerListTest, ListLengthsCountEntriesWithAndWithoutAQuery)
{
    ParameterList count;
    count.Add("Basket", "ContainerName");
    count.Add(false, "StringListType");
    count.Add(true, "RootNode");
    EXPECT_EQ("0", std::string(m_pWorker->InvokePreProcessorMethod("GetActiveListLen", &count, false)));
    ASSERT_NE(nullptr, m_pTop->GetListContainer("Basket", false)); // made on demand

    SetEntry("a", "<Item code='7'><Price>1</Price></Item>");
    SetEntry("b", "<Item><Price>2</Price><Void/></Item>");
    ASSERT_TRUE(Basket()->SetStringValue("t", "text"));
    EXPECT_EQ("2", std::string(m_pWorker->InvokePreProcessorMethod("GetActiveListLen", &count, false)));
    EXPECT_EQ("0", std::string(m_pWorker->InvokePreProcessorMethod("GetActiveListLen", &count, true)));
    count.ItemDataByName("StringListType")->bValue = true;
    EXPECT_EQ("1", std::string(m_pWorker->InvokePreProcessorMethod("GetActiveListLen", &count, false)));

    EXPECT_EQ("2", Length("", "STRING"));
    EXPECT_EQ("1", Length("/Item/Void", "XPATH"));
    EXPECT_EQ("1", Length("code=", "STRING")); // the whole text is searched, attributes too
    EXPECT_EQ("0", Length("code=", "string")); // only "STRING" is the text match
    EXPECT_EQ("2", Length("/Item/Price", ""));

    ParameterList missing;
    missing.Add("Basket", "ContainerName");
    missing.Add("", "XPathQuery");
    missing.Add("", "MatchType");
    EXPECT_EQ("0", std::string(m_pWorker->InvokePreProcessorMethod("GetSelectiveActiveListLen", &missing, false)));
}

TEST_F(UtilityWorkerListTest, WritersChangeOnlyEntriesThatExist)
{
    SetEntry("k", "<Sale><Items/></Sale>");
    const auto append = [this](const char* szInput, const char* szRef)
    {
        ParameterList params;
        params.Add("Basket", "ContainerName");
        params.Add("k", "Key");
        params.Add(szInput, "Input");
        params.Add("Line", "ElementName");
        params.Add("/Sale/Items", "XPathQuery");
        params.Add(szRef, "RefXPathQuery");
        params.Add(true, "RootNode");
        return m_pWorker->InvokeMethod("AppendListDataXMLContentStr", &params, false);
    };
    EXPECT_EQ(1, append("1", ""));
    EXPECT_EQ(1, append("a<b", "/Sale/Items/Line"));
    EXPECT_EQ(Expected("<Sale><Items><Line>a&lt;b</Line><Line>1</Line></Items></Sale>"), Entry("k"));

    ParameterList text;
    text.Add("Basket", "ContainerName");
    text.Add("k", "Key");
    text.Add("/Sale/Total", "XPathQuery");
    text.Add("9", "Input");
    text.Add(true, "RootNode");
    EXPECT_EQ(1, m_pWorker->InvokeMethod("SetListDataXMLContentStr", &text, false));
    EXPECT_EQ("9", std::string(Basket()->GetXMLContentStr("k", "/Sale/Total")));
    text.ItemDataByName("Key")->strValue = "nobody";
    EXPECT_EQ(0, m_pWorker->InvokeMethod("SetListDataXMLContentStr", &text, false));
    text.ItemDataByName("ContainerName")->strValue = "";
    EXPECT_EQ(0, m_pWorker->InvokeMethod("SetListDataXMLContentStr", &text, false));

    ParameterList cdata;
    cdata.Add("Basket", "ContainerName");
    cdata.Add("k", "Key");
    cdata.Add("/Sale/Raw", "XPathQuery");
    cdata.Add(Document("<X a='&amp;'/>"), "Input");
    cdata.Add(true, "RootNode");
    cdata.Add(false, "ConvertXMLTags");
    cdata.Add(false, "IncludeXMLHeader");
    EXPECT_EQ(1, m_pWorker->InvokeMethod("SetListDataXMLContentCDATA", &cdata, false));
    EXPECT_NE(std::string::npos, Entry("k").find("<Raw><![CDATA[<X a=\"&amp;\"/>]]></Raw>")) << Entry("k");
    cdata.ItemDataByName("Input")->pXMLData = Document("");
    EXPECT_EQ(0, m_pWorker->InvokeMethod("SetListDataXMLContentCDATA", &cdata, false));

    ParameterList value;
    value.Add("Basket", "ContainerName");
    value.Add("t", "Key");
    value.Add("text", "Input");
    value.Add(true, "RootNode");
    EXPECT_EQ(1, m_pWorker->InvokeMethod("SetListDataString", &value, true));
    EXPECT_EQ("", std::string(Basket()->GetStringValue("t")));
    EXPECT_EQ(1, m_pWorker->InvokeMethod("SetListDataString", &value, false));
    EXPECT_EQ("text", std::string(Basket()->GetStringValue("t")));
    value.Add("", "Extra");
    EXPECT_EQ(0, m_pWorker->InvokeMethod("SetListDataString", &value, false));
}

TEST_F(UtilityWorkerListTest, DocumentsReplaceEntriesAndNodesAndAFailedStoreKeepsTheEntry)
{
    const auto store = [this](const char* szOverride, XMLDataWrapper* pInput)
    {
        ParameterList params;
        params.Add("Basket", "ContainerName");
        params.Add("k", "Key");
        params.Add(szOverride, "OverrideRootElement");
        params.Add(pInput, "Input");
        params.Add(true, "RootNode");
        return m_pWorker->InvokeMethod("SetListDataXML", &params, false);
    };
    EXPECT_EQ(1, store("", Document("<A x='1'><B/></A>")));
    EXPECT_EQ(Expected("<A x='1'><B/></A>"), Entry("k"));
    EXPECT_EQ(1, store("Renamed", Document("<A x='1'><B/></A>")));
    EXPECT_EQ(Expected("<Renamed x='1'><B/></Renamed>"), Entry("k"));
    EXPECT_EQ(0, store("", nullptr));
    EXPECT_EQ(0, store("", Document("")));
    EXPECT_EQ(Expected("<Renamed x='1'><B/></Renamed>"), Entry("k"));

    ParameterList node;
    node.Add("Basket", "ContainerName");
    node.Add("k", "Key");
    node.Add("/Renamed/B", "XPathQuery");
    node.Add(Document("<In y='2'><C/></In>"), "Input");
    node.Add(true, "RootNode");
    EXPECT_EQ(1, m_pWorker->InvokeMethod("SetListDataXMLContentXML", &node, false));
    EXPECT_EQ(Expected("<Renamed x='1'><B y='2'><C/></B></Renamed>"), Entry("k"));
    node.ItemDataByName("Key")->strValue = "nobody";
    EXPECT_EQ(0, m_pWorker->InvokeMethod("SetListDataXMLContentXML", &node, false));
    EXPECT_EQ("<none>", Entry("nobody"));
}

TEST_F(UtilityWorkerListTest, EntriesRoundTripThroughFiles)
{
    WriteFile(m_root / "Config" / "Entry.xml", "<Order><Line>7</Line></Order>");
    const auto call = [this](const char* szWorker, const char* szFile, const char* szFileQuery)
    {
        ParameterList params;
        params.Add("Basket", "ContainerName");
        params.Add("k", "Key");
        params.Add(szFile, "FilePath");
        if (szFileQuery != nullptr)
            params.Add(szFileQuery, "XPathQueryFile");
        params.Add(true, "RootNode");
        return m_pWorker->InvokeMethod(szWorker, &params, false);
    };
    EXPECT_EQ(0, call("SetListDataXMLFromFile", "..\\Config\\Nothing.xml", nullptr));
    EXPECT_EQ("<none>", Entry("k"));
    EXPECT_EQ(1, call("SetListDataXMLFromFile", "..\\Config\\Entry.xml", nullptr));
    EXPECT_EQ(Expected("<Order><Line>7</Line></Order>"), Entry("k"));

    std::unique_ptr<XMLDataWrapper> pFile(ThesselFactory::GetThesselFactory()->GetNewXMLDataWrapper());
    // A new file is the entry alone; an existing one takes it at its node.
    EXPECT_EQ(1, call("WriteListDataXMLToFile", "..\\Config\\New.xml", "/Ignored"));
    ASSERT_TRUE(pFile->Load((m_root / "Config" / "New.xml").string().c_str()));
    EXPECT_EQ(Expected("<Order><Line>7</Line></Order>"), XmlText(pFile.get()));
    WriteFile(m_root / "Config" / "Doc.xml", "<Doc><Here><Old/></Here></Doc>");
    EXPECT_EQ(1, call("WriteListDataXMLToFile", "..\\Config\\Doc.xml", "/Doc/Here"));
    ASSERT_TRUE(pFile->Load((m_root / "Config" / "Doc.xml").string().c_str()));
    EXPECT_EQ(Expected("<Doc><Here><Order><Line>7</Line></Order></Here></Doc>"), XmlText(pFile.get()));

    // No entry, or a file that cannot be written: 0.
    ParameterList none;
    none.Add("Basket", "ContainerName");
    none.Add("nobody", "Key");
    none.Add("..\\Config\\None.xml", "FilePath");
    none.Add("/F", "XPathQueryFile");
    none.Add(true, "RootNode");
    EXPECT_EQ(0, m_pWorker->InvokeMethod("WriteListDataXMLToFile", &none, false));
    EXPECT_FALSE(std::filesystem::exists(m_root / "Config" / "None.xml"));
    WriteFile(m_root / "Config" / "Blocker", "a file where a folder is needed");
    EXPECT_EQ(0, call("WriteListDataXMLToFile", "..\\Config\\Blocker\\New.xml", ""));
}

TEST_F(UtilityWorkerListTest, AListIsAppendedInKeyOrderUnderAnEntryOrAContainerNode)
{
    StorageListBase* pSource = m_pTop->GetListContainer("Lines", true);
    ASSERT_TRUE(pSource->SetXMLValue("2", Document("<L>b</L>"), ""));
    ASSERT_TRUE(pSource->SetXMLValue("1", Document("<L>a</L>"), ""));
    SetEntry("k", "<Sale/>");
    const auto append = [this](const char* szName, const char* szKey, const char* szQuery)
    {
        ParameterList params;
        params.Add(szName, "ContainerName");
        params.Add(szQuery, "XPathQuery");
        params.Add(szKey, "Key");
        params.Add("Lines", "ActiveListContainer");
        params.Add(true, "RootNode");
        return m_pWorker->InvokeMethod("AppendListToStorageNode", &params, false);
    };
    EXPECT_EQ(1, append("Basket", "k", "/Sale/Lines"));
    EXPECT_EQ(Expected("<Sale><Lines><L>a</L><L>b</L></Lines></Sale>"), Entry("k"));
    EXPECT_EQ(0, append("Basket", "nobody", "/Sale"));
    EXPECT_EQ(1, append("Box", "", "/Box/Lines"));
    DataStorageContainer* pBox = m_pTop->GetContainer("Box", false);
    ASSERT_NE(nullptr, pBox);
    EXPECT_EQ(Expected("<Box><Lines><L>a</L><L>b</L></Lines></Box>"), XmlText(pBox));
    EXPECT_EQ(0, append("", "k", "/Sale"));
    // The source's documents stay the source's.
    EXPECT_EQ(2, pSource->GetStorageListLen(false, "", true, false));
    EXPECT_EQ(Expected("<L>a</L>"), XmlText(std::unique_ptr<XMLDataWrapper>(pSource->GetXMLValue("1", "", false)).get()));
}

TEST_F(UtilityWorkerListTest, ElementUpdatesChangeEveryMatchingItemAndAnswerZero)
{
    SetEntry("k", "<Sale><I><C>1</C><D>x</D><P>5</P></I><I><C>1</C><D>y</D><P>5</P></I>"
                  "<I><C>1</C><D>x</D><P>6</P></I><I><C>1</C><D>x</D><P/></I></Sale>");
    ParameterList params;
    params.Add("C", "SearchElement1Name");
    params.Add("1", "SearchElement1Value");
    params.Add("D", "SearchElement2Name");
    params.Add("x", "SearchElement2Value");
    params.Add("P", "TargetElement");
    params.Add("0", "NewValue");
    params.Add("Basket", "Container");
    params.Add("k", "Key");
    params.Add("/Sale/I", "XmlQuery");
    params.Add(true, "RootNode");
    EXPECT_EQ(1, m_pWorker->InvokeMethod("UpdateDataElementsInList", &params, true));
    EXPECT_EQ(0, m_pWorker->InvokeMethod("UpdateDataElementsInList", &params, false));
    EXPECT_EQ(Expected("<Sale><I><C>1</C><D>x</D><P>0</P></I><I><C>1</C><D>y</D><P>5</P></I>"
                       "<I><C>1</C><D>x</D><P>0</P></I><I><C>1</C><D>x</D><P/></I></Sale>"),
              Entry("k"));
}

// Eight clients under one root, each with its own worker on its own thread.
class EightClientsTest : public StateClientTest
{
};

TEST_F(EightClientsTest, AppendsToOneRootListLoseNoEntry)
{
    std::string strTree = "<LoadConfig><ThreadChildList UniqueName='Top'>";
    for (int n = 1; n <= 8; ++n)
        strTree += "<ChildThread UniqueName='Client" + std::to_string(n) +
                   "'><LibraryPath>..\\Bin\\quessa.dll</LibraryPath><ComponentClassFactory>"
                   "CreateNewStateProcessingClient</ComponentClassFactory><InitializeString>TimerTable"
                   "</InitializeString><SubSystemName>Tests</SubSystemName></ChildThread>";
    strTree += "</ThreadChildList></LoadConfig>";
    WriteFile(m_root / "Config" / "LoadConfigEight.xml", strTree);
    StartClient("LoadConfigEight.xml");
    ASSERT_NE(nullptr, m_pRoot);
    ASSERT_TRUE(m_pRoot->GetListContainer("Shared", true)->SetXMLValue("k", nullptr, "") == false);
    std::unique_ptr<XMLDataWrapper> pStart(ThesselFactory::GetThesselFactory()->GetNewXMLDataWrapper("<Lines/>", false));
    ASSERT_TRUE(m_pRoot->GetListContainer("Shared", true)->SetXMLValue("k", pStart.get(), ""));

    const int kPerClient = 40;
    // All clients first: a failed assertion must not leave started threads unjoined.
    std::vector<StateProcessingClient*> vClients;
    for (int n = 1; n <= 8; ++n)
    {
        vClients.push_back(dynamic_cast<StateProcessingClient*>(
            m_pRoot->FindDecendentThreadByUniqueName(("Client" + std::to_string(n)).c_str())));
        ASSERT_NE(nullptr, vClients.back()) << n;
    }
    std::vector<std::thread> clients;
    std::vector<long> failures(8, 0);
    for (int n = 1; n <= 8; ++n)
    {
        StateProcessingClient* pClient = vClients[n - 1];
        clients.emplace_back(
            [pClient, n, &failures]
            {
                UtilityWorkerBase worker(pClient, "Tests", "Utility");
                for (int i = 0; i < kPerClient; ++i)
                {
                    ParameterList params;
                    params.Add("Shared", "ContainerName");
                    params.Add("k", "Key");
                    params.Add(std::to_string(n).c_str(), "Input");
                    params.Add("Line", "ElementName");
                    params.Add("/Lines", "XPathQuery");
                    params.Add("", "RefXPathQuery");
                    params.Add(true, "RootNode");
                    if (worker.InvokeMethod("AppendListDataXMLContentStr", &params, false) != 1)
                        ++failures[n - 1];
                }
            });
    }
    for (std::thread& client : clients)
        client.join();
    EXPECT_EQ(std::vector<long>(8, 0), failures);
    std::unique_ptr<XMLDataWrapper> pEnd(m_pRoot->GetListContainer("Shared", false)->GetXMLValue("k", "", false));
    ASSERT_NE(nullptr, pEnd);
    ASSERT_TRUE(pEnd->LoadNodeList("/Lines/Line", TRUE));
    EXPECT_EQ(8 * kPerClient, pEnd->GetNodeListlength());
    for (int n = 1; n <= 8; ++n)
    {
        ASSERT_TRUE(pEnd->LoadNodeList(("/Lines/Line[text()='" + std::to_string(n) + "']").c_str(), TRUE));
        EXPECT_EQ(kPerClient, pEnd->GetNodeListlength()) << n;
    }
}

} // namespace
