// Reads a document into a generated object in one pass of a SAX reader, without building
// the document: each class's generated ReadMemberEvents takes the events of its element as
// its PopulateDataMembers takes the element's node, so the object ends as a read-only load
// of the document's packet leaves it (the same members, defaults, keys, element predicates
// and duplicate errors, and no document kept). The reader only reads a document that
// loads: one that does not (malformed, refused by the parsers' guards, of a class without
// a reader) is left to the document path, which says why. The issues a read tells (a key
// read twice) go to the feature issue log once it has read, and not at all if it has not.
//
// One reader serves one read, on the thread that calls Read.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <typeinfo>
#include <utility>
#include <vector>

#include <xercesc/sax2/DefaultHandler.hpp>

#include "ClassRegistration.h"
#include "ConfigLoaderBase.h"
#include "TypedDataContainer.h"
#include "ZelkString.h"

class DataEventReader : private xercesc::DefaultHandler
{
public:
    // A class's reader of its element's events; called for each step below.
    typedef void (*MembersReader)(TypedDataContainer& object, DataEventReader& reader);

    enum Step
    {
        // The element starts (values that a read sets before the children).
        Begin,
        // The element's attributes are there, and its predicate can be made: as it starts,
        // or for the document's root once the whole document has read.
        Attributes,
        // A child element starts; an instruction is a child without attributes or children.
        Child,
        // A child that the reader asked for has ended: its value or its object is complete.
        ChildEnd,
    };

    // Reads the document of source into root as LoadFromDataPacket(pLookup, <the packet of
    // that document>, true) would, a null pLookup leaving root's own (and then the source's
    // store) to answer the references a value makes. True when it did: root is valid. False
    // when root's class registered no reader, root holds a document, or the document does not
    // read: root is then as it was, its members reset if it had begun, and the caller takes
    // the document path.
    static bool Read(TypedDataContainer& root, const ConfigDocumentSource& source, ValueLookupBase* pLookup);

    // ---- What the members' readers ask ----
    Step GetStep() const { return m_eStep; }
    // Attributes: the attribute as a read gives it (trimmed, "" when the element lacks it),
    // and the element's predicate as DataClassSupport::ElementPredicate makes it (never
    // null), its values taken now and its text made when first asked.
    zelkString Attribute(const char* szName) const;
    // Attributes: rText set to Attribute(szName), in its own room (no text made and moved in
    // for an attribute the element lacks, as most of a class's are).
    void ReadAttribute(const char* szName, zelkString& rText) const;
    TypedDataContainer::SharedText ElementPredicate(std::initializer_list<const char*> names,
                                                    zelkString (*Quote)(const zelkString&)) const;
    // Attributes: whether a derived class reads this element after its bases and makes its
    // own predicate, which would replace theirs at once: a base then makes none.
    bool PredicateLeftToDerived() const { return m_bPredicateLeftToDerived; }
    // A derived class that makes its own predicate holds one of these while its bases read
    // the Attributes step (and only that step: a child they read at another makes its own).
    class DerivedPredicate
    {
    public:
        explicit DerivedPredicate(DataEventReader& reader)
            : m_reader(reader), m_bBefore(reader.m_bPredicateLeftToDerived)
        {
            if (reader.m_eStep == Attributes)
                reader.m_bPredicateLeftToDerived = true;
        }
        ~DerivedPredicate() { m_reader.m_bPredicateLeftToDerived = m_bBefore; }
        DerivedPredicate(const DerivedPredicate&) = delete;
        DerivedPredicate& operator=(const DerivedPredicate&) = delete;

    private:
        DataEventReader& m_reader;
        const bool m_bBefore;
    };
    // Child and ChildEnd: whether the child element's name is szName. Every reader asks it
    // of each child, name after name: kept inline.
    bool ChildIs(const char* szName) const { return SameName(m_szChildName, szName); }
    // Child: an attribute of the child element, as Attribute gives it.
    zelkString ChildAttribute(const char* szName) const;
    // Child: asks for the child's value, given at ChildEnd with sKey.
    void ReadChildValue(zelkString sKey = zelkString());
    // Child: reads the child into the object rMember holds, made of class T (not built from
    // scratch) when it holds none, then named szName and given sFeatureID.
    template <class T>
    void ReadChildObject(T*& rMember, const char* szName, const zelkString& sFeatureID);
    // Child: reads the child into pEntry, a new entry that the reader owns until the list
    // takes it at ChildEnd (TakeChildEntry), with sKey given back then; one not taken is
    // deleted.
    template <class T>
    void ReadChildEntry(T* pEntry, zelkString sKey = zelkString());
    // ChildEnd: the value asked for, as XMLDataWrapper::GetStringValue gives it of the
    // child's node (with the references a CDATA value makes looked up); its CDATA sections
    // as GetCDATAValue gives them; the key given when asked; the entry, which the caller
    // then owns.
    zelkString ChildValue() const;
    zelkString ChildCData() const;
    const zelkString& ChildKey() const;
    template <class T>
    T* TakeChildEntry();

private:
    // Whether the engine's text is the ASCII name szName.
    static bool SameName(const XMLCh* szText, const char* szName)
    {
        if (szText == nullptr)
            return false;
        for (; *szName != 0; ++szText, ++szName)
        {
            if (*szText != static_cast<unsigned char>(*szName))
                return false;
        }
        return *szText == 0;
    }

    enum class Kind : unsigned char
    {
        Object,
        Value,
        Skipped,
    };
    // An attribute of the root, kept for its Attributes step.
    struct KeptAttribute
    {
        std::u16string strName;
        std::u16string strValue;
    };
    // An open element.
    struct Frame
    {
        Kind eKind = Kind::Skipped;
        // Object: what it is read into, by its class's reader; an entry is held in pEntry
        // until its list takes it. bInEntry: the object is, or is below, a list entry.
        TypedDataContainer* pObject = nullptr;
        MembersReader fnMembers = nullptr;
        std::unique_ptr<TypedDataContainer> pEntry;
        bool bInEntry = false;
        zelkString sKey;
        // Value: the text nodes and CDATA sections so far, each transcoded as the
        // document's reads transcode a node, and the piece still being read.
        zelkString sText;
        zelkString sCData;
        bool bHasCData = false;
        bool bInCData = false;
        std::u16string strPiece;
    };
    // An object member made by the read, set back to null if the read is abandoned.
    struct Made
    {
        void* pSlot;
        void (*fnForget)(void* pSlot);
    };

    DataEventReader(TypedDataContainer& root, MembersReader fnRoot, ValueLookupBase* pLookup,
                    ValueLookupBase* pSourceLookup);
    ~DataEventReader() override;

    template <class T>
    static void Forget(void* pSlot)
    {
        T*& rMember = *static_cast<T**>(pSlot);
        delete rMember;
        rMember = nullptr;
    }

    Frame& Push(Kind eKind);
    Frame& Top() { return m_frames[m_nDepth - 1]; }
    void Descend(TypedDataContainer& object, MembersReader fnMembers, bool bInEntry);
    void AskChild(const XMLCh* szName, const xercesc::Attributes* pAttributes);
    void EndTop(const XMLCh* szName);
    void EndPiece(Frame& frame);
    void BeginRoot(const xercesc::Attributes& attributes);
    void Abandon();
    const XMLCh* FindAttribute(const char* szName) const;

public:
    // An attribute of the step's element, its name as the document gives it.
    struct StepAttribute
    {
        const XMLCh* szName;
        const XMLCh* szValue;
    };

private:
    // The attributes of the step's element, gathered once a step: each member's reader asks
    // for several.
    const std::vector<StepAttribute>& StepAttributes() const
    {
        if (m_nGatheredStep == m_nAttributesStep && m_pGatheredFrom == AttributesSource())
            return m_stepAttributes;
        return GatherStepAttributes();
    }
    const std::vector<StepAttribute>& GatherStepAttributes() const;

public:
    // A list of names a class's predicates are made of, as KnownPredicateNames keeps it for
    // the process: the names' own copies and their texts.
    struct PredicateNames
    {
        zelkString (*Quote)(const zelkString&) = nullptr;
        std::vector<std::string> owned;
        std::vector<const char*> texts;
    };

private:
    static const PredicateNames& KnownPredicateNames(std::initializer_list<const char*> names,
                                                     zelkString (*Quote)(const zelkString&));
    // The lists this reader was asked with: the literals given (compared by address) and
    // the process's list of their names.
    struct KnownNames
    {
        zelkString (*Quote)(const zelkString&);
        std::vector<const char*> given;
        const PredicateNames* pNames;
    };
    mutable std::vector<KnownNames> m_knownNames;
    // The one of them last given by its first name's address and its length.
    static constexpr size_t kLastNames = 16;
    mutable size_t m_lastNames[kLastNames] = {};
    // The last predicate given, and of which step's element.
    mutable const TypedDataContainer::SharedText::Pending* m_pLastPredicate = nullptr;
    mutable unsigned long m_nLastPredicateStep = static_cast<unsigned long>(-1);
    mutable const void* m_pLastPredicateSource = nullptr;
    const void* AttributesSource() const
    {
        return m_pKeptAttributes != nullptr ? static_cast<const void*>(m_pKeptAttributes)
                                            : static_cast<const void*>(m_pAttributes);
    }
    // DefaultHandler
    void startElement(const XMLCh* const uri, const XMLCh* const localname, const XMLCh* const qname,
                      const xercesc::Attributes& attrs) override;
    void endElement(const XMLCh* const uri, const XMLCh* const localname, const XMLCh* const qname) override;
    void characters(const XMLCh* const chars, const XMLSize_t length) override;
    void processingInstruction(const XMLCh* const target, const XMLCh* const data) override;
    void comment(const XMLCh* const chars, const XMLSize_t length) override;
    void startCDATA() override;
    void endCDATA() override;
    void endDocument() override;

    TypedDataContainer& m_root;
    MembersReader m_fnRoot;
    ValueLookupBase* m_pLookup;
    ValueLookupBase* m_pSourceLookup;
    class IssuesHeld;
    class MadeCounted;
    // What the root held before the read began, put back if it is abandoned.
    struct RootState;
    std::unique_ptr<RootState> m_pRootBefore;
    bool m_bRootRead = false;
    std::vector<KeptAttribute> m_rootAttributes;

    // The open elements: the first m_nDepth of m_frames, kept for reuse.
    std::vector<Frame> m_frames;
    size_t m_nDepth = 0;
    std::vector<Made> m_made;

    Step m_eStep = Begin;
    bool m_bPredicateLeftToDerived = false;
    // The element of the step: its attributes (live during its start, or the root's kept
    // ones), the child's name and, at ChildEnd, the child's frame.
    const xercesc::Attributes* m_pAttributes = nullptr;
    const std::vector<KeptAttribute>* m_pKeptAttributes = nullptr;
    const XMLCh* m_szChildName = nullptr;
    Frame* m_pEnded = nullptr;
    // Which step's attributes are current (counted at each Attributes and Child step).
    unsigned long m_nAttributesStep = 0;
    // The attribute a Child step read last (an entry's key, mostly), and of which step: the
    // child's own Attributes step reads it once more, as a member, and is given it.
    mutable zelkString m_sChildAttribute;
    mutable const char* m_szChildAttributeName = nullptr;
    mutable unsigned long m_nChildAttributeStep = static_cast<unsigned long>(-1);
    // The attributes gathered, and for which step and source.
    mutable std::vector<StepAttribute> m_stepAttributes;
    mutable unsigned long m_nGatheredStep = static_cast<unsigned long>(-1);
    mutable const void* m_pGatheredFrom = nullptr;
};

// The members' reader each generated class registers for its exact type.
typedef ClassRegistration<DataEventReader::MembersReader> DataEventRegistration;

template <class T>
void DataEventReader::ReadChildObject(T*& rMember, const char* szName, const zelkString& sFeatureID)
{
    const bool bInEntry = Top().bInEntry;
    if (rMember == nullptr)
    {
        rMember = TypedDataContainer::MakeNamed<T>(false, szName);
        // An entry's own objects go with the entry; others stay where they are put.
        if (!bInEntry)
            m_made.push_back({&rMember, &Forget<T>});
    }
    else
        rMember->SetContainerName(szName);
    rMember->SetFeatureID(sFeatureID);
    Descend(*rMember, &T::ReadMemberEvents, bInEntry);
}

template <class T>
void DataEventReader::ReadChildEntry(T* pEntry, zelkString sKey)
{
    std::unique_ptr<TypedDataContainer> pHeld(pEntry);
    Descend(*pEntry, &T::ReadMemberEvents, true);
    Frame& frame = Top();
    frame.pEntry = std::move(pHeld);
    frame.sKey = std::move(sKey);
}

template <class T>
T* DataEventReader::TakeChildEntry()
{
    return static_cast<T*>(m_pEnded->pEntry.release());
}
