// The utility worker's node queries, list removals and transforms on a running tree: the
// lists and containers of the root thread "Top" and of the client, a transformer chain from
// a factory that the factory map loads, and an XSLT template of the lane's template list.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "StorageWorkerFixture.h"
#include "DataStorageContainer.h"
#include "DocumentManager.h"
#include "StorageListBase.h"
#include "ThesselFactory.h"
#include "UtilityWorkerBase.h"
#include "XMLDataWrapper.h"

namespace
{

class UtilityWorkerQueryTest : public StorageWorkerTest
{
protected:
    void PrepareConfig() override
    {
        WriteFile(m_root / "Config" / "FactoryConfigTransform.xml",
                  "<FactoryConfig><Factory name='RecordingFactory'><LibraryPath>..\\Bin\\QuessaTestWorkers.dll"
                  "</LibraryPath><ComponentClassFactory>CreateNewRecordingFactory</ComponentClassFactory></Factory>"
                  "<Factory name='TorvikFactory'><LibraryPath>..\\Bin\\QuessaTestWorkers.dll</LibraryPath>"
                  "<ComponentClassFactory>CreateNewTestTransformerFactory</ComponentClassFactory></Factory>"
                  "</FactoryConfig>");
        m_extraConfigs["FactoryConfig"] = {"..\\Config\\FactoryConfigTransform.xml"};
        WriteFile(m_root / "Config" / "SaleTotal.xsl",
                  "<xsl:stylesheet version='1.0' xmlns:xsl='http://www.w3.org/1999/XSL/Transform'>"
                  "<xsl:param name='Lane'/><xsl:param name='Till'/><xsl:template match='/'>"
                  "<Total lane='{$Lane}' till='{$Till}'><xsl:value-of select='sum(/Sale/Line)'/></Total>"
                  "</xsl:template></xsl:stylesheet>");
        WriteFile(m_root / "Config" / "EmptySale.xml", "<Sale/>");
        WriteFile(m_root / "Config" / "LaneTransforms.dat",
                  "SaleTotal:..\\Config\\EmptySale.xml:..\\Config\\SaleTotal.xsl~Lane;Till;\n");
        DocumentManager::AppendTransformerConfigPath("..\\Config\\LaneTransforms.dat");
        ASSERT_NE(nullptr, XMLDataWrapper::GetDocumentManager());
        XMLDataWrapper::GetDocumentManager()->LoadTransformConfigurations();
    }

    StorageListBase* List(ThreadBase* pThread, const char* szName) { return pThread->GetListContainer(szName, true); }

    std::string Entry(ThreadBase* pThread, const char* szList, const char* szKey)
    {
        std::unique_ptr<XMLDataWrapper> pCopy(List(pThread, szList)->GetXMLValue(szKey, "", false));
        return XmlText(pCopy.get());
    }

    std::string Pre(const char* szName, ParameterList& params, bool bValidate = false)
    {
        return std::string(m_pWorker->InvokePreProcessorMethod(szName, &params, bValidate));
    }

};

TEST_F(UtilityWorkerQueryTest, PlaceholderValuesFillTheQuerysOwnPlacesAndStayLiterals)
{
    ASSERT_TRUE(List(m_pClient, "Sales")->SetXMLValue(
        "k", Document("<S><I c='a?'>1</I><I c='b'>2</I><I c=\"o'k\">3</I><I c='b'>4</I></S>"), ""));
    const auto count = [this](const char* szQuery, std::vector<const char*> vValues)
    {
        ParameterList params;
        params.Add("Sales", "ContainerName");
        params.Add("k", "Key");
        params.Add(szQuery, "XPathQuery");
        for (size_t n = 0; n < vValues.size(); ++n)
            params.Add(vValues[n], ("VarInput" + std::to_string(n + 1)).c_str());
        return Pre("GetListSize", params);
    };
    EXPECT_EQ("2", count("/S/I[@c='?']", {"b"}));
    EXPECT_EQ("1", count("/S/I[@c='?' and text()='?']", {"b", "4"}));
    EXPECT_EQ("1", count("/S/I[@c='?' and text()='?']", {"b", "4", "extra"}));
    // A value holding "?" is not filled again, and a quote in a value ends no literal.
    EXPECT_EQ("1", count("/S/I[@c='?']", {"a?"}));
    EXPECT_EQ("1", count("/S/I[@c='?']", {"o'k"}));
    EXPECT_EQ("0", count("/S/I[@c='?']", {"x' or '1'='1"}));
    // Mended: only a lone "?" was kept a literal; wherever the "?" sits in a quoted literal,
    // a quote of the value stays text.
    EXPECT_EQ("0", count("/S/I[@c='z?']", {"' or '1'='1"}));
    EXPECT_EQ("0", count("/S/I[@c=\"?z\"]", {"\" or \"1\"=\"1"}));
    EXPECT_EQ("1", count("/S/I[@c='o?k']", {"'"}));
    EXPECT_EQ("1", count("/S/I[@c=\"o?\" and text()='?']", {"'k", "3"}));
    EXPECT_EQ("4", count("/S/I", {}));
    ParameterList none;
    EXPECT_EQ("Validating", Pre("GetListSize", none, true));
    EXPECT_EQ("0", Pre("GetListSize", none));

    ParameterList number;
    number.Add("Sales", "ContainerName");
    number.Add("k", "Key");
    number.Add("/S/I[@c='b']", "XPathQuery");
    EXPECT_EQ(2, m_pWorker->InvokeMethod("GetListSizeNumber", &number, false));
    EXPECT_EQ(1, m_pWorker->InvokeMethod("GetListSizeNumber", &number, true));
}

TEST_F(UtilityWorkerQueryTest, NodeTestsFindNodesInListEntriesAndContainers)
{
    StorageListBase* pItems = List(m_pTop, "Items");
    ASSERT_TRUE(pItems->SetXMLValue("Item1", Document("<Item><Code>A</Code></Item>"), ""));
    ASSERT_TRUE(pItems->SetXMLValue("Item2", Document("<Item><Code>B</Code></Item>"), ""));
    const auto listNode = [this](const char* szKey, const char* szQuery, const char* szValue)
    {
        ParameterList params;
        params.Add("Items", "ContainerName");
        params.Add(szQuery, "XPathQuery");
        params.Add(true, "RootNode");
        params.Add(szKey, "Key");
        params.Add(szValue, "VarInput1");
        return Pre("ListNodeExists", params);
    };
    EXPECT_EQ("true", listNode("Item?", "/Item[Code='B']", "2"));
    EXPECT_EQ("false", listNode("Item?", "/Item[Code='B']", "1"));
    EXPECT_EQ("true", listNode("Item1", "/Item[Code='?']", "A"));
    EXPECT_EQ("true", listNode("", "/Item[Code='?']", "B"));
    EXPECT_EQ("false", listNode("", "/Item[Code='?']", "C"));

    DataStorageContainer* pBox = m_pTop->GetContainer("Box", true);
    ASSERT_TRUE(pBox->LoadFromXML("<Box><T n=\"it's\"/></Box>"));
    ParameterList node;
    node.Add("Box", "ContainerName");
    node.Add("/Box/T[@n='?']", "XPathQuery");
    node.Add(true, "RootNode");
    node.Add("it's", "VarInput1");
    EXPECT_EQ("true", Pre("NodeExists", node));
    EXPECT_EQ("false", Pre("NodeExists", node, true));
    node.ItemDataByName("VarInput1")->strValue = "other";
    EXPECT_EQ("false", Pre("NodeExists", node));

    ParameterList name;
    name.Add(Document("<R><S a='1'/></R>"), "XMLRef");
    name.Add("/R/S/@a", "XPath");
    EXPECT_EQ("a", Pre("GetNodeName", name));
    name.ItemDataByName("XPath")->strValue = "/R/None";
    EXPECT_EQ("", Pre("GetNodeName", name));

    ParameterList attributes;
    attributes.Add(Document("<R a='1' b=\"it's\"/>"), "NodeSource");
    EXPECT_EQ("@a='1' and @b=\"it's\"", Pre("GetNodeAttributeQuery", attributes));
    ParameterList plain;
    plain.Add(Document("<R/>"), "NodeSource");
    EXPECT_EQ("text()=text()", Pre("GetNodeAttributeQuery", plain));
}

TEST_F(UtilityWorkerQueryTest, RemovalsEmptyEntriesNodesAndHalvesOfAList)
{
    StorageListBase* pList = List(m_pTop, "Basket");
    ASSERT_TRUE(pList->SetXMLValue("k", Document("<S><V/><I/><V/><V/></S>"), ""));
    ASSERT_TRUE(pList->SetStringValue("t", "text"));
    ParameterList elements;
    elements.Add("Basket", "Container");
    elements.Add("k", "Key");
    elements.Add("/S/V", "XmlQuery");
    elements.Add(true, "RootNode");
    EXPECT_EQ(1, m_pWorker->InvokeMethod("RemoveDataElementsInList", &elements, true));
    EXPECT_EQ(0, m_pWorker->InvokeMethod("RemoveDataElementsInList", &elements, false));
    EXPECT_EQ(Expected("<S><I/></S>"), Entry(m_pTop, "Basket", "k"));

    const auto remove = [this](const char* szWorker, const char* szKey, const char* szQuery)
    {
        ParameterList params;
        params.Add("Basket", "ContainerName");
        params.Add(szKey, "Key");
        if (szQuery != nullptr)
            params.Add(szQuery, "XPathQuery");
        params.Add(true, "RootNode");
        return m_pWorker->InvokeMethod(szWorker, &params, false);
    };
    EXPECT_EQ(1, remove("RemoveListDataXMLContentXML", "k", "/S/I"));
    EXPECT_EQ(Expected("<S/>"), Entry(m_pTop, "Basket", "k"));
    EXPECT_EQ(1, remove("RemoveListDataStr", "t", nullptr));
    EXPECT_EQ(0, remove("RemoveListDataStr", "t", nullptr));
    EXPECT_EQ(1, remove("RemoveListDataXML", "k", nullptr));
    EXPECT_EQ(0, remove("RemoveListDataXML", "k", nullptr));

    ASSERT_TRUE(pList->SetXMLValue("x", Document("<X/>"), ""));
    ASSERT_TRUE(pList->SetStringValue("t", "text"));
    ParameterList reset;
    reset.Add("Basket", "ContainerName");
    reset.Add(true, "StringListType");
    reset.Add(true, "RootNode");
    EXPECT_EQ(1, m_pWorker->InvokeMethod("ResetActiveList", &reset, false));
    EXPECT_EQ(0, pList->GetStorageListLen(true, "", true, false));
    EXPECT_EQ(1, pList->GetStorageListLen(false, "", true, false));

    DataStorageContainer* pBox = m_pTop->GetContainer("Box", true);
    ASSERT_TRUE(pBox->LoadFromXML("<Box><A/><B/></Box>"));
    ParameterList node;
    node.Add("Box", "ContainerName");
    node.Add("/Box/A", "XPathQuery");
    node.Add(true, "RootNode");
    EXPECT_EQ(1, m_pWorker->InvokeMethod("RemoveStorageNode", &node, false));
    EXPECT_EQ(Expected("<Box><B/></Box>"), XmlText(pBox));
    node.ItemDataByName("ContainerName")->strValue = "Nobody";
    EXPECT_EQ(0, m_pWorker->InvokeMethod("RemoveStorageNode", &node, false));
}

TEST_F(UtilityWorkerQueryTest, ATwoTransformerChainFillsAContainer)
{
    ASSERT_TRUE(m_pTop->GetContainer("Box", true)->LoadFromXML("<Box><Slot><Old/></Slot></Box>"));
    const auto chain = [this](const char* szFirst, const char* szSecond, const char* szStamp)
    {
        ParameterList params;
        params.Add("Box", "ContainerName");
        params.Add("/Box/Slot", "XPathQuery");
        params.Add(true, "RootNode");
        params.Add("", "Key");
        params.Add("<Reply code='1'><Text>ok</Text></Reply>", "Input");
        params.Add("/Box/Slot/Old", "ReferenceXPath");
        params.Add(szFirst, "Transform1");
        params.Add(szSecond, "Transform3");
        params.Add(szStamp, "Transform4");
        return m_pWorker->InvokeMethod("SetXMLDataUsingCommTransform", &params, false);
    };
    EXPECT_EQ(1, chain("TextToXML", "StampRoot", "lane=4"));
    EXPECT_EQ(Expected("<Box><Slot><Reply code='1' lane='4'><Text>ok</Text></Reply><Old/></Slot></Box>"),
              XmlText(m_pTop->GetContainer("Box", false)));
    // Without the first link the seed packet has no document; a link that does not
    // initialise stops the call.
    EXPECT_EQ(0, chain("", "StampRoot", "lane=4"));
    EXPECT_EQ(0, chain("TextToXML", "StampRoot", "no attribute"));
    EXPECT_EQ(0, chain("NoSuchTransformer", "StampRoot", "lane=4"));
}

TEST_F(UtilityWorkerQueryTest, AnXSLTTemplateFillsAListEntry)
{
    ASSERT_TRUE(List(m_pTop, "Basket")->SetXMLValue("k", Document("<Sale/>"), ""));
    ParameterList params;
    params.Add("Basket", "ContainerName");
    params.Add("/Sale", "XPathQuery");
    params.Add(true, "RootNode");
    params.Add("k", "Key");
    params.Add("<Sale><Line>2</Line><Line>3</Line></Sale>", "Input");
    params.Add("SaleTotal", "XSLTransform");
    params.Add("", "ReferenceXPath");
    params.Add("4", "Param1");
    params.Add("9", "Param3");
    EXPECT_EQ(1, m_pWorker->InvokeMethod("SetXMLDataUsingDataTransform", &params, true));
    EXPECT_EQ(Expected("<Sale/>"), Entry(m_pTop, "Basket", "k"));
    EXPECT_EQ(1, m_pWorker->InvokeMethod("SetXMLDataUsingDataTransform", &params, false));
    EXPECT_EQ(Expected("<Sale><Total lane='4' till=''>5</Total></Sale>"), Entry(m_pTop, "Basket", "k"));

    ParameterList serialized;
    serialized.Add(Document("<A/>"), "Input");
    serialized.Add(false, "IncludeXMLHeader");
    EXPECT_EQ(Expected("<A/>"), Pre("GetSerializedXMLData", serialized));
}

} // namespace

namespace
{

TEST_F(UtilityWorkerQueryTest, DocumentsGoIntoListEntriesAndContainersAreRefreshed)
{
    ASSERT_TRUE(List(m_pTop, "Basket")->SetXMLValue("k", Document("<Sale><Lines/></Sale>"), ""));
    const auto append = [this](const char* szKey, const char* szQuery, XMLDataWrapper* pInput)
    {
        ParameterList params;
        params.Add("Basket", "ContainerName");
        params.Add(szKey, "Key");
        params.Add(pInput, "Input");
        params.Add(szQuery, "XPathQuery");
        params.Add("", "ReferenceXPath");
        params.Add(true, "RootNode");
        return m_pWorker->InvokeMethod("AppendListDataXMLContentXML", &params, false);
    };
    EXPECT_EQ(1, append("k", "/Sale/Lines", Document("<L>1</L>")));
    EXPECT_EQ(Expected("<Sale><Lines><L>1</L></Lines></Sale>"), Entry(m_pTop, "Basket", "k"));
    EXPECT_EQ(0, append("k", "/Sale/Lines", Document("")));
    EXPECT_EQ(1, append("k", "", Document("<Void/>")));
    EXPECT_EQ(Expected("<Void/>"), Entry(m_pTop, "Basket", "k"));

    const auto refresh = [this](const char* szName, bool bList)
    {
        ParameterList params;
        params.Add(szName, "ContainerName");
        params.Add(true, "RootNode");
        params.Add(bList, "ActiveList");
        return m_pWorker->InvokeMethod("RefreshStorageContainer", &params, false);
    };
    EXPECT_EQ(0, refresh("Nobody", false));
    EXPECT_EQ(nullptr, m_pTop->GetContainer("Nobody", false));
    EXPECT_EQ(1, refresh("Fresh", true));
    EXPECT_NE(nullptr, m_pTop->GetListContainer("Fresh", false));
    ASSERT_NE(nullptr, m_pTop->GetContainer("Box", true));
    EXPECT_EQ(1, refresh("Box", false));
}

} // namespace
