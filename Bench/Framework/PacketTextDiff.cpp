// Differential run of the packet text: random event packets (escapes, non-ASCII, texts XML
// cannot carry, carriage returns, long, empty and blank values, many properties) dumped by
// DumpEventPacket and by the DOM-building writer it replaced, kept here as it was, and the
// two texts compared byte for byte; the document built from the dump must serialise to the
// dump's text. Each text is then loaded by LoadEventPacket, from the kept text and from the
// built document, and by the XPath reader it replaced, and the loaded fields compared byte
// for byte.
//
//   PacketTextDiff [packets] [seed]     (defaults: 20000 packets, seed 144)
//
// Prints the counts and the first differences; exits 1 when any byte differs or a dump or
// load fails on one side only. Not a benchmark: a tool for the closing note and for anyone
// who changes the packet writer or reader.
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include <xercesc/dom/DOM.hpp>

#include "EventPacket.h"
#include "ExceptionDefs.h"
#include "FactoryBase.h"
#include "ParameterList.h"
#include "ThesselFactory.h"
#include "XMLDataWrapper.h"
#include "XMLTextForm.h"

using xercesc::DOMDocument;
using xercesc::DOMElement;
using xercesc::DOMNode;

namespace
{

// ---- The writer before: a document built on the DOM and serialised ----

bool IsPlainText(const zelkString& strText)
{
    // An empty text passes. A carriage return (13) and bytes from 128 up do not, so "a\tb" is
    // plain, while "a\r" or a text with a two-byte UTF-8 letter is not. OldDump chooses from this
    // answer how a property gets into its document.
    for (char ch : strText)
    {
        // Where char is signed, bytes from 128 up would be negative; the cast puts each byte in 0
        // to 255 before the range test.
        const unsigned char byte = static_cast<unsigned char>(ch);
        if (!(byte == 9 || byte == 10 || (byte >= 32 && byte <= 127)))
            return false;
    }
    return true;
}

// One text in the form in which it goes into the document: unchanged with bHex false, or as hex
// with bHex true. The two belong together, since the reader needs the encoding attribute to turn
// hex back into the text.
struct Carried
{
    zelkString strText;
    bool bHex = false;
    explicit Carried(const zelkString& strIn) : strText(strIn)
    {
        // The choice is made once, here, so NewTextElement and Fragment agree on the form of a
        // given text.
        if (!XMLTextForm::CarriesAsText(strIn))
        {
            strText = XMLTextForm::ToHex(strIn);
            bHex = true;
        }
    }
    // The same element as NewTextElement makes, but as markup to be parsed. Hex needs no escaping;
    // other text goes through AddXMLStringTags, because a bare < or & would break the parse. The
    // text is passed as an argument to Format and not as the format, so a %s inside it stays as it
    // is.
    zelkString Fragment(const char* szName) const
    {
        zelkString strFragment;
        if (bHex)
            strFragment.Format("<%s encoding=\"hex\">%s</%s>", szName, strText.c_str(), szName);
        else
            strFragment.Format("<%s>%s</%s>", szName, XMLDataWrapper::AddXMLStringTags(strText).c_str(), szName);
        return strFragment;
    }
};

// The element returned belongs to pDocument but has no parent yet; the caller has to attach it.
// The text goes in unescaped, because a DOM text node holds the characters themselves and markup
// is escaped when the document is serialised.
DOMElement* NewTextElement(DOMDocument* pDocument, const char* szName, const Carried& text)
{
    DOMElement* pElement = XMLDataWrapper::CreateNewElement(szName, pDocument);
    if (text.bHex)
    {
        // Both buffers have room for the name and its terminating zero: "encoding" needs 9 of 16
        // units, "hex" needs 4 of 8.
        XMLCh szAttribute[16];
        XMLCh szHex[8];
        XMLDataWrapper::SetXMLCharFromZelkString("encoding", szAttribute, 16);
        XMLDataWrapper::SetXMLCharFromZelkString("hex", szHex, 8);
        pElement->setAttribute(szAttribute, szHex);
    }
    pElement->appendChild(XMLDataWrapper::CreateNewTextNode(text.strText, pDocument));
    return pElement;
}

// The old dump's text, or false when it could not be made.
bool OldDump(EventPacket& packet, std::string& strText)
{
    // Starts from an empty packet element, adds the three fixed fields, then the property list,
    // and serialises the whole. A step that fails gives up the dump and leaves strText untouched.
    ThesselFactory* pFactory = ThesselFactory::GetThesselFactory();
    std::unique_ptr<XMLDataWrapper> pData(pFactory->GetNewXMLDataWrapper("<EventPacket></EventPacket>", false));
    if (!pData || !pData->Loaded())
        return false;
    pData->SetDataAccessQuery("//EventPacket");
    DOMDocument* pDocument = pData->GetContainedDocument();
    DOMNode* pPacket = pData->GetRawDOM(TRUE, false);
    // The order of this table is the order of the elements in the text. As the two dumps are
    // compared byte for byte, moving an entry would make packets differ.
    const std::pair<const char*, zelkString> fields[] = {{"FrameworkClassType", packet.GetFrameworkClassType()},
                                                         {"PacketID", packet.GetPacketID()},
                                                         {"SourceName", packet.GetSourceName()}};
    for (const auto& field : fields)
        if (!pData->AdoptIntoRawNode(pPacket, NewTextElement(pDocument, field.first, Carried(field.second))))
            return false;
    ParameterList lstProperties;
    packet.GetCustomProperties(lstProperties);
    // A packet without properties gets no CustomProperties element at all, not an empty one.
    if (lstProperties.size() > 0)
    {
        DOMElement* pList = XMLDataWrapper::CreateNewElement("CustomProperties", pDocument);
        for (unsigned int i = 0; i < lstProperties.size(); ++i)
        {
            const ParameterList::ParameterDataType* pEntry = lstProperties.ItemData(i);
            const Carried name(pEntry->ElementName);
            const Carried value(pEntry->strValue);
            // The test looks at the carried forms, not the original texts. A value turned into hex
            // is made of plain digits and letters, so it takes this direct way; a value with a
            // non-ASCII letter that stays as text goes through a parsed fragment below.
            if (IsPlainText(name.strText) && IsPlainText(value.strText))
            {
                DOMElement* pProperty = XMLDataWrapper::CreateNewElement("CustomProperty", pDocument);
                pProperty->appendChild(NewTextElement(pDocument, "PropertyName", name));
                pProperty->appendChild(NewTextElement(pDocument, "PropertyValue", value));
                pList->appendChild(pProperty);
                continue;
            }
            // Name comes before value here as in the direct way above, so both ways give an
            // element of the same shape.
            const zelkString strFragment = "<CustomProperty>" + name.Fragment("PropertyName") +
                                           value.Fragment("PropertyValue") + "</CustomProperty>";
            // Parsing can fail on the fragment; one such property then fails the whole dump, which
            // Run counts in nOldFailed.
            std::unique_ptr<XMLDataWrapper> pFragment(pFactory->GetNewXMLDataWrapper(strFragment, false));
            if (!pFragment || !pFragment->Loaded())
                return false;
            // A DOM node cannot be appended to a document other than its own, so a deep copy is
            // made for pDocument. The copy also outlives the fragment's wrapper, which is
            // destroyed at the end of this pass.
            pList->appendChild(pDocument->importNode(pFragment->GetRawDOM(TRUE, false), true));
        }
        // The list is attached once it is complete; until then the packet element in the document
        // does not hold it.
        if (!pData->AdoptIntoRawNode(pPacket, pList))
            return false;
    }
    strText = pData->GetContainedXML(TRUE, false);
    return true;
}

// ---- The reader before: every field by XPath ----

struct Fields
{
    // What the loads are compared on. The framework class type is not among these fields, so a
    // difference there can show up in the dumped text but not in a load.
    std::string strPacketId;
    std::string strSource;
    std::vector<std::pair<std::string, std::string>> properties;
    bool operator==(const Fields& other) const
    {
        // The properties are compared as a sequence: the same pairs in another order count as a
        // difference.
        return strPacketId == other.strPacketId && strSource == other.strSource && properties == other.properties;
    }
};

// Reads the element's text and its encoding attribute separately and lets ReadBack join them into
// the original text. bRoot is TRUE for fields of the packet itself and FALSE for those of the
// property made active in OldLoad.
bool OldRead(XMLDataWrapper* pData, const char* szName, BOOL bRoot, zelkString& strText)
{
    const zelkString strElement = pData->GetDataStr(szName, bRoot);
    xalanc::XalanNode* pNode = pData->GetActiveQueryNode(szName, bRoot);
    // An element that is not there has no node to ask, so its encoding is taken as empty.
    const zelkString strEncoding = pNode != nullptr ? pData->GetAttribValue(pNode, "encoding") : zelkString();
    zelkString strWhy;
    // A false result makes OldLoad fail; the reason in strWhy is not passed on.
    return XMLTextForm::ReadBack(strElement, strEncoding, strText, strWhy);
}

// Properties are added to what fields already holds, so the caller passes a fresh object. After a
// false return it may be partly filled and must not be compared.
bool OldLoad(const std::string& strText, Fields& fields)
{
    std::unique_ptr<XMLDataWrapper> pData(
        ThesselFactory::GetThesselFactory()->GetNewXMLDataWrapper(strText.c_str(), false));
    if (!pData || !pData->Loaded())
        return false;
    // The outermost packet element: the root, or else found by a search.
    const std::string strPacket =
        pData->NodeExists("/EventPacket", TRUE) ? "/EventPacket" : "//EventPacket[not(ancestor::EventPacket)]";
    // Sets the element from which the two reads below start. For a packet inside an envelope that
    // is the outermost EventPacket; a packet held within another packet is left out by the
    // ancestor test.
    pData->SetDataAccessQuery(strPacket.c_str());
    zelkString strId;
    zelkString strSource;
    // Both reads have to succeed, but an empty result is not a failure here; the id is tested for
    // being empty at the very end.
    if (!OldRead(pData.get(), "PacketID", TRUE, strId) || !OldRead(pData.get(), "SourceName", TRUE, strSource))
        return false;
    fields.strPacketId = strId;
    fields.strSource = strSource;
    // The path matches the properties of each CustomProperties list directly under the packet, so
    // two lists are read as one in document order. When the query loads no list, the packet simply
    // has no properties.
    if (pData->LoadNodeList((strPacket + "/CustomProperties/CustomProperty").c_str(), TRUE))
        for (int i = 0; i < pData->GetNodeListlength(); ++i)
        {
            if (!pData->SetActiveNodeFromListItem(i))
                continue;
            zelkString strName;
            zelkString strValue;
            // One name or value that cannot be read back fails the whole load, not just that
            // property.
            if (!OldRead(pData.get(), "PropertyName", FALSE, strName) ||
                !OldRead(pData.get(), "PropertyValue", FALSE, strValue))
                return false;
            // A property without a name is dropped even when it has a value.
            if (strName.empty())
                continue;
            // As AddCustomProperty: a name read again replaces the first one's value.
            bool bReplaced = false;
            // The replaced property keeps its first place. Reading n=1, m=2, n=3 gives n=3, m=2,
            // and since Fields compares in order, appending the later one instead would count as a
            // difference.
            for (auto& property : fields.properties)
                if (property.first == strName.c_str())
                {
                    property.second = strValue;
                    bReplaced = true;
                    break;
                }
            if (!bReplaced)
                fields.properties.emplace_back(strName, strValue);
        }
    // A packet with an empty id counts as not loaded, although its other fields have been filled
    // by now.
    return !fields.strPacketId.empty();
}

// With bBuilt the wrapper's document is built first, and the packet read from it; else the
// packet is read from the text the wrapper keeps.
bool NewLoad(const std::string& strText, Fields& fields, bool bBuilt = false)
{
    // Unlike OldLoad, this fills fields after the load has succeeded, so a false return leaves
    // them as they were.
    ThesselFactory* pFactory = ThesselFactory::GetThesselFactory();
    std::unique_ptr<XMLDataWrapper> pData(pFactory->GetNewXMLDataWrapper(strText.c_str(), false));
    std::unique_ptr<EventPacket> pPacket(pFactory->GetNewEventPacket());
    // Called for its effect, not its result: it makes the wrapper build its document before
    // LoadEventPacket runs. This has to come before the load, or both values of bBuilt would test
    // the same way of reading.
    if (pData && bBuilt)
        pData->GetContainedDocument();
    if (!pData || !pData->Loaded() || !pPacket->LoadEventPacket(pData.get()))
        return false;
    fields.strPacketId = pPacket->GetPacketID();
    fields.strSource = pPacket->GetSourceName();
    ParameterList lstProperties;
    pPacket->GetCustomProperties(lstProperties);
    // Takes the properties in the packet's own order, which the comparison with the other reader
    // relies on.
    for (unsigned int i = 0; i < lstProperties.size(); ++i)
        fields.properties.emplace_back(lstProperties.ItemData(i)->ElementName, lstProperties.ItemData(i)->strValue);
    return true;
}

// ---- Random packets ----

class TextMaker
{
public:
    // The seed fixes the whole run: the generator's sequence is set by the C++ standard, and Pick
    // uses a plain remainder, not a library distribution whose results may differ between
    // platforms. Adding, removing or reordering a draw changes the packets that follow for the
    // same seed.
    explicit TextMaker(unsigned int nSeed) : m_random(nSeed) {}

    // Of twelve draws, one gives an empty text, one a word with blanks on both sides, one a long
    // text, and nine a mix of 1 to 8 pieces.
    std::string Text()
    {
        switch (Pick(12))
        {
        case 0: return std::string();
        case 1: return " \t " + Word() + "\n ";
        case 2: return Long();
        default: break;
        }
        std::string strText;
        const int nPieces = 1 + Pick(8);
        for (int i = 0; i < nPieces; ++i)
            strText += Piece();
        return strText;
    }

    // A word of 1 to 12 characters that need no escaping in XML.
    std::string Word()
    {
        static const char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_.";
        std::string strWord;
        const int nLen = 1 + Pick(12);
        // sizeof counts the terminating zero of the literal, so one is taken off; otherwise a zero
        // byte could end up in the word.
        for (int i = 0; i < nLen; ++i)
            strWord += kLetters[Pick(sizeof(kLetters) - 1)];
        return strWord;
    }

    // Gives 0 to nBound - 1, so Pick(3) == 0 holds about one time in three. nBound must not be 0,
    // as the remainder would be undefined.
    int Pick(size_t nBound) { return static_cast<int>(m_random() % nBound); }

private:
    std::string Piece()
    {
        static const char* const kPieces[] = {
            "&", "<", ">", "\"", "'", "&amp;", "&lt;", "]]>", "<![CDATA[x]]>", "<!-- c -->", "\t", "\n", "\r",
            "\r\n", "\r\n\n", "\n\r", " ", "  ", "caf\xc3\xa9", "\xe2\x82\xac", "\xf0\x9d\x84\x9e", "\xc2\xa0",
            "\xc2\x85", "\xc2\x9f", "\x7f", "\xef\xbf\xbd", "\xe2\x80\xa8", "\x01", "\x1f", "\xff", "\xc3", "\x80",
            "\xed\xa0\x80", "\xef\xbf\xbe", "\xc0\xaf", "%s", "\\", "=", "?>", "<?xml", "&#13;", "&#x41;"};
        // One piece in three is an ordinary word, so the special pieces also turn up next to
        // normal text and not just next to each other.
        if (Pick(3) == 0)
            return Word();
        // The count comes from the table itself, so a new entry is drawn without further change,
        // but it also alters what an existing seed makes.
        return kPieces[Pick(sizeof(kPieces) / sizeof(kPieces[0]))];
    }

    // The target is 1000 to 9999 bytes. About one addition in ten is a Piece, the others are words
    // with a space; the last addition may carry the text a little past the target.
    std::string Long()
    {
        std::string strText;
        const int nLen = 1000 + Pick(9000);
        while (static_cast<int>(strText.size()) < nLen)
            strText += Pick(10) == 0 ? Piece() : Word() + " ";
        return strText;
    }

    std::mt19937 m_random;
};

// Makes bytes that cannot be seen readable in the report: a carriage return prints as \x0D. The
// backslash itself is written as \x5C, so an escape in the output cannot be mistaken for text that
// was in the packet.
std::string Shown(const std::string& strText)
{
    std::string strOut;
    for (unsigned char ch : strText)
    {
        if (ch >= 32 && ch < 127 && ch != '\\')
            strOut += static_cast<char>(ch);
        else
        {
            char szHex[8];
            std::snprintf(szHex, sizeof(szHex), "\\x%02X", ch);
            strOut += szHex;
        }
    }
    // The limit counts the characters after escaping, so a difference further into a long text is
    // counted but not visible in the printed line.
    return strOut.size() > 600 ? strOut.substr(0, 600) + "..." : strOut;
}

// The dump of the packet as the build now writes it; false when it threw or gave nothing.
// bSerialisedAlike: the document built from the dump's wrapper serialises to its text.
bool NewDump(EventPacket& packet, std::string& strText, std::string& strError, bool& bSerialisedAlike)
{
    // An exception from the writer becomes a failed dump with its description, so one bad packet
    // does not end the run. Exceptions of other types pass through to main.
    try
    {
        std::unique_ptr<XMLDataWrapper> pData(packet.DumpEventPacket());
        if (!pData || !pData->Loaded())
        {
            strError = pData ? std::string(pData->GetLastError()) : std::string("no document");
            return false;
        }
        // The text is taken before the document is asked for, because the next call makes the
        // wrapper build it and the second text has to come from that document.
        strText = pData->GetContainedXML(TRUE, false);
        pData->GetContainedDocument();
        // TextPending is checked as well, since a wrapper still holding its text could give that
        // same text back and the comparison would say nothing. An unlike result does not fail the
        // dump; Run counts it separately.
        bSerialisedAlike = !pData->TextPending() && std::string(pData->GetContainedXML(TRUE, false)) == strText;
        return true;
    }
    catch (const BaseException& e)
    {
        strError = e.m_strDescription;
        return false;
    }
}

// Texts a peer may write by hand, which the tree walk must read as the queries do or hand
// to them.
const char* const kHandTexts[] = {
    "<EventPacket><PacketID>A</PacketID></EventPacket>",
    "<EventPacket>\n  <PacketID>\n A \n</PacketID>\n  <SourceName> S </SourceName>\n</EventPacket>",
    "<EventPacket><PacketID><![CDATA[A&B]]></PacketID><SourceName>x<![CDATA[y]]>z</SourceName></EventPacket>",
    "<EventPacket><PacketID>A<!-- c -->B</PacketID><SourceName>S<?pi x?>T</SourceName></EventPacket>",
    "<EventPacket><PacketID>A<b>inner</b>C</PacketID></EventPacket>",
    "<EventPacket><PacketID>First</PacketID><PacketID>Second</PacketID></EventPacket>",
    "<EventPacket xmlns=\"urn:x\"><PacketID>A</PacketID></EventPacket>",
    "<EventPacket><PacketID xmlns=\"urn:x\">A</PacketID></EventPacket>",
    "<EventPacket><PacketID encoding=\" hex \">41</PacketID></EventPacket>",
    "<EventPacket><PacketID encoding=\"base64\">QQ==</PacketID></EventPacket>",
    "<EventPacket><PacketID encoding=\"hex\">4</PacketID></EventPacket>",
    "<EventPacket><PacketID other=\"1\">A</PacketID></EventPacket>",
    "<EventPacket><PacketID>A</PacketID><CustomProperties><CustomProperty><PropertyName>n</PropertyName>"
    "</CustomProperty><CustomProperty><PropertyValue>v</PropertyValue></CustomProperty><Other/>"
    "<CustomProperty><PropertyName>m</PropertyName><PropertyValue>1</PropertyValue><PropertyValue>2</PropertyValue>"
    "</CustomProperty></CustomProperties><CustomProperties><CustomProperty><PropertyName>k</PropertyName>"
    "<PropertyValue encoding=\"hex\">5D43</PropertyValue></CustomProperty></CustomProperties></EventPacket>",
    "<EventPacket><PacketID>A</PacketID><CustomProperties><CustomProperty><PropertyName>n</PropertyName>"
    "<PropertyValue encoding=\"hex\">XY</PropertyValue></CustomProperty></CustomProperties></EventPacket>",
    "<EventPacket><PacketID>A</PacketID><CustomProperties><CustomProperty><PropertyName encoding=\"rot13\">n"
    "</PropertyName></CustomProperty></CustomProperties></EventPacket>",
    "<EventPacket><PacketID>A</PacketID><CustomProperties><CustomProperty><PropertyName>&#13;n&#x20AC;</PropertyName>"
    "<PropertyValue>&lt;&amp;&gt;&quot;&apos;\r\n</PropertyValue></CustomProperty></CustomProperties></EventPacket>",
    "<Envelope><EventPacket><PacketID>Deep</PacketID></EventPacket></Envelope>",
    "<EventPacket><ContainedData><EventPacket><PacketID>Inner</PacketID></EventPacket></ContainedData>"
    "<PacketID>Outer</PacketID></EventPacket>",
    "<EventPacket><SourceName>no id</SourceName></EventPacket>",
    "<EventPacket/>",
};

// Each text is read three ways, and the result is the number of texts on which they disagree, not
// of single differences.
int RunHandTexts()
{
    int nDiffs = 0;
    for (const char* szText : kHandTexts)
    {
        // Three fresh objects, because the loads append properties to what is there.
        Fields before;
        Fields now;
        Fields built;
        const bool bOld = OldLoad(szText, before);
        const bool bNew = NewLoad(szText, now);
        const bool bBuilt = NewLoad(szText, built, true);
        // The reader now is compared with the one before, and the built document with the kept
        // text. Failing on both sides is agreement: a packet without an id must be refused by
        // each. Fields are compared when the load succeeded, as a failed one may leave them half
        // filled.
        if (bOld != bNew || (bOld && !(before == now)) || bBuilt != bNew || (bBuilt && !(built == now)))
        {
            ++nDiffs;
            std::printf("hand text: the loads differ (before %d \"%s\", now %d \"%s\")\n %s\n", bOld,
                        Shown(before.strPacketId).c_str(), bNew, Shown(now.strPacketId).c_str(), szText);
        }
    }
    std::printf("hand texts %zu: loads differing %d\n", sizeof(kHandTexts) / sizeof(kHandTexts[0]), nDiffs);
    return nDiffs;
}

int Run(long nPackets, unsigned int nSeed)
{
    // The hand texts do not depend on the seed or the packet count, so they are checked even with
    // a count of 0.
    const int nHandDiffs = RunHandTexts();
    ThesselFactory* pFactory = ThesselFactory::GetThesselFactory();
    TextMaker maker(nSeed);
    long nTexts = 0;
    long nTextDiffs = 0;
    long nLoadDiffs = 0;
    long nOneSided = 0;
    long nOldFailed = 0;
    long nBytes = 0;
    long nRoundTripsExact = 0;
    long nSerialisedUnlike = 0;
    // Shared by the different kinds of trouble: five reports are printed in total, not five of
    // each, while the counters go on.
    int nShown = 0;
    for (long n = 0; n < nPackets; ++n)
    {
        std::unique_ptr<EventPacket> pPacket(pFactory->GetNewEventPacket());
        // Mostly real ids; now and then the id is a random text too (an empty one fails both loads).
        pPacket->SetPacketID(maker.Pick(4) == 0 ? maker.Text().c_str() : ("ID_" + maker.Word()).c_str());
        pPacket->SetSourceName(maker.Text().c_str());
        // Nine packets in ten keep the class type they were made with; the tenth sends a random
        // text through the first field of the dump.
        if (maker.Pick(10) == 0)
            pPacket->SetFrameworkClassType(maker.Text().c_str());
        // One packet in five gets 20 to 219 properties, the others 0 to 7.
        const int nProperties = maker.Pick(5) == 0 ? 20 + maker.Pick(200) : maker.Pick(8);
        for (int i = 0; i < nProperties; ++i)
        {
            // A name from Text may be empty, and a name may come up twice, so the rules for
            // nameless and repeated properties are exercised too.
            const std::string strName = maker.Pick(3) == 0 ? maker.Text() : maker.Word();
            pPacket->AddCustomProperty(strName.c_str(), maker.Text().c_str());
        }

        std::string strOld;
        std::string strNew;
        std::string strError;
        // Both writers dump the same packet object, so a difference in the texts comes from the
        // writers and not from the input.
        const bool bOld = OldDump(*pPacket, strOld);
        bool bSerialisedAlike = false;
        const bool bNew = NewDump(*pPacket, strNew, strError, bSerialisedAlike);
        ++nTexts;
        // There is no continue here: the packet still goes through the text and load comparisons
        // and may be counted there as well.
        if (bNew && !bSerialisedAlike)
        {
            ++nSerialisedUnlike;
            if (nShown++ < 5)
                std::printf("packet %ld: its document serialises unlike the dump\n text: %s\n", n,
                            Shown(strNew).c_str());
        }
        // Without a text from the writer now there is nothing to compare or load. The packet is
        // counted here whether or not the writer before managed a dump.
        if (!bNew)
        {
            ++nOneSided;
            if (nShown++ < 5)
                std::printf("packet %ld: no dump now (before %d): %s\n", n, bOld, strError.c_str());
            continue;
        }
        nBytes += static_cast<long>(strNew.size());
        if (!bOld)
        {
            // The writer before failed on a property fragment the parser took for a
            // declaration; the text now is checked by the loads below.
            ++nOldFailed;
            // With the new text in both places the text comparison is passed over, but the two
            // readers are still tried on the same input.
            strOld = strNew;
        }
        else if (strOld != strNew)
        {
            // The loads are skipped for this packet, since readers given different texts could
            // differ for that reason alone.
            ++nTextDiffs;
            if (nShown++ < 5)
                std::printf("packet %ld: the texts differ\n before: %s\n now:    %s\n", n, Shown(strOld).c_str(),
                            Shown(strNew).c_str());
            continue;
        }
        Fields before;
        Fields now;
        const bool bOldLoad = OldLoad(strOld, before);
        const bool bNewLoad = NewLoad(strNew, now);
        Fields built;
        const bool bBuiltLoad = NewLoad(strNew, built, true);
        // The same rule as for the hand texts: the loads must succeed or fail together, and agree
        // on the fields when they succeed.
        if (bOldLoad != bNewLoad || (bOldLoad && !(before == now)) || bBuiltLoad != bNewLoad ||
            (bBuiltLoad && !(built == now)))
        {
            ++nLoadDiffs;
            if (nShown++ < 5)
                std::printf("packet %ld: the loads differ (before %d, now %d)\n text: %s\n", n, bOldLoad, bNewLoad,
                            Shown(strNew).c_str());
            continue;
        }
        // Built from the packet itself, to see whether the text brings back what was put in.
        // Properties without a name are left out because the loads drop them.
        Fields original;
        original.strPacketId = pPacket->GetPacketID();
        original.strSource = pPacket->GetSourceName();
        ParameterList lstProperties;
        pPacket->GetCustomProperties(lstProperties);
        for (unsigned int i = 0; i < lstProperties.size(); ++i)
            if (!zelkString(lstProperties.ItemData(i)->ElementName).empty())
                original.properties.emplace_back(lstProperties.ItemData(i)->ElementName,
                                                 lstProperties.ItemData(i)->strValue);
        // For information and not part of the exit code: the readers can agree and still return a
        // text that differs from the original, for instance after line ends were normalised. A
        // packet that did not load is not counted.
        if (bNewLoad && original == now)
            ++nRoundTripsExact;
    }
    std::printf("packets %ld (seed %u), %ld bytes of text: texts differing %ld, loads differing %ld, "
                "no dump now %ld, no dump before (not compared as texts) %ld, dumps whose document serialises "
                "otherwise %ld; loaded back exactly as written (no blanks trimmed, no line ends normalised): %ld\n",
                nTexts, nSeed, nBytes, nTextDiffs, nLoadDiffs, nOneSided, nOldFailed, nSerialisedUnlike,
                nRoundTripsExact);
    // Gives 0 when the five difference counts are all zero. Dumps that failed in the writer
    // before, and packets that did not come back exactly, do not change the result.
    return nHandDiffs == 0 && nTextDiffs == 0 && nLoadDiffs == 0 && nOneSided == 0 && nSerialisedUnlike == 0 ? 0
                                                                                                              : 1;
}

} // namespace

int main(int argc, char** argv)
{
    // An argument that is not a number becomes 0 in strtol, so no random packets are made and the
    // hand texts alone are run.
    const long nPackets = argc > 1 ? std::strtol(argv[1], nullptr, 10) : 20000;
    const unsigned int nSeed = argc > 2 ? static_cast<unsigned int>(std::strtoul(argv[2], nullptr, 10)) : 144u;
    // The factory pool comes up before the XML engine and goes down after it; the end of main
    // takes the steps in reverse.
    ZelkQuor::LibraryLoaderPool::Initialize();
    XMLDataWrapper::InitializeXMLEngine();
    // Starts as a failure, so a run ended by an exception exits with 1.
    int nExit = 1;
    try
    {
        // The packets, wrappers and documents are locals of Run and the functions it calls, so
        // they are gone before the engine is shut down below. Catching the exception here also
        // makes sure that the shutdown is reached.
        nExit = Run(nPackets, nSeed);
    }
    catch (...)
    {
        std::printf("the run ended on an exception\n");
    }
    XMLDataWrapper::UnloadSchemaTemplates();
    XMLDataWrapper::UnloadDocumentManager();
    XMLDataWrapper::TerminateXMLEngine();
    ZelkQuor::LibraryLoaderPool::Free();
    return nExit;
}
