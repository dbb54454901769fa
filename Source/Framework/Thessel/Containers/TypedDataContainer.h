// The base of every generated data class: an object view of one XML element. The base
// keeps the wrapper the container was read from, loads, saves, dumps, clones and merges
// feature documents; each generated class supplies the eleven pure operations that know
// its own members. Deleting a container through a TypedDataContainer pointer destroys it
// completely.
//
// A container has no lock of its own: one thread builds, loads or merges it at a time.
// The key maps of its repeated members lock themselves; the vectors beside them do not.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <type_traits>
#include <vector>

#include "ContainerBlocks.h"
#include "ParameterList.h"
#include "SyncContainers.h"
#include "SyncTools.h"
#include "ZelkString.h"

#include <xercesc/util/XercesDefs.hpp>
#include <xalanc/Include/PlatformDefinitions.hpp>

XERCES_CPP_NAMESPACE_BEGIN
class DOMDocument;
class DOMNode;
XERCES_CPP_NAMESPACE_END

namespace XALAN_CPP_NAMESPACE
{
class XalanNode;
} // namespace XALAN_CPP_NAMESPACE

class XMLDataWrapper;
class FullFunctionXMLDataWrapper;
class ValueLookupBase;
class XMLModelList;

class TypedDataContainer
{
public:
    // One element of a repeated member of simple type: its key is ElementName and the
    // feature that contributed it is FeatureID.
    struct SimpleDataContainer : public ParameterList::ParameterDataType
    {
        SimpleDataContainer() : FeatureID("Base") {}
        ~SimpleDataContainer() override {}

        zelkString FeatureID;
    };

    // A repeated member's key map and list take their room as its entries do (see operator
    // new): the nodes and lists a read makes lie in its blocks beside the entries. The key
    // map is a pointer until its first key, as most lists of a loaded table stay empty.
    typedef ZelkQuor::LazySyncMap<zelkString, TypedDataContainer*,
                              ContainerBlockAllocator<std::pair<const zelkString, TypedDataContainer*>>>
        ContainerMap;
    typedef std::vector<TypedDataContainer*, ContainerBlockAllocator<TypedDataContainer*>> ContainerVector;
    // A text that never changes once made, held by many containers at once: an element's
    // predicate. A one-pass read keeps what it is made of and makes it the first time it is
    // asked, which most never are: reads as a pointer to the text, null when none is held.
    class SharedText
    {
    public:
        // What a text is made of, made once on the first ask from any thread; its holders
        // count themselves, and the last one to let go ends it (Destroy). The text is a pointer
        // until it is made: a table's read keeps some sixteen thousand of these, most never
        // asked, and an empty text and its once-flag in each were 0.7 MB more that it wrote.
        class Pending
        {
        public:
            const zelkString& Text() const
            {
                const zelkString* pText = m_pText.load(std::memory_order_acquire);
                if (pText != nullptr)
                    return *pText;
                // Two threads that ask first both make it; the second keeps the first's.
                std::unique_ptr<const zelkString> pMade(new zelkString(Make()));
                if (m_pText.compare_exchange_strong(pText, pMade.get(), std::memory_order_acq_rel,
                                                    std::memory_order_acquire))
                    return *pMade.release();
                return *pText;
            }
            void Hold() const { m_nHolders.fetch_add(1, std::memory_order_relaxed); }
            void Let() const
            {
                if (m_nHolders.fetch_sub(1, std::memory_order_acq_rel) == 1)
                    Destroy();
            }

        protected:
            Pending() = default;
            virtual ~Pending() { delete m_pText.load(std::memory_order_acquire); }
            virtual zelkString Make() const = 0;
            // Ends the pending text and gives its room back, as it was made.
            virtual void Destroy() const = 0;

        private:
            mutable std::atomic<long> m_nHolders{0};
            mutable std::atomic<const zelkString*> m_pText{nullptr};
        };

        SharedText() = default;
        SharedText(std::nullptr_t) {}
        SharedText(std::shared_ptr<const zelkString> pText) : m_pText(std::move(pText)) {}
        explicit SharedText(const Pending* pPending) : m_pPending(pPending)
        {
            if (m_pPending != nullptr)
                m_pPending->Hold();
        }
        SharedText(const SharedText& other) : m_pText(other.m_pText), m_pPending(other.m_pPending)
        {
            if (m_pPending != nullptr)
                m_pPending->Hold();
        }
        SharedText(SharedText&& other) noexcept : m_pText(std::move(other.m_pText)), m_pPending(other.m_pPending)
        {
            other.m_pPending = nullptr;
        }
        SharedText& operator=(SharedText other) noexcept
        {
            std::swap(m_pText, other.m_pText);
            std::swap(m_pPending, other.m_pPending);
            return *this;
        }
        ~SharedText()
        {
            if (m_pPending != nullptr)
                m_pPending->Let();
        }

        const zelkString& operator*() const { return m_pPending != nullptr ? m_pPending->Text() : *m_pText; }
        const zelkString* operator->() const { return &**this; }
        bool operator==(std::nullptr_t) const { return m_pText == nullptr && m_pPending == nullptr; }
        bool operator!=(std::nullptr_t) const { return !(*this == nullptr); }

    private:
        std::shared_ptr<const zelkString> m_pText;
        const Pending* m_pPending = nullptr;
    };
    typedef ZelkQuor::LazySyncMap<zelkString, SimpleDataContainer*,
                              ContainerBlockAllocator<std::pair<const zelkString, SimpleDataContainer*>>>
        SimpleMap;
    typedef std::vector<SimpleDataContainer*, ContainerBlockAllocator<SimpleDataContainer*>> SimpleVector;

    // The transform template that makes an empty element of a member type with its
    // schema defaults (data prefix and complex type as its two parameters).
    static const char* const TDC_BASE_DATA_TEMPLATE;

    // A container built from scratch holds valid data at once; one to be read from a
    // document is valid only after a successful load.
    explicit TypedDataContainer(bool bBuildFromScratch);
    // The same, named szContainerName from the start, as SetContainerName would name it.
    TypedDataContainer(bool bBuildFromScratch, const char* szContainerName);
    virtual ~TypedDataContainer();

    // Every container, of whatever class, takes its room from ContainerBlocks: in the blocks of
    // the one-pass read that makes it, else on the heap.
    static void* operator new(std::size_t nSize);
    static void operator delete(void* p) noexcept;

    // A new T named szContainerName: as it is made where T takes its name so, else renamed
    // once made.
    template <class T>
    static T* MakeNamed(bool bBuildFromScratch, const char* szContainerName)
    {
        if constexpr (std::is_constructible<T, bool, const char*>::value)
            return new T(bBuildFromScratch, szContainerName);
        else
        {
            T* pNew = new T(bBuildFromScratch);
            pNew->SetContainerName(szContainerName);
            return pNew;
        }
    }

    virtual bool Valid();
    // Resets the members, releases the wrapper the container owns and makes it invalid.
    virtual void Clear();
    virtual zelkString GetBaseType() = 0;
    // Appends every single-valued attribute or simple element as a dcString entry.
    virtual void GetProperties(ParameterList& pList) = 0;
    // The wrapper holding the container's XML (may be null); the container keeps it.
    virtual XMLDataWrapper* GetContainedDataPtr();

    // Load family: each returns Valid() after the load. A null lookup keeps the one set
    // by an earlier load. A read-only load drops the wrapper once the members are read.
    virtual bool LoadFromTemplate(ValueLookupBase* pLookup, const char* szTemplateName, const char* szDataPrefix,
                                  const char* szComplexType, bool bReadOnly);
    virtual bool LoadFromTemplate(ValueLookupBase* pLookup, const char* szTemplateName, const char* szSourceFile,
                                  bool bReadOnly);
    virtual bool LoadFromModel(ValueLookupBase* pLookup, const char* szModelName, const char* szModelXPath,
                               bool bReadOnly);
    virtual bool LoadFromFile(ValueLookupBase* pLookup, const char* szPath, bool bReadOnly);
    // Read-only: the container adopts pData and deletes it before returning whenever
    // pData was loaded. Otherwise it copies pData, which stays the caller's.
    virtual bool LoadFromDataPacket(ValueLookupBase* pLookup, XMLDataWrapper* pData, bool bReadOnly);
    virtual bool LoadFromDOMNode(ValueLookupBase* pLookup, xercesc::DOMNode* pNode, bool bReadOnly);
    // As LoadFromDataPacket (not read-only) with pData itself as the container's document
    // instead of a copy of it: pData is a writable wrapper that nothing else holds, and it
    // belongs to the container from the call on (deleted at once when it is not loaded).
    bool LoadOwnDocument(ValueLookupBase* pLookup, XMLDataWrapper* pData);
    virtual bool SaveContents(const char* szPath);

    // Merge front ends: each returns false, reading nothing, while the container is not
    // valid. The source a front end creates is released before it returns.
    virtual bool MergeFromTemplate(ValueLookupBase* pLookup, const char* szTemplateName, const char* szDataPrefix,
                                   const char* szComplexType);
    virtual bool MergeFromTemplate(ValueLookupBase* pLookup, const char* szTemplateName, const char* szSourceFile);
    virtual bool MergeFromModel(ValueLookupBase* pLookup, const char* szModelName, const char* szModelXPath);
    virtual bool MergeFromFile(ValueLookupBase* pLookup, const char* szPath);
    // The caller keeps pMergeSource. An empty feature id means the source's own.
    virtual bool MergeFromDataPacket(ValueLookupBase* pLookup, const char* szFeatureID, XMLDataWrapper* pMergeSource,
                                     bool bChildContainer);
    virtual bool MergeFromDOMNode(ValueLookupBase* pLookup, const char* szFeatureID, xercesc::DOMNode* pNode);
    virtual bool MergeDataMembers(XMLDataWrapper* pMergeData, zelkString sFeatureID) = 0;
    // Writes the merged container, feature markers included, to szPath.
    virtual bool DumpMergeResults(const char* szPath);
    virtual zelkString GetMergeAttributes();
    virtual void GetPLMergeAttributes(ParameterList* pList);

    // The attributes as the body of an XPath predicate ("@A='x'  and @B='y' ").
    virtual zelkString GetAttributeList() = 0;
    // A new list of the attributes as dcString entries; the caller deletes it.
    virtual ParameterList* GetPLAttributeList() = 0;
    // sName, followed by "[" + pObj's attribute list + "]" when it has attributes.
    virtual zelkString BuildUpdateQuery(zelkString sName, TypedDataContainer* pObj);
    virtual zelkString GetCDataValue(XMLDataWrapper* pData, zelkString sQuery);
    virtual bool AppendCDataValue(FullFunctionXMLDataWrapper* pData, xercesc::DOMNode* pNode, zelkString sName,
                                  zelkString sInput);
    virtual bool CreateTextNode(xercesc::DOMNode* pParent, xercesc::DOMDocument* pDoc, zelkString sNodeName,
                                zelkString sNodeValue);
    virtual bool CreateCDataNode(xercesc::DOMNode* pParent, xercesc::DOMDocument* pDoc, zelkString sNodeName,
                                 zelkString sNodeValue);
    virtual bool CreateTextNodeWithAttr(xercesc::DOMNode* pParent, xercesc::DOMDocument* pDoc, zelkString sNodeName,
                                        zelkString sNodeValue, zelkString sAttribName, zelkString sAttribValue);

    // Merge of one element of a list of child containers. Owns pNewChild from the call
    // on: stores it or deletes it before returning. Always returns false: success and
    // problems are told through the last error and the merge logs.
    virtual bool MergeElement(zelkString sFeatureID, ContainerMap& pMap, ContainerVector& pVector,
                              XMLDataWrapper* pMergeSource, TypedDataContainer* pNewChild, zelkString sKey,
                              zelkString sKeyName, zelkString sElementName);
    // Merge of one element of a list of simple values (same contract).
    virtual bool MergeElement(zelkString sFeatureID, SimpleMap& pMap, SimpleVector& pVector,
                              XMLDataWrapper* pMergeSource, ParameterList::ParameterDataEnum eValueKind,
                              zelkString sKey, zelkString sElementName);

    virtual zelkString GetSimpleTypeData(SimpleDataContainer* pGet);
    virtual bool SetSimpleTypeData(SimpleDataContainer* pSet, zelkString sNew);

    // A new copy of this container (null for a read-only one); the caller owns it.
    virtual TypedDataContainer* Clone() = 0;
    // Clone's copy, made for a packet to carry, whose members are read only when Complete
    // runs: until then it holds the text of this container's members. Loading or attaching a
    // document settles it first, as it would replace what was read. A container with a
    // document or a lookup of its own, or whose class does not write its members' text,
    // gives Clone's complete copy.
    TypedDataContainer* CloneDeferred();
    // SetContainedDataPtr(pData, nullptr, false, false), pData owned from the call on, with
    // the members read from pData only when Complete runs: the container lets its own
    // document go at once. A container with a lookup, or one that shares its parent's
    // document, reads them at once.
    void AttachDeferred(XMLDataWrapper* pData);
    // Reads what CloneDeferred or AttachDeferred left to read, as they would have read it at
    // once; nothing for a container that is complete.
    void Complete();
    bool Pending() const;
    // Before a load or an attached document replaces the members (each of them calls it): a
    // pending document is let go, and the members reset, as attaching and then replacing it
    // would leave them; a pending copy whose text holds no child element is dropped and the
    // members reset likewise; any other copy is completed.
    void SettlePending();

    virtual zelkString GetContainerName();
    virtual void SetContainerName(const char* csNew);
    // The container as a new document; the caller owns the wrapper. Null on failure.
    virtual XMLDataWrapper* BuildAndReturnDataContent();
    virtual bool DumpMergeContents(const zelkString& sParentQuery, FullFunctionXMLDataWrapper* pOutput,
                                   int QueryPos, bool bIncludeMergeAttributes) = 0;
    virtual bool DumpMergeContentsII(xercesc::DOMNode* pParentNode, FullFunctionXMLDataWrapper* pOutput,
                                     xercesc::DOMNode*& pPassedCurrent, bool bIncludeMergeAttributes) = 0;
    virtual bool UpdateContainedData() = 0;
    virtual bool PopulateDataMembers(xalanc::XalanNode* pNode) = 0;
    virtual void ResetDataMembers() = 0;
    // Attaches pData (usually the parent's wrapper) and reads the members from pNode, or
    // from the wrapper's active node (child) or root (own) when pNode is null.
    virtual bool SetContainedDataPtr(XMLDataWrapper* pData, xalanc::XalanNode* pNode, bool bReadOnly,
                                     bool bChildContainer);

    // Merge attribute readers of a merge source; each gives its default for a null or
    // unloaded source.
    virtual zelkString GetFeatureID(XMLDataWrapper* pMergeSource);
    virtual zelkString GetMergeAction(XMLDataWrapper* pMergeSource);
    virtual zelkString GetPlacementFeature(XMLDataWrapper* pMergeSource);
    virtual zelkString GetPlacementIndex(XMLDataWrapper* pMergeSource);
    virtual zelkString GetPlacementOrder(XMLDataWrapper* pMergeSource);

    virtual void SetFeatureID(const zelkString& sNew);
    virtual zelkString GetFeatureID();
    virtual void SetLastError(int nErr, const char* szErrorFmt, ...) __attribute__((format(printf, 3, 4)));
    virtual zelkString GetLastError();
    virtual int GetLastErrorNum();

    // The process-wide list of named XML models. Call LoadModelList once.
    static void LoadModelList();
    static void ReleaseModelList();
    static XMLModelList* m_XMLModelList;

    // The issue log is always written; the detail log only when its flag file existed
    // at the first detail call of the process. Safe from any thread.
    static void LogFeatureOverrideIssue(zelkString sFeatureID, zelkString sElementName, zelkString sMessage,
                                        std::uint32_t nLine);
    static void LogFeatureMergeDetail(zelkString sFeatureID, zelkString sElementName, zelkString sMessage,
                                      std::uint32_t nLine, bool bIssue);

    // Number of live containers in the process.
    static std::atomic<std::int32_t> s_TypeDataContainerCnt;

protected:
    // sValue as an XPath string literal: in apostrophes, in quotes when it holds an
    // apostrophe, or as concat() when it holds both, so a value never changes the query.
    static zelkString QuoteXPathValue(const zelkString& sValue);

    static ZelkQuor::SyncMutex m_debugMergeLock;

    // A table's load makes some ten thousand containers, and the read's time grows with the
    // bytes it writes: the members are laid out without gaps, and the error text, which
    // few ever have, is made when the first one is set.
    zelkString m_sFeatureID;
    ValueLookupBase* m_pLookupRef;
    XMLDataWrapper* m_ContainedData;
    zelkString m_ContainerName;
    std::int32_t m_nLastError;
    std::uint32_t m_nInstanceId;
    bool m_bMerged;
    bool m_bReadOnly;
    bool m_bBuildFromScratch;
    bool m_bChildContainer;
    bool m_Valid;
    // The text of the last error set with one; null while none was.
    std::unique_ptr<zelkString> m_pLastError;
    // The text of the last error, "" while none was set.
    const zelkString& LastErrorText() const;

private:
    friend class DataClassSupport;
    // Writes the merge attributes as GetPLMergeAttributes gives them.
    friend class DataTextWriter;

    // The members' text of a copy CloneDeferred made, until it is completed; null otherwise.
    std::unique_ptr<std::string> m_pPendingCopy;
    // The document AttachDeferred was given, until it is read; null otherwise.
    std::unique_ptr<XMLDataWrapper> m_pPendingDocument;

    friend class DataEventReader;
    // The steps of a load that DataEventReader makes from a document's events, where the
    // document's load takes them: BeginEventRead as a read-only load of a root
    // (LoadFromDataPacket) or a child's SetContainedDataPtr begins, EndEventRead as either
    // ends once the members are read. The object keeps no document, as a read-only load
    // leaves it once it drops its own.
    void BeginEventRead(ValueLookupBase* pLookup, bool bReadOnly, bool bChildContainer);
    void EndEventRead();
    // An issue told on a thread while DataEventReader reads there, held until the read is
    // over: told then if it read, dropped if it was abandoned, as the document's load that
    // then runs tells its own.
    struct HeldIssue
    {
        zelkString sFeatureID;
        zelkString sElementName;
        zelkString sMessage;
        std::uint32_t nLine;
    };
    static thread_local std::vector<HeldIssue>* t_pHeldIssues;
    // While DataEventReader reads on a thread, the containers made there are counted here and
    // added to s_TypeDataContainerCnt once the read is over: an atomic step each, beside the
    // writes of a container just made, cost the read more than the container's own members.
    static thread_local std::int32_t* t_pMadeInRead;

    TypedDataContainer(const TypedDataContainer&) = delete;
    TypedDataContainer& operator=(const TypedDataContainer&) = delete;
};
