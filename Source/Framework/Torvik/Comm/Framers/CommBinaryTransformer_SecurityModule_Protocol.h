// CommBinaryTransformer_SecurityModule_Protocol: the security-module board's USB record
// (address, command, length, at most 60 data bytes, an 8-bit sum) to and from the board's
// logical packet carried by a DevicePacket. Records with command 7 are pieces kept per
// address until the record with command 8 completes them into one logical packet.
//
// The joined pieces are state of the framer and survive from call to call; the framer is
// used from its comm thread only and takes no lock.
#pragma once

#include <cstdint>

#include "CommBinaryTransformerBase.h"
#include "DevicePacket.h"

class CommBinaryTransformer_SecurityModule_Protocol : public CommBinaryTransformerBase
{
public:
    static const int USB_DataPacketSize = 64;
    static const int USB_DataSize = 60;
    // Addresses that have a slot for joined pieces.
    static const int USB_PieceSlots = 10;
    // Commands of pieces: more follow, and the last one.
    static const uint8_t USB_IncompletePiece = 7;
    static const uint8_t USB_CompletingPiece = 8;
    // The command of a packet joined from pieces.
    static const uint8_t VRAX_DC_PACKET_DATA = 6;

#pragma pack(push, 1)
    // One USB record as it travels; only the first DataLength + 4 bytes are sent.
    struct USB_DataMsgStru
    {
        uint8_t USB_DeviceAddress;
        uint8_t USB_DeviceCommand;
        uint8_t USB_DataLength;
        uint8_t USB_DeviceData[61]; // data, then the checksum
    };
#pragma pack(pop)

    // The logical board packet, the same bytes as a DevicePacket's record.
    typedef DevicePacket::DataMsgStr VRAX_DataMsgStru;

    CommBinaryTransformer_SecurityModule_Protocol();
    ~CommBinaryTransformer_SecurityModule_Protocol() override;

    // Keeps the debug flag; the text is not used. Always true.
    bool Initialize(zelkString strInitialize, bool bDebug) override;
    // One record per call. A whole record or a completing piece becomes a DevicePacket
    // owned by the caller (result DataLength + 4); an incomplete piece gives -3; a bad
    // record gives 0.
    int TransformFromBinaryToEvent(BYTE* pData, int nBytes, EventPacket*& pPacket) override;
    // pPacket must be a DevicePacket whose DataLength fits one record; it stays the caller's.
    int TransformFromEventToBinary(BYTE* pData, int& nSize, EventPacket* pPacket) override;

    // Stores the sum after the data; returns DataLength + 4. DataLength must be 60 or less.
    int AddUSBCheckSumInDataPacket(USB_DataMsgStru& record);
    // True when the length is at most 60 and the sum matches; traces why not otherwise.
    bool CheckUSBMessageChecksum(USB_DataMsgStru& record);
    // A zeroed record with the packet's address, command, length and data (data only for
    // a length of 1 to 60).
    void ConvertVRAXMessageToUSBMessageFormat(USB_DataMsgStru& record, VRAX_DataMsgStru& packet);
    // The logical packet of a record, joining pieces; DataLength + 4, -3 after an
    // incomplete piece, 0 for a piece whose address has no slot or that would pass the
    // 252 bytes of a packet (dropped with a warning; the joined pieces stay).
    int ConvertUSBMessageToVRAXMessageFormat(USB_DataMsgStru& record, VRAX_DataMsgStru& packet);

    // The 8-bit sum of address, command, length and the data bytes (at most 60 of them);
    // the USB link builds its records with the same sum.
    static uint8_t RecordSum(const USB_DataMsgStru& record);

protected:
    VRAX_DataMsgStru incompletePacketArray[USB_PieceSlots];
};

static_assert(sizeof(CommBinaryTransformer_SecurityModule_Protocol::USB_DataMsgStru) == 64,
              "the USB record is 64 bytes without gaps");
