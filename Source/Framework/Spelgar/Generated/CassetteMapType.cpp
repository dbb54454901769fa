// Generated from Descriptions/CashDevicesTypes.txt by Tools/Generator/generate.py: change the
// description and run the generator again rather than editing this file.
#include "CassetteMapType.h"

#include <memory>
#include <xalanc/XalanDOM/XalanNode.hpp>

#include "CassetteType.h"
#include "DataClassSupport.h"
#include "DataEventReader.h"
#include "FullFunctionXMLDataWrapper.h"
#include "SupportFunc.h"
#include "SyncTools.h"
#include "ThreadCancel.h"
#include "XMLDataWrapper.h"

// CassetteMapType

CassetteMapType::CassetteMapType(bool bBuildFromScratch)
    : CassetteMapType(bBuildFromScratch, "CassetteMap")
{
}

CassetteMapType::CassetteMapType(bool bBuildFromScratch, const char* szContainerName)
    : TypedDataContainer(bBuildFromScratch, szContainerName), m_bAutoFillTypeInfo(false), m_MinDispense(0),
      m_MaxDispense(0), m_Factor(1), m_DirectFactor(1), m_PolymerFlagRequired(false)
{
}

CassetteMapType::~CassetteMapType()
{
    DataClassSupport::DeleteEntriesOfDestroyed(m_MapCassetteList, m_CassetteList);
}

zelkString CassetteMapType::GetElementPredicate()
{
    return m_pElementPredicate == nullptr || m_pElementPredicate->empty() ? GetAttributeList()
                                                                        : *m_pElementPredicate;
}

void CassetteMapType::ReleaseDocumentReference(XMLDataWrapper* pData)
{
    if (m_bChildContainer && m_ContainedData == pData)
        m_ContainedData = nullptr;
    ReleaseEntryReferences(pData);
}

zelkString CassetteMapType::GetBaseType()
{
    return "CassetteMapType";
}

void CassetteMapType::GetProperties(ParameterList& pList)
{
    pList.Add(m_id.c_str(), ParameterList::dcString, "id", false);
    pList.Add(m_Currency.c_str(), ParameterList::dcString, "Currency", false);
    pList.Add(m_Type.c_str(), ParameterList::dcString, "Type", false);
    pList.Add(SupportFunc::GetStrValue(m_MinDispense).c_str(), ParameterList::dcString, "MinDispense", false);
    pList.Add(SupportFunc::GetStrValue(m_MaxDispense).c_str(), ParameterList::dcString, "MaxDispense", false);
    pList.Add(SupportFunc::GetStrValue(m_Factor).c_str(), ParameterList::dcString, "Factor", false);
    pList.Add(SupportFunc::GetStrValue(m_DirectFactor).c_str(), ParameterList::dcString, "DirectFactor", false);
    pList.Add(SupportFunc::GetStrValue(m_PolymerFlagRequired).c_str(), ParameterList::dcString, "PolymerFlagRequired", false);
}

bool CassetteMapType::MergeDataMembers(XMLDataWrapper* pMergeData, zelkString sFeatureID)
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
                const zelkString sListId = element.Query() + "/Cassette";
                if (pMergeData->LoadNodeList("Cassette", sListId.c_str(), 0))
                {
                    for (int i = 0; i < pMergeData->GetNodeListlength(sListId.c_str()); ++i)
                    {
                        if (pMergeData->SetActiveNodeFromListItem(i, sListId.c_str()))
                        {
                            const zelkString sKey = pMergeData->GetDataStr("@id", 0);
                            MergeElement(sFeatureID, m_MapCassetteList, m_CassetteList, pMergeData,
                                         new CassetteType(false), sKey, "id", "Cassette");
                        }
                        element.Reactivate();
                    }
                }
                pMergeData->ReleaseNodeList(sListId.c_str());
            }
            if (pMergeData->NodeExists("@id", 0))
                m_id = pMergeData->GetDataStr("@id", 0);
            if (pMergeData->NodeExists("@Currency", 0))
                m_Currency = pMergeData->GetDataStr("@Currency", 0);
            if (pMergeData->NodeExists("@Type", 0))
                m_Type = pMergeData->GetDataStr("@Type", 0);
            if (pMergeData->NodeExists("@MinDispense", 0))
                m_MinDispense = pMergeData->GetDataLong("@MinDispense", 0);
            if (pMergeData->NodeExists("@MaxDispense", 0))
                m_MaxDispense = pMergeData->GetDataLong("@MaxDispense", 0);
            if (pMergeData->NodeExists("@Factor", 0))
                m_Factor = pMergeData->GetDataLong("@Factor", 0);
            if (pMergeData->NodeExists("@DirectFactor", 0))
                m_DirectFactor = pMergeData->GetDataLong("@DirectFactor", 0);
            if (pMergeData->NodeExists("@PolymerFlagRequired", 0))
                m_PolymerFlagRequired = pMergeData->GetDataBool("@PolymerFlagRequired", 0);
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

zelkString CassetteMapType::GetAttributeList()
{
    zelkString sList = "@id=" + QuoteXPathValue(m_id) + " ";
    sList += " and @Currency=" + QuoteXPathValue(m_Currency) + " ";
    sList += " and @Type=" + QuoteXPathValue(m_Type) + " ";
    sList += " and @MinDispense=" + QuoteXPathValue(SupportFunc::GetStrValue(m_MinDispense)) + " ";
    sList += " and @MaxDispense=" + QuoteXPathValue(SupportFunc::GetStrValue(m_MaxDispense)) + " ";
    sList += " and @Factor=" + QuoteXPathValue(SupportFunc::GetStrValue(m_Factor)) + " ";
    sList += " and @DirectFactor=" + QuoteXPathValue(SupportFunc::GetStrValue(m_DirectFactor)) + " ";
    sList += " and @PolymerFlagRequired=" + QuoteXPathValue(SupportFunc::GetStrValue(m_PolymerFlagRequired)) + " ";
    return sList;
}

ParameterList* CassetteMapType::GetPLAttributeList()
{
    ParameterList* pList = new ParameterList();
    pList->Add(m_id.c_str(), ParameterList::dcString, "id", false);
    pList->Add(m_Currency.c_str(), ParameterList::dcString, "Currency", false);
    pList->Add(m_Type.c_str(), ParameterList::dcString, "Type", false);
    pList->Add(SupportFunc::GetStrValue(m_MinDispense).c_str(), ParameterList::dcString, "MinDispense", false);
    pList->Add(SupportFunc::GetStrValue(m_MaxDispense).c_str(), ParameterList::dcString, "MaxDispense", false);
    pList->Add(SupportFunc::GetStrValue(m_Factor).c_str(), ParameterList::dcString, "Factor", false);
    pList->Add(SupportFunc::GetStrValue(m_DirectFactor).c_str(), ParameterList::dcString, "DirectFactor", false);
    pList->Add(SupportFunc::GetStrValue(m_PolymerFlagRequired).c_str(), ParameterList::dcString, "PolymerFlagRequired", false);
    return pList;
}

TypedDataContainer* CassetteMapType::Clone()
{
    if (m_bReadOnly)
    {
        SetLastError(-1, "Clone not supported for read only objects");
        return nullptr;
    }
    CassetteMapType* pCopy = new CassetteMapType(false);
    pCopy->SetAutoFillTypeInfo(m_bAutoFillTypeInfo);
    pCopy->SetContainerName(GetContainerName().c_str());
    pCopy->SetFeatureID(GetFeatureID());
    // An entry shares its parent's document, whose root is not its element: it is copied
    // from its members instead.
    DataClassSupport::LoadCopy(*this, *pCopy, m_bChildContainer ? nullptr : m_ContainedData, m_pLookupRef);
    return pCopy;
}

bool CassetteMapType::DumpMergeContents(const zelkString& sParentQuery, FullFunctionXMLDataWrapper* pOutput,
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
        for (TypedDataContainer* pEntry : m_CassetteList)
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

bool CassetteMapType::DumpMergeContentsII(xercesc::DOMNode* pParentNode, FullFunctionXMLDataWrapper* pOutput,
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
        for (TypedDataContainer* pEntry : m_CassetteList)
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

bool CassetteMapType::WriteMembersText(TypedDataContainer& object, DataTextWriter& writer)
{
    CassetteMapType& self = static_cast<CassetteMapType&>(object);
    if (writer.GetStep() == DataTextWriter::Attributes)
    {
        writer.Attribute("id", self.m_id.c_str());
        writer.Attribute("Currency", self.m_Currency.c_str());
        writer.Attribute("Type", self.m_Type.c_str());
        writer.Attribute("MinDispense", SupportFunc::GetStrValue(self.m_MinDispense).c_str());
        writer.Attribute("MaxDispense", SupportFunc::GetStrValue(self.m_MaxDispense).c_str());
        writer.Attribute("Factor", SupportFunc::GetStrValue(self.m_Factor).c_str());
        writer.Attribute("DirectFactor", SupportFunc::GetStrValue(self.m_DirectFactor).c_str());
        writer.Attribute("PolymerFlagRequired", SupportFunc::GetStrValue(self.m_PolymerFlagRequired).c_str());
        return true;
    }
    for (TypedDataContainer* pEntry : self.m_CassetteList)
    {
        if (pEntry != nullptr && !writer.Child(*pEntry))
            return false;
    }
    return true;
}

bool CassetteMapType::UpdateContainedData()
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
        for (TypedDataContainer* pEntry : m_CassetteList)
        {
            if (pEntry == nullptr)
                continue;
            CassetteType* pTyped = static_cast<CassetteType*>(pEntry);
            const zelkString sQuery = DataClassSupport::UpdateQuery("Cassette", pTyped->GetElementPredicate());
            if (m_ContainedData->SelectNode(sQuery.c_str(), 0))
                pEntry->UpdateContainedData();
            element.Reactivate();
        }
        bResult = m_ContainedData->SetDataStr("@id", m_id.c_str(), 0);
        element.Reactivate();
        bResult = m_ContainedData->SetDataStr("@Currency", m_Currency.c_str(), 0);
        element.Reactivate();
        bResult = m_ContainedData->SetDataStr("@Type", m_Type.c_str(), 0);
        element.Reactivate();
        bResult = m_ContainedData->SetDataLong("@MinDispense", m_MinDispense, 0);
        element.Reactivate();
        bResult = m_ContainedData->SetDataLong("@MaxDispense", m_MaxDispense, 0);
        element.Reactivate();
        bResult = m_ContainedData->SetDataLong("@Factor", m_Factor, 0);
        element.Reactivate();
        bResult = m_ContainedData->SetDataLong("@DirectFactor", m_DirectFactor, 0);
        element.Reactivate();
        bResult = m_ContainedData->SetDataBool("@PolymerFlagRequired", m_PolymerFlagRequired, 0);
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

bool CassetteMapType::PopulateDataMembers(xalanc::XalanNode* pNode)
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
            if (sName == "Cassette")
                AddCassette(m_ContainedData, pChild, m_ContainedData->GetAttribValue(pChild, "id"));
        }
        m_id = m_ContainedData->GetAttribValue(pNode, "id");
        m_Currency = m_ContainedData->GetAttribValue(pNode, "Currency");
        m_Type = m_ContainedData->GetAttribValue(pNode, "Type");
        m_MinDispense = SupportFunc::GetLongValue(m_ContainedData->GetAttribValue(pNode, "MinDispense"));
        m_MaxDispense = SupportFunc::GetLongValue(m_ContainedData->GetAttribValue(pNode, "MaxDispense"));
        m_Factor = SupportFunc::GetLongValue(m_ContainedData->GetAttribValue(pNode, "Factor"));
        m_DirectFactor = SupportFunc::GetLongValue(m_ContainedData->GetAttribValue(pNode, "DirectFactor"));
        m_PolymerFlagRequired = SupportFunc::GetBoolValue(m_ContainedData->GetAttribValue(pNode, "PolymerFlagRequired"));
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

void CassetteMapType::ReadMemberEvents(TypedDataContainer& object, DataEventReader& reader)
{
    CassetteMapType& self = static_cast<CassetteMapType&>(object);
    switch (reader.GetStep())
    {
    case DataEventReader::Attributes:
        reader.ReadAttribute("id", self.m_id);
        reader.ReadAttribute("Currency", self.m_Currency);
        reader.ReadAttribute("Type", self.m_Type);
        self.m_MinDispense = SupportFunc::GetLongValue(reader.Attribute("MinDispense"));
        self.m_MaxDispense = SupportFunc::GetLongValue(reader.Attribute("MaxDispense"));
        self.m_Factor = SupportFunc::GetLongValue(reader.Attribute("Factor"));
        self.m_DirectFactor = SupportFunc::GetLongValue(reader.Attribute("DirectFactor"));
        self.m_PolymerFlagRequired = SupportFunc::GetBoolValue(reader.Attribute("PolymerFlagRequired"));
        if (!reader.PredicateLeftToDerived())
            self.m_pElementPredicate =
                reader.ElementPredicate({"id", "Currency", "Type", "MinDispense", "MaxDispense", "Factor", "DirectFactor", "PolymerFlagRequired"}, &QuoteXPathValue);
        break;
    case DataEventReader::Child:
        if (reader.ChildIs("Cassette"))
            reader.ReadChildEntry(self.NewCassetteEntry(), reader.ChildAttribute("id"));
        break;
    case DataEventReader::ChildEnd:
        if (reader.ChildIs("Cassette"))
            self.KeepCassetteEntry(reader.TakeChildEntry<CassetteType>(), reader.ChildKey(), false);
        break;
    default:
        break;
    }
}

namespace
{
const DataTextRegistration kCassetteMapTypeText(typeid(CassetteMapType), &CassetteMapType::WriteMembersText);
const DataEventRegistration kCassetteMapTypeEvents(typeid(CassetteMapType), &CassetteMapType::ReadMemberEvents);
} // namespace

void CassetteMapType::ResetDataMembers()
{
    ClearCassette();
    m_id = "";
    m_Currency = "";
    m_Type = "";
    m_MinDispense = 0;
    m_MaxDispense = 0;
    m_Factor = 1;
    m_DirectFactor = 1;
    m_PolymerFlagRequired = false;
}

int CassetteMapType::GetCassetteLength()
{
    return static_cast<int>(m_CassetteList.size());
}

CassetteType* CassetteMapType::GetCassette(int Index)
{
    if (Index < 0 || Index >= static_cast<int>(m_CassetteList.size()))
        return nullptr;
    return static_cast<CassetteType*>(m_CassetteList[static_cast<size_t>(Index)]);
}

CassetteType* CassetteMapType::GetCassette(const zelkString& sName)
{
    TypedDataContainer* pEntry = nullptr;
    m_MapCassetteList.getValue(sName, pEntry);
    return static_cast<CassetteType*>(pEntry);
}

void CassetteMapType::AddNewCassette(CassetteType* szNew, const zelkString& sName)
{
    m_MapCassetteList.setValue(sName, szNew);
    m_CassetteList.push_back(szNew);
}

bool CassetteMapType::RemoveCassette(const zelkString& sName, const zelkString& sFeatureId)
{
    for (ContainerVector::iterator it = m_CassetteList.begin(); it != m_CassetteList.end(); ++it)
    {
        CassetteType* pEntry = static_cast<CassetteType*>(*it);
        if (pEntry == nullptr || pEntry->Getid() != sName || pEntry->GetFeatureID() != sFeatureId)
            continue;
        // An entry taken in twice by AddNew stands twice in the list: it leaves both places.
        DataClassSupport::EraseFromList(m_CassetteList, pEntry);
        DataClassSupport::EraseMappingsOf(m_MapCassetteList, pEntry);
        delete pEntry;
        m_MapCassetteList.remove(sName);
        return true;
    }
    m_MapCassetteList.remove(sName);
    return false;
}

zelkString CassetteMapType::Getid()
{
    return m_id;
}

void CassetteMapType::Setid(const char* szNew)
{
    m_id = szNew;
}

zelkString CassetteMapType::GetCurrency()
{
    return m_Currency;
}

void CassetteMapType::SetCurrency(const char* szNew)
{
    m_Currency = szNew;
}

zelkString CassetteMapType::GetType()
{
    return m_Type;
}

void CassetteMapType::SetType(const char* szNew)
{
    m_Type = szNew;
}

LONG CassetteMapType::GetMinDispense()
{
    return m_MinDispense;
}

void CassetteMapType::SetMinDispense(LONG lNew)
{
    m_MinDispense = lNew;
}

LONG CassetteMapType::GetMaxDispense()
{
    return m_MaxDispense;
}

void CassetteMapType::SetMaxDispense(LONG lNew)
{
    m_MaxDispense = lNew;
}

LONG CassetteMapType::GetFactor()
{
    return m_Factor;
}

void CassetteMapType::SetFactor(LONG lNew)
{
    m_Factor = lNew;
}

LONG CassetteMapType::GetDirectFactor()
{
    return m_DirectFactor;
}

void CassetteMapType::SetDirectFactor(LONG lNew)
{
    m_DirectFactor = lNew;
}

bool CassetteMapType::GetPolymerFlagRequired()
{
    return m_PolymerFlagRequired;
}

void CassetteMapType::SetPolymerFlagRequired(bool bNew)
{
    m_PolymerFlagRequired = bNew;
}

bool CassetteMapType::AutoFillTypeInfo()
{
    return true;
}

bool CassetteMapType::AddCassette(XMLDataWrapper* pData, xalanc::XalanNode* spNode, const zelkString& sName)
{
    CassetteType* pEntry = NewCassetteEntry();
    const bool bRead = pData != nullptr ? pEntry->SetContainedDataPtr(pData, spNode, m_bReadOnly, true)
                                        : m_bBuildFromScratch;
    if (!bRead)
    {
        delete pEntry;
        return false;
    }
    return KeepCassetteEntry(pEntry, sName);
}

CassetteType* CassetteMapType::NewCassetteEntry()
{
    CassetteType* pEntry = MakeNamed<CassetteType>(m_bBuildFromScratch, "Cassette");
    pEntry->SetFeatureID(m_sFeatureID);
    return pEntry;
}

bool CassetteMapType::KeepCassetteEntry(CassetteType* pEntry, const zelkString& sName, bool bShared)
{
    TypedDataContainer* pHeld = nullptr;
    if (!m_MapCassetteList.addValue(sName, pEntry, &pHeld, bShared))
    {
        delete pEntry;
        SetLastError(-2, "Duplicate Index for Cassette, Index = %s", sName.c_str());
        LogFeatureOverrideIssue(GetFeatureID(), GetContainerName(), GetLastError(), __LINE__);
        return false;
    }
    DataClassSupport::AppendToList(m_CassetteList, pEntry);
    return true;
}

void CassetteMapType::ClearCassette()
{
    DataClassSupport::DeleteEntries(m_MapCassetteList, m_CassetteList);
}

void CassetteMapType::RememberElementPredicate(xalanc::XalanNode* pElement)
{
    if (pElement == nullptr)
        return;
    m_pElementPredicate = std::make_shared<const zelkString>(
        DataClassSupport::ElementPredicate(pElement, {"id", "Currency", "Type", "MinDispense", "MaxDispense", "Factor", "DirectFactor", "PolymerFlagRequired"}, &QuoteXPathValue));
}

void CassetteMapType::ReleaseEntryReferences(XMLDataWrapper* pData)
{
    for (TypedDataContainer* pEntry : m_CassetteList)
    {
        if (pEntry != nullptr)
            static_cast<CassetteType*>(pEntry)->ReleaseDocumentReference(pData);
    }
}
