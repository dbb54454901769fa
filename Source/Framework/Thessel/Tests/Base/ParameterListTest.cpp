/*
 * Checks ParameterList as an ordered list of named entries of different kinds: what the Add forms
 * store or refuse, how entries are found by position, name or data list, and who frees what they
 * point at. An entry with RequiresDelete set owns its object, which the list deletes on Clear or
 * destruction and clones when the entry is copied; without the flag the pointer is shared. Byte
 * buffers and fixed-length texts belong to their entry and are copied with it. Helper classes
 * count their live instances, and the fixture compares these counts with those at the start of the
 * test, so a leak or a double delete shows as a wrong number.
 */
#include "EventPacket.h"
#include "LocalHeapDef.h"
#include "ParameterList.h"
#include "TypedDataContainer.h"
#include "XMLDataWrapper.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace
{

typedef ParameterList::ParameterDataType Entry;

// A packet that counts its live instances, so that leaks and double deletes show. It lives
// outside the packet pools: plain new and delete, and no heap handle.
class CountedPacket : public EventPacket
{
public:
    static int s_nLive;

    explicit CountedPacket(int nTag) : EventPacket(nullptr), m_nTag(nTag) { ++s_nLive; }
    // Written out because a generated copy constructor would not count the new instance, while its
    // destructor would still subtract one.
    CountedPacket(const CountedPacket& src) : EventPacket(nullptr), m_nTag(src.m_nTag) { ++s_nLive; }
    ~CountedPacket() override { --s_nLive; }

    // The two belong together: memory has to go back to the allocator it came from. The destructor
    // is virtual, so deleting through an EventPacket pointer also ends in this operator delete.
    static void* operator new(std::size_t nSize) { return ::operator new(nSize); }
    static void operator delete(void* pObj) noexcept { ::operator delete(pObj); }

    EventPacket* ClonePacket() override { return new CountedPacket(*this); }

    int m_nTag;
};
int CountedPacket::s_nLive = 0;

// A container whose validity the test chooses. Validity matters when an owning entry is copied: a
// valid container is cloned, an invalid one becomes null in the copy.
class CountedContainer : public TypedDataContainer
{
public:
    static int s_nLive;

    CountedContainer(bool bValid, int nTag) : TypedDataContainer(bValid), m_nTag(nTag) { ++s_nLive; }
    ~CountedContainer() override { --s_nLive; }

    // A copy with the same validity and tag; the caller owns it.
    TypedDataContainer* Clone() override { return new CountedContainer(Valid(), m_nTag); }

    // The container holds no document: the operations on members have nothing to do.
    zelkString GetBaseType() override { return "CountedContainer"; }
    void GetProperties(ParameterList& /*pList*/) override {}
    bool MergeDataMembers(XMLDataWrapper* /*pMergeData*/, zelkString /*sFeatureID*/) override { return false; }
    zelkString GetAttributeList() override { return zelkString(); }
    ParameterList* GetPLAttributeList() override { return new ParameterList(); }
    bool DumpMergeContents(const zelkString& /*sParentQuery*/, FullFunctionXMLDataWrapper* /*pOutput*/,
                           int /*QueryPos*/, bool /*bIncludeMergeAttributes*/) override
    {
        return false;
    }
    bool DumpMergeContentsII(xercesc::DOMNode* /*pParentNode*/, FullFunctionXMLDataWrapper* /*pOutput*/,
                             xercesc::DOMNode*& /*pPassedCurrent*/, bool /*bIncludeMergeAttributes*/) override
    {
        return false;
    }
    bool UpdateContainedData() override { return true; }
    bool PopulateDataMembers(xalanc::XalanNode* /*pNode*/) override { return false; }
    void ResetDataMembers() override {}

    int m_nTag;
};
int CountedContainer::s_nLive = 0;

// A wrapper that counts its live instances. It holds no document (made from a null node)
// and lives outside the wrapper heaps: plain new and delete.
class CountedWrapper : public XMLDataWrapper
{
public:
    static int s_nLive;

    CountedWrapper(bool bLoaded, int nTag)
        : XMLDataWrapper(GetProcessHeap(), static_cast<xercesc::DOMNode*>(nullptr)), m_bLoaded(bLoaded), m_nTag(nTag)
    {
        ++s_nLive;
    }
    ~CountedWrapper() override { --s_nLive; }

    static void* operator new(std::size_t nSize) { return ::operator new(nSize); }
    static void operator delete(void* pObj) noexcept { ::operator delete(pObj); }

    // Answers from the flag and not from a document, so a test can choose whether copying an
    // owning entry clones this wrapper or stores null.
    BOOL Loaded() override { return m_bLoaded ? TRUE : FALSE; }
    XMLDataWrapper* Clone() override { return new CountedWrapper(m_bLoaded, m_nTag); }

    bool m_bLoaded;
    int m_nTag;
};
int CountedWrapper::s_nLive = 0;

class ParameterListOwnership : public ::testing::Test
{
protected:
    // Wrappers need the XML engine, even without a document.
    static void SetUpTestSuite() { XMLDataWrapper::InitializeXMLEngine(); }
    // The engine goes last: the templates and the document manager have to be released while it is
    // still running.
    static void TearDownTestSuite()
    {
        XMLDataWrapper::UnloadSchemaTemplates();
        XMLDataWrapper::UnloadDocumentManager();
        XMLDataWrapper::TerminateXMLEngine();
    }

    void SetUp() override
    {
        // The counters are static and run on through the whole program. Working with differences
        // keeps an instance left over by one test from upsetting the next.
        m_nPacketsBefore = CountedPacket::s_nLive;
        m_nContainersBefore = CountedContainer::s_nLive;
        m_nWrappersBefore = CountedWrapper::s_nLive;
    }
    int LivePackets() const { return CountedPacket::s_nLive - m_nPacketsBefore; }
    int LiveContainers() const { return CountedContainer::s_nLive - m_nContainersBefore; }
    int LiveWrappers() const { return CountedWrapper::s_nLive - m_nWrappersBefore; }

    int m_nPacketsBefore = 0;
    int m_nContainersBefore = 0;
    int m_nWrappersBefore = 0;
};

} // namespace

// ---- Values ----

TEST(ParameterList, EveryScalarFormStoresItsKindAndValue)
{
    ParameterList list;
    const zelkString strValue("text");
    const LONG lValue = -70000;
    const bool bValue = true;
    const int iValue = 42;
    const double dValue = 2.5;
    const char cValue = 'q';
    // This form reads the pointer as the kind that is named, so the variable's type has to match:
    // a LONG for dcLong, an int for dcInt.
    list.Add(&strValue, ParameterList::dcString, "gString");
    list.Add(&lValue, ParameterList::dcLong, "gLong");
    list.Add(&bValue, ParameterList::dcBool, "gBool");
    list.Add(&iValue, ParameterList::dcInt, "gInt");
    list.Add(&dValue, ParameterList::dcDouble, "gDouble");
    list.Add(&cValue, ParameterList::dcChar, "gChar");
    // From here on the type of the argument picks the kind, without an enum value.
    list.Add("plain", "sText");
    list.Add(zelkString("zelk"), "sZelk");
    list.Add(false, "sBool");
    list.Add(-5L, "sLong");
    list.Add(7, "sInt");
    list.Add('x', "sChar");
    list.Add(-0.125, "sDouble");

    ASSERT_EQ(13u, list.size());
    struct Expected
    {
        const char* szName;
        ParameterList::ParameterDataEnum eKind;
    };
    const Expected expected[] = {
        {"gString", ParameterList::dcString}, {"gLong", ParameterList::dcLong},   {"gBool", ParameterList::dcBool},
        {"gInt", ParameterList::dcInt},       {"gDouble", ParameterList::dcDouble}, {"gChar", ParameterList::dcChar},
        {"sText", ParameterList::dcString},   {"sZelk", ParameterList::dcString}, {"sBool", ParameterList::dcBool},
        {"sLong", ParameterList::dcLong},     {"sInt", ParameterList::dcInt},     {"sChar", ParameterList::dcChar},
        {"sDouble", ParameterList::dcDouble}};
    // Entries come back in the order they were added, 6 by pointer and 7 by value, and ListIndex
    // repeats the position. Plain values leave nothing to delete.
    for (unsigned int i = 0; i < list.size(); ++i)
    {
        const Entry* pEntry = list[i];
        ASSERT_NE(nullptr, pEntry);
        EXPECT_EQ(expected[i].szName, pEntry->ElementName);
        EXPECT_EQ(expected[i].eKind, pEntry->dcType) << expected[i].szName;
        EXPECT_EQ(static_cast<int>(i), pEntry->ListIndex);
        EXPECT_FALSE(pEntry->RequiresDelete);
    }
    EXPECT_EQ("text", list.ItemDataByName("gString")->strValue);
    EXPECT_EQ(-70000, list.ItemDataByName("gLong")->lValue);
    EXPECT_TRUE(list.ItemDataByName("gBool")->bValue);
    EXPECT_EQ(42, list.ItemDataByName("gInt")->iValue);
    EXPECT_EQ(2.5, list.ItemDataByName("gDouble")->dValue);
    EXPECT_EQ('q', list.ItemDataByName("gChar")->cValue);
    EXPECT_EQ("plain", list.ItemDataByName("sText")->strValue);
    EXPECT_EQ("zelk", list.ItemDataByName("sZelk")->strValue);
    EXPECT_FALSE(list.ItemDataByName("sBool")->bValue);
    EXPECT_EQ(-5, list.ItemDataByName("sLong")->lValue);
    EXPECT_EQ(7, list.ItemDataByName("sInt")->iValue);
    EXPECT_EQ('x', list.ItemDataByName("sChar")->cValue);
    EXPECT_EQ(-0.125, list.ItemDataByName("sDouble")->dValue);
}

// Readers tell the kind by dcType: an entry carries its own value and nothing else.
TEST(ParameterList, AnEntryCarriesOnlyTheValueOfItsKind)
{
    ParameterList list;
    list.Add("123", "Amount");
    list.Add(1, "Flag");
    const Entry* pText = list.ItemDataByName("Amount");
    // The text "123" is not converted: the numeric fields stay 0. A reader that skips dcType would
    // take this 0 for the amount.
    EXPECT_EQ(0, pText->lValue);
    EXPECT_EQ(0, pText->iValue);
    EXPECT_FALSE(pText->bValue);
    EXPECT_EQ(0.0, pText->dValue);
    EXPECT_EQ(0, pText->cValue);
    EXPECT_EQ(nullptr, pText->tcValue);
    EXPECT_EQ(nullptr, pText->chBuffer);
    EXPECT_EQ(nullptr, pText->pEvt);
    EXPECT_EQ(0, pText->FixedLen);
    const Entry* pInt = list.ItemDataByName("Flag");
    EXPECT_EQ(ParameterList::dcInt, pInt->dcType);
    EXPECT_TRUE(pInt->strValue.empty());
    EXPECT_FALSE(pInt->bValue);
}

TEST(ParameterList, LongValuesKeepThirtyTwoBitSemantics)
{
    ParameterList list;
    list.Add(static_cast<long>(INT32_MIN), "Min");
    // Wider values than the lane computer's long wrap as they would there.
    list.Add(static_cast<long>(0x100000005LL), "Wide");
    EXPECT_EQ(INT32_MIN, list.ItemDataByName("Min")->lValue);
    // 0x100000005 is 2^32 + 5, so the low 32 bits leave 5. Where long itself has 32 bits, the cast
    // has already cut it down.
    EXPECT_EQ(5, list.ItemDataByName("Wide")->lValue);
}

TEST(ParameterList, GenericAddRefusesKindsWithoutACopyableValue)
{
    ParameterList list;
    const int nValue = 1;
    // A bare value pointer carries neither the length that buffers and fixed texts need nor the
    // ownership that object pointers need, so these adds do nothing.
    const ParameterList::ParameterDataEnum refused[] = {
        ParameterList::dcUnknown,   ParameterList::dcCharBuff, ParameterList::dcFixedChar,
        ParameterList::dcXMLDataPtr, ParameterList::dcEventPtr, ParameterList::dcTypdeDCPtr};
    for (ParameterList::ParameterDataEnum eKind : refused)
        list.Add(&nValue, eKind, "Refused", true);
    // Here the kind is acceptable and only the value is missing. A refused add reaches neither the
    // list nor the data list, although the flag asks for it.
    list.Add(static_cast<const void*>(nullptr), ParameterList::dcInt, "NullValue", true);
    EXPECT_EQ(0u, list.size());
    EXPECT_EQ(0, list.DataListSize());
}

TEST(ParameterList, CharPointerWithAKindIsReadAsThatKind)
{
    ParameterList list;
    char chValue = 'z';
    // The kind is an unscoped enum and could also pass for the int length of the byte-buffer form.
    // The null chBuffer below shows that it was not taken as one.
    list.Add(&chValue, ParameterList::dcChar, "Char");
    list.Add("text", ParameterList::dcString, "Text");
    // The digits are neither parsed nor read as the bytes of an int: the add is refused, which
    // leaves two entries.
    list.Add("12", ParameterList::dcInt, "Refused");
    ASSERT_EQ(2u, list.size());
    EXPECT_EQ(ParameterList::dcChar, list[0]->dcType);
    EXPECT_EQ('z', list[0]->cValue);
    EXPECT_EQ(nullptr, list[0]->chBuffer);
    EXPECT_EQ(ParameterList::dcString, list[1]->dcType);
    EXPECT_EQ("text", list[1]->strValue);
}

// ---- Lookup and the data list ----

TEST(ParameterList, LookupByPositionAndByName)
{
    ParameterList list;
    list.Add("first", "Key");
    list.Add("second", "Key");
    list.Add("other", "key");
    // Three entries make 0 to 2 the valid positions; beyond them the result is null, not an error.
    // A name has to match whole and in case, and among duplicates the first one added wins.
    EXPECT_EQ(nullptr, list.ItemData(3));
    EXPECT_EQ(nullptr, list[100]);
    EXPECT_EQ("first", list.ItemDataByName("Key")->strValue);
    EXPECT_EQ("other", list.ItemDataByName("key")->strValue);
    EXPECT_EQ(nullptr, list.ItemDataByName("KEY"));
    EXPECT_EQ(nullptr, list.ItemDataByName("Ke"));
}

TEST(ParameterList, DataListHoldsNamedEntriesAddedWithTheFlag)
{
    ParameterList list;
    // An entry reaches the data list only with both the flag and a name. Of the six here, the
    // unnamed one, "Beta" and "Fixed" stay out, which leaves three.
    list.Add("a", "Alpha", true);
    list.Add("unnamed", "", true);
    list.Add("b", "Beta", false);
    list.Add("a2", "Alpha", true);
    list.AddFixedChar("fx", 4, "Fixed");
    list.Add(3, "Gamma", true);

    EXPECT_EQ(6u, list.size());
    ASSERT_EQ(3, list.DataListSize());
    // Both "Alpha" names lead to the first entry of that name.
    EXPECT_EQ("a", list.DataListItem(0)->strValue);
    // Position 1 came from adding "a2", but it is resolved by name, so the value of the later
    // duplicate cannot be reached through the data list.
    EXPECT_EQ("a", list.DataListItem(1)->strValue);
    EXPECT_EQ(3, list.DataListItem(2)->iValue);
    EXPECT_EQ(nullptr, list.DataListItem(-1));
    EXPECT_EQ(nullptr, list.DataListItem(3));
}

// Adding grows the list in linear time: its entries move to new room only when the room is
// full, and the room doubles, so 4,096 adds move them a dozen times, not on every add (which
// made n adds cost n squared moves).
TEST(ParameterList, EntriesMoveOnlyWhenTheRoomDoubles)
{
    const int nAdds = 4096;
    for (bool bDataList : {false, true})
    {
        SCOPED_TRACE(bDataList);
        ParameterList list;
        int nMoves = 0;
        const ParameterList::ParameterDataType* pFirst = nullptr;
        for (int i = 0; i < nAdds; ++i)
        {
            list.Add(i, "Entry", bDataList);
            // A changed address of the first entry reveals a move. The very first add counts as
            // one too, since pFirst starts as null.
            if (list.ItemData(0) != pFirst)
            {
                ++nMoves;
                pFirst = list.ItemData(0);
            }
        }
        // Room that starts at one entry and doubles up to 4096 is allocated 13 times, so 14 leaves
        // one to spare. Growing by a fixed step would go far beyond it.
        EXPECT_LE(nMoves, 14);
        ASSERT_EQ(static_cast<unsigned int>(nAdds), list.size());
        EXPECT_EQ(nAdds - 1, list.ItemData(nAdds - 1)->iValue);
        EXPECT_EQ(nAdds - 1, list.ItemData(nAdds - 1)->ListIndex);
        EXPECT_EQ(bDataList ? nAdds : 0, list.DataListSize());
    }
}

TEST(ParameterList, ClearEmptiesTheListForRefilling)
{
    ParameterList list;
    list.Add("a", "Alpha", true);
    list.Add(1, "One", true);
    list.Clear();
    EXPECT_EQ(0u, list.size());
    EXPECT_EQ(0, list.DataListSize());
    EXPECT_EQ(nullptr, list.ItemDataByName("Alpha"));

    list.Add("b", "Beta", true);
    ASSERT_EQ(1u, list.size());
    // Positions start again at 0. A name left in the data list by Clear would make item 0 look for
    // "Alpha" and find nothing.
    EXPECT_EQ(0, list[0]->ListIndex);
    EXPECT_EQ("b", list.DataListItem(0)->strValue);
}

// ---- Byte buffers and fixed-length texts ----

TEST(ParameterList, ByteBufferIsCopiedWithItsLength)
{
    ParameterList list;
    // The zero in the middle shows that the given length, not a terminator, decides how much is
    // copied. Changing the source afterwards shows that the entry has bytes of its own.
    char bytes[] = {'a', 0, 'b', 'c'};
    list.Add(bytes, 4, "Bytes", true);
    bytes[0] = 'X';
    const Entry* pEntry = list.ItemDataByName("Bytes");
    ASSERT_NE(nullptr, pEntry);
    EXPECT_EQ(ParameterList::dcCharBuff, pEntry->dcType);
    EXPECT_EQ(4, pEntry->FixedLen);
    ASSERT_NE(nullptr, pEntry->chBuffer);
    EXPECT_EQ(0, std::memcmp("a\0bc", pEntry->chBuffer, 4));
    EXPECT_EQ(1, list.DataListSize());
}

TEST(ParameterList, ByteBufferOfLengthZeroHoldsNoBuffer)
{
    ParameterList list;
    list.Add("ignored", 0, "Empty");
    // Length 0 is a valid empty buffer: the entry exists and has its kind, but chBuffer stays
    // null, so readers have to check FixedLen before they touch it.
    ASSERT_EQ(1u, list.size());
    EXPECT_EQ(ParameterList::dcCharBuff, list[0]->dcType);
    EXPECT_EQ(0, list[0]->FixedLen);
    EXPECT_EQ(nullptr, list[0]->chBuffer);
}

TEST(ParameterList, ByteBufferWithoutBytesOrWithANegativeLengthIsRefused)
{
    ParameterList list;
    // A missing source or a negative length refuses the whole add, so no entry is left with a
    // length that its buffer does not have.
    list.Add(static_cast<const char*>(nullptr), 3, "NoBytes");
    list.Add("abc", -1, "Negative");
    EXPECT_EQ(0u, list.size());
}

TEST(ParameterList, ResetCharBufferReusesOrReplacesTheBuffer)
{
    ParameterList list;
    list.Add("abcdef", 6, "Buf");
    Entry* pEntry = list.ItemDataByName("Buf");
    const char* pOriginal = pEntry->chBuffer;

    // Two bytes fit into the six already there, so the buffer stays at its address and only
    // FixedLen shrinks.
    list.ResetCharBuffer("Buf", "xy", 2);
    EXPECT_EQ(pOriginal, pEntry->chBuffer);
    EXPECT_EQ(2, pEntry->FixedLen);
    EXPECT_EQ(0, std::memcmp("xy", pEntry->chBuffer, 2));

    // Ten bytes do not fit into six, so the entry needs a larger buffer. pOriginal must not be
    // used after this call.
    list.ResetCharBuffer("Buf", "0123456789", 10);
    EXPECT_EQ(10, pEntry->FixedLen);
    EXPECT_EQ(0, std::memcmp("0123456789", pEntry->chBuffer, 10));

    // Shrunk to nothing, the buffer is still the entry's and is freed with it.
    list.ResetCharBuffer("Buf", "", 0);
    EXPECT_EQ(0, pEntry->FixedLen);
}

TEST(ParameterList, ResetCharBufferGivesABufferToAnEmptyEntry)
{
    ParameterList list;
    list.Add("", 0, "Buf");
    // The entry was added with length 0 and has no buffer to reuse, so the reset has to allocate
    // one.
    list.ResetCharBuffer("Buf", "abc", 3);
    const Entry* pEntry = list.ItemDataByName("Buf");
    ASSERT_NE(nullptr, pEntry->chBuffer);
    EXPECT_EQ(3, pEntry->FixedLen);
    EXPECT_EQ(0, std::memcmp("abc", pEntry->chBuffer, 3));
}

TEST(ParameterList, ResetsLeaveUnknownNamesAndOtherKindsAlone)
{
    ParameterList list;
    list.Add("text", "Text");
    list.AddFixedChar("ab", 4, "Fixed");
    list.Add("xyz", 3, "Buf");

    // A reset acts only on an existing entry of its own kind. Writing the 8 bytes meant for
    // "Fixed" would run past its declared size of 4, and "Text" has no buffer to write to.
    list.ResetCharBuffer("Missing", "abc", 3);
    list.ResetFixedLengthChar("Missing", "abc");
    list.ResetCharBuffer("Text", "abc", 3);
    list.ResetCharBuffer("Fixed", "abcdefgh", 8);
    list.ResetFixedLengthChar("Buf", "q");

    EXPECT_EQ(nullptr, list.ItemDataByName("Text")->chBuffer);
    EXPECT_EQ(0, list.ItemDataByName("Text")->FixedLen);
    EXPECT_EQ(4, list.ItemDataByName("Fixed")->FixedLen);
    EXPECT_STREQ("ab", list.ItemDataByName("Fixed")->tcValue);
    EXPECT_EQ(0, std::memcmp("xyz", list.ItemDataByName("Buf")->chBuffer, 3));
}

TEST(ParameterList, FixedCharHoldsItsTextInAZeroedBufferOfTheDeclaredSize)
{
    ParameterList list;
    list.AddFixedChar("ab", 8, "Fixed");
    const Entry* pEntry = list.ItemDataByName("Fixed");
    ASSERT_NE(nullptr, pEntry);
    EXPECT_EQ(ParameterList::dcFixedChar, pEntry->dcType);
    EXPECT_EQ(8, pEntry->FixedLen);
    // Nine bytes for a declared size of 8: the extra one is for the terminator. Comparing all nine
    // proves that the space behind the text is zero as well.
    const char expected[9] = {'a', 'b', 0, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(0, std::memcmp(expected, pEntry->tcValue, sizeof(expected)));
}

TEST(ParameterList, ResetFixedLengthCharZeroesThenCopies)
{
    ParameterList list;
    list.AddFixedChar("abcdef", 8, "Fixed");
    list.ResetFixedLengthChar("Fixed", "xy");
    const char* pText = list.ItemDataByName("Fixed")->tcValue;
    // Without the zeroing, the "cdef" of the longer first text would still stand behind "xy".
    const char expected[9] = {'x', 'y', 0, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(0, std::memcmp(expected, pText, sizeof(expected)));

    // A text of exactly the declared size still ends in a terminator.
    list.ResetFixedLengthChar("Fixed", "12345678");
    // pText was taken before this reset and is still valid, since a fixed text is rewritten in
    // place and not reallocated.
    EXPECT_STREQ("12345678", pText);
}

TEST(ParameterList, FixedCharTextsNeverRunPastTheirBuffer)
{
    ParameterList list;
    // Cut to the declared 4 characters, "much", with the terminator in a fifth byte. A reset cuts
    // in the same way.
    list.AddFixedChar("much too long", 4, "Fixed");
    EXPECT_STREQ("much", list.ItemDataByName("Fixed")->tcValue);
    list.ResetFixedLengthChar("Fixed", "also far too long");
    EXPECT_STREQ("also", list.ItemDataByName("Fixed")->tcValue);

    // A size of 0 or less is refused, so the list still holds one entry.
    list.AddFixedChar("x", 0, "NoSize");
    list.AddFixedChar("x", -3, "Negative");
    EXPECT_EQ(1u, list.size());
}

TEST(ParameterList, CopiedEntriesGetTheirOwnBuffers)
{
    ParameterList source;
    source.Add("bytes", 5, "Buf");
    source.AddFixedChar("fx", 6, "Fixed");
    ParameterList target;
    target.Add(source.ItemDataByName("Buf"));
    target.Add(source.ItemDataByName("Fixed"));
    // The source frees its buffers before the checks, so a copy that had only taken over the
    // pointers would now read freed memory.
    source.Clear();

    const Entry* pBuf = target.ItemDataByName("Buf");
    ASSERT_NE(nullptr, pBuf);
    EXPECT_EQ(5, pBuf->FixedLen);
    EXPECT_EQ(0, std::memcmp("bytes", pBuf->chBuffer, 5));
    const Entry* pFixed = target.ItemDataByName("Fixed");
    ASSERT_NE(nullptr, pFixed);
    EXPECT_EQ(6, pFixed->FixedLen);
    EXPECT_STREQ("fx", pFixed->tcValue);
}

TEST(ParameterList, EntryFormTakesThisListsPositionAndOptionallyTheDataList)
{
    ParameterList source;
    source.Add("s0", "Zero");
    source.Add("s1", "One");
    ParameterList target;
    target.Add("t0", "First");
    // "One" was not in the data list of its source. The flag given here decides for the target,
    // and the position is the target's own.
    target.Add(source.ItemData(1), true);
    // A null entry is ignored even with the flag set, so it leaves no name in the data list
    // either.
    target.Add(static_cast<const Entry*>(nullptr), true);
    ASSERT_EQ(2u, target.size());
    EXPECT_EQ(1, target[1]->ListIndex);
    EXPECT_EQ("s1", target[1]->strValue);
    ASSERT_EQ(1, target.DataListSize());
    EXPECT_EQ("One", target.DataListItem(0)->ElementName);
}

// The source entry lives in the list's own storage, which may move while the copy is stored.
TEST(ParameterList, AnEntryCanBeCopiedIntoItsOwnList)
{
    ParameterList list;
    list.Add("bytes", 5, "Buf");
    // Twenty adds make the list outgrow its storage several times, so the pointer passed in is
    // sure to meet a move.
    for (int i = 0; i < 20; ++i)
        list.Add(list.ItemData(0));
    ASSERT_EQ(21u, list.size());
    for (unsigned int i = 0; i < list.size(); ++i)
        EXPECT_EQ(0, std::memcmp("bytes", list[i]->chBuffer, 5)) << i;
}

// ---- Ownership of packets, containers and wrappers ----

TEST_F(ParameterListOwnership, ClearDeletesOwnedObjectsOnly)
{
    // These two are locals that the list must not delete, so they are added with the flag false or
    // left at its default.
    CountedPacket keptPacket(1);
    CountedContainer keptContainer(true, 1);
    ParameterList list;
    list.Add(new CountedPacket(2), "OwnedPacket", true);
    list.Add(&keptPacket, "KeptPacket", false);
    list.Add(new CountedContainer(true, 2), "OwnedContainer", true);
    list.Add(&keptContainer, "KeptContainer");
    // An owned null is accepted and stored. It adds nothing to the counts, and Clear has nothing
    // to delete for it.
    list.Add(static_cast<EventPacket*>(nullptr), "NullPacket", true);
    EXPECT_EQ(2, LivePackets());
    EXPECT_EQ(2, LiveContainers());

    list.Clear();
    EXPECT_EQ(1, LivePackets());
    EXPECT_EQ(1, LiveContainers());
    EXPECT_EQ(1, keptPacket.m_nTag);
    EXPECT_EQ(1, keptContainer.m_nTag);
}

TEST_F(ParameterListOwnership, DestroyingTheListDeletesOwnedObjects)
{
    {
        ParameterList list;
        // The third argument hands over ownership, the fourth asks for the data list. The
        // container below passes only the third, so the data list has one item.
        list.Add(new CountedPacket(1), "Packet", true, true);
        list.Add(new CountedContainer(false, 1), "Container", true);
        EXPECT_EQ(1, LivePackets());
        EXPECT_EQ(1, LiveContainers());
        EXPECT_EQ(1, list.DataListSize());
    }
    EXPECT_EQ(0, LivePackets());
    EXPECT_EQ(0, LiveContainers());
}

TEST_F(ParameterListOwnership, CopyingAnOwningEntryClonesTheObject)
{
    ParameterList first;
    first.Add(new CountedPacket(7), "Packet", true);
    first.Add(new CountedContainer(true, 8), "Container", true);
    ParameterList second;
    second.Add(first.ItemDataByName("Packet"));
    second.Add(first.ItemDataByName("Container"));
    EXPECT_EQ(2, LivePackets());
    EXPECT_EQ(2, LiveContainers());

    const Entry* pPacket = second.ItemDataByName("Packet");
    const Entry* pContainer = second.ItemDataByName("Container");
    // A copy owns its clone just as the source owns the original. If both owned the same object,
    // it would be deleted twice.
    EXPECT_TRUE(pPacket->RequiresDelete);
    EXPECT_TRUE(pContainer->RequiresDelete);
    EXPECT_NE(first.ItemDataByName("Packet")->pEvt, pPacket->pEvt);
    EXPECT_NE(first.ItemDataByName("Container")->pTDC, pContainer->pTDC);

    // The clones have to outlive their originals: their tags are read only after the first list
    // has deleted its own objects.
    first.Clear();
    EXPECT_EQ(1, LivePackets());
    EXPECT_EQ(1, LiveContainers());
    EXPECT_EQ(7, static_cast<CountedPacket*>(pPacket->pEvt)->m_nTag);
    EXPECT_EQ(8, static_cast<CountedContainer*>(pContainer->pTDC)->m_nTag);

    second.Clear();
    EXPECT_EQ(0, LivePackets());
    EXPECT_EQ(0, LiveContainers());
}

TEST_F(ParameterListOwnership, CopyingANonOwningEntrySharesThePointer)
{
    CountedPacket packet(3);
    CountedContainer container(true, 3);
    ParameterList first;
    first.Add(&packet, "Packet");
    first.Add(&container, "Container");
    ParameterList second;
    second.Add(first.ItemData(0));
    second.Add(first.ItemData(1));
    // Without ownership no clone is made, so both lists point at the same locals and clearing both
    // leaves each count at 1.
    EXPECT_EQ(&packet, second[0]->pEvt);
    EXPECT_EQ(&container, second[1]->pTDC);
    EXPECT_FALSE(second[0]->RequiresDelete);
    second.Clear();
    first.Clear();
    EXPECT_EQ(1, LivePackets());
    EXPECT_EQ(1, LiveContainers());
}

TEST_F(ParameterListOwnership, AnInvalidOrMissingOwnedObjectCopiesAsNull)
{
    ParameterList first;
    first.Add(new CountedContainer(false, 1), "Invalid", true);
    first.Add(static_cast<TypedDataContainer*>(nullptr), "NullContainer", true);
    first.Add(static_cast<EventPacket*>(nullptr), "NullPacket", true);
    ParameterList second;
    for (unsigned int i = 0; i < first.size(); ++i)
        second.Add(first.ItemData(i));
    // The copies keep their places even though their pointers are null, so positions still match
    // the source. The one live container is the invalid original, which the first list still owns.
    ASSERT_EQ(3u, second.size());
    EXPECT_EQ(nullptr, second[0]->pTDC);
    EXPECT_EQ(nullptr, second[1]->pTDC);
    EXPECT_EQ(nullptr, second[2]->pEvt);
    EXPECT_EQ(1, LiveContainers());
    second.Clear();
    first.Clear();
    EXPECT_EQ(0, LiveContainers());
}

TEST_F(ParameterListOwnership, CopyingAWholeListIsDeep)
{
    CountedPacket sharedPacket(9);
    ParameterList first;
    first.Add(new CountedPacket(1), "Owned", true, true);
    first.Add(&sharedPacket, "Shared", false, true);
    first.AddFixedChar("fx", 4, "Fixed");
    {
        // Copying the list follows the same rule entry by entry: the owned packet is cloned, the
        // shared pointer is kept and the fixed text gets a new buffer. That makes 3 packets: the
        // local, the original and one clone.
        ParameterList copy(first);
        ASSERT_EQ(3u, copy.size());
        EXPECT_EQ(2, copy.DataListSize());
        EXPECT_NE(first[0]->pEvt, copy[0]->pEvt);
        EXPECT_EQ(&sharedPacket, copy[1]->pEvt);
        EXPECT_NE(first[2]->tcValue, copy[2]->tcValue);
        EXPECT_EQ(3, LivePackets());

        ParameterList assigned;
        assigned.Add(new CountedPacket(2), "Replaced", true);
        // Assignment first has to give up what the target owned: "Replaced" is deleted and one
        // more clone is made, so 4 packets live, not 5.
        assigned = copy;
        EXPECT_EQ(4, LivePackets());
        EXPECT_EQ("Owned", assigned[0]->ElementName);
    }
    // Both inner lists are gone with their clones, which leaves the local and the original owned
    // by the first list.
    EXPECT_EQ(2, LivePackets());
    first.Clear();
    EXPECT_EQ(1, LivePackets());
}

// A list given room by its owner keeps its first entry there and the later ones in a block,
// a list without room all of them in a block: assigning (either kind over either) and
// growing move entries between the two, and every entry keeps its value, its own buffer and
// its owned packet, which is deleted once.
TEST_F(ParameterListOwnership, AssigningAndGrowingMoveEntriesWithTheirBuffersAndObjects)
{
    // Adds two entries per round, a byte buffer such as "b100" without its terminator and an owned
    // packet with the same number, so that a later check can tell which round an entry came from.
    const auto fill = [](ParameterList& list, int nEntries, int nTag) {
        for (int i = 0; i < nEntries; ++i)
        {
            const std::string strBytes = "b" + std::to_string(nTag + i);
            list.Add(strBytes.c_str(), static_cast<int>(strBytes.size()), "Bytes");
            list.Add(new CountedPacket(nTag + i), "Owned", true);
        }
    };
    for (int nRooms = 0; nRooms < 4; ++nRooms)
    for (int nSource : {0, 1, 3})
        for (int nTarget : {0, 1, 3})
        {
            // The two low bits of nRooms choose the room for the source and for the target, so 0
            // to 3 covers the four combinations, each with nine pairs of sizes.
            const bool bSourceRoom = (nRooms & 1) != 0;
            const bool bTargetRoom = (nRooms & 2) != 0;
            SCOPED_TRACE(std::to_string(nSource) + (bSourceRoom ? " (room)" : "") + " over " +
                         std::to_string(nTarget) + (bTargetRoom ? " (room)" : ""));
            {
                // The rooms are declared before the lists and are therefore destroyed after them.
                // A list's first entry lives in its room, so the room has to last longer than the
                // list.
                ParameterList::Room<1> sourceRoom;
                ParameterList::Room<1> targetRoom;
                ParameterList source;
                if (bSourceRoom)
                    source.UseRoom(sourceRoom);
                source.Add(7, "First");
                fill(source, nSource, 100);
                ParameterList target;
                if (bTargetRoom)
                    target.UseRoom(targetRoom);
                fill(target, nTarget, 200);
                target = source;
                // Emptying the source before the checks shows that the target depends on none of
                // its entries, buffers or packets.
                source.Clear();
                // "First" takes position 0 and each round adds two: with 3 rounds there are 7
                // entries, the buffers at 1, 3 and 5 and the packets at 2, 4 and 6.
                ASSERT_EQ(static_cast<unsigned int>(1 + 2 * nSource), target.size());
                EXPECT_EQ(7, target[0]->iValue);
                for (int i = 0; i < nSource; ++i)
                {
                    const std::string strBytes = "b" + std::to_string(100 + i);
                    const Entry* pBytes = target[static_cast<unsigned int>(1 + 2 * i)];
                    ASSERT_EQ(static_cast<int>(strBytes.size()), pBytes->FixedLen);
                    EXPECT_EQ(0, std::memcmp(strBytes.data(), pBytes->chBuffer, strBytes.size()));
                    EXPECT_EQ(100 + i, static_cast<CountedPacket*>(target[static_cast<unsigned int>(2 + 2 * i)]->pEvt)->m_nTag);
                }
                // The target's former packets went with the assignment and the source's with
                // Clear, so only the clones are left.
                EXPECT_EQ(nSource, LivePackets());
                // One more add after the assignment may need more space, and the entries have to
                // survive that move as well.
                target.Add(8, "Last");
                EXPECT_EQ(7, target[0]->iValue);
                EXPECT_EQ(8, target[target.size() - 1]->iValue);
            }
            EXPECT_EQ(0, LivePackets());
        }
}

TEST_F(ParameterListOwnership, WrappersAreDeletedOnlyWhenOwned)
{
    CountedWrapper kept(true, 1);
    {
        ParameterList list;
        list.Add(new CountedWrapper(true, 2), "Owned", true);
        list.Add(&kept, "Kept");
        EXPECT_EQ(2, LiveWrappers());
        list.Clear();
        EXPECT_EQ(1, LiveWrappers());
        // Added after Clear, this one is deleted by the list's destructor. It is not loaded, which
        // matters for copying but not for deleting.
        list.Add(new CountedWrapper(false, 3), "OwnedToTheEnd", true);
    }
    EXPECT_EQ(1, LiveWrappers());
    EXPECT_EQ(1, kept.m_nTag);
}

TEST_F(ParameterListOwnership, CopyingAnOwningWrapperEntryClonesOnlyALoadedDocument)
{
    CountedWrapper shared(true, 5);
    ParameterList first;
    first.Add(new CountedWrapper(true, 1), "Loaded", true);
    first.Add(new CountedWrapper(false, 2), "Unloaded", true);
    first.Add(&shared, "Shared");
    ParameterList second;
    for (unsigned int i = 0; i < first.size(); ++i)
        second.Add(first.ItemData(i));
    // Three originals and a single clone: the unloaded wrapper is not cloned and the shared one is
    // only pointed at.
    EXPECT_EQ(4, LiveWrappers());

    ASSERT_EQ(3u, second.size());
    XMLDataWrapper* pClone = second[0]->pXMLData;
    ASSERT_NE(nullptr, pClone);
    EXPECT_NE(first[0]->pXMLData, pClone);
    EXPECT_EQ(nullptr, second[1]->pXMLData);
    // The flag is copied even though the pointer became null, so RequiresDelete does not promise
    // that there is an object. Readers have to test the pointer too.
    EXPECT_TRUE(second[1]->RequiresDelete);
    EXPECT_EQ(&shared, second[2]->pXMLData);
    EXPECT_FALSE(second[2]->RequiresDelete);

    // The wrapper list holds what the copies really point at, nulls left out.
    std::vector<XMLDataWrapper*> wrappers;
    EXPECT_TRUE(second.GetXMLDataList(wrappers));
    EXPECT_EQ((std::vector<XMLDataWrapper*>{pClone, &shared}), wrappers);

    first.Clear();
    // What remains is the local wrapper and the clone owned by the second list. The clone's tag is
    // still readable after its original has been deleted.
    EXPECT_EQ(2, LiveWrappers());
    EXPECT_EQ(1, static_cast<CountedWrapper*>(pClone)->m_nTag);
    second.Clear();
    EXPECT_EQ(1, LiveWrappers());
}

TEST(ParameterList, WrapperPointersAreListedAsGiven)
{
    XMLDataWrapper* pNone = nullptr;
    ParameterList list;
    std::vector<XMLDataWrapper*> wrappers;
    // The result tells whether any wrapper is listed, so an empty list gives false.
    EXPECT_FALSE(list.GetXMLDataList(wrappers));

    list.Add(pNone, "Unset", true, true);
    const Entry* pEntry = list.ItemDataByName("Unset");
    ASSERT_NE(nullptr, pEntry);
    EXPECT_EQ(ParameterList::dcXMLDataPtr, pEntry->dcType);
    // Ownership is recorded as it was given, even for a null pointer.
    EXPECT_TRUE(pEntry->RequiresDelete);
    EXPECT_EQ(1, list.DataListSize());
    // The wrapper form lists even a null pointer ...
    EXPECT_TRUE(list.GetXMLDataList(wrappers));
    EXPECT_EQ(std::vector<XMLDataWrapper*>(1, nullptr), wrappers);

    // ... the entry form only a wrapper it really holds.
    ParameterList copy;
    copy.Add(pEntry);
    EXPECT_EQ(1u, copy.size());
    EXPECT_EQ(nullptr, copy[0]->pXMLData);
    EXPECT_FALSE(copy.GetXMLDataList(wrappers));
    // The vector still held the null from the call before: a call that finds nothing empties it
    // and does not leave the old contents.
    EXPECT_TRUE(wrappers.empty());

    list.Clear();
    // Clear has to empty the wrapper list together with the entries, or it would go on handing out
    // pointers of entries that no longer exist.
    EXPECT_FALSE(list.GetXMLDataList(wrappers));
}
