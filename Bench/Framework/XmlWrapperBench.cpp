// The XML document wrapper (XMLDataWrapper: a Xerces DOM with a Xalan view, read by XPath)
// against the same work done directly with the libraries on the same document:
// - Read: one value by XPath, through GetDataStr (the data access query in front) and
//   GetSingleValue, against an XPathEvaluator of Xalan evaluating the same query over a
//   Xalan view of the same Xerces document, compiled on every call and, the fair side
//   since the wrapper reuses compiled queries, compiled once;
// - SetExisting: N values written into existing elements with SetDataStr, against finding
//   each element among the DOM's children and setting its text;
// - CreateNew: N new elements with their values, from a parsed two-element document, with
//   SetDataStr against creating and appending the elements on the DOM.
// Read the two rows of one benchmark (and one N) as a ratio.
#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include <xalanc/PlatformSupport/XalanMemoryManagerDefault.hpp>
#include <xalanc/XPath/XObject.hpp>
#include <xalanc/XPath/XPathEvaluator.hpp>
#include <xalanc/XercesParserLiaison/XercesDOMSupport.hpp>
#include <xalanc/XercesParserLiaison/XercesDocumentWrapper.hpp>
#include <xalanc/XercesParserLiaison/XercesParserLiaison.hpp>
#include <xercesc/dom/DOM.hpp>
#include <xercesc/framework/MemBufInputSource.hpp>
#include <xercesc/parsers/XercesDOMParser.hpp>

#include "FactoryBase.h"
#include "ThesselFactory.h"
#include "XMLDataWrapper.h"
#include "XmlBenchMain.h"

using xercesc::DOMDocument;
using xercesc::DOMElement;
using xercesc::DOMNode;
using xercesc::MemBufInputSource;
using xercesc::XercesDOMParser;
using xercesc::XMLString;

namespace
{

const int kReadFields = 20;
const char* const kReadQuery = "/Root/Data/F7";

std::string Document(int nFields)
{
    std::string strXML = "<Root><Header>h</Header><Data>";
    for (int i = 0; i < nFields; ++i)
        strXML += "<F" + std::to_string(i) + ">v" + std::to_string(i) + "</F" + std::to_string(i) + ">";
    return strXML + "</Data></Root>";
}

std::string FieldName(int i)
{
    return "F" + std::to_string(i);
}

// A Xerces DOM parsed from a text, as the wrapper's parsed support makes it.
class ParsedDocument
{
public:
    explicit ParsedDocument(const std::string& strXML)
    {
        MemBufInputSource source(reinterpret_cast<const XMLByte*>(strXML.data()), strXML.size(), "bench");
        m_parser.parse(source);
    }
    DOMDocument* get() { return m_parser.getDocument(); }

private:
    XercesDOMParser m_parser;
};

std::unique_ptr<XMLDataWrapper> NewWrapper(const std::string& strXML)
{
    return std::unique_ptr<XMLDataWrapper>(ThesselFactory::GetThesselFactory()->GetNewXMLDataWrapper(strXML.c_str(), false));
}

// ---- Read ----

void BM_Read_WrapperGetDataStr(benchmark::State& state)
{
    std::unique_ptr<XMLDataWrapper> pWrapper = NewWrapper(Document(kReadFields));
    pWrapper->SetDataAccessQuery("/Root/Data");
    for (auto _ : state)
    {
        zelkString strValue = pWrapper->GetDataStr("F7", TRUE);
        benchmark::DoNotOptimize(strValue.data());
    }
    if (pWrapper->GetDataStr("F7", TRUE) != "v7")
        state.SkipWithError("wrong value");
}

void BM_Read_WrapperGetSingleValue(benchmark::State& state)
{
    std::unique_ptr<XMLDataWrapper> pWrapper = NewWrapper(Document(kReadFields));
    for (auto _ : state)
    {
        zelkString strValue = pWrapper->GetSingleValue(kReadQuery, TRUE);
        benchmark::DoNotOptimize(strValue.data());
    }
}

// The query text converted, evaluated from the document element, the result made a
// narrow string: what a read through the wrapper has to do at the least.
void BM_Read_RawXalan(benchmark::State& state)
{
    ParsedDocument document(Document(kReadFields));
    xalanc::MemoryManager& memory = xalanc::XalanMemMgrs::getDefaultXercesMemMgr();
    xalanc::XercesParserLiaison liaison(memory);
    xalanc::XercesDOMSupport support(liaison);
    xalanc::XercesDocumentWrapper view(memory, document.get(), false, true, true);
    xalanc::XalanNode* pContext = view.getDocumentElement();
    xalanc::XPathEvaluator evaluator(memory);
    std::string strValue;
    for (auto _ : state)
    {
        const xalanc::XalanDOMString strQuery(kReadQuery, memory);
        const xalanc::XObjectPtr result = evaluator.evaluate(support, pContext, strQuery.c_str());
        xalanc::CharVectorType narrow(memory);
        result->str().transcode(narrow);
        strValue.assign(narrow.begin(), narrow.end());
        benchmark::DoNotOptimize(strValue.data());
    }
    if (strValue.compare(0, 2, "v7") != 0)
        state.SkipWithError("wrong value");
}

// The same read with the query compiled once, before the loop, as the wrapper reuses its
// compiled queries: the fair bare side of the two wrapper rows. The result is still made a
// narrow string.
void BM_Read_RawXalanCompiledOnce(benchmark::State& state)
{
    ParsedDocument document(Document(kReadFields));
    xalanc::MemoryManager& memory = xalanc::XalanMemMgrs::getDefaultXercesMemMgr();
    xalanc::XercesParserLiaison liaison(memory);
    xalanc::XercesDOMSupport support(liaison);
    xalanc::XercesDocumentWrapper view(memory, document.get(), false, true, true);
    xalanc::XalanNode* pContext = view.getDocumentElement();
    xalanc::XPathEvaluator evaluator(memory);
    const xalanc::XalanDOMString strQuery(kReadQuery, memory);
    xalanc::XPath* pCompiled = evaluator.createXPath(strQuery.c_str());
    std::string strValue;
    for (auto _ : state)
    {
        const xalanc::XObjectPtr result = evaluator.evaluate(support, pContext, *pCompiled);
        xalanc::CharVectorType narrow(memory);
        result->str().transcode(narrow);
        strValue.assign(narrow.begin(), narrow.end());
        benchmark::DoNotOptimize(strValue.data());
    }
    evaluator.destroyXPath(pCompiled);
    if (strValue.compare(0, 2, "v7") != 0)
        state.SkipWithError("wrong value");
}

// ---- SetExisting ----

void BM_SetExisting_Wrapper(benchmark::State& state)
{
    const int nFields = static_cast<int>(state.range(0));
    std::unique_ptr<XMLDataWrapper> pWrapper = NewWrapper(Document(nFields));
    pWrapper->SetDataAccessQuery("/Root/Data");
    std::vector<std::string> vNames;
    for (int i = 0; i < nFields; ++i)
        vNames.push_back(FieldName(i));
    for (auto _ : state)
    {
        for (const std::string& strName : vNames)
            pWrapper->SetDataStr(strName.c_str(), "changed", TRUE);
    }
    state.SetItemsProcessed(state.iterations() * nFields);
}

DOMElement* ChildElement(DOMNode* pParent, const XMLCh* szName)
{
    for (DOMNode* pChild = pParent->getFirstChild(); pChild != nullptr; pChild = pChild->getNextSibling())
        if (pChild->getNodeType() == DOMNode::ELEMENT_NODE && XMLString::equals(pChild->getNodeName(), szName))
            return static_cast<DOMElement*>(pChild);
    return nullptr;
}

void BM_SetExisting_RawXerces(benchmark::State& state)
{
    const int nFields = static_cast<int>(state.range(0));
    ParsedDocument document(Document(nFields));
    XMLCh szData[8];
    XMLString::transcode("Data", szData, 7);
    std::vector<std::string> vNames;
    for (int i = 0; i < nFields; ++i)
        vNames.push_back(FieldName(i));
    for (auto _ : state)
    {
        DOMElement* pData = ChildElement(document.get()->getDocumentElement(), szData);
        for (const std::string& strName : vNames)
        {
            XMLCh szName[32];
            XMLString::transcode(strName.c_str(), szName, 31);
            XMLCh szValue[16];
            XMLString::transcode("changed", szValue, 15);
            ChildElement(pData, szName)->setTextContent(szValue);
        }
    }
    state.SetItemsProcessed(state.iterations() * nFields);
}

// ---- CreateNew ----

const char* const kEmptyDocument = "<Root><Header>h</Header><Data></Data></Root>";

void BM_CreateNew_Wrapper(benchmark::State& state)
{
    const int nFields = static_cast<int>(state.range(0));
    std::vector<std::string> vNames;
    for (int i = 0; i < nFields; ++i)
        vNames.push_back(FieldName(i));
    for (auto _ : state)
    {
        std::unique_ptr<XMLDataWrapper> pWrapper = NewWrapper(kEmptyDocument);
        pWrapper->SetDataAccessQuery("/Root/Data");
        for (const std::string& strName : vNames)
            pWrapper->SetDataStr(strName.c_str(), "new", TRUE);
    }
    state.SetItemsProcessed(state.iterations() * nFields);
}

void BM_CreateNew_RawXerces(benchmark::State& state)
{
    const int nFields = static_cast<int>(state.range(0));
    std::vector<std::string> vNames;
    for (int i = 0; i < nFields; ++i)
        vNames.push_back(FieldName(i));
    XMLCh szData[8];
    XMLString::transcode("Data", szData, 7);
    for (auto _ : state)
    {
        ParsedDocument document(kEmptyDocument);
        DOMElement* pData = ChildElement(document.get()->getDocumentElement(), szData);
        for (const std::string& strName : vNames)
        {
            XMLCh szName[32];
            XMLString::transcode(strName.c_str(), szName, 31);
            XMLCh szValue[16];
            XMLString::transcode("new", szValue, 15);
            DOMElement* pNew = document.get()->createElement(szName);
            pNew->appendChild(document.get()->createTextNode(szValue));
            pData->appendChild(pNew);
        }
    }
    state.SetItemsProcessed(state.iterations() * nFields);
}

} // namespace

BENCHMARK(BM_Read_WrapperGetDataStr);
BENCHMARK(BM_Read_WrapperGetSingleValue);
BENCHMARK(BM_Read_RawXalan);
BENCHMARK(BM_Read_RawXalanCompiledOnce);
BENCHMARK(BM_SetExisting_Wrapper)->Arg(4)->Arg(16);
BENCHMARK(BM_SetExisting_RawXerces)->Arg(4)->Arg(16);
BENCHMARK(BM_CreateNew_Wrapper)->Arg(4)->Arg(16);
BENCHMARK(BM_CreateNew_RawXerces)->Arg(4)->Arg(16);

int main(int argc, char** argv)
{
    return RunWithXmlEngine(argc, argv,
                            BenchRun::Join({{{"BM_Read_WrapperGetDataStr", "BM_Read_RawXalanCompiledOnce", ""},
                                             {"BM_Read_WrapperGetSingleValue", "BM_Read_RawXalanCompiledOnce", ""},
                                             {"BM_Read_RawXalan", "BM_Read_RawXalanCompiledOnce", ""}},
                                            BenchRun::Ratios("BM_SetExisting_Wrapper", "BM_SetExisting_RawXerces", {"/4", "/16"}),
                                            BenchRun::Ratios("BM_CreateNew_Wrapper", "BM_CreateNew_RawXerces", {"/4", "/16"})}));
}
