// Reaches up to Xml/, Containers/ and Packets/: the list carries documents, containers and
// packets by pointer and clones or deletes the ones it owns.
#include "ParameterList.h"

#include <cstring>
#include <utility>

#include "EventPacket.h"
#include "ThreadCancel.h"
#include "TypedDataContainer.h"
#include "XMLDataWrapper.h"

namespace
{

// Room for one more element. The room doubles when full, so n adds move each element a
// constant number of times on average; reserving exactly one more moved every element on
// every add.
template <class Items>
void ReserveOneMore(Items& vItems)
{
    if (vItems.size() == vItems.capacity())
        vItems.reserve(vItems.capacity() < 4 ? 4 : vItems.capacity() * 2);
}


// A zeroed buffer of nSize + 1 bytes holding at most nSize characters of szText.
char* NewFixedCharBuffer(const char* szText, int nSize)
{
    char* pBuffer = new char[static_cast<size_t>(nSize) + 1];
    std::memset(pBuffer, 0, static_cast<size_t>(nSize) + 1);
    if (szText != nullptr)
        std::strncpy(pBuffer, szText, static_cast<size_t>(nSize));
    return pBuffer;
}

// nLen bytes and one spare byte.
char* NewByteBuffer(const char* pBytes, int nLen)
{
    char* pBuffer = new char[static_cast<size_t>(nLen) + 1];
    std::memcpy(pBuffer, pBytes, static_cast<size_t>(nLen));
    pBuffer[nLen] = 0;
    return pBuffer;
}

// Deletes the object that an entry owns, through its virtual destructor.
void DeleteOwnedObject(ParameterList::ParameterDataType& entry)
{
    if (!entry.RequiresDelete)
        return;
    switch (entry.dcType)
    {
    case ParameterList::dcEventPtr:
        delete entry.pEvt;
        entry.pEvt = nullptr;
        break;
    case ParameterList::dcTypdeDCPtr:
        delete entry.pTDC;
        entry.pTDC = nullptr;
        break;
    case ParameterList::dcXMLDataPtr:
        delete entry.pXMLData;
        entry.pXMLData = nullptr;
        break;
    default:
        break;
    }
}

} // namespace

// ---- ParameterDataType ----

ParameterList::ParameterDataType::ParameterDataType()
    : dcType(dcUnknown), RequiresDelete(false), lValue(0), bValue(false), iValue(0), dValue(0.0),
      cValue(0), tcValue(nullptr), chBuffer(nullptr), pXMLData(nullptr), pEvt(nullptr), pTDC(nullptr),
      FixedLen(0), ListIndex(0)
{
}

ParameterList::ParameterDataType::ParameterDataType(const char* szName)
    : ElementName(szName), dcType(dcUnknown), RequiresDelete(false), lValue(0), bValue(false), iValue(0), dValue(0.0),
      cValue(0), tcValue(nullptr), chBuffer(nullptr), pXMLData(nullptr), pEvt(nullptr), pTDC(nullptr), FixedLen(0),
      ListIndex(0)
{
}

ParameterList::ParameterDataType::ParameterDataType(const ParameterDataType& src)
    : ElementName(src.ElementName), dcType(src.dcType), strValue(src.strValue),
      RequiresDelete(src.RequiresDelete), lValue(src.lValue), bValue(src.bValue), iValue(src.iValue),
      dValue(src.dValue), cValue(src.cValue), tcValue(nullptr), chBuffer(nullptr),
      pXMLData(src.pXMLData), pEvt(src.pEvt), pTDC(src.pTDC), FixedLen(src.FixedLen),
      ListIndex(src.ListIndex)
{
    if (FixedLen <= 0)
        return;
    if (dcType == dcFixedChar)
        tcValue = NewFixedCharBuffer(src.tcValue, FixedLen);
    else if (dcType == dcCharBuff && src.chBuffer != nullptr)
        chBuffer = NewByteBuffer(src.chBuffer, FixedLen);
}

// Member by member; the source is left as a new entry would be, owning no buffer.
ParameterList::ParameterDataType::ParameterDataType(ParameterDataType&& src) noexcept
    : ElementName(std::move(src.ElementName)), dcType(src.dcType), strValue(std::move(src.strValue)),
      RequiresDelete(src.RequiresDelete), lValue(src.lValue), bValue(src.bValue), iValue(src.iValue),
      dValue(src.dValue), cValue(src.cValue), tcValue(src.tcValue), chBuffer(src.chBuffer),
      pXMLData(src.pXMLData), pEvt(src.pEvt), pTDC(src.pTDC), FixedLen(src.FixedLen), ListIndex(src.ListIndex)
{
    src.ElementName.clear();
    src.dcType = dcUnknown;
    src.strValue.clear();
    src.RequiresDelete = false;
    src.lValue = 0;
    src.bValue = false;
    src.iValue = 0;
    src.dValue = 0.0;
    src.cValue = 0;
    src.tcValue = nullptr;
    src.chBuffer = nullptr;
    src.pXMLData = nullptr;
    src.pEvt = nullptr;
    src.pTDC = nullptr;
    src.FixedLen = 0;
    src.ListIndex = 0;
}

ParameterList::ParameterDataType& ParameterList::ParameterDataType::operator=(const ParameterDataType& src)
{
    if (this != &src)
    {
        ParameterDataType copy(src);
        Swap(copy);
    }
    return *this;
}

ParameterList::ParameterDataType& ParameterList::ParameterDataType::operator=(ParameterDataType&& src) noexcept
{
    if (this != &src)
    {
        ParameterDataType emptied(std::move(src));
        Swap(emptied);
    }
    return *this;
}

ParameterList::ParameterDataType::~ParameterDataType()
{
    FreeBuffers();
}

void ParameterList::ParameterDataType::Swap(ParameterDataType& other) noexcept
{
    ElementName.swap(other.ElementName);
    std::swap(dcType, other.dcType);
    strValue.swap(other.strValue);
    std::swap(RequiresDelete, other.RequiresDelete);
    std::swap(lValue, other.lValue);
    std::swap(bValue, other.bValue);
    std::swap(iValue, other.iValue);
    std::swap(dValue, other.dValue);
    std::swap(cValue, other.cValue);
    std::swap(tcValue, other.tcValue);
    std::swap(chBuffer, other.chBuffer);
    std::swap(pXMLData, other.pXMLData);
    std::swap(pEvt, other.pEvt);
    std::swap(pTDC, other.pTDC);
    std::swap(FixedLen, other.FixedLen);
    std::swap(ListIndex, other.ListIndex);
}

// The buffers are always the entry's own, so a set pointer is freed whatever FixedLen
// says: a buffer shrunk to length 0 by ResetCharBuffer is still held.
void ParameterList::ParameterDataType::FreeBuffers() noexcept
{
    delete[] tcValue;
    tcValue = nullptr;
    delete[] chBuffer;
    chBuffer = nullptr;
}

// ---- EntryArray ----

ParameterList::EntryArray::~EntryArray()
{
    Reset();
}

void ParameterList::EntryArray::reserve(size_t nCapacity)
{
    if (nCapacity <= m_nCapacity)
        return;
    ParameterDataType* pBlock = static_cast<ParameterDataType*>(::operator new(nCapacity * sizeof(ParameterDataType)));
    for (size_t i = 0; i < m_nSize; ++i)
    {
        ::new (static_cast<void*>(pBlock + i)) ParameterDataType(std::move(m_pEntries[i]));
        m_pEntries[i].ParameterDataType::~ParameterDataType();
    }
    if (OnHeap())
        ::operator delete(m_pEntries);
    m_pEntries = pBlock;
    m_nCapacity = static_cast<uint32_t>(nCapacity);
}

void ParameterList::EntryArray::pop_back() noexcept
{
    --m_nSize;
    // Every entry is a ParameterDataType itself: no call through the table.
    m_pEntries[m_nSize].ParameterDataType::~ParameterDataType();
}

void ParameterList::EntryArray::clear() noexcept
{
    while (m_nSize > 0)
        pop_back();
}

void ParameterList::EntryArray::Reset() noexcept
{
    clear();
    if (OnHeap())
        ::operator delete(m_pEntries);
    m_pEntries = m_pRoom;
    m_nCapacity = m_nRoom;
}

void ParameterList::EntryArray::UseRoom(ParameterDataType* pRoom, size_t nRoom) noexcept
{
    if (m_nSize != 0 || OnHeap() || pRoom == nullptr)
        return;
    m_pRoom = pRoom;
    m_nRoom = static_cast<uint32_t>(nRoom);
    m_pEntries = pRoom;
    m_nCapacity = m_nRoom;
}

void ParameterList::EntryArray::TakeFrom(EntryArray& other)
{
    if (this == &other)
        return;
    Reset();
    if (other.OnHeap())
    {
        // The block moves; this array's room stays its own, unused until it is emptied.
        m_pEntries = other.m_pEntries;
        m_nSize = other.m_nSize;
        m_nCapacity = other.m_nCapacity;
        other.m_pEntries = other.m_pRoom;
        other.m_nSize = 0;
        other.m_nCapacity = other.m_nRoom;
        return;
    }
    reserve(other.m_nSize);
    for (size_t i = 0; i < other.m_nSize; ++i)
    {
        ::new (static_cast<void*>(m_pEntries + i)) ParameterDataType(std::move(other.m_pEntries[i]));
        ++m_nSize;
    }
    other.clear();
}

// ---- ParameterList ----

ParameterList::ParameterList()
{
}

ParameterList::ParameterList(const ParameterList& src)
{
    m_DataList.reserve(src.m_DataList.size());
    for (const ParameterDataType& entry : src.m_DataList)
        Add(&entry, false);
    m_DataListNames = src.m_DataListNames;
}

ParameterList& ParameterList::operator=(const ParameterList& src)
{
    if (this != &src)
    {
        ParameterList copy(src);
        Clear();
        // The copy's entries are in a block of its own (it has no room): taking them cannot
        // fail. A list given room keeps it.
        m_DataList.TakeFrom(copy.m_DataList);
        m_DataListNames.swap(copy.m_DataListNames);
        m_XMLList.swap(copy.m_XMLList);
    }
    return *this;
}

ParameterList::~ParameterList()
{
    Clear();
}

// Room for one more entry, and for its name in the data list's names where bDataList puts it
// there: then strListName is the name's copy for that list and the answer is true.
bool ParameterList::ReserveForEntry(const char* szName, bool bDataList, zelkString& strListName)
{
    ReserveOneMore(m_DataList);
    if (!bDataList || szName == nullptr || *szName == 0)
        return false;
    ReserveOneMore(m_DataListNames);
    strListName = szName;
    return true;
}

// Room is reserved first, so that nothing is stored unless everything can be.
void ParameterList::StoreEntry(ParameterDataType&& entry, bool bDataList)
{
    zelkString strName;
    const bool bNameInDataList = ReserveForEntry(entry.ElementName.c_str(), bDataList, strName);
    entry.ListIndex = static_cast<int>(m_DataList.size());
    if (bNameInDataList)
        m_DataListNames.push_back(std::move(strName));
    m_DataList.push_back(std::move(entry));
}

void ParameterList::Add(const void* vData, ParameterDataEnum newType, const char* szName, bool bDataList)
{
    if (vData == nullptr)
        return;
    switch (newType)
    {
    case dcString:
        Add(*static_cast<const zelkString*>(vData), szName, bDataList);
        return;
    case dcLong:
    case dcBool:
    case dcInt:
    case dcDouble:
    case dcChar:
        break;
    default:
        return;
    }
    // Made in its place: a scalar's entry is neither built aside nor moved in.
    ParameterDataType& entry = EmplaceEntry(szName, bDataList);
    entry.dcType = newType;
    switch (newType)
    {
    case dcLong:
        entry.lValue = *static_cast<const LONG*>(vData);
        break;
    case dcBool:
        entry.bValue = *static_cast<const bool*>(vData);
        break;
    case dcInt:
        entry.iValue = *static_cast<const int*>(vData);
        break;
    case dcDouble:
        entry.dValue = *static_cast<const double*>(vData);
        break;
    default:
        entry.cValue = *static_cast<const char*>(vData);
        break;
    }
}

void ParameterList::Add(const char* vData, ParameterDataEnum newType, const char* szName, bool bDataList)
{
    if (vData == nullptr)
        return;
    if (newType == dcChar)
        Add(static_cast<const void*>(vData), dcChar, szName, bDataList);
    else if (newType == dcString)
        Add(vData, szName, bDataList);
}

void ParameterList::Add(const char* szValue, const char* szName, bool bDataList)
{
    zelkString strValue;
    strValue = szValue;
    Add(std::move(strValue), szName, bDataList);
}

// The copy taken by value becomes the entry's text: no second copy, and the entry is made
// in its place in the list (a worker's call adds a text or two).
void ParameterList::Add(zelkString sValue, const char* szName, bool bDataList)
{
    ParameterDataType& entry = EmplaceEntry(szName, bDataList);
    entry.dcType = dcString;
    entry.strValue = std::move(sValue);
}

// As StoreEntry, with the entry copied straight into the list: nothing is stored unless all
// of it can be.
void ParameterList::CopyInPlace(const ParameterDataType& source, bool bDataList)
{
    zelkString strName;
    const bool bNameInDataList = ReserveForEntry(source.ElementName.c_str(), bDataList, strName);
    m_DataList.emplace_back(source);
    ParameterDataType& entry = m_DataList.back();
    entry.ListIndex = static_cast<int>(m_DataList.size()) - 1;
    if (entry.dcType == dcXMLDataPtr && entry.pXMLData != nullptr)
    {
        try
        {
            m_XMLList.push_back(entry.pXMLData);
        }
        catch (...)
        {
            m_DataList.pop_back();
            throw;
        }
    }
    if (bNameInDataList)
        m_DataListNames.push_back(std::move(strName));
}

// Everything that may throw comes before the list changes, as in StoreEntry; the entry is
// made last, with its name, and left to the caller to fill.
ParameterList::ParameterDataType& ParameterList::EmplaceEntry(const char* szName, bool bDataList)
{
    zelkString strListName;
    const bool bNameInDataList = ReserveForEntry(szName, bDataList, strListName);
    // Made with its name in its place: nothing is stored when the name cannot be copied.
    ParameterDataType& entry = m_DataList.emplace_back(szName);
    entry.ListIndex = static_cast<int>(m_DataList.size()) - 1;
    if (bNameInDataList)
        m_DataListNames.push_back(std::move(strListName));
    return entry;
}

void ParameterList::Add(bool bValue, const char* szName, bool bDataList)
{
    Add(&bValue, dcBool, szName, bDataList);
}

void ParameterList::Add(long lValue, const char* szName, bool bDataList)
{
    const LONG lValue32 = static_cast<LONG>(lValue);
    Add(&lValue32, dcLong, szName, bDataList);
}

void ParameterList::Add(int iValue, const char* szName, bool bDataList)
{
    Add(&iValue, dcInt, szName, bDataList);
}

void ParameterList::Add(char cValue, const char* szName, bool bDataList)
{
    Add(&cValue, dcChar, szName, bDataList);
}

void ParameterList::Add(double dValue, const char* szName, bool bDataList)
{
    Add(&dValue, dcDouble, szName, bDataList);
}

void ParameterList::Add(const char* cBufVal, int nLen, const char* szName, bool bDataList)
{
    // A negative length, or bytes promised but not given, is refused like a failed copy.
    if (nLen < 0 || (nLen > 0 && cBufVal == nullptr))
        return;
    try
    {
        ParameterDataType entry;
        entry.dcType = dcCharBuff;
        entry.ElementName = szName;
        entry.FixedLen = nLen;
        if (nLen > 0)
            entry.chBuffer = NewByteBuffer(cBufVal, nLen);
        StoreEntry(std::move(entry), bDataList);
    }
    catch (...)
    {
        ThreadCancel::PassOn();
    }
}

void ParameterList::AddFixedChar(const char* chVal, int nSize, const char* szName)
{
    if (nSize <= 0)
        return;
    try
    {
        ParameterDataType entry;
        entry.dcType = dcFixedChar;
        entry.ElementName = szName;
        entry.FixedLen = nSize;
        entry.tcValue = NewFixedCharBuffer(chVal, nSize);
        StoreEntry(std::move(entry), false);
    }
    catch (...)
    {
        ThreadCancel::PassOn();
    }
}

void ParameterList::Add(XMLDataWrapper* pXML, const char* szName, bool bRequiresDelete, bool bDataList)
{
    try
    {
        m_XMLList.push_back(pXML);
        ParameterDataType* pEntry = nullptr;
        try
        {
            pEntry = &EmplaceEntry(szName, bDataList);
        }
        catch (...)
        {
            m_XMLList.pop_back();
            throw;
        }
        ParameterDataType& entry = *pEntry;
        entry.dcType = dcXMLDataPtr;
        entry.pXMLData = pXML;
        entry.RequiresDelete = bRequiresDelete;
    }
    catch (...)
    {
        ThreadCancel::PassOn();
    }
}

void ParameterList::Add(EventPacket* pEvt, const char* szName, bool bRequiresDelete, bool bDataList)
{
    try
    {
        ParameterDataType entry;
        entry.dcType = dcEventPtr;
        entry.ElementName = szName;
        entry.pEvt = pEvt;
        entry.RequiresDelete = bRequiresDelete;
        StoreEntry(std::move(entry), bDataList);
    }
    catch (...)
    {
        ThreadCancel::PassOn();
    }
}

void ParameterList::Add(TypedDataContainer* pTDC, const char* szName, bool bRequiresDelete, bool bDataList)
{
    try
    {
        ParameterDataType entry;
        entry.dcType = dcTypdeDCPtr;
        entry.ElementName = szName;
        entry.pTDC = pTDC;
        entry.RequiresDelete = bRequiresDelete;
        StoreEntry(std::move(entry), bDataList);
    }
    catch (...)
    {
        ThreadCancel::PassOn();
    }
}

void ParameterList::Add(const ParameterDataType* pData, bool bDataList)
{
    if (pData == nullptr)
        return;
    try
    {
        // An entry that owns nothing is copied in its place, unless it lies in this list,
        // which making room may move.
        const bool bInThisList =
            !m_DataList.empty() && pData >= &m_DataList.front() && pData <= &m_DataList.back();
        if (!pData->RequiresDelete && !bInThisList)
        {
            CopyInPlace(*pData, bDataList);
            return;
        }
        // pData may point into this list: everything is read from it before storing.
        ParameterDataType entry(*pData);
        if (pData->RequiresDelete)
        {
            switch (pData->dcType)
            {
            case dcEventPtr:
                entry.pEvt = pData->pEvt != nullptr ? pData->pEvt->ClonePacket() : nullptr;
                break;
            case dcTypdeDCPtr:
                entry.pTDC = (pData->pTDC != nullptr && pData->pTDC->Valid()) ? pData->pTDC->Clone() : nullptr;
                break;
            case dcXMLDataPtr:
                entry.pXMLData =
                    (pData->pXMLData != nullptr && pData->pXMLData->Loaded()) ? pData->pXMLData->Clone() : nullptr;
                break;
            default:
                break;
            }
        }
        bool bInXMLList = false;
        try
        {
            if (entry.dcType == dcXMLDataPtr && entry.pXMLData != nullptr)
            {
                m_XMLList.push_back(entry.pXMLData);
                bInXMLList = true;
            }
            StoreEntry(std::move(entry), bDataList);
        }
        catch (...)
        {
            // The clone was made for this list only: it must not outlive a failed add.
            if (bInXMLList)
                m_XMLList.pop_back();
            DeleteOwnedObject(entry);
            throw;
        }
    }
    catch (...)
    {
        ThreadCancel::PassOn();
    }
}

unsigned int ParameterList::size() const
{
    return static_cast<unsigned int>(m_DataList.size());
}

ParameterList::ParameterDataType* ParameterList::ItemData(unsigned int nIndex)
{
    if (nIndex >= m_DataList.size())
        return nullptr;
    return &m_DataList[nIndex];
}

ParameterList::ParameterDataType* ParameterList::operator[](unsigned int nIndex)
{
    return ItemData(nIndex);
}

ParameterList::ParameterDataType* ParameterList::ItemDataByName(const char* szName)
{
    const char* szWanted = szName != nullptr ? szName : "";
    // The length once, then only names of that length compared.
    const size_t nWanted = std::strlen(szWanted);
    for (ParameterDataType& entry : m_DataList)
    {
        if (entry.ElementName.size() == nWanted && std::memcmp(entry.ElementName.data(), szWanted, nWanted) == 0)
            return &entry;
    }
    return nullptr;
}

int ParameterList::DataListSize() const
{
    return static_cast<int>(m_DataListNames.size());
}

ParameterList::ParameterDataType* ParameterList::DataListItem(int nIndex)
{
    if (nIndex < 0 || nIndex >= DataListSize())
        return nullptr;
    return ItemDataByName(m_DataListNames[static_cast<size_t>(nIndex)].c_str());
}

void ParameterList::ResetCharBuffer(const char* szName, const char* cBufVal, int nLen)
{
    ParameterDataType* pEntry = ItemDataByName(szName);
    if (pEntry == nullptr || pEntry->dcType != dcCharBuff)
        return;
    if (nLen < 0 || (nLen > 0 && cBufVal == nullptr))
        return;
    if (nLen > pEntry->FixedLen || pEntry->chBuffer == nullptr)
    {
        char* pNew = new char[static_cast<size_t>(nLen) + 1];
        delete[] pEntry->chBuffer;
        pEntry->chBuffer = pNew;
    }
    if (nLen > 0)
        std::memcpy(pEntry->chBuffer, cBufVal, static_cast<size_t>(nLen));
    pEntry->chBuffer[nLen] = 0;
    pEntry->FixedLen = nLen;
}

void ParameterList::ResetFixedLengthChar(const char* szName, const char* chVal)
{
    ParameterDataType* pEntry = ItemDataByName(szName);
    if (pEntry == nullptr || pEntry->dcType != dcFixedChar || pEntry->tcValue == nullptr || pEntry->FixedLen <= 0)
        return;
    // The buffer has one byte beyond FixedLen, so a full-length text keeps its terminator.
    std::memset(pEntry->tcValue, 0, static_cast<size_t>(pEntry->FixedLen) + 1);
    if (chVal != nullptr)
        std::strncpy(pEntry->tcValue, chVal, static_cast<size_t>(pEntry->FixedLen));
}

void ParameterList::Clear()
{
    // Most lists end empty: a request's lists that took nothing, a packet without properties.
    if (m_DataList.empty() && m_DataListNames.empty() && m_XMLList.empty())
        return;
    for (ParameterDataType& entry : m_DataList)
    {
        if (entry.dcType == dcUnknown)
            continue;
        try
        {
            DeleteOwnedObject(entry);
        }
        catch (...)
        {
            ThreadCancel::PassOn();
        }
    }
    m_DataList.clear();
    m_DataListNames.clear();
    m_XMLList.clear();
}

bool ParameterList::GetXMLDataList(std::vector<XMLDataWrapper*>& xmlList)
{
    xmlList = m_XMLList;
    return !xmlList.empty();
}
