// The typed name/value bag handed from part to part: worker arguments, packet properties,
// transform parameters, INI sections and error lists. An entry holds a copy of a text,
// number or byte buffer, or a pointer to a wrapper, packet or container that the list
// owns only when asked to.
//
// A list has no lock: one thread at a time. Owners that share a list between threads
// guard it with their own lock.
#pragma once

#include <cstddef>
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

protected:
    // The entries in one growable array whose first room lies in the list itself: a list of
    // one entry needs no block of its own, which matters where a list is filled on one thread
    // and let go of on another (a packet's properties, a request's values).
    class EntryArray
    {
    public:
        EntryArray() noexcept : m_pEntries(Room()), m_nSize(0), m_nCapacity(kRoomEntries) {}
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
        void swap(EntryArray& other) noexcept;

    private:
        static constexpr size_t kRoomEntries = 1;

        ParameterDataType* Room() noexcept { return reinterpret_cast<ParameterDataType*>(m_room); }
        bool InRoom() const noexcept { return m_pEntries == reinterpret_cast<const ParameterDataType*>(m_room); }
        // Moves every entry of other into this empty array, in the list's room when they fit;
        // other is left empty, in its room.
        void TakeFrom(EntryArray& other) noexcept;
        // Destroys the entries and gives a block back; the array is empty, in its room.
        void Reset() noexcept;

        ParameterDataType* m_pEntries;
        size_t m_nSize;
        size_t m_nCapacity;
        alignas(ParameterDataType) unsigned char m_room[kRoomEntries * sizeof(ParameterDataType)];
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
