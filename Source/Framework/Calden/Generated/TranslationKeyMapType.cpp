// Generated from Descriptions/LanguageConfigTypes.txt by Tools/Generator/generate.py: change the
// description and run the generator again rather than editing this file.
#include "TranslationKeyMapType.h"

#include <memory>
#include <xalanc/XalanDOM/XalanNode.hpp>

#include "DataClassSupport.h"
#include "DataEventReader.h"
#include "FullFunctionXMLDataWrapper.h"
#include "SupportFunc.h"
#include "SyncTools.h"
#include "ThreadCancel.h"
#include "TranslationType.h"
#include "XMLDataWrapper.h"

// TranslationKeyMapType

TranslationKeyMapType::TranslationKeyMapType(bool bBuildFromScratch)
    : TranslationKeyMapType(bBuildFromScratch, "TranslationKeyMap")
{
}

TranslationKeyMapType::TranslationKeyMapType(bool bBuildFromScratch, const char* szContainerName)
    : TypedDataContainer(bBuildFromScratch, szContainerName), m_bAutoFillTypeInfo(false)
{
}

TranslationKeyMapType::~TranslationKeyMapType()
{
    DataClassSupport::DeleteEntriesOfDestroyed(m_MapTranslationList, m_TranslationList);
}

zelkString TranslationKeyMapType::GetElementPredicate()
{
    return m_pElementPredicate == nullptr || m_pElementPredicate->empty() ? GetAttributeList()
                                                                        : *m_pElementPredicate;
}

void TranslationKeyMapType::ReleaseDocumentReference(XMLDataWrapper* pData)
{
    if (m_bChildContainer && m_ContainedData == pData)
        m_ContainedData = nullptr;
    ReleaseEntryReferences(pData);
}

zelkString TranslationKeyMapType::GetBaseType()
{
    return "TranslationKeyMapType";
}

void TranslationKeyMapType::GetProperties(ParameterList& pList)
{
    pList.Add(m_language.c_str(), ParameterList::dcString, "language", false);
}

bool TranslationKeyMapType::MergeDataMembers(XMLDataWrapper* pMergeData, zelkString sFeatureID)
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
                const zelkString sListId = element.Query() + "/Translation";
                if (pMergeData->LoadNodeList("Translation", sListId.c_str(), 0))
                {
                    for (int i = 0; i < pMergeData->GetNodeListlength(sListId.c_str()); ++i)
                    {
                        if (pMergeData->SetActiveNodeFromListItem(i, sListId.c_str()))
                        {
                            const zelkString sKey = pMergeData->GetDataStr("@LookupData", 0);
                            MergeElement(sFeatureID, m_MapTranslationList, m_TranslationList, pMergeData,
                                         new TranslationType(false), sKey, "LookupData", "Translation");
                        }
                        element.Reactivate();
                    }
                }
                pMergeData->ReleaseNodeList(sListId.c_str());
            }
            if (pMergeData->NodeExists("@language", 0))
                m_language = pMergeData->GetDataStr("@language", 0);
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

zelkString TranslationKeyMapType::GetAttributeList()
{
    zelkString sList = "@language=" + QuoteXPathValue(m_language) + " ";
    return sList;
}

ParameterList* TranslationKeyMapType::GetPLAttributeList()
{
    ParameterList* pList = new ParameterList();
    pList->Add(m_language.c_str(), ParameterList::dcString, "language", false);
    return pList;
}

TypedDataContainer* TranslationKeyMapType::Clone()
{
    if (m_bReadOnly)
    {
        SetLastError(-1, "Clone not supported for read only objects");
        return nullptr;
    }
    TranslationKeyMapType* pCopy = new TranslationKeyMapType(false);
    pCopy->SetAutoFillTypeInfo(m_bAutoFillTypeInfo);
    pCopy->SetContainerName(GetContainerName().c_str());
    pCopy->SetFeatureID(GetFeatureID());
    // An entry shares its parent's document, whose root is not its element: it is copied
    // from its members instead.
    DataClassSupport::LoadCopy(*this, *pCopy, m_bChildContainer ? nullptr : m_ContainedData, m_pLookupRef);
    return pCopy;
}

bool TranslationKeyMapType::DumpMergeContents(const zelkString& sParentQuery, FullFunctionXMLDataWrapper* pOutput,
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
        for (TypedDataContainer* pEntry : m_TranslationList)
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

bool TranslationKeyMapType::DumpMergeContentsII(xercesc::DOMNode* pParentNode, FullFunctionXMLDataWrapper* pOutput,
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
        for (TypedDataContainer* pEntry : m_TranslationList)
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

bool TranslationKeyMapType::WriteMembersText(TypedDataContainer& object, DataTextWriter& writer)
{
    TranslationKeyMapType& self = static_cast<TranslationKeyMapType&>(object);
    if (writer.GetStep() == DataTextWriter::Attributes)
    {
        writer.Attribute("language", self.m_language.c_str());
        return true;
    }
    for (TypedDataContainer* pEntry : self.m_TranslationList)
    {
        if (pEntry != nullptr && !writer.Child(*pEntry))
            return false;
    }
    return true;
}

bool TranslationKeyMapType::UpdateContainedData()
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
        for (TypedDataContainer* pEntry : m_TranslationList)
        {
            if (pEntry == nullptr)
                continue;
            TranslationType* pTyped = static_cast<TranslationType*>(pEntry);
            const zelkString sQuery = DataClassSupport::UpdateQuery("Translation", pTyped->GetElementPredicate());
            if (m_ContainedData->SelectNode(sQuery.c_str(), 0))
                pEntry->UpdateContainedData();
            element.Reactivate();
        }
        bResult = m_ContainedData->SetDataStr("@language", m_language.c_str(), 0);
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

bool TranslationKeyMapType::PopulateDataMembers(xalanc::XalanNode* pNode)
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
            if (sName == "Translation")
                AddTranslation(m_ContainedData, pChild, m_ContainedData->GetAttribValue(pChild, "LookupData"));
        }
        m_language = m_ContainedData->GetAttribValue(pNode, "language");
        RememberElementPredicate(pNode);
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

void TranslationKeyMapType::ReadMemberEvents(TypedDataContainer& object, DataEventReader& reader)
{
    TranslationKeyMapType& self = static_cast<TranslationKeyMapType&>(object);
    switch (reader.GetStep())
    {
    case DataEventReader::Attributes:
        reader.ReadAttribute("language", self.m_language);
        if (!reader.PredicateLeftToDerived())
            self.m_pElementPredicate = reader.ElementPredicate({"language"}, &QuoteXPathValue);
        break;
    case DataEventReader::Child:
        if (reader.ChildIs("Translation"))
            reader.ReadChildEntry(self.NewTranslationEntry(), reader.ChildAttribute("LookupData"));
        break;
    case DataEventReader::ChildEnd:
        if (reader.ChildIs("Translation"))
            self.KeepTranslationEntry(reader.TakeChildEntry<TranslationType>(), reader.ChildKey(), false);
        break;
    default:
        break;
    }
}

namespace
{
const DataTextRegistration kTranslationKeyMapTypeText(typeid(TranslationKeyMapType), &TranslationKeyMapType::WriteMembersText);
const DataEventRegistration kTranslationKeyMapTypeEvents(typeid(TranslationKeyMapType), &TranslationKeyMapType::ReadMemberEvents);
} // namespace

void TranslationKeyMapType::ResetDataMembers()
{
    ClearTranslation();
    m_language = "";
}

int TranslationKeyMapType::GetTranslationLength()
{
    return static_cast<int>(m_TranslationList.size());
}

TranslationType* TranslationKeyMapType::GetTranslation(int Index)
{
    if (Index < 0 || Index >= static_cast<int>(m_TranslationList.size()))
        return nullptr;
    return static_cast<TranslationType*>(m_TranslationList[static_cast<size_t>(Index)]);
}

TranslationType* TranslationKeyMapType::GetTranslation(const zelkString& sName)
{
    TypedDataContainer* pEntry = nullptr;
    m_MapTranslationList.getValue(sName, pEntry);
    return static_cast<TranslationType*>(pEntry);
}

void TranslationKeyMapType::AddNewTranslation(TranslationType* szNew, const zelkString& sName)
{
    m_MapTranslationList.setValue(sName, szNew);
    m_TranslationList.push_back(szNew);
}

bool TranslationKeyMapType::RemoveTranslation(const zelkString& sName, const zelkString& sFeatureId)
{
    for (ContainerVector::iterator it = m_TranslationList.begin(); it != m_TranslationList.end(); ++it)
    {
        TranslationType* pEntry = static_cast<TranslationType*>(*it);
        if (pEntry == nullptr || pEntry->GetLookupData() != sName || pEntry->GetFeatureID() != sFeatureId)
            continue;
        // An entry taken in twice by AddNew stands twice in the list: it leaves both places.
        DataClassSupport::EraseFromList(m_TranslationList, pEntry);
        DataClassSupport::EraseMappingsOf(m_MapTranslationList, pEntry);
        delete pEntry;
        m_MapTranslationList.remove(sName);
        return true;
    }
    m_MapTranslationList.remove(sName);
    return false;
}

zelkString TranslationKeyMapType::Getlanguage()
{
    return m_language;
}

void TranslationKeyMapType::Setlanguage(const char* szNew)
{
    m_language = szNew;
}

bool TranslationKeyMapType::AutoFillTypeInfo()
{
    return true;
}

bool TranslationKeyMapType::AddTranslation(XMLDataWrapper* pData, xalanc::XalanNode* spNode, const zelkString& sName)
{
    TranslationType* pEntry = NewTranslationEntry();
    const bool bRead = pData != nullptr ? pEntry->SetContainedDataPtr(pData, spNode, m_bReadOnly, true)
                                        : m_bBuildFromScratch;
    if (!bRead)
    {
        delete pEntry;
        return false;
    }
    return KeepTranslationEntry(pEntry, sName);
}

TranslationType* TranslationKeyMapType::NewTranslationEntry()
{
    TranslationType* pEntry = MakeNamed<TranslationType>(m_bBuildFromScratch, "Translation");
    pEntry->SetFeatureID(m_sFeatureID);
    return pEntry;
}

bool TranslationKeyMapType::KeepTranslationEntry(TranslationType* pEntry, const zelkString& sName, bool bShared)
{
    TypedDataContainer* pHeld = nullptr;
    if (!m_MapTranslationList.addValue(sName, pEntry, &pHeld, bShared))
    {
        delete pEntry;
        SetLastError(-2, "Duplicate Index for Translation, Index = %s", sName.c_str());
        LogFeatureOverrideIssue(GetFeatureID(), GetContainerName(), GetLastError(), __LINE__);
        return false;
    }
    DataClassSupport::AppendToList(m_TranslationList, pEntry);
    return true;
}

void TranslationKeyMapType::ClearTranslation()
{
    DataClassSupport::DeleteEntries(m_MapTranslationList, m_TranslationList);
}

void TranslationKeyMapType::RememberElementPredicate(xalanc::XalanNode* pElement)
{
    if (pElement == nullptr)
        return;
    m_pElementPredicate = std::make_shared<const zelkString>(
        DataClassSupport::ElementPredicate(pElement, {"language"}, &QuoteXPathValue));
}

void TranslationKeyMapType::ReleaseEntryReferences(XMLDataWrapper* pData)
{
    for (TypedDataContainer* pEntry : m_TranslationList)
    {
        if (pEntry != nullptr)
            static_cast<TranslationType*>(pEntry)->ReleaseDocumentReference(pData);
    }
}
