// The security-module USB record: checksum, pieces and conversion to the logical packet.
#include "CommBinaryTransformer_SecurityModule_Protocol.h"

#include <cstring>
#include <memory>

#include "CaptureSupport.h"
#include "SupportFunc.h"
#include "ThesselFactory.h"

namespace
{

const char kCaptureName[] = "SecurityModule";
// The record header (address, command, length) and the checksum byte.
const int kRecordOverhead = 4;

} // namespace

CommBinaryTransformer_SecurityModule_Protocol::CommBinaryTransformer_SecurityModule_Protocol()
{
    GenerateClassName("CommBinaryTransformer_SecurityModule_Protocol");
    std::memset(incompletePacketArray, 0, sizeof(incompletePacketArray));
}

CommBinaryTransformer_SecurityModule_Protocol::~CommBinaryTransformer_SecurityModule_Protocol()
{
}

bool CommBinaryTransformer_SecurityModule_Protocol::Initialize(zelkString, bool bDebug)
{
    m_iDebugTransformers = bDebug;
    return true;
}

uint8_t CommBinaryTransformer_SecurityModule_Protocol::RecordSum(const USB_DataMsgStru& record)
{
    unsigned int uSum = record.USB_DeviceAddress + record.USB_DeviceCommand + record.USB_DataLength;
    for (int i = 0; i < record.USB_DataLength && i < USB_DataSize; ++i)
        uSum += record.USB_DeviceData[i];
    return static_cast<uint8_t>(uSum & 0xFF);
}

int CommBinaryTransformer_SecurityModule_Protocol::AddUSBCheckSumInDataPacket(USB_DataMsgStru& record)
{
    // The checksum byte lies inside the record only for a length the record can carry.
    if (record.USB_DataLength > USB_DataSize)
        return BINARY_TRANSFORMER_ERROR;
    record.USB_DeviceData[record.USB_DataLength] = RecordSum(record);
    return record.USB_DataLength + kRecordOverhead;
}

bool CommBinaryTransformer_SecurityModule_Protocol::CheckUSBMessageChecksum(USB_DataMsgStru& record)
{
    const char* szReason = nullptr;
    if (record.USB_DataLength > USB_DataSize)
        szReason = "Lane Ignored USB Packet With Bad Packet Length:  Addr=0x%X, Cmd=0x%X, len=0x%X";
    else if (record.USB_DeviceData[record.USB_DataLength] != RecordSum(record))
        szReason = "Lane Ignored USB Packet With Bad Checksum:  Addr=0x%X, Cmd=0x%X, len=0x%X";
    if (szReason == nullptr)
        return true;
    std::unique_ptr<CaptureSupport> pCapture = NewCallCapture(kCaptureName);
    pCapture->CaptureExt(CaptureLevelType::CAPTURE_LEVEL_WARNING, 0, __FILE__, __LINE__, szReason,
                         record.USB_DeviceAddress, record.USB_DeviceCommand, record.USB_DataLength);
    return false;
}

void CommBinaryTransformer_SecurityModule_Protocol::ConvertVRAXMessageToUSBMessageFormat(USB_DataMsgStru& record,
                                                                                         VRAX_DataMsgStru& packet)
{
    std::memset(&record, 0, sizeof(record));
    record.USB_DeviceAddress = packet.DeviceAddress;
    record.USB_DeviceCommand = packet.DeviceCommand;
    record.USB_DataLength = packet.DataLength;
    if (packet.DataLength >= 1 && packet.DataLength <= USB_DataSize)
        std::memcpy(record.USB_DeviceData, packet.DeviceData, packet.DataLength);
}

int CommBinaryTransformer_SecurityModule_Protocol::ConvertUSBMessageToVRAXMessageFormat(USB_DataMsgStru& record,
                                                                                        VRAX_DataMsgStru& packet)
{
    std::memset(&packet, 0, sizeof(packet));
    packet.DeviceAddress = record.USB_DeviceAddress;
    packet.DeviceCommand = record.USB_DeviceCommand;
    packet.DataLength = record.USB_DataLength;
    std::memcpy(packet.DeviceData, record.USB_DeviceData, record.USB_DataLength);

    const uint8_t uCommand = record.USB_DeviceCommand;
    if (uCommand != USB_IncompletePiece && uCommand != USB_CompletingPiece)
        return record.USB_DataLength + kRecordOverhead;

    // A piece is joined only where its slot and the packet have room for it.
    const int nAddress = record.USB_DeviceAddress;
    const int nJoined = nAddress < USB_PieceSlots ? incompletePacketArray[nAddress].DataLength : 0;
    if (nAddress >= USB_PieceSlots || nJoined + record.USB_DataLength > DevicePacket::MAX_DEVICE_DATA_LEN)
    {
        std::unique_ptr<CaptureSupport> pCapture = NewCallCapture(kCaptureName);
        pCapture->CaptureExt(CaptureLevelType::CAPTURE_LEVEL_WARNING, 0, __FILE__, __LINE__,
                             "Lane Ignored USB Packet Piece That Does Not Fit:  Addr=0x%X, Cmd=0x%X, len=0x%X, "
                             "joined=%d",
                             record.USB_DeviceAddress, record.USB_DeviceCommand, record.USB_DataLength, nJoined);
        SetLastError(-1, "%s", "Invalid piece in USB packet.");
        return BINARY_TRANSFORMER_ERROR;
    }
    VRAX_DataMsgStru& slot = incompletePacketArray[nAddress];
    std::memcpy(slot.DeviceData + nJoined, record.USB_DeviceData, record.USB_DataLength);
    slot.DataLength = static_cast<uint8_t>(nJoined + record.USB_DataLength);
    if (uCommand == USB_IncompletePiece)
        return BINARY_TRANSFORMER_PROCESS_NO_EVENT;

    std::memset(&packet, 0, sizeof(packet));
    packet.DeviceAddress = record.USB_DeviceAddress;
    packet.DeviceCommand = VRAX_DC_PACKET_DATA;
    packet.DataLength = slot.DataLength;
    std::memcpy(packet.DeviceData, slot.DeviceData, slot.DataLength);
    slot.DataLength = 0;
    return record.USB_DataLength + kRecordOverhead;
}

int CommBinaryTransformer_SecurityModule_Protocol::TransformFromBinaryToEvent(BYTE* pData, int nBytes,
                                                                               EventPacket*& pPacket)
{
    ThesselFactory* pFactory = ThesselFactory::GetThesselFactory();
    DevicePacket* pDevice = pFactory ? pFactory->GetNewDevicePacket("", "") : nullptr;
    pPacket = pDevice;
    if (pDevice == nullptr)
    {
        SetLastError(-1, "%s", "Unable to create the device packet for a USB packet.");
        return BINARY_TRANSFORMER_ERROR;
    }
    if (m_iDebugTransformers && pData != nullptr && nBytes > 0)
        DebugTrace(NewCallCapture(kCaptureName).get(), "CommBinaryTransformer_SecurityModule::TransformFromBinaryToEvent() %s",
                   SupportFunc::FormatStringForDataCapture(reinterpret_cast<const char*>(pData), nBytes).c_str());

    // A short read is tested as if its missing bytes were zero.
    USB_DataMsgStru record;
    std::memset(&record, 0, sizeof(record));
    if (pData != nullptr && nBytes > 0)
        std::memcpy(&record, pData, static_cast<size_t>(nBytes < USB_DataPacketSize ? nBytes : USB_DataPacketSize));
    // A record whose checksum byte has not arrived is never taken for whole: the zeros that
    // stand in for its missing bytes could match, and the result would claim bytes that
    // were never given.
    const bool bWhole = pData != nullptr && record.USB_DataLength <= USB_DataSize &&
                        nBytes >= record.USB_DataLength + kRecordOverhead;
    if (!CheckUSBMessageChecksum(record) || !bWhole)
    {
        SetLastError(-1, "%s", "Invalid checksum in USB packet.");
        return BINARY_TRANSFORMER_ERROR;
    }
    VRAX_DataMsgStru packet;
    const int nResult = ConvertUSBMessageToVRAXMessageFormat(record, packet);
    if (nResult > 0)
        pDevice->SetData(reinterpret_cast<const BYTE*>(&packet), DevicePacket::DATA_MSG_SIZE);
    return nResult;
}

int CommBinaryTransformer_SecurityModule_Protocol::TransformFromEventToBinary(BYTE* pData, int& nSize,
                                                                               EventPacket* pPacket)
{
    DevicePacket* pDevice = dynamic_cast<DevicePacket*>(pPacket);
    if (pDevice == nullptr)
        return BINARY_TRANSFORMER_ERROR;
    VRAX_DataMsgStru& packet = *pDevice->GetContainedData();
    // Outgoing packets are never split: one that a record cannot carry is refused.
    if (packet.DataLength > USB_DataSize)
    {
        SetLastError(-1, "Data length %d does not fit in one USB packet.", packet.DataLength);
        return BINARY_TRANSFORMER_ERROR;
    }
    USB_DataMsgStru record;
    ConvertVRAXMessageToUSBMessageFormat(record, packet);
    const int nFrame = AddUSBCheckSumInDataPacket(record);
    if (pData == nullptr || nSize < nFrame)
    {
        nSize = nFrame;
        return BINARY_TRANSFORMER_INSUFFICIENT_BUFFER;
    }
    std::memcpy(pData, &record, static_cast<size_t>(nFrame));
    if (m_iDebugTransformers && CaptureSupport::GetEnableDebugCapture())
        DebugTrace(NewCallCapture(kCaptureName).get(), "Security Module Data transformed: len = %d, data = %s", nFrame,
                   SupportFunc::FormatStringForDataCapture(reinterpret_cast<const char*>(pData), nFrame).c_str());
    return nFrame;
}
