// ClearedLists: the lists an upload has cleared, each as its state and trigger names.
//
// Asked once for every list of a table as the upload runs; a set of strings made a text and
// a node for each, most of what a list's clear cost when nothing was to be deleted. Here the
// names are copied into one growing text and found again through a table of places by
// their hash, so a list costs no allocation of its own. One thread at a time.
#pragma once

#include <cstring>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class ClearedLists
{
public:
    // True when the list of szState and szTrigger was not in the set; it is in it after.
    bool Insert(const char* szState, const char* szTrigger)
    {
        const std::string_view state(szState, std::strlen(szState));
        const std::string_view trigger(szTrigger, std::strlen(szTrigger));
        const size_t nHash = Hash(state, trigger);
        if ((m_nCount + 1) * 2 > m_slots.size())
            Grow();
        const size_t nMask = m_slots.size() - 1;
        for (size_t i = nHash & nMask;; i = (i + 1) & nMask)
        {
            Slot& slot = m_slots[i];
            if (slot.nAt == 0)
            {
                slot.nHash = nHash;
                slot.nAt = m_strNames.size() + 1;
                m_strNames.append(state.data(), state.size()).push_back('\0');
                m_strNames.append(trigger.data(), trigger.size()).push_back('\0');
                ++m_nCount;
                return true;
            }
            if (slot.nHash == nHash && Same(slot.nAt - 1, state, trigger))
                return false;
        }
    }

    void Clear()
    {
        m_strNames.clear();
        m_slots.clear();
        m_nCount = 0;
    }

private:
    // A place of the table: the list's hash, and where its names begin in m_strNames plus
    // one (0: a free place).
    struct Slot
    {
        size_t nHash = 0;
        size_t nAt = 0;
    };

    static size_t Hash(std::string_view state, std::string_view trigger)
    {
        const size_t nState = std::hash<std::string_view>()(state);
        const size_t nTrigger = std::hash<std::string_view>()(trigger);
        return nState ^ (nTrigger + 0x9e3779b97f4a7c15ULL + (nState << 6) + (nState >> 2));
    }

    // Whether the names at nAt are state and trigger, each ended by its zero.
    bool Same(size_t nAt, std::string_view state, std::string_view trigger) const
    {
        const size_t nTrigger = nAt + state.size() + 1;
        return nTrigger + trigger.size() < m_strNames.size() && m_strNames.compare(nAt, state.size(), state) == 0 &&
               m_strNames[nAt + state.size()] == '\0' && m_strNames.compare(nTrigger, trigger.size(), trigger) == 0 &&
               m_strNames[nTrigger + trigger.size()] == '\0';
    }

    // Twice the places (at least 64), the lists placed again by their hashes.
    void Grow()
    {
        std::vector<Slot> old;
        old.swap(m_slots);
        m_slots.resize(old.empty() ? 64 : old.size() * 2);
        const size_t nMask = m_slots.size() - 1;
        for (const Slot& slot : old)
        {
            if (slot.nAt == 0)
                continue;
            size_t i = slot.nHash & nMask;
            while (m_slots[i].nAt != 0)
                i = (i + 1) & nMask;
            m_slots[i] = slot;
        }
    }

    std::string m_strNames;
    std::vector<Slot> m_slots;
    size_t m_nCount = 0;
};
