// Generated from Descriptions/StructureTransformTypes.txt by Tools/Generator/generate.py: change the
// description and run the generator again rather than editing this file.
#include "StructureDataType.h"

#include <memory>
#include <xalanc/XalanDOM/XalanNode.hpp>

#include "DataClassSupport.h"
#include "DataEventReader.h"
#include "FullFunctionXMLDataWrapper.h"
#include "SupportFunc.h"
#include "SyncTools.h"
#include "ThreadCancel.h"
#include "XMLDataWrapper.h"

// StructureDataType

StructureDataType::StructureDataType(bool bBuildFromScratch)
    : StructureDataType(bBuildFromScratch, "StructureData")
{
}

// The one-argument constructor delegates here, so the starting values stand in one place. The
// flags and m_Size have no default of their own and would be indeterminate if left out of this
// list, while the strings, the map and the list construct themselves.
StructureDataType::StructureDataType(bool bBuildFromScratch, const char* szContainerName)
    : TypedDataContainer(bBuildFromScratch, szContainerName), m_bAutoFillTypeInfo(false), m_Size(0),
      m_Complex(false), m_Enum(false)
{
}

StructureDataType::~StructureDataType()
{
    // The texts are held by raw pointer, so they have to be released by hand. Inside a destructor
    // the virtual call resolves to this class's ClearDoc, so an override in a derived class does
    // not run here.
    ClearDoc();
}

zelkString StructureDataType::GetElementPredicate()
{
    // The remembered text wins over the current values. An element read with Name "A" is still
    // looked up as "A" after SetName("B"), because the document holds "A" until
    // UpdateContainedData writes the new name back.
    return m_pElementPredicate == nullptr || m_pElementPredicate->empty() ? GetAttributeList()
                                                                        : *m_pElementPredicate;
}

void StructureDataType::ReleaseDocumentReference(XMLDataWrapper* pData)
{
    // Only an entry that borrows its parent's document forgets it. An object that is not a child
    // keeps its pointer even when it equals pData, and the members read from the document stay as
    // they are in both cases.
    if (m_bChildContainer && m_ContainedData == pData)
        m_ContainedData = nullptr;
}

zelkString StructureDataType::GetBaseType()
{
    return "StructureDataType";
}

void StructureDataType::GetProperties(ParameterList& pList)
{
    // Each value goes in as text, the number and the two flags included. The Doc texts are left
    // out because this list holds one value for each name, and Doc can repeat.
    pList.Add(m_Type.c_str(), ParameterList::dcString, "Type", false);
    pList.Add(SupportFunc::GetStrValue(m_Size).c_str(), ParameterList::dcString, "Size", false);
    pList.Add(m_DataType.c_str(), ParameterList::dcString, "DataType", false);
    pList.Add(m_Default.c_str(), ParameterList::dcString, "Default", false);
    pList.Add(m_CodePage.c_str(), ParameterList::dcString, "CodePage", false);
    pList.Add(m_Name.c_str(), ParameterList::dcString, "Name", false);
    pList.Add(SupportFunc::GetStrValue(m_Complex).c_str(), ParameterList::dcString, "Complex", false);
    pList.Add(SupportFunc::GetStrValue(m_Enum).c_str(), ParameterList::dcString, "Enum", false);
}

// Lays the values of another document over the current ones: a node that is present replaces its
// member and an absent one leaves it alone. A source element holding just Size 8 changes m_Size to
// 8 and keeps m_Type, m_Name and the rest.
bool StructureDataType::MergeDataMembers(XMLDataWrapper* pMergeData, zelkString sFeatureID)
{
    if (pMergeData == nullptr || !pMergeData->Loaded())
    {
        SetLastError(-1, "MergeSource Not Loaded");
        LogFeatureOverrideIssue(GetFeatureID(), GetContainerName(), GetLastError(), __LINE__);
        return false;
    }
    bool bResult = true;
    try
    {
        DataClassSupport::ElementLocation element(pMergeData, GetContainerName(), m_bChildContainer, m_bReadOnly);
        // A source without this element is not an error: nothing is merged and the result stays
        // true.
        if (element.Found())
        {
            {
                // The node list is stored under this id, which is built from the element's own
                // query. The same id has to be used to load, count, select and release the list.
                const zelkString sListId = element.Query() + "/Doc";
                if (pMergeData->LoadNodeList("Doc", sListId.c_str(), 0))
                {
                    for (int i = 0; i < pMergeData->GetNodeListlength(sListId.c_str()); ++i)
                    {
                        // Selecting the item makes that Doc the active node, so "@Index" is read
                        // from it and not from the surrounding element. Here the key comes from
                        // the attribute, whereas a plain read numbers the texts by position.
                        if (pMergeData->SetActiveNodeFromListItem(i, sListId.c_str()))
                            MergeElement(sFeatureID, m_MapDocList, m_DocList, pMergeData, ParameterList::dcString,
                                         pMergeData->GetDataStr("@Index", 0), "Doc");
                        // Moves the active node back from the list item to the element. Without
                        // this the relative names read further down, such as "Type" and "@Name",
                        // would be looked up below the last Doc.
                        element.Reactivate();
                    }
                }
                pMergeData->ReleaseNodeList(sListId.c_str());
            }
            // The existence test comes before each read so that a missing node keeps the current
            // value and does not overwrite it with whatever an unsuccessful read returns.
            if (pMergeData->NodeExists("Type", 0))
                m_Type = pMergeData->GetDataStr("Type", 0);
            if (pMergeData->NodeExists("Size", 0))
                m_Size = pMergeData->GetDataInt("Size", 0);
            if (pMergeData->NodeExists("DataType", 0))
                m_DataType = pMergeData->GetDataStr("DataType", 0);
            if (pMergeData->NodeExists("Default", 0))
                m_Default = pMergeData->GetDataStr("Default", 0);
            if (pMergeData->NodeExists("CodePage", 0))
                m_CodePage = pMergeData->GetDataStr("CodePage", 0);
            // The "@" prefix addresses an attribute of the active element. A merged name changes
            // m_Name but not the remembered predicate, which describes the element in this
            // object's own document and not the one in pMergeData.
            if (pMergeData->NodeExists("@Name", 0))
                m_Name = pMergeData->GetDataStr("@Name", 0);
            if (pMergeData->NodeExists("@Complex", 0))
                m_Complex = pMergeData->GetDataBool("@Complex", 0);
            if (pMergeData->NodeExists("@Enum", 0))
                m_Enum = pMergeData->GetDataBool("@Enum", 0);
        }
        // Stands outside the Found test, so the stored query is put back whether or not the
        // element was there.
        element.RestoreStoredQuery();
    }
    catch (...)
    {
        // A catch-all handler also traps the unwinding by which Linux cancels a thread, so this
        // call comes before the exception is treated as an ordinary failure. Members merged before
        // the exception keep their new values.
        ThreadCancel::PassOn();
        SetLastError(-1, "Unknown Exception occured in MergeDataMembers");
        bResult = false;
    }
    return bResult;
}

zelkString StructureDataType::GetAttributeList()
{
    // Builds the condition that goes between the brackets of an XPath step: three comparisons
    // joined by "and". QuoteXPathValue turns each value into a literal, and the flags are compared
    // as text in the spelling of GetStrValue, which is also the spelling the dump methods write.
    zelkString sList = "@Name=" + QuoteXPathValue(m_Name) + " ";
    sList += " and @Complex=" + QuoteXPathValue(SupportFunc::GetStrValue(m_Complex)) + " ";
    sList += " and @Enum=" + QuoteXPathValue(SupportFunc::GetStrValue(m_Enum)) + " ";
    return sList;
}

ParameterList* StructureDataType::GetPLAttributeList()
{
    // The caller owns the returned list; DumpMergeContentsII puts it in a unique_ptr at once. It
    // names the same three attributes as GetAttributeList, and the two must stay in step so that
    // an element written from this list matches that predicate.
    ParameterList* pList = new ParameterList();
    pList->Add(m_Name.c_str(), ParameterList::dcString, "Name", false);
    pList->Add(SupportFunc::GetStrValue(m_Complex).c_str(), ParameterList::dcString, "Complex", false);
    pList->Add(SupportFunc::GetStrValue(m_Enum).c_str(), ParameterList::dcString, "Enum", false);
    return pList;
}

TypedDataContainer* StructureDataType::Clone()
{
    // A read-only object yields null, so a caller has to test the result before using it.
    if (m_bReadOnly)
    {
        SetLastError(-1, "Clone not supported for read only objects");
        return nullptr;
    }
    // The copy starts under the default container name and takes this object's name below, because
    // the methods that locate or write the element use GetContainerName. Nothing here keeps the
    // pointer, so the copy belongs to the caller.
    StructureDataType* pCopy = new StructureDataType(false);
    pCopy->SetAutoFillTypeInfo(m_bAutoFillTypeInfo);
    pCopy->SetContainerName(GetContainerName().c_str());
    pCopy->SetFeatureID(GetFeatureID());
    // An entry shares its parent's document, whose root is not its element: it is copied
    // from its members instead.
    DataClassSupport::LoadCopy(*this, *pCopy, m_bChildContainer ? nullptr : m_ContainedData, m_pLookupRef);
    return pCopy;
}

bool StructureDataType::DumpMergeContents(const zelkString& sParentQuery, FullFunctionXMLDataWrapper* pOutput,
                                          int QueryPos, bool bIncludeMergeAttributes)
{
    bool bResult = true;
    try
    {
        zelkString sQuery = DataClassSupport::DumpQuery(sParentQuery, GetContainerName(), QueryPos);
        // The merge attributes are added inside the same brackets with nothing in between, so
        // their text has to bring its own "and".
        const zelkString sAttributes = GetAttributeList();
        if (!sAttributes.empty())
            sQuery += "[" + sAttributes + (bIncludeMergeAttributes ? GetMergeAttributes() : zelkString()) + "]";
        // The last argument is true when a predicate or a position singles out one element among
        // its siblings. GetAttributeList above yields text even for an empty name, so for this
        // class it is true whatever QueryPos is.
        xercesc::DOMNode* pElement =
            DataClassSupport::RetrieveDumpElement(pOutput, sQuery, !sAttributes.empty() || QueryPos > 0);
        // No element to write to counts as success here, while DumpMergeContentsII returns false
        // when it gets no node.
        if (pElement == nullptr)
            return true;
        for (SimpleDataContainer* pText : m_DocList)
        {
            if (pText == nullptr)
                continue;
            // The item is addressed by the element's full query plus its Index, so it does not
            // depend on which node is active in pOutput.
            const zelkString sItem = sQuery + "/" + DataClassSupport::TextItemQuery("Doc", "Index",
                                                pText->ElementName, false, &QuoteXPathValue);
            // The node is created only when no Doc with this Index exists. An existing one is
            // overwritten, which keeps a repeated dump from adding a second Doc with the same key.
            if (!pOutput->NodeExists(sItem.c_str(), 1))
                pOutput->CreateDataContentNode(sItem.c_str());
            pOutput->SetDataStr(sItem.c_str(), GetSimpleTypeData(pText).c_str(), 1);
        }
        // The &= operator does not short-circuit, so all five texts are attempted and one failure
        // is still seen in the result at the end.
        bResult &= DataClassSupport::AppendText(pOutput, pElement, "Type", m_Type);
        bResult &= DataClassSupport::AppendText(pOutput, pElement, "Size", SupportFunc::GetStrValue(m_Size));
        bResult &= DataClassSupport::AppendText(pOutput, pElement, "DataType", m_DataType);
        bResult &= DataClassSupport::AppendText(pOutput, pElement, "Default", m_Default);
        bResult &= DataClassSupport::AppendText(pOutput, pElement, "CodePage", m_CodePage);
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        SetLastError(-1, "Unknown Exception occured in UpdateContainedData");
        return false;
    }
    return bResult;
}

// Builds the same content as DumpMergeContents, but by adding DOM nodes straight under pParentNode
// and not by searching the output with queries. It therefore does not look for a matching element
// to reuse.
bool StructureDataType::DumpMergeContentsII(xercesc::DOMNode* pParentNode, FullFunctionXMLDataWrapper* pOutput,
                                            xercesc::DOMNode*& pPassedCurrent, bool bIncludeMergeAttributes)
{
    bool bResult = true;
    try
    {
        DataClassSupport::DumpElement element(pOutput, pParentNode, GetContainerName());
        if (element.Node() == nullptr)
            return false;
        // GetPLAttributeList allocates its result, and the unique_ptr frees it also when a later
        // call throws. Merge attributes must be added before SetAttributes passes the list to the
        // element.
        std::unique_ptr<ParameterList> pAttributes(GetPLAttributeList());
        if (bIncludeMergeAttributes)
            GetPLMergeAttributes(pAttributes.get());
        element.SetAttributes(*pAttributes);
        xercesc::DOMNode* pElement = element.Node();
        for (SimpleDataContainer* pText : m_DocList)
        {
            if (pText != nullptr)
                bResult &= CreateTextNodeWithAttr(pElement, element.Document(), "Doc", GetSimpleTypeData(pText),
                                                  "Index", pText->ElementName);
        }
        bResult &= CreateTextNode(pElement, element.Document(), "Type", m_Type);
        bResult &= CreateTextNode(pElement, element.Document(), "Size", SupportFunc::GetStrValue(m_Size));
        bResult &= CreateTextNode(pElement, element.Document(), "DataType", m_DataType);
        bResult &= CreateTextNode(pElement, element.Document(), "Default", m_Default);
        bResult &= CreateTextNode(pElement, element.Document(), "CodePage", m_CodePage);
        // pPassedCurrent is set only here. After the early return, or an exception before this
        // point, the caller's pointer keeps the value it came in with.
        pPassedCurrent = element.Finish();
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        SetLastError(-1, "Unknown Exception occured in UpdateContainedData");
        return false;
    }
    return bResult;
}

bool StructureDataType::WriteMembersText(TypedDataContainer& object, DataTextWriter& writer)
{
    // The cast is unchecked. It holds because the function is registered below under the typeid of
    // this very class.
    StructureDataType& self = static_cast<StructureDataType&>(object);
    // The writer calls this function once for each step. Attributes belong in the start tag, so
    // that step returns before any child is written.
    if (writer.GetStep() == DataTextWriter::Attributes)
    {
        writer.Attribute("Name", self.m_Name.c_str());
        writer.Attribute("Complex", SupportFunc::GetStrValue(self.m_Complex).c_str());
        writer.Attribute("Enum", SupportFunc::GetStrValue(self.m_Enum).c_str());
        return true;
    }
    for (SimpleDataContainer* pText : self.m_DocList)
    {
        // The first text that cannot be written ends the function, whereas the two dump methods
        // carry on and report the failure at the end.
        if (pText != nullptr &&
            !writer.Text("Doc", self.GetSimpleTypeData(pText), "Index", pText->ElementName))
            return false;
    }
    // The order Type, Size, DataType, Default, CodePage is the one DumpMergeContentsII uses.
    // Changing it in one place only would make the two outputs differ.
    if (!writer.Text("Type", self.m_Type))
        return false;
    if (!writer.Text("Size", SupportFunc::GetStrValue(self.m_Size)))
        return false;
    if (!writer.Text("DataType", self.m_DataType))
        return false;
    if (!writer.Text("Default", self.m_Default))
        return false;
    if (!writer.Text("CodePage", self.m_CodePage))
        return false;
    return true;
}

bool StructureDataType::UpdateContainedData()
{
    if (m_bReadOnly)
    {
        SetLastError(-1, "Update not supported for read only objects");
        return false;
    }
    bool bResult = true;
    // An object without a loaded document, such as one built from scratch, has nothing to write
    // back, and that counts as success.
    if (m_ContainedData == nullptr || !m_ContainedData->Loaded())
        return bResult;
    try
    {
        DataClassSupport::ElementLocation element(m_ContainedData, GetContainerName(), m_bChildContainer, false);
        if (!element.Found())
            return bResult;
        for (SimpleDataContainer* pText : m_DocList)
        {
            if (pText == nullptr)
                continue;
            // This query is relative to the active element, unlike the one in DumpMergeContents,
            // which starts with the full path.
            const zelkString sItem = DataClassSupport::TextItemQuery("Doc", "Index", pText->ElementName,
                                                                     true, &QuoteXPathValue);
            m_ContainedData->SetDataStr(sItem.c_str(), GetSimpleTypeData(pText).c_str(), 0);
            // The write may leave another node active. Each relative name that follows, from
            // "Type" to "@Enum", needs the element itself to be active, hence the same call after
            // each write.
            element.Reactivate();
        }
        bResult = m_ContainedData->SetDataStr("Type", m_Type.c_str(), 0);
        element.Reactivate();
        bResult = m_ContainedData->SetDataInt("Size", m_Size, 0);
        element.Reactivate();
        bResult = m_ContainedData->SetDataStr("DataType", m_DataType.c_str(), 0);
        element.Reactivate();
        bResult = m_ContainedData->SetDataStr("Default", m_Default.c_str(), 0);
        element.Reactivate();
        bResult = m_ContainedData->SetDataStr("CodePage", m_CodePage.c_str(), 0);
        element.Reactivate();
        bResult = m_ContainedData->SetDataStr("@Name", m_Name.c_str(), 0);
        element.Reactivate();
        bResult = m_ContainedData->SetDataBool("@Complex", m_Complex, 0);
        element.Reactivate();
        bResult = m_ContainedData->SetDataBool("@Enum", m_Enum, 0);
        element.Reactivate();
        // The element now holds the attributes as written; find it by them from now on.
        RememberElementPredicate(m_ContainedData->GetActiveQueryNode("", 0));
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        SetLastError(-1, "Unknown Exception occured in UpdateContainedData");
    }
    return bResult;
}

bool StructureDataType::PopulateDataMembers(xalanc::XalanNode* pNode)
{
    if (pNode == nullptr || m_ContainedData == nullptr)
        return false;
    try
    {
        // A member whose child element is absent keeps the value it had, since nothing is reset
        // here. When a single-valued child occurs twice, the later one wins.
        for (xalanc::XalanNode* pChild = pNode->getFirstChild(); pChild != nullptr;
             pChild = pChild->getNextSibling())
        {
            // The line breaks and indentation between elements are text nodes and carry no member.
            if (pChild->getNodeType() == xalanc::XalanNode::TEXT_NODE)
                continue;
            const zelkString sName = DataClassSupport::NodeName(pChild);
            // The key is the position, taken before the text is added: with an empty list the
            // first Doc gets "1" and the next "2". An Index attribute in the document is not
            // consulted.
            if (sName == "Doc")
                AddDoc(m_ContainedData->GetStringValue(pChild), SupportFunc::GetStrValue(GetDocLength() + 1));
            if (sName == "Type")
                m_Type = m_ContainedData->GetStringValue(pChild);
            if (sName == "Size")
                m_Size = SupportFunc::GetIntValue(m_ContainedData->GetStringValue(pChild));
            if (sName == "DataType")
                m_DataType = m_ContainedData->GetStringValue(pChild);
            if (sName == "Default")
                m_Default = m_ContainedData->GetStringValue(pChild);
            if (sName == "CodePage")
                m_CodePage = m_ContainedData->GetStringValue(pChild);
        }
        m_Name = m_ContainedData->GetAttribValue(pNode, "Name");
        m_Complex = SupportFunc::GetBoolValue(m_ContainedData->GetAttribValue(pNode, "Complex"));
        m_Enum = SupportFunc::GetBoolValue(m_ContainedData->GetAttribValue(pNode, "Enum"));
        // The predicate is taken from the node while it still shows the attributes as read, before
        // a setter can change the members.
        RememberElementPredicate(pNode);
        return true;
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        SetLastError(-1, "Unknown Exception occured in PopulateDataMembers");
        return false;
    }
}

void StructureDataType::ReadMemberEvents(TypedDataContainer& object, DataEventReader& reader)
{
    StructureDataType& self = static_cast<StructureDataType&>(object);
    // The start tag's attributes arrive first. A child is then seen twice, once at its start,
    // where its value is requested, and once at its end, where the value is complete.
    switch (reader.GetStep())
    {
    case DataEventReader::Attributes:
        reader.ReadAttribute("Name", self.m_Name);
        self.m_Complex = SupportFunc::GetBoolValue(reader.Attribute("Complex"));
        self.m_Enum = SupportFunc::GetBoolValue(reader.Attribute("Enum"));
        // A derived class may build the predicate itself from a longer set of attributes; then
        // this three-attribute version must not be stored.
        if (!reader.PredicateLeftToDerived())
            self.m_pElementPredicate = reader.ElementPredicate({"Name", "Complex", "Enum"}, &QuoteXPathValue);
        break;
    case DataEventReader::Child:
        // A child's value is collected only if it is asked for here. A name handled under ChildEnd
        // must therefore be in this list as well, and children with other names are ignored.
        if (reader.ChildIs("Doc") || reader.ChildIs("Type") || reader.ChildIs("Size") || reader.ChildIs("DataType") ||
            reader.ChildIs("Default") || reader.ChildIs("CodePage"))
            reader.ReadChildValue();
        break;
    case DataEventReader::ChildEnd:
        // Numbers the texts by position exactly as PopulateDataMembers does, so both ways of
        // reading give the same keys.
        if (reader.ChildIs("Doc"))
            self.AddDoc(reader.ChildValue(), SupportFunc::GetStrValue(self.GetDocLength() + 1));
        else if (reader.ChildIs("Type"))
            self.m_Type = reader.ChildValue();
        else if (reader.ChildIs("Size"))
            self.m_Size = SupportFunc::GetIntValue(reader.ChildValue());
        else if (reader.ChildIs("DataType"))
            self.m_DataType = reader.ChildValue();
        else if (reader.ChildIs("Default"))
            self.m_Default = reader.ChildValue();
        else if (reader.ChildIs("CodePage"))
            self.m_CodePage = reader.ChildValue();
        break;
    default:
        break;
    }
}

namespace
{
// Nothing uses these two constants by name. Constructing them during static initialisation ties
// the static functions to the class's typeid.
const DataTextRegistration kStructureDataTypeText(typeid(StructureDataType), &StructureDataType::WriteMembersText);
const DataEventRegistration kStructureDataTypeEvents(typeid(StructureDataType), &StructureDataType::ReadMemberEvents);
} // namespace

void StructureDataType::ResetDataMembers()
{
    // Brings the members back to the constructor's values. The remembered predicate,
    // m_bAutoFillTypeInfo and the document pointer are not touched.
    ClearDoc();
    m_Type = "";
    m_Size = 0;
    m_DataType = "";
    m_Default = "";
    m_CodePage = "";
    m_Name = "";
    m_Complex = false;
    m_Enum = false;
}

int StructureDataType::GetDocLength()
{
    return static_cast<int>(m_DocList.size());
}

zelkString StructureDataType::GetDoc(int Index)
{
    // Positions count from zero while the keys given on reading count from one: after a read,
    // GetDoc(0) and GetDoc("1") return the same text.
    if (Index < 0 || Index >= static_cast<int>(m_DocList.size()))
        return zelkString();
    return GetSimpleTypeData(m_DocList[static_cast<size_t>(Index)]);
}

zelkString StructureDataType::GetDoc(const zelkString& sName)
{
    SimpleDataContainer* pText = nullptr;
    // pText stays null when the key is unknown, and GetSimpleTypeData is then called with null to
    // give the empty result.
    m_MapDocList.getValue(sName, pText);
    return GetSimpleTypeData(pText);
}

zelkString StructureDataType::GetType()
{
    return m_Type;
}

void StructureDataType::SetType(const char* szNew)
{
    m_Type = szNew;
}

int StructureDataType::GetSize()
{
    return m_Size;
}

void StructureDataType::SetSize(int nNew)
{
    m_Size = nNew;
}

zelkString StructureDataType::GetDataType()
{
    return m_DataType;
}

void StructureDataType::SetDataType(const char* szNew)
{
    m_DataType = szNew;
}

zelkString StructureDataType::GetDefault()
{
    return m_Default;
}

void StructureDataType::SetDefault(const char* szNew)
{
    m_Default = szNew;
}

zelkString StructureDataType::GetCodePage()
{
    return m_CodePage;
}

void StructureDataType::SetCodePage(const char* szNew)
{
    m_CodePage = szNew;
}

zelkString StructureDataType::GetName()
{
    return m_Name;
}

void StructureDataType::SetName(const char* szNew)
{
    // Changes the member only. The document gets the new name at the next UpdateContainedData.
    m_Name = szNew;
}

bool StructureDataType::GetComplex()
{
    return m_Complex;
}

void StructureDataType::SetComplex(bool bNew)
{
    m_Complex = bNew;
}

bool StructureDataType::GetEnum()
{
    return m_Enum;
}

void StructureDataType::SetEnum(bool bNew)
{
    m_Enum = bNew;
}

bool StructureDataType::AutoFillTypeInfo()
{
    return true;
}

bool StructureDataType::AddDoc(const zelkString& pData, const zelkString& sName)
{
    // When the key is already held, the earlier text stays and the new one is dropped. Code -2
    // tells this case from the -1 used for the other errors in this class.
    if (DataClassSupport::AddText(m_MapDocList, m_DocList, pData, sName))
        return true;
    SetLastError(-2, "Duplicate Index for Doc, Index = %s", sName.c_str());
    LogFeatureOverrideIssue(GetFeatureID(), GetContainerName(), GetLastError(), __LINE__);
    return false;
}

void StructureDataType::ClearDoc()
{
    // The map and the list refer to the same texts, so they are emptied together; clearing just
    // one would leave dangling pointers in the other.
    DataClassSupport::DeleteTexts(m_MapDocList, m_DocList);
}

void StructureDataType::RememberElementPredicate(xalanc::XalanNode* pElement)
{
    // Without a node the predicate remembered earlier stays in force.
    if (pElement == nullptr)
        return;
    // The text may be shared with other entries, so a new string replaces the pointer and the old
    // string is not edited in place. The attribute names must be those of GetAttributeList.
    m_pElementPredicate = std::make_shared<const zelkString>(
        DataClassSupport::ElementPredicate(pElement, {"Name", "Complex", "Enum"}, &QuoteXPathValue));
}
