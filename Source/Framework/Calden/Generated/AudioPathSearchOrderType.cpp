// Generated from Descriptions/AudioTypes.txt by Tools/Generator/generate.py: change the
// description and run the generator again rather than editing this file.
#include "AudioPathSearchOrderType.h"

#include <memory>
#include <xalanc/XalanDOM/XalanNode.hpp>

#include "DataClassSupport.h"
#include "DataEventReader.h"
#include "FullFunctionXMLDataWrapper.h"
#include "SupportFunc.h"
#include "SyncTools.h"
#include "ThreadCancel.h"
#include "XMLDataWrapper.h"

// AudioPathSearchOrderType

AudioPathSearchOrderType::AudioPathSearchOrderType(bool bBuildFromScratch)
    : AudioPathSearchOrderType(bBuildFromScratch, "AudioPathSearchOrder")
{
}

AudioPathSearchOrderType::AudioPathSearchOrderType(bool bBuildFromScratch, const char* szContainerName)
    : TypedDataContainer(bBuildFromScratch, szContainerName), m_bAutoFillTypeInfo(false)
{
}

AudioPathSearchOrderType::~AudioPathSearchOrderType()
{
    ClearPath();
}

zelkString AudioPathSearchOrderType::GetElementPredicate()
{
    return zelkString();
}

void AudioPathSearchOrderType::ReleaseDocumentReference(XMLDataWrapper* pData)
{
    if (m_bChildContainer && m_ContainedData == pData)
        m_ContainedData = nullptr;
}

zelkString AudioPathSearchOrderType::GetBaseType()
{
    return "AudioPathSearchOrderType";
}

void AudioPathSearchOrderType::GetProperties(ParameterList&)
{
    // No single-valued text or boolean member.
}

bool AudioPathSearchOrderType::MergeDataMembers(XMLDataWrapper* pMergeData, zelkString sFeatureID)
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
                const zelkString sListId = element.Query() + "/Path";
                if (pMergeData->LoadNodeList("Path", sListId.c_str(), 0))
                {
                    for (int i = 0; i < pMergeData->GetNodeListlength(sListId.c_str()); ++i)
                    {
                        if (pMergeData->SetActiveNodeFromListItem(i, sListId.c_str()))
                            MergeElement(sFeatureID, m_MapPathList, m_PathList, pMergeData, ParameterList::dcString,
                                         pMergeData->GetDataStr("@Index", 0), "Path");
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
    return bResult;
}

zelkString AudioPathSearchOrderType::GetAttributeList()
{
    return zelkString();
}

ParameterList* AudioPathSearchOrderType::GetPLAttributeList()
{
    ParameterList* pList = new ParameterList();
    return pList;
}

TypedDataContainer* AudioPathSearchOrderType::Clone()
{
    if (m_bReadOnly)
    {
        SetLastError(-1, "Clone not supported for read only objects");
        return nullptr;
    }
    AudioPathSearchOrderType* pCopy = new AudioPathSearchOrderType(false);
    pCopy->SetAutoFillTypeInfo(m_bAutoFillTypeInfo);
    pCopy->SetContainerName(GetContainerName().c_str());
    pCopy->SetFeatureID(GetFeatureID());
    // An entry shares its parent's document, whose root is not its element: it is copied
    // from its members instead.
    DataClassSupport::LoadCopy(*this, *pCopy, m_bChildContainer ? nullptr : m_ContainedData, m_pLookupRef);
    return pCopy;
}

bool AudioPathSearchOrderType::DumpMergeContents(const zelkString& sParentQuery, FullFunctionXMLDataWrapper* pOutput,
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
        for (SimpleDataContainer* pText : m_PathList)
        {
            if (pText == nullptr)
                continue;
            const zelkString sItem = sQuery + "/" + DataClassSupport::TextItemQuery("Path", "Index",
                                                pText->ElementName, false, &QuoteXPathValue);
            if (!pOutput->NodeExists(sItem.c_str(), 1))
                pOutput->CreateDataContentNode(sItem.c_str());
            pOutput->SetDataStr(sItem.c_str(), GetSimpleTypeData(pText).c_str(), 1);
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

bool AudioPathSearchOrderType::DumpMergeContentsII(xercesc::DOMNode* pParentNode, FullFunctionXMLDataWrapper* pOutput,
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
        for (SimpleDataContainer* pText : m_PathList)
        {
            if (pText != nullptr)
                bResult &= CreateTextNodeWithAttr(pElement, element.Document(), "Path", GetSimpleTypeData(pText),
                                                  "Index", pText->ElementName);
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

bool AudioPathSearchOrderType::WriteMembersText(TypedDataContainer& object, DataTextWriter& writer)
{
    AudioPathSearchOrderType& self = static_cast<AudioPathSearchOrderType&>(object);
    if (writer.GetStep() == DataTextWriter::Attributes)
        return true;
    for (SimpleDataContainer* pText : self.m_PathList)
    {
        if (pText != nullptr &&
            !writer.Text("Path", self.GetSimpleTypeData(pText), "Index", pText->ElementName))
            return false;
    }
    return true;
}

bool AudioPathSearchOrderType::UpdateContainedData()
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
        for (SimpleDataContainer* pText : m_PathList)
        {
            if (pText == nullptr)
                continue;
            const zelkString sItem = DataClassSupport::TextItemQuery("Path", "Index", pText->ElementName,
                                                                     false, &QuoteXPathValue);
            m_ContainedData->SetDataStr(sItem.c_str(), GetSimpleTypeData(pText).c_str(), 0);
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

bool AudioPathSearchOrderType::PopulateDataMembers(xalanc::XalanNode* pNode)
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
            if (sName == "Path")
                AddPath(m_ContainedData->GetStringValue(pChild), m_ContainedData->GetAttribValue(pChild, "Index"));
        }
        return true;
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        SetLastError(-1, "Unknown Exception occured in PopulateDataMembers");
        return false;
    }
}

void AudioPathSearchOrderType::ReadMemberEvents(TypedDataContainer& object, DataEventReader& reader)
{
    AudioPathSearchOrderType& self = static_cast<AudioPathSearchOrderType&>(object);
    switch (reader.GetStep())
    {
    case DataEventReader::Child:
        if (reader.ChildIs("Path"))
            reader.ReadChildValue(reader.ChildAttribute("Index"));
        break;
    case DataEventReader::ChildEnd:
        if (reader.ChildIs("Path"))
            self.AddPath(reader.ChildValue(), reader.ChildKey());
        break;
    default:
        break;
    }
}

namespace
{
const DataTextRegistration kAudioPathSearchOrderTypeText(typeid(AudioPathSearchOrderType), &AudioPathSearchOrderType::WriteMembersText);
const DataEventRegistration kAudioPathSearchOrderTypeEvents(typeid(AudioPathSearchOrderType), &AudioPathSearchOrderType::ReadMemberEvents);
} // namespace

void AudioPathSearchOrderType::ResetDataMembers()
{
    ClearPath();
}

int AudioPathSearchOrderType::GetPathLength()
{
    return static_cast<int>(m_PathList.size());
}

zelkString AudioPathSearchOrderType::GetPath(int Index)
{
    if (Index < 0 || Index >= static_cast<int>(m_PathList.size()))
        return zelkString();
    return GetSimpleTypeData(m_PathList[static_cast<size_t>(Index)]);
}

zelkString AudioPathSearchOrderType::GetPath(const zelkString& sName)
{
    SimpleDataContainer* pText = nullptr;
    m_MapPathList.getValue(sName, pText);
    return GetSimpleTypeData(pText);
}

bool AudioPathSearchOrderType::AutoFillTypeInfo()
{
    return true;
}

bool AudioPathSearchOrderType::AddPath(const zelkString& pData, const zelkString& sName)
{
    if (DataClassSupport::AddText(m_MapPathList, m_PathList, pData, sName))
        return true;
    SetLastError(-2, "Duplicate Index for Path, Index = %s", sName.c_str());
    LogFeatureOverrideIssue(GetFeatureID(), GetContainerName(), GetLastError(), __LINE__);
    return false;
}

void AudioPathSearchOrderType::ClearPath()
{
    DataClassSupport::DeleteTexts(m_MapPathList, m_PathList);
}
