// Generated from Descriptions/CaptureConfigTypes.txt by Tools/Generator/generate.py: change the
// description and run the generator again rather than editing this file.
#include "CaptureDocEntryType.h"

#include <memory>
#include <xalanc/XalanDOM/XalanNode.hpp>

#include "DataClassSupport.h"
#include "DataEventReader.h"
#include "FullFunctionXMLDataWrapper.h"
#include "SupportFunc.h"
#include "SyncTools.h"
#include "ThreadCancel.h"
#include "XMLDataWrapper.h"

// CaptureDocEntryType

CaptureDocEntryType::CaptureDocEntryType(bool bBuildFromScratch)
    : CaptureDocEntryType(bBuildFromScratch, "CaptureDoc")
{
}

CaptureDocEntryType::CaptureDocEntryType(bool bBuildFromScratch, const char* szContainerName)
    : TypedDataContainer(bBuildFromScratch, szContainerName), m_bAutoFillTypeInfo(false), m_Level(0)
{
}

CaptureDocEntryType::~CaptureDocEntryType()
{
}

zelkString CaptureDocEntryType::GetElementPredicate()
{
    return zelkString();
}

void CaptureDocEntryType::ReleaseDocumentReference(XMLDataWrapper* pData)
{
    if (m_bChildContainer && m_ContainedData == pData)
        m_ContainedData = nullptr;
}

zelkString CaptureDocEntryType::GetBaseType()
{
    return "CaptureDocEntryType";
}

void CaptureDocEntryType::GetProperties(ParameterList& pList)
{
    pList.Add(m_Msg.c_str(), ParameterList::dcString, "Msg", false);
    pList.Add(m_Time.c_str(), ParameterList::dcString, "Time", false);
    pList.Add(m_File.c_str(), ParameterList::dcString, "File", false);
    pList.Add(m_SubSystem.c_str(), ParameterList::dcString, "SubSystem", false);
    pList.Add(m_UniqueName.c_str(), ParameterList::dcString, "UniqueName", false);
    pList.Add(m_Class.c_str(), ParameterList::dcString, "Class", false);
    pList.Add(m_Line.c_str(), ParameterList::dcString, "Line", false);
}

bool CaptureDocEntryType::MergeDataMembers(XMLDataWrapper* pMergeData, zelkString /*sFeatureID*/)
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
            if (pMergeData->NodeExists("Msg", 0))
                m_Msg = pMergeData->GetDataStr("Msg", 0);
            if (pMergeData->NodeExists("Time", 0))
                m_Time = pMergeData->GetDataStr("Time", 0);
            if (pMergeData->NodeExists("File", 0))
                m_File = pMergeData->GetDataStr("File", 0);
            if (pMergeData->NodeExists("SubSystem", 0))
                m_SubSystem = pMergeData->GetDataStr("SubSystem", 0);
            if (pMergeData->NodeExists("UniqueName", 0))
                m_UniqueName = pMergeData->GetDataStr("UniqueName", 0);
            if (pMergeData->NodeExists("Class", 0))
                m_Class = pMergeData->GetDataStr("Class", 0);
            if (pMergeData->NodeExists("Line", 0))
                m_Line = pMergeData->GetDataStr("Line", 0);
            if (pMergeData->NodeExists("Level", 0))
                m_Level = pMergeData->GetDataStr("Level", 0).c_str();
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

zelkString CaptureDocEntryType::GetAttributeList()
{
    return zelkString();
}

ParameterList* CaptureDocEntryType::GetPLAttributeList()
{
    ParameterList* pList = new ParameterList();
    return pList;
}

TypedDataContainer* CaptureDocEntryType::Clone()
{
    if (m_bReadOnly)
    {
        SetLastError(-1, "Clone not supported for read only objects");
        return nullptr;
    }
    CaptureDocEntryType* pCopy = new CaptureDocEntryType(false);
    pCopy->SetAutoFillTypeInfo(m_bAutoFillTypeInfo);
    pCopy->SetContainerName(GetContainerName().c_str());
    pCopy->SetFeatureID(GetFeatureID());
    // An entry shares its parent's document, whose root is not its element: it is copied
    // from its members instead.
    DataClassSupport::LoadCopy(*this, *pCopy, m_bChildContainer ? nullptr : m_ContainedData, m_pLookupRef);
    return pCopy;
}

bool CaptureDocEntryType::DumpMergeContents(const zelkString& sParentQuery, FullFunctionXMLDataWrapper* pOutput,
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
        bResult &= DataClassSupport::AppendText(pOutput, pElement, "Msg", m_Msg);
        bResult &= DataClassSupport::AppendText(pOutput, pElement, "Time", m_Time);
        bResult &= DataClassSupport::AppendText(pOutput, pElement, "File", m_File);
        bResult &= DataClassSupport::AppendText(pOutput, pElement, "SubSystem", m_SubSystem);
        bResult &= DataClassSupport::AppendText(pOutput, pElement, "UniqueName", m_UniqueName);
        bResult &= DataClassSupport::AppendText(pOutput, pElement, "Class", m_Class);
        bResult &= DataClassSupport::AppendText(pOutput, pElement, "Line", m_Line);
        bResult &= DataClassSupport::AppendText(pOutput, pElement, "Level", m_Level.StringOf());
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        SetLastError(-1, "Unknown Exception occured in UpdateContainedData");
        return false;
    }
    return bResult;
}

bool CaptureDocEntryType::DumpMergeContentsII(xercesc::DOMNode* pParentNode, FullFunctionXMLDataWrapper* pOutput,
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
        bResult &= CreateTextNode(pElement, element.Document(), "Msg", m_Msg);
        bResult &= CreateTextNode(pElement, element.Document(), "Time", m_Time);
        bResult &= CreateTextNode(pElement, element.Document(), "File", m_File);
        bResult &= CreateTextNode(pElement, element.Document(), "SubSystem", m_SubSystem);
        bResult &= CreateTextNode(pElement, element.Document(), "UniqueName", m_UniqueName);
        bResult &= CreateTextNode(pElement, element.Document(), "Class", m_Class);
        bResult &= CreateTextNode(pElement, element.Document(), "Line", m_Line);
        bResult &= CreateTextNode(pElement, element.Document(), "Level", m_Level.StringOf());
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

bool CaptureDocEntryType::WriteMembersText(TypedDataContainer& object, DataTextWriter& writer)
{
    CaptureDocEntryType& self = static_cast<CaptureDocEntryType&>(object);
    if (writer.GetStep() == DataTextWriter::Attributes)
        return true;
    if (!writer.Text("Msg", self.m_Msg))
        return false;
    if (!writer.Text("Time", self.m_Time))
        return false;
    if (!writer.Text("File", self.m_File))
        return false;
    if (!writer.Text("SubSystem", self.m_SubSystem))
        return false;
    if (!writer.Text("UniqueName", self.m_UniqueName))
        return false;
    if (!writer.Text("Class", self.m_Class))
        return false;
    if (!writer.Text("Line", self.m_Line))
        return false;
    if (!writer.Text("Level", self.m_Level.StringOf()))
        return false;
    return true;
}

bool CaptureDocEntryType::UpdateContainedData()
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
        bResult = m_ContainedData->SetDataStr("Msg", m_Msg.c_str(), 0);
        element.Reactivate();
        bResult = m_ContainedData->SetDataStr("Time", m_Time.c_str(), 0);
        element.Reactivate();
        bResult = m_ContainedData->SetDataStr("File", m_File.c_str(), 0);
        element.Reactivate();
        bResult = m_ContainedData->SetDataStr("SubSystem", m_SubSystem.c_str(), 0);
        element.Reactivate();
        bResult = m_ContainedData->SetDataStr("UniqueName", m_UniqueName.c_str(), 0);
        element.Reactivate();
        bResult = m_ContainedData->SetDataStr("Class", m_Class.c_str(), 0);
        element.Reactivate();
        bResult = m_ContainedData->SetDataStr("Line", m_Line.c_str(), 0);
        element.Reactivate();
        bResult = m_ContainedData->SetDataStr("Level", m_Level.StringOf().c_str(), 0);
        element.Reactivate();
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        SetLastError(-1, "Unknown Exception occured in UpdateContainedData");
    }
    return bResult;
}

bool CaptureDocEntryType::PopulateDataMembers(xalanc::XalanNode* pNode)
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
            if (sName == "Msg")
                m_Msg = m_ContainedData->GetStringValue(pChild);
            if (sName == "Time")
                m_Time = m_ContainedData->GetStringValue(pChild);
            if (sName == "File")
                m_File = m_ContainedData->GetStringValue(pChild);
            if (sName == "SubSystem")
                m_SubSystem = m_ContainedData->GetStringValue(pChild);
            if (sName == "UniqueName")
                m_UniqueName = m_ContainedData->GetStringValue(pChild);
            if (sName == "Class")
                m_Class = m_ContainedData->GetStringValue(pChild);
            if (sName == "Line")
                m_Line = m_ContainedData->GetStringValue(pChild);
            if (sName == "Level")
                m_Level = m_ContainedData->GetStringValue(pChild).c_str();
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

void CaptureDocEntryType::ReadMemberEvents(TypedDataContainer& object, DataEventReader& reader)
{
    CaptureDocEntryType& self = static_cast<CaptureDocEntryType&>(object);
    switch (reader.GetStep())
    {
    case DataEventReader::Child:
        if (reader.ChildIs("Msg") || reader.ChildIs("Time") || reader.ChildIs("File") || reader.ChildIs("SubSystem") ||
            reader.ChildIs("UniqueName") || reader.ChildIs("Class") || reader.ChildIs("Line") ||
            reader.ChildIs("Level"))
            reader.ReadChildValue();
        break;
    case DataEventReader::ChildEnd:
        if (reader.ChildIs("Msg"))
            self.m_Msg = reader.ChildValue();
        else if (reader.ChildIs("Time"))
            self.m_Time = reader.ChildValue();
        else if (reader.ChildIs("File"))
            self.m_File = reader.ChildValue();
        else if (reader.ChildIs("SubSystem"))
            self.m_SubSystem = reader.ChildValue();
        else if (reader.ChildIs("UniqueName"))
            self.m_UniqueName = reader.ChildValue();
        else if (reader.ChildIs("Class"))
            self.m_Class = reader.ChildValue();
        else if (reader.ChildIs("Line"))
            self.m_Line = reader.ChildValue();
        else if (reader.ChildIs("Level"))
            self.m_Level = reader.ChildValue().c_str();
        break;
    default:
        break;
    }
}

namespace
{
const DataTextRegistration kCaptureDocEntryTypeText(typeid(CaptureDocEntryType), &CaptureDocEntryType::WriteMembersText);
const DataEventRegistration kCaptureDocEntryTypeEvents(typeid(CaptureDocEntryType), &CaptureDocEntryType::ReadMemberEvents);
} // namespace

void CaptureDocEntryType::ResetDataMembers()
{
    m_Msg = "";
    m_Time = "";
    m_File = "";
    m_SubSystem = "";
    m_UniqueName = "";
    m_Class = "";
    m_Line = "";
    m_Level = 0;
}

zelkString CaptureDocEntryType::GetMsg()
{
    return m_Msg;
}

void CaptureDocEntryType::SetMsg(const char* szNew)
{
    m_Msg = szNew;
}

zelkString CaptureDocEntryType::GetTime()
{
    return m_Time;
}

void CaptureDocEntryType::SetTime(const char* szNew)
{
    m_Time = szNew;
}

zelkString CaptureDocEntryType::GetFile()
{
    return m_File;
}

void CaptureDocEntryType::SetFile(const char* szNew)
{
    m_File = szNew;
}

zelkString CaptureDocEntryType::GetSubSystem()
{
    return m_SubSystem;
}

void CaptureDocEntryType::SetSubSystem(const char* szNew)
{
    m_SubSystem = szNew;
}

zelkString CaptureDocEntryType::GetUniqueName()
{
    return m_UniqueName;
}

void CaptureDocEntryType::SetUniqueName(const char* szNew)
{
    m_UniqueName = szNew;
}

zelkString CaptureDocEntryType::GetClass()
{
    return m_Class;
}

void CaptureDocEntryType::SetClass(const char* szNew)
{
    m_Class = szNew;
}

zelkString CaptureDocEntryType::GetLine()
{
    return m_Line;
}

void CaptureDocEntryType::SetLine(const char* szNew)
{
    m_Line = szNew;
}

CaptureLevelType CaptureDocEntryType::GetLevel()
{
    return m_Level;
}

void CaptureDocEntryType::SetLevel(const CaptureLevelType& szNew)
{
    m_Level = szNew.Value();
}

bool CaptureDocEntryType::AutoFillTypeInfo()
{
    return true;
}
