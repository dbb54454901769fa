// Answers of lookups by name in a keyed list of a document (one with a change mark), kept
// with the list and its mark: an answer is used again only while the mark stays, so that an
// entry added, removed or replaced (and a list read again) is seen at the next lookup. The
// state engine asks the same few names at every event. One thread.
#pragma once

#include <cstddef>
#include <cstring>

#include "ZelkString.h"

// Nothing kept beside an answer.
struct NoKeptExtra
{
};

// Extra is kept with each answer, made anew whenever a slot takes another answer.
template <class Entry, std::size_t N = 4, class Extra = NoKeptExtra>
class KeptLookups
{
public:
    struct Slot
    {
        const void* pList = nullptr;
        unsigned long nMark = 0;
        zelkString strName;
        Entry* pEntry = nullptr;
        Extra extra;
    };

    // The entry of name in pList (null when pList is): the kept answer, or lookup(pList).
    // ppSlot (may be null) receives the answer's slot, or null when it is not kept.
    template <class List, class Name, class Lookup>
    Entry* Find(List* pList, const Name& name, Lookup lookup, Slot** ppSlot = nullptr)
    {
        if (ppSlot != nullptr)
            *ppSlot = nullptr;
        if (pList == nullptr)
            return nullptr;
        const unsigned long nMark = pList->GetChangeMark();
        const NameView view(name);
        // The slot that answered last first: a pass asks the same name several times.
        std::size_t nSlot = m_nLastHit;
        Slot* pSlot = &m_slots[nSlot];
        for (std::size_t i = 0; i < N; ++i)
        {
            if (pSlot->pList == pList && pSlot->nMark == nMark && view.Is(pSlot->strName))
            {
                m_nLastHit = nSlot;
                if (ppSlot != nullptr)
                    *ppSlot = pSlot;
                return pSlot->pEntry;
            }
            ++pSlot;
            if (++nSlot == N)
            {
                nSlot = 0;
                pSlot = m_slots;
            }
        }
        return Ask(pList, nMark, name, lookup, ppSlot);
    }

    // A slot that keeps pEntry as found in pList while its mark is still the list's, or null.
    template <class List>
    Slot* SlotOf(List* pList, const Entry* pEntry)
    {
        if (pList == nullptr)
            return nullptr;
        const unsigned long nMark = pList->GetChangeMark();
        for (Slot& slot : m_slots)
        {
            if (slot.pList == pList && slot.nMark == nMark && slot.pEntry == pEntry)
                return &slot;
        }
        return nullptr;
    }

private:
    // Find for a name no slot keeps: the list is asked, and its answer kept. Out of line, so
    // that the kept answers' path stays small where it is inlined.
    template <class List, class Name, class Lookup>
    __attribute__((noinline)) Entry* Ask(List* pList, unsigned long nMark, const Name& name, Lookup& lookup,
                                         Slot** ppSlot)
    {
        Entry* pEntry = lookup(pList);
        // An answer found while the list changed is not kept.
        if (pList->GetChangeMark() == nMark)
        {
            Slot& slot = m_slots[m_nNext];
            m_nNext = (m_nNext + 1) % N;
            slot.pList = pList;
            slot.nMark = nMark;
            slot.strName = name;
            slot.pEntry = pEntry;
            slot.extra = Extra();
            if (ppSlot != nullptr)
                *ppSlot = &slot;
        }
        return pEntry;
    }

    // A name to compare with the kept ones, its length taken once.
    struct NameView
    {
        explicit NameView(const char* szName)
            : szText(szName != nullptr ? szName : ""), nSize(std::strlen(szText))
        {
        }
        explicit NameView(const zelkString& strName) : szText(strName.c_str()), nSize(strName.size()) {}
        bool Is(const zelkString& strKept) const
        {
            return strKept.size() == nSize && std::memcmp(strKept.data(), szText, nSize) == 0;
        }
        const char* szText;
        std::size_t nSize;
    };

    Slot m_slots[N];
    std::size_t m_nNext = 0;
    std::size_t m_nLastHit = 0;
};
