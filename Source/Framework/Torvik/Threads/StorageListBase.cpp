// StorageListBase: the storage name, the search syntax and the document edits that both
// list implementations share.
#include "StorageListBase.h"

#include <xercesc/dom/DOM.hpp>
#include <xercesc/util/XMLChar.hpp>
#include <xercesc/util/XMLString.hpp>

#include <memory>

#include "DataStorageContainer.h"
#include "FullFunctionXMLDataWrapper.h"
#include "ThesselFactory.h"
#include "XMLDataWrapper.h"

namespace
{

bool Contains(const zelkString& sText, const char* szWord)
{
    return sText.find(szWord) != zelkString::npos;
}

} // namespace

// Checks against the XML 1.0 rule for names: "Item1" passes, "1Item" and "a b" do not. An empty
// name is refused before any conversion.
bool StorageListBase::IsElementName(const zelkString& sName)
{
    if (sName.empty())
        return false;
    XMLCh* pName = xercesc::XMLString::transcode(sName.c_str());
    const bool bValid = pName != nullptr && xercesc::XMLChar1_0::isValidName(pName, xercesc::XMLString::stringLen(pName));
    // transcode allocates the buffer and the caller must release it, so the verdict is taken
    // first.
    xercesc::XMLString::release(&pName);
    return bValid;
}

namespace
{

// Gives no result: callers either go by the edit that follows or use EnsurePath, which looks at
// the last error.
void CreatePathIfMissing(FullFunctionXMLDataWrapper* pDoc, const zelkString& strXPath)
{
    if (!pDoc->NodeExists(strXPath.c_str(), TRUE))
        pDoc->CreateDataContentNode(strXPath.c_str());
}

// As CreatePathIfMissing; false when the creation failed (NodeExists clears the last error).
bool EnsurePath(FullFunctionXMLDataWrapper* pDoc, const zelkString& strXPath)
{
    CreatePathIfMissing(pDoc, strXPath);
    return pDoc->GetLastError().empty();
}

} // namespace

StorageListBase::StorageListBase(LPCTSTR szName) : Torvik(false), m_sStorageName(szName)
{
    GenerateClassName("StorageListBase");
}

StorageListBase::~StorageListBase() = default;

zelkString StorageListBase::Unhandled(const char* szOperation)
{
    zelkString strText;
    strText.Format("Unhandled Exception in %s", szOperation);
    return strText;
}

zelkString StorageListBase::GetStorageName()
{
    return m_sStorageName;
}

// The order of the tests decides. With a query, "~TEXT_SEARCH INVERSE" gives Text with bInverse
// true, while a key holding both markers gives XPath because that marker is tested first.
StorageListBase::Search StorageListBase::ParseSearch(const zelkString& sKeyName, const zelkString& sTestQuery)
{
    // Without a query there is nothing to search for, so even a key holding a marker is taken
    // literally.
    if (sTestQuery.empty())
        return {SearchMode::Key, false};
    if (sKeyName.empty())
        return {SearchMode::XPath, false};
    const bool bInverse = Contains(sKeyName, "INVERSE");
    if (Contains(sKeyName, "~XPATH_SEARCH"))
        return {SearchMode::XPath, bInverse};
    if (Contains(sKeyName, "~TEXT_SEARCH"))
        return {SearchMode::Text, bInverse};
    // "INVERSE" without one of the two markers is part of an ordinary key, so bInverse is dropped
    // here.
    return {SearchMode::Key, false};
}

// Gives the plain match; applying Search::bInverse is left to the caller. The text form looks
// through the markup as well, so an element name can match. pDoc must not be null.
bool StorageListBase::Matches(XMLDataWrapper* pDoc, const zelkString& sQuery, bool bXPath)
{
    if (bXPath)
        return pDoc->CheckIfNodeExists(sQuery.c_str(), TRUE);
    return Contains(pDoc->GetContainedXML(TRUE, false), sQuery.c_str());
}

XMLDataWrapper* StorageListBase::CopyForCaller(XMLDataWrapper* pDoc, bool bReadOnly)
{
    ThesselFactory* pFactory = ThesselFactory::GetThesselFactory();
    if (bReadOnly)
        return pFactory->GetNewXMLDataWrapper(pDoc->GetContainedXML(TRUE, false).c_str(), true);
    return pFactory->GetNewXMLDataWrapper(pDoc->GetRawDOM(TRUE, false));
}

// Chooses between three ways to copy: under a new root, from the DOM node, or from the text. The
// source document is only read, and a null source gives null, which SetXMLValue's contract treats
// as a removal.
FullFunctionXMLDataWrapper* StorageListBase::CopyForStorage(XMLDataWrapper* pSrcData, const zelkString& sOverrideRoot)
{
    if (pSrcData == nullptr)
        return nullptr;
    ThesselFactory* pFactory = ThesselFactory::GetThesselFactory();
    if (!sOverrideRoot.empty())
    {
        zelkString strFrame;
        // For the root "Order" the frame is "<Order></Order>", and the source is then placed at
        // "//Order".
        strFrame.Format("<%s></%s>", sOverrideRoot.c_str(), sOverrideRoot.c_str());
        DataStorageContainer* pNew = pFactory->GetNewDataStorageContainer(sOverrideRoot.c_str(), strFrame.c_str(), false);
        if (pNew != nullptr && pNew->Loaded())
        {
            zelkString strRoot;
            strRoot.Format("//%s", sOverrideRoot.c_str());
            pNew->SetXMLDataContent(strRoot.c_str(), pSrcData, true);
        }
        return pNew;
    }
    // A read-only document lends no DOM node: it is copied from its text instead.
    xercesc::DOMNode* pRoot = pSrcData->GetReadOnly() ? nullptr : pSrcData->GetRawDOM(TRUE, false);
    // A null node means that the source is read-only or has no root to lend; both cases go on to
    // the copy from text.
    if (pRoot != nullptr)
        return pFactory->GetNewFullFunctionXMLDataWrapper(pRoot);
    // A document that never loaded has no text worth parsing, so it ends as null here.
    if (!pSrcData->Loaded())
        return nullptr;
    return pFactory->GetNewFullFunctionXMLDataWrapper(pSrcData->GetContainedXML(TRUE, false).c_str(), false);
}

// The result is that of SetDataStr alone; whether the path had to be created first does not show
// in it.
bool StorageListBase::EditContentStr(FullFunctionXMLDataWrapper* pDoc, const zelkString& strXPath,
                                     const zelkString& strStrData)
{
    CreatePathIfMissing(pDoc, strXPath);
    return pDoc->SetDataStr(strXPath.c_str(), strStrData.c_str(), TRUE);
}

bool StorageListBase::EditContentXML(FullFunctionXMLDataWrapper* pDoc, const zelkString& strXPath,
                                     XMLDataWrapper* pSrcData)
{
    CreatePathIfMissing(pDoc, strXPath);
    return pDoc->ReplaceDataContents(strXPath.c_str(), pSrcData, TRUE);
}

bool StorageListBase::EditContentCDATA(FullFunctionXMLDataWrapper* pDoc, const zelkString& strXPath,
                                       XMLDataWrapper* pSrcData, bool bConvertXMLTags, bool bIncludeXMLHeader)
{
    // CreateNewNode takes only "//" paths; the content form creates any path.
    if (!pDoc->NodeExists(strXPath.c_str(), TRUE))
        pDoc->CreateDataContentNode(strXPath.c_str());
    return pDoc->SetCDATAValue(strXPath.c_str(), pSrcData, TRUE, bConvertXMLTags, bIncludeXMLHeader);
}

// Without a reference path the data goes in at the end of the route through SetDataXML; with one,
// it is inserted before the node which that path selects.
bool StorageListBase::EditAppendXML(FullFunctionXMLDataWrapper* pDoc, const zelkString& sXPath, XMLDataWrapper* pData,
                                    const zelkString& sRefXpath)
{
    const zelkString strQuery = pDoc->GetFormattedDataQuery(sXPath.c_str(), TRUE);
    // Both ways below need the target node, so a path that cannot be created ends the edit here.
    if (!EnsurePath(pDoc, strQuery))
        return false;
    if (sRefXpath.empty())
        return pDoc->SetDataXML(strQuery.c_str(), pData, true, TRUE);
    // The insert works on DOM nodes, so null data and read-only data, which lends no node, both
    // give false.
    xercesc::DOMNode* pNew = pData != nullptr && !pData->GetReadOnly() ? pData->GetRawDOM(TRUE, false) : nullptr;
    if (pNew == nullptr)
        return false;
    const zelkString strRef = pDoc->GetFormattedDataQuery(sRefXpath.c_str(), TRUE);
    return pDoc->InsertXMLBeforeRawNode(pDoc->GetRawDOM(strQuery.c_str(), TRUE), pDoc->GetRawDOM(strRef.c_str(), TRUE),
                                        pNew);
}

// Takes the same two routes as EditAppendXML, but has to make the new element itself from a name
// and a text.
bool StorageListBase::EditAppendStr(FullFunctionXMLDataWrapper* pDoc, const zelkString& sXPath,
                                    const zelkString& sElementName, const zelkString& sData,
                                    const zelkString& sRefXpath)
{
    const zelkString strQuery = pDoc->GetFormattedDataQuery(sXPath.c_str(), TRUE);
    if (!EnsurePath(pDoc, strQuery))
        return false;
    if (sRefXpath.empty())
        return pDoc->AppendDataToRawNode(pDoc->RetrieveNode(strQuery.c_str(), TRUE, true), sElementName.c_str(),
                                         sData.c_str(), true);
    // The element is built through the DOM, so sData stays text whatever it holds.
    if (!IsElementName(sElementName))
        return false;
    // The name is pasted into markup: "Item" gives "<Item/>". A name such as "a b='c'" would bring
    // an attribute with it, which is why IsElementName has to come first.
    zelkString strFrame;
    strFrame.Format("<%s/>", sElementName.c_str());
    // pElement belongs to this document, so pNew must live until the insert at the end has
    // returned.
    std::unique_ptr<XMLDataWrapper> pNew(ThesselFactory::GetThesselFactory()->GetNewXMLDataWrapper(strFrame.c_str(), false));
    xercesc::DOMNode* pElement = pNew != nullptr ? pNew->GetRawDOM(TRUE, false) : nullptr;
    // A non-null pElement implies a non-null pNew, so testing the element first also guards the
    // call through pNew. The text is set before the insert, so the element goes in complete.
    if (pElement == nullptr || !pNew->UpdateRawNode(pElement, sData.c_str()))
        return false;
    // The nodes are looked up only now, after EnsurePath has made sure that the target exists.
    const zelkString strRef = pDoc->GetFormattedDataQuery(sRefXpath.c_str(), TRUE);
    return pDoc->InsertXMLBeforeRawNode(pDoc->GetRawDOM(strQuery.c_str(), TRUE), pDoc->GetRawDOM(strRef.c_str(), TRUE),
                                        pElement);
}
