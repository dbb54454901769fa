// One message of the security-module board: a fixed record of 255 bytes with the board
// port, the command, the data length and up to 252 data bytes. The security-module thread
// sends such packets to the device thread that owns a board port, and device threads send
// them to the board. What the port numbers and command codes mean belongs to the link; the
// packet only carries the bytes. Allocated from the EventPacket pool.
//
// The XML form puts all 255 bytes of the record, as upper-case hexadecimal, in the text of
// the ContainedData element. A packet is used by the one thread that holds it.
#pragma once

#include <cstdint>

#include "EventPacket.h"
#include "ParameterList.h"
#include "SupportFunc.h"
#include "WinTypes.h"
#include "ZelkString.h"

class XMLDataWrapper;

class DevicePacket : public EventPacket
{
public:
    // The size of DeviceData.
    static constexpr int32_t MAX_DEVICE_DATA_LEN = 252;

#pragma pack(push, 1)
    // The board record, byte for byte as it travels: no padding, 255 bytes.
    struct DataMsgStr
    {
        uint8_t DeviceAddress; // the board port
        uint8_t DeviceCommand;
        uint8_t DataLength; // data bytes in use
        uint8_t DeviceData[MAX_DEVICE_DATA_LEN];
    };
#pragma pack(pop)

    // The size of the whole record.
    static constexpr LONG DATA_MSG_SIZE = static_cast<LONG>(sizeof(DataMsgStr));

    // Only through the ThesselFactory creators; heap as the EventPacket pool reported it.
    // The id is EventPacket::DEVICE_DATA_PACKET_ID and the source "Unknown" unless given;
    // the texts are the caller's and are copied. The record starts all zero.
    explicit DevicePacket(HANDLE heap);
    DevicePacket(HANDLE heap, const char* szSourceName);
    DevicePacket(HANDLE heap, const char* szPacketId, const char* szSourceName);
    ~DevicePacket() override;

    // A new DevicePacket with the same id, source, record and properties, owned by the
    // caller; null when none can be made. The holder's thread.
    EventPacket* ClonePacket() override;
    // The base entries, then "DeviceData": the port, command, length and data bytes in use
    // as hexadecimal text.
    void GetPropertiesList(ParameterList& lstProperties) override;
    // pData stays the caller's. False, with the record unchanged, when ContainedData holds
    // more than 255 bytes. Throws BaseException on failure inside.
    bool LoadEventPacket(XMLDataWrapper* pData) override;
    // A new document owned by the caller. Throws BaseException on failure inside.
    XMLDataWrapper* DumpEventPacket() override;

    // The record's first byte; the 255 bytes stay the packet's.
    virtual BYTE* GetData();
    // Zeroes the record and copies the nLength bytes at pData (the caller's) to its start.
    // A length above 255 or below 0, or null bytes with a length, change nothing and set
    // the last error.
    virtual void SetData(const BYTE* pData, LONG nLength);
    // The record; it stays the packet's.
    virtual DataMsgStr* GetContainedData();

protected:
    DataMsgStr m_ContainedData;
    SupportFunc m_support;

private:
    DevicePacket(); // not defined: every packet has a heap
    DevicePacket(const DevicePacket&) = delete;
    DevicePacket& operator=(const DevicePacket&) = delete;
};

static_assert(sizeof(DevicePacket::DataMsgStr) == 255, "the board record is 255 bytes without gaps");
