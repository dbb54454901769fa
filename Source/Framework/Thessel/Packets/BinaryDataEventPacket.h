// A block of raw bytes with a data identifier naming what the bytes are (a structure
// transformer refuses a packet without one). The packet keeps its own copy of the bytes and
// lends them out by pointer. Allocated from the EventPacket pool. Its XML form adds a
// DataIdentifier child of the root and, when there are bytes, a ContainedData child holding
// them as upper-case hexadecimal text; a document carries at most MAX_LOADED_DATA_SIZE bytes.
#pragma once

#include <vector>

#include "EventPacket.h"
#include "ParameterList.h"
#include "SupportFunc.h"
#include "WinTypes.h"
#include "ZelkString.h"

class XMLDataWrapper;

class BinaryDataEventPacket : public EventPacket
{
public:
    static constexpr const char* BINARY_DATA_PACKET_ID = "BINARY_DATA_PACKET_ID";
    // The most bytes that LoadEventPacket takes from a document.
    static constexpr LONG MAX_LOADED_DATA_SIZE = 65536;

    // Only through the ThesselFactory creators; heap as the EventPacket pool reported it.
    // The id is BINARY_DATA_PACKET_ID unless given. The texts and the nLen bytes at pData
    // stay the caller's and are copied; invalid bytes (null, nLen < 1) leave the packet empty.
    explicit BinaryDataEventPacket(HANDLE heap);
    BinaryDataEventPacket(HANDLE heap, const char* szSourceName);
    BinaryDataEventPacket(HANDLE heap, const char* szPacketId, const char* szSourceName);
    BinaryDataEventPacket(HANDLE heap, const char* szPacketId, const char* szSourceName, const BYTE* pData, LONG nLen);
    BinaryDataEventPacket(HANDLE heap, const char* szPacketId, const char* szSourceName, const BYTE* pData, LONG nLen,
                          const zelkString& sDataIdentifier);
    ~BinaryDataEventPacket() override;

    // A new BinaryDataEventPacket with the same id, source, data identifier, bytes (in an
    // array of its own) and properties, owned by the caller; null when none can be made.
    // Raises nothing. The holder's thread.
    EventPacket* ClonePacket() override;
    // The base entries, then "BinaryData" (hexadecimal text) and "DataIdentifier".
    void GetPropertiesList(ParameterList& lstProperties) override;
    // pData stays the caller's. False without bytes in the document, and when the document
    // holds more than MAX_LOADED_DATA_SIZE bytes (last error set, bytes unchanged). The
    // holder's thread.
    bool LoadEventPacket(XMLDataWrapper* pData) override;
    // A new document owned by the caller. The holder's thread.
    XMLDataWrapper* DumpEventPacket() override;

    // Replaces the bytes with a copy of the nLen bytes at pData, which stay the caller's.
    // False (bytes unchanged, last error set) for a null pointer or nLen < 1. The holder's
    // thread.
    virtual bool SetData(const BYTE* pData, LONG nLen);
    // The number of bytes; pData points at the first, or is null when there are none. The
    // bytes stay the packet's, valid until they are replaced or the packet is deleted. The
    // holder's thread.
    virtual LONG GetData(BYTE*& pData);
    // nLength bytes from nOffset: pData points at the byte at nOffset and the result is
    // nLength; null and 0 when the range does not lie within the bytes. Owned as above.
    virtual LONG GetData(BYTE*& pData, LONG nOffset, LONG nLength);
    virtual LONG GetDataSize();

    void SetDataIdentifier(const zelkString& sDataIdentifier) { m_DataIdentifier = sDataIdentifier; }
    zelkString GetDataIdentifier() const { return m_DataIdentifier; }

protected:
    zelkString m_DataIdentifier;
    std::vector<BYTE> m_data;
    SupportFunc m_support;

private:
    BinaryDataEventPacket(); // not defined: every packet has a heap
    BinaryDataEventPacket(const BinaryDataEventPacket&) = delete;
    BinaryDataEventPacket& operator=(const BinaryDataEventPacket&) = delete;
};
