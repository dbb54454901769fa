// Generated from Descriptions/AudioTypes.txt by Tools/Generator/generate.py: change the
// description and run the generator again rather than editing this file.
#include "CurrencyAudioKeysType.h"

#include <memory>
#include <xalanc/XalanDOM/XalanNode.hpp>

#include "DataClassSupport.h"
#include "DataEventReader.h"
#include "FullFunctionXMLDataWrapper.h"
#include "SupportFunc.h"
#include "SyncTools.h"
#include "ThreadCancel.h"
#include "VoiceCurrencyType.h"
#include "XMLDataWrapper.h"

// CurrencyAudioKeysType

CurrencyAudioKeysType::CurrencyAudioKeysType(bool bBuildFromScratch)
    : CurrencyAudioKeysType(bBuildFromScratch, "CurrencyAudioKeys")
{
}

CurrencyAudioKeysType::CurrencyAudioKeysType(bool bBuildFromScratch, const char* szContainerName)
    : TypedDataContainer(bBuildFromScratch, szContainerName), m_bAutoFillTypeInfo(false)
{
}

CurrencyAudioKeysType::~CurrencyAudioKeysType()
{
    DataClassSupport::DeleteEntriesOfDestroyed(m_MapVoiceCurrencyList, m_VoiceCurrencyList);
}

zelkString CurrencyAudioKeysType::GetElementPredicate()
{
    return m_pElementPredicate == nullptr || m_pElementPredicate->empty() ? GetAttributeList()
                                                                        : *m_pElementPredicate;
}

void CurrencyAudioKeysType::ReleaseDocumentReference(XMLDataWrapper* pData)
{
    if (m_bChildContainer && m_ContainedData == pData)
        m_ContainedData = nullptr;
    ReleaseEntryReferences(pData);
}

zelkString CurrencyAudioKeysType::GetBaseType()
{
    return "CurrencyAudioKeysType";
}

void CurrencyAudioKeysType::GetProperties(ParameterList& pList)
{
    pList.Add(m_currencyCode.c_str(), ParameterList::dcString, "currencyCode", false);
}

bool CurrencyAudioKeysType::MergeDataMembers(XMLDataWrapper* pMergeData, zelkString sFeatureID)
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
                const zelkString sListId = element.Query() + "/VoiceCurrency";
                if (pMergeData->LoadNodeList("VoiceCurrency", sListId.c_str(), 0))
                {
                    for (int i = 0; i < pMergeData->GetNodeListlength(sListId.c_str()); ++i)
                    {
                        if (pMergeData->SetActiveNodeFromListItem(i, sListId.c_str()))
                        {
                            const zelkString sKey = pMergeData->GetDataStr("@index", 0);
                            MergeElement(sFeatureID, m_MapVoiceCurrencyList, m_VoiceCurrencyList, pMergeData,
                                         new VoiceCurrencyType(false), sKey, "index", "VoiceCurrency");
                        }
                        element.Reactivate();
                    }
                }
                pMergeData->ReleaseNodeList(sListId.c_str());
            }
            if (pMergeData->NodeExists("@currencyCode", 0))
                m_currencyCode = pMergeData->GetDataStr("@currencyCode", 0);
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

zelkString CurrencyAudioKeysType::GetAttributeList()
{
    zelkString sList = "@currencyCode=" + QuoteXPathValue(m_currencyCode) + " ";
    return sList;
}

ParameterList* CurrencyAudioKeysType::GetPLAttributeList()
{
    ParameterList* pList = new ParameterList();
    pList->Add(m_currencyCode.c_str(), ParameterList::dcString, "currencyCode", false);
    return pList;
}

TypedDataContainer* CurrencyAudioKeysType::Clone()
{
    if (m_bReadOnly)
    {
        SetLastError(-1, "Clone not supported for read only objects");
        return nullptr;
    }
    CurrencyAudioKeysType* pCopy = new CurrencyAudioKeysType(false);
    pCopy->SetAutoFillTypeInfo(m_bAutoFillTypeInfo);
    pCopy->SetContainerName(GetContainerName().c_str());
    pCopy->SetFeatureID(GetFeatureID());
    // An entry shares its parent's document, whose root is not its element: it is copied
    // from its members instead.
    DataClassSupport::LoadCopy(*this, *pCopy, m_bChildContainer ? nullptr : m_ContainedData, m_pLookupRef);
    return pCopy;
}

bool CurrencyAudioKeysType::DumpMergeContents(const zelkString& sParentQuery, FullFunctionXMLDataWrapper* pOutput,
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
        for (TypedDataContainer* pEntry : m_VoiceCurrencyList)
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

bool CurrencyAudioKeysType::DumpMergeContentsII(xercesc::DOMNode* pParentNode, FullFunctionXMLDataWrapper* pOutput,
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
        for (TypedDataContainer* pEntry : m_VoiceCurrencyList)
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

bool CurrencyAudioKeysType::WriteMembersText(TypedDataContainer& object, DataTextWriter& writer)
{
    CurrencyAudioKeysType& self = static_cast<CurrencyAudioKeysType&>(object);
    if (writer.GetStep() == DataTextWriter::Attributes)
    {
        writer.Attribute("currencyCode", self.m_currencyCode.c_str());
        return true;
    }
    for (TypedDataContainer* pEntry : self.m_VoiceCurrencyList)
    {
        if (pEntry != nullptr && !writer.Child(*pEntry))
            return false;
    }
    return true;
}

bool CurrencyAudioKeysType::UpdateContainedData()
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
        for (TypedDataContainer* pEntry : m_VoiceCurrencyList)
        {
            if (pEntry == nullptr)
                continue;
            VoiceCurrencyType* pTyped = static_cast<VoiceCurrencyType*>(pEntry);
            const zelkString sQuery = DataClassSupport::UpdateQuery("VoiceCurrency", pTyped->GetElementPredicate());
            if (m_ContainedData->SelectNode(sQuery.c_str(), 0))
                pEntry->UpdateContainedData();
            element.Reactivate();
        }
        bResult = m_ContainedData->SetDataStr("@currencyCode", m_currencyCode.c_str(), 0);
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

bool CurrencyAudioKeysType::PopulateDataMembers(xalanc::XalanNode* pNode)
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
            if (sName == "VoiceCurrency")
                AddVoiceCurrency(m_ContainedData, pChild, m_ContainedData->GetAttribValue(pChild, "index"));
        }
        m_currencyCode = m_ContainedData->GetAttribValue(pNode, "currencyCode");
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

void CurrencyAudioKeysType::ReadMemberEvents(TypedDataContainer& object, DataEventReader& reader)
{
    CurrencyAudioKeysType& self = static_cast<CurrencyAudioKeysType&>(object);
    switch (reader.GetStep())
    {
    case DataEventReader::Attributes:
        reader.ReadAttribute("currencyCode", self.m_currencyCode);
        if (!reader.PredicateLeftToDerived())
            self.m_pElementPredicate = reader.ElementPredicate({"currencyCode"}, &QuoteXPathValue);
        break;
    case DataEventReader::Child:
        if (reader.ChildIs("VoiceCurrency"))
            reader.ReadChildEntry(self.NewVoiceCurrencyEntry(), reader.ChildAttribute("index"));
        break;
    case DataEventReader::ChildEnd:
        if (reader.ChildIs("VoiceCurrency"))
            self.KeepVoiceCurrencyEntry(reader.TakeChildEntry<VoiceCurrencyType>(), reader.ChildKey(), false);
        break;
    default:
        break;
    }
}

namespace
{
const DataTextRegistration kCurrencyAudioKeysTypeText(typeid(CurrencyAudioKeysType), &CurrencyAudioKeysType::WriteMembersText);
const DataEventRegistration kCurrencyAudioKeysTypeEvents(typeid(CurrencyAudioKeysType), &CurrencyAudioKeysType::ReadMemberEvents);
} // namespace

void CurrencyAudioKeysType::ResetDataMembers()
{
    ClearVoiceCurrency();
    m_currencyCode = "";
}

int CurrencyAudioKeysType::GetVoiceCurrencyLength()
{
    return static_cast<int>(m_VoiceCurrencyList.size());
}

VoiceCurrencyType* CurrencyAudioKeysType::GetVoiceCurrency(int Index)
{
    if (Index < 0 || Index >= static_cast<int>(m_VoiceCurrencyList.size()))
        return nullptr;
    return static_cast<VoiceCurrencyType*>(m_VoiceCurrencyList[static_cast<size_t>(Index)]);
}

VoiceCurrencyType* CurrencyAudioKeysType::GetVoiceCurrency(const zelkString& sName)
{
    TypedDataContainer* pEntry = nullptr;
    m_MapVoiceCurrencyList.getValue(sName, pEntry);
    return static_cast<VoiceCurrencyType*>(pEntry);
}

void CurrencyAudioKeysType::AddNewVoiceCurrency(VoiceCurrencyType* szNew, const zelkString& sName)
{
    m_MapVoiceCurrencyList.setValue(sName, szNew);
    m_VoiceCurrencyList.push_back(szNew);
}

bool CurrencyAudioKeysType::RemoveVoiceCurrency(const zelkString& sName, const zelkString& sFeatureId)
{
    for (ContainerVector::iterator it = m_VoiceCurrencyList.begin(); it != m_VoiceCurrencyList.end(); ++it)
    {
        VoiceCurrencyType* pEntry = static_cast<VoiceCurrencyType*>(*it);
        if (pEntry == nullptr || pEntry->Getindex() != sName || pEntry->GetFeatureID() != sFeatureId)
            continue;
        // An entry taken in twice by AddNew stands twice in the list: it leaves both places.
        DataClassSupport::EraseFromList(m_VoiceCurrencyList, pEntry);
        DataClassSupport::EraseMappingsOf(m_MapVoiceCurrencyList, pEntry);
        delete pEntry;
        m_MapVoiceCurrencyList.remove(sName);
        return true;
    }
    m_MapVoiceCurrencyList.remove(sName);
    return false;
}

zelkString CurrencyAudioKeysType::GetcurrencyCode()
{
    return m_currencyCode;
}

void CurrencyAudioKeysType::SetcurrencyCode(const char* szNew)
{
    m_currencyCode = szNew;
}

bool CurrencyAudioKeysType::AutoFillTypeInfo()
{
    return true;
}

bool CurrencyAudioKeysType::AddVoiceCurrency(XMLDataWrapper* pData, xalanc::XalanNode* spNode, const zelkString& sName)
{
    VoiceCurrencyType* pEntry = NewVoiceCurrencyEntry();
    const bool bRead = pData != nullptr ? pEntry->SetContainedDataPtr(pData, spNode, m_bReadOnly, true)
                                        : m_bBuildFromScratch;
    if (!bRead)
    {
        delete pEntry;
        return false;
    }
    return KeepVoiceCurrencyEntry(pEntry, sName);
}

VoiceCurrencyType* CurrencyAudioKeysType::NewVoiceCurrencyEntry()
{
    VoiceCurrencyType* pEntry = MakeNamed<VoiceCurrencyType>(m_bBuildFromScratch, "VoiceCurrency");
    pEntry->SetFeatureID(m_sFeatureID);
    return pEntry;
}

bool CurrencyAudioKeysType::KeepVoiceCurrencyEntry(VoiceCurrencyType* pEntry, const zelkString& sName, bool bShared)
{
    TypedDataContainer* pHeld = nullptr;
    if (!m_MapVoiceCurrencyList.addValue(sName, pEntry, &pHeld, bShared))
    {
        delete pEntry;
        SetLastError(-2, "Duplicate Index for VoiceCurrency, Index = %s", sName.c_str());
        LogFeatureOverrideIssue(GetFeatureID(), GetContainerName(), GetLastError(), __LINE__);
        return false;
    }
    DataClassSupport::AppendToList(m_VoiceCurrencyList, pEntry);
    return true;
}

void CurrencyAudioKeysType::ClearVoiceCurrency()
{
    DataClassSupport::DeleteEntries(m_MapVoiceCurrencyList, m_VoiceCurrencyList);
}

void CurrencyAudioKeysType::RememberElementPredicate(xalanc::XalanNode* pElement)
{
    if (pElement == nullptr)
        return;
    m_pElementPredicate = std::make_shared<const zelkString>(
        DataClassSupport::ElementPredicate(pElement, {"currencyCode"}, &QuoteXPathValue));
}

void CurrencyAudioKeysType::ReleaseEntryReferences(XMLDataWrapper* pData)
{
    for (TypedDataContainer* pEntry : m_VoiceCurrencyList)
    {
        if (pEntry != nullptr)
            static_cast<VoiceCurrencyType*>(pEntry)->ReleaseDocumentReference(pData);
    }
}
