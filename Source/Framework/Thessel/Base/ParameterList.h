// The typed name/value bag handed from part to part: worker arguments, packet properties,
// transform parameters, INI sections and error lists. An entry holds a copy of a text,
// number or byte buffer, or a pointer to a wrapper, packet or container that the list
// owns only when asked to.
//
// A list has no lock: one thread at a time. Owners that share a list between threads
// guard it with their own lock.
#pragma once

#include <cstddef>
#include <cstdint>
#include <new>
#include <utility>
#include <vector>

#include "WinTypes.h"
#include "ZelkString.h"

class XMLDataWrapper;
class EventPacket;
class TypedDataContainer;

class ParameterList
{
public:
    enum ParameterDataEnum
    {
        dcUnknown = -1,
        dcString = 0,
        dcLong = 1,
        dcBool = 2,
        dcInt = 3,
        dcDouble = 4,
        dcChar = 5,
        dcCharBuff = 6,
        dcFixedChar = 7,
        dcXMLDataPtr = 8,
        dcEventPtr = 9,
        dcTypdeDCPtr = 10
    };

    // One entry. Copies get their own byte buffers but share the pointed-to objects;
    // only ParameterList::Clear deletes those, and only when RequiresDelete is set.
    struct ParameterDataType
    {
        ParameterDataType();
        // A new entry as above, named szName (null reads as empty).
        explicit ParameterDataType(const char* szName);
        ParameterDataType(const ParameterDataType& src);
        ParameterDataType(ParameterDataType&& src) noexcept;
        ParameterDataType& operator=(const ParameterDataType& src);
        ParameterDataType& operator=(ParameterDataType&& src) noexcept;
        virtual ~ParameterDataType();

        zelkString ElementName;
        ParameterDataEnum dcType;
        zelkString strValue;
        bool RequiresDelete;
        LONG lValue;
        bool bValue;
        int iValue;
        double dValue;
        char cValue;
        // dcFixedChar: own zero-terminated buffer of FixedLen + 1 bytes.
        char* tcValue;
        // dcCharBuff: own buffer of FixedLen bytes (one spare byte), not terminated.
        char* chBuffer;
        XMLDataWrapper* pXMLData;
        EventPacket* pEvt;
        TypedDataContainer* pTDC;
        int FixedLen;
        int ListIndex;

    private:
        void Swap(ParameterDataType& other) noexcept;
        void FreeBuffers() noexcept;
    };

    ParameterList();
    // Deep: owned objects are cloned as the entry form of Add clones them.
    ParameterList(const ParameterList& src);
    ParameterList& operator=(const ParameterList& src);
    virtual ~ParameterList();

    // Copies the value vData points at, read as newType: a zelkString, a 32-bit LONG, a
    // bool, an int, a double or a char. Other kinds, or a null vData, add nothing. The
    // caller keeps vData.
    void Add(const void* vData, ParameterDataEnum newType, const char* szName, bool bDataList = false);
    // The same for a char pointer, so that Add(&ch, dcChar, ...) is never taken for the
    // byte-buffer form below: dcChar reads one char, dcString a zero-terminated text, any
    // other kind adds nothing.
    void Add(const char* vData, ParameterDataEnum newType, const char* szName, bool bDataList = false);

    void Add(const char* szValue, const char* szName, bool bDataList = false);
    void Add(zelkString sValue, const char* szName, bool bDataList = false);
    void Add(bool bValue, const char* szName, bool bDataList = false);
    // Stored as a 32-bit value, as on the lane computer.
    void Add(long lValue, const char* szName, bool bDataList = false);
    void Add(int iValue, const char* szName, bool bDataList = false);
    void Add(char cValue, const char* szName, bool bDataList = false);
    void Add(double dValue, const char* szName, bool bDataList = false);

    // Copies nLen bytes; the caller keeps cBufVal.
    void Add(const char* cBufVal, int nLen, const char* szName, bool bDataList = false);

    // The list owns pXML, pEvt or pTDC when bRequiresDelete is set and deletes it in
    // Clear; otherwise the caller keeps the object alive while the entry is read.
    void Add(XMLDataWrapper* pXML, const char* szName, bool bRequiresDelete = false, bool bDataList = false);
    void Add(EventPacket* pEvt, const char* szName, bool bRequiresDelete = false, bool bDataList = false);
    void Add(TypedDataContainer* pTDC, const char* szName, bool bRequiresDelete = false, bool bDataList = false);

    // Copies the entry; an object that the entry owns is cloned for this list, which then
    // owns the clone. The caller keeps pData.
    void Add(const ParameterDataType* pData, bool bDataList = false);

    // A text in a zeroed buffer of nSize characters; never enters the data list.
    void AddFixedChar(const char* chVal, int nSize, const char* szName);

    unsigned int size() const;
    // The entry at the position, or null. The list owns it; valid until the next Add,
    // Clear or the list's end.
    ParameterDataType* ItemData(unsigned int nIndex);
    ParameterDataType* operator[](unsigned int nIndex);
    // The first entry of that name, or null; owned by the list as for ItemData.
    ParameterDataType* ItemDataByName(const char* szName);

    int DataListSize() const;
    // The first entry named by the nIndex-th data-list name, or null; owned by the list.
    ParameterDataType* DataListItem(int nIndex);

    // Replace the bytes of a dcCharBuff entry or the text of a dcFixedChar entry; an
    // unknown name or an entry of another kind is left alone. The caller keeps the source.
    void ResetCharBuffer(const char* szName, const char* cBufVal, int nLen);
    void ResetFixedLengthChar(const char* szName, const char* chVal);

    // Deletes the owned objects, then empties the list.
    void Clear();

    // Replaces xmlList with the wrapper pointers this list was given; true when there is at
    // least one. The pointers stay owned as their entries say.
    bool GetXMLDataList(std::vector<XMLDataWrapper*>& xmlList);

    // Room for the first N entries of a list, kept by the list's owner beside it: a list
    // given room (UseRoom) holds that many entries there before it needs a block of its
    // own, which matters where a list is filled on one thread and let go of on another (a
    // request's values, its answer's properties). A list holds none in itself: every
    // packet carries a property list, room in each made every packet larger, and a stream
    // of packets made on one thread and let go of on another gave that much more memory
    // back to the system and faulted it in again.
    template <size_t N>
    struct Room
    {
        alignas(ParameterDataType) unsigned char bytes[N * sizeof(ParameterDataType)];
    };
    // The list keeps its first entries in room from now on; room must outlive the list's
    // entries. Only for a list that is empty and holds no block: otherwise nothing changes.
    template <size_t N>
    void UseRoom(Room<N>& room) noexcept
    {
        m_DataList.UseRoom(reinterpret_cast<ParameterDataType*>(room.bytes), N);
    }

protected:
    // The entries in one growable array, its first room the owner's where it gave some.
    class EntryArray
    {
    public:
        EntryArray() noexcept : m_pEntries(nullptr), m_pRoom(nullptr), m_nSize(0), m_nCapacity(0), m_nRoom(0) {}
        ~EntryArray();
        EntryArray(const EntryArray&) = delete;
        EntryArray& operator=(const EntryArray&) = delete;

        size_t size() const { return m_nSize; }
        size_t capacity() const { return m_nCapacity; }
        bool empty() const { return m_nSize == 0; }
        ParameterDataType* begin() { return m_pEntries; }
        ParameterDataType* end() { return m_pEntries + m_nSize; }
        const ParameterDataType* begin() const { return m_pEntries; }
        const ParameterDataType* end() const { return m_pEntries + m_nSize; }
        ParameterDataType& operator[](size_t nIndex) { return m_pEntries[nIndex]; }
        ParameterDataType& front() { return m_pEntries[0]; }
        ParameterDataType& back() { return m_pEntries[m_nSize - 1]; }

        // Room for nCapacity entries; the entries move (never copied) when the room changes.
        void reserve(size_t nCapacity);
        // A new entry at the end, made from the arguments; the list is unchanged when making
        // it throws.
        template <class... Args>
        ParameterDataType& emplace_back(Args&&... args);
        void push_back(ParameterDataType&& entry) { emplace_back(std::move(entry)); }
        void pop_back() noexcept;
        void clear() noexcept;
        // From now on the first nRoom entries are kept at pRoom; only while empty and
        // without a block (nothing changes otherwise).
        void UseRoom(ParameterDataType* pRoom, size_t nRoom) noexcept;
        // Destroys this array's entries, then takes every entry of other (other's block, or
        // its entries moved out of its room, into this array's room when they fit), leaving
        // other empty, in its room. Throws only where other's entries must be moved into a
        // block this array makes for them, and then other keeps them.
        void TakeFrom(EntryArray& other);

    private:
        bool InRoom() const noexcept { return m_pRoom != nullptr && m_pEntries == m_pRoom; }
        bool OnHeap() const noexcept { return m_pEntries != nullptr && m_pEntries != m_pRoom; }
        // Destroys the entries and gives a block back; the array is empty, in its room.
        void Reset() noexcept;

        // Counts of 32 bits: a packet, which holds a list, stays in the allocator's size
        // class of one without room.
        ParameterDataType* m_pEntries;
        ParameterDataType* m_pRoom; // the owner's room, or none
        uint32_t m_nSize;
        uint32_t m_nCapacity;
        uint32_t m_nRoom;
    };

    EntryArray m_DataList;
    std::vector<zelkString> m_DataListNames;
    std::vector<XMLDataWrapper*> m_XMLList;

private:
    bool ReserveForEntry(const char* szName, bool bDataList, zelkString& strListName);
    void StoreEntry(ParameterDataType&& entry, bool bDataList);
    // A new default entry at the end, named szName; the caller fills in the rest.
    ParameterDataType& EmplaceEntry(const char* szName, bool bDataList);
    // A copy of source (owning nothing, and not in this list) at the end.
    void CopyInPlace(const ParameterDataType& source, bool bDataList);
};

template <class... Args>
ParameterList::ParameterDataType& ParameterList::EntryArray::emplace_back(Args&&... args)
{
    if (m_nSize == m_nCapacity)
        reserve(m_nCapacity < 4 ? 4 : m_nCapacity * 2);
    ParameterDataType* pEntry = ::new (static_cast<void*>(m_pEntries + m_nSize)) ParameterDataType(std::forward<Args>(args)...);
    ++m_nSize;
    return *pEntry;
}
