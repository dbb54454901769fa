// ConfigOptions: the store written out as an option-value document, and the start-up
// messages kept for capture.
#include <cstdarg>
#include <cstdio>
#include <memory>

#include <xercesc/dom/DOMDocument.hpp>
#include <xercesc/dom/DOMElement.hpp>
#include <xercesc/dom/DOMAttr.hpp>
#include <xercesc/dom/DOMNode.hpp>
#include <xercesc/dom/DOMText.hpp>

#include "CaptureSupport.h"
#include "ConfigOptions.h"
#include "StartupMessages.h"
#include "ConfigOptionsCapture.h"
#include "DataStorageContainer.h"
#include "ThesselFactory.h"
#include "ThreadBase.h"
#include "OptionNameQuery.h"
#include "ThreadCancel.h"
#include "XMLDataWrapper.h"

using ZelkQuor::AutoLock;
using ZelkQuor::SyncMutex;

namespace
{

// One new entry: <Config Name="..."><Value/><Source>...</Source></Config>, the Value
// element returned through pValue for the caller to fill.
xercesc::DOMElement* NewEntry(xercesc::DOMDocument* pDoc, const zelkString& sName, const zelkString& sSource,
                              xercesc::DOMElement*& pValue)
{
    // The entry is built detached: it becomes part of the document's tree only when the caller
    // appends it to the root, after filling pValue. Every node comes from pDoc, since Xerces
    // refuses to join nodes of different documents.
    xercesc::DOMElement* pEntry = XMLDataWrapper::CreateNewElement("Config", pDoc);
    xercesc::DOMAttr* pName = XMLDataWrapper::CreateNewAttribute("Name", pDoc);
    XMLDataWrapper::SetAttributeValue(sName, pName);
    pEntry->setAttributeNode(pName);
    pValue = XMLDataWrapper::CreateNewElement("Value", pDoc);
    pEntry->appendChild(pValue);
    xercesc::DOMElement* pSource = XMLDataWrapper::CreateNewElement("Source", pDoc);
    pSource->appendChild(XMLDataWrapper::CreateNewTextNode(sSource, pDoc));
    pEntry->appendChild(pSource);
    return pEntry;
}

} // namespace

// Builds the whole document in memory and writes it in one call at the end. A container that
// cannot be made or loaded gives false before the store lock is taken.
bool ConfigOptions::SaveContents(zelkString sPath)
{
    try
    {
        ThesselFactory* pFactory = ThesselFactory::GetThesselFactory();
        std::unique_ptr<DataStorageContainer> pData(
            pFactory != nullptr ? pFactory->GetNewDataStorageContainer(false, "BehavioralConfigValues") : nullptr);
        if (!pData)
            return false;
        // The empty root has to be there first: the append steps look it up by query and add no
        // new entry without it.
        if (!pData->LoadFromXML("<BehavioralConfigValues></BehavioralConfigValues>"))
            return false;
        // One state of the store: no set comes between the names and their values.
        AutoLock<SyncMutex> lock(&m_storeLock);
        std::vector<zelkString> vNames;
        m_StringList.getListOfNames(vNames);
        // The document starts empty, so every name is passed as new and no search for an existing
        // entry is made. The append takes the store lock again, which works because that lock is
        // recursive.
        AppendStrOptionsToConfigDocument(pData.get(), vNames, true);
        m_XMLList.getListOfNames(vNames);
        AppendXMLOptionsToConfigDocument(pData.get(), vNames, true);
        // The lock is still held here, so a thread that sets a value waits until this call
        // returns.
        return pData->SaveContents(sPath.c_str());
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        OPTIONS_CAPTURE(CAPTURE_LEVEL_ERROR, "Unknown Exception in SaveContents!!!");
    }
    return false;
}

// An exception ends here as a warning and the caller gets no result; entries handled before it
// stay in pData.
void ConfigOptions::AppendStrOptionsToConfigDocument(DataStorageContainer* pData, std::vector<zelkString> vNames,
                                                     bool bNew)
{
    try
    {
        AppendOptionsToConfigDocument(pData, vNames, bNew, false);
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        OPTIONS_CAPTURE(CAPTURE_LEVEL_WARNING, "Unknown Exception in AppendStrOptionsToConfigDocument!!!");
    }
}

void ConfigOptions::AppendXMLOptionsToConfigDocument(DataStorageContainer* pData, std::vector<zelkString> vNames,
                                                     bool bNew)
{
    try
    {
        AppendOptionsToConfigDocument(pData, vNames, bNew, true);
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        OPTIONS_CAPTURE(CAPTURE_LEVEL_WARNING, "Unknown Exception in AppendXMLOptionsToConfigDocument!!!");
    }
}

// Works in two passes: the first updates entries found in the document and collects the other
// names, the second appends those to the root. With bNew false, names A and B and a document
// holding only A, A is updated in place and B becomes the root's last child.
void ConfigOptions::AppendOptionsToConfigDocument(DataStorageContainer* pData, const std::vector<zelkString>& vNames,
                                                  bool bNew, bool bXML)
{
    if (pData == nullptr)
        return;
    AutoLock<SyncMutex> lock(&m_storeLock);
    xercesc::DOMNode* pRoot = pData->GetRawDOM("//BehavioralConfigValues", TRUE);
    xercesc::DOMDocument* pDoc = pData->GetContainedDocument();

    std::vector<zelkString> vNew;
    for (const zelkString& sName : vNames)
    {
        const zelkString sQuery = "//BehavioralConfigValues/" + OptionNameQuery::ConfigEntry(sName);
        // With bNew set, a name the document already holds gets a second entry, so pass it only
        // for names known to be absent. The check also runs before anything is appended: an absent
        // name listed twice is added twice.
        if (bNew || !pData->CheckIfNodeExists(sQuery.c_str(), TRUE))
        {
            vNew.push_back(sName);
            continue;
        }
        zelkString strSource;
        m_SourceList.getValue(sName, strSource, true);
        if (bXML)
        {
            XMLDataWrapper* pValue = nullptr;
            // Skipping here leaves both the old value and the old source in the entry, so the two
            // still belong together.
            if (!m_XMLList.getValue(sName, pValue, true) || pValue == nullptr)
                continue;
            pData->SetDataXML((sQuery + "/Value").c_str(), pValue, true, TRUE);
        }
        else
        {
            zelkString strValue;
            if (!m_StringList.getValue(sName, strValue, true))
            {
                std::printf("Update Str Options Node failed.  Name provided not found: Option = %s\n", sName.c_str());
                continue;
            }
            pData->SetDataStr((sQuery + "/Value").c_str(), strValue.c_str(), TRUE);
        }
        pData->SetDataStr((sQuery + "/Source").c_str(), strSource.c_str(), TRUE);
    }

    for (const zelkString& sName : vNew)
    {
        if (pRoot == nullptr || pDoc == nullptr)
            break;
        zelkString strSource;
        xercesc::DOMElement* pValueElement = nullptr;
        if (bXML)
        {
            XMLDataWrapper* pValue = nullptr;
            if (!m_XMLList.getValue(sName, pValue, true) || pValue == nullptr)
                continue;
            // This node belongs to the stored value's document, so it cannot be appended to pDoc
            // directly and is imported below.
            xercesc::DOMNode* pValueRoot = pValue->GetRawDOM(TRUE, false);
            // Tested before NewEntry, so an option without a root node adds no entry with an empty
            // Value.
            if (pValueRoot == nullptr)
                continue;
            m_SourceList.getValue(sName, strSource, true);
            xercesc::DOMElement* pEntry = NewEntry(pDoc, sName, strSource, pValueElement);
            // A deep copy into the target document; the stored value stays as it is.
            pValueElement->appendChild(pDoc->importNode(pValueRoot, true));
            pRoot->appendChild(pEntry);
        }
        else
        {
            zelkString strValue;
            if (!m_StringList.getValue(sName, strValue, true))
                continue;
            m_SourceList.getValue(sName, strSource, true);
            xercesc::DOMElement* pEntry = NewEntry(pDoc, sName, strSource, pValueElement);
            // As a text node, a value containing an ampersand or angle bracket stays text and is
            // not read as markup.
            pValueElement->appendChild(XMLDataWrapper::CreateNewTextNode(strValue, pDoc));
            pRoot->appendChild(pEntry);
        }
    }
    // The second pass changes the DOM directly instead of through pData's setters, so these two
    // calls must follow the last change. They run even when no entry was added.
    pData->RebuildDocumentWrapper();
    pData->InitializeSingleNode(nullptr, "");
}

// ---- Start-up messages ----

void ConfigOptions::AddStartupMessage(const char* szFormatString, ...)
{
    va_list args;
    va_start(args, szFormatString);
    // The argument list can be walked only once; a second use after this call would need a va_copy
    // made before it.
    StartupMessages::Append(m_startupMessageList, szFormatString, args);
    va_end(args);
}

void ConfigOptions::WriteStartupMessagesToCapture(ThreadBase* pThread)
{
    try
    {
        // The position passed is that of this call, not of the AddStartupMessage call, so a
        // message's own text has to tell where it came from.
        StartupMessages::WriteAndClear(m_startupMessageList, pThread, GetCaptureSupport(), __FILE__, __LINE__);
    }
    catch (...)
    {
        ThreadCancel::PassOn();
    }
}
