// The list-data and node-query functions of the utility worker: removals from a thread's
// active lists, node counts and node tests in lists and containers, and the name and
// attributes of a node of an XML parameter.
#include <memory>

#include <xercesc/dom/DOM.hpp>

#include "CaptureSupport.h"
#include "DataStorageContainer.h"
#include "StateProcessingClient.h"
#include "StateProcessingEngine.h"
#include "StorageListBase.h"
#include "ThreadCancel.h"
#include "UtilityWorkerBase.h"
#include "WorkerTrace.h"
#include "XMLDataWrapper.h"

using namespace xercesc;

namespace
{

// Goes with __LINE__ into DebugCaptureXMLContent, so a captured document can be traced back to the
// call that wrote it.
const char kQueriesSourceFile[] = "UtilityWorkerQueries.cpp";
// Highest number tried in the names VarInput1 to VarInput99. FillPlaceholders normally stops much
// earlier, at the first number that has no entry.
const int kMaxVarInputs = 99;

// Holds the XML copies that a list hands out, so each one is deleted on every return and also when
// something throws. Pointers that are only borrowed, such as the container in CountListNodes, must
// not be put into it.
typedef std::unique_ptr<XMLDataWrapper> OwnedXML;

// Fills the first "?" at or after nFrom with the value and returns the position after it,
// so a value is never searched again; npos when there is no "?" left. In a query the
// engine's routine fills it, so a value never ends a quoted literal; in keys the value
// goes in as it stands.
size_t FillPlace(zelkString& strText, size_t nFrom, const zelkString& strValue, bool bXPath)
{
    // A start position of npos finds nothing, and so does one at the end of the text. The caller
    // then gets npos back with the text unchanged.
    const size_t nPlace = strText.find('?', nFrom);
    if (nPlace == zelkString::npos)
        return nPlace;
    // The engine's routine gets the position of the "?" itself, not nFrom, and its return value is
    // passed on as the place where the next search starts.
    if (bXPath)
        return StateProcessingEngine::FillPlace(strText, nPlace, strValue);
    strText.replace(nPlace, 1, strValue);
    // With the text "a?b?" and the value "x?", the first place is 1 and the text becomes "ax?b?".
    // The result is 1 + 2 = 3, so the next search starts at "b" and finds the place at 4, not the
    // "?" that came in with the value. An empty value returns nPlace, which is then the character
    // after the removed "?".
    return nPlace + strValue.size();
}

} // namespace

// Hands out VarInput1, VarInput2 and so on in number order, one value for each "?". When a key is
// given, its places are filled before those of the query. With the key "A-?" and two places in the
// query, VarInput1 goes into the key and VarInput2 and VarInput3 into the query. The key and the
// query are changed in place.
void UtilityWorkerBase::FillPlaceholders(ParameterList* pIn, zelkString& strQuery, zelkString* pKey,
                                         LPCTSTR szNoPlaceText)
{
    // Key and query have a position each, because the search in one says nothing about where the
    // other has got to.
    size_t nQueryAt = 0;
    size_t nKeyAt = 0;
    for (int n = 1; n <= kMaxVarInputs; ++n)
    {
        zelkString strName;
        strName.Format("VarInput%d", n);
        ParameterList::ParameterDataType* pItem = Entry(pIn, strName.c_str(), ParameterList::dcString, true);
        // The first missing number ends the work, so the inputs must be numbered without a gap.
        // With VarInput1 and VarInput3 only, the third is never read.
        if (pItem == nullptr)
            return;
        // Tested again for each value, starting behind the last one filled in. A "?" inside a
        // value already placed in the key therefore doesn't count as a place, and the next value
        // moves on to the query.
        if (pKey != nullptr && nKeyAt != zelkString::npos && pKey->find('?', nKeyAt) != zelkString::npos)
        {
            nKeyAt = FillPlace(*pKey, nKeyAt, pItem->strValue, false);
            continue;
        }
        nQueryAt = nQueryAt != zelkString::npos ? FillPlace(strQuery, nQueryAt, pItem->strValue, true) : nQueryAt;
        // There are more values than places. This value and the ones after it are dropped with a
        // single warning, while the places filled so far stay filled and the caller goes on with
        // that query.
        if (nQueryAt == zelkString::npos)
        {
            WORKER_TRACE(CAPTURE_LEVEL_WARNING, "%s", szNoPlaceText);
            return;
        }
    }
}

// ---- Removals ----

long UtilityWorkerBase::RemoveEntryValue(LPCTSTR szFunction, LPCTSTR szException, ParameterList* pIn, bool bValidate,
                                         const std::function<bool(StorageListBase*, const zelkString&)>& remove)
{
    // The part shared by both whole-value removals. ListEntryWorker calls it with the entry, and
    // the remove callback decides which kind of value is cleared.
    const auto run = [&](const ListEntry& entry) -> long
    {
        TraceListEntry(szFunction, entry);
        // Both message formats take two strings, so a changed text must keep its two "%s". The
        // inner lambda adds the key, which leaves ChangeListEntry to deal with nothing but the
        // list.
        return ChangeListEntry(entry, "Error removing Container String Value: %s-%s",
                               "Error removing Container List String Value: %s-%s",
                               [&](StorageListBase* pList) { return remove(pList, entry.strKey); });
    };
    return ListEntryWorker(szFunction, {{"RootNode", ParameterList::dcBool}}, pIn, bValidate, szException, run);
}

// Clears the XML value under the key through ClearXMLValue. RemoveListDataStr takes the same path
// but ends in ClearStringValue, so the two differ only in the callback.
long UtilityWorkerBase::RemoveListDataXML(ParameterList* pIn, bool bValidate)
{
    return RemoveEntryValue("RemoveListDataXML", "UnhandledException in RemoveListDataXML", pIn, bValidate,
                            [](StorageListBase* pList, const zelkString& strKey) { return pList->ClearXMLValue(strKey); });
}

long UtilityWorkerBase::RemoveListDataStr(ParameterList* pIn, bool bValidate)
{
    return RemoveEntryValue("RemoveListDataStr", "UnhandledException in RemoveListDataStr", pIn, bValidate,
                            [](StorageListBase* pList, const zelkString& strKey)
                            { return pList->ClearStringValue(strKey); });
}

// Takes nodes out of an XML value and leaves the entry to the list's RemoveXMLContentNode, where
// RemoveListDataXML clears the whole value. The query is used as given, since no VarInput values
// are filled in here.
long UtilityWorkerBase::RemoveListDataXMLContentXML(ParameterList* pIn, bool bValidate)
{
    const auto run = [&](const ListEntry& entry) -> long
    {
        const zelkString strQuery = Text(pIn, "XPathQuery");
        // The query only decides which trace is written. An empty one doesn't end the call: it
        // still goes to RemoveXMLContentNode below.
        if (strQuery.empty())
            TraceListEntry("RemoveListDataXMLContentXML", entry);
        else
            WORKER_TRACE(CAPTURE_LEVEL_DEBUG, "RemoveListDataXMLContentXML- Thread: %s, Container: %s, Key: %s, XPath=%s",
                         entry.pThread->GetUniqueName().c_str(), entry.strName.c_str(), entry.strKey.c_str(),
                         strQuery.c_str());
        return ChangeListEntry(entry, "Error Removing Container XML Node - Container not found: %s-%s",
                               "Error Removing Container List XML Node: %s-%s", [&](StorageListBase* pList)
                               { return pList->RemoveXMLContentNode(entry.strKey, strQuery); });
    };
    return ListEntryWorker("RemoveListDataXMLContentXML",
                           {{"XPathQuery", ParameterList::dcString}, {"RootNode", ParameterList::dcBool}}, pIn,
                           bValidate, "UnhandledException in RemoveListDataXMLContentXML", run);
}

// Works on a copy of the entry: it removes the matching nodes there and writes the whole copy back
// under the same key. Until SetXMLValue is called, the stored value is not changed by this method.
long UtilityWorkerBase::RemoveDataElementsInList(ParameterList* pIn, bool bValidate)
{
    const auto run = [&]() -> long
    {
        // ReadEntryCopy takes this as an argument, and the write-back below uses it without a
        // test. A copy that isn't null must therefore come with a list that isn't null.
        StorageListBase* pList = nullptr;
        OwnedXML pCopy(ReadEntryCopy("RemoveDataElementsInList", pIn, pList));
        if (pCopy == nullptr)
            return 0;
        CaptureSupport* pCapture = GetCaptureSupport();
        if (pCapture != nullptr)
            pCapture->DebugCaptureXMLContent(pCopy.get(), 0, kQueriesSourceFile, __LINE__, "%s",
                                             "RemoveDataElementsInList(): Initial Data:");
        bool bRemoved = false;
        // The same query is run again until RemoveNode returns false, so the loop depends on that
        // false to end. If a call takes out one node, three matches need four calls, the last of
        // which finds nothing.
        while (pCopy->RemoveNode(Text(pIn, "XmlQuery").c_str(), TRUE))
            bRemoved = true;
        // Without a match there is no second capture and no write, so the stored value is not
        // replaced by an equal copy.
        if (bRemoved)
        {
            if (pCapture != nullptr)
                pCapture->DebugCaptureXMLContent(pCopy.get(), 0, kQueriesSourceFile, __LINE__, "%s",
                                                 "RemoveDataElementsInList(): Resulting Data:");
            // Ownership stays with pCopy, which deletes the copy on return whether or not the
            // update worked. A failed update is only traced and doesn't show in the result.
            if (!pList->SetXMLValue(Text(pIn, "Key"), pCopy.get(), zelkString()))
                WORKER_TRACE(CAPTURE_LEVEL_WARNING,
                             "RemoveDataElementsInList(): Error Updating XML Data Back to Container");
        }
        // The lane's tables expect 0 here, whatever was removed.
        return 0;
    };
    return DeclaredWorker("RemoveDataElementsInList",
                          {{"Container", ParameterList::dcString},
                           {"Key", ParameterList::dcString},
                           {"XmlQuery", ParameterList::dcString},
                           {"RootNode", ParameterList::dcBool}},
                          pIn, bValidate, CaptureLevelType::CAPTURE_LEVEL_WARNING,
                          "UnhandledException in RemoveDataElementsInList", run);
}

long UtilityWorkerBase::ResetActiveList(ParameterList* pIn, bool bValidate)
{
    const auto run = [&]() -> long
    {
        // If either lookup fails, the call ends with 0 before a thread or list is touched. There
        // are two calls because the last argument differs between the container name and the two
        // flags.
        if (!PreProcessorLookUp("ResetActiveList", {{"ContainerName", ParameterList::dcString}}, pIn, true) ||
            !PreProcessorLookUp("ResetActiveList",
                                {{"StringListType", ParameterList::dcBool}, {"RootNode", ParameterList::dcBool}}, pIn,
                                false))
            return 0;
        const zelkString strName = Text(pIn, "ContainerName");
        ThreadBase* pThread = ChosenThread(Flag(pIn, "RootNode"));
        StorageListBase* pList = pThread != nullptr ? pThread->GetListContainer(strName.c_str(), true) : nullptr;
        // A missing thread and a missing list end here alike, with the same warning.
        if (pList == nullptr)
        {
            WORKER_TRACE(CAPTURE_LEVEL_WARNING, "Container List Not Found: Container=%s", strName.c_str());
            return 0;
        }
        const bool bText = Flag(pIn, "StringListType");
        // Exactly one of the two arguments is true: StringListType true gives (true, false), and
        // false gives (false, true). One call therefore never asks for both kinds of list to be
        // cleared.
        pList->ClearStorageLists(bText, !bText);
        return 1;
    };
    return DeclaredWorker("ResetActiveList",
                          {{"ContainerName", ParameterList::dcString},
                           {"StringListType", ParameterList::dcBool},
                           {"RootNode", ParameterList::dcBool}},
                          pIn, bValidate, CaptureLevelType::CAPTURE_LEVEL_WARNING,
                          "UnhandledException in ResetActiveList", run);
}

// ---- Counts and tests ----

long UtilityWorkerBase::CountListNodes(ParameterList* pIn, LPCTSTR szFunction, bool bPlaceholders)
{
    const zelkString strName = Text(pIn, "ContainerName");
    const zelkString strKey = Text(pIn, "Key");
    zelkString strQuery = Text(pIn, "XPathQuery");
    WORKER_TRACE(CAPTURE_LEVEL_DEBUG, "%s() %s:%s", szFunction, strName.c_str(), strQuery.c_str());
    StateProcessingClient* pClient = StateProcessingClientPtr();
    if (pClient == nullptr)
        return 0;
    // Only a list entry is a copy that must be deleted. pSource is what the rest of the method
    // works with, and it may point into pCopy, so pCopy has to live until the node count has been
    // read.
    OwnedXML pCopy;
    XMLDataWrapper* pSource = nullptr;
    // The key chooses the source. With a key, ContainerName names a list and the value under that
    // key is counted; with an empty key, it names a plain container.
    if (!strKey.empty())
    {
        StorageListBase* pList = pClient->GetListContainer(strName.c_str(), true);
        if (pList == nullptr)
            WORKER_TRACE(CAPTURE_LEVEL_WARNING, "GetListSize() source container list not found!");
        else
            pCopy.reset(pList->GetXMLValue(strKey, zelkString(), false));
        pSource = pCopy.get();
    }
    else
    {
        pSource = pClient->GetContainer(strName.c_str(), true);
    }
    // Reached by a missing list, a missing entry and a missing container. For a missing list this
    // is the second warning in the trace.
    if (pSource == nullptr)
    {
        WORKER_TRACE(CAPTURE_LEVEL_WARNING, "GetListSize() source container not found!");
        return 0;
    }
    // Only GetListSize asks for this. The key has already been used for the lookup, so null is
    // passed for it and every value goes to the query.
    if (bPlaceholders)
        FillPlaceholders(pIn, strQuery, nullptr, "GetListSize: Input Specified, but Query has no Place holder for Target value: ");
    if (!pSource->LoadNodeList(strQuery.c_str(), TRUE))
    {
        WORKER_TRACE(CAPTURE_LEVEL_WARNING, "%s() - Error getting node list: %s", szFunction,
                     pSource->GetLastError().c_str());
        return 0;
    }
    // LoadNodeList must have succeeded first, because the length belongs to the list it loaded. A
    // count of 0 looks the same to the caller as a failure above; only the trace tells them apart.
    return pSource->GetNodeListlength();
}

// Returns the count as a number and checks its inputs through DeclaredWorker. Unlike GetListSize
// it passes false for the placeholders, so a "?" in the query stays there.
long UtilityWorkerBase::GetListSizeNumber(ParameterList* pIn, bool bValidate)
{
    return DeclaredWorker(
        "GetListSizeNumber",
        {{"ContainerName", ParameterList::dcString}, {"Key", ParameterList::dcString}, {"XPathQuery", ParameterList::dcString}},
        pIn, bValidate, CaptureLevelType::CAPTURE_LEVEL_WARNING, "Unhandled Exception in GetListSize",
        [&]() -> long { return CountListNodes(pIn, "GetListSizeNumber", false); });
}

zelkString UtilityWorkerBase::GetListSize(ParameterList* pIn, bool bValidate)
{
    // Validation ends before any input is read, so missing parameters are not reported here.
    if (bValidate)
        return "Validating";
    zelkString strResult;
    try
    {
        strResult.Format("%ld", CountListNodes(pIn, "GetListSize", true));
    }
    catch (...)
    {
        // PassOn comes first in the handler, ahead of the trace and the fallback result. Under
        // glibc a cancelled thread unwinds like an exception, which catch (...) also catches and
        // which must not be swallowed.
        ThreadCancel::PassOn();
        WORKER_TRACE(CAPTURE_LEVEL_WARNING, "Unhandled Exception in GetListSize");
        strResult = "0";
    }
    return strResult;
}

zelkString UtilityWorkerBase::ListNodeExists(ParameterList* pIn, bool bValidate)
{
    // The answer on every path except a match, so a missing list, key or node and a failure all
    // read "false" to the caller.
    zelkString strResult = "false";
    try
    {
        // bValidate stands last in the condition, so both lookups also run during validation. The
        // returned text is "false" either way.
        if (!PreProcessorLookUp("ListNodeExists",
                                {{"ContainerName", ParameterList::dcString}, {"XPathQuery", ParameterList::dcString}}, pIn,
                                true) ||
            !PreProcessorLookUp("ListNodeExists", {{"RootNode", ParameterList::dcBool}, {"Key", ParameterList::dcString}},
                                pIn, false) ||
            bValidate)
            return strResult;
        const zelkString strName = Text(pIn, "ContainerName");
        zelkString strKey = Text(pIn, "Key");
        zelkString strQuery = Text(pIn, "XPathQuery");
        ThreadBase* pThread = ChosenThread(Flag(pIn, "RootNode"));
        StorageListBase* pList = pThread != nullptr ? pThread->GetListContainer(strName.c_str(), true) : nullptr;
        if (pList == nullptr)
        {
            WORKER_TRACE(CAPTURE_LEVEL_DEBUG, "Container List Not Found: Container=%s, Key=%s, Return=%s", strName.c_str(),
                         strKey.c_str(), strResult.c_str());
            return strResult;
        }
        // Has to run before GetXMLValue, because the key may itself hold a "?". With the key
        // "ORDER-?", VarInput1 = 7 and VarInput2 = 42, the entry looked up is "ORDER-7" and 42
        // goes into the query.
        FillPlaceholders(pIn, strQuery, &strKey, "Node Exists: Input Specified, but Query has no Place holder for Target value: ");
        WORKER_TRACE(CAPTURE_LEVEL_DEBUG, "List Node Query: Key=%s, XPath = %s", strKey.c_str(), strQuery.c_str());
        OwnedXML pCopy(pList->GetXMLValue(strKey, strQuery, false));
        // Covers both no copy at all and a copy without a loaded document, so the node test below
        // can use the pointer.
        if (!IsLoaded(pCopy.get()))
        {
            WORKER_TRACE(CAPTURE_LEVEL_DEBUG, "Container List Key Not Found: Container=%s, Key=%s, XPath = %s, Return=%s",
                         strName.c_str(), strKey.c_str(), strQuery.c_str(), strResult.c_str());
            return strResult;
        }
        if (pCopy->CheckIfNodeExists(strQuery.c_str(), TRUE))
            strResult = "true";
        else if (GetCaptureSupport() != nullptr)
            GetCaptureSupport()->DebugCaptureXMLContent(
                pCopy.get(), 0, kQueriesSourceFile, __LINE__, "Container List Value Not Found: Container=%s, Key=%s, XPath = %s, Return=%s; ",
                strName.c_str(), strKey.c_str(), strQuery.c_str(), strResult.c_str());
        return strResult;
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        WORKER_TRACE(CAPTURE_LEVEL_WARNING, "UnhandledException in ListNodeExists");
        return strResult;
    }
}

zelkString UtilityWorkerBase::NodeExists(ParameterList* pIn, bool bValidate)
{
    try
    {
        if (!PreProcessorLookUp("NodeExists",
                                {{"ContainerName", ParameterList::dcString}, {"XPathQuery", ParameterList::dcString}}, pIn,
                                true) ||
            !PreProcessorLookUp("NodeExists", {{"RootNode", ParameterList::dcBool}}, pIn, false) || bValidate)
            return "false";
        const zelkString strName = Text(pIn, "ContainerName");
        zelkString strQuery = Text(pIn, "XPathQuery");
        ThreadBase* pThread = ChosenThread(Flag(pIn, "RootNode"));
        // There is no key in this function, so null is passed and VarInput1 already belongs to the
        // first "?" of the query.
        FillPlaceholders(pIn, strQuery, nullptr, "Node Exists: Input Specified, but Query has no Place holder for Target value: ");
        // The thread tests its own container, so no copy is made or freed here. When no thread was
        // chosen, the answer is "false".
        if (pThread != nullptr && pThread->CheckContainerNodeExists(strName.c_str(), strQuery.c_str()))
        {
            WORKER_TRACE(CAPTURE_LEVEL_DEBUG, "Container Node Found: Container=%s, XPath=%s, Return=%s", strName.c_str(),
                         strQuery.c_str(), "true");
            return "true";
        }
        WORKER_TRACE(CAPTURE_LEVEL_DEBUG, "Container Node Not Found: Container=%s, XPath=%s, Return=%s", strName.c_str(),
                     Text(pIn, "XPathQuery").c_str(), "false");
        return "false";
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        WORKER_TRACE(CAPTURE_LEVEL_WARNING, "UnhandledException in NodeExists");
        return "false";
    }
}

// ---- Nodes of an XML parameter ----

zelkString UtilityWorkerBase::GetNodeName(ParameterList* pIn, bool bValidate)
{
    try
    {
        if (!PreProcessorLookUp("GetNodeName", {{"XMLRef", ParameterList::dcXMLDataPtr}}, pIn, false) ||
            !PreProcessorLookUp("GetNodeName", {{"XPath", ParameterList::dcString}}, pIn, true) || bValidate)
            return zelkString();
        XMLDataWrapper* pXML = Xml(pIn, "XMLRef");
        // Must come before GetRawDOM, since the parameter may be null or hold no document.
        if (!IsLoaded(pXML))
        {
            WORKER_TRACE(CAPTURE_LEVEL_NORMAL, "GetNodeName:  XML Pointer is invalid");
            return zelkString();
        }
        // The node is only looked at here and not released.
        DOMNode* pNode = pXML->GetRawDOM(Text(pIn, "XPath").c_str(), TRUE);
        if (pNode == nullptr)
        {
            WORKER_TRACE(CAPTURE_LEVEL_NORMAL, "GetNodeName:  XPath query returns NULL result; XPath = %s",
                         Text(pIn, "XPath").c_str());
            return zelkString();
        }
        // The DOM gives the qualified name with its prefix, such as "a:Item", and "#text" when the
        // query selects a text node.
        return XMLDataWrapper::zelkStringFromXMLCh(pNode->getNodeName());
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        WORKER_TRACE(CAPTURE_LEVEL_WARNING, "UnhandledException in GetNodeName");
        return zelkString();
    }
}

// Turns the attributes of the root node into an XPath condition that a caller can put between
// square brackets. A root with id 7 and type A gives one test for @id and one for @type, joined by
// " and ".
zelkString UtilityWorkerBase::GetNodeAttributeQuery(ParameterList* pIn, bool bValidate)
{
    // The result when there are no attributes to test. In XPath 1.0 it compares a node set with
    // itself, which is true for a node with a text child and false for one without.
    zelkString strResult = "text()=text()";
    try
    {
        XMLDataWrapper* pXML = Xml(pIn, "NodeSource");
        // The parameter has to be present even during validation, but its document needs to be
        // loaded only for a real run. pXML may still be null up to this test.
        if (Entry(pIn, "NodeSource", ParameterList::dcXMLDataPtr) == nullptr || (!bValidate && !IsLoaded(pXML)))
        {
            WORKER_TRACE(CAPTURE_LEVEL_WARNING, "(GetNodeAttributeQuery) Parameter Missing or invalid: NodeSource ");
            return strResult;
        }
        if (bValidate)
            return strResult;
        DOMNode* pRoot = pXML->GetRawDOM(TRUE, false);
        DOMNamedNodeMap* pAttributes = pRoot != nullptr ? pRoot->getAttributes() : nullptr;
        // The DOM returns a null map for nodes that aren't elements and an empty map for an
        // element without attributes. Both keep the default condition.
        if (pAttributes == nullptr || pAttributes->getLength() == 0)
            return strResult;
        // The default has to go before the loop, because an empty result is how the loop knows
        // that no " and " is needed yet.
        strResult.clear();
        for (XMLSize_t i = 0; i < pAttributes->getLength(); ++i)
        {
            // The DOM promises no order for this map. The tests are joined by "and", so their
            // order doesn't change what matches, but callers shouldn't compare the text itself.
            DOMNode* pAttribute = pAttributes->item(i);
            const zelkString strName = XMLDataWrapper::zelkStringFromXMLCh(pAttribute->getNodeName());
            if (strName.empty())
                continue;
            if (!strResult.empty())
                strResult += " and ";
            // The value becomes an XPath literal, so it cannot end the quotes around it.
            strResult += "@" + strName + "=" + XMLDataWrapper::XPathStringLiteral(XMLDataWrapper::zelkStringFromXMLCh(pAttribute->getNodeValue()));
        }
        return strResult;
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        WORKER_TRACE(CAPTURE_LEVEL_WARNING, "UnhandledException in GetNodeAttributeQuery: resulting Return= %s",
                     strResult.c_str());
        return strResult;
    }
}
