// Typed values, writing and creating nodes. Values are stored as node text: integers "%d",
// doubles "%f", booleans "true"/"false", characters as two upper-case hex digits and bytes
// as upper-case hex pairs. Every change is made on the Xerces DOM; one that adds or removes
// a node is followed by the after-change step, which rebuilds the Xalan view.
#include "XMLDataWrapper.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include <xercesc/dom/DOMAttr.hpp>
#include <xercesc/dom/DOMCDATASection.hpp>
#include <xercesc/dom/DOMDocument.hpp>
#include <xercesc/dom/DOMElement.hpp>
#include <xercesc/dom/DOMException.hpp>
#include <xercesc/dom/DOMNamedNodeMap.hpp>
#include <xercesc/dom/DOMNode.hpp>
#include <xercesc/dom/DOMText.hpp>

#include "EngineText.h"
#include "ThreadCancel.h"
#include "XMLMarkup.h"
#include "XercesDocumentView.h"

using xercesc::DOMAttr;
using xercesc::DOMCDATASection;
using xercesc::DOMDocument;
using xercesc::DOMElement;
using xercesc::DOMException;
using xercesc::DOMNamedNodeMap;
using xercesc::DOMNode;
using xercesc::DOMText;

namespace
{

// strtol in base 10, held to the 32-bit range as on the lane computer.
long ToInt32(const zelkString& strText)
{
    // Conversion stops at the first character that is not a digit, so "12AB" gives 12 and text
    // without leading digits gives 0. "3000000000" is held to 2147483647.
    long lValue = std::strtol(strText.c_str(), nullptr, 10);
    if (lValue > INT32_MAX)
        lValue = INT32_MAX;
    if (lValue < INT32_MIN)
        lValue = INT32_MIN;
    return lValue;
}

// The text a typed getter converts: spaces trimmed and upper-cased.
zelkString PrepareTypedText(zelkString strText)
{
    strText.Trim(false);
    // Upper case lets GetDataBool test for 'T' and 'Y' alone.
    strText.MakeUpper();
    return strText;
}

// Turns the wide-character message of Xerces into narrow text that the "%s" of the error formats
// can take.
zelkString DomExceptionMessage(const DOMException& e)
{
    return zelkString(e.getMessage());
}

} // namespace

// ---- Typed getters ----

int XMLDataWrapper::GetDataInt(const char* szName, BOOL bRoot)
{
    DocumentLock lock(this);
    try
    {
        // Empty text, text that is no number and a failure all give 0, so a caller cannot tell
        // them from a stored "0" by the result.
        const zelkString strText = PrepareTypedText(GetDataStr(szName, bRoot));
        if (strText.empty())
            return 0;
        return static_cast<int>(ToInt32(strText));
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        m_sLastError = "Unknown exception in GetDataInt";
        return 0;
    }
}

// Same conversion and same 32-bit limits as GetDataInt; only the return type differs.
LONG XMLDataWrapper::GetDataLong(const char* szName, BOOL bRoot)
{
    DocumentLock lock(this);
    try
    {
        const zelkString strText = PrepareTypedText(GetDataStr(szName, bRoot));
        if (strText.empty())
            return 0;
        return static_cast<LONG>(ToInt32(strText));
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        m_sLastError = "Unknown exception in GetDataLong";
        return 0;
    }
}

double XMLDataWrapper::GetDataDouble(const char* szName, BOOL bRoot)
{
    DocumentLock lock(this);
    try
    {
        // Not trimmed or upper-cased, since strtod skips leading white space and accepts an
        // exponent in either case. It stops at the first character that does not fit and follows
        // the decimal point of the C locale.
        const zelkString strText = GetDataStr(szName, bRoot);
        if (strText.empty())
            return 0.0;
        return std::strtod(strText.c_str(), nullptr);
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        m_sLastError = "Unknown exception in GetDataDouble";
        return 0.0;
    }
}

bool XMLDataWrapper::GetDataBool(const char* szName, BOOL bRoot)
{
    DocumentLock lock(this);
    try
    {
        const zelkString strText = PrepareTypedText(GetDataStr(szName, bRoot));
        if (strText.empty())
            return false;
        // Only the first letter counts, so "true", "yes" and "Y" are all true.
        if (strText[0] == 'T' || strText[0] == 'Y')
            return true;
        // Other text is read as a number: "1" and "-1" are true, while "0" and words such as
        // "false" or "no" convert to 0 and are false.
        return std::strtol(strText.c_str(), nullptr, 10) != 0;
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        m_sLastError = "Unknown exception in GetDataBool";
        return false;
    }
}

char XMLDataWrapper::GetDataChar(const char* szName, BOOL bRoot)
{
    DocumentLock lock(this);
    try
    {
        const zelkString strText = PrepareTypedText(GetDataStr(szName, bRoot));
        if (strText.empty())
            return 0;
        unsigned int nValue = 0;
        // Reads at most two hex digits, so "41" gives 'A' and "4142" does too. Text that does not
        // start with a hex digit gives 0.
        if (std::sscanf(strText.c_str(), "%02X", &nValue) != 1)
            return 0;
        return static_cast<char>(nValue & 0xFF);
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        m_sLastError = "Unknown exception in GetDataChar";
        return 0;
    }
}

LONG XMLDataWrapper::GetDataBinary(const char* szName, BYTE* pData, BOOL bRoot, LONG nBufferSize)
{
    DocumentLock lock(this);
    try
    {
        const zelkString strText = GetDataStr(szName, bRoot);
        if (strText.empty())
            return 0;
        // EncodeBinaryData goes from hex text to bytes here, and DecodeBinaryData in SetDataBinary
        // goes the other way. The room at pData must be at least nBufferSize bytes.
        return m_supportFunc.EncodeBinaryData(strText, pData, nBufferSize, false);
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        m_sLastError = "Unknown exception in GetDataBinary";
        return 0;
    }
}

// ---- Typed setters ----
// Each finds or creates its node through the virtual RetrieveNode and writes through the
// virtual UpdateRawNode, so the overrides of a subclass take part. With the no-create flag
// set, a missing node whose value would read the same is not created.

bool XMLDataWrapper::SetDataInt(const char* szName, int iVal, BOOL bRoot)
{
    DocumentLock lock(this);
    const zelkString strQuery = GetFormattedDataQuery(szName, bRoot);
    // With the flag set, writing 0 to a missing node returns true and creates nothing, as
    // GetDataInt would read 0 anyway. Writing 5 creates the node, and a node that exists is
    // written whatever its value.
    if (m_NotCreateUnchangedNode && !NodeExists(strQuery.c_str(), bRoot) && GetDataInt(szName, bRoot) == iVal)
        return true;
    zelkString strValue;
    strValue.Format("%d", iVal);
    // If no node could be found or created, UpdateRawNode receives null and returns false, which
    // becomes the result of the setter.
    return UpdateRawNode(RetrieveNode(strQuery.c_str(), bRoot, true), strValue.c_str());
}

bool XMLDataWrapper::SetDataLong(const char* szName, LONG lVal, BOOL bRoot)
{
    DocumentLock lock(this);
    const zelkString strQuery = GetFormattedDataQuery(szName, bRoot);
    if (m_NotCreateUnchangedNode && !NodeExists(strQuery.c_str(), bRoot) && GetDataLong(szName, bRoot) == lVal)
        return true;
    zelkString strValue;
    // "%d" takes an int from the argument list, so the cast must stay wherever LONG has another
    // width. GetDataLong reads back the same 32-bit range.
    strValue.Format("%d", static_cast<int>(lVal));
    return UpdateRawNode(RetrieveNode(strQuery.c_str(), bRoot, true), strValue.c_str());
}

bool XMLDataWrapper::SetDataDouble(const char* szName, double dVal, BOOL bRoot)
{
    DocumentLock lock(this);
    const zelkString strQuery = GetFormattedDataQuery(szName, bRoot);
    if (m_NotCreateUnchangedNode && !NodeExists(strQuery.c_str(), bRoot) && GetDataDouble(szName, bRoot) == dVal)
        return true;
    zelkString strValue;
    // "%f" keeps six decimals: 0.1234567 is stored as "0.123457" and 0.0000001 as "0.000000", so
    // the value read back can differ from the one set.
    strValue.Format("%f", dVal);
    return UpdateRawNode(RetrieveNode(strQuery.c_str(), bRoot, true), strValue.c_str());
}

bool XMLDataWrapper::SetDataBool(const char* szName, bool bVal, BOOL bRoot)
{
    DocumentLock lock(this);
    const zelkString strQuery = GetFormattedDataQuery(szName, bRoot);
    if (m_NotCreateUnchangedNode && !NodeExists(strQuery.c_str(), bRoot) && GetDataBool(szName, bRoot) == bVal)
        return true;
    return UpdateRawNode(RetrieveNode(strQuery.c_str(), bRoot, true), bVal ? "true" : "false");
}

bool XMLDataWrapper::SetDataChar(const char* szName, char bVal, BOOL bRoot)
{
    DocumentLock lock(this);
    const zelkString strQuery = GetFormattedDataQuery(szName, bRoot);
    if (m_NotCreateUnchangedNode && !NodeExists(strQuery.c_str(), bRoot) && GetDataChar(szName, bRoot) == bVal)
        return true;
    zelkString strValue;
    // The step through unsigned char prevents sign extension: a char of -1 is written as "FF",
    // where a direct widening of a signed char would print "FFFFFFFF".
    strValue.Format("%02X", static_cast<unsigned int>(static_cast<unsigned char>(bVal)));
    return UpdateRawNode(RetrieveNode(strQuery.c_str(), bRoot, true), strValue.c_str());
}

bool XMLDataWrapper::SetDataStr(const char* szName, const char* szVal, BOOL bRoot)
{
    DocumentLock lock(this);
    const zelkString strValue(szVal);
    const zelkString strQuery = GetFormattedDataQuery(szName, bRoot);
    if (m_NotCreateUnchangedNode && !NodeExists(strQuery.c_str(), bRoot) && GetDataStr(szName, bRoot) == strValue)
        return true;
    return UpdateRawNode(RetrieveNode(strQuery.c_str(), bRoot, true), strValue.c_str());
}

// Unlike the other setters, this one does not consult the no-create flag, so a missing node is
// created whatever the bytes are.
bool XMLDataWrapper::SetDataBinary(const char* szName, BYTE* pData, LONG nLen, BOOL bRoot)
{
    DocumentLock lock(this);
    zelkString strValue;
    // Converting before the node is looked up means that a failed conversion leaves no newly
    // created node behind.
    if (!m_supportFunc.DecodeBinaryData(strValue, pData, nLen, false))
        return false;
    const zelkString strQuery = GetFormattedDataQuery(szName, bRoot);
    return UpdateRawNode(RetrieveNode(strQuery.c_str(), bRoot, true), strValue.c_str());
}

// Reads, adds one and writes under one lock, so no other thread that locks this wrapper can change
// the value in between. Empty text counts from 0 and becomes "1".
int XMLDataWrapper::IncrementDataInt(const char* szName, BOOL /*bRoot: always addressed from the document*/)
{
    DocumentLock lock(this);
    // Wraps at the top of the range, as 32-bit arithmetic does on the lane computer.
    const int nValue = static_cast<int>(static_cast<uint32_t>(GetDataInt(szName, 1)) + 1u);
    // A failed write returns 0, which is also the proper result of counting up from -1.
    return SetDataInt(szName, nValue, 1) ? nValue : 0;
}

// ---- Writing nodes ----

bool XMLDataWrapper::UpdateRawNode(DOMNode* domNode, const char* szData)
{
    // Three cases follow: a text piece has its whole run replaced, a node with a text child has
    // the first such child rewritten, and any other node gets a new text child. Attributes pass
    // through the last two, because the DOM keeps an attribute's value in text children.
    DocumentLock lock(this);
    // Declared outside the try so that both handlers can quote the text in their messages.
    const zelkString strData(szData);
    try
    {
        if (domNode == nullptr)
            return false;
        if (zelkXercesDocumentView::IsTextPiece(domNode))
        {
            ReplaceTextRun(domNode, strData);
            return true;
        }
        // Only the first text child changes; child elements and later text stay. Writing "new"
        // into <a>old<b/>tail</a> gives <a>new<b/>tail</a>.
        for (DOMNode* pChild = domNode->getFirstChild(); pChild != nullptr; pChild = pChild->getNextSibling())
        {
            if (pChild->getNodeType() == DOMNode::TEXT_NODE)
            {
                // Only the data changes, and the Xalan view and the active node stay valid,
                // unless the run gains its first text or loses its last (an empty run is no
                // text node), which only a piece that fills or empties can make it do.
                DOMText* pText = static_cast<DOMText*>(pChild);
                // Writing text over text cannot change whether the run shows, so that common case
                // skips both scans and the rebuild. Emptying the only piece with text causes a
                // rebuild; emptying it while a neighbouring CDATA section still holds text does
                // not.
                const bool bMayShowOrHide = pText->getLength() == 0 || strData.empty();
                const bool bShown = bMayShowOrHide && zelkXercesDocumentView::RunHasText(pText);
                SetTextData(strData, pText);
                if (bMayShowOrHide && zelkXercesDocumentView::RunHasText(pText) != bShown)
                    RebuildKeepingActiveNode();
                return true;
            }
        }
        // The new node must come from the document that owns domNode, since Xerces refuses to
        // append a node of another document with a DOMException.
        DOMText* pText = CreateNewTextNode(strData, m_ActiveDocument.pDOMDocument);
        if (pText == nullptr || domNode->appendChild(pText) == nullptr)
            return false;
        AfterStructureChange();
        return true;
    }
    catch (const DOMException& e)
    {
        m_sLastError.Format("Error in UpdateActiveNode Active Node with %s: Err = %d, Desc = %s", strData.c_str(),
                            static_cast<int>(e.code), DomExceptionMessage(e).c_str());
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        m_sLastError.Format("Unknown Error in UpdateActiveNode Active Node with %s", strData.c_str());
    }
    return false;
}

// Leaves the first piece holding all of strData and removes the rest. A run of text "a", CDATA "b"
// and text "c" written with "z" becomes the single text node "z". The first piece keeps its kind,
// so a run that starts with a CDATA section stays CDATA.
void XMLDataWrapper::ReplaceTextRun(DOMNode* pPiece, const zelkString& strData)
{
    DOMNode* pFirst = zelkXercesDocumentView::RunStart(pPiece);
    DOMNode* pLast = zelkXercesDocumentView::RunEnd(pPiece);
    // A run that holds no text is no node in the view: once it holds text it is one, and
    // emptied it is one no more.
    bool bRebuild = strData.empty() ||
                    zelkXercesDocumentView::ViewNodeOf(m_ActiveDocument.pDocumentWrapper, pFirst) == nullptr;
    // The cast holds for both kinds of piece, as DOMCDATASection derives from DOMText.
    SetTextData(strData, static_cast<DOMText*>(pFirst));
    while (pLast != pFirst)
    {
        DOMNode* pRemoved = pLast;
        // The previous sibling is read before the removal, because a detached node no longer has
        // siblings and a released one must not be touched.
        pLast = pLast->getPreviousSibling();
        pRemoved->getParentNode()->removeChild(pRemoved)->release();
        bRebuild = true;
    }
    // One rebuild after all the removals is enough, and none is made when a single piece that
    // already showed just gets other text.
    if (bRebuild)
        RebuildKeepingActiveNode();
}

// Creates the node and any missing ancestors, and returns the deepest node made. Null comes back
// both when nothing could be created and when the node already exists, so a caller that accepts an
// existing node must look it up first.
DOMNode* XMLDataWrapper::CreateNewNode(const char* szXPathQuery, BOOL bRoot)
{
    DocumentLock lock(this);
    if (m_bReadOnly)
    {
        m_sLastError = "Contained Data is Read Only";
        return nullptr;
    }
    zelkString strQuery(szXPathQuery);
    strQuery.Trim(true);
    // An empty query with bRoot 1 is refused here too, since it does not start with "//".
    if (bRoot == 1 && strQuery.compare(0, 2, "//") != 0)
    {
        m_sLastError = "Xpath Query must be fully qualified for the Create New Node function to work";
        return nullptr;
    }
    // The last argument false makes this a pure lookup that creates nothing, and so do the lookups
    // in the walk below.
    if (RetrieveNode(strQuery.c_str(), bRoot, false) != nullptr)
        return nullptr;

    // Walk up the path until an ancestor exists; the missing steps, deepest first.
    std::vector<zelkString> vMissingSteps;
    zelkString strRemaining = strQuery;
    DOMNode* pParent = nullptr;
    while (pParent == nullptr)
    {
        // Brackets are searched along with slashes to spot a predicate in the step about to be cut
        // off. "//A[1]/B" works if "//A[1]" exists, because only B has to be made; if it does not
        // exist, the next round meets the bracket and gives up. No node has been created by then.
        const size_t nSlash = strRemaining.find_last_of("/[]");
        if (nSlash != zelkString::npos && strRemaining[nSlash] != '/')
        {
            m_sLastError = "Auto Create Node not supported with Complexed Queries";
            return nullptr;
        }
        if (nSlash != zelkString::npos)
        {
            // For "//Order/Item/@id" where only Order exists, "@id" and then "Item" are pushed and
            // "//Order" is left as the parent. For a missing "//Order" the cut leaves "/", the
            // XPath of the document itself.
            vMissingSteps.push_back(zelkString(strRemaining.substr(nSlash + 1)));
            strRemaining.erase(nSlash);
        }
        else if (bRoot == 0)
        {
            // A relative path's first step is created under the active node.
            vMissingSteps.push_back(strRemaining);
            strRemaining.clear();
        }
        else
        {
            // A path from the document always names its root element; another bRoot value
            // with no step left has no ancestor to create under.
            return nullptr;
        }
        pParent = RetrieveNode(strRemaining.c_str(), bRoot, false);
        // With the whole path used up there is nothing more to cut off, so the search has to end
        // here.
        if (pParent == nullptr && strRemaining.empty())
            return nullptr;
    }

    DOMNode* pLastCreated = nullptr;
    try
    {
        while (!vMissingSteps.empty())
        {
            // The steps were pushed deepest first, so taking them from the back creates each
            // parent before its child.
            const zelkString strStep = vMissingSteps.back();
            vMissingSteps.pop_back();
            DOMNode* pCreated = nullptr;
            if (!strStep.empty() && strStep[0] == '@')
            {
                DOMAttr* pAttr = CreateNewAttribute(zelkString(strStep.substr(1)), m_ActiveDocument.pDOMDocument);
                // Only elements have an attribute map; for other node types this is null.
                DOMNamedNodeMap* pAttributes = pParent->getAttributes();
                if (pAttr != nullptr && pAttributes != nullptr)
                {
                    pAttributes->setNamedItem(pAttr);
                    AfterAttributeAdded(pAttr);
                }
                pCreated = pAttr;
            }
            else
            {
                DOMElement* pElement = CreateNewElement(strStep, m_ActiveDocument.pDOMDocument);
                if (pElement != nullptr)
                {
                    pParent->appendChild(pElement);
                    // Runs after each element rather than once at the end, so the elements already
                    // added are in the Xalan view even if a later step throws.
                    AfterStructureChange();
                }
                pCreated = pElement;
            }
            // A step that yields no node ends the work, and the nodes made before it stay in the
            // document. The caller then gets the last of those, not the node it asked for.
            if (pCreated == nullptr)
                break;
            pLastCreated = pCreated;
            pParent = pCreated;
        }
    }
    catch (const DOMException& e)
    {
        m_sLastError.Format("Error in CreateNewNode: Err = %d, Desc = %s", static_cast<int>(e.code),
                            DomExceptionMessage(e).c_str());
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        m_sLastError = "Unknown Error in CreateNewNode";
    }
    return pLastCreated;
}

// Stores only the text of the query. It neither checks the query nor touches a node.
void XMLDataWrapper::SetDataAccessQuery(const char* szQuery)
{
    WrapperLock lock(this);
    m_csDataQuery = szQuery;
}

bool XMLDataWrapper::RemoveNode(const char* sQuery, BOOL bRoot)
{
    DocumentLock lock(this);
    try
    {
        DOMNode* pNode = RetrieveNode(sQuery, bRoot, false);
        if (pNode == nullptr)
            return false;
        // In the DOM neither a document nor an attribute has a parent, so both are turned down
        // here.
        DOMNode* pParent = pNode->getParentNode();
        if (pParent == nullptr)
        {
            m_sLastError = "Cannot Remove Root Node!!!";
            return false;
        }
        // A text node is its whole run of text and CDATA sections: the pieces after the
        // first go first.
        if (zelkXercesDocumentView::IsTextPiece(pNode))
        {
            // The lookup may return a piece from the middle of the run, so the removal starts from
            // the run's first piece, which is kept until last.
            pNode = zelkXercesDocumentView::RunStart(pNode);
            for (DOMNode* pLast = zelkXercesDocumentView::RunEnd(pNode); pLast != pNode;)
            {
                DOMNode* pPiece = pLast;
                pLast = pLast->getPreviousSibling();
                pParent->removeChild(pPiece)->release();
            }
        }
        DOMNode* pRemoved = pParent->removeChild(pNode);
        if (pRemoved == nullptr)
        {
            m_sLastError = "Error Removing Node!!!";
            return false;
        }
        // removeChild only detaches the node; release hands its memory back to the document.
        // Pointers to the node or anything below it are invalid from here on.
        pRemoved->release();
        AfterStructureChange();
        return true;
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        m_sLastError = "Unknown exception in RemoveNode";
        return false;
    }
}

bool XMLDataWrapper::SetAttribValue(DOMNode* pNode, const char* szName, const char* szValue)
{
    DocumentLock lock(this);
    try
    {
        if (pNode == nullptr)
        {
            m_sLastError = "SetAttribValue: Parent Node Not Found";
            return false;
        }
        // Null for nodes that are not elements, such as text, which therefore cannot take an
        // attribute.
        DOMNamedNodeMap* pAttributes = pNode->getAttributes();
        if (pAttributes == nullptr)
        {
            m_sLastError = "SetAttribValue: Parent Attributes Not Found";
            return false;
        }
        const zelkString strName(szName);
        const zelkString strValue(szValue);
        const XMLSize_t nCount = pAttributes->getLength();
        for (XMLSize_t i = 0; i < nCount; ++i)
        {
            DOMNode* pAttr = pAttributes->item(i);
            // Compares the full name, prefix included, and case matters: "ID" does not match an
            // attribute "id".
            if (pAttr != nullptr && zelkString(pAttr->getNodeName()) == strName)
            {
                // An existing attribute is changed in place. No node is added, so the
                // after-attribute step is not needed.
                SetAttributeValue(strValue, pAttr);
                return true;
            }
        }
        DOMAttr* pNew = CreateNewAttribute(strName, m_ActiveDocument.pDOMDocument);
        if (pNew == nullptr)
        {
            m_sLastError = "SetAttribValue: Unknown Error";
            return false;
        }
        // The value is set before the attribute is attached, so AfterAttributeAdded already meets
        // it complete.
        SetAttributeValue(strValue, pNew);
        pAttributes->setNamedItem(pNew);
        AfterAttributeAdded(pNew);
        return true;
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        m_sLastError = "SetAttribValue: Unknown Error";
        return false;
    }
}

bool XMLDataWrapper::SetAttribValue(const char* szParentQuery, const char* szName, const char* szValue, BOOL bRoot)
{
    DocumentLock lock(this);
    try
    {
        const zelkString strQuery = GetFormattedDataQuery(szParentQuery, bRoot);
        // Creates the parent element if it is missing; that element is not taken out again if
        // setting the attribute then fails.
        DOMNode* pParent = RetrieveNode(strQuery.c_str(), bRoot, true);
        if (pParent == nullptr)
        {
            m_sLastError = "SetAttribValue: Parent Node Not Found";
            return false;
        }
        return SetAttribValue(pParent, szName, szValue);
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        m_sLastError = "SetAttribValue: Unknown Error";
        return false;
    }
}

// Replaces the whole content of the node, child elements included, with one CDATA section.
bool XMLDataWrapper::SetCDATAValue(const char* szName, const char* szData, BOOL bRoot, bool bConvertXMLTags)
{
    DocumentLock lock(this);
    // Lives outside the try because the code after the handlers has to know whether the tree was
    // changed before a failure.
    bool bChildrenRemoved = false;
    try
    {
        const zelkString strQuery = GetFormattedDataQuery(szName, bRoot);
        DOMNode* pNode = RetrieveNode(strQuery.c_str(), bRoot, true);
        if (pNode == nullptr)
            return false;
        DOMNode* pChild = pNode->getFirstChild();
        while (pChild != nullptr)
        {
            // Fetched before the child is released, since the released node can no longer lead to
            // its sibling.
            DOMNode* pNext = pChild->getNextSibling();
            pNode->removeChild(pChild)->release();
            bChildrenRemoved = true;
            pChild = pNext;
        }
        zelkString strData(szData);
        // XML does not expand entities inside a CDATA section, so an escaped text would stay
        // escaped for the reader. The flag has the entities replaced first.
        if (bConvertXMLTags)
            strData = RemoveXMLStringTags(strData);
        DOMCDATASection* pSection = CreateNewCDATAElement(strData, m_ActiveDocument.pDOMDocument);
        if (pSection == nullptr)
        {
            // The removed children must not stay in the Xalan view.
            if (bChildrenRemoved)
                AfterStructureChange();
            return false;
        }
        pNode->appendChild(pSection);
        AfterStructureChange();
        return true;
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        m_sLastError = "Unknown Exception in SetCDATAValue!!!";
    }
    // Reached only after an exception. The rebuild gets its own try so that a second failure still
    // ends in a plain false.
    if (bChildrenRemoved)
    {
        try
        {
            AfterStructureChange();
        }
        catch (...)
        {
            ThreadCancel::PassOn();
        }
    }
    return false;
}

bool XMLDataWrapper::SetCDATAValue(const char* szName, XMLDataWrapper* pData, BOOL bRoot, bool bConvertXMLTags,
                                   bool bIncludeXMLHeader)
{
    DocumentLock lock(this);
    try
    {
        if (pData == nullptr || !pData->Loaded())
        {
            m_sLastError = "SetCDATAValue: Invalid XML Provided!!!";
            return false;
        }
        // The text is taken before the target node is emptied, so the content to store is complete
        // before anything is removed.
        const zelkString strXML = pData->GetContainedXML(TRUE, bIncludeXMLHeader);
        return SetCDATAValue(szName, strXML.c_str(), bRoot, bConvertXMLTags);
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        m_sLastError = "Unknown Exception in SetCDATAValue!!!";
        return false;
    }
}

// ---- DOM building blocks ----

DOMElement* XMLDataWrapper::CreateNewElement(const zelkString& sName, DOMDocument* pDoc)
{
    // The creators below share one rule: the node belongs to pDoc but is in no tree until the
    // caller attaches it, and a null document gives null.
    if (pDoc == nullptr)
        return nullptr;
    const zelkEngineText name(sName);
    // Xerces throws a DOMException for a name that is not valid XML, such as one with a space, so
    // callers need a handler.
    return pDoc->createElement(name.Get());
}

DOMText* XMLDataWrapper::CreateNewTextNode(const zelkString& sValue, DOMDocument* pDoc)
{
    if (pDoc == nullptr)
        return nullptr;
    // The converted text sits in a named local so that its buffer lives until Xerces has made the
    // node.
    const zelkEngineText value(sValue);
    return pDoc->createTextNode(value.Get());
}

DOMAttr* XMLDataWrapper::CreateNewAttribute(const zelkString& sAttrName, DOMDocument* pDoc)
{
    if (pDoc == nullptr)
        return nullptr;
    const zelkEngineText name(sAttrName);
    // The attribute starts without a value, and a name that is not valid XML throws as it does for
    // elements.
    return pDoc->createAttribute(name.Get());
}

DOMCDATASection* XMLDataWrapper::CreateNewCDATAElement(const zelkString& sValue, DOMDocument* pDoc)
{
    if (pDoc == nullptr)
        return nullptr;
    const zelkEngineText value(sValue);
    return pDoc->createCDATASection(value.Get());
}

void XMLDataWrapper::SetAttributeValue(const zelkString& sAttrValue, DOMNode* pAttrib)
{
    if (pAttrib == nullptr)
        return;
    const zelkEngineText value(sAttrValue);
    // Replaces the whole value of the attribute, not just a part of it.
    pAttrib->setNodeValue(value.Get());
}

void XMLDataWrapper::SetTextData(const zelkString& sValue, DOMText* pText)
{
    if (pText == nullptr)
        return;
    const zelkEngineText value(sValue);
    // Does no rebuild itself. Callers compare the run before and after, because filling or
    // emptying it can add or remove a node in the view.
    pText->setData(value.Get());
}

// ---- Text utilities ----

// The value as an XPath string literal: between apostrophes, as the stylesheets expect.
// A value that holds an apostrophe goes between quotes instead, and one that holds both
// is joined with concat(), so that no value can end the literal early.
zelkString XMLDataWrapper::XPathStringLiteral(const zelkString& strValue)
{
    // XPath 1.0 has no escape character inside a literal, so the delimiter has to be one that the
    // value does not contain.
    if (strValue.find('\'') == zelkString::npos)
        return "'" + strValue + "'";
    if (strValue.find('"') == zelkString::npos)
        return "\"" + strValue + "\"";
    // The empty first argument adds nothing to the result and lets each following piece begin with
    // a comma. The value a'b"c becomes concat('', 'a', "'", 'b"c').
    zelkString strExpression = "concat(''";
    size_t nStart = 0;
    for (;;)
    {
        const size_t nQuote = strValue.find('\'', nStart);
        // When no apostrophe is left, the length computed from npos is larger than the rest, and
        // substr cuts it at the end of the text.
        strExpression += ", '" + strValue.substr(nStart, nQuote - nStart) + "'";
        if (nQuote == zelkString::npos)
            break;
        strExpression += ", \"'\"";
        // After a final apostrophe nStart equals the length, which substr still accepts, so the
        // last piece is just an empty literal.
        nStart = nQuote + 1;
    }
    strExpression += ")";
    return strExpression;
}

// Works on entities, not on tags: the markup characters of the text are replaced, and no element
// is added.
zelkString XMLDataWrapper::AddXMLStringTags(const zelkString& stData)
{
    return XMLMarkup::WithEntities(stData);
}

// The counterpart of AddXMLStringTags: it takes entities out and leaves any tags in the text
// alone.
zelkString XMLDataWrapper::RemoveXMLStringTags(const zelkString& stData)
{
    return XMLMarkup::WithoutEntities(stData);
}

zelkString XMLDataWrapper::EnsureValidXMLString(zelkString sSource)
{
    zelkString strResult(sSource.c_str()); // up to the first NUL
    for (char& ch : strResult)
    {
        const unsigned char byte = static_cast<unsigned char>(ch);
        const bool bValid = byte == 9 || byte == 10 || byte == 13 || (byte >= 32 && byte <= 127);
        if (!bValid)
            ch = '?';
    }
    return strResult;
}
