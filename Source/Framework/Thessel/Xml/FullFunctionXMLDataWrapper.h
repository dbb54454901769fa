// A document wrapper that builds content as well as reading and updating it: it creates the
// element a path names (with the attributes of a predicate such as [@Name='x']), merges an
// element tree or a file into the document, copies many documents under one node and turns
// a locked map into one element per key.
//
// Other libraries get instances from ThesselFactory (GetNewFullFunctionXMLDataWrapper) and
// delete them when done; they come from the per-class heaps of XMLDataWrapper.
//
// Locking: every operation holds the wrapper's recursive lock for its whole run. InsertKeyedList takes the map's
// lock once, inside the wrapper's lock, and never while the document changes.
#pragma once

#include <vector>

#include "SyncContainers.h"
#include "WinTypes.h"
#include "XMLDataWrapper.h"
#include "ZelkString.h"

XERCES_CPP_NAMESPACE_BEGIN
class DOMElement;
class DOMNode;
XERCES_CPP_NAMESPACE_END

class FullFunctionXMLDataWrapper : public XMLDataWrapper
{
public:
    // Each form runs the XMLDataWrapper constructor of the same shape, with the heap handle
    // that the class operator new reported. The engine must be running.
    explicit FullFunctionXMLDataWrapper(HANDLE heap);
    // szTemplateName stays the caller's.
    FullFunctionXMLDataWrapper(HANDLE heap, bool bReadOnly, LPCTSTR szTemplateName);
    // The nLen bytes at pData stay the caller's.
    FullFunctionXMLDataWrapper(HANDLE heap, LPBYTE pData, int nLen);
    // szXMLString stays the caller's.
    FullFunctionXMLDataWrapper(HANDLE heap, LPCTSTR szXMLString, bool bReadOnly);
    // Deep-copies newClone, which stays the caller's; a null node gives a wrapper without a
    // document support.
    FullFunctionXMLDataWrapper(HANDLE heap, xercesc::DOMNode* newClone);

    ~FullFunctionXMLDataWrapper() override;

    // A new FullFunctionXMLDataWrapper holding a copy of the document and this wrapper's data
    // access query, or null. The caller owns it. A BaseException met on the way is thrown
    // again as a new BaseException; nothing else leaves. Any thread.
    XMLDataWrapper* Clone() override;
    // As Clone(); sNew is not used.
    XMLDataWrapper* Clone(const char* sNew) override;

    // Merges the root element of the file into the document (see MergeElement). Any thread.
    virtual bool MergeFromFile(LPCTSTR szFile);

    // Finds or creates the node that one location path names. Only the last predicate may
    // name new attributes, as @name='value' groups (a value may also be a concat() of
    // literals). True when the node exists afterwards. Any thread.
    virtual bool CreateDataContentNode(LPCTSTR szXPath);

    // Deep-copies the root element of each loaded wrapper of vData (they stay the caller's;
    // null and unloaded ones are skipped) under the node at szXPath, created when missing,
    // or under the root element for an empty path. True once the parent is there. Any thread.
    virtual bool BulkInsert(LPCTSTR szXPath, std::vector<XMLDataWrapper*>& vData);
    virtual bool BulkInsert(LPCTSTR szXPath, std::vector<FullFunctionXMLDataWrapper*>& vData);

    // Appends one element per map entry under the node at szXPath (created when missing), in
    // key order: named by the key, holding the value's text, or a deep copy of the root
    // element of the value's wrapper (the map and its wrappers stay the caller's, unchanged).
    // Entries with an empty key or value, or an unloaded wrapper, are skipped. The path is
    // always resolved from the root; bRoot is not used. True when an element was added.
    // Any thread.
    virtual bool InsertKeyedList(LPCTSTR szXPath, BOOL bRoot, ZelkQuor::SyncMap<zelkString, zelkString>& pMap);
    virtual bool InsertKeyedList(LPCTSTR szXPath, BOOL bRoot,
                                 ZelkQuor::SyncMap<zelkString, FullFunctionXMLDataWrapper*>& pMap);

    // Merges pMergeNode (a node of any document; it stays its owner's and is only read) into
    // the node at sActiveQuery, depth first. An element without attributes that exists here
    // stays, while its element children are merged; a missing element is copied in whole; an
    // element with attributes is found by all of them and replaced in whole. True when
    // something at or below the path was created or replaced. Any thread.
    virtual bool MergeElement(const zelkString& sActiveQuery, xercesc::DOMNode* pMergeNode);

private:
    FullFunctionXMLDataWrapper(const FullFunctionXMLDataWrapper&) = delete;
    FullFunctionXMLDataWrapper& operator=(const FullFunctionXMLDataWrapper&) = delete;

    // The node that BulkInsert and InsertKeyedList put their elements under: the node at the
    // formatted path, created when missing, or the root element for an empty path. Owned by
    // the document; null when it cannot be had. A failed creation leaves its last error in
    // sCreateError. Under m_syncLock.
    xercesc::DOMNode* FindOrCreateParent(const zelkString& sPath, zelkString& sCreateError);
    // The shared frame of the InsertKeyedList forms: makeElement turns one map entry into an
    // element for the parent, or null to skip it.
    template <class V, class MakeElement>
    bool InsertKeyedEntries(LPCTSTR szXPath, ZelkQuor::SyncMap<zelkString, V>& pMap, MakeElement makeElement);

    // The merge as MergeElement first described it: each element's path run as a query and
    // each change made through the path operations. For what the DOM walk does not take
    // (a read-only document, namespaces, a path that selects nothing or not only elements).
    bool MergeElementByPath(const zelkString& sActiveQuery, xercesc::DOMNode* pMergeNode);
    // One element of a merge and the elements here that its path selects, in document order.
    struct MergeLevel
    {
        xercesc::DOMElement* pMerge = nullptr;
        MergeLevel* pUp = nullptr;
        std::vector<xercesc::DOMElement*> vAt;
    };
    class MergeChildIndex;
    // The DOM walk of MergeElement; removed nodes go to vRemoved, released once it is over.
    bool MergeLevelInto(MergeChildIndex& index, MergeLevel& level, std::vector<xercesc::DOMNode*>& vRemoved,
                        bool& bChanged);
    bool AppendMergeCopy(MergeChildIndex& index, MergeLevel& level, bool& bChanged);
    xercesc::DOMElement* EnsureMergeLevel(MergeChildIndex& index, MergeLevel* pLevel, bool& bChanged);

    // Step 12 of CreateDataContentNode: a new element named sNodeName, with the attributes of
    // sPredicate, appended to pParent. Returns the appended element, or null.
    xercesc::DOMNode* AppendContentElement(xercesc::DOMNode* pParent, const zelkString& sNodeName,
                                           const zelkString& sPredicate);
};
