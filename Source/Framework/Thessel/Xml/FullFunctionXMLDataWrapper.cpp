// Reaches up to Packets/ only for ThesselFactory, which makes every object of the library.
// The content builders of the full-function wrapper. Paths and predicates are read with
// their quoted literals kept whole, so an attribute value may hold any character: brackets,
// slashes, "=", "@" and either quote (a value with both quotes travels as a concat() of
// literals, the only way XPath 1.0 can write it).
#include "FullFunctionXMLDataWrapper.h"

#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include <xercesc/dom/DOMAttr.hpp>
#include <xercesc/dom/DOMDocument.hpp>
#include <xercesc/dom/DOMElement.hpp>
#include <xercesc/dom/DOMException.hpp>
#include <xercesc/dom/DOMNamedNodeMap.hpp>
#include <xercesc/dom/DOMNode.hpp>
#include <xercesc/dom/DOMText.hpp>
#include <xercesc/util/XMLString.hpp>

#include "AttributeOrder.h"
#include "DOMTreeCopy.h"
#include "ExceptionDefs.h"
#include "ThesselFactory.h"
#include "ThreadCancel.h"

using xercesc::DOMAttr;
using xercesc::DOMDocument;
using xercesc::DOMElement;
using xercesc::DOMException;
using xercesc::DOMNamedNodeMap;
using xercesc::DOMNode;
using xercesc::DOMText;
using ZelkQuor::AutoLock;
using ZelkQuor::SyncMap;
using ZelkQuor::SyncMutex;

namespace
{

typedef std::vector<std::pair<zelkString, zelkString>> AttributeList;

bool IsXPathSpace(char ch)
{
    return ch == ' ' || ch == '\t' || ch == '\r' || ch == '\n';
}

bool IsQuote(char ch)
{
    return ch == '\'' || ch == '"';
}

// The position of the last ch outside quoted literals, or npos. A literal runs from a quote
// to the next quote of the same kind.
size_t FindLastOutsideLiterals(const zelkString& sText, char ch)
{
    size_t nFound = zelkString::npos;
    char chOpenQuote = 0;
    for (size_t i = 0; i < sText.length(); ++i)
    {
        const char chAt = sText[i];
        if (chOpenQuote != 0)
        {
            if (chAt == chOpenQuote)
                chOpenQuote = 0;
        }
        else if (IsQuote(chAt))
            chOpenQuote = chAt;
        else if (chAt == ch)
            nFound = i;
    }
    return nFound;
}

// Reads the literal that starts at nPos (a quote) into sValue and moves nPos behind it.
// False when the literal is not closed.
bool ReadLiteral(const zelkString& sText, size_t& nPos, zelkString& sValue)
{
    const char chQuote = sText[nPos];
    const size_t nEnd = sText.find(chQuote, nPos + 1);
    if (nEnd == zelkString::npos)
        return false;
    sValue = sText.substr(nPos + 1, nEnd - nPos - 1);
    nPos = nEnd + 1;
    return true;
}

void SkipSpaces(const zelkString& sText, size_t& nPos)
{
    while (nPos < sText.length() && IsXPathSpace(sText[nPos]))
        ++nPos;
}

// Reads the value behind an "=": a literal, or concat() of literals. Moves nPos behind what
// it read; false (nPos at the first character not understood) when there is no value.
bool ReadAttributeValue(const zelkString& sText, size_t& nPos, zelkString& sValue)
{
    SkipSpaces(sText, nPos);
    if (nPos >= sText.length())
        return false;
    if (IsQuote(sText[nPos]))
        return ReadLiteral(sText, nPos, sValue);
    static const char kConcat[] = "concat(";
    if (sText.compare(nPos, sizeof(kConcat) - 1, kConcat) != 0)
        return false;
    size_t nAt = nPos + sizeof(kConcat) - 1;
    zelkString sJoined;
    for (;;)
    {
        SkipSpaces(sText, nAt);
        zelkString sPart;
        if (nAt >= sText.length() || !IsQuote(sText[nAt]) || !ReadLiteral(sText, nAt, sPart))
            return false;
        sJoined += sPart;
        SkipSpaces(sText, nAt);
        if (nAt >= sText.length())
            return false;
        if (sText[nAt] == ')')
            break;
        if (sText[nAt] != ',')
            return false;
        ++nAt;
    }
    nPos = nAt + 1;
    sValue = sJoined;
    return true;
}

// The attributes a predicate names, left to right: each "@name=value" group gives one. The
// text between groups (" and ") is skipped, and so are literals that belong to no group.
AttributeList ReadPredicateAttributes(const zelkString& sPredicate)
{
    AttributeList attributes;
    size_t nAt = zelkString::npos;
    size_t nEquals = zelkString::npos;
    size_t nPos = 0;
    while (nPos < sPredicate.length())
    {
        const char ch = sPredicate[nPos];
        if (ch == '@')
        {
            nAt = nPos;
            nEquals = zelkString::npos;
            ++nPos;
        }
        else if (ch == '=' && nAt != zelkString::npos && nEquals == zelkString::npos)
        {
            nEquals = nPos;
            ++nPos;
            zelkString sValue;
            if (ReadAttributeValue(sPredicate, nPos, sValue))
            {
                zelkString sName(sPredicate.substr(nAt + 1, nEquals - nAt - 1));
                sName.Trim(true); // XML names hold no spaces
                attributes.emplace_back(sName, sValue);
            }
            nAt = zelkString::npos;
            nEquals = zelkString::npos;
        }
        else if (IsQuote(ch))
        {
            zelkString sIgnored;
            if (!ReadLiteral(sPredicate, nPos, sIgnored))
                break;
        }
        else
            ++nPos;
    }
    return attributes;
}

// sValue as an XPath literal that selects exactly that text.
zelkString XPathLiteral(const zelkString& sValue)
{
    if (sValue.find('\'') == zelkString::npos)
        return zelkString("'" + sValue + "'");
    if (sValue.find('"') == zelkString::npos)
        return zelkString("\"" + sValue + "\"");
    // Both quotes: the pieces between apostrophes, joined by apostrophes in double quotes.
    std::string strResult = "concat(";
    size_t nStart = 0;
    for (;;)
    {
        const size_t nQuote = sValue.find('\'', nStart);
        strResult += "'" + sValue.substr(nStart, nQuote == zelkString::npos ? zelkString::npos : nQuote - nStart) + "'";
        if (nQuote == zelkString::npos)
            break;
        strResult += ", \"'\", ";
        nStart = nQuote + 1;
    }
    strResult += ")";
    return zelkString(strResult);
}

// "@a='1' and @b='2'" for the attributes of pNode; empty when it has none.
zelkString AttributePredicate(DOMNode* pNode)
{
    zelkString sPredicate;
    DOMNamedNodeMap* pAttributes = pNode->getAttributes();
    if (pAttributes == nullptr)
        return sPredicate;
    for (XMLSize_t i = 0; i < pAttributes->getLength(); ++i)
    {
        DOMNode* pAttribute = pAttributes->item(i);
        if (pAttribute == nullptr)
            continue;
        if (!sPredicate.empty())
            sPredicate += " and ";
        sPredicate += "@" + zelkString(pAttribute->getNodeName()) + "=" +
                      XPathLiteral(zelkString(pAttribute->getNodeValue()));
    }
    return sPredicate;
}

bool HasAttributes(DOMNode* pNode)
{
    DOMNamedNodeMap* pAttributes = pNode->getAttributes();
    return pAttributes != nullptr && pAttributes->getLength() > 0;
}

bool HasElementChildren(DOMNode* pNode)
{
    for (DOMNode* pChild = pNode->getFirstChild(); pChild != nullptr; pChild = pChild->getNextSibling())
    {
        if (pChild->getNodeType() == DOMNode::ELEMENT_NODE)
            return true;
    }
    return false;
}

// Whether an element or attribute of the tree has a namespace, which a path of plain names
// does not select.
bool UsesNamespaces(DOMNode* pRoot)
{
    DOMNode* pNode = pRoot;
    while (pNode != nullptr)
    {
        if (pNode->getNamespaceURI() != nullptr)
            return true;
        if (DOMNamedNodeMap* pAttributes = pNode->getAttributes())
        {
            for (XMLSize_t i = 0; i < pAttributes->getLength(); ++i)
            {
                if (pAttributes->item(i)->getNamespaceURI() != nullptr)
                    return true;
            }
        }
        if (DOMNode* pChild = pNode->getFirstChild())
        {
            pNode = pChild;
            continue;
        }
        while (pNode != pRoot && pNode->getNextSibling() == nullptr)
            pNode = pNode->getParentNode();
        pNode = pNode == pRoot ? nullptr : pNode->getNextSibling();
    }
    return false;
}

} // namespace

// The element children of the merge's targets by name, and by name with each attribute, so
// that the children a path step selects are found without a query or a scan of all siblings.
// An entry is checked when read: an element replaced in place may have lost the attribute.
class FullFunctionXMLDataWrapper::MergeChildIndex
{
public:
    // The children of vParents (in document order) that the step of pMerge selects: its
    // name, no namespace, and each of its attributes with the same value.
    std::vector<DOMElement*> Children(const std::vector<DOMElement*>& vParents, const DOMElement* pMerge)
    {
        std::vector<DOMElement*> vFound;
        DOMNamedNodeMap* pAttributes = pMerge->getAttributes();
        const DOMNode* pFirst = pAttributes != nullptr && pAttributes->getLength() > 0 ? pAttributes->item(0) : nullptr;
        const std::u16string strKey = Key(pMerge->getNodeName(), pFirst);
        for (DOMElement* pParent : vParents)
        {
            const Index& children = IndexOf(pParent);
            const auto found = children.find(strKey);
            if (found == children.end())
                continue;
            for (DOMElement* pChild : found->second)
            {
                if (pChild->getParentNode() == pParent && Matches(pChild, pMerge))
                    vFound.push_back(pChild);
            }
        }
        return vFound;
    }

    // pChild was appended as the last child of pParent.
    void Appended(DOMElement* pParent, DOMElement* pChild)
    {
        const auto found = m_indexes.find(pParent);
        if (found != m_indexes.end())
            Add(found->second, pChild);
    }

    // pParent lost its children.
    void Forget(DOMElement* pParent) { m_indexes.erase(pParent); }

private:
    typedef std::unordered_map<std::u16string, std::vector<DOMElement*>> Index;

    static std::u16string Key(const XMLCh* szName, const DOMNode* pAttribute)
    {
        std::u16string strKey(szName);
        if (pAttribute != nullptr)
        {
            strKey += u'\0';
            strKey += pAttribute->getNodeName();
            strKey += u'\0';
            strKey += pAttribute->getNodeValue();
        }
        return strKey;
    }

    static bool Matches(const DOMElement* pChild, const DOMElement* pMerge)
    {
        if (pChild->getNamespaceURI() != nullptr ||
            !xercesc::XMLString::equals(pChild->getNodeName(), pMerge->getNodeName()))
            return false;
        DOMNamedNodeMap* pAttributes = pMerge->getAttributes();
        for (XMLSize_t i = 0; pAttributes != nullptr && i < pAttributes->getLength(); ++i)
        {
            const DOMNode* pAttribute = pAttributes->item(i);
            const DOMAttr* pHere = pChild->getAttributeNode(pAttribute->getNodeName());
            if (pHere == nullptr || pHere->getNamespaceURI() != nullptr ||
                !xercesc::XMLString::equals(pHere->getValue(), pAttribute->getNodeValue()))
                return false;
        }
        return true;
    }

    static void Add(Index& index, DOMElement* pChild)
    {
        index[Key(pChild->getNodeName(), nullptr)].push_back(pChild);
        DOMNamedNodeMap* pAttributes = pChild->getAttributes();
        for (XMLSize_t i = 0; pAttributes != nullptr && i < pAttributes->getLength(); ++i)
            index[Key(pChild->getNodeName(), pAttributes->item(i))].push_back(pChild);
    }

    const Index& IndexOf(DOMElement* pParent)
    {
        auto found = m_indexes.find(pParent);
        if (found != m_indexes.end())
            return found->second;
        Index& index = m_indexes[pParent];
        for (DOMNode* pChild = pParent->getFirstChild(); pChild != nullptr; pChild = pChild->getNextSibling())
        {
            if (pChild->getNodeType() == DOMNode::ELEMENT_NODE)
                Add(index, static_cast<DOMElement*>(pChild));
        }
        return index;
    }

    std::unordered_map<const DOMNode*, Index> m_indexes;
};

// ---- Construction ----

FullFunctionXMLDataWrapper::FullFunctionXMLDataWrapper(HANDLE heap) : XMLDataWrapper(heap) {}

FullFunctionXMLDataWrapper::FullFunctionXMLDataWrapper(HANDLE heap, bool bReadOnly, LPCTSTR szTemplateName)
    : XMLDataWrapper(heap, bReadOnly, szTemplateName)
{
}

FullFunctionXMLDataWrapper::FullFunctionXMLDataWrapper(HANDLE heap, LPBYTE pData, int nLen)
    : XMLDataWrapper(heap, pData, nLen)
{
}

FullFunctionXMLDataWrapper::FullFunctionXMLDataWrapper(HANDLE heap, LPCTSTR szXMLString, bool bReadOnly)
    : XMLDataWrapper(heap, szXMLString, bReadOnly)
{
}

FullFunctionXMLDataWrapper::FullFunctionXMLDataWrapper(HANDLE heap, DOMNode* newClone)
    : XMLDataWrapper(heap, newClone)
{
}

FullFunctionXMLDataWrapper::~FullFunctionXMLDataWrapper() {}

// ---- Copies ----

XMLDataWrapper* FullFunctionXMLDataWrapper::Clone()
{
    XMLDataWrapper* pCopy = nullptr;
    bool bRethrow = false;
    zelkString sDescription;
    long nErrorCode = 0;
    {
        WrapperLock lock(this);
        try
        {
            ThesselFactory* pFactory = ThesselFactory::GetThesselFactory();
            if (pFactory != nullptr)
                pCopy = pFactory->GetNewFullFunctionXMLDataWrapper(GetRawDOM(TRUE, false));
            if (pCopy != nullptr)
            {
                pCopy->SetDataAccessQuery(GetDataAccessQuery().c_str());
                if (!pCopy->Loaded())
                {
                    delete pCopy;
                    pCopy = nullptr;
                }
            }
        }
        catch (const BaseException& e)
        {
            sDescription.Format("BaseException thrown in FullFunctionXMLDataWrapper::Clone(): %s ",
                                e.m_strDescription.c_str());
            nErrorCode = e.m_error_code;
            bRethrow = true;
        }
        catch (...)
        {
            ThreadCancel::PassOn();
            SetLastError("Unknown exception in Clone");
        }
    }
    if (bRethrow)
    {
        delete pCopy;
        throw BaseException(sDescription, nErrorCode);
    }
    return pCopy;
}

XMLDataWrapper* FullFunctionXMLDataWrapper::Clone(const char* /*sNew: not used*/)
{
    return Clone();
}

// ---- Creating the node a path names ----

bool FullFunctionXMLDataWrapper::CreateDataContentNode(LPCTSTR szXPath)
{
    WrapperLock lock(this);
    try
    {
        if (m_bReadOnly)
        {
            SetLastError("Contained Data is Read Only");
            return false;
        }
        const zelkString sPath(szXPath);
        if (sPath.empty())
            return false;

        // The last predicate and what follows it; a missing bracket counts as the end.
        const size_t nLength = sPath.length();
        size_t nOpen = FindLastOutsideLiterals(sPath, '[');
        size_t nClose = FindLastOutsideLiterals(sPath, ']');
        if (nOpen == zelkString::npos)
            nOpen = nLength;
        if (nClose == zelkString::npos)
            nClose = nLength;

        const zelkString sHead(sPath.substr(0, nOpen));
        zelkString sParentPath;
        zelkString sNodeName;
        const size_t nSlash = FindLastOutsideLiterals(sHead, '/');
        if (nSlash == 0)
            return false; // "/Root": no parent to create under
        if (nSlash != zelkString::npos)
        {
            if (sHead.compare(0, nSlash + 1, "//") == 0)
                sParentPath = sHead; // "//Root": the path names an existing node or nothing
            else
            {
                sParentPath = sHead.substr(0, nSlash);
                sNodeName = sHead.substr(nSlash + 1);
            }
        }

        if (sNodeName.empty())
        {
            if (SelectNode(sParentPath.c_str(), TRUE))
                return true;
            SetLastError("Invalid XPath Query");
            return false;
        }

        zelkString sPredicate;
        if (nOpen < nClose)
            sPredicate = sPath.substr(nOpen + 1, nClose - nOpen - 1);
        zelkString sTailPath;
        if (nClose + 2 < nLength)
            sTailPath = sPath.substr(nClose + 2); // the "/" behind the "]" is skipped

        if (sParentPath.empty())
        {
            SetLastError("Cannot determine Parent node for Create Data Content");
            return false;
        }
        if (FindLastOutsideLiterals(sPredicate, '/') != zelkString::npos)
        {
            SetLastError("Sub Elements in Query String not supported");
            return false;
        }

        zelkString sNodeQuery(sParentPath + "/" + sNodeName);
        if (!sPredicate.empty())
            sNodeQuery += "[" + sPredicate + "]";
        if (SelectNode(sNodeQuery.c_str(), TRUE))
            return RetrieveNode(sTailPath.c_str(), FALSE, true) != nullptr;

        DOMNode* pParent = RetrieveNode(sParentPath.c_str(), TRUE, true);
        if (pParent == nullptr)
        {
            if (sParentPath.find('[') == zelkString::npos)
            {
                SetLastError("Invalid XPath Query - Root Node is Not Correct");
                return false;
            }
            if (!CreateDataContentNode(sParentPath.c_str()))
                return false;
            pParent = RetrieveNode(sParentPath.c_str(), TRUE, true);
            if (pParent == nullptr)
                return false;
        }

        DOMNode* pNewNode = AppendContentElement(pParent, sNodeName, sPredicate);
        if (pNewNode == nullptr)
        {
            SetLastError("Unable to append child in CreateDataContentNode");
            return false;
        }

        if (!sTailPath.empty())
        {
            const zelkString sFullQuery(sParentPath + "/" + sNodeName + "[" + sPredicate + "]");
            if (!SelectNode(sFullQuery.c_str(), TRUE))
                return false;
            DOMNode* pTail = RetrieveNode(sTailPath.c_str(), FALSE, true);
            if (pTail == nullptr)
            {
                zelkString sFullTail;
                sFullTail.Format("%s/%s", sFullQuery.c_str(), sTailPath.c_str());
                CreateDataContentNode(sFullTail.c_str());
                pTail = RetrieveNode(sFullTail.c_str(), TRUE, true);
            }
            return pTail != nullptr;
        }

        pNewNode->appendChild(CreateNewTextNode(zelkString(), m_ActiveDocument.pDOMDocument));
        AfterStructureChange();
        return true;
    }
    catch (const DOMException& e)
    {
        zelkString sError;
        sError.Format("Error in CreateDataContentNode: Err = %d, Desc = %s", static_cast<int>(e.code),
                      zelkString(e.getMessage()).c_str());
        SetLastError(sError);
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        SetLastError("Unknown Error in CreateDataContentNode");
    }
    return false;
}

DOMNode* FullFunctionXMLDataWrapper::AppendContentElement(DOMNode* pParent, const zelkString& sNodeName,
                                                          const zelkString& sPredicate)
{
    WrapperLock lock(this);
    DOMNode* pAppended = nullptr;
    try
    {
        DOMDocument* pDocument = m_ActiveDocument.pDOMDocument;
        DOMElement* pElement = CreateNewElement(sNodeName, pDocument);
        if (pElement != nullptr)
            pAppended = pParent->appendChild(pElement);
        if (pAppended != nullptr && !sPredicate.empty())
        {
            for (const auto& attribute : ReadPredicateAttributes(sPredicate))
            {
                DOMAttr* pAttribute = CreateNewAttribute(attribute.first, pDocument);
                SetAttributeValue(attribute.second, pAttribute);
                pAppended->getAttributes()->setNamedItem(pAttribute);
                zelkAttributeOrder::NoteAdded(pAttribute);
            }
        }
        AfterStructureChange();
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        SetLastError("Unknown Error in internal portion of CreateNewNode");
        // What was appended stays; the Xalan view must show it.
        if (pAppended != nullptr)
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
    }
    return pAppended;
}

// ---- Merging ----

bool FullFunctionXMLDataWrapper::MergeElement(const zelkString& sActiveQuery, DOMNode* pMergeNode)
{
    DocumentLock lock(this);
    bool bResult = false;
    bool bChanged = false;
    std::vector<DOMNode*> vRemoved;
    try
    {
        if (pMergeNode == nullptr)
            return false;
        std::vector<DOMNode*> vTargets;
        if (m_bReadOnly || m_ActiveDocument.pDOMDocument == nullptr || UsesNamespaces(pMergeNode) ||
            pMergeNode->getNodeType() != DOMNode::ELEMENT_NODE || !SelectDOMNodes(sActiveQuery, TRUE, vTargets) ||
            vTargets.empty())
            return MergeElementByPath(sActiveQuery, pMergeNode);
        MergeLevel top;
        for (DOMNode* pTarget : vTargets)
        {
            if (pTarget->getNodeType() == DOMNode::ELEMENT_NODE)
                top.vAt.push_back(static_cast<DOMElement*>(pTarget));
        }
        if (top.vAt.size() != vTargets.size())
            return MergeElementByPath(sActiveQuery, pMergeNode);
        top.pMerge = static_cast<DOMElement*>(pMergeNode);
        MergeChildIndex index;
        bResult = MergeLevelInto(index, top, vRemoved, bChanged);
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        SetLastError("Unknown exception in MergeElement");
    }
    // Once for the whole merge: the view is rebuilt before the next read.
    if (bChanged)
        AfterStructureChange();
    for (DOMNode* pRemoved : vRemoved)
        pRemoved->release();
    return bResult;
}

// The rules of MergeByPath, with each level's targets found among the children of the level
// above instead of by a query, and every change made on the DOM.
bool FullFunctionXMLDataWrapper::MergeLevelInto(MergeChildIndex& index, MergeLevel& level,
                                                std::vector<DOMNode*>& vRemoved, bool& bChanged)
{
    DOMElement* pMerge = level.pMerge;
    const bool bHasAttributes = HasAttributes(pMerge);
    // A missing element with attributes, or without element children, is copied in whole
    // (what its children would make of it is replaced with it).
    if (level.vAt.empty() && (bHasAttributes || !HasElementChildren(pMerge)))
        return AppendMergeCopy(index, level, bChanged);

    bool bChildMerged = false;
    for (DOMNode* pChild = pMerge->getFirstChild(); pChild != nullptr; pChild = pChild->getNextSibling())
    {
        if (pChild->getNodeType() != DOMNode::ELEMENT_NODE)
            continue;
        MergeLevel child;
        child.pMerge = static_cast<DOMElement*>(pChild);
        child.pUp = &level;
        child.vAt = index.Children(level.vAt, child.pMerge);
        if (MergeLevelInto(index, child, vRemoved, bChanged))
            bChildMerged = true;
    }
    if (!bHasAttributes && bChildMerged)
        return true;
    const bool bExists = !level.vAt.empty();
    if (!bHasAttributes && bExists)
        return false;
    if (!bExists)
        return AppendMergeCopy(index, level, bChanged);

    // Replaced in whole, keeping the element itself, so the index stays true.
    DOMElement* pTarget = level.vAt.front();
    DOMDocument* pDocument = m_ActiveDocument.pDOMDocument;
    while (DOMNamedNodeMap* pAttributes = pTarget->getAttributes())
    {
        if (pAttributes->getLength() == 0)
            break;
        vRemoved.push_back(pTarget->removeAttributeNode(static_cast<DOMAttr*>(pAttributes->item(0))));
    }
    while (DOMNode* pOld = pTarget->getFirstChild())
        vRemoved.push_back(pTarget->removeChild(pOld));
    index.Forget(pTarget);
    if (DOMNamedNodeMap* pAttributes = pMerge->getAttributes())
    {
        // In the merged element's order.
        std::vector<const DOMNode*> vOrdered;
        zelkAttributeOrder::InDocumentOrder(zelkAttributeOrder::PlacesOf(pMerge->getOwnerDocument()), pAttributes,
                                            vOrdered);
        for (const DOMNode* pAttribute : vOrdered)
        {
            DOMAttr* pCopy = static_cast<DOMAttr*>(pDocument->importNode(pAttribute, true));
            pTarget->setAttributeNode(pCopy);
            zelkAttributeOrder::NoteAdded(pCopy);
        }
    }
    for (DOMNode* pChild = pMerge->getFirstChild(); pChild != nullptr; pChild = pChild->getNextSibling())
        pTarget->appendChild(zelkCopyTree(pDocument, pChild));
    bChanged = true;
    return true;
}

bool FullFunctionXMLDataWrapper::AppendMergeCopy(MergeChildIndex& index, MergeLevel& level, bool& bChanged)
{
    DOMElement* pParent = EnsureMergeLevel(index, level.pUp, bChanged);
    if (pParent == nullptr)
        return false;
    DOMElement* pCopy = static_cast<DOMElement*>(zelkCopyTree(m_ActiveDocument.pDOMDocument, level.pMerge));
    pParent->appendChild(pCopy);
    index.Appended(pParent, pCopy);
    level.vAt.push_back(pCopy);
    bChanged = true;
    return true;
}

// The first target of the level, made as a plain element (as a path's missing step is made)
// under the level above when there is none. Null for the top level.
DOMElement* FullFunctionXMLDataWrapper::EnsureMergeLevel(MergeChildIndex& index, MergeLevel* pLevel, bool& bChanged)
{
    if (pLevel == nullptr)
        return nullptr;
    if (!pLevel->vAt.empty())
        return pLevel->vAt.front();
    DOMElement* pParent = EnsureMergeLevel(index, pLevel->pUp, bChanged);
    if (pParent == nullptr)
        return nullptr;
    DOMElement* pElement = m_ActiveDocument.pDOMDocument->createElement(pLevel->pMerge->getNodeName());
    pParent->appendChild(pElement);
    index.Appended(pParent, pElement);
    pLevel->vAt.push_back(pElement);
    bChanged = true;
    return pElement;
}

bool FullFunctionXMLDataWrapper::MergeElementByPath(const zelkString& sActiveQuery, DOMNode* pMergeNode)
{
    bool bResult = false;
    try
    {
        if (pMergeNode == nullptr)
            return false;
        const bool bHasAttributes = HasAttributes(pMergeNode);

        bool bChildMerged = false;
        for (DOMNode* pChild = pMergeNode->getFirstChild(); pChild != nullptr; pChild = pChild->getNextSibling())
        {
            if (pChild->getNodeType() != DOMNode::ELEMENT_NODE)
                continue;
            zelkString sName(pChild->getNodeName());
            const zelkString sPredicate = AttributePredicate(pChild);
            if (!sPredicate.empty())
                sName += "[" + sPredicate + "]";
            zelkString sChildQuery;
            sChildQuery.Format("%s/%s", sActiveQuery.c_str(), sName.c_str());
            if (MergeElement(sChildQuery, pChild))
                bChildMerged = true;
        }

        if (!bHasAttributes && bChildMerged)
            return true;
        const bool bExists = NodeExists(sActiveQuery.c_str(), TRUE);
        if (!bHasAttributes && bExists)
            return false;
        // With attributes the element is found by them, or created, and replaced whole.
        if ((!bExists || bChildMerged) && !CreateDataContentNode(sActiveQuery.c_str()))
            return false;
        DOMNode* pTarget = RetrieveNode(sActiveQuery.c_str(), TRUE, true);
        if (pTarget != nullptr)
        {
            ReplaceRawNodeWithXML(pTarget, pMergeNode);
            bResult = true;
        }
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        SetLastError("Unknown exception in MergeElement");
    }
    return bResult;
}

bool FullFunctionXMLDataWrapper::MergeFromFile(LPCTSTR szFile)
{
    WrapperLock lock(this);
    bool bResult = false;
    try
    {
        ThesselFactory* pFactory = ThesselFactory::GetThesselFactory();
        if (pFactory == nullptr)
            return false;
        std::unique_ptr<XMLDataWrapper> pSource(pFactory->GetNewXMLDataWrapper());
        if (!pSource)
            return false;
        if (!pSource->Load(szFile))
        {
            // The caller names the file; the parser's message says what and where.
            SetLastError(pSource->GetLastError());
            return false;
        }
        DOMNode* pRoot = pSource->GetRawDOM(TRUE, false);
        if (pRoot != nullptr)
        {
            zelkString sRootQuery;
            sRootQuery.Format("//%s", zelkString(pRoot->getNodeName()).c_str());
            bResult = MergeElement(sRootQuery, pRoot);
        }
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        SetLastError("Unknown exception in MergeFromFile");
    }
    return bResult;
}

// ---- Inserting many documents ----

DOMNode* FullFunctionXMLDataWrapper::FindOrCreateParent(const zelkString& sPath, zelkString& sCreateError)
{
    if (sPath.empty())
    {
        DOMDocument* pDocument = m_ActiveDocument.pDOMDocument;
        return pDocument != nullptr ? pDocument->getDocumentElement() : nullptr;
    }
    const zelkString sQuery = GetFormattedDataQuery(sPath.c_str(), TRUE);
    if (!NodeExists(sQuery.c_str(), TRUE) && !CreateDataContentNode(sQuery.c_str()))
        sCreateError = GetLastError();
    return GetRawDOM(sQuery.c_str(), TRUE);
}

bool FullFunctionXMLDataWrapper::BulkInsert(LPCTSTR szXPath, std::vector<XMLDataWrapper*>& vData)
{
    WrapperLock lock(this);
    bool bAppended = false;
    try
    {
        SetLastError(zelkString());
        zelkString sCreateError;
        DOMNode* pParent = FindOrCreateParent(zelkString(szXPath), sCreateError);
        if (pParent == nullptr)
        {
            zelkString sError;
            sError.Format("Could Not Create Parent Node: %s", sCreateError.c_str());
            SetLastError(sError);
            return false;
        }
        DOMDocument* pDocument = m_ActiveDocument.pDOMDocument;
        for (XMLDataWrapper* pData : vData)
        {
            if (pData == nullptr || !pData->Loaded())
                continue;
            DOMNode* pRoot = pData->GetRawDOM(TRUE, false);
            DOMNode* pImported = zelkCopyTreeUnder(pDocument, pRoot, pParent);
            if (pImported == nullptr)
                continue;
            pParent->appendChild(pImported);
            bAppended = true;
        }
        AfterStructureChange();
        return true;
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        SetLastError("Unknown exception in MergeElement");
    }
    // What was appended before the failure stays; the Xalan view must show it.
    if (bAppended)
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

bool FullFunctionXMLDataWrapper::BulkInsert(LPCTSTR szXPath, std::vector<FullFunctionXMLDataWrapper*>& vData)
{
    WrapperLock lock(this);
    std::vector<XMLDataWrapper*> vWrappers;
    for (FullFunctionXMLDataWrapper* pData : vData)
    {
        if (pData != nullptr)
            vWrappers.push_back(pData);
    }
    return BulkInsert(szXPath, vWrappers);
}

// ---- Keyed lists ----

namespace
{

// The map's entries in key order, taken under one hold of its lock so that every key stays
// with its own value while other threads change the map.
template <class V>
std::vector<std::pair<zelkString, V>> CopyEntries(SyncMap<zelkString, V>& map)
{
    AutoLock<SyncMutex> lock(&map.m_guardedMap);
    return std::vector<std::pair<zelkString, V>>(map.m_map.begin(), map.m_map.end());
}

} // namespace

template <class V, class MakeElement>
bool FullFunctionXMLDataWrapper::InsertKeyedEntries(LPCTSTR szXPath, SyncMap<zelkString, V>& pMap,
                                                    MakeElement makeElement)
{
    WrapperLock lock(this);
    bool bAdded = false;
    try
    {
        zelkString sCreateError;
        DOMNode* pParent = FindOrCreateParent(zelkString(szXPath), sCreateError);
        if (pParent == nullptr)
        {
            SetLastError("InsertKeyedList: Cannot Find or create Parent node");
            return false;
        }
        DOMDocument* pDocument = m_ActiveDocument.pDOMDocument;
        for (const auto& entry : CopyEntries(pMap))
        {
            DOMElement* pElement = makeElement(entry, pDocument);
            if (pElement == nullptr)
                continue;
            pParent->appendChild(pElement);
            bAdded = true;
        }
        if (bAdded)
            AfterStructureChange();
        return bAdded;
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        SetLastError("Unhandled Exception in InsertKeyedList");
    }
    if (bAdded)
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
    return bAdded;
}

bool FullFunctionXMLDataWrapper::InsertKeyedList(LPCTSTR szXPath, BOOL /*bRoot: always from the root*/,
                                                 SyncMap<zelkString, zelkString>& pMap)
{
    return InsertKeyedEntries(
        szXPath, pMap, [](const std::pair<zelkString, zelkString>& entry, DOMDocument* pDocument) -> DOMElement* {
            if (entry.first.empty() || entry.second.empty())
                return nullptr;
            DOMElement* pElement = CreateNewElement(entry.first, pDocument);
            pElement->appendChild(CreateNewTextNode(entry.second, pDocument));
            return pElement;
        });
}

bool FullFunctionXMLDataWrapper::InsertKeyedList(LPCTSTR szXPath, BOOL /*bRoot: always from the root*/,
                                                 SyncMap<zelkString, FullFunctionXMLDataWrapper*>& pMap)
{
    return InsertKeyedEntries(
        szXPath, pMap,
        [](const std::pair<zelkString, FullFunctionXMLDataWrapper*>& entry, DOMDocument* pDocument) -> DOMElement* {
            FullFunctionXMLDataWrapper* pData = entry.second;
            if (entry.first.empty() || pData == nullptr || !pData->Loaded())
                return nullptr;
            DOMElement* pElement = CreateNewElement(entry.first, pDocument);
            DOMNode* pRoot = pData->GetRawDOM(TRUE, false);
            DOMNode* pImported = zelkCopyTree(pDocument, pRoot);
            if (pElement == nullptr || pImported == nullptr)
                return nullptr;
            pElement->appendChild(pImported);
            return pElement;
        });
}

// ---- The factory's creators of this class ----
// The class operator new fills in the heap handle before the constructor's arguments are
// evaluated; a null block constructs nothing.

FullFunctionXMLDataWrapper* ThesselFactory::GetNewFullFunctionXMLDataWrapper()
{
    return NewOnClassHeap<FullFunctionXMLDataWrapper>();
}

FullFunctionXMLDataWrapper* ThesselFactory::GetNewFullFunctionXMLDataWrapper(bool bReadOnly, LPCTSTR szTemplateName)
{
    return NewOnClassHeap<FullFunctionXMLDataWrapper>(bReadOnly, szTemplateName);
}

FullFunctionXMLDataWrapper* ThesselFactory::GetNewFullFunctionXMLDataWrapper(LPBYTE pData, int nLen)
{
    return NewOnClassHeap<FullFunctionXMLDataWrapper>(pData, nLen);
}

FullFunctionXMLDataWrapper* ThesselFactory::GetNewFullFunctionXMLDataWrapper(LPCTSTR szXMLString, bool bReadOnly)
{
    return NewOnClassHeap<FullFunctionXMLDataWrapper>(szXMLString, bReadOnly);
}

FullFunctionXMLDataWrapper* ThesselFactory::GetNewFullFunctionXMLDataWrapper(DOMNode* newClone)
{
    return NewOnClassHeap<FullFunctionXMLDataWrapper>(newClone);
}
