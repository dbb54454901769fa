// A writable wrapper keeps its document's attribute order, in what XPath sees and in what a
// dump writes, through writes, removals and copies, checked over random documents against
// libxml2, which keeps attributes as the text holds them and appends those a write adds.
#include "XMLWrapperTestFixture.h"

#include "DataStorageContainer.h"
#include "FullFunctionXMLDataWrapper.h"

#include <functional>
#include <random>
#include <string>
#include <vector>

#include <xercesc/dom/DOMAttr.hpp>
#include <xercesc/dom/DOMElement.hpp>

#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xpath.h>

namespace
{

class XMLDataWrapperAttributeOrderTest : public XMLWrapperTestFixture
{
protected:
    static std::string Str(const zelkString& s) { return std::string(s.c_str()); }
};

// A libxml2 document, freed with it.
struct LibXmlDocument
{
    explicit LibXmlDocument(const std::string& strText)
        : pDocument(xmlReadMemory(strText.data(), static_cast<int>(strText.size()), nullptr, nullptr, XML_PARSE_NONET))
    {
    }
    ~LibXmlDocument() { xmlFreeDoc(pDocument); }
    LibXmlDocument(const LibXmlDocument&) = delete;
    LibXmlDocument& operator=(const LibXmlDocument&) = delete;

    // The string values of what szPath selects, in the order libxml2 gives them.
    std::vector<std::string> Values(const char* szPath) const
    {
        std::vector<std::string> values;
        xmlXPathContextPtr pContext = xmlXPathNewContext(pDocument);
        xmlXPathObjectPtr pResult = xmlXPathEvalExpression(reinterpret_cast<const xmlChar*>(szPath), pContext);
        if (pResult != nullptr && pResult->nodesetval != nullptr)
        {
            for (int i = 0; i < pResult->nodesetval->nodeNr; ++i)
            {
                xmlChar* pValue = xmlNodeGetContent(pResult->nodesetval->nodeTab[i]);
                values.emplace_back(pValue != nullptr ? reinterpret_cast<const char*>(pValue) : "");
                xmlFree(pValue);
            }
        }
        xmlXPathFreeObject(pResult);
        xmlXPathFreeContext(pContext);
        return values;
    }

    // The element szPath selects first; null when none.
    xmlNodePtr Element(const std::string& strPath) const
    {
        xmlXPathContextPtr pContext = xmlXPathNewContext(pDocument);
        xmlXPathObjectPtr pResult =
            xmlXPathEvalExpression(reinterpret_cast<const xmlChar*>(strPath.c_str()), pContext);
        xmlNodePtr pNode = pResult != nullptr && pResult->nodesetval != nullptr && pResult->nodesetval->nodeNr > 0
                               ? pResult->nodesetval->nodeTab[0]
                               : nullptr;
        xmlXPathFreeObject(pResult);
        xmlXPathFreeContext(pContext);
        return pNode;
    }

    // Every element with its attributes, in document order: "name(a=1,b=2)" each.
    std::string Outline() const
    {
        std::string strOutline;
        Outline(xmlDocGetRootElement(pDocument), strOutline);
        return strOutline;
    }

    static void Outline(xmlNodePtr pNode, std::string& strOutline)
    {
        for (; pNode != nullptr; pNode = pNode->next)
        {
            if (pNode->type != XML_ELEMENT_NODE)
                continue;
            strOutline += reinterpret_cast<const char*>(pNode->name);
            strOutline += '(';
            for (xmlAttrPtr pAttribute = pNode->properties; pAttribute != nullptr; pAttribute = pAttribute->next)
            {
                xmlChar* pValue = xmlNodeGetContent(reinterpret_cast<xmlNodePtr>(pAttribute));
                strOutline += std::string(reinterpret_cast<const char*>(pAttribute->name)) + "=" +
                              reinterpret_cast<const char*>(pValue) + ",";
                xmlFree(pValue);
            }
            strOutline += ')';
            Outline(pNode->children, strOutline);
        }
    }

    xmlDocPtr pDocument;
};

// The wrapper's dump and what its XPath sees of the attributes (//@*) hold them as libxml2 holds
// them in expected; the dump is returned.
std::string ExpectTheOrderOf(XMLDataWrapper& wrapper, const LibXmlDocument& expected)
{
    const std::string strDump(wrapper.GetContainedXML(TRUE, false).c_str());
    LibXmlDocument dumped(strDump);
    EXPECT_NE(nullptr, dumped.pDocument) << strDump;
    if (dumped.pDocument == nullptr)
        return strDump;
    EXPECT_EQ(expected.Outline(), dumped.Outline()) << "the dump: " << strDump;
    const std::vector<std::string> values = expected.Values("//@*");
    std::vector<std::string> shown;
    if (!values.empty())
    {
        EXPECT_TRUE(wrapper.LoadNodeList("//@*", TRUE));
        for (int i = 0; i < wrapper.GetNodeListlength(); ++i)
            shown.push_back(wrapper.GetListItemValue(i).c_str());
    }
    EXPECT_EQ(values, shown) << "//@* in the wrapper";
    return strDump;
}

const char* const kNames[] = {"a", "b", "c", "d", "id", "n", "x", "y", "z", "ab"};

// A document of up to 12 elements, each with up to 5 attributes in a random order, every
// value its own.
std::string RandomDocument(std::mt19937& random, int& nElements)
{
    int nValue = 0;
    nElements = 0;
    std::string strText;
    std::vector<std::string> open;
    const int nWanted = 1 + static_cast<int>(random() % 12);
    while (nElements < nWanted)
    {
        const std::string strName = std::string(1, "defg"[random() % 4]);
        std::vector<std::string> names(std::begin(kNames), std::end(kNames));
        std::shuffle(names.begin(), names.end(), random);
        strText += "<" + strName;
        for (std::size_t i = 0, n = random() % 6; i < n; ++i)
            strText += " " + names[i] + "=\"v" + std::to_string(++nValue) + "\"";
        strText += ">";
        open.push_back(strName);
        ++nElements;
        // Down into the new element, or closing some first; the root stays open.
        for (std::size_t nClose = random() % 3; nClose > 0 && open.size() > 1; --nClose)
        {
            strText += "</" + open.back() + ">";
            open.pop_back();
        }
    }
    while (!open.empty())
    {
        strText += "</" + open.back() + ">";
        open.pop_back();
    }
    return strText;
}

// The random documents the tests read, the same 400 every time, and what a test draws besides.
struct RandomDocuments
{
    // The next document into strText, false after the last.
    bool Next()
    {
        if (nRound == 400)
            return false;
        ++nRound;
        strText = RandomDocument(random, nElements);
        return true;
    }

    std::mt19937 random{20261230};
    int nRound = 0;
    int nElements = 0;
    std::string strText;
};

TEST_F(XMLDataWrapperAttributeOrderTest, RandomDocumentsKeepTheirAttributeOrderThroughWritesAsLibxml2Does)
{
    for (RandomDocuments documents; documents.Next();)
    {
        const std::string& strText = documents.strText;
        std::mt19937& random = documents.random;
        const int nElements = documents.nElements;
        SCOPED_TRACE(strText);
        LibXmlDocument expected(strText);
        ASSERT_NE(nullptr, expected.pDocument);
        Wrapper p(Factory().GetNewXMLDataWrapper(strText.c_str(), false));
        ASSERT_TRUE(p->Loaded()) << p->GetLastError();

        const auto check = [&](const char* szWhen) {
            SCOPED_TRACE(szWhen);
            const std::string strDump = ExpectTheOrderOf(*p, expected);
            Wrapper pClone(p->Clone());
            ASSERT_NE(nullptr, pClone);
            EXPECT_EQ(strDump, Str(pClone->GetContainedXML(TRUE, false))) << "the clone's dump";
        };
        check("as loaded");

        // Writes: a new attribute comes last, a new value keeps its place.
        int nValue = 1000;
        for (int nWrite = 0; nWrite < 4; ++nWrite)
        {
            const std::string strElement = "(//*)[" + std::to_string(1 + random() % nElements) + "]";
            const std::string strName = kNames[random() % std::size(kNames)];
            const std::string strValue = "w" + std::to_string(++nValue);
            xmlNodePtr pElement = expected.Element(strElement);
            ASSERT_NE(nullptr, pElement);
            ASSERT_TRUE(p->SetAttribValue(strElement.c_str(), strName.c_str(), strValue.c_str(), TRUE))
                << p->GetLastError();
            xmlSetProp(pElement, reinterpret_cast<const xmlChar*>(strName.c_str()),
                       reinterpret_cast<const xmlChar*>(strValue.c_str()));
        }
        check("after writes");
        if (HasFailure())
            return;
    }
}

// The wrappers a document is loaded into.
struct WrapperKind
{
    const char* szName;
    bool bReadOnly;
    std::function<XMLDataWrapper*(ThesselFactory&, const std::string&)> make;
};

const WrapperKind kKinds[] = {
    {"writable", false, [](ThesselFactory& f, const std::string& s) { return f.GetNewXMLDataWrapper(s.c_str(), false); }},
    {"read-only", true, [](ThesselFactory& f, const std::string& s) { return f.GetNewXMLDataWrapper(s.c_str(), true); }},
    {"full-function", false,
     [](ThesselFactory& f, const std::string& s) { return f.GetNewFullFunctionXMLDataWrapper(s.c_str(), false); }},
    {"full-function read-only", true,
     [](ThesselFactory& f, const std::string& s) { return f.GetNewFullFunctionXMLDataWrapper(s.c_str(), true); }},
    {"storage container", false,
     [](ThesselFactory& f, const std::string& s) -> XMLDataWrapper* {
         return f.GetNewDataStorageContainer("Order", s.c_str(), false);
     }},
};

// The copies made of a wrapper; those of a writable wrapper's DOM only of one.
struct WrapperCopy
{
    const char* szName;
    bool bOfWritableOnly;
    std::function<XMLDataWrapper*(ThesselFactory&, XMLDataWrapper&)> make;
};

const WrapperCopy kCopies[] = {
    {"writable copy", false, [](ThesselFactory&, XMLDataWrapper& p) { return p.GetDataXML(TRUE, false); }},
    {"read-only copy", false, [](ThesselFactory&, XMLDataWrapper& p) { return p.GetDataXML(TRUE, true); }},
    {"clone", true, [](ThesselFactory&, XMLDataWrapper& p) { return p.Clone(); }},
    {"wrapper of its DOM", true,
     [](ThesselFactory& f, XMLDataWrapper& p) { return f.GetNewXMLDataWrapper(p.GetRawDOM(TRUE, false)); }},
    {"full-function wrapper of its DOM", true,
     [](ThesselFactory& f, XMLDataWrapper& p) -> XMLDataWrapper* {
         return f.GetNewFullFunctionXMLDataWrapper(p.GetRawDOM(TRUE, false));
     }},
};

// Every kind of wrapper, and every copy of each (a copy of a copy is a copy between kinds
// too), holds a document's attributes as libxml2 does: in what its dump writes and in what
// XPath sees. A read-only wrapper's dump wrote them in reverse, and so did every copy made
// through one.
TEST_F(XMLDataWrapperAttributeOrderTest, EveryKindOfWrapperAndEveryCopyBetweenKindsKeepTheOrderAsLibxml2Does)
{
    // The documents of the writable wrapper's test above.
    for (RandomDocuments documents; documents.Next();)
    {
        const std::string& strText = documents.strText;
        SCOPED_TRACE(strText);
        LibXmlDocument expected(strText);
        ASSERT_NE(nullptr, expected.pDocument);
        const auto check = [&](XMLDataWrapper* pWrapper, const std::string& strWhat) {
            SCOPED_TRACE(strWhat);
            ASSERT_NE(nullptr, pWrapper);
            ASSERT_TRUE(pWrapper->Loaded()) << pWrapper->GetLastError();
            const std::string strDump = ExpectTheOrderOf(*pWrapper, expected);
            EXPECT_EQ(std::string::npos, strDump.find("xmlns")) << "the dump: " << strDump;
        };
        for (const WrapperKind& kind : kKinds)
        {
            Wrapper p(kind.make(Factory(), strText));
            check(p.get(), kind.szName);
            for (const WrapperCopy& copy : kCopies)
            {
                if (copy.bOfWritableOnly && kind.bReadOnly)
                    continue;
                Wrapper pCopy(copy.make(Factory(), *p));
                check(pCopy.get(), std::string(copy.szName) + " of the " + kind.szName + " wrapper");
            }
            if (HasFailure())
                return;
        }
    }
}

// The order of a document's own dump: an untouched document writes its attributes as its
// text held them, an added one after them, and a copy or a reload of the dump shows the same.
TEST_F(XMLDataWrapperAttributeOrderTest, ADumpWritesTheDocumentsOrder)
{
    const struct
    {
        const char* szText;
        const char* szDump;
    } cases[] = {
        {"<c a=\"1\" b=\"2\" c=\"3\"/>", "<c a=\"1\" b=\"2\" c=\"3\"/>"},
        {"<c c=\"3\" a=\"1\" b=\"2\"/>", "<c c=\"3\" a=\"1\" b=\"2\"/>"},
        {"<c xmlns:p=\"urn:p\" p:z=\"1\" y=\"2\" p:x=\"3\"><e z=\"1\" a=\"2\"/></c>",
         "<c xmlns:p=\"urn:p\" p:z=\"1\" y=\"2\" p:x=\"3\"><e z=\"1\" a=\"2\"/></c>"},
    };
    for (const auto& row : cases)
    {
        SCOPED_TRACE(row.szText);
        for (const bool bReadOnly : {false, true})
        {
            SCOPED_TRACE(bReadOnly ? "read-only" : "writable");
            Wrapper p(Factory().GetNewXMLDataWrapper(row.szText, bReadOnly));
            ASSERT_TRUE(p->Loaded()) << p->GetLastError();
            EXPECT_EQ(row.szDump, Str(p->GetContainedXML(TRUE, false)));
            Wrapper pReloaded(Factory().GetNewXMLDataWrapper(Str(p->GetContainedXML(TRUE, false)).c_str(), bReadOnly));
            EXPECT_EQ(row.szDump, Str(pReloaded->GetContainedXML(TRUE, false)));
        }
    }
    Wrapper p(Factory().GetNewXMLDataWrapper("<c b=\"2\" a=\"1\"/>", false));
    ASSERT_TRUE(p->SetAttribValue("/c", "aa", "0", TRUE)) << p->GetLastError();
    ASSERT_TRUE(p->SetAttribValue("/c", "b", "4", TRUE)) << p->GetLastError();
    EXPECT_EQ("<c b=\"4\" a=\"1\" aa=\"0\"/>", Str(p->GetContainedXML(TRUE, false)));
    // Attributes removed and released through the DOM: the document makes later ones in the
    // same memory, and a released attribute's place must not pass to them. A copied element
    // whose text held its attributes by name gives them no place.
    Wrapper pReused(Factory().GetNewXMLDataWrapper("<c b=\"2\" a=\"1\"><d/></c>", false));
    ASSERT_TRUE(pReused->Loaded()) << pReused->GetLastError();
    ASSERT_EQ("<c b=\"2\" a=\"1\"><d/></c>", Str(pReused->GetContainedXML(TRUE, false)));
    auto* pRoot = static_cast<xercesc::DOMElement*>(pReused->GetRawDOM(TRUE, false));
    ASSERT_NE(nullptr, pRoot);
    for (const char16_t* szName : {u"b", u"a"})
        pRoot->removeAttributeNode(pRoot->getAttributeNode(szName))->release();
    Wrapper pSorted(Factory().GetNewXMLDataWrapper("<e x=\"1\" y=\"2\"/>", false));
    ASSERT_TRUE(pReused->AppendXMLToRawNode(pRoot->getFirstChild(), pSorted->GetRawDOM(TRUE, false), true))
        << pReused->GetLastError();
    EXPECT_EQ("<c><d><e x=\"1\" y=\"2\"/></d></c>", Str(pReused->GetContainedXML(TRUE, false)));
}

} // namespace
