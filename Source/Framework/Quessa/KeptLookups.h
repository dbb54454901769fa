// Answers of lookups by name in a keyed list of a document (one with a change mark), kept
// with the list and its mark: an answer is used again only while the mark stays, so that an
// entry added, removed or replaced (and a list read again) is seen at the next lookup. The
// state engine asks the same few names at every event. One thread.
#pragma once

#include <cstddef>
#include <cstring>
#include <string_view>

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

    // Where one asker's last answer was: an asker that puts the same question at every pass
    // (the entry group's state, say) keeps its own, so that its first probe hits whatever
    // others asked in between.
    struct Hint
    {
        std::size_t nSlot = 0;
    };

    // The entry of name in pList (null when pList is): the kept answer, or lookup(pList).
    // ppSlot (may be null) receives the answer's slot, or null when it is not kept. pHint
    // (may be null: the slot that answered any asker last) is probed first and moved to the
    // answer's slot.
    template <class List, class Name, class Lookup>
    Entry* Find(List* pList, const Name& name, Lookup lookup, Slot** ppSlot = nullptr, Hint* pHint = nullptr)
    {
        if (ppSlot != nullptr)
            *ppSlot = nullptr;
        if (pList == nullptr)
            return nullptr;
        const unsigned long nMark = pList->GetChangeMark();
        const NameView view(name);
        Hint& hint = pHint != nullptr ? *pHint : m_lastHit;
        // The slot that answered last first: a pass asks the same name several times.
        std::size_t nSlot = hint.nSlot;
        Slot* pSlot = &m_slots[nSlot];
        for (std::size_t i = 0; i < N; ++i)
        {
            if (pSlot->pList == pList && pSlot->nMark == nMark && view.Is(pSlot->strName))
            {
                hint.nSlot = nSlot;
                m_lastHit.nSlot = nSlot;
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
        return Ask(pList, nMark, name, lookup, ppSlot, hint);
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
                                         Slot** ppSlot, Hint& hint)
    {
        Entry* pEntry = lookup(pList);
        // An answer found while the list changed is not kept.
        if (pList->GetChangeMark() == nMark)
        {
            hint.nSlot = m_nNext;
            Slot& slot = m_slots[m_nNext];
            m_nNext = (m_nNext + 1) % N;
            slot.pList = pList;
            slot.nMark = nMark;
            slot.strName = NameView(name).Text();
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
        explicit NameView(std::string_view name) : szText(name.data()), nSize(name.size()) {}
        bool Is(const zelkString& strKept) const
        {
            return strKept.size() == nSize && std::memcmp(strKept.data(), szText, nSize) == 0;
        }
        zelkString Text() const { return zelkString(szText, nSize); }
        const char* szText;
        std::size_t nSize;
    };

    Slot m_slots[N];
    std::size_t m_nNext = 0;
    Hint m_lastHit;
};
