// The steps that every generated data class takes the same way: finding its element in a
// document, building its element in a dump, keeping the key map and the ordered list of a
// keyed list in step when entries go, and copying an object. The generated classes call
// these, and so do classes written by hand in the same shape.
//
// No lock of its own: a document and an object are used by one thread at a time while
// they are read, written back, dumped or merged.
#pragma once

#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <typeinfo>
#include <unordered_map>
#include <utility>
#include <vector>

#include "ClassRegistration.h"
#include "ParameterList.h"
#include "TypedDataContainer.h"
#include "ZelkString.h"

class DataClassSupport
{
public:
    // The element of an object in a document, found as write-back and merge find it: a
    // child container whose document has a single node active takes that node, under the
    // query "<data access query>/<name>"; any other object takes the first element of its
    // name from the root, under "//<name>". Finding it sets the document's data access
    // query to that query and makes the element the active node. The document stays its
    // owner's and must outlive this object.
    class ElementLocation
    {
    public:
        // bQueryNode: hold the element as a node of the XPath view (an object that is read
        // only) instead of a DOM node.
        ElementLocation(XMLDataWrapper* pData, const zelkString& sName, bool bChildContainer, bool bQueryNode);

        bool Found() const;
        const zelkString& Query() const;
        // Makes the element the active node again, after a step that moved it.
        void Reactivate();
        // Puts back the data access query the document had, when it had one.
        void RestoreStoredQuery();

    private:
        XMLDataWrapper* m_pData;
        zelkString m_sStoredQuery;
        zelkString m_sQuery;
        xercesc::DOMNode* m_pElement;
        xalanc::XalanNode* m_pQueryNode;
    };

    // The element an object builds with DOM calls in DumpMergeContentsII. Under a parent
    // node the element is new and goes under the parent on Finish. Without one, the
    // output's document element is the object's own when it bears the object's name;
    // otherwise a new element goes under it. Nodes belong to the output's document.
    class DumpElement
    {
    public:
        DumpElement(FullFunctionXMLDataWrapper* pOutput, xercesc::DOMNode* pParentNode, const zelkString& sName);

        // Null when the output holds no document.
        xercesc::DOMNode* Node() const;
        xercesc::DOMDocument* Document() const;
        // Sets each row of the list as an attribute of the element, replacing the value of
        // an attribute of that name. The list stays the caller's.
        void SetAttributes(ParameterList& list);
        // Appends a new element to its parent; returns the element.
        xercesc::DOMNode* Finish();

    private:
        xercesc::DOMDocument* m_pDocument;
        xercesc::DOMNode* m_pParent;
        xercesc::DOMNode* m_pElement;
        bool m_bNew;
    };

    // The node name of a node of the XPath view.
    static zelkString NodeName(xalanc::XalanNode* pNode);

    // The predicate that selects pElement among siblings of its name by the attributes
    // named, as the element holds them now: "@A=<quoted value> " for one it has,
    // "not(@A) " for one it lacks, joined by " and ". Quote makes an XPath literal.
    static zelkString ElementPredicate(xalanc::XalanNode* pElement, std::initializer_list<const char*> names,
                                       zelkString (*Quote)(const zelkString&));
    // The same predicate of an element whose attributes fnValue(szName, sValue) gives, as
    // the element holds them: false for one it lacks.
    template <class Value>
    static zelkString ElementPredicateOf(std::initializer_list<const char*> names,
                                         zelkString (*Quote)(const zelkString&), Value fnValue)
    {
        zelkString sPredicate;
        AppendElementPredicate(sPredicate, names.begin(), names.end(), Quote, fnValue);
        return sPredicate;
    }
    // Appends the steps of the names from first to last to sPredicate, the predicate of the
    // names before them (empty for none).
    template <class Value>
    static void AppendElementPredicate(zelkString& sPredicate, const char* const* first, const char* const* last,
                                       zelkString (*Quote)(const zelkString&), Value fnValue)
    {
        // Room for each step without a value ("not(@Name) and "), so that it grows once at most.
        sPredicate.reserve(sPredicate.size() + static_cast<size_t>(last - first) * 24);
        zelkString sValue;
        for (; first != last; ++first)
        {
            const bool bHeld = fnValue(*first, sValue);
            AppendPredicateStep(sPredicate, *first, bHeld ? &sValue : nullptr, Quote);
        }
    }

    // The step that selects an entry's element for write-back: szName, with the entry's
    // predicate in brackets when it has one.
    static zelkString UpdateQuery(const char* szName, const zelkString& sPredicate);

    // The query of an element in a dump by query: "//<name>" without a parent query,
    // "<parent>/<name>" for a negative position, else "<parent>/<name>[<position>]".
    static zelkString DumpQuery(const zelkString& sParentQuery, const zelkString& sName, int QueryPos);

    // The element the query names in the output, created when missing; with
    // bCreateFromQuery a query with a predicate or position is made element by element,
    // attributes included. Null when there is none. The node belongs to the output.
    static xercesc::DOMNode* RetrieveDumpElement(FullFunctionXMLDataWrapper* pOutput, const zelkString& sQuery,
                                                 bool bCreateFromQuery);

    // Appends a child element szName holding sValue to pElement, a node of the output.
    static bool AppendText(FullFunctionXMLDataWrapper* pOutput, xercesc::DOMNode* pElement, const char* szName,
                           const zelkString& sValue);

    // Fills copy, a fresh object of source's class: from pOwnDocument, the document that
    // source owns, when it has one; else from a document made of source's members. Both
    // documents stay their owners'; nothing happens when no document can be made. Inside a
    // DeferredCopyScope (TypedDataContainer::CloneDeferred), a source without a document or
    // a lookup whose members' text is written straight from its members leaves copy holding
    // that text instead; a pending copy gives its text on, or is completed first outside, and
    // a pending document is read first.
    static void LoadCopy(TypedDataContainer& source, TypedDataContainer& copy, XMLDataWrapper* pOwnDocument,
                         ValueLookupBase* pLookup);

    // While it lives, the next LoadCopy of this thread may leave its copy pending.
    class DeferredCopyScope
    {
    public:
        DeferredCopyScope();
        ~DeferredCopyScope();
        DeferredCopyScope(const DeferredCopyScope&) = delete;
        DeferredCopyScope& operator=(const DeferredCopyScope&) = delete;

    private:
        const bool m_bWas;
    };

    // Deletes every entry that the map or the list holds, each once (the two hold the
    // same entries, except after a merge or an AddNew that left one in only one of them),
    // and empties both. An exception from an entry's destructor is swallowed.
    static void DeleteEntries(TypedDataContainer::ContainerMap& map, TypedDataContainer::ContainerVector& list);
    static void DeleteEntries(TypedDataContainer::ContainerVector& list);
    // The same for a container being destroyed: no other thread may use it any more, so the
    // map's lock is not taken, and lists that were never filled cost a look each.
    static void DeleteEntriesOfDestroyed(TypedDataContainer::ContainerMap& map,
                                         TypedDataContainer::ContainerVector& list);

    // Appends pEntry to the list. A list's first room holds three entries: the heap's
    // smallest block holds three pointers as it holds one, and most lists stay that short.
    static void AppendToList(TypedDataContainer::ContainerVector& list, TypedDataContainer* pEntry)
    {
        if (list.capacity() == 0)
            list.reserve(3);
        list.push_back(pEntry);
    }

    // Takes every place of pEntry out of the list.
    static void EraseFromList(TypedDataContainer::ContainerVector& list, TypedDataContainer* pEntry);

    // Takes every key that maps to pEntry out of the map, under the map's lock.
    static void EraseMappingsOf(TypedDataContainer::ContainerMap& map, TypedDataContainer* pEntry);

    // The step that selects the text element szName of a keyed text: with bByPosition and
    // a key that is a position ("1", "2", ...), the element at that position among its
    // like, so that texts read by position go back where they came from whatever Index
    // the file gives them; otherwise the one whose attribute szKeyAttribute holds the key,
    // quoted by Quote.
    static zelkString TextItemQuery(const char* szName, const char* szKeyAttribute, const zelkString& sKey,
                                    bool bByPosition, zelkString (*Quote)(const zelkString&));

    // The key of an entry keyed by a number: the "%d" form of the text's number, so that
    // "+3" and "03" are filed, and found, as "3".
    static zelkString IntegerKey(const zelkString& sText);

    // Adds the text sValue under sKey to the map and the end of the list, as a text entry of
    // the feature "Base"; false, adding nothing, when the map holds the key.
    static bool AddText(TypedDataContainer::SimpleMap& map, TypedDataContainer::SimpleVector& list,
                        const zelkString& sValue, const zelkString& sKey);

    // Deletes every keyed text the map or the list holds, each once, and empties both.
    static void DeleteTexts(TypedDataContainer::SimpleMap& map, TypedDataContainer::SimpleVector& list);

private:
    // One attribute's step of a predicate: its value (null when the element lacks it).
    static void AppendPredicateStep(zelkString& sPredicate, const char* szName, const zelkString* pValue,
                                    zelkString (*Quote)(const zelkString&));
};

// Writes an object's element as text straight from its members, without a DOM: the text
// DataContentWriter writes of its dump. Each generated class registers the writer of its
// own members, which writes its base's first (as its dump builds on its base's element).
// An object of a class that registered none (a class written by hand, say), a name no
// element or attribute can have, or a text XML cannot carry is not written: the caller
// then takes the dump's own path, which decides. Used by one thread at a time.
class DataTextWriter
{
public:
    // A members' writer is called twice for each element: for its attributes, then for
    // what it holds.
    typedef bool (*MembersWriter)(TypedDataContainer& object, DataTextWriter& writer);

    enum Step
    {
        Attributes,
        Content,
    };

    // Appends the element of object (and the merge attributes with bMergeAttributes, as a
    // dump with them writes them) to strText; false, with strText as it was, when it was
    // not written.
    bool Write(TypedDataContainer& object, bool bMergeAttributes, std::string& strText);

    // What a members' writer calls, in its dump's order: an element of one text (with one
    // attribute when szAttribute is given), of one CDATA section, and a child object. The
    // names are texts that live as long as the caller's library (its literals): they are
    // known again by their address.
    Step GetStep() const { return m_eStep; }
    // Attributes: the element's attribute, as GetPLAttributeList gives it; one given again
    // takes the later value.
    void Attribute(const char* szName, const char* szValue);
    bool Text(const char* szName, const zelkString& sValue, const char* szAttribute = nullptr,
              const zelkString& sAttributeValue = zelkString());
    bool CData(const char* szName, const zelkString& sValue);
    bool Child(TypedDataContainer& child);

private:
    enum class NameForm : unsigned char
    {
        Refused,
        Ascii,
        Wide
    };
    // How a name is written, made once a name: its start tag's opening ("<name"), its end
    // tag and an attribute's opening (" name=\""), as the dump's document writes them.
    struct NameText
    {
        NameForm eForm = NameForm::Refused;
        std::string strOpen;
        std::string strClose;
        std::string strAttribute;
    };

    MembersWriter Members(const std::type_info& type);
    static NameForm FormOf(const char* szName);
    static NameText TextOf(const char* szName);
    const NameText& ContainerName(const zelkString& sName);
    const NameText& LiteralName(const char* szName);
    bool AppendAttribute(const NameText& name, const zelkString& sValue);
    void Close(const NameText& name, size_t nOpened);

    // An element's attributes in the order they are written: the first m_nAttributes of
    // m_attributes, kept with their texts' room for the next element.
    struct SortedAttribute
    {
        const char* szName;
        zelkString sValue;
        bool bAscii;
        // How the name is written, asked once where the name takes its place.
        const NameText* pName;
    };

    std::string* m_pOut = nullptr;
    bool m_bMergeAttributes = false;
    Step m_eStep = Content;
    std::vector<SortedAttribute> m_attributes;
    size_t m_nAttributes = 0;
    // The elements of a class mostly give the same attributes in the same order: where
    // each went is learnt from one element and followed for the next, until a name comes
    // that the order does not have there (from then on they are sorted as they come).
    struct AttributeCall
    {
        const char* szName;
        size_t nPlace;
        bool bAscii;
        const NameText* pName;
    };
    struct AttributeOrder
    {
        MembersWriter members = nullptr;
        std::vector<AttributeCall> calls;
        size_t nAttributes = 0;
    };
    void SortAttribute(const char* szName, const char* szValue);
    void BeginAttributes(MembersWriter members);
    void EndAttributes(MembersWriter members);
    void LeaveOrder();
    std::vector<AttributeOrder> m_orders;
    AttributeOrder* m_pFollowing = nullptr;
    size_t m_nCall = 0;
    std::vector<const char*> m_calls;
    // Their entries stay where they are as others are added: the writer holds them by address.
    std::unordered_map<std::string, NameText> m_names;
    std::unordered_map<const char*, NameText> m_literals;
    std::vector<std::pair<const std::type_info*, MembersWriter>> m_known;
    unsigned long m_nGeneration = 0;
};

// The members' writer each generated class registers for its exact type.
typedef ClassRegistration<DataTextWriter::MembersWriter> DataTextRegistration;

// Writes the text of the document that BuildAndReturnDataContent makes of an object's
// members, as GetBinaryXML(TRUE, false) writes it for a reader (UTF-8, no declaration),
// for object after object: straight from its members (DataTextWriter) where its class
// allows, otherwise dumped under the root of one scratch document, written straight from
// the DOM (neither parsed nor given an XPath view) and taken out again. A document of each
// object's own, made and dropped, cost more than the dump itself. Used by one thread at a
// time.
class DataContentWriter
{
public:
    DataContentWriter();
    ~DataContentWriter();
    DataContentWriter(const DataContentWriter&) = delete;
    DataContentWriter& operator=(const DataContentWriter&) = delete;

    // False, with strText empty, where BuildAndReturnDataContent gives no loaded document:
    // no element can have the object's name, or its dump fails.
    bool Write(TypedDataContainer& source, std::string& strText);
    // As Write, straight from the members only: false, with strText empty, also where the
    // class (or a child's) writes no members' text.
    bool WriteMembers(TypedDataContainer& source, std::string& strText);

private:
    bool NameAccepted(const zelkString& sName);

    std::unique_ptr<FullFunctionXMLDataWrapper> m_pScratch;
    std::map<zelkString, bool> m_names;
    int m_nWritten = 0;
    DataTextWriter m_text;
};
