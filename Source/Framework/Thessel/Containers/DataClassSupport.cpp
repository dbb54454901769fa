// Reaches up to Packets/ only for ThesselFactory, which makes every object of the library.
#include "DataClassSupport.h"

#include <algorithm>
#include <unordered_map>
#include <cstring>
#include <memory>
#include <set>
#include <utility>
#include <vector>

#include <xalanc/XalanDOM/XalanDOMString.hpp>
#include <xalanc/XalanDOM/XalanNamedNodeMap.hpp>
#include <xalanc/XalanDOM/XalanNode.hpp>
#include <xercesc/dom/DOMAttr.hpp>
#include <xercesc/dom/DOMDocument.hpp>
#include <xercesc/dom/DOMException.hpp>
#include <xercesc/dom/DOMImplementation.hpp>
#include <xercesc/dom/DOMElement.hpp>
#include <xercesc/dom/DOMNamedNodeMap.hpp>
#include <xercesc/dom/DOMNode.hpp>
#include <xercesc/util/XMLChar.hpp>
#include <xercesc/util/XMLString.hpp>

#include "EngineText.h"
#include "FullFunctionXMLDataWrapper.h"
#include "SupportFunc.h"
#include "SyncTools.h"
#include "ThesselFactory.h"
#include "ThreadCancel.h"
#include "XMLDataWrapper.h"
#include "XMLMarkup.h"

using ZelkQuor::AutoLock;
using ZelkQuor::SyncMutex;

// ---- ElementLocation ----

DataClassSupport::ElementLocation::ElementLocation(XMLDataWrapper* pData, const zelkString& sName,
                                                   bool bChildContainer, bool bQueryNode)
    : m_pData(pData), m_pElement(nullptr), m_pQueryNode(nullptr)
{
    if (bChildContainer && pData->SingleNodeActive())
    {
        m_sStoredQuery = pData->GetDataAccessQuery();
        m_sQuery = m_sStoredQuery + "/" + sName;
        if (bQueryNode)
            m_pQueryNode = pData->GetActiveQueryNode("", 0);
        else
            m_pElement = pData->GetRawDOM(0, false);
    }
    else
    {
        m_sQuery = "//" + sName;
        if (bQueryNode)
            m_pQueryNode = pData->GetActiveQueryNode(m_sQuery.c_str(), 1);
        else
            m_pElement = pData->GetRawDOM(m_sQuery.c_str(), 1);
    }
    pData->SetDataAccessQuery(m_sQuery.c_str());
    Reactivate();
}

bool DataClassSupport::ElementLocation::Found() const
{
    return m_pElement != nullptr || m_pQueryNode != nullptr;
}

const zelkString& DataClassSupport::ElementLocation::Query() const
{
    return m_sQuery;
}

void DataClassSupport::ElementLocation::Reactivate()
{
    if (m_pElement != nullptr)
        m_pData->SetActiveNodeFromDOM(m_pElement);
    else if (m_pQueryNode != nullptr)
        m_pData->SetActiveNodeFromQueryNode(m_pQueryNode);
}

void DataClassSupport::ElementLocation::RestoreStoredQuery()
{
    if (!m_sStoredQuery.empty())
        m_pData->SetDataAccessQuery(m_sStoredQuery.c_str());
}

// ---- DumpElement ----

DataClassSupport::DumpElement::DumpElement(FullFunctionXMLDataWrapper* pOutput, xercesc::DOMNode* pParentNode,
                                           const zelkString& sName)
    : m_pDocument(pOutput->GetContainedDocument()), m_pParent(pParentNode), m_pElement(nullptr), m_bNew(true)
{
    if (m_pDocument == nullptr)
        return;
    if (m_pParent == nullptr)
    {
        m_pParent = pOutput->GetRawDOM(1, false);
        if (m_pParent != nullptr && XMLDataWrapper::zelkStringFromXMLCh(m_pParent->getNodeName()) == sName)
        {
            m_pElement = m_pParent;
            m_bNew = false;
            return;
        }
    }
    m_pElement = XMLDataWrapper::CreateNewElement(sName, m_pDocument);
}

xercesc::DOMNode* DataClassSupport::DumpElement::Node() const
{
    return m_pElement;
}

xercesc::DOMDocument* DataClassSupport::DumpElement::Document() const
{
    return m_pDocument;
}

void DataClassSupport::DumpElement::SetAttributes(ParameterList& list)
{
    xercesc::DOMNamedNodeMap* pAttributes = m_pElement->getAttributes();
    for (unsigned int i = 0; i < list.size(); ++i)
    {
        const ParameterList::ParameterDataType* pRow = list.ItemData(i);
        const zelkString sName(pRow->ElementName);
        const zelkString sValue(pRow->strValue);
        xercesc::DOMNode* pAttribute = nullptr;
        if (pAttributes != nullptr)
        {
            const zelkEngineText name(sName);
            pAttribute = pAttributes->getNamedItem(name.Get());
        }
        if (pAttribute != nullptr)
        {
            XMLDataWrapper::SetAttributeValue(sValue, pAttribute);
            continue;
        }
        xercesc::DOMAttr* pNew = XMLDataWrapper::CreateNewAttribute(sName, m_pDocument);
        XMLDataWrapper::SetAttributeValue(sValue, pNew);
        static_cast<xercesc::DOMElement*>(m_pElement)->setAttributeNode(pNew);
    }
}

xercesc::DOMNode* DataClassSupport::DumpElement::Finish()
{
    if (m_bNew && m_pParent != nullptr)
        m_pParent->appendChild(m_pElement);
    return m_pElement;
}

// ---- Names and queries ----

zelkString DataClassSupport::NodeName(xalanc::XalanNode* pNode)
{
    return XMLDataWrapper::zelkStringFromXalanDOMChar(pNode->getNodeName().c_str());
}

zelkString DataClassSupport::ElementPredicate(xalanc::XalanNode* pElement, std::initializer_list<const char*> names,
                                              zelkString (*Quote)(const zelkString&))
{
    const xalanc::XalanNamedNodeMap* pAttributes = pElement->getAttributes();
    return ElementPredicateOf(names, Quote, [pAttributes](const char* szName, zelkString& sValue) {
        xalanc::XalanNode* pAttribute = XMLDataWrapper::FindAttribute(pAttributes, szName);
        if (pAttribute == nullptr)
            return false;
        // The raw value: the document's own text, not the trimmed one a read returns.
        sValue = XMLDataWrapper::zelkStringFromXalanDOMChar(pAttribute->getNodeValue().c_str());
        return true;
    });
}

void DataClassSupport::AppendPredicateStep(zelkString& sPredicate, const char* szName, const zelkString* pValue,
                                           zelkString (*Quote)(const zelkString&))
{
    // Each piece appended by its length, the name measured once.
    const size_t nName = std::strlen(szName);
    if (!sPredicate.empty())
        sPredicate.append(" and ", 5);
    if (pValue != nullptr)
    {
        sPredicate.push_back('@');
        sPredicate.append(szName, nName);
        sPredicate.push_back('=');
        sPredicate.append(Quote(*pValue));
        sPredicate.push_back(' ');
    }
    else
    {
        sPredicate.append("not(@", 5);
        sPredicate.append(szName, nName);
        sPredicate.append(") ", 2);
    }
}

zelkString DataClassSupport::UpdateQuery(const char* szName, const zelkString& sPredicate)
{
    if (sPredicate.empty())
        return zelkString(szName);
    return zelkString(szName) + "[" + sPredicate + "]";
}

zelkString DataClassSupport::DumpQuery(const zelkString& sParentQuery, const zelkString& sName, int QueryPos)
{
    zelkString sQuery;
    if (sParentQuery.empty())
        sQuery.Format("//%s", sName.c_str());
    else if (QueryPos < 0)
        sQuery.Format("%s/%s", sParentQuery.c_str(), sName.c_str());
    else
        sQuery.Format("%s/%s[%d]", sParentQuery.c_str(), sName.c_str(), QueryPos);
    return sQuery;
}

xercesc::DOMNode* DataClassSupport::RetrieveDumpElement(FullFunctionXMLDataWrapper* pOutput, const zelkString& sQuery,
                                                        bool bCreateFromQuery)
{
    xercesc::DOMNode* pElement = pOutput->RetrieveNode(sQuery.c_str(), 1, true);
    if (pElement == nullptr && bCreateFromQuery)
    {
        pOutput->CreateDataContentNode(sQuery.c_str());
        pElement = pOutput->RetrieveNode(sQuery.c_str(), 1, true);
    }
    return pElement;
}

bool DataClassSupport::AppendText(FullFunctionXMLDataWrapper* pOutput, xercesc::DOMNode* pElement, const char* szName,
                                  const zelkString& sValue)
{
    return pOutput->AppendDataToRawNode(pElement, szName, sValue.c_str(), true);
}

// ---- Copies and lists ----

namespace
{

// The document of source's members that BuildAndReturnDataContent makes, built on an element
// made with DOM calls in the wrapper's own document instead of parsed from its text or
// copied from another document: a parse, even of an empty element, costs more than the
// whole copy of a small object. The document is the copy's own
// afterwards. Null when none can be made; bNameRefused when that is because no element can
// have the container's name.
std::unique_ptr<XMLDataWrapper> MembersDocument(TypedDataContainer& source, bool& bNameRefused)
{
    bNameRefused = false;
    ThesselFactory* pFactory = ThesselFactory::GetThesselFactory();
    if (pFactory == nullptr)
        return nullptr;
    // A wrapper without a support until its element is made in a document of its own.
    std::unique_ptr<FullFunctionXMLDataWrapper> pOutput(
        pFactory->GetNewFullFunctionXMLDataWrapper(static_cast<xercesc::DOMNode*>(nullptr)));
    if (pOutput != nullptr && !pOutput->LoadNewElement(source.GetContainerName()))
    {
        bNameRefused = true;
        return nullptr;
    }
    if (pOutput == nullptr || !pOutput->Loaded())
        return nullptr;
    try
    {
        xercesc::DOMNode* pElement = nullptr;
        if (!source.DumpMergeContentsII(nullptr, pOutput.get(), pElement, true))
            return nullptr;
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        // As BuildAndReturnDataContent: what was dumped before the failure is copied.
    }
    // The document becomes a copy's own: it reads and is addressed as a fresh copy of it
    // would be, through a view of all that the dump wrote.
    try
    {
        pOutput->ReleaseAllLists();
        pOutput->InitializeNodeList();
        pOutput->InitializeSingleNode(nullptr, "");
        pOutput->SetDataAccessQuery("");
        pOutput->RebuildDocumentWrapper();
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        return nullptr;
    }
    return std::unique_ptr<XMLDataWrapper>(pOutput.release());
}

} // namespace

// ---- DataTextWriter ----

namespace
{

bool IsAscii(const char* szText)
{
    for (const char* p = szText; *p != 0; ++p)
    {
        if (static_cast<unsigned char>(*p) >= 0x80)
            return false;
    }
    return true;
}

// sText as the DOM's writer writes the UTF-16 form the dump makes of it.
bool AppendText(std::string& strOut, const zelkString& sText, XMLMarkup::Context eContext)
{
    if (IsAscii(sText.c_str()))
        return XMLMarkup::AppendEscapedAscii(strOut, sText.c_str(), eContext);
    const zelkEngineText wide(sText);
    return XMLMarkup::AppendEscaped(strOut, wide.Get(), eContext);
}

// The order in which the DOM keeps an element's attributes: by the UTF-16 code units of
// their names.
// bLeftAscii and bRightAscii: whether each name is ASCII, asked once by the caller.
bool NameBefore(const char* szLeft, bool bLeftAscii, const char* szRight, bool bRightAscii)
{
    if (bLeftAscii && bRightAscii)
        return std::strcmp(szLeft, szRight) < 0;
    const zelkEngineText left{zelkString(szLeft)};
    const zelkEngineText right{zelkString(szRight)};
    return xercesc::XMLString::compareString(left.Get(), right.Get()) < 0;
}

} // namespace

DataTextWriter::MembersWriter DataTextWriter::Members(const std::type_info& type)
{
    const unsigned long nGeneration = DataTextRegistration::Generation();
    if (nGeneration != m_nGeneration)
    {
        m_known.clear();
        m_literals.clear();
        m_orders.clear();
        m_nGeneration = nGeneration;
    }
    // By address only: an entry is never read through a type of a library gone since.
    for (const auto& known : m_known)
    {
        if (known.first == &type)
            return known.second;
    }
    const MembersWriter members = DataTextRegistration::Find(type);
    m_known.emplace_back(&type, members);
    return members;
}

bool DataTextWriter::Write(TypedDataContainer& object, bool bMergeAttributes, std::string& strText)
{
    const size_t nBefore = strText.size();
    strText.reserve(nBefore + 256);
    m_pOut = &strText;
    m_bMergeAttributes = bMergeAttributes;
    bool bWritten = false;
    try
    {
        bWritten = Child(object);
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        bWritten = false;
    }
    m_pOut = nullptr;
    if (!bWritten)
        strText.resize(nBefore);
    return bWritten;
}

// How the dump's document takes a name: refused (no element or attribute can have it), or
// written as it is (ASCII) or through its UTF-16 form.
DataTextWriter::NameForm DataTextWriter::FormOf(const char* szName)
{
    const zelkString sName(szName);
    const zelkEngineText name(sName);
    if (name.Get() == nullptr || !xercesc::XMLChar1_0::isValidName(name.Get()))
        return NameForm::Refused;
    return IsAscii(szName) ? NameForm::Ascii : NameForm::Wide;
}

DataTextWriter::NameText DataTextWriter::TextOf(const char* szName)
{
    NameText name;
    name.eForm = FormOf(szName);
    std::string strName;
    if (name.eForm == NameForm::Ascii)
        strName = szName;
    else if (name.eForm != NameForm::Wide || !AppendText(strName, zelkString(szName), XMLMarkup::Context::Raw))
    {
        name.eForm = NameForm::Refused;
        return name;
    }
    name.strOpen = '<' + strName;
    name.strClose = "</" + strName + '>';
    name.strAttribute = ' ' + strName + "=\"";
    return name;
}

const DataTextWriter::NameText& DataTextWriter::ContainerName(const zelkString& sName)
{
    const auto found = m_names.find(sName);
    if (found != m_names.end())
        return found->second;
    return m_names.emplace(sName, TextOf(sName.c_str())).first->second;
}

const DataTextWriter::NameText& DataTextWriter::LiteralName(const char* szName)
{
    // By address: the generated classes' names, which live as long as their library; the
    // answers go with any library's coming or going (see Members).
    const auto found = m_literals.find(szName);
    if (found != m_literals.end())
        return found->second;
    return m_literals.emplace(szName, TextOf(szName)).first->second;
}

// A name the dump's document takes needs no escape: its texts are written as made.
bool DataTextWriter::AppendAttribute(const NameText& name, const zelkString& sValue)
{
    if (name.eForm == NameForm::Refused)
        return false;
    m_pOut->append(name.strAttribute);
    if (!sValue.empty() && !AppendText(*m_pOut, sValue, XMLMarkup::Context::Attribute))
        return false;
    *m_pOut += '"';
    return true;
}

// Ends the element whose start tag ended at nOpened (the length of the text then): one
// with nothing written under it is closed in its start tag, as the DOM's writer does.
void DataTextWriter::Close(const NameText& name, size_t nOpened)
{
    if (m_pOut->size() == nOpened)
    {
        m_pOut->back() = '/';
        *m_pOut += '>';
        return;
    }
    m_pOut->append(name.strClose);
}

bool DataTextWriter::Text(const char* szName, const zelkString& sValue, const char* szAttribute,
                          const zelkString& sAttributeValue)
{
    const NameText& name = LiteralName(szName);
    if (name.eForm == NameForm::Refused)
        return false;
    m_pOut->append(name.strOpen);
    if (szAttribute != nullptr && *szAttribute != 0 && !AppendAttribute(LiteralName(szAttribute), sAttributeValue))
        return false;
    // The element always holds its text node, an empty one too: never closed in its tag.
    *m_pOut += '>';
    if (!AppendText(*m_pOut, sValue, XMLMarkup::Context::Text))
        return false;
    Close(name, std::string::npos);
    return true;
}

bool DataTextWriter::CData(const char* szName, const zelkString& sValue)
{
    const NameText& name = LiteralName(szName);
    if (name.eForm == NameForm::Refused)
        return false;
    m_pOut->append(name.strOpen);
    *m_pOut += '>';
    const zelkEngineText value(sValue);
    if (!XMLMarkup::AppendCDataSection(*m_pOut, value.Get()))
        return false;
    Close(name, std::string::npos);
    return true;
}

void DataTextWriter::Attribute(const char* szName, const char* szValue)
{
    if (szValue == nullptr)
        return;
    if (m_pFollowing != nullptr)
    {
        // The element's class gives its attributes as the last element of its class did:
        // each value goes to the place its name took then.
        if (m_nCall < m_pFollowing->calls.size() && m_pFollowing->calls[m_nCall].szName == szName)
        {
            const AttributeCall& call = m_pFollowing->calls[m_nCall++];
            SortedAttribute& attribute = m_attributes[call.nPlace];
            attribute.szName = szName;
            // The place mostly holds the value already (an empty one, say): kept, not made again.
            if (std::strcmp(attribute.sValue.c_str(), szValue) != 0)
                attribute.sValue = szValue;
            attribute.bAscii = call.bAscii;
            attribute.pName = call.pName;
            return;
        }
        LeaveOrder();
    }
    SortAttribute(szName, szValue);
}

void DataTextWriter::SortAttribute(const char* szName, const char* szValue)
{
    m_calls.push_back(szName);
    // As the dump's element holds them: one attribute of each name, with the value it was
    // given last, in the order of their names. Whether a name is ASCII is asked once, not
    // at each comparison.
    const bool bAscii = IsAscii(szName);
    size_t nPlace = 0;
    while (nPlace < m_nAttributes &&
           NameBefore(m_attributes[nPlace].szName, m_attributes[nPlace].bAscii, szName, bAscii))
        ++nPlace;
    if (nPlace < m_nAttributes && std::strcmp(m_attributes[nPlace].szName, szName) == 0)
    {
        m_attributes[nPlace].sValue = szValue;
        return;
    }
    if (m_nAttributes == m_attributes.size())
        m_attributes.emplace_back();
    // Moved up one place, the texts keep their room: none is made again.
    for (size_t i = m_nAttributes; i > nPlace; --i)
        std::swap(m_attributes[i], m_attributes[i - 1]);
    ++m_nAttributes;
    SortedAttribute& attribute = m_attributes[nPlace];
    attribute.szName = szName;
    attribute.sValue = szValue;
    attribute.bAscii = bAscii;
    attribute.pName = &LiteralName(szName);
}

void DataTextWriter::BeginAttributes(MembersWriter members)
{
    m_nAttributes = 0;
    m_calls.clear();
    m_nCall = 0;
    m_pFollowing = nullptr;
    for (AttributeOrder& order : m_orders)
    {
        if (order.members == members)
        {
            m_pFollowing = &order;
            if (m_attributes.size() < order.nAttributes)
                m_attributes.resize(order.nAttributes);
            break;
        }
    }
}

void DataTextWriter::LeaveOrder()
{
    // The attributes given so far, in the order they came, are sorted as they would have
    // been: a name given twice holds its last value in its place.
    std::vector<std::pair<const char*, zelkString>> vGiven;
    for (size_t i = 0; i < m_nCall; ++i)
    {
        const AttributeCall& call = m_pFollowing->calls[i];
        vGiven.emplace_back(call.szName, m_attributes[call.nPlace].sValue);
    }
    m_pFollowing = nullptr;
    m_nAttributes = 0;
    m_calls.clear();
    for (const auto& given : vGiven)
        SortAttribute(given.first, given.second.c_str());
}

void DataTextWriter::EndAttributes(MembersWriter members)
{
    if (m_pFollowing != nullptr)
    {
        if (m_nCall == m_pFollowing->calls.size())
        {
            m_nAttributes = m_pFollowing->nAttributes;
            m_pFollowing = nullptr;
            return;
        }
        LeaveOrder();
    }
    // Learnt for the next element of the class: where each name given went.
    AttributeOrder* pOrder = nullptr;
    for (AttributeOrder& order : m_orders)
    {
        if (order.members == members)
            pOrder = &order;
    }
    if (pOrder == nullptr)
    {
        m_orders.emplace_back();
        pOrder = &m_orders.back();
        pOrder->members = members;
    }
    pOrder->nAttributes = m_nAttributes;
    pOrder->calls.clear();
    for (const char* szName : m_calls)
    {
        size_t nPlace = 0;
        while (nPlace < m_nAttributes && m_attributes[nPlace].szName != szName &&
               std::strcmp(m_attributes[nPlace].szName, szName) != 0)
            ++nPlace;
        const bool bPlaced = nPlace < m_nAttributes;
        pOrder->calls.push_back({szName, nPlace, bPlaced && m_attributes[nPlace].bAscii,
                                 bPlaced ? m_attributes[nPlace].pName : &LiteralName(szName)});
    }
    m_calls.clear();
}

bool DataTextWriter::Child(TypedDataContainer& child)
{
    const MembersWriter members = Members(typeid(child));
    if (members == nullptr)
        return false;
    const zelkString sName = child.GetContainerName();
    // The attributes are used up before the members' step, so a child's element reuses
    // the list.
    BeginAttributes(members);
    m_eStep = Attributes;
    const bool bAttributes = members(child, *this);
    m_eStep = Content;
    if (!bAttributes)
    {
        m_pFollowing = nullptr;
        return false;
    }
    if (m_bMergeAttributes)
    {
        // As GetPLMergeAttributes gives them.
        Attribute("FeatureID", child.m_sFeatureID.c_str());
        if (child.m_bMerged)
            Attribute("Merged", "Yes");
    }
    EndAttributes(members);
    const NameText& name = ContainerName(sName);
    if (name.eForm == NameForm::Refused)
        return false;
    m_pOut->append(name.strOpen);
    for (size_t i = 0; i < m_nAttributes; ++i)
    {
        const SortedAttribute& attribute = m_attributes[i];
        if (!AppendAttribute(*attribute.pName, attribute.sValue))
            return false;
    }
    *m_pOut += '>';
    const size_t nOpened = m_pOut->size();
    if (!members(child, *this))
        return false;
    Close(name, nOpened);
    return true;
}

// ---- DataContentWriter ----

namespace
{

// The scratch document is made again after this many objects, which frees the nodes of
// their dumps.
const int kWritesPerScratch = 512;

} // namespace

DataContentWriter::DataContentWriter() = default;

DataContentWriter::~DataContentWriter() = default;

bool DataContentWriter::NameAccepted(const zelkString& sName)
{
    const auto found = m_names.find(sName);
    if (found != m_names.end())
        return found->second;
    // As MembersDocument makes the document element: namespace-aware, as the parser does.
    bool bAccepted = true;
    xercesc::DOMDocument* pScratch = xercesc::DOMImplementation::getImplementation()->createDocument();
    try
    {
        const zelkStringToWideChar name(sName);
        pScratch->createElementNS(nullptr, name.GetReadOnlyBuffer());
    }
    catch (const xercesc::DOMException&)
    {
        bAccepted = false;
    }
    catch (...)
    {
        pScratch->release();
        throw;
    }
    pScratch->release();
    m_names[sName] = bAccepted;
    return bAccepted;
}

bool DataContentWriter::WriteMembers(TypedDataContainer& source, std::string& strText)
{
    strText.clear();
    try
    {
        return NameAccepted(source.GetContainerName()) && m_text.Write(source, true, strText);
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        strText.clear();
        return false;
    }
}

bool DataContentWriter::Write(TypedDataContainer& source, std::string& strText)
{
    strText.clear();
    try
    {
        if (!NameAccepted(source.GetContainerName()))
            return false;
        if (m_text.Write(source, true, strText))
            return true;
        if (m_pScratch != nullptr && m_nWritten >= kWritesPerScratch)
            m_pScratch.reset();
        if (m_pScratch == nullptr)
        {
            ThesselFactory* pFactory = ThesselFactory::GetThesselFactory();
            if (pFactory == nullptr)
                return false;
            xercesc::DOMDocument* pDocument = xercesc::DOMImplementation::getImplementation()->createDocument();
            try
            {
                const zelkStringToWideChar name(zelkString("Content"));
                m_pScratch.reset(
                    pFactory->GetNewFullFunctionXMLDataWrapper(pDocument->createElementNS(nullptr, name.GetReadOnlyBuffer())));
            }
            catch (...)
            {
                pDocument->release();
                throw;
            }
            pDocument->release();
            m_nWritten = 0;
        }
        xercesc::DOMDocument* pDocument = m_pScratch->Loaded() ? m_pScratch->GetContainedDocument() : nullptr;
        xercesc::DOMElement* pRoot = pDocument != nullptr ? pDocument->getDocumentElement() : nullptr;
        if (pRoot == nullptr)
            return false;
        ++m_nWritten;
        xercesc::DOMNode* pElement = nullptr;
        const bool bDumped = source.DumpMergeContentsII(pRoot, m_pScratch.get(), pElement, true);
        // What the dump left under the root goes, whatever the dump's result.
        bool bWritten = bDumped && pElement != nullptr && pElement->getParentNode() == pRoot &&
                        XMLMarkup::AppendElementText(strText, pElement);
        // Taken out, not released: releasing a node costs more than its memory is worth
        // until the scratch document goes.
        while (xercesc::DOMNode* pChild = pRoot->getFirstChild())
            pRoot->removeChild(pChild);
        if (!bWritten)
            strText.clear();
        return bWritten;
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        strText.clear();
        return false;
    }
}

namespace
{

thread_local bool t_bDeferCopy = false;

// The room a thread's copy text keeps between copies.
constexpr size_t kKeptTextRoom = 4096;

} // namespace

DataClassSupport::DeferredCopyScope::DeferredCopyScope() : m_bWas(t_bDeferCopy)
{
    t_bDeferCopy = true;
}

DataClassSupport::DeferredCopyScope::~DeferredCopyScope()
{
    t_bDeferCopy = m_bWas;
}

void DataClassSupport::LoadCopy(TypedDataContainer& source, TypedDataContainer& copy, XMLDataWrapper* pOwnDocument,
                                ValueLookupBase* pLookup)
{
    // Only the copy the scope was opened for; a copy made while it is filled is complete.
    const bool bDefer = t_bDeferCopy;
    t_bDeferCopy = false;
    if (source.m_pPendingDocument != nullptr)
    {
        source.Complete();
        pOwnDocument = source.m_ContainedData;
    }
    if (source.m_pPendingCopy != nullptr)
    {
        if (bDefer)
        {
            copy.m_pPendingCopy.reset(new std::string(*source.m_pPendingCopy));
            return;
        }
        source.Complete();
        pOwnDocument = source.m_ContainedData;
    }
    if (bDefer && pOwnDocument == nullptr && pLookup == nullptr)
    {
        // One writer a thread keeps the names it accepted, and its text keeps its room: the
        // copy's own text is a block of its length, not of the writer's room. The copy is
        // usually let go of on another thread, and blocks that cross threads in one size go
        // through the allocator's slow path each time.
        thread_local DataContentWriter t_writer;
        thread_local std::string t_text;
        const bool bWritten = t_writer.WriteMembers(source, t_text);
        if (bWritten)
            copy.m_pPendingCopy.reset(new std::string(t_text));
        // A large object's text does not keep its room for the thread's life.
        if (t_text.capacity() > kKeptTextRoom)
            std::string().swap(t_text);
        if (bWritten)
            return;
    }
    if (pOwnDocument != nullptr)
    {
        copy.LoadFromDataPacket(pLookup, pOwnDocument, false);
        return;
    }
    bool bNameRefused = false;
    std::unique_ptr<XMLDataWrapper> pContent(MembersDocument(source, bNameRefused));
    // The members' document is made for the copy alone: it becomes the copy's own instead
    // of being copied once more. A name no element can have leaves the copy as a document
    // that did not parse does.
    if (pContent)
        copy.LoadOwnDocument(pLookup, pContent.release());
    else if (bNameRefused)
        copy.LoadFromDataPacket(pLookup, nullptr, false);
}

namespace
{

void DeleteEach(const std::set<TypedDataContainer*>& entries)
{
    for (TypedDataContainer* pEntry : entries)
    {
        try
        {
            delete pEntry;
        }
        catch (...)
        {
            ThreadCancel::PassOn();
        }
    }
}

// Deletes every entry the list or the mappings hold, each once, and empties the list.
template <typename Mappings>
void DeleteListedAndMapped(TypedDataContainer::ContainerVector& list, const Mappings& mappings)
{
    std::set<TypedDataContainer*> entries(list.begin(), list.end());
    for (const auto& mapping : mappings)
        entries.insert(mapping.second);
    list.clear();
    entries.erase(nullptr);
    DeleteEach(entries);
}

} // namespace

void DataClassSupport::DeleteEntries(TypedDataContainer::ContainerMap& map, TypedDataContainer::ContainerVector& list)
{
    TypedDataContainer::ContainerMap::Map mappings;
    if (TypedDataContainer::ContainerMap::Held* pHeld = map.Existing())
    {
        AutoLock<SyncMutex> lock(&pHeld->m_guardedMap);
        mappings.swap(pHeld->m_map);
    }
    // Most lists of a container that goes are empty: nothing to gather or delete.
    if (list.empty() && mappings.empty())
        return;
    DeleteListedAndMapped(list, mappings);
}

void DataClassSupport::DeleteEntriesOfDestroyed(TypedDataContainer::ContainerMap& map,
                                                TypedDataContainer::ContainerVector& list)
{
    TypedDataContainer::ContainerMap::Held* pHeld = map.Existing();
    if (list.empty() && (pHeld == nullptr || pHeld->m_map.empty()))
        return;
    TypedDataContainer::ContainerMap::Map mappings;
    if (pHeld != nullptr)
        mappings.swap(pHeld->m_map);
    DeleteListedAndMapped(list, mappings);
}

void DataClassSupport::DeleteEntries(TypedDataContainer::ContainerVector& list)
{
    std::set<TypedDataContainer*> entries(list.begin(), list.end());
    list.clear();
    entries.erase(nullptr);
    DeleteEach(entries);
}

void DataClassSupport::EraseFromList(TypedDataContainer::ContainerVector& list, TypedDataContainer* pEntry)
{
    list.erase(std::remove(list.begin(), list.end(), pEntry), list.end());
}

void DataClassSupport::EraseMappingsOf(TypedDataContainer::ContainerMap& map, TypedDataContainer* pEntry)
{
    TypedDataContainer::ContainerMap::Held* pHeld = map.Existing();
    if (pHeld == nullptr)
        return;
    AutoLock<SyncMutex> lock(&pHeld->m_guardedMap);
    for (auto it = pHeld->m_map.begin(); it != pHeld->m_map.end();)
    {
        if (it->second == pEntry)
            it = pHeld->m_map.erase(it);
        else
            ++it;
    }
}

// ---- Keyed texts ----

zelkString DataClassSupport::TextItemQuery(const char* szName, const char* szKeyAttribute, const zelkString& sKey,
                                           bool bByPosition, zelkString (*Quote)(const zelkString&))
{
    zelkString sQuery(szName);
    const bool bPosition = !sKey.empty() && sKey.find_first_not_of("0123456789") == std::string::npos &&
                           sKey[0] != '0' && sKey.size() < 10;
    if (bByPosition && bPosition)
        return sQuery + "[" + sKey + "]";
    return sQuery + "[@" + szKeyAttribute + "=" + Quote(sKey) + "]";
}

zelkString DataClassSupport::IntegerKey(const zelkString& sText)
{
    return SupportFunc::GetStrValue(SupportFunc::GetIntValue(sText));
}

bool DataClassSupport::AddText(TypedDataContainer::SimpleMap& map, TypedDataContainer::SimpleVector& list,
                               const zelkString& sValue, const zelkString& sKey)
{
    TypedDataContainer::SimpleDataContainer* pHeld = nullptr;
    if (map.getValue(sKey, pHeld))
        return false;
    TypedDataContainer::SimpleDataContainer* pText = new TypedDataContainer::SimpleDataContainer();
    pText->ElementName = sKey;
    pText->dcType = ParameterList::dcString;
    pText->strValue = sValue;
    map.setValue(sKey, pText);
    list.push_back(pText);
    return true;
}

void DataClassSupport::DeleteTexts(TypedDataContainer::SimpleMap& map, TypedDataContainer::SimpleVector& list)
{
    std::set<TypedDataContainer::SimpleDataContainer*> texts(list.begin(), list.end());
    if (TypedDataContainer::SimpleMap::Held* pHeld = map.Existing())
    {
        AutoLock<SyncMutex> lock(&pHeld->m_guardedMap);
        for (const auto& mapping : pHeld->m_map)
            texts.insert(mapping.second);
        pHeld->m_map.clear();
    }
    list.clear();
    texts.erase(nullptr);
    for (TypedDataContainer::SimpleDataContainer* pText : texts)
        delete pText;
}
