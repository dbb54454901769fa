#include "DataEventReader.h"

#include <cstdint>
#include <cstring>
#include <deque>
#include <mutex>
#include <new>
#include <string>

#include <xercesc/sax2/Attributes.hpp>

#include "ContainerBlocks.h"
#include "DataClassSupport.h"
#include "EngineText.h"
#include "XMLDataWrapper.h"

namespace
{

// As zelkString::Trim(true) trims what a read gives.
bool IsTrimmed(XMLCh ch)
{
    return ch == ' ' || ch == '\t' || ch == '\r' || ch == '\n';
}

// The trimmed text of the engine's nLength characters at szText, transcoded as a read
// transcodes the node's value; trimming before transcoding trims the same ASCII blanks.
zelkString TrimmedText(const XMLCh* szText, size_t nLength)
{
    size_t nFirst = 0;
    while (nFirst < nLength && IsTrimmed(szText[nFirst]))
        ++nFirst;
    while (nLength > nFirst && IsTrimmed(szText[nLength - 1]))
        --nLength;
    return zelkTextFromEngine(szText + nFirst, nLength - nFirst);
}

// As zelkString::Trim(true) leaves sValue, made once.
zelkString Trimmed(const zelkString& sValue)
{
    size_t nFirst = 0;
    size_t nLast = sValue.size();
    while (nFirst < nLast && IsTrimmed(static_cast<unsigned char>(sValue[nFirst])))
        ++nFirst;
    while (nLast > nFirst && IsTrimmed(static_cast<unsigned char>(sValue[nLast - 1])))
        --nLast;
    if (nFirst == 0 && nLast == sValue.size())
        return sValue;
    return zelkString(sValue.data() + nFirst, nLast - nFirst);
}

} // namespace

// Holds the issues the calling thread tells in vIssues while it lives.
class DataEventReader::IssuesHeld
{
public:
    explicit IssuesHeld(std::vector<TypedDataContainer::HeldIssue>& vIssues) : m_pOuter(TypedDataContainer::t_pHeldIssues)
    {
        TypedDataContainer::t_pHeldIssues = &vIssues;
    }
    ~IssuesHeld() { TypedDataContainer::t_pHeldIssues = m_pOuter; }
    IssuesHeld(const IssuesHeld&) = delete;
    IssuesHeld& operator=(const IssuesHeld&) = delete;

private:
    std::vector<TypedDataContainer::HeldIssue>* m_pOuter;
};

// The containers a read makes on its thread, counted among the live ones when it is over.
class DataEventReader::MadeCounted
{
public:
    MadeCounted() : m_pOuter(TypedDataContainer::t_pMadeInRead) { TypedDataContainer::t_pMadeInRead = &m_nMade; }
    ~MadeCounted()
    {
        TypedDataContainer::t_pMadeInRead = m_pOuter;
        TypedDataContainer::s_TypeDataContainerCnt += m_nMade;
    }
    MadeCounted(const MadeCounted&) = delete;
    MadeCounted& operator=(const MadeCounted&) = delete;

private:
    std::int32_t m_nMade = 0;
    std::int32_t* const m_pOuter;
};

// What Read puts back when a read that began is abandoned.
struct DataEventReader::RootState
{
    bool bValid;
    ValueLookupBase* pLookupRef;
    bool bReadOnly;
    std::unique_ptr<zelkString> pLastError;
    std::int32_t nLastError;
};

DataEventReader::DataEventReader(TypedDataContainer& root, MembersReader fnRoot, ValueLookupBase* pLookup,
                                 ValueLookupBase* pSourceLookup)
    : m_root(root), m_fnRoot(fnRoot), m_pLookup(pLookup), m_pSourceLookup(pSourceLookup)
{
}

DataEventReader::~DataEventReader() = default;

bool DataEventReader::Read(TypedDataContainer& root, const ConfigDocumentSource& source, ValueLookupBase* pLookup)
{
    const MembersReader fnRoot = DataEventRegistration::Find(typeid(root));
    // A root that holds a document, or members still to read, would drop or read them as its
    // load begins: nothing to put back if the read were abandoned.
    if (fnRoot == nullptr || root.m_ContainedData != nullptr || root.Pending() || root.m_bChildContainer)
        return false;
    // What the read makes (the tree's entries and objects, their predicates) takes its room
    // from blocks that the tree holds, as long as any of it lives.
    const ContainerBlocks::Scope blocks;
    const MadeCounted counted;
    DataEventReader reader(root, fnRoot, pLookup, source.pLookup);
    std::vector<TypedDataContainer::HeldIssue> vIssues;
    bool bRead = false;
    {
        const IssuesHeld held(vIssues);
        xercesc::DefaultHandler& handler = reader;
        // A large table is parsed ahead of its objects, on a core of its own: the reader
        // takes no locator.
        const size_t nAheadFrom = XMLDataWrapper::kReadAheadFrom;
        const XMLDataWrapper::TextRead result =
            source.bFile ? XMLDataWrapper::ReadFileEvents(source.sFile.c_str(), handler, nAheadFrom)
                         : XMLDataWrapper::ReadTextEvents(source.pText != nullptr ? *source.pText : source.strText,
                                                          handler, nAheadFrom);
        bRead = result == XMLDataWrapper::TextRead::Read && reader.m_bRootRead;
    }
    if (!bRead)
    {
        reader.Abandon();
        return false;
    }
    for (const TypedDataContainer::HeldIssue& issue : vIssues)
        TypedDataContainer::LogFeatureOverrideIssue(issue.sFeatureID, issue.sElementName, issue.sMessage, issue.nLine);
    return true;
}

void DataEventReader::Abandon()
{
    // Made objects go last first: one made below another is in it.
    for (auto made = m_made.rbegin(); made != m_made.rend(); ++made)
        made->fnForget(made->pSlot);
    m_made.clear();
    m_frames.clear();
    m_nDepth = 0;
    if (m_pRootBefore == nullptr)
        return;
    m_root.ResetDataMembers();
    m_root.m_Valid = m_pRootBefore->bValid;
    m_root.m_pLookupRef = m_pRootBefore->pLookupRef;
    m_root.m_bReadOnly = m_pRootBefore->bReadOnly;
    m_root.m_pLastError = std::move(m_pRootBefore->pLastError);
    m_root.m_nLastError = m_pRootBefore->nLastError;
    m_pRootBefore.reset();
}

// ---- What the members' readers ask ----

const std::vector<DataEventReader::StepAttribute>& DataEventReader::GatherStepAttributes() const
{
    m_stepAttributes.clear();
    if (m_pKeptAttributes != nullptr)
    {
        for (const KeptAttribute& attribute : *m_pKeptAttributes)
            m_stepAttributes.push_back({attribute.strName.c_str(), attribute.strValue.c_str()});
    }
    else if (m_pAttributes != nullptr)
    {
        const XMLSize_t nLength = m_pAttributes->getLength();
        for (XMLSize_t i = 0; i < nLength; ++i)
            m_stepAttributes.push_back({m_pAttributes->getQName(i), m_pAttributes->getValue(i)});
    }
    m_nGatheredStep = m_nAttributesStep;
    m_pGatheredFrom = AttributesSource();
    return m_stepAttributes;
}

const XMLCh* DataEventReader::FindAttribute(const char* szName) const
{
    // Most names asked are not the element's: their first character tells, without a call.
    const XMLCh chFirst = static_cast<unsigned char>(*szName);
    for (const StepAttribute& attribute : StepAttributes())
    {
        if (attribute.szName != nullptr && *attribute.szName == chFirst && SameName(attribute.szName, szName))
            return attribute.szValue;
    }
    return nullptr;
}

zelkString DataEventReader::Attribute(const char* szName) const
{
    zelkString strText;
    ReadAttribute(szName, strText);
    return strText;
}

void DataEventReader::ReadAttribute(const char* szName, zelkString& rText) const
{
    // The attribute the Child step read of this element, which is read once more (as the
    // member its key also is): given, not looked up and transcoded again.
    if (m_nChildAttributeStep == m_nAttributesStep)
    {
        // Compared in place: a call to strcmp for every attribute read cost the load about
        // half a million instructions more.
        const char* szKept = m_szChildAttributeName;
        const char* szWanted = szName;
        while (*szWanted != 0 && *szWanted == *szKept)
            ++szWanted, ++szKept;
        if (*szWanted == *szKept)
        {
            m_nChildAttributeStep = static_cast<unsigned long>(-1);
            rText = std::move(m_sChildAttribute);
            return;
        }
    }
    const XMLCh* szValue = FindAttribute(szName);
    if (szValue == nullptr)
        rText.clear();
    else
        rText = TrimmedText(szValue, xercesc::XMLString::stringLen(szValue));
}

zelkString DataEventReader::ChildAttribute(const char* szName) const
{
    m_nChildAttributeStep = static_cast<unsigned long>(-1);
    ReadAttribute(szName, m_sChildAttribute);
    m_szChildAttributeName = szName;
    m_nChildAttributeStep = m_nAttributesStep;
    return m_sChildAttribute;
}

namespace
{

// An element's predicate as a one-pass read leaves it: the list of names it is made of, and
// the element's attributes as the document gives them (each name and each raw value ended
// by a zero: neither holds one) in the same piece of the read's blocks, after it. Made the
// first time it is asked.
class PendingPredicate final : public TypedDataContainer::SharedText::Pending
{
public:
    static const PendingPredicate* New(const DataEventReader::PredicateNames& names,
                                       const std::vector<DataEventReader::StepAttribute>& attributes)
    {
        size_t nLengths[2 * kMostMeasured];
        size_t nChars = 0;
        size_t nText = 0;
        for (const DataEventReader::StepAttribute& attribute : attributes)
        {
            for (const XMLCh* szText : {attribute.szName, attribute.szValue})
            {
                const size_t nLength = szText != nullptr ? std::char_traits<char16_t>::length(szText) : 0;
                if (nText < 2 * kMostMeasured)
                    nLengths[nText] = nLength;
                ++nText;
                nChars += nLength + 1;
            }
        }
        void* pRoom = ContainerBlocks::Allocate(sizeof(PendingPredicate) + nChars * sizeof(char16_t));
        PendingPredicate* pMade = new (pRoom) PendingPredicate(names, nChars);
        char16_t* p = pMade->Chars();
        nText = 0;
        for (const DataEventReader::StepAttribute& attribute : attributes)
        {
            for (const XMLCh* szText : {attribute.szName, attribute.szValue})
            {
                const size_t nLength = nText < 2 * kMostMeasured ? nLengths[nText]
                                       : szText != nullptr    ? std::char_traits<char16_t>::length(szText)
                                                              : 0;
                ++nText;
                if (nLength > 0)
                    std::memcpy(p, szText, nLength * sizeof(char16_t));
                p += nLength;
                *p++ = 0;
            }
        }
        return pMade;
    }

    // A predicate of other names of the element pOther was made for: its attributes read there.
    static const PendingPredicate* NewOfSameElement(const DataEventReader::PredicateNames& names,
                                                    const PendingPredicate* pOther)
    {
        void* pRoom = ContainerBlocks::Allocate(sizeof(PendingPredicate));
        PendingPredicate* pMade = new (pRoom) PendingPredicate(names, 0);
        pOther->Hold();
        pMade->m_pAttributesOf = pOther->m_pAttributesOf != nullptr ? pOther->m_pAttributesOf : pOther;
        if (pMade->m_pAttributesOf != pOther)
        {
            pMade->m_pAttributesOf->Hold();
            pOther->Let();
        }
        return pMade;
    }

protected:
    zelkString Make() const override
    {
        zelkString sPredicate;
        const std::vector<const char*>& names = m_names.texts;
        DataClassSupport::AppendElementPredicate(sPredicate, names.data(), names.data() + names.size(), m_names.Quote,
                                                 [this](const char* szName, zelkString& sValue) {
                                                     const char16_t* pValue = Find(szName);
                                                     if (pValue == nullptr)
                                                         return false;
                                                     // The raw value: the document's own text, not the
                                                     // trimmed one a read returns.
                                                     sValue = zelkTextFromEngine(pValue);
                                                     return true;
                                                 });
        return sPredicate;
    }
    void Destroy() const override
    {
        const PendingPredicate* pHeld = m_pAttributesOf;
        PendingPredicate* pThis = const_cast<PendingPredicate*>(this);
        pThis->~PendingPredicate();
        ContainerBlocks::Release(pThis);
        if (pHeld != nullptr)
            pHeld->Let();
    }

private:
    // The attributes whose lengths are measured once.
    static constexpr size_t kMostMeasured = 16;

    PendingPredicate(const DataEventReader::PredicateNames& names, size_t nChars) : m_names(names), m_nChars(nChars) {}
    ~PendingPredicate() override = default;

    char16_t* Chars() { return reinterpret_cast<char16_t*>(this + 1); }
    const char16_t* Chars() const
    {
        return m_pAttributesOf != nullptr ? m_pAttributesOf->Chars() : reinterpret_cast<const char16_t*>(this + 1);
    }
    size_t CharCount() const { return m_pAttributesOf != nullptr ? m_pAttributesOf->m_nChars : m_nChars; }

    // The value of the attribute szName, null when the element lacked it.
    const char16_t* Find(const char* szName) const
    {
        const char16_t* p = Chars();
        const char16_t* const pEnd = p + CharCount();
        while (p < pEnd)
        {
            const char16_t* pName = p;
            p += std::char_traits<char16_t>::length(p) + 1;
            const char16_t* pValue = p;
            p += std::char_traits<char16_t>::length(p) + 1;
            const char* szWanted = szName;
            while (*szWanted != 0 && *pName == static_cast<unsigned char>(*szWanted))
                ++pName, ++szWanted;
            if (*szWanted == 0 && *pName == 0)
                return pValue;
        }
        return nullptr;
    }

    const DataEventReader::PredicateNames& m_names;
    size_t m_nChars;
    // Another predicate of the same element, whose attributes this one reads (held).
    const PendingPredicate* m_pAttributesOf = nullptr;
};

} // namespace

const DataEventReader::PredicateNames& DataEventReader::KnownPredicateNames(std::initializer_list<const char*> names,
                                                                            zelkString (*Quote)(const zelkString&))
{
    // Every list a class asks with, kept for the process: a few dozen, each of a few names,
    // copied, so that a list outlives the code that gave it.
    static std::mutex listsMutex;
    static std::deque<PredicateNames> lists;
    std::lock_guard<std::mutex> lock(listsMutex);
    for (const PredicateNames& known : lists)
    {
        if (known.Quote != Quote || known.texts.size() != names.size())
            continue;
        // By their texts: a literal's address may be another's once its library is gone.
        size_t nName = 0;
        for (const char* szName : names)
        {
            if (known.owned[nName] != szName)
                break;
            ++nName;
        }
        if (nName == names.size())
            return known;
    }
    PredicateNames& made = lists.emplace_back();
    made.Quote = Quote;
    for (const char* szName : names)
        made.owned.emplace_back(szName);
    for (const std::string& strName : made.owned)
        made.texts.push_back(strName.c_str());
    return made;
}

TypedDataContainer::SharedText DataEventReader::ElementPredicate(std::initializer_list<const char*> names,
                                                                 zelkString (*Quote)(const zelkString&)) const
{
    // A reader mostly asks with the lists it asked with before (the same literals, whose
    // library stays while it reads): known here by their addresses.
    const auto same = [&names, Quote](const KnownNames& known) {
        if (known.Quote != Quote || known.given.size() != names.size())
            return false;
        const char* const* pGiven = known.given.data();
        for (const char* szName : names)
        {
            if (*pGiven++ != szName)
                return false;
        }
        return true;
    };
    // First the list last given that began with the same literal and was as long.
    size_t& nLast =
        m_lastNames[((reinterpret_cast<std::uintptr_t>(names.size() > 0 ? *names.begin() : nullptr) >> 3) + names.size()) %
                    kLastNames];
    size_t nKnown = nLast < m_knownNames.size() && same(m_knownNames[nLast]) ? nLast : 0;
    for (; nKnown < m_knownNames.size() && !same(m_knownNames[nKnown]); ++nKnown)
    {
    }
    if (nKnown == m_knownNames.size())
        m_knownNames.push_back({Quote, std::vector<const char*>(names), &KnownPredicateNames(names, Quote)});
    nLast = nKnown;
    const PredicateNames* pNames = m_knownNames[nKnown].pNames;
    // The attributes are taken now, while the element is at hand; the text is made only
    // when it is asked (a write-back to the element's document, a merge). A class's reader
    // asks after its base's, of the same element: the attributes kept for the base's
    // predicate serve, which the element's object holds while this step lasts.
    const void* pSource = AttributesSource();
    const PendingPredicate* pMade =
        m_pLastPredicate != nullptr && m_nLastPredicateStep == m_nAttributesStep && m_pLastPredicateSource == pSource
            ? PendingPredicate::NewOfSameElement(*pNames, static_cast<const PendingPredicate*>(m_pLastPredicate))
            : PendingPredicate::New(*pNames, StepAttributes());
    m_pLastPredicate = pMade;
    m_nLastPredicateStep = m_nAttributesStep;
    m_pLastPredicateSource = pSource;
    return TypedDataContainer::SharedText(pMade);
}

void DataEventReader::ReadChildValue(zelkString sKey)
{
    Push(Kind::Value).sKey = std::move(sKey);
}

zelkString DataEventReader::ChildValue() const
{
    const Frame& frame = *m_pEnded;
    // As the document's read: with a CDATA section among its nodes, the element's value is
    // its sections alone, a reference among them looked up.
    if (frame.bHasCData)
        return Trimmed(XMLDataWrapper::LookupReferenceValue(m_pLookup, Trimmed(frame.sCData)));
    return Trimmed(frame.sText);
}

zelkString DataEventReader::ChildCData() const
{
    return Trimmed(m_pEnded->sCData);
}

const zelkString& DataEventReader::ChildKey() const
{
    return m_pEnded->sKey;
}

// ---- The open elements ----

DataEventReader::Frame& DataEventReader::Push(Kind eKind)
{
    if (m_nDepth == m_frames.size())
        m_frames.resize(m_frames.size() < 16 ? 16 : m_frames.size() * 2);
    Frame& frame = m_frames[m_nDepth++];
    frame.eKind = eKind;
    frame.pObject = nullptr;
    frame.fnMembers = nullptr;
    frame.pEntry.reset();
    frame.bInEntry = false;
    frame.sKey.clear();
    // Only a value's frame gathers text: the others leave what a value before them left.
    if (eKind == Kind::Value)
    {
        frame.sText.clear();
        frame.sCData.clear();
        frame.bHasCData = false;
        frame.bInCData = false;
        frame.strPiece.clear();
    }
    return frame;
}

void DataEventReader::Descend(TypedDataContainer& object, MembersReader fnMembers, bool bInEntry)
{
    Frame& frame = Push(Kind::Object);
    frame.pObject = &object;
    frame.fnMembers = fnMembers;
    frame.bInEntry = bInEntry;
    object.BeginEventRead(nullptr, true, true);
    // The child's first steps run inside its parent's Child step, which goes on after them.
    const Step eParentStep = m_eStep;
    m_eStep = Begin;
    fnMembers(object, *this);
    // The child's attributes are those its parent's Child step has: gathered there once.
    m_eStep = Attributes;
    fnMembers(object, *this);
    m_eStep = eParentStep;
}

void DataEventReader::AskChild(const XMLCh* szName, const xercesc::Attributes* pAttributes)
{
    Frame& parent = Top();
    const size_t nDepth = m_nDepth;
    m_eStep = Child;
    m_szChildName = szName;
    m_pAttributes = pAttributes;
    ++m_nAttributesStep;
    parent.fnMembers(*parent.pObject, *this);
    m_pAttributes = nullptr;
    m_nChildAttributeStep = static_cast<unsigned long>(-1);
    // A child that no member takes is read past, as the document's read passes it.
    if (m_nDepth == nDepth)
        Push(Kind::Skipped);
}

// The piece of text or CDATA being read is a node of its own: it ends at any other node.
void DataEventReader::EndPiece(Frame& frame)
{
    if (frame.strPiece.empty())
        return;
    (frame.bInCData ? frame.sCData : frame.sText) += zelkTextFromEngine(frame.strPiece.data(), frame.strPiece.size());
    frame.strPiece.clear();
}

void DataEventReader::EndTop(const XMLCh* szName)
{
    Frame& frame = Top();
    --m_nDepth;
    // The root's read ends with the document (endDocument).
    if (frame.eKind == Kind::Skipped || m_nDepth == 0)
        return;
    if (frame.eKind == Kind::Value)
        EndPiece(frame);
    else
        frame.pObject->EndEventRead();
    Frame& parent = Top();
    m_eStep = ChildEnd;
    m_szChildName = szName;
    m_pEnded = &frame;
    parent.fnMembers(*parent.pObject, *this);
    m_pEnded = nullptr;
    frame.pEntry.reset();
}

void DataEventReader::BeginRoot(const xercesc::Attributes& attributes)
{
    m_pRootBefore.reset(new RootState{
        m_root.m_Valid, m_root.m_pLookupRef, m_root.m_bReadOnly,
        m_root.m_pLastError != nullptr ? std::make_unique<zelkString>(*m_root.m_pLastError) : nullptr,
        m_root.m_nLastError});
    m_root.BeginEventRead(m_pLookup, true, false);
    // As the document's read: the root's store answers, or the one its packet would have.
    m_pLookup = m_root.m_pLookupRef != nullptr ? m_root.m_pLookupRef : m_pSourceLookup;
    // The root's attributes and predicate are set once the document has read (endDocument),
    // so that an abandoned read leaves no predicate, which no reset clears.
    for (XMLSize_t i = 0; i < attributes.getLength(); ++i)
        m_rootAttributes.push_back({attributes.getQName(i), attributes.getValue(i)});
    Frame& frame = Push(Kind::Object);
    frame.pObject = &m_root;
    frame.fnMembers = m_fnRoot;
    m_eStep = Begin;
    m_fnRoot(m_root, *this);
}

// ---- DefaultHandler ----

void DataEventReader::startElement(const XMLCh* const, const XMLCh* const, const XMLCh* const qname,
                                   const xercesc::Attributes& attrs)
{
    if (m_nDepth == 0)
    {
        BeginRoot(attrs);
        return;
    }
    Frame& top = Top();
    if (top.eKind == Kind::Object)
        AskChild(qname, &attrs);
    else
    {
        if (top.eKind == Kind::Value)
            EndPiece(top);
        Push(Kind::Skipped);
    }
}

void DataEventReader::endElement(const XMLCh* const, const XMLCh* const, const XMLCh* const qname)
{
    EndTop(qname);
}

void DataEventReader::characters(const XMLCh* const chars, const XMLSize_t length)
{
    if (m_nDepth != 0 && Top().eKind == Kind::Value)
        Top().strPiece.append(chars, length);
}

void DataEventReader::processingInstruction(const XMLCh* const target, const XMLCh* const data)
{
    if (m_nDepth == 0)
        return;
    Frame& top = Top();
    if (top.eKind == Kind::Value)
    {
        EndPiece(top);
        return;
    }
    if (top.eKind != Kind::Object)
        return;
    // An instruction is a node named by its target, whose value is its data.
    AskChild(target, nullptr);
    Frame& child = Top();
    if (child.eKind == Kind::Value && data != nullptr)
        child.strPiece = data;
    EndTop(target);
}

void DataEventReader::comment(const XMLCh* const, const XMLSize_t)
{
    if (m_nDepth != 0 && Top().eKind == Kind::Value)
        EndPiece(Top());
}

void DataEventReader::startCDATA()
{
    if (m_nDepth == 0 || Top().eKind != Kind::Value)
        return;
    Frame& frame = Top();
    EndPiece(frame);
    frame.bInCData = true;
    // An empty section is a node too, and makes the element's value its sections'.
    frame.bHasCData = true;
}

void DataEventReader::endCDATA()
{
    if (m_nDepth == 0 || Top().eKind != Kind::Value)
        return;
    Frame& frame = Top();
    EndPiece(frame);
    frame.bInCData = false;
}

void DataEventReader::endDocument()
{
    if (m_pRootBefore == nullptr)
        return;
    m_eStep = Attributes;
    ++m_nAttributesStep;
    m_pKeptAttributes = &m_rootAttributes;
    m_fnRoot(m_root, *this);
    m_pKeptAttributes = nullptr;
    m_root.EndEventRead();
    m_bRootRead = true;
}
