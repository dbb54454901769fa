// Generated from Descriptions/AudioTypes.txt by Tools/Generator/generate.py: change the
// description and run the generator again rather than editing this file.
#include "CurrencyAudioMapType.h"

#include <memory>
#include <xalanc/XalanDOM/XalanNode.hpp>

#include "CurrencyAudioKeysType.h"
#include "DataClassSupport.h"
#include "DataEventReader.h"
#include "FullFunctionXMLDataWrapper.h"
#include "SupportFunc.h"
#include "SyncTools.h"
#include "ThreadCancel.h"
#include "XMLDataWrapper.h"

// CurrencyAudioMapType

CurrencyAudioMapType::CurrencyAudioMapType(bool bBuildFromScratch)
    : CurrencyAudioMapType(bBuildFromScratch, "CurrencyAudioMap")
{
}

CurrencyAudioMapType::CurrencyAudioMapType(bool bBuildFromScratch, const char* szContainerName)
    : TypedDataContainer(bBuildFromScratch, szContainerName), m_bAutoFillTypeInfo(false)
{
}

CurrencyAudioMapType::~CurrencyAudioMapType()
{
    DataClassSupport::DeleteEntriesOfDestroyed(m_MapCurrencyAudioKeysList, m_CurrencyAudioKeysList);
}

zelkString CurrencyAudioMapType::GetElementPredicate()
{
    return m_pElementPredicate == nullptr || m_pElementPredicate->empty() ? GetAttributeList()
                                                                        : *m_pElementPredicate;
}

void CurrencyAudioMapType::ReleaseDocumentReference(XMLDataWrapper* pData)
{
    if (m_bChildContainer && m_ContainedData == pData)
        m_ContainedData = nullptr;
    ReleaseEntryReferences(pData);
}

zelkString CurrencyAudioMapType::GetBaseType()
{
    return "CurrencyAudioMapType";
}

void CurrencyAudioMapType::GetProperties(ParameterList& pList)
{
    pList.Add(m_language.c_str(), ParameterList::dcString, "language", false);
}

bool CurrencyAudioMapType::MergeDataMembers(XMLDataWrapper* pMergeData, zelkString sFeatureID)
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
                const zelkString sListId = element.Query() + "/CurrencyAudioKeys";
                if (pMergeData->LoadNodeList("CurrencyAudioKeys", sListId.c_str(), 0))
                {
                    for (int i = 0; i < pMergeData->GetNodeListlength(sListId.c_str()); ++i)
                    {
                        if (pMergeData->SetActiveNodeFromListItem(i, sListId.c_str()))
                        {
                            const zelkString sKey = pMergeData->GetDataStr("@currencyCode", 0);
                            MergeElement(sFeatureID, m_MapCurrencyAudioKeysList, m_CurrencyAudioKeysList, pMergeData,
                                         new CurrencyAudioKeysType(false), sKey, "currencyCode", "CurrencyAudioKeys");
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

zelkString CurrencyAudioMapType::GetAttributeList()
{
    zelkString sList = "@language=" + QuoteXPathValue(m_language) + " ";
    return sList;
}

ParameterList* CurrencyAudioMapType::GetPLAttributeList()
{
    ParameterList* pList = new ParameterList();
    pList->Add(m_language.c_str(), ParameterList::dcString, "language", false);
    return pList;
}

TypedDataContainer* CurrencyAudioMapType::Clone()
{
    if (m_bReadOnly)
    {
        SetLastError(-1, "Clone not supported for read only objects");
        return nullptr;
    }
    CurrencyAudioMapType* pCopy = new CurrencyAudioMapType(false);
    pCopy->SetAutoFillTypeInfo(m_bAutoFillTypeInfo);
    pCopy->SetContainerName(GetContainerName().c_str());
    pCopy->SetFeatureID(GetFeatureID());
    // An entry shares its parent's document, whose root is not its element: it is copied
    // from its members instead.
    DataClassSupport::LoadCopy(*this, *pCopy, m_bChildContainer ? nullptr : m_ContainedData, m_pLookupRef);
    return pCopy;
}

bool CurrencyAudioMapType::DumpMergeContents(const zelkString& sParentQuery, FullFunctionXMLDataWrapper* pOutput,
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
        for (TypedDataContainer* pEntry : m_CurrencyAudioKeysList)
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

bool CurrencyAudioMapType::DumpMergeContentsII(xercesc::DOMNode* pParentNode, FullFunctionXMLDataWrapper* pOutput,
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
        for (TypedDataContainer* pEntry : m_CurrencyAudioKeysList)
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

bool CurrencyAudioMapType::WriteMembersText(TypedDataContainer& object, DataTextWriter& writer)
{
    CurrencyAudioMapType& self = static_cast<CurrencyAudioMapType&>(object);
    if (writer.GetStep() == DataTextWriter::Attributes)
    {
        writer.Attribute("language", self.m_language.c_str());
        return true;
    }
    for (TypedDataContainer* pEntry : self.m_CurrencyAudioKeysList)
    {
        if (pEntry != nullptr && !writer.Child(*pEntry))
            return false;
    }
    return true;
}

bool CurrencyAudioMapType::UpdateContainedData()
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
        for (TypedDataContainer* pEntry : m_CurrencyAudioKeysList)
        {
            if (pEntry == nullptr)
                continue;
            CurrencyAudioKeysType* pTyped = static_cast<CurrencyAudioKeysType*>(pEntry);
            const zelkString sQuery = DataClassSupport::UpdateQuery("CurrencyAudioKeys", pTyped->GetElementPredicate());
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

bool CurrencyAudioMapType::PopulateDataMembers(xalanc::XalanNode* pNode)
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
            if (sName == "CurrencyAudioKeys")
                AddCurrencyAudioKeys(m_ContainedData, pChild, m_ContainedData->GetAttribValue(pChild, "currencyCode"));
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

void CurrencyAudioMapType::ReadMemberEvents(TypedDataContainer& object, DataEventReader& reader)
{
    CurrencyAudioMapType& self = static_cast<CurrencyAudioMapType&>(object);
    switch (reader.GetStep())
    {
    case DataEventReader::Attributes:
        reader.ReadAttribute("language", self.m_language);
        if (!reader.PredicateLeftToDerived())
            self.m_pElementPredicate = reader.ElementPredicate({"language"}, &QuoteXPathValue);
        break;
    case DataEventReader::Child:
        if (reader.ChildIs("CurrencyAudioKeys"))
            reader.ReadChildEntry(self.NewCurrencyAudioKeysEntry(), reader.ChildAttribute("currencyCode"));
        break;
    case DataEventReader::ChildEnd:
        if (reader.ChildIs("CurrencyAudioKeys"))
            self.KeepCurrencyAudioKeysEntry(reader.TakeChildEntry<CurrencyAudioKeysType>(), reader.ChildKey(), false);
        break;
    default:
        break;
    }
}

namespace
{
const DataTextRegistration kCurrencyAudioMapTypeText(typeid(CurrencyAudioMapType), &CurrencyAudioMapType::WriteMembersText);
const DataEventRegistration kCurrencyAudioMapTypeEvents(typeid(CurrencyAudioMapType), &CurrencyAudioMapType::ReadMemberEvents);
} // namespace

void CurrencyAudioMapType::ResetDataMembers()
{
    ClearCurrencyAudioKeys();
    m_language = "";
}

int CurrencyAudioMapType::GetCurrencyAudioKeysLength()
{
    return static_cast<int>(m_CurrencyAudioKeysList.size());
}

CurrencyAudioKeysType* CurrencyAudioMapType::GetCurrencyAudioKeys(int Index)
{
    if (Index < 0 || Index >= static_cast<int>(m_CurrencyAudioKeysList.size()))
        return nullptr;
    return static_cast<CurrencyAudioKeysType*>(m_CurrencyAudioKeysList[static_cast<size_t>(Index)]);
}

CurrencyAudioKeysType* CurrencyAudioMapType::GetCurrencyAudioKeys(const zelkString& sName)
{
    TypedDataContainer* pEntry = nullptr;
    m_MapCurrencyAudioKeysList.getValue(sName, pEntry);
    return static_cast<CurrencyAudioKeysType*>(pEntry);
}

void CurrencyAudioMapType::AddNewCurrencyAudioKeys(CurrencyAudioKeysType* szNew, const zelkString& sName)
{
    m_MapCurrencyAudioKeysList.setValue(sName, szNew);
    m_CurrencyAudioKeysList.push_back(szNew);
}

bool CurrencyAudioMapType::RemoveCurrencyAudioKeys(const zelkString& sName, const zelkString& sFeatureId)
{
    for (ContainerVector::iterator it = m_CurrencyAudioKeysList.begin(); it != m_CurrencyAudioKeysList.end(); ++it)
    {
        CurrencyAudioKeysType* pEntry = static_cast<CurrencyAudioKeysType*>(*it);
        if (pEntry == nullptr || pEntry->GetcurrencyCode() != sName || pEntry->GetFeatureID() != sFeatureId)
            continue;
        // An entry taken in twice by AddNew stands twice in the list: it leaves both places.
        DataClassSupport::EraseFromList(m_CurrencyAudioKeysList, pEntry);
        DataClassSupport::EraseMappingsOf(m_MapCurrencyAudioKeysList, pEntry);
        delete pEntry;
        m_MapCurrencyAudioKeysList.remove(sName);
        return true;
    }
    m_MapCurrencyAudioKeysList.remove(sName);
    return false;
}

zelkString CurrencyAudioMapType::Getlanguage()
{
    return m_language;
}

void CurrencyAudioMapType::Setlanguage(const char* szNew)
{
    m_language = szNew;
}

bool CurrencyAudioMapType::AutoFillTypeInfo()
{
    return true;
}

bool CurrencyAudioMapType::AddCurrencyAudioKeys(XMLDataWrapper* pData, xalanc::XalanNode* spNode, const zelkString& sName)
{
    CurrencyAudioKeysType* pEntry = NewCurrencyAudioKeysEntry();
    const bool bRead = pData != nullptr ? pEntry->SetContainedDataPtr(pData, spNode, m_bReadOnly, true)
                                        : m_bBuildFromScratch;
    if (!bRead)
    {
        delete pEntry;
        return false;
    }
    return KeepCurrencyAudioKeysEntry(pEntry, sName);
}

CurrencyAudioKeysType* CurrencyAudioMapType::NewCurrencyAudioKeysEntry()
{
    CurrencyAudioKeysType* pEntry = MakeNamed<CurrencyAudioKeysType>(m_bBuildFromScratch, "CurrencyAudioKeys");
    pEntry->SetFeatureID(m_sFeatureID);
    return pEntry;
}

bool CurrencyAudioMapType::KeepCurrencyAudioKeysEntry(CurrencyAudioKeysType* pEntry, const zelkString& sName, bool bShared)
{
    TypedDataContainer* pHeld = nullptr;
    if (!m_MapCurrencyAudioKeysList.addValue(sName, pEntry, &pHeld, bShared))
    {
        delete pEntry;
        SetLastError(-2, "Duplicate Index for CurrencyAudioKeys, Index = %s", sName.c_str());
        LogFeatureOverrideIssue(GetFeatureID(), GetContainerName(), GetLastError(), __LINE__);
        return false;
    }
    DataClassSupport::AppendToList(m_CurrencyAudioKeysList, pEntry);
    return true;
}

void CurrencyAudioMapType::ClearCurrencyAudioKeys()
{
    DataClassSupport::DeleteEntries(m_MapCurrencyAudioKeysList, m_CurrencyAudioKeysList);
}

void CurrencyAudioMapType::RememberElementPredicate(xalanc::XalanNode* pElement)
{
    if (pElement == nullptr)
        return;
    m_pElementPredicate = std::make_shared<const zelkString>(
        DataClassSupport::ElementPredicate(pElement, {"language"}, &QuoteXPathValue));
}

void CurrencyAudioMapType::ReleaseEntryReferences(XMLDataWrapper* pData)
{
    for (TypedDataContainer* pEntry : m_CurrencyAudioKeysList)
    {
        if (pEntry != nullptr)
            static_cast<CurrencyAudioKeysType*>(pEntry)->ReleaseDocumentReference(pData);
    }
}
