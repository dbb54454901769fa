// Generated from Descriptions/StructureTransformTypes.txt by Tools/Generator/generate.py: change the
// description and run the generator again rather than editing this file.
#include "StructureDataMapType.h"

#include <memory>
#include <xalanc/XalanDOM/XalanNode.hpp>

#include "DataClassSupport.h"
#include "DataEventReader.h"
#include "FullFunctionXMLDataWrapper.h"
#include "StructurePacketDefType.h"
#include "SupportFunc.h"
#include "SyncTools.h"
#include "ThreadCancel.h"
#include "XMLDataWrapper.h"

// StructureDataMapType

StructureDataMapType::StructureDataMapType(bool bBuildFromScratch)
    : StructureDataMapType(bBuildFromScratch, "StructureDataMap")
{
}

StructureDataMapType::StructureDataMapType(bool bBuildFromScratch, const char* szContainerName)
    : TypedDataContainer(bBuildFromScratch, szContainerName), m_bAutoFillTypeInfo(false)
{
}

StructureDataMapType::~StructureDataMapType()
{
    ClearDoc();
    DataClassSupport::DeleteEntriesOfDestroyed(m_MapStructurePacketDefList, m_StructurePacketDefList);
}

zelkString StructureDataMapType::GetElementPredicate()
{
    return zelkString();
}

void StructureDataMapType::ReleaseDocumentReference(XMLDataWrapper* pData)
{
    if (m_bChildContainer && m_ContainedData == pData)
        m_ContainedData = nullptr;
    ReleaseEntryReferences(pData);
}

zelkString StructureDataMapType::GetBaseType()
{
    return "StructureDataMapType";
}

void StructureDataMapType::GetProperties(ParameterList&)
{
    // No single-valued text or boolean member.
}

bool StructureDataMapType::MergeDataMembers(XMLDataWrapper* pMergeData, zelkString sFeatureID)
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
        if (element.Found())
        {
            {
                const zelkString sListId = element.Query() + "/Doc";
                if (pMergeData->LoadNodeList("Doc", sListId.c_str(), 0))
                {
                    for (int i = 0; i < pMergeData->GetNodeListlength(sListId.c_str()); ++i)
                    {
                        if (pMergeData->SetActiveNodeFromListItem(i, sListId.c_str()))
                            MergeElement(sFeatureID, m_MapDocList, m_DocList, pMergeData, ParameterList::dcString,
                                         pMergeData->GetDataStr("@Index", 0), "Doc");
                        element.Reactivate();
                    }
                }
                pMergeData->ReleaseNodeList(sListId.c_str());
            }
            {
                const zelkString sListId = element.Query() + "/StructurePacketDef";
                if (pMergeData->LoadNodeList("StructurePacketDef", sListId.c_str(), 0))
                {
                    for (int i = 0; i < pMergeData->GetNodeListlength(sListId.c_str()); ++i)
                    {
                        if (pMergeData->SetActiveNodeFromListItem(i, sListId.c_str()))
                        {
                            const zelkString sKey = pMergeData->GetDataStr("@Name", 0);
                            MergeElement(sFeatureID, m_MapStructurePacketDefList, m_StructurePacketDefList, pMergeData,
                                         new StructurePacketDefType(false), sKey, "Name", "StructurePacketDef");
                        }
                        element.Reactivate();
                    }
                }
                pMergeData->ReleaseNodeList(sListId.c_str());
            }
        }
        element.RestoreStoredQuery();
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        SetLastError(-1, "Unknown Exception occured in MergeDataMembers");
        bResult = false;
    }
    // pMergeData is freed after the merge: entries read from it keep their members only.
    ReleaseEntryReferences(pMergeData);
    return bResult;
}

zelkString StructureDataMapType::GetAttributeList()
{
    return zelkString();
}

ParameterList* StructureDataMapType::GetPLAttributeList()
{
    ParameterList* pList = new ParameterList();
    return pList;
}

TypedDataContainer* StructureDataMapType::Clone()
{
    if (m_bReadOnly)
    {
        SetLastError(-1, "Clone not supported for read only objects");
        return nullptr;
    }
    StructureDataMapType* pCopy = new StructureDataMapType(false);
    pCopy->SetAutoFillTypeInfo(m_bAutoFillTypeInfo);
    pCopy->SetContainerName(GetContainerName().c_str());
    pCopy->SetFeatureID(GetFeatureID());
    // An entry shares its parent's document, whose root is not its element: it is copied
    // from its members instead.
    DataClassSupport::LoadCopy(*this, *pCopy, m_bChildContainer ? nullptr : m_ContainedData, m_pLookupRef);
    return pCopy;
}

bool StructureDataMapType::DumpMergeContents(const zelkString& sParentQuery, FullFunctionXMLDataWrapper* pOutput,
                                             int QueryPos, bool bIncludeMergeAttributes)
{
    bool bResult = true;
    try
    {
        zelkString sQuery = DataClassSupport::DumpQuery(sParentQuery, GetContainerName(), QueryPos);
        const zelkString sAttributes = GetAttributeList();
        if (!sAttributes.empty())
            sQuery += "[" + sAttributes + (bIncludeMergeAttributes ? GetMergeAttributes() : zelkString()) + "]";
        xercesc::DOMNode* pElement =
            DataClassSupport::RetrieveDumpElement(pOutput, sQuery, !sAttributes.empty() || QueryPos > 0);
        if (pElement == nullptr)
            return true;
        for (SimpleDataContainer* pText : m_DocList)
        {
            if (pText == nullptr)
                continue;
            const zelkString sItem = sQuery + "/" + DataClassSupport::TextItemQuery("Doc", "Index",
                                                pText->ElementName, false, &QuoteXPathValue);
            if (!pOutput->NodeExists(sItem.c_str(), 1))
                pOutput->CreateDataContentNode(sItem.c_str());
            pOutput->SetDataStr(sItem.c_str(), GetSimpleTypeData(pText).c_str(), 1);
        }
        for (TypedDataContainer* pEntry : m_StructurePacketDefList)
        {
            ZelkQuor::LinuxThreadTools::LinuxYieldThread();
            if (pEntry != nullptr)
                bResult = pEntry->DumpMergeContents(sQuery, pOutput, -1, true) && bResult;
        }
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        SetLastError(-1, "Unknown Exception occured in UpdateContainedData");
        return false;
    }
    return bResult;
}

bool StructureDataMapType::DumpMergeContentsII(xercesc::DOMNode* pParentNode, FullFunctionXMLDataWrapper* pOutput,
                                               xercesc::DOMNode*& pPassedCurrent, bool bIncludeMergeAttributes)
{
    bool bResult = true;
    try
    {
        DataClassSupport::DumpElement element(pOutput, pParentNode, GetContainerName());
        if (element.Node() == nullptr)
            return false;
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
        for (TypedDataContainer* pEntry : m_StructurePacketDefList)
        {
            ZelkQuor::LinuxThreadTools::LinuxYieldThread();
            xercesc::DOMNode* pEntryNode = nullptr;
            if (pEntry != nullptr &&
                !pEntry->DumpMergeContentsII(pElement, pOutput, pEntryNode, bIncludeMergeAttributes))
                bResult = false;
        }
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

bool StructureDataMapType::WriteMembersText(TypedDataContainer& object, DataTextWriter& writer)
{
    StructureDataMapType& self = static_cast<StructureDataMapType&>(object);
    if (writer.GetStep() == DataTextWriter::Attributes)
        return true;
    for (SimpleDataContainer* pText : self.m_DocList)
    {
        if (pText != nullptr &&
            !writer.Text("Doc", self.GetSimpleTypeData(pText), "Index", pText->ElementName))
            return false;
    }
    for (TypedDataContainer* pEntry : self.m_StructurePacketDefList)
    {
        if (pEntry != nullptr && !writer.Child(*pEntry))
            return false;
    }
    return true;
}

bool StructureDataMapType::UpdateContainedData()
{
    if (m_bReadOnly)
    {
        SetLastError(-1, "Update not supported for read only objects");
        return false;
    }
    bool bResult = true;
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
            const zelkString sItem = DataClassSupport::TextItemQuery("Doc", "Index", pText->ElementName,
                                                                     true, &QuoteXPathValue);
            m_ContainedData->SetDataStr(sItem.c_str(), GetSimpleTypeData(pText).c_str(), 0);
            element.Reactivate();
        }
        for (TypedDataContainer* pEntry : m_StructurePacketDefList)
        {
            if (pEntry == nullptr)
                continue;
            StructurePacketDefType* pTyped = static_cast<StructurePacketDefType*>(pEntry);
            const zelkString sQuery = DataClassSupport::UpdateQuery("StructurePacketDef", pTyped->GetElementPredicate());
            if (m_ContainedData->SelectNode(sQuery.c_str(), 0))
                pEntry->UpdateContainedData();
            element.Reactivate();
        }
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        SetLastError(-1, "Unknown Exception occured in UpdateContainedData");
    }
    return bResult;
}

bool StructureDataMapType::PopulateDataMembers(xalanc::XalanNode* pNode)
{
    if (pNode == nullptr || m_ContainedData == nullptr)
        return false;
    try
    {
        for (xalanc::XalanNode* pChild = pNode->getFirstChild(); pChild != nullptr;
             pChild = pChild->getNextSibling())
        {
            if (pChild->getNodeType() == xalanc::XalanNode::TEXT_NODE)
                continue;
            const zelkString sName = DataClassSupport::NodeName(pChild);
            if (sName == "Doc")
                AddDoc(m_ContainedData->GetStringValue(pChild), SupportFunc::GetStrValue(GetDocLength() + 1));
            if (sName == "StructurePacketDef")
                AddStructurePacketDef(m_ContainedData, pChild, m_ContainedData->GetAttribValue(pChild, "Name"));
        }
        // A read-only object drops its document once read; its entries must not keep it.
        if (m_bReadOnly && !m_bChildContainer)
            ReleaseEntryReferences(m_ContainedData);
        return true;
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        SetLastError(-1, "Unknown Exception occured in PopulateDataMembers");
        return false;
    }
}

void StructureDataMapType::ReadMemberEvents(TypedDataContainer& object, DataEventReader& reader)
{
    StructureDataMapType& self = static_cast<StructureDataMapType&>(object);
    switch (reader.GetStep())
    {
    case DataEventReader::Child:
        if (reader.ChildIs("Doc"))
            reader.ReadChildValue();
        else if (reader.ChildIs("StructurePacketDef"))
            reader.ReadChildEntry(self.NewStructurePacketDefEntry(), reader.ChildAttribute("Name"));
        break;
    case DataEventReader::ChildEnd:
        if (reader.ChildIs("Doc"))
            self.AddDoc(reader.ChildValue(), SupportFunc::GetStrValue(self.GetDocLength() + 1));
        else if (reader.ChildIs("StructurePacketDef"))
            self.KeepStructurePacketDefEntry(reader.TakeChildEntry<StructurePacketDefType>(), reader.ChildKey(), false);
        break;
    default:
        break;
    }
}

namespace
{
const DataTextRegistration kStructureDataMapTypeText(typeid(StructureDataMapType), &StructureDataMapType::WriteMembersText);
const DataEventRegistration kStructureDataMapTypeEvents(typeid(StructureDataMapType), &StructureDataMapType::ReadMemberEvents);
} // namespace

void StructureDataMapType::ResetDataMembers()
{
    ClearDoc();
    ClearStructurePacketDef();
}

int StructureDataMapType::GetDocLength()
{
    return static_cast<int>(m_DocList.size());
}

zelkString StructureDataMapType::GetDoc(int Index)
{
    if (Index < 0 || Index >= static_cast<int>(m_DocList.size()))
        return zelkString();
    return GetSimpleTypeData(m_DocList[static_cast<size_t>(Index)]);
}

zelkString StructureDataMapType::GetDoc(const zelkString& sName)
{
    SimpleDataContainer* pText = nullptr;
    m_MapDocList.getValue(sName, pText);
    return GetSimpleTypeData(pText);
}

int StructureDataMapType::GetStructurePacketDefLength()
{
    return static_cast<int>(m_StructurePacketDefList.size());
}

StructurePacketDefType* StructureDataMapType::GetStructurePacketDef(int Index)
{
    if (Index < 0 || Index >= static_cast<int>(m_StructurePacketDefList.size()))
        return nullptr;
    return static_cast<StructurePacketDefType*>(m_StructurePacketDefList[static_cast<size_t>(Index)]);
}

StructurePacketDefType* StructureDataMapType::GetStructurePacketDef(const zelkString& sName)
{
    TypedDataContainer* pEntry = nullptr;
    m_MapStructurePacketDefList.getValue(sName, pEntry);
    return static_cast<StructurePacketDefType*>(pEntry);
}

void StructureDataMapType::AddNewStructurePacketDef(StructurePacketDefType* szNew, const zelkString& sName)
{
    m_MapStructurePacketDefList.setValue(sName, szNew);
    m_StructurePacketDefList.push_back(szNew);
}

bool StructureDataMapType::RemoveStructurePacketDef(const zelkString& sName, const zelkString& sFeatureId)
{
    for (ContainerVector::iterator it = m_StructurePacketDefList.begin(); it != m_StructurePacketDefList.end(); ++it)
    {
        StructurePacketDefType* pEntry = static_cast<StructurePacketDefType*>(*it);
        if (pEntry == nullptr || pEntry->GetName() != sName || pEntry->GetFeatureID() != sFeatureId)
            continue;
        // An entry taken in twice by AddNew stands twice in the list: it leaves both places.
        DataClassSupport::EraseFromList(m_StructurePacketDefList, pEntry);
        DataClassSupport::EraseMappingsOf(m_MapStructurePacketDefList, pEntry);
        delete pEntry;
        m_MapStructurePacketDefList.remove(sName);
        return true;
    }
    m_MapStructurePacketDefList.remove(sName);
    return false;
}

bool StructureDataMapType::AutoFillTypeInfo()
{
    return true;
}

bool StructureDataMapType::AddDoc(const zelkString& pData, const zelkString& sName)
{
    if (DataClassSupport::AddText(m_MapDocList, m_DocList, pData, sName))
        return true;
    SetLastError(-2, "Duplicate Index for Doc, Index = %s", sName.c_str());
    LogFeatureOverrideIssue(GetFeatureID(), GetContainerName(), GetLastError(), __LINE__);
    return false;
}

void StructureDataMapType::ClearDoc()
{
    DataClassSupport::DeleteTexts(m_MapDocList, m_DocList);
}

bool StructureDataMapType::AddStructurePacketDef(XMLDataWrapper* pData, xalanc::XalanNode* spNode, const zelkString& sName)
{
    StructurePacketDefType* pEntry = NewStructurePacketDefEntry();
    const bool bRead = pData != nullptr ? pEntry->SetContainedDataPtr(pData, spNode, m_bReadOnly, true)
                                        : m_bBuildFromScratch;
    if (!bRead)
    {
        delete pEntry;
        return false;
    }
    return KeepStructurePacketDefEntry(pEntry, sName);
}

StructurePacketDefType* StructureDataMapType::NewStructurePacketDefEntry()
{
    StructurePacketDefType* pEntry = MakeNamed<StructurePacketDefType>(m_bBuildFromScratch, "StructurePacketDef");
    pEntry->SetFeatureID(m_sFeatureID);
    return pEntry;
}

bool StructureDataMapType::KeepStructurePacketDefEntry(StructurePacketDefType* pEntry, const zelkString& sName, bool bShared)
{
    TypedDataContainer* pHeld = nullptr;
    if (!m_MapStructurePacketDefList.addValue(sName, pEntry, &pHeld, bShared))
    {
        delete pEntry;
        SetLastError(-2, "Duplicate Index for StructurePacketDef, Index = %s", sName.c_str());
        LogFeatureOverrideIssue(GetFeatureID(), GetContainerName(), GetLastError(), __LINE__);
        return false;
    }
    DataClassSupport::AppendToList(m_StructurePacketDefList, pEntry);
    return true;
}

void StructureDataMapType::ClearStructurePacketDef()
{
    DataClassSupport::DeleteEntries(m_MapStructurePacketDefList, m_StructurePacketDefList);
}

void StructureDataMapType::ReleaseEntryReferences(XMLDataWrapper* pData)
{
    for (TypedDataContainer* pEntry : m_StructurePacketDefList)
    {
        if (pEntry != nullptr)
            static_cast<StructurePacketDefType*>(pEntry)->ReleaseDocumentReference(pData);
    }
}
