// An XML document addressed by XPath. One wrapper holds one document, borrowed from a
// document support of the process-wide DocumentManager: a parsed support (files and texts
// into a modifiable Xerces DOM), a read-only parsed support (a Xalan source tree), a
// parser-free support (a DOM built in memory) or an XSLT transform support.
//
// Reads go by XPath through the wrapper's own Xalan evaluator over the Xalan view of the
// document; changes are made on the Xerces DOM, after which the Xalan view is rebuilt, once,
// before the next operation that reads it (a run of writes rebuilds it only once).
// Operations never throw: they report failure through their result and leave a text in
// the last error (GetLastError).
//
// Wrappers are made with the class operator new, which reports the heap handle, and a
// constructor that takes that handle first; other libraries get them from ThesselFactory
// and delete them when done. Deleting a wrapper hands its support back to the manager.
//
// Locking: each wrapper holds its own recursive lock for the whole of every operation, so a
// wrapper may be shared between threads; a sequence of calls (select, then read) is not
// atomic and needs a lock of the caller's own. An operation that another one calls while its
// thread holds the lock takes no lock again (WrapperLock); the constructors and the destructor,
// which no other thread may overlap, take none at all. The engine statics take no lock: the engine
// is started before the first wrapper exists and stopped after the last one is gone.
#pragma once

#include <atomic>
#include <cstdarg>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <xalanc/XPath/XPathEvaluator.hpp>
#include <xercesc/util/XercesDefs.hpp>

#include "DocMInterface.h"
#include "LocalHeapDef.h"
#include "SupportFunc.h"
#include "SyncContainers.h"
#include "SyncTools.h"
#include "WinTypes.h"
#include "ZelkString.h"

XERCES_CPP_NAMESPACE_BEGIN
class DefaultHandler;
class DOMAttr;
class DOMCDATASection;
class DOMDocument;
class DOMElement;
class DOMNode;
class DOMNodeFilter;
class DOMText;
class DOMTreeWalker;
XERCES_CPP_NAMESPACE_END

namespace XALAN_CPP_NAMESPACE
{
class NodeRefList;
class XalanDOMString;
class XalanNode;
class XObject;
} // namespace XALAN_CPP_NAMESPACE

class DocMInterface;
class DocMParserInterface;
class DocMTransformInterface;
class DocumentManager;
class LoadedSchemaTemplates;
class ParameterList;
class ValueLookupBase;

class XMLDataWrapper
{
    DECLARE_CLASS_HEAPS(XMLDataWrapper)

public:
    // The heap-size argument of the class's own heaps.
    static const LONG CLASS_HEAP_LIMIT = 44000;

    // ---- Construction ----
    // Every form takes the heap handle that the class operator new reported. The engine
    // must be running. A constructor reports nothing: test Loaded and read GetLastError.

    // An empty wrapper on a parsed support.
    explicit XMLDataWrapper(HANDLE heap);
    // A read-only parsed support with bReadOnly; else the XSLT support of the template
    // szTemplateName (the caller's text, only read) when it is not empty; else a parsed
    // support. Nothing is loaded.
    XMLDataWrapper(HANDLE heap, bool bReadOnly, const char* szTemplateName);
    // A parsed support loaded from the nLen bytes at pData (the caller's, only read).
    XMLDataWrapper(HANDLE heap, unsigned char* pData, int nLen);
    // A parsed (or, with bReadOnly, read-only parsed) support loaded from szXMLString.
    XMLDataWrapper(HANDLE heap, const char* szXMLString, bool bReadOnly);
    // A parser-free support holding a deep copy of newClone (the caller's, only read). With
    // a null node the wrapper gets no support at all until LoadFromDOM.
    XMLDataWrapper(HANDLE heap, xercesc::DOMNode* newClone);

    // Where a text given to a wrapper that keeps it comes from.
    enum class TextOrigin
    {
        // Any text: whether it loads is known only once it is read.
        Outside,
        // A text the framework wrote in the form serialising writes (UTF-8, no declaration,
        // no white space between elements): well formed, and GetContainedXML(TRUE, false)
        // gives it back byte for byte.
        Written,
        // A Written text as Clone copies the wrapper of one: its document, once built, is
        // a parser-free copy ("Clone" as its source).
        WrittenCopy,
    };
    // A wrapper that keeps strText and builds its document only when an operation needs it:
    // then it is exactly the wrapper XMLDataWrapper(heap, text, false) makes (a parsed
    // support, the same load answer and error texts). Loaded, GetLastError and
    // GetSourceFile answer without the document once the text is known to load (Written,
    // or read whole by ReadPendingText), and build it otherwise; Clone reads the text once
    // and copies it; GetContainedXML(TRUE, false) gives a Written text as it is.
    XMLDataWrapper(HANDLE heap, std::string strText, TextOrigin origin);

    // Frees the node lists and hands the support back to the document manager. No other
    // thread may use the wrapper any more: it is marked held by this thread, without its
    // mutex, only so that the steps it calls take no lock.
    virtual ~XMLDataWrapper();

    // ---- 1. Loading (any thread; each load replaces the document) ----
    virtual BOOL Load(const char* szSrcFile);
    virtual BOOL LoadFromXML(const char* szXMLString);
    // The nLen bytes at szXMLString stay the caller's.
    virtual BOOL LoadFromXML(unsigned char* szXMLString, int nLen);

    // ---- 2. Transforms (only a wrapper made for a template transforms; any thread) ----
    // szSource: an input file (empty: the input the template holds), then nArgs parameter
    // values as const char* (the caller's, only read). A result made before for the same
    // template, input and values is copied from the schema-template cache.
    virtual BOOL LoadWithTransform(const char* szSource, int nArgs, ...);
    // szSource: an input file with bFileSource, else the input's XML text (empty: the input
    // the template holds). pList: the parameter values by position; stays the caller's.
    virtual BOOL LoadWithTransform(bool bFileSource, const char* szSource, ParameterList& pList);
    // The document of xmlSource (the caller's, only read) is the input; not cached.
    virtual BOOL LoadWithTransform(XMLDataWrapper* xmlSource, int nArgs, ...);

    // ---- 3. ----
    // Deep-copies newClone (the caller keeps it) into a parser-free document of its own.
    // False only for a null node; success shows in Loaded.
    virtual BOOL LoadFromDOM(xercesc::DOMNode* newClone);
    // As LoadFromDOM of an element named sName without attributes or children, made in the
    // wrapper's own document instead of copied from another. False, with nothing loaded,
    // when no element can have the name.
    bool LoadNewElement(const zelkString& sName);
    virtual BOOL Loaded();

    // ---- 4. Copies and saving ----
    // A new wrapper holding a deep copy of the document, or null when there is nothing to
    // copy. The caller owns the result and deletes it. Any thread.
    virtual XMLDataWrapper* Clone();
    // As Clone(); sNew is not used.
    virtual XMLDataWrapper* Clone(const char* sNew);
    virtual bool SaveContents(const char* szPath);

    // ---- 5. ----
    virtual zelkString GetSourceFile();
    virtual BOOL NodeListActive();
    virtual zelkString GetActiveListQuery();

    // ---- 6. ----
    virtual int GetNodeListlength();

    // ---- 7. ----
    virtual zelkString GetLastError();
    virtual void SetLastError(const zelkString& strError);
    virtual BOOL SingleNodeActive();
    virtual zelkString GetActiveSelectQuery();

    // ---- 8. Serialisation ----
    virtual zelkString GetContainedXML(BOOL bRoot, bool bWriteXMLHeader);
    virtual zelkString GetContainedXML(const char* szXPathQuery, BOOL bRoot, bool bWriteXMLHeader);
    virtual std::string GetBinaryXML(BOOL bRoot, bool bWriteXMLHeader);

    // ---- 9. ----
    virtual zelkString GetRootElementName();
    virtual zelkString GetSingleValue(const char* szXPathQuery, BOOL bRoot);

    // ---- 10. ----
    virtual zelkString GetListItemValue(int nListIndex);

    // ---- 11. ----
    virtual zelkString GetAttribValue(const char* szQuery);
    // pNode: a node of this wrapper's Xalan view, not null; the wrapper owns it.
    virtual zelkString GetAttribValue(xalanc::XalanNode* pNode, const char* szQuery);

    // ---- 12. ----
    // A node of this wrapper's document (owned by the document), or null.
    virtual xercesc::DOMNode* GetListItemNode(int nListIndex);

    // ---- 13. ----
    virtual bool SetAttribValue(const char* szParentQuery, const char* szName, const char* szValue, BOOL bRoot);
    // pNode: a node of this wrapper's document; it stays the document's.
    virtual bool SetAttribValue(xercesc::DOMNode* pNode, const char* szName, const char* szValue);

    // ---- 14. ----
    virtual BOOL SelectNode(const char* szXPathQuery, BOOL bRoot);

    // ---- 15. Node lists (the wrapper owns every list) ----
    virtual BOOL LoadNodeList(const char* szXPathQuery, BOOL bRoot);
    virtual BOOL SetActiveNodeFromListItem(int nListIndex);
    virtual BOOL LoadNodeList(const char* szXPathQuery, const char* szListId, BOOL bRoot);
    virtual BOOL SetActiveNodeFromListItem(int nListIndex, const char* szListId);
    // A node of this wrapper's document (owned by the document), or null.
    virtual xercesc::DOMNode* GetListItemNode(int nListIndex, const char* szListId);
    virtual int GetNodeListlength(const char* szListId);
    virtual void ReleaseNodeList(const char* szListId);
    virtual void ReleaseAllLists();

    // ---- 16. The active single node ----
    // spNode: a node of this wrapper's document; it stays the document's.
    virtual BOOL SetActiveNodeFromDOM(xercesc::DOMNode* spNode);
    // A node of this wrapper's Xalan view (owned by the view, valid until the next
    // structural change), or null.
    virtual xalanc::XalanNode* GetActiveQueryNode(const char* szXPathQuery, BOOL bRoot);
    // spNode: a node of this wrapper's Xalan view; it stays the view's.
    virtual BOOL SetActiveNodeFromQueryNode(xalanc::XalanNode* spNode);
    // A node of this wrapper's document (owned by the document), or null.
    virtual xercesc::DOMNode* RetrieveNode(const char* szXPathQuery, BOOL bRoot, bool bCreate);

    // ---- 17. ----
    // domNode: a node of this wrapper's document; it stays the document's.
    virtual bool UpdateRawNode(xercesc::DOMNode* domNode, const char* szData);
    // Node primitives. domNode, spNode and refNode are nodes of this wrapper's document and
    // stay the document's; newNode stays its owner's and is deep-copied into this document.
    // Any thread, while no other thread changes newNode's document.
    virtual bool AppendXMLToRawNode(xercesc::DOMNode* domNode, xercesc::DOMNode* newNode, bool bAppend);
    virtual bool AppendDataToRawNode(xercesc::DOMNode* spNode, const char* szName, const char* szData, bool bAppend);
    // newNode: made by this wrapper's document and in no tree. It becomes domNode's last
    // child as it is, without a copy, and the document's from then on; on false it stays
    // the caller's.
    bool AdoptIntoRawNode(xercesc::DOMNode* domNode, xercesc::DOMNode* newNode);
    virtual bool ReplaceRawNodeWithXML(xercesc::DOMNode* domNode, xercesc::DOMNode* newNode);
    virtual bool UpdateActiveNode(const char* szData);
    virtual bool AppendXMLToActiveNode(xercesc::DOMNode* newNode, bool bAppend);
    virtual bool ReplaceActiveNodeWithXML(xercesc::DOMNode* newNode);
    virtual bool InsertXMLBeforeRawNode(xercesc::DOMNode* domNode, xercesc::DOMNode* refNode,
                                        xercesc::DOMNode* newNode);

    // ---- 18. Tree walk ----
    // Filter stays the caller's and must outlive the walk.
    virtual bool SetActiveFilter(xercesc::DOMNodeFilter* Filter);
    // Filter stays the caller's and must outlive the walk; bDeepSearch is not used.
    virtual BOOL ActivateTreeWalker(xercesc::DOMNodeFilter* Filter, bool bDeepSearch);
    virtual BOOL ActivateNextTreeWalkerNode();

    // ---- 19. ----
    virtual void RebuildDocumentWrapper();
    virtual bool RefreshDocument();

    // ---- 20. ----
    // The document element or the active node, owned by the document; with bClone a deep
    // copy that belongs to the document but is not in its tree. Null on a read-only wrapper.
    virtual xercesc::DOMNode* GetRawDOM(BOOL bRoot, bool bClone);
    // A node of this wrapper's document (owned by the document), or null.
    virtual xercesc::DOMNode* GetRawDOM(const char* szQuery, BOOL bRoot);

    // ---- 21. ----
    // The DOM document, owned by the wrapper's support; null for a read-only document.
    virtual xercesc::DOMDocument* GetContainedDocument();

    // ---- 22-24. Typed reads ----
    virtual int GetDataInt(const char* szName, BOOL bRoot);
    virtual LONG GetDataLong(const char* szName, BOOL bRoot);
    virtual zelkString GetDataStr(const char* szName, BOOL bRoot);
    virtual bool GetDataBool(const char* szName, BOOL bRoot);
    virtual double GetDataDouble(const char* szName, BOOL bRoot);
    virtual char GetDataChar(const char* szName, BOOL bRoot);
    // pData: the caller's buffer of nBufferSize bytes; at most that many are written, and
    // the result is their number (nothing below a size of 1).
    virtual LONG GetDataBinary(const char* szName, BYTE* pData, BOOL bRoot, LONG nBufferSize);

    // ---- 25. Fragments out ----
    // Each returns a new wrapper holding a copy of the node (or document), which the caller
    // owns and deletes, or null. Any thread.
    virtual XMLDataWrapper* GetDataXML(const char* szName, BOOL bRoot, bool bReadOnly);
    virtual XMLDataWrapper* GetDataXML(BOOL bRoot, bool bReadOnly);
    virtual XMLDataWrapper* GetReadOnlyDataXML(const char* szName, BOOL bRoot);

    // ---- 26. Typed writes ----
    virtual int IncrementDataInt(const char* szName, BOOL bRoot);
    virtual bool SetDataInt(const char* szName, int iVal, BOOL bRoot);
    virtual bool SetDataLong(const char* szName, LONG lVal, BOOL bRoot);
    virtual bool SetDataStr(const char* szName, const char* szVal, BOOL bRoot);
    virtual bool SetDataBool(const char* szName, bool bVal, BOOL bRoot);
    virtual bool SetDataDouble(const char* szName, double dVal, BOOL bRoot);
    virtual bool SetDataChar(const char* szName, char bVal, BOOL bRoot);
    // pData: the caller's nLen bytes, only read.
    virtual bool SetDataBinary(const char* szName, BYTE* pData, LONG nLen, BOOL bRoot);

    // ---- 27. Fragments in ----
    // xmlVal stays the caller's and is only read; its document element is deep-copied. Any
    // thread; the caller keeps other threads from changing xmlVal during the call.
    virtual bool ReplaceDataXML(const char* szName, XMLDataWrapper* xmlVal, BOOL bRoot);
    virtual bool ReplaceDataXML(const char* szName, const char* szXML, BOOL bRoot);
    virtual bool ReplaceDataContents(const char* szName, XMLDataWrapper* xmlVal, BOOL bRoot);
    virtual bool SetDataXML(const char* szName, XMLDataWrapper* xmlVal, bool bAppend, BOOL bRoot);
    virtual bool SetDataXML(const char* szName, const char* szXML, bool bAppend, BOOL bRoot);

    // ---- 28. ----
    // The last node created, owned by the document, or null.
    virtual xercesc::DOMNode* CreateNewNode(const char* szXPathQuery, BOOL bRoot);
    virtual void SetDataAccessQuery(const char* szQuery);

    // ---- 29. ----
    virtual zelkString GetDataAccessQuery();
    virtual void SetTrimWhiteSpace(bool bSet);
    virtual bool GetTrimWhiteSpace();
    virtual void SetNoCreateUnchangedNodes(bool bSet);
    virtual bool GetNoCreateUnchangedNodes();

    // ---- 30-31. ----
    virtual bool CheckIfNodeExists(const char* sQuery, BOOL bRoot);
    virtual bool NodeExists(const char* sQuery, BOOL bRoot);
    virtual bool RemoveNode(const char* sQuery, BOOL bRoot);

    // ---- 32. ----
    // pLookup stays the caller's and must outlive its use by this wrapper.
    virtual void SetLookupReference(ValueLookupBase* pLookup);
    virtual bool GetReadOnly();

    // ---- 33. ----
    // spNode: a node of this wrapper's Xalan view; it stays the view's.
    virtual zelkString GetStringValue(xalanc::XalanNode* spNode);
    // spNode: a node of this wrapper's document; it stays the document's.
    virtual zelkString GetStringValue(xercesc::DOMNode* spNode);

    // ---- 34. ----
    virtual bool SetCDATAValue(const char* szName, const char* szData, BOOL bRoot, bool bConvertXMLTags);
    // pData stays the caller's; only read.
    virtual bool SetCDATAValue(const char* szName, XMLDataWrapper* pData, BOOL bRoot, bool bConvertXMLTags,
                               bool bIncludeXMLHeader);

    // ---- 35. ----
    // spNode: a node of this wrapper's Xalan view; it stays the view's.
    virtual zelkString GetCDATAValue(xalanc::XalanNode* spNode);
    virtual zelkString GetFormattedDataQuery(const char* szName, BOOL bRoot);

    // ---- 36. Initialising (derived classes may replace them) ----
    // spNode: a node of this wrapper's Xalan view, or null to clear the active node.
    virtual void InitializeSingleNode(xalanc::XalanNode* spNode, const char* szQuery);
    virtual void InitializeMemberVars();
    virtual void InitializeSupportObjects(bool bReadOnly, const char* TemplateName, bool bDontUseParser);
    virtual void InitializeNodeList();
    virtual void InitializeDocument();

    // ---- 37. ----
    virtual void InitializeTreeWalker();

    // ---- 38. ----
    // spNode and pObj stay their owners'; only read.
    virtual bool IsSingleNodeCDATA(xalanc::XalanNode* spNode);
    virtual bool IsXpathResultCDATA(xalanc::XObject* pObj);
    virtual zelkString GetLookupReferenceValue(zelkString strCDATA);
    // The same for a text read without a wrapper, through pLookup (null: no lookup).
    static zelkString LookupReferenceValue(ValueLookupBase* pLookup, const zelkString& strCDATA);

    // The heap that holds the object. Takes no lock.
    HANDLE GetHeap() const { return m_heap; }

    // ---- A kept text (see the TextOrigin constructor) ----
    // True while the wrapper keeps its text and has built no document.
    bool TextPending();
    // Moves the kept text out into strText while no document is built and the engine runs,
    // when the text is in the written form (Written, or found so by XMLMarkup::IsWrittenForm),
    // which GetContainedXML(TRUE, false) would give as it is: for a wrapper destroyed next,
    // which is left the wrapper of an empty text (it does not load). False otherwise, with
    // the wrapper as it was. Builds nothing.
    bool TakeWrittenText(std::string& strText);
    // What ReadPendingText found.
    enum class TextRead
    {
        NoText,    // no text is kept: the document is built (or there never was a text)
        Stopped,   // the handler threw ReadStopped: the text is not of the shape it reads
        Refused,   // the text does not load as it is; Loaded builds the document to say why
        Read,      // the handler saw the whole text, which loads: Loaded is TRUE from now on
    };
    // Thrown by a handler of ReadPendingText to end the read.
    struct ReadStopped
    {
    };
    // Reads the kept text with a reused SAX reader set up as the parsed support's parser,
    // giving its events (content and lexical) to handler, under the wrapper's lock; the
    // document stays unbuilt. The handler sees no error events: any error or warning ends
    // the read as Refused, as does a document type declaration or nesting the parser refuses.
    TextRead ReadPendingText(xercesc::DefaultHandler& handler);
    // Texts of at least nAheadFrom bytes are parsed on a thread of their own, ahead of the
    // handler, where more than one core may run the caller (see EventsAhead): the handler
    // is then given no locator. kReadAheadFrom is the size from which that gains.
    static constexpr size_t kNeverAhead = static_cast<size_t>(-1);
    static constexpr size_t kReadAheadFrom = 128 * 1024;
    // The same read of strText, as LoadFromXML would parse it, without a wrapper; Refused
    // without a running engine too, where a load fails for want of a support.
    static TextRead ReadTextEvents(const std::string& strText, xercesc::DefaultHandler& handler,
                                   size_t nAheadFrom = kNeverAhead);
    // The same read of the file at szPath, as Load would parse it: its bytes as they are,
    // whatever encoding they declare. Refused, leaving the file to Load, for a path that
    // Load may take as a URL (one with a colon), a file that cannot be read, and bytes that
    // do not read as ASCII does (UTF-16, say: the declaration test needs them readable).
    static TextRead ReadFileEvents(const char* szPath, xercesc::DefaultHandler& handler,
                                   size_t nAheadFrom = kNeverAhead);

    // ---- Node tests (no lock; the node, not null, stays its document's) ----
    static bool NodeHasChildNodes(xercesc::DOMNode* pNode);
    static bool NodeContainsAttributes(xercesc::DOMNode* pNode);
    static bool NodeHasChileNodesWithAttributes(xercesc::DOMNode* pNode);
    // The first element child, owned by the document, or null.
    static xercesc::DOMNode* GetFirstChildElement(xercesc::DOMNode* pNode);

    // ---- Text utilities and DOM building blocks (no lock) ----
    static zelkString RemoveXMLStringTags(const zelkString& stData);
    static zelkString AddXMLStringTags(const zelkString& stData);
    // The text as an XPath string literal that no character of it can end.
    static zelkString XPathStringLiteral(const zelkString& strValue);
    static zelkString EnsureValidXMLString(zelkString sSource);
    // The creators return a node owned by pDoc and not yet in its tree; null when pDoc is
    // null. The DOM's exceptions pass to the caller.
    static xercesc::DOMElement* CreateNewElement(const zelkString& sName, xercesc::DOMDocument* pDoc);
    static xercesc::DOMText* CreateNewTextNode(const zelkString& sValue, xercesc::DOMDocument* pDoc);
    static xercesc::DOMAttr* CreateNewAttribute(const zelkString& sAttrName, xercesc::DOMDocument* pDoc);
    // pAttrib stays its document's; nothing happens when it is null.
    static void SetAttributeValue(const zelkString& sAttrValue, xercesc::DOMNode* pAttrib);
    static xercesc::DOMCDATASection* CreateNewCDATAElement(const zelkString& sValue, xercesc::DOMDocument* pDoc);
    // pText stays its document's; nothing happens when it is null.
    static void SetTextData(const zelkString& sValue, xercesc::DOMText* pText);

    // ---- Transcoding (no lock; the engine must be running) ----
    // The 16-bit text stays the caller's; null gives the empty string.
    static zelkString zelkStringFromXalanDOMChar(const xalanc::XalanDOMChar* pText);
    static zelkString zelkStringFromXMLCh(const XMLCh* pText);
    // pText: the caller's buffer of nMaxLen units, or null (left alone).
    static void SetXalanCharFromZelkString(const zelkString& sValue, xalanc::XalanDOMChar* pText, int nMaxLen);
    static void SetXMLCharFromZelkString(const zelkString& sValue, XMLCh* pText, int nMaxLen);
    static void SetXalanStringFromZelkString(const zelkString& sValue, xalanc::XalanDOMString& strXalan);
    // The attribute named szName of pAttributes (null for none), as getNamedItem finds it; an
    // ASCII name is compared unit for unit, without a Xalan string made of it.
    static xalanc::XalanNode* FindAttribute(const xalanc::XalanNamedNodeMap* pAttributes, const char* szName);

    // ---- The XML engine (process-wide; see the locking note at the top) ----
    // Starts Xerces and Xalan and makes the document manager. Once, before any wrapper.
    static void InitializeXMLEngine();
    // Stops Xalan and Xerces. After UnloadDocumentManager and the last wrapper.
    static void TerminateXMLEngine();
    // The one document manager, owned by this class; null before the engine starts and
    // after UnloadDocumentManager.
    static DocumentManager* GetDocumentManager();
    // Lets the manager delete idle supports (nothing when there is no manager), and deletes
    // the idle parsers the parsed supports borrow.
    static void ReleaseUnusedParsers(bool bDebug);
    // Deletes the document manager. After the last wrapper is gone.
    static void UnloadDocumentManager();
    // Deletes the schema-template cache and its documents; later loads under the same
    // document manager are not cached. At shut-down, after the last load and before
    // UnloadDocumentManager.
    static void UnloadSchemaTemplates();

    // The engine has started.
    static bool bInitialized;
    // The document manager; owned by this class.
    static DocumentManager* m_DocumentManager;
    // The number of live wrappers.
    static std::atomic<LONG> s_nXMLDataWrapperCnt;
    // The schema-template cache, made by the first cached load that transforms; owned by
    // this class, null when there is none.
    static LoadedSchemaTemplates* m_pLoadedSchemaTemplates;

protected:
    // SaveContents, keeping in strData the text saved (empty when nothing was written; the
    // text made even when the write then failed).
    bool SaveContentsKeeping(const char* szPath, std::string& strData);

    HANDLE m_heap;
    zelkString m_csDataQuery;
    SupportFunc m_supportFunc;
    ZelkQuor::SyncMutex m_syncLock;
    // The thread whose WrapperLock holds the wrapper, else no thread; written only by that
    // thread, under m_syncLock or while no other thread may use the wrapper.
    std::atomic<std::thread::id> m_lockOwner{};
    xalanc::NodeRefList* m_ptrNodeList = nullptr; // owned; made with new, freed with delete
    xalanc::XalanNode* m_ptrSingleNode = nullptr; // a node of the Xalan view
    bool m_bReadOnly = false;
    zelkDOMDocumentType m_ActiveDocument;
    DocMParserInterface* m_ParserSupport = nullptr;       // the same object as m_DocumentSupport, or null
    DocMInterface* m_DocumentSupport = nullptr;           // borrowed from the document manager
    DocMTransformInterface* m_TransformSupport = nullptr; // the same object as m_DocumentSupport, or null
    ValueLookupBase* m_LookupRef = nullptr;               // not owned
    // Runs the queries; their compiled forms come from the process's XPathQueryCache.
    // Made on the first query (Evaluator()): most wrappers are parsed, copied or handed on
    // without ever being queried, and an evaluator is costly to build and tear down.
    std::unique_ptr<xalanc::XPathEvaluator> m_Evaluator;
    zelkString m_SrcFile;
    zelkString m_ActiveListQuery;
    zelkString m_ActiveSelectQuery;
    BOOL m_bNodeListActive = FALSE;
    BOOL m_bSingleNodeActive = FALSE;
    BOOL m_bFileLoaded = FALSE;
    zelkString m_sLastError;
    xercesc::DOMNodeFilter* m_Filter = nullptr; // not owned
    xercesc::DOMTreeWalker* m_TreeWalker = nullptr; // owned; given back with release()
    bool m_bTreeWalkerActive = false;
    // A structural change was made since the Xalan view was last built.
    bool m_bViewOutOfDate = false;
    // Owns its lists (made with new, freed with delete); its lock is taken inside m_syncLock.
    ZelkQuor::SyncMap<zelkString, xalanc::NodeRefList*> m_NodeListMap;

    // After a node was added, removed or replaced on the DOM: when there is a Xalan view,
    // marks it out of date and clears the active single node, whose Xalan node goes with
    // the view. Under m_syncLock.
    void AfterStructureChange();
    // Before anything reads the Xalan view, its node lists or maps nodes through it: rebuilds
    // a view that a change left out of date (RebuildDocumentWrapper), so reads see every
    // change and single-node selections keep document order. Under m_syncLock.
    void EnsureCurrentView();
    // After pAdded was added to an element: it comes last in the element's document order,
    // and when there is a Xalan view, it is rebuilt, which cannot otherwise see the
    // attribute, keeping the same node active. Under m_syncLock.
    void AfterAttributeAdded(xercesc::DOMAttr* pAdded);
    // Rebuilds the Xalan view now and keeps the same node active, through its DOM node.
    // Under m_syncLock.
    void RebuildKeepingActiveNode();
    // A write through a text node: the text node is the whole run of text and CDATA
    // sections that pPiece is part of, so the run becomes its first piece, which keeps its
    // kind and holds strData. Under m_syncLock.
    void ReplaceTextRun(xercesc::DOMNode* pPiece, const zelkString& strData);

    // Called by RebuildDocumentWrapper once the new Xalan view exists: the node lists held
    // nodes of the old view. Each list is evaluated again by its own query, from the root
    // element or from its context node when that is still in the document; a list that
    // cannot be evaluated again is dropped (a named one keeps its id, holding no list). The
    // active single node is cleared, and a tree walk whose position left the document ends.
    // Under m_syncLock.
    void ReloadNodeListsAfterRebuild();

    // Where a query starts: the root element when bRoot is non-zero, else the active single
    // node; null when there is none. A node of the Xalan view. Under m_syncLock.
    xalanc::XalanNode* GetQueryContextNode(BOOL bRoot);
    // The wrapper's evaluator, made on the first call; it lives as long as the wrapper.
    xalanc::XPathEvaluator& Evaluator();

    // Holds m_syncLock for a scope. The mutex is taken only when no WrapperLock of this
    // thread holds it already: the operations call one another, and taking a recursive
    // mutex again costs as much as many of the steps it would guard.
    class WrapperLock
    {
    public:
        explicit WrapperLock(XMLDataWrapper* pWrapper)
        {
            // Only the holder writes its own id, and clears it before it lets the mutex go:
            // another thread never reads this thread's id here.
            const std::thread::id self = std::this_thread::get_id();
            if (pWrapper->m_lockOwner.load(std::memory_order_relaxed) == self)
                return;
            pWrapper->m_syncLock.lock();
            pWrapper->m_lockOwner.store(self, std::memory_order_relaxed);
            m_pWrapper = pWrapper;
            m_bMutexTaken = true;
        }
        // For a constructor or the destructor, while no other thread may use the wrapper:
        // the steps they call find it held by this thread, and the mutex is not taken.
        struct Unshared
        {
        };
        WrapperLock(XMLDataWrapper* pWrapper, Unshared)
        {
            pWrapper->m_lockOwner.store(std::this_thread::get_id(), std::memory_order_relaxed);
            m_pWrapper = pWrapper;
        }
        ~WrapperLock()
        {
            if (m_pWrapper == nullptr)
                return;
            m_pWrapper->m_lockOwner.store(std::thread::id(), std::memory_order_relaxed);
            if (m_bMutexTaken)
                m_pWrapper->m_syncLock.unlock();
        }
        WrapperLock(const WrapperLock&) = delete;
        WrapperLock& operator=(const WrapperLock&) = delete;

    private:
        XMLDataWrapper* m_pWrapper = nullptr; // null while an outer lock of this thread holds it
        bool m_bMutexTaken = false;
    };

    // The lock of every operation on the document: holds m_syncLock, then builds the
    // document of a kept text, as the text constructor would have built it.
    class DocumentLock
    {
    public:
        explicit DocumentLock(XMLDataWrapper* pWrapper) : m_lock(pWrapper)
        {
            if (pWrapper->m_bTextPending)
                pWrapper->BuildPendingDocument();
        }

    private:
        WrapperLock m_lock;
    };
    // Builds the document of the kept text and lets the text go. Under m_syncLock.
    void BuildPendingDocument();
    // True while a kept text is known to load (Written, or read whole by ReadPendingText):
    // the load's answers are known without building the document. Under m_syncLock.
    bool PendingTextLoads() const { return m_bTextPending && m_bPendingTextLoads; }
    // True while an active list, an active node or a walk (or a query naming one) is held:
    // only then is there any of them to let go of. Under m_syncLock.
    bool HoldsAddressing() const;

    // The shared steps of the two forms of GetListItemNode and SetActiveNodeFromListItem, on
    // one list (the active one or a named one; null when the name holds none). The node
    // returned is owned by the document. Under m_syncLock.
    xercesc::DOMNode* GetListItemNodeOf(xalanc::NodeRefList* pList, int nListIndex);
    BOOL SetActiveNodeFromListItemOf(xalanc::NodeRefList* pList, int nListIndex, const zelkString& sSelectQuery);

    // Every DOM node the query selects, in document order, without touching the active node
    // or lists. False, with the last error set, for a query that cannot run; a writable
    // document only. Under m_syncLock.
    bool SelectDOMNodes(const zelkString& sQuery, BOOL bRoot, std::vector<xercesc::DOMNode*>& vNodes);

private:
    XMLDataWrapper();
    XMLDataWrapper(const XMLDataWrapper&) = delete;
    XMLDataWrapper& operator=(const XMLDataWrapper&) = delete;

    // The first steps of every constructor, after the members are built.
    void ConstructCommon();
    // Makes the wrapper a parser-free deep copy of pNode (not null), as the DOM-node
    // constructor does.
    void LoadCopyOf(xercesc::DOMNode* pNode);
    // LoadFromDOM with the root element that makeRoot makes in the new document (null: none).
    BOOL LoadRootElement(const XMLCh* szName, const std::function<xercesc::DOMNode*(xercesc::DOMDocument*)>& makeRoot);
    // A new wrapper keeping the same text, known to load, whose document will be what Clone
    // makes of the built one. Under m_syncLock, with a text kept.
    XMLDataWrapper* ClonePendingText();
    // Deletes the reused readers of kept texts; at engine stop.
    static void DeleteTextReaders();
    // Hands m_DocumentSupport back to the manager: deleted when it asks to be.
    void ReleaseDocumentSupport();
    // The wrapper forms of SetDataXML, ReplaceDataXML and ReplaceDataContents: false when
    // xmlVal holds no document; else pTarget is the node szName names (created when
    // missing; may be null). Under m_syncLock.
    bool FindFragmentTarget(const char* szName, XMLDataWrapper* xmlVal, BOOL bRoot, xercesc::DOMNode*& pTarget);
    // The variadic arguments of LoadWithTransform; false, with the last error set, when
    // reading them fails.
    bool ReadTransformArguments(int nArgs, va_list args, std::vector<zelkString>& vValues);

    // The memory tracker's number; all ones when no tracker runs.
    uint32_t m_nInstanceId = UINT32_MAX;
    bool m_bTrimWhiteSpace = true;
    bool m_NotCreateUnchangedNode = false;
    // The kept text while no document is built (see the TextOrigin constructor).
    std::string m_strPendingText;
    bool m_bTextPending = false;
    bool m_bPendingTextWritten = false;
    bool m_bPendingTextLoads = false;
    // The text came from Clone: the built document is a copy ("Clone" as its source).
    bool m_bPendingTextCopied = false;
};

// The process's cache of documents made by the cached LoadWithTransform: the same template
// with the same input and parameter values is transformed once per process. Entries are
// only appended, until the cache is deleted. Find and Set may be called from any thread.
class LoadedSchemaTemplates
{
public:
    // One key: the input name, the parameter values in order, then the template name.
    class SchemaTemplateParams
    {
    public:
        std::vector<zelkString> m_params;

        // The same number of texts, each equal byte for byte.
        bool operator==(const SchemaTemplateParams& other) const;
    };

    LoadedSchemaTemplates();
    // Deletes the cached documents, which hand their supports back: the document manager
    // must still exist.
    virtual ~LoadedSchemaTemplates();

    // The document of the first equal key, or null. The cache keeps owning it; it stays
    // valid until the cache is deleted.
    XMLDataWrapper* Find(SchemaTemplateParams& key);
    // Appends the key with pData, which the cache then owns.
    void Set(SchemaTemplateParams& key, XMLDataWrapper* pData);

private:
    LoadedSchemaTemplates(const LoadedSchemaTemplates&) = delete;
    LoadedSchemaTemplates& operator=(const LoadedSchemaTemplates&) = delete;

    std::vector<XMLDataWrapper*> m_data;
    std::vector<SchemaTemplateParams> m_key;
    ZelkQuor::SyncMutex m_rw;
};
