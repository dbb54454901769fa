// Reaches up to Packets/ only for ThesselFactory, which makes every object of the library.
// Serialisation, saving, refresh and clone. The text of a whole document without a
// declaration (GetContainedXML(TRUE, false)) is the form in which documents travel between
// the subsystems: UTF-8, XML 1.0, the document element only, no indentation and no added
// line breaks, every CR LF LF collapsed to CR LF.
#include "XMLDataWrapper.h"

#include <cerrno>
#include <cstring>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include <xalanc/DOMSupport/XalanDocumentPrefixResolver.hpp>
#include <xalanc/PlatformSupport/XSLException.hpp>
#include <xalanc/PlatformSupport/XalanOutputStreamPrintWriter.hpp>
#include <xalanc/PlatformSupport/XalanStdOutputStream.hpp>
#include <xalanc/PlatformSupport/XalanTranscodingServices.hpp>
#include <xalanc/XMLSupport/FormatterToXMLUnicode.hpp>
#include <xalanc/XMLSupport/FormatterTreeWalker.hpp>
#include <xalanc/XMLSupport/XalanDummyIndentWriter.hpp>
#include <xalanc/XMLSupport/XalanUTF8Writer.hpp>
#include <xalanc/XalanDOM/XalanNamedNodeMap.hpp>
#include <xalanc/XalanDOM/XalanNode.hpp>
#include <xercesc/dom/DOMCharacterData.hpp>
#include <xercesc/dom/DOMDocument.hpp>
#include <xercesc/dom/DOMElement.hpp>
#include <xercesc/dom/DOMException.hpp>
#include <xercesc/dom/DOMNamedNodeMap.hpp>
#include <xercesc/dom/DOMNode.hpp>
#include <xercesc/sax/AttributeList.hpp>
#include <xercesc/sax2/DefaultHandler.hpp>
#include <xercesc/util/PlatformUtils.hpp>
#include <xercesc/util/XMLException.hpp>

#include "AttributeOrder.h"
#include "CancelPause.h"
#include "DOMTreeCopy.h"
#include "DocumentManager.h"
#include "EngineText.h"
#include "OuterPrefixes.h"
#include "ParserFreeDocumentInterface.h"
#include "SafeFileWriter.h"
#include "ThesselFactory.h"
#include "ThreadCancel.h"
#include "XercesDocumentView.h"

using xercesc::DOMNode;

namespace
{

typedef xalanc::FormatterToXMLUnicode<xalanc::XalanUTF8Writer, xalanc::XalanXMLSerializerBase::UTF8,
                                      xalanc::XalanXMLSerializerBase::CharFunctor1_0,
                                      xalanc::XalanDummyIndentWriter<xalanc::XalanUTF8Writer>,
                                      xalanc::FormatterListener::XML_VERSION_1_0>
    FormatterToUTF8;

// The formatter with its buffer flush in reach; the serialisation flushes without ending
// the document.
class XMLTextFormatter : public FormatterToUTF8
{
public:
    using FormatterToUTF8::FormatterToUTF8;

    void Flush()
    {
        flushBuffer();
        flushWriter();
    }
};

// An element's attributes as the formatter takes them, read from the DOM, in document order:
// ordered holds them when their document gave any a place, else they are the DOM's order.
class DOMAttributeList final : public xercesc::AttributeList
{
public:
    DOMAttributeList(const xercesc::DOMNamedNodeMap* pAttributes, const zelkAttributeOrder::Places* pPlaces,
                     std::vector<const DOMNode*>& ordered)
        : m_pAttributes(pAttributes),
          m_nCount(pAttributes != nullptr ? pAttributes->getLength() : 0),
          m_pOrdered(nullptr)
    {
        if (pPlaces != nullptr && m_nCount > 1)
        {
            zelkAttributeOrder::InDocumentOrder(pPlaces, pAttributes, ordered);
            m_pOrdered = &ordered;
        }
    }

    XMLSize_t getLength() const override { return m_nCount; }
    const XMLCh* getName(const XMLSize_t index) const override { return At(index)->getNodeName(); }
    const XMLCh* getType(const XMLSize_t) const override { return kType; }
    const XMLCh* getValue(const XMLSize_t index) const override { return At(index)->getNodeValue(); }
    const XMLCh* getType(const XMLCh* const) const override { return kType; }
    const XMLCh* getValue(const XMLCh* const name) const override
    {
        const DOMNode* pAttribute = m_pAttributes != nullptr ? m_pAttributes->getNamedItem(name) : nullptr;
        return pAttribute != nullptr ? pAttribute->getNodeValue() : nullptr;
    }
    const XMLCh* getValue(const char* const name) const override
    {
        const zelkEngineText text{zelkString(name)};
        return getValue(text.Get());
    }

private:
    static constexpr XMLCh kType[] = u"CDATA";

    const DOMNode* At(XMLSize_t index) const
    {
        return m_pOrdered != nullptr ? (*m_pOrdered)[index] : m_pAttributes->item(index);
    }

    const xercesc::DOMNamedNodeMap* const m_pAttributes;
    const XMLSize_t m_nCount;
    const std::vector<const DOMNode*>* m_pOrdered;
};

// An element of a read-only source tree with its attributes as the formatter takes them, in
// document order (the order the tree holds them in). The tree gives its document element a
// declaration of the "xml" prefix, first, which the prefix never needs: it is left out (and
// with it a document's own declaration of it, which the tree holds there).
class SourceTreeAttributeList final : public xercesc::AttributeList
{
public:
    explicit SourceTreeAttributeList(const xalanc::XalanNode& element)
        : m_pAttributes(element.getAttributes()),
          m_nFirst(0),
          m_nCount(m_pAttributes != nullptr ? m_pAttributes->getLength() : 0)
    {
        const xalanc::XalanNode* pParent = element.getParentNode();
        if (m_nCount > 0 && pParent != nullptr && pParent->getNodeType() == xalanc::XalanNode::DOCUMENT_NODE &&
            IsXMLPrefixDeclaration(*m_pAttributes->item(0)))
            m_nFirst = 1;
    }

    XMLSize_t getLength() const override { return m_nCount - m_nFirst; }
    const XMLCh* getName(const XMLSize_t index) const override { return At(index).getNodeName().c_str(); }
    const XMLCh* getType(const XMLSize_t) const override { return kType; }
    const XMLCh* getValue(const XMLSize_t index) const override { return At(index).getNodeValue().c_str(); }
    const XMLCh* getType(const XMLCh* const) const override { return kType; }
    const XMLCh* getValue(const XMLCh* const name) const override
    {
        for (XMLSize_t i = 0; i < getLength(); ++i)
            if (At(i).getNodeName() == name)
                return At(i).getNodeValue().c_str();
        return nullptr;
    }
    const XMLCh* getValue(const char* const name) const override
    {
        const zelkEngineText text{zelkString(name)};
        return getValue(text.Get());
    }

private:
    static constexpr XMLCh kType[] = u"CDATA";

    static bool IsXMLPrefixDeclaration(const xalanc::XalanNode& attribute)
    {
        return attribute.getNodeName() == u"xmlns:xml" &&
               attribute.getNodeValue() == u"http://www.w3.org/XML/1998/namespace";
    }
    const xalanc::XalanNode& At(XMLSize_t index) const { return *m_pAttributes->item(m_nFirst + index); }

    const xalanc::XalanNamedNodeMap* const m_pAttributes;
    XMLSize_t m_nFirst;
    const XMLSize_t m_nCount;
};

// An element's attributes with the declarations it needs from its ancestors ahead of them,
// for an element written as a text of its own (zelkOuterPrefixes).
class WithOuterDeclarations final : public xercesc::AttributeList
{
public:
    WithOuterDeclarations(const xercesc::AttributeList& own, const std::vector<zelkOuterPrefixes::Declaration>& vAdded)
        : m_own(own), m_vAdded(vAdded)
    {
    }

    XMLSize_t getLength() const override { return m_vAdded.size() + m_own.getLength(); }
    const XMLCh* getName(const XMLSize_t index) const override
    {
        return index < m_vAdded.size() ? m_vAdded[index].first.c_str() : m_own.getName(index - m_vAdded.size());
    }
    const XMLCh* getType(const XMLSize_t) const override { return kType; }
    const XMLCh* getValue(const XMLSize_t index) const override
    {
        return index < m_vAdded.size() ? m_vAdded[index].second.c_str() : m_own.getValue(index - m_vAdded.size());
    }
    const XMLCh* getType(const XMLCh* const) const override { return kType; }
    const XMLCh* getValue(const XMLCh* const name) const override
    {
        for (const zelkOuterPrefixes::Declaration& added : m_vAdded)
            if (added.first == name)
                return added.second.c_str();
        return m_own.getValue(name);
    }
    const XMLCh* getValue(const char* const name) const override
    {
        const zelkEngineText text{zelkString(name)};
        return getValue(text.Get());
    }

private:
    static constexpr XMLCh kType[] = u"CDATA";

    const xercesc::AttributeList& m_own;
    const std::vector<zelkOuterPrefixes::Declaration>& m_vAdded;
};

// The library's walker of a source tree, whose element writes its attributes in the reverse
// of the order the tree holds them: every element is written here instead.
class SourceTreeWalker final : public xalanc::FormatterTreeWalker
{
public:
    SourceTreeWalker(xalanc::FormatterListener& formatter, xalanc::MemoryManager& manager)
        : FormatterTreeWalker(formatter, manager), m_formatter(formatter)
    {
    }

    // The element written first by the next walk is given these declarations ahead of its
    // attributes; they stay the caller's until the walk is over.
    void DeclareAtTop(const xalanc::XalanNode* pTop, const std::vector<zelkOuterPrefixes::Declaration>* pAdded)
    {
        m_pTop = pTop;
        m_pAdded = pAdded;
    }

protected:
    bool startNode(const xalanc::XalanNode* pNode) override
    {
        if (pNode->getNodeType() != xalanc::XalanNode::ELEMENT_NODE)
            return FormatterTreeWalker::startNode(pNode);
        SourceTreeAttributeList attributes(*pNode);
        if (pNode == m_pTop && m_pAdded != nullptr && !m_pAdded->empty())
        {
            WithOuterDeclarations declared(attributes, *m_pAdded);
            m_formatter.startElement(pNode->getNodeName().c_str(), declared);
        }
        else
            m_formatter.startElement(pNode->getNodeName().c_str(), attributes);
        return false;
    }
    bool startNode(xalanc::XalanNode* pNode) override
    {
        return startNode(static_cast<const xalanc::XalanNode*>(pNode));
    }

private:
    xalanc::FormatterListener& m_formatter;
    const xalanc::XalanNode* m_pTop = nullptr;
    const std::vector<zelkOuterPrefixes::Declaration>* m_pAdded = nullptr;
};

// One serialisation: the chain of stream, writer, formatter and tree walker, made for one
// call and destroyed with it. The declaration, when asked for, is buffered at the start and
// reaches the text only with the first flush.
class XMLTextSerializer
{
public:
    explicit XMLTextSerializer(bool bWriteXMLHeader)
        : m_OutputStream(m_Text, xalanc::XalanMemMgrs::getDefaultXercesMemMgr()),
          m_Writer(m_OutputStream, false),
          m_Encoding(xalanc::XalanTranscodingServices::s_utf8String, xalanc::XalanMemMgrs::getDefaultXercesMemMgr()),
          m_Empty(xalanc::XalanMemMgrs::getDefaultXercesMemMgr()),
          m_Formatter(*xercesc::XMLPlatformUtils::fgMemoryManager, m_Writer, m_Encoding, m_Empty, m_Empty,
                      bWriteXMLHeader, m_Empty),
          m_Walker(m_Formatter, *xercesc::XMLPlatformUtils::fgMemoryManager)
    {
        m_Formatter.startDocument();
    }

    ~XMLTextSerializer()
    {
        // A cancel of the thread waits until the destructor is done: none unwinds out of it.
        CancelPause noCancel;
        try
        {
            m_Formatter.resetDocument();
        }
        catch (...)
        {
        }
    }

    XMLTextSerializer(const XMLTextSerializer&) = delete;
    XMLTextSerializer& operator=(const XMLTextSerializer&) = delete;

    // pNode and what is below it; pNode stays its view's. pView is the writable view pNode
    // belongs to, or null for a read-only source tree. An element below the document element
    // carries the declarations of the prefixes it uses that its ancestors make, so that its
    // text reads as a document of its own.
    void Walk(xalanc::XalanNode* pNode, const zelkXercesDocumentView* pView)
    {
        if (pView == nullptr)
        {
            const std::vector<zelkOuterPrefixes::Declaration> vAdded =
                zelkOuterPrefixes::Needed<zelkOuterPrefixes::SourceTree>(pNode);
            m_Walker.DeclareAtTop(pNode, &vAdded);
            m_Walker.traverseSubtree(pNode);
            m_Walker.DeclareAtTop(nullptr, nullptr);
            return;
        }
        DOMNode* pFirst = const_cast<DOMNode*>(pView->DOMNodeOf(pNode));
        if (pFirst == nullptr)
            return;
        // A document's own element, the one written most, needs nothing from above.
        if (!zelkOuterPrefixes::DOMTree::IsDocumentElement(pFirst))
        {
            m_vTopDeclarations = zelkOuterPrefixes::Needed<zelkOuterPrefixes::DOMTree>(pFirst);
            if (!m_vTopDeclarations.empty())
                m_pDeclaredTop = pFirst;
        }
        // A text node of the view is the run of pieces its DOM node starts.
        DOMNode* pLast = zelkXercesDocumentView::IsTextPiece(pFirst) ? zelkXercesDocumentView::RunEnd(pFirst) : pFirst;
        for (const DOMNode* pPiece = pFirst;; pPiece = pPiece->getNextSibling())
        {
            WriteDOM(pPiece, *pView);
            if (pPiece == pLast)
                break;
        }
        if (m_pDeclaredTop != nullptr)
        {
            m_pDeclaredTop = nullptr;
            m_vTopDeclarations.clear();
        }
    }
    // What is below pNode, without pNode itself; false when there is nothing.
    bool WalkChildren(xalanc::XalanNode* pNode, const zelkXercesDocumentView* pView)
    {
        if (pView == nullptr)
        {
            if (pNode->getFirstChild() == nullptr)
                return false;
            for (xalanc::XalanNode* pChild = pNode->getFirstChild(); pChild != nullptr;
                 pChild = pChild->getNextSibling())
                m_Walker.traverseSubtree(pChild);
            return true;
        }
        const DOMNode* pDOM = pView->DOMNodeOf(pNode);
        if (pDOM == nullptr || pDOM->getNodeType() != DOMNode::ELEMENT_NODE || pDOM->getFirstChild() == nullptr)
            return false;
        for (const DOMNode* pChild = pDOM->getFirstChild(); pChild != nullptr; pChild = pChild->getNextSibling())
            WriteDOM(pChild, *pView);
        return true;
    }
    void Flush() { m_Formatter.Flush(); }
    // Ends the document, which flushes a declaration not yet written.
    void EndDocument() { m_Formatter.endDocument(); }
    // Appends bytes as they are, behind everything flushed so far.
    void AppendRaw(const std::string& strBytes) { m_Text << strBytes; }
    std::string Text() const { return m_Text.str(); }

private:
    // The DOM at and below pTop through the formatter, as the tree walker writes the nodes of
    // a view, but with every text and CDATA section as the DOM holds it: the view shows a run
    // of them as one text node, and a run of empty CDATA sections as none.
    void WriteDOM(const DOMNode* pTop, const zelkXercesDocumentView& view)
    {
        const zelkAttributeOrder::Places* const pPlaces = zelkAttributeOrder::PlacesOf(view.getXercesDocument());
        const DOMNode* pNode = pTop;
        while (pNode != nullptr)
        {
            bool bDescend = false;
            switch (pNode->getNodeType())
            {
            case DOMNode::ELEMENT_NODE:
            {
                const xalanc::XalanNode* pElement = zelkXercesDocumentView::ViewNodeOf(&view, pNode);
                if (pElement == nullptr)
                    throw std::logic_error("an element missing from the view");
                DOMAttributeList attributes(pNode->getAttributes(), pPlaces, m_ordered);
                if (pNode == m_pDeclaredTop)
                {
                    WithOuterDeclarations declared(attributes, m_vTopDeclarations);
                    m_Formatter.startElement(pElement->getNodeName().c_str(), declared);
                }
                else
                    m_Formatter.startElement(pElement->getNodeName().c_str(), attributes);
                bDescend = pNode->getFirstChild() != nullptr;
                break;
            }
            case DOMNode::TEXT_NODE:
            case DOMNode::CDATA_SECTION_NODE:
            {
                const xercesc::DOMCharacterData* pText = static_cast<const xercesc::DOMCharacterData*>(pNode);
                const XMLCh* pData = pText->getData() != nullptr ? pText->getData() : u"";
                const auto nLength = static_cast<xalanc::FormatterListener::size_type>(pText->getLength());
                if (pNode->getNodeType() == DOMNode::TEXT_NODE)
                    m_Formatter.characters(pData, nLength);
                else
                    m_Formatter.cdata(pData, nLength);
                break;
            }
            case DOMNode::COMMENT_NODE:
                m_Formatter.comment(pNode->getNodeValue() != nullptr ? pNode->getNodeValue() : u"");
                break;
            case DOMNode::PROCESSING_INSTRUCTION_NODE:
                m_Formatter.processingInstruction(pNode->getNodeName(),
                                                  pNode->getNodeValue() != nullptr ? pNode->getNodeValue() : u"");
                break;
            case DOMNode::ENTITY_REFERENCE_NODE:
                m_Formatter.entityReference(pNode->getNodeName());
                break;
            case DOMNode::DOCUMENT_NODE:
                bDescend = pNode->getFirstChild() != nullptr;
                break;
            default:
                break;
            }
            if (bDescend)
            {
                pNode = pNode->getFirstChild();
                continue;
            }
            for (;;)
            {
                if (pNode->getNodeType() == DOMNode::ELEMENT_NODE)
                    m_Formatter.endElement(pNode->getNodeName());
                if (pNode == pTop)
                    return;
                if (pNode->getNextSibling() != nullptr)
                {
                    pNode = pNode->getNextSibling();
                    break;
                }
                pNode = pNode->getParentNode();
            }
        }
    }

    std::ostringstream m_Text;
    // An element's attributes in document order, kept from element to element.
    std::vector<const DOMNode*> m_ordered;
    // The element a walk of a writable view starts with when it needs declarations from
    // its ancestors (null otherwise), and those declarations.
    const DOMNode* m_pDeclaredTop = nullptr;
    std::vector<zelkOuterPrefixes::Declaration> m_vTopDeclarations;
    xalanc::XalanStdOutputStream m_OutputStream;
    xalanc::XalanOutputStreamPrintWriter m_Writer;
    xalanc::XalanDOMString m_Encoding;
    xalanc::XalanDOMString m_Empty;
    XMLTextFormatter m_Formatter;
    SourceTreeWalker m_Walker;
};

// Every CR LF LF becomes CR LF; the search resumes one byte after each replacement.
void CollapseCrLfLf(std::string& strText)
{
    size_t nPos = 0;
    while ((nPos = strText.find("\r\n\n", nPos)) != std::string::npos)
    {
        strText.replace(nPos, 3, "\r\n");
        ++nPos;
    }
}

// Hands a support back to the document manager's protocol: a kind that is never pooled is
// deleted. pSupport is not used afterwards.
void GiveBackSupport(DocMInterface* pSupport)
{
    if (pSupport == nullptr)
        return;
    const bool bDelete = pSupport->DeleteWhenReleased();
    pSupport->FreeClient();
    if (bDelete)
        delete pSupport;
}

} // namespace

// ---- Serialisation ----

zelkString XMLDataWrapper::GetContainedXML(BOOL bRoot, bool bWriteXMLHeader)
{
    WrapperLock lock(this);
    // A written text is what serialising its document writes.
    if (m_bTextPending && m_bPendingTextWritten && bRoot && !bWriteXMLHeader)
        return zelkString(m_strPendingText);
    DocumentLock build(this);
    // The text is written into the result itself, not copied into it.
    zelkString strResult;
    std::string& strText = strResult;
    try
    {
        EnsureCurrentView();
        XMLTextSerializer serializer(bWriteXMLHeader);
        xalanc::XalanNode* pNode = bRoot ? RootQueryNode(m_ActiveDocument) : m_ptrSingleNode;
        if (pNode == nullptr)
            return zelkString();
        serializer.Walk(pNode, m_ActiveDocument.pDocumentWrapper);
        serializer.Flush();
        strText = serializer.Text();
        CollapseCrLfLf(strText);
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        m_sLastError = "Unknown exception in GetContainedXML";
    }
    return strResult;
}

zelkString XMLDataWrapper::GetContainedXML(const char* szXPathQuery, BOOL bRoot, bool bWriteXMLHeader)
{
    DocumentLock lock(this);
    try
    {
        const zelkString strQuery = GetFormattedDataQuery(szXPathQuery, bRoot);
        if (SelectNode(strQuery.c_str(), bRoot))
            return GetContainedXML(FALSE, bWriteXMLHeader);
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        m_sLastError = "Unknown exception in GetContainedXML";
    }
    return zelkString();
}

std::string XMLDataWrapper::GetBinaryXML(BOOL bRoot, bool bWriteXMLHeader)
{
    DocumentLock lock(this);
    std::string strText;
    try
    {
        EnsureCurrentView();
        XMLTextSerializer serializer(bWriteXMLHeader);
        if (bRoot)
        {
            xalanc::XalanNode* pRoot = RootQueryNode(m_ActiveDocument);
            if (pRoot == nullptr)
                return std::string();
            serializer.Walk(pRoot, m_ActiveDocument.pDocumentWrapper);
            serializer.Flush();
        }
        else
        {
            // What is inside the active node, without the node's own tags.
            if (m_ptrSingleNode == nullptr)
                return std::string();
            if (serializer.WalkChildren(m_ptrSingleNode, m_ActiveDocument.pDocumentWrapper))
                serializer.Flush();
            else
            {
                serializer.EndDocument();
                serializer.AppendRaw(GetStringValue(m_ptrSingleNode));
            }
        }
        strText = serializer.Text();
        CollapseCrLfLf(strText);
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        m_sLastError = "Unknown exception in GetBinaryXML";
        strText.clear();
    }
    return strText;
}

bool XMLDataWrapper::SaveContents(const char* szPath)
{
    std::string strSaved;
    return SaveContentsKeeping(szPath, strSaved);
}

bool XMLDataWrapper::SaveContentsKeeping(const char* szPath, std::string& strData)
{
    DocumentLock lock(this);
    try
    {
        strData.clear();
        if (!m_bFileLoaded)
        {
            m_sLastError = "DOM Not loaded";
            return false;
        }
        strData = GetBinaryXML(TRUE, true);
        if (strData.empty())
        {
            m_sLastError = "Empty Container";
            return false;
        }
        const zelkString strPath(szPath);
        zelkString strError;
        if (!m_supportFunc.EnsureDirectoryExists(strPath, strError))
        {
            m_sLastError.Format("Cannot Save Contents to File %s; Error = %s", strPath.c_str(), strError.c_str());
            return false;
        }
        // Through a flushed temporary file, so a failed write leaves the old file intact.
        errno = 0;
        if (!SafeFileWriter::ReplaceFileContents(SupportFunc::GetPlatformPath(strPath.c_str()), strData))
        {
            const int nError = errno;
            m_sLastError.Format("Cannot Save Contents to File %s; Error = %s", strPath.c_str(),
                                nError != 0 ? std::strerror(nError) : "");
            return false;
        }
        return true;
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        m_sLastError = "Unknown Exception in SaveContents";
        return false;
    }
}

// ---- Keeping the Xalan view in step ----

void XMLDataWrapper::RebuildDocumentWrapper()
{
    DocumentLock lock(this);
    m_bViewOutOfDate = false;
    if (m_ActiveDocument.pDocumentWrapper == nullptr)
        return;
    // The view's resolver lets go of the namespace nodes of the old view with it: without
    // that, queries with a prefix would stop resolving after the first change.
    m_ActiveDocument.pDocumentWrapper->RebuildOnNextUse();
    ReloadNodeListsAfterRebuild();
}

void XMLDataWrapper::AfterStructureChange()
{
    if (m_ActiveDocument.pDocumentWrapper == nullptr)
        return;
    m_bViewOutOfDate = true;
    InitializeSingleNode(nullptr, "");
}

void XMLDataWrapper::EnsureCurrentView()
{
    if (m_bViewOutOfDate)
        RebuildDocumentWrapper();
}

void XMLDataWrapper::AfterAttributeAdded(xercesc::DOMAttr* pAdded)
{
    zelkAttributeOrder::NoteAdded(pAdded);
    // The view keeps each element's attributes as they were when it was built; a new one is
    // missing from it, and reading or serialising the element then fails.
    RebuildKeepingActiveNode();
}

void XMLDataWrapper::RebuildKeepingActiveNode()
{
    zelkXercesDocumentView* pView = m_ActiveDocument.pDocumentWrapper;
    if (pView == nullptr)
        return;
    // Rebuilding drops the Xalan nodes, so the active node is found again through its DOM node.
    const xercesc::DOMNode* pActive = nullptr;
    if (m_bSingleNodeActive && m_ptrSingleNode != nullptr)
        pActive = pView->DOMNodeOf(m_ptrSingleNode);
    const zelkString strActiveQuery = m_ActiveSelectQuery;
    RebuildDocumentWrapper();
    if (pActive != nullptr)
        InitializeSingleNode(zelkXercesDocumentView::ViewNodeOf(pView, pActive), strActiveQuery.c_str());
}

// ---- Copies ----

XMLDataWrapper* XMLDataWrapper::Clone()
{
    WrapperLock lock(this);
    XMLDataWrapper* pCopy = nullptr;
    try
    {
        // A text that loads is copied as it is, and the copy builds its own document: one
        // read of the text costs less than building the document and copying it.
        if (m_bTextPending && !m_bPendingTextLoads && m_DocumentManager != nullptr)
        {
            xercesc::DefaultHandler noEvents;
            ReadPendingText(noEvents);
        }
        if (m_bTextPending && Loaded() && PendingTextLoads())
            return ClonePendingText();
        BuildPendingDocument();
        ThesselFactory* pFactory = ThesselFactory::GetThesselFactory();
        if (pFactory == nullptr)
            return nullptr;
        pCopy = pFactory->GetNewXMLDataWrapper(GetRawDOM(TRUE, false));
        if (pCopy == nullptr)
            return nullptr;
        bool bLoaded = false;
        {
            // No other thread sees the copy yet: its steps here take no mutex.
            WrapperLock copyLock(pCopy, WrapperLock::Unshared());
            pCopy->SetDataAccessQuery(GetDataAccessQuery().c_str());
            bLoaded = pCopy->Loaded() != FALSE;
        }
        if (!bLoaded)
        {
            delete pCopy;
            return nullptr;
        }
        return pCopy;
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        m_sLastError = "Unknown exception in Clone";
        delete pCopy;
        return nullptr;
    }
}

XMLDataWrapper* XMLDataWrapper::Clone(const char* /*sNew: not used*/)
{
    return Clone();
}

bool XMLDataWrapper::RefreshDocument()
{
    DocumentLock lock(this);
    if (!m_bFileLoaded)
        return false;

    const char* szProgress = "RefreshDocument() Entry";
    DocMInterface* pNewSupport = nullptr; // ours until installed
    try
    {
        szProgress = "Generating New Document Interface...";
        pNewSupport = (m_DocumentManager != nullptr) ? m_DocumentManager->GetParserFreeDocumentInterface(this) : nullptr;

        szProgress = "Retrieving Document Object";
        xercesc::DOMDocument* pNewDocument = (pNewSupport != nullptr) ? pNewSupport->GetDocument() : nullptr;

        szProgress = "Retrieving RAW DOM from original Object";
        xercesc::DOMNode* pOldRoot = GetRawDOM(TRUE, false);
        if (pNewDocument == nullptr || pOldRoot == nullptr)
        {
            GiveBackSupport(pNewSupport);
            m_sLastError = "Error Creating New Document Object";
            return false;
        }

        szProgress = "Importing old Document into new one";
        xercesc::DOMNode* pCopy = zelkCopyTree(pNewDocument, pOldRoot);
        if (pCopy == nullptr)
        {
            GiveBackSupport(pNewSupport);
            m_sLastError = "Root Node not found in refresh.";
            return false;
        }

        szProgress = "Appending imported NODE to Document root";
        pNewDocument->appendChild(pCopy);

        szProgress = "Retrieving Document Element";
        if (pNewDocument->getDocumentElement() == nullptr)
        {
            GiveBackSupport(pNewSupport);
            m_sLastError = "Get Document Element returns false.";
            return false;
        }

        szProgress = "Initializing Document Contents";
        // The old view goes with the old document: nothing may point into it any more.
        InitializeSingleNode(nullptr, "");
        InitializeNodeList();
        ReleaseAllLists();
        InitializeTreeWalker();
        InitializeDocument();

        szProgress = "Releasing Old Document Support";
        try
        {
            GiveBackSupport(m_DocumentSupport);
        }
        catch (...)
        {
            ThreadCancel::PassOn();
            m_sLastError = "Unknown Exception Releasing Existing Document!!!!";
        }

        szProgress = "Initializing Support pointers";
        m_ParserSupport = nullptr;
        m_TransformSupport = nullptr;
        m_DocumentSupport = pNewSupport;
        pNewSupport = nullptr;
        m_ActiveDocument.pDOMDocument = pNewDocument;

        szProgress = "Verifying Document Wrapper";
        if (!m_DocumentSupport->GetDocumentWrapper(m_ActiveDocument))
        {
            m_sLastError = "Document Support not loaded.";
            return false;
        }
        m_bFileLoaded = TRUE;
        m_SrcFile = "Clone";
        return true;
    }
    catch (const xalanc::XSLException& e)
    {
        m_sLastError.Format("Exception Refreshing Document:  %s",
                            zelkStringFromXalanDOMChar(e.getMessage().c_str()).c_str());
    }
    catch (const xercesc::XMLException& e)
    {
        m_sLastError.Format("Exception Refreshing Document:  %s", zelkStringFromXMLCh(e.getMessage()).c_str());
    }
    catch (const xercesc::DOMException& e)
    {
        m_sLastError.Format("Exception Refreshing Document:  %s", zelkStringFromXMLCh(e.getMessage()).c_str());
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        m_sLastError.Format("Unknown Exception Refreshing Document aa [%s]!!!", szProgress);
    }
    try
    {
        GiveBackSupport(pNewSupport);
    }
    catch (...)
    {
        ThreadCancel::PassOn();
    }
    return false;
}
