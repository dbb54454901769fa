// The kept answers of the engine's lookups by name: used again only while the list's change
// mark stays, never kept from a lookup during which the list changed, and told apart by list
// and by name.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "KeptLookups.h"

namespace
{

struct Entry
{
    int nId;
};

// A keyed list with a mark of its own; lookup counts the questions it answered.
struct FakeList
{
    unsigned long GetChangeMark() const { return nMark; }
    Entry* Lookup(const std::string& strName)
    {
        ++nAsked;
        if (bChangeWhileAsked)
            ++nMark;
        auto it = entries.find(strName);
        return it != entries.end() ? &it->second : nullptr;
    }
    unsigned long nMark = 1;
    int nAsked = 0;
    bool bChangeWhileAsked = false;
    std::map<std::string, Entry> entries;
};

Entry* Find(KeptLookups<Entry, 2>& kept, FakeList& list, const char* szName)
{
    return kept.Find(&list, szName, [&](FakeList* pList) { return pList->Lookup(szName); });
}

} // namespace

TEST(KeptLookupsTest, AnAnswerIsUsedAgainOnlyWhileTheListsMarkStays)
{
    FakeList list;
    list.entries["A"] = Entry{1};
    KeptLookups<Entry, 2> kept;
    EXPECT_EQ(1, Find(kept, list, "A")->nId);
    EXPECT_EQ(1, Find(kept, list, "A")->nId);
    EXPECT_EQ(nullptr, Find(kept, list, "B"));
    EXPECT_EQ(nullptr, Find(kept, list, "B"));
    EXPECT_EQ(2, list.nAsked);
    // Names of another length or text are other questions.
    EXPECT_EQ(nullptr, Find(kept, list, "AA"));
    EXPECT_EQ(3, list.nAsked);

    list.entries["B"] = Entry{2};
    ++list.nMark;
    EXPECT_EQ(2, Find(kept, list, "B")->nId);
    EXPECT_EQ(4, list.nAsked);

    // Another list at another address asks for itself.
    FakeList other;
    other.nMark = list.nMark;
    other.entries["B"] = Entry{3};
    EXPECT_EQ(3, Find(kept, other, "B")->nId);
    EXPECT_EQ(1, other.nAsked);
}

TEST(KeptLookupsTest, AnAnswerFoundWhileTheListChangedIsNotKept)
{
    FakeList list;
    list.entries["A"] = Entry{1};
    list.bChangeWhileAsked = true;
    KeptLookups<Entry, 2> kept;
    KeptLookups<Entry, 2>::Slot* pSlot = nullptr;
    EXPECT_EQ(1, kept.Find(&list, "A", [&](FakeList* pList) { return pList->Lookup("A"); }, &pSlot)->nId);
    EXPECT_EQ(nullptr, pSlot);
    list.bChangeWhileAsked = false;
    EXPECT_EQ(1, Find(kept, list, "A")->nId);
    EXPECT_EQ(1, Find(kept, list, "A")->nId);
    EXPECT_EQ(2, list.nAsked);
    EXPECT_NE(nullptr, kept.SlotOf(&list, &list.entries["A"]));
    ++list.nMark;
    EXPECT_EQ(nullptr, kept.SlotOf(&list, &list.entries["A"]));
}
