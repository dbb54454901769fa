// pellwick's link to the security-module board over libusb: bring-up and close, single
// 64-byte packets, the board's ports 5 (cash) and 6 (board functions), and the waits for
// a reply that begins with an expected text while the board's cash messages are
// acknowledged.
#pragma once

#include <cstdint>

namespace Pellwick
{

struct USB_DataMsgStru
{
    uint8_t USB_DeviceAddress;
    uint8_t USB_DeviceCommand;
    uint8_t USB_DataLength;
    uint8_t USB_DeviceData[61];
};
static_assert(sizeof(USB_DataMsgStru) == 64, "the board's frame is 64 bytes");

constexpr uint8_t kCashPort = 5;
constexpr uint8_t kBoardPort = 6;
constexpr uint8_t kOpenPortCommand = 2;
constexpr uint8_t kClosePortCommand = 3;
constexpr uint8_t kDataCommand = 6;
constexpr int kMaxPacketData = 60;

// 1000 libusb failed, 1001 no device, 1002 device open, 1003 interface claimed.
extern int USB_InterfaceStatus;

int USB_Initalize();
void USB_Close();
void Close_Interface();

int VRAX_Read_Packet(USB_DataMsgStru* pPacket);
int VRAX_Write_Packet(USB_DataMsgStru packet, int* pnSent);
int VRAX_Write_SystemPort_Packet(USB_DataMsgStru packet, int* pnSent);

int OpenP5();
int CloseP5();
int OpenP6();
int CloseP6();
int ResetP5();

int P5_SendData(const char* szData);
int P5_SendLenData(const uint8_t* pData, int nLength);
int P6_SendData(const char* szData);
int SM_SendData(const char* szData);

int P5_RecData(USB_DataMsgStru* pPacket, const char* szExpected);
int SM_RecData(USB_DataMsgStru* pPacket, const char* szExpected);
int P6_RecData(USB_DataMsgStru* pPacket, const char* szExpected);

// The data bytes a received packet really holds: its length byte, bounded by the record.
int ReplyLength(const USB_DataMsgStru& packet);

} // namespace Pellwick
