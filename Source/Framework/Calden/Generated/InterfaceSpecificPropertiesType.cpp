// Generated from Descriptions/StructureTransformTypes.txt by Tools/Generator/generate.py: change the
// description and run the generator again rather than editing this file.
#include "InterfaceSpecificPropertiesType.h"

#include <memory>
#include <xalanc/XalanDOM/XalanNode.hpp>

#include "DataClassSupport.h"
#include "DataEventReader.h"
#include "FullFunctionXMLDataWrapper.h"
#include "ISPropertyType.h"
#include "SupportFunc.h"
#include "SyncTools.h"
#include "ThreadCancel.h"
#include "XMLDataWrapper.h"

// InterfaceSpecificPropertiesType

InterfaceSpecificPropertiesType::InterfaceSpecificPropertiesType(bool bBuildFromScratch)
    : InterfaceSpecificPropertiesType(bBuildFromScratch, "InterfaceSpecificProperties")
{
}

InterfaceSpecificPropertiesType::InterfaceSpecificPropertiesType(bool bBuildFromScratch, const char* szContainerName)
    : TypedDataContainer(bBuildFromScratch, szContainerName), m_bAutoFillTypeInfo(false)
{
}

InterfaceSpecificPropertiesType::~InterfaceSpecificPropertiesType()
{
    DataClassSupport::DeleteEntriesOfDestroyed(m_MapISPropertyList, m_ISPropertyList);
}

zelkString InterfaceSpecificPropertiesType::GetElementPredicate()
{
    return zelkString();
}

void InterfaceSpecificPropertiesType::ReleaseDocumentReference(XMLDataWrapper* pData)
{
    if (m_bChildContainer && m_ContainedData == pData)
        m_ContainedData = nullptr;
    ReleaseEntryReferences(pData);
}

zelkString InterfaceSpecificPropertiesType::GetBaseType()
{
    return "InterfaceSpecificPropertiesType";
}

void InterfaceSpecificPropertiesType::GetProperties(ParameterList&)
{
    // No single-valued text or boolean member.
}

bool InterfaceSpecificPropertiesType::MergeDataMembers(XMLDataWrapper* pMergeData, zelkString sFeatureID)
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
                const zelkString sListId = element.Query() + "/ISProperty";
                if (pMergeData->LoadNodeList("ISProperty", sListId.c_str(), 0))
                {
                    for (int i = 0; i < pMergeData->GetNodeListlength(sListId.c_str()); ++i)
                    {
                        if (pMergeData->SetActiveNodeFromListItem(i, sListId.c_str()))
                        {
                            const zelkString sKey = pMergeData->GetDataStr("@Name", 0);
                            MergeElement(sFeatureID, m_MapISPropertyList, m_ISPropertyList, pMergeData,
                                         new ISPropertyType(false), sKey, "Name", "ISProperty");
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

zelkString InterfaceSpecificPropertiesType::GetAttributeList()
{
    return zelkString();
}

ParameterList* InterfaceSpecificPropertiesType::GetPLAttributeList()
{
    ParameterList* pList = new ParameterList();
    return pList;
}

TypedDataContainer* InterfaceSpecificPropertiesType::Clone()
{
    if (m_bReadOnly)
    {
        SetLastError(-1, "Clone not supported for read only objects");
        return nullptr;
    }
    InterfaceSpecificPropertiesType* pCopy = new InterfaceSpecificPropertiesType(false);
    pCopy->SetAutoFillTypeInfo(m_bAutoFillTypeInfo);
    pCopy->SetContainerName(GetContainerName().c_str());
    pCopy->SetFeatureID(GetFeatureID());
    // An entry shares its parent's document, whose root is not its element: it is copied
    // from its members instead.
    DataClassSupport::LoadCopy(*this, *pCopy, m_bChildContainer ? nullptr : m_ContainedData, m_pLookupRef);
    return pCopy;
}

bool InterfaceSpecificPropertiesType::DumpMergeContents(const zelkString& sParentQuery, FullFunctionXMLDataWrapper* pOutput,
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
        for (TypedDataContainer* pEntry : m_ISPropertyList)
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

bool InterfaceSpecificPropertiesType::DumpMergeContentsII(xercesc::DOMNode* pParentNode, FullFunctionXMLDataWrapper* pOutput,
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
        for (TypedDataContainer* pEntry : m_ISPropertyList)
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

bool InterfaceSpecificPropertiesType::WriteMembersText(TypedDataContainer& object, DataTextWriter& writer)
{
    InterfaceSpecificPropertiesType& self = static_cast<InterfaceSpecificPropertiesType&>(object);
    if (writer.GetStep() == DataTextWriter::Attributes)
        return true;
    for (TypedDataContainer* pEntry : self.m_ISPropertyList)
    {
        if (pEntry != nullptr && !writer.Child(*pEntry))
            return false;
    }
    return true;
}

bool InterfaceSpecificPropertiesType::UpdateContainedData()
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
        for (TypedDataContainer* pEntry : m_ISPropertyList)
        {
            if (pEntry == nullptr)
                continue;
            ISPropertyType* pTyped = static_cast<ISPropertyType*>(pEntry);
            const zelkString sQuery = DataClassSupport::UpdateQuery("ISProperty", pTyped->GetElementPredicate());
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

bool InterfaceSpecificPropertiesType::PopulateDataMembers(xalanc::XalanNode* pNode)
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
            if (sName == "ISProperty")
                AddISProperty(m_ContainedData, pChild, m_ContainedData->GetAttribValue(pChild, "Name"));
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

void InterfaceSpecificPropertiesType::ReadMemberEvents(TypedDataContainer& object, DataEventReader& reader)
{
    InterfaceSpecificPropertiesType& self = static_cast<InterfaceSpecificPropertiesType&>(object);
    switch (reader.GetStep())
    {
    case DataEventReader::Child:
        if (reader.ChildIs("ISProperty"))
            reader.ReadChildEntry(self.NewISPropertyEntry(), reader.ChildAttribute("Name"));
        break;
    case DataEventReader::ChildEnd:
        if (reader.ChildIs("ISProperty"))
            self.KeepISPropertyEntry(reader.TakeChildEntry<ISPropertyType>(), reader.ChildKey(), false);
        break;
    default:
        break;
    }
}

namespace
{
const DataTextRegistration kInterfaceSpecificPropertiesTypeText(typeid(InterfaceSpecificPropertiesType), &InterfaceSpecificPropertiesType::WriteMembersText);
const DataEventRegistration kInterfaceSpecificPropertiesTypeEvents(typeid(InterfaceSpecificPropertiesType), &InterfaceSpecificPropertiesType::ReadMemberEvents);
} // namespace

void InterfaceSpecificPropertiesType::ResetDataMembers()
{
    ClearISProperty();
}

int InterfaceSpecificPropertiesType::GetISPropertyLength()
{
    return static_cast<int>(m_ISPropertyList.size());
}

ISPropertyType* InterfaceSpecificPropertiesType::GetISProperty(int Index)
{
    if (Index < 0 || Index >= static_cast<int>(m_ISPropertyList.size()))
        return nullptr;
    return static_cast<ISPropertyType*>(m_ISPropertyList[static_cast<size_t>(Index)]);
}

ISPropertyType* InterfaceSpecificPropertiesType::GetISProperty(const zelkString& sName)
{
    TypedDataContainer* pEntry = nullptr;
    m_MapISPropertyList.getValue(sName, pEntry);
    return static_cast<ISPropertyType*>(pEntry);
}

void InterfaceSpecificPropertiesType::AddNewISProperty(ISPropertyType* szNew, const zelkString& sName)
{
    m_MapISPropertyList.setValue(sName, szNew);
    m_ISPropertyList.push_back(szNew);
}

bool InterfaceSpecificPropertiesType::RemoveISProperty(const zelkString& sName, const zelkString& sFeatureId)
{
    for (ContainerVector::iterator it = m_ISPropertyList.begin(); it != m_ISPropertyList.end(); ++it)
    {
        ISPropertyType* pEntry = static_cast<ISPropertyType*>(*it);
        if (pEntry == nullptr || pEntry->GetName() != sName || pEntry->GetFeatureID() != sFeatureId)
            continue;
        // An entry taken in twice by AddNew stands twice in the list: it leaves both places.
        DataClassSupport::EraseFromList(m_ISPropertyList, pEntry);
        DataClassSupport::EraseMappingsOf(m_MapISPropertyList, pEntry);
        delete pEntry;
        m_MapISPropertyList.remove(sName);
        return true;
    }
    m_MapISPropertyList.remove(sName);
    return false;
}

bool InterfaceSpecificPropertiesType::AutoFillTypeInfo()
{
    return true;
}

bool InterfaceSpecificPropertiesType::AddISProperty(XMLDataWrapper* pData, xalanc::XalanNode* spNode, const zelkString& sName)
{
    ISPropertyType* pEntry = NewISPropertyEntry();
    const bool bRead = pData != nullptr ? pEntry->SetContainedDataPtr(pData, spNode, m_bReadOnly, true)
                                        : m_bBuildFromScratch;
    if (!bRead)
    {
        delete pEntry;
        return false;
    }
    return KeepISPropertyEntry(pEntry, sName);
}

ISPropertyType* InterfaceSpecificPropertiesType::NewISPropertyEntry()
{
    ISPropertyType* pEntry = MakeNamed<ISPropertyType>(m_bBuildFromScratch, "ISProperty");
    pEntry->SetFeatureID(m_sFeatureID);
    return pEntry;
}

bool InterfaceSpecificPropertiesType::KeepISPropertyEntry(ISPropertyType* pEntry, const zelkString& sName, bool bShared)
{
    TypedDataContainer* pHeld = nullptr;
    if (!m_MapISPropertyList.addValue(sName, pEntry, &pHeld, bShared))
    {
        delete pEntry;
        SetLastError(-2, "Duplicate Index for ISProperty, Index = %s", sName.c_str());
        LogFeatureOverrideIssue(GetFeatureID(), GetContainerName(), GetLastError(), __LINE__);
        return false;
    }
    DataClassSupport::AppendToList(m_ISPropertyList, pEntry);
    return true;
}

void InterfaceSpecificPropertiesType::ClearISProperty()
{
    DataClassSupport::DeleteEntries(m_MapISPropertyList, m_ISPropertyList);
}

void InterfaceSpecificPropertiesType::ReleaseEntryReferences(XMLDataWrapper* pData)
{
    for (TypedDataContainer* pEntry : m_ISPropertyList)
    {
        if (pEntry != nullptr)
            static_cast<ISPropertyType*>(pEntry)->ReleaseDocumentReference(pData);
    }
}
