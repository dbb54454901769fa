#include "EventsAhead.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <memory>
#include <system_error>
#include <thread>
#include <vector>

#include <xercesc/sax2/Attributes.hpp>
#include <xercesc/util/XMLString.hpp>

#include "CoreAffinity.h"
#include "PairedWaits.h"
#include "ThreadCancel.h"

using xercesc::Attributes;
using xercesc::DefaultHandler;

namespace
{

static_assert(sizeof(XMLCh) == sizeof(char16_t), "texts are recorded as they come");

constexpr size_t kChunkUnits = 32 * 1024;

// Units written one after the other; it grows for what does not fit (an event larger than
// a chunk), and keeps its room when cleared.
class Chunk
{
public:
    const char16_t* data() const { return m_pUnits.get(); }
    size_t size() const { return m_nSize; }
    bool empty() const { return m_nSize == 0; }
    void clear() { m_nSize = 0; }
    // Where nUnits more go; Advance counts them written.
    char16_t* Reserve(size_t nUnits)
    {
        if (m_nRoom - m_nSize < nUnits)
            Grow(m_nSize + nUnits);
        return m_pUnits.get() + m_nSize;
    }
    void Advance(size_t nUnits) { m_nSize += nUnits; }

private:
    void Grow(size_t nUnits)
    {
        // A chunk is published once past its limit: room for that and an event more, and
        // doubled for an event larger than that.
        const size_t nRoom = std::max({nUnits, kChunkUnits + kChunkUnits / 8, 2 * m_nRoom});
        std::unique_ptr<char16_t[]> pUnits(new char16_t[nRoom]);
        if (m_nSize > 0)
            std::memcpy(pUnits.get(), m_pUnits.get(), m_nSize * sizeof(char16_t));
        m_pUnits = std::move(pUnits);
        m_nRoom = nRoom;
    }

    std::unique_ptr<char16_t[]> m_pUnits;
    size_t m_nSize = 0;
    size_t m_nRoom = 0;
};

// The chunks written and not yet given back at most.
constexpr size_t kChunks = 8;
constexpr std::uint32_t kNull = 0xFFFFFFFFu;
// Waits this many pauses for the other side before sleeping: a chunk is some hundred
// microseconds of either side's work, and a sleep's wake-up costs tens.
constexpr int kSpins = 2000;

// Recorded events: a kind, then the event's texts, each as two units of length (or kNull's
// for a null text) and its units with a terminating zero, so that the handler is given
// pointers into the chunk itself.
enum Kind : char16_t
{
    kStartDocument = 1,
    kEndDocument,
    kStartElement,
    kEndElement,
    kCharacters,
    kIgnorableWhitespace,
    kProcessingInstruction,
    kStartPrefixMapping,
    kEndPrefixMapping,
    kSkippedEntity,
    kComment,
    kStartCData,
    kEndCData,
    kStartEntity,
    kEndEntity,
};

// An element's flags: its namespace is empty, its qualified name is its local name.
constexpr char16_t kNoUri = 1;
constexpr char16_t kQNameIsLocal = 2;

const XMLCh kEmpty[] = {0};

void Pause()
{
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#else
    std::this_thread::yield();
#endif
}

// The chunks between the two threads.
class Channel
{
public:
    // Thrown at the parser's next event once the handler's side has stopped.
    struct Stopped
    {
    };

    // ---- The parser's side ----
    // The chunk to write events into, and the units it is published at: the first is
    // smaller, so that the handler's side begins sooner.
    Chunk& Current() { return m_chunks[m_nWritten % kChunks]; }
    size_t Limit() const { return m_nWritten == 0 ? kChunkUnits / 8 : kChunkUnits; }
    // The current chunk is complete: the next one is current, once there is room for it.
    void Publish()
    {
        m_nPublished.store(++m_nWritten);
        m_waits.Wake(m_bHandlerSleeping);
        if (m_nWritten >= m_nDoneSeen + kChunks)
        {
            m_nDoneSeen = m_nDone.load();
            if (m_nWritten >= m_nDoneSeen + kChunks)
            {
                // Full: on once half the chunks are given back, so that the two threads do
                // not wake each other at every chunk.
                m_waits.Sleep(m_bParserSleeping,
                      [this] { return m_bStopped.load() || m_nWritten + kChunks / 2 < m_nDone.load() + kChunks; });
                m_nDoneSeen = m_nDone.load();
            }
        }
        ThrowIfStopped();
        Current().clear();
    }
    void ThrowIfStopped() const
    {
        if (m_bStopped.load(std::memory_order_relaxed))
            throw Stopped();
    }
    // The parse is over: what the current chunk holds is published with it.
    void End()
    {
        if (!Current().empty())
            m_nPublished.store(++m_nWritten);
        m_bEnded.store(true);
        m_waits.Wake(m_bHandlerSleeping);
    }

    // ---- The handler's side ----
    // The next chunk (the one before it is given back), or null once the parse has ended and
    // every chunk was taken.
    const Chunk* Next()
    {
        if (m_nTaken > 0)
        {
            m_nDone.store(m_nTaken);
            // A parser that waits for room is woken once half the chunks are free.
            if (m_bParserSleeping.load() && m_nPublished.load() + kChunks / 2 < m_nTaken + kChunks)
                m_waits.Wake(m_bParserSleeping);
        }
        if (m_nTaken >= m_nPublishedSeen && !Arrived())
            return nullptr;
        return &m_chunks[m_nTaken++ % kChunks];
    }
    // No more events are taken: the parser stops at its next.
    void Stop()
    {
        m_bStopped.store(true);
        m_waits.Wake(m_bParserSleeping);
    }

private:
    // Whether chunk m_nTaken is published, waiting for it or for the parse's end.
    bool Arrived()
    {
        const auto published = [this] { return (m_nPublishedSeen = m_nPublished.load()) > m_nTaken; };
        for (int i = 0; i < kSpins; ++i)
        {
            if (published())
                return true;
            if (m_bEnded.load())
                return published();
            Pause();
        }
        m_waits.Sleep(m_bHandlerSleeping, [&] { return published() || m_bEnded.load(); });
        // The end is set after the last count: seen, the count is final.
        return published();
    }
    Chunk m_chunks[kChunks];
    PairedWaits m_waits;
    // The parser's: the chunks published, and whether the parse has ended.
    alignas(64) std::atomic<size_t> m_nPublished{0};
    std::atomic<bool> m_bEnded{false};
    // The handler's: the chunks given back.
    alignas(64) std::atomic<size_t> m_nDone{0};
    alignas(64) std::atomic<bool> m_bStopped{false};
    alignas(64) std::atomic<bool> m_bParserSleeping{false};
    std::atomic<bool> m_bHandlerSleeping{false};
    // Each side's own counts and its copy of the other's.
    alignas(64) size_t m_nWritten = 0;
    size_t m_nDoneSeen = 0;
    alignas(64) size_t m_nTaken = 0;
    size_t m_nPublishedSeen = 0;
};

// The parser's handler: each event recorded into the channel's chunks, the chunk published
// once an event has taken it past its limit.
class Recorder : public DefaultHandler
{
public:
    explicit Recorder(Channel& channel) : m_channel(channel) {}

    void startDocument() override { Simple(kStartDocument); }
    void endDocument() override { Simple(kEndDocument); }
    void startElement(const XMLCh* const uri, const XMLCh* const localname, const XMLCh* const qname,
                      const Attributes& attrs) override
    {
        const XMLSize_t nAttributes = attrs.getLength();
        Begin(kStartElement);
        PutCount(static_cast<std::uint32_t>(nAttributes));
        PutNames(uri, localname, qname);
        for (XMLSize_t i = 0; i < nAttributes; ++i)
        {
            PutNames(attrs.getURI(i), attrs.getLocalName(i), attrs.getQName(i));
            PutText(attrs.getType(i));
            PutText(attrs.getValue(i));
        }
        End();
    }
    void endElement(const XMLCh* const uri, const XMLCh* const localname, const XMLCh* const qname) override
    {
        Begin(kEndElement);
        PutNames(uri, localname, qname);
        End();
    }
    void characters(const XMLCh* const chars, const XMLSize_t length) override { Counted(kCharacters, chars, length); }
    void ignorableWhitespace(const XMLCh* const chars, const XMLSize_t length) override
    {
        Counted(kIgnorableWhitespace, chars, length);
    }
    void processingInstruction(const XMLCh* const target, const XMLCh* const data) override
    {
        Texts(kProcessingInstruction, target, data);
    }
    void startPrefixMapping(const XMLCh* const prefix, const XMLCh* const uri) override
    {
        Texts(kStartPrefixMapping, prefix, uri);
    }
    void endPrefixMapping(const XMLCh* const prefix) override { Texts(kEndPrefixMapping, prefix); }
    void skippedEntity(const XMLCh* const name) override { Texts(kSkippedEntity, name); }
    void comment(const XMLCh* const chars, const XMLSize_t length) override { Counted(kComment, chars, length); }
    void startCDATA() override { Simple(kStartCData); }
    void endCDATA() override { Simple(kEndCData); }
    void startEntity(const XMLCh* const name) override { Texts(kStartEntity, name); }
    void endEntity(const XMLCh* const name) override { Texts(kEndEntity, name); }

    // After the parse: what is recorded is published.
    void Finish() { m_channel.End(); }

private:
    void Begin(Kind eKind)
    {
        m_channel.ThrowIfStopped();
        m_pChunk = &m_channel.Current();
        PutUnit(eKind);
    }
    void End()
    {
        if (m_pChunk->size() >= m_channel.Limit())
            m_channel.Publish();
    }
    void PutUnit(char16_t unit)
    {
        *m_pChunk->Reserve(1) = unit;
        m_pChunk->Advance(1);
    }
    void PutCount(std::uint32_t nCount)
    {
        char16_t* p = m_pChunk->Reserve(2);
        p[0] = static_cast<char16_t>(nCount >> 16);
        p[1] = static_cast<char16_t>(nCount & 0xFFFF);
        m_pChunk->Advance(2);
    }
    void PutText(const XMLCh* szText)
    {
        if (szText == nullptr)
            PutCount(kNull);
        else
            PutText(szText, xercesc::XMLString::stringLen(szText));
    }
    void PutText(const XMLCh* szText, size_t nLength)
    {
        char16_t* p = m_pChunk->Reserve(nLength + 3);
        p[0] = static_cast<char16_t>(nLength >> 16);
        p[1] = static_cast<char16_t>(nLength & 0xFFFF);
        std::memcpy(p + 2, szText, nLength * sizeof(char16_t));
        p[2 + nLength] = 0;
        m_pChunk->Advance(nLength + 3);
    }
    static bool SameText(const XMLCh* a, const XMLCh* b)
    {
        return a == b || (a != nullptr && b != nullptr && xercesc::XMLString::equals(a, b));
    }
    // An element's or attribute's names: flags, the local name, the namespace unless it is
    // empty, the qualified name unless it is the local name.
    void PutNames(const XMLCh* uri, const XMLCh* localname, const XMLCh* qname)
    {
        const bool bNoUri = uri != nullptr && *uri == 0;
        const bool bQNameIsLocal = SameText(qname, localname);
        PutUnit(static_cast<char16_t>((bNoUri ? kNoUri : 0) | (bQNameIsLocal ? kQNameIsLocal : 0)));
        PutText(localname);
        if (!bNoUri)
            PutText(uri);
        if (!bQNameIsLocal)
            PutText(qname);
    }
    void Simple(Kind eKind)
    {
        Begin(eKind);
        End();
    }
    void Counted(Kind eKind, const XMLCh* szText, size_t nLength)
    {
        Begin(eKind);
        PutText(szText != nullptr ? szText : kEmpty, szText != nullptr ? nLength : 0);
        End();
    }
    void Texts(Kind eKind, const XMLCh* szFirst)
    {
        Begin(eKind);
        PutText(szFirst);
        End();
    }
    void Texts(Kind eKind, const XMLCh* szFirst, const XMLCh* szSecond)
    {
        Begin(eKind);
        PutText(szFirst);
        PutText(szSecond);
        End();
    }

    Channel& m_channel;
    Chunk* m_pChunk = nullptr;
};

// The attributes of a recorded element, pointing into its chunk.
class RecordedAttributes : public Attributes
{
public:
    struct Attribute
    {
        const XMLCh* szUri;
        const XMLCh* szLocalName;
        const XMLCh* szQName;
        const XMLCh* szType;
        const XMLCh* szValue;
    };
    std::vector<Attribute> m_attributes;

    XMLSize_t getLength() const override { return m_attributes.size(); }
    const XMLCh* getURI(const XMLSize_t index) const override { return At(index, &Attribute::szUri); }
    const XMLCh* getLocalName(const XMLSize_t index) const override { return At(index, &Attribute::szLocalName); }
    const XMLCh* getQName(const XMLSize_t index) const override { return At(index, &Attribute::szQName); }
    const XMLCh* getType(const XMLSize_t index) const override { return At(index, &Attribute::szType); }
    const XMLCh* getValue(const XMLSize_t index) const override { return At(index, &Attribute::szValue); }
    bool getIndex(const XMLCh* const uri, const XMLCh* const localPart, XMLSize_t& index) const override
    {
        return Find(index, [&](const Attribute& attribute) {
            return Equal(attribute.szUri, uri) && Equal(attribute.szLocalName, localPart);
        });
    }
    int getIndex(const XMLCh* const uri, const XMLCh* const localPart) const override
    {
        XMLSize_t index = 0;
        return getIndex(uri, localPart, index) ? static_cast<int>(index) : -1;
    }
    bool getIndex(const XMLCh* const qName, XMLSize_t& index) const override
    {
        return Find(index, [&](const Attribute& attribute) { return Equal(attribute.szQName, qName); });
    }
    int getIndex(const XMLCh* const qName) const override
    {
        XMLSize_t index = 0;
        return getIndex(qName, index) ? static_cast<int>(index) : -1;
    }
    const XMLCh* getType(const XMLCh* const uri, const XMLCh* const localPart) const override
    {
        return getType(static_cast<XMLSize_t>(getIndex(uri, localPart)));
    }
    const XMLCh* getType(const XMLCh* const qName) const override
    {
        return getType(static_cast<XMLSize_t>(getIndex(qName)));
    }
    const XMLCh* getValue(const XMLCh* const uri, const XMLCh* const localPart) const override
    {
        return getValue(static_cast<XMLSize_t>(getIndex(uri, localPart)));
    }
    const XMLCh* getValue(const XMLCh* const qName) const override
    {
        return getValue(static_cast<XMLSize_t>(getIndex(qName)));
    }

private:
    template <class Match>
    bool Find(XMLSize_t& index, Match match) const
    {
        for (index = 0; index < m_attributes.size(); ++index)
        {
            if (match(m_attributes[index]))
                return true;
        }
        return false;
    }
    // As the parser's attributes answer: null for an index past the last (-1 among them).
    const XMLCh* At(XMLSize_t index, const XMLCh* Attribute::*pText) const
    {
        return index < m_attributes.size() ? m_attributes[index].*pText : nullptr;
    }
    static bool Equal(const XMLCh* a, const XMLCh* b) { return xercesc::XMLString::equals(a, b); }
};

// Gives the events of one chunk after the other to the handler.
class Player
{
public:
    explicit Player(DefaultHandler& handler) : m_handler(handler) {}

    void Play(const Chunk& chunk)
    {
        m_p = chunk.data();
        const char16_t* const pEnd = m_p + chunk.size();
        while (m_p < pEnd)
            PlayEvent(static_cast<Kind>(*m_p++));
    }

private:
    void PlayEvent(Kind eKind)
    {
        switch (eKind)
        {
        case kStartDocument:
            m_handler.startDocument();
            break;
        case kEndDocument:
            m_handler.endDocument();
            break;
        case kStartElement:
            PlayStart();
            break;
        case kEndElement:
        {
            const Names names = TakeNames();
            m_handler.endElement(names.szUri, names.szLocalName, names.szQName);
            break;
        }
        case kCharacters:
        case kIgnorableWhitespace:
        case kComment:
        {
            size_t nLength = 0;
            const XMLCh* szText = TakeText(&nLength);
            if (eKind == kCharacters)
                m_handler.characters(szText, nLength);
            else if (eKind == kIgnorableWhitespace)
                m_handler.ignorableWhitespace(szText, nLength);
            else
                m_handler.comment(szText, nLength);
            break;
        }
        case kProcessingInstruction:
        {
            const XMLCh* szTarget = TakeText();
            m_handler.processingInstruction(szTarget, TakeText());
            break;
        }
        case kStartPrefixMapping:
        {
            const XMLCh* szPrefix = TakeText();
            m_handler.startPrefixMapping(szPrefix, TakeText());
            break;
        }
        case kEndPrefixMapping:
            m_handler.endPrefixMapping(TakeText());
            break;
        case kSkippedEntity:
            m_handler.skippedEntity(TakeText());
            break;
        case kStartCData:
            m_handler.startCDATA();
            break;
        case kEndCData:
            m_handler.endCDATA();
            break;
        case kStartEntity:
            m_handler.startEntity(TakeText());
            break;
        case kEndEntity:
            m_handler.endEntity(TakeText());
            break;
        }
    }

    struct Names
    {
        const XMLCh* szUri;
        const XMLCh* szLocalName;
        const XMLCh* szQName;
    };
    Names TakeNames()
    {
        const char16_t flags = *m_p++;
        Names names;
        names.szLocalName = TakeText();
        names.szUri = (flags & kNoUri) != 0 ? kEmpty : TakeText();
        names.szQName = (flags & kQNameIsLocal) != 0 ? names.szLocalName : TakeText();
        return names;
    }
    void PlayStart()
    {
        const std::uint32_t nAttributes = TakeCount();
        const Names names = TakeNames();
        std::vector<RecordedAttributes::Attribute>& attributes = m_attributes.m_attributes;
        attributes.clear();
        for (std::uint32_t i = 0; i < nAttributes; ++i)
        {
            const Names attribute = TakeNames();
            const XMLCh* szType = TakeText();
            attributes.push_back({attribute.szUri, attribute.szLocalName, attribute.szQName, szType, TakeText()});
        }
        m_handler.startElement(names.szUri, names.szLocalName, names.szQName, m_attributes);
    }
    std::uint32_t TakeCount()
    {
        const std::uint32_t nCount = (static_cast<std::uint32_t>(m_p[0]) << 16) | m_p[1];
        m_p += 2;
        return nCount;
    }
    const XMLCh* TakeText(size_t* pLength = nullptr)
    {
        const std::uint32_t nLength = TakeCount();
        if (nLength == kNull)
        {
            if (pLength != nullptr)
                *pLength = 0;
            return nullptr;
        }
        const XMLCh* szText = reinterpret_cast<const XMLCh*>(m_p);
        m_p += nLength + 1;
        if (pLength != nullptr)
            *pLength = nLength;
        return szText;
    }

    DefaultHandler& m_handler;
    const char16_t* m_p = nullptr;
    RecordedAttributes m_attributes;
};

} // namespace

bool EventsAhead::Worthwhile()
{
    return !CallingThreadOnOneCore();
}

bool EventsAhead::Read(const Parse& parse, DefaultHandler& handler)
{
    Channel channel;
    std::thread parser;
    try
    {
        parser = std::thread([&channel, &parse] {
            Recorder recorder(channel);
            try
            {
                parse(recorder);
            }
            catch (...)
            {
                // parse catches what the parser throws, the recorder's stop among it.
                ThreadCancel::PassOn();
            }
            recorder.Finish();
        });
    }
    catch (const std::system_error&)
    {
        return false;
    }
    // On every way out, a cancel's unwinding too, the parser stops and its thread is joined
    // before the channel goes.
    struct Joined
    {
        Channel& channel;
        std::thread& parser;
        ~Joined()
        {
            channel.Stop();
            parser.join();
        }
    } joined{channel, parser};
    Player player(handler);
    while (const Chunk* pChunk = channel.Next())
        player.Play(*pChunk);
    return true;
}
