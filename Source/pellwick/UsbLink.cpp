#include "UsbLink.h"

#include <libusb.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>

#include "PellwickState.h"

namespace Pellwick
{

int USB_InterfaceStatus = 1001;

namespace
{

const uint16_t kBoardVendor = 0x0F66;
const uint16_t kBoardProduct = 0x0001;
const unsigned char kDataOut = 0x01;
const unsigned char kLoaderOut = 0x03;
const unsigned char kDataIn = 0x82;
const unsigned int kTransferWaitMs = 500;
const int kP5Reads = 30;
const int kSMReads = 5;
const int kP6Reads = 50;

libusb_device_handle* g_pBoard = nullptr;

// Header, then the first nShown data bytes in hex and as characters.
void LogPacketDump(const char* szHeader, const USB_DataMsgStru& packet, int nShown, bool bSync)
{
    if (!Log)
        return;
    WriteLog("%s", szHeader);
    const int nBytes = std::min<int>(std::min<int>(packet.USB_DataLength, nShown), sizeof(packet.USB_DeviceData));
    for (int n = 0; n < nBytes; ++n)
        WriteLog("%02x.", packet.USB_DeviceData[n]);
    if (bSync)
        WriteLog("  Sync");
    WriteLog("  :");
    for (int n = 0; n < nBytes; ++n)
    {
        const unsigned char c = packet.USB_DeviceData[n];
        WriteLog("%c", std::isalnum(c) ? static_cast<char>(c) : '.');
    }
    WriteLog("\n");
}

void LogOut(const char* szTitle, const USB_DataMsgStru& packet, int nShown, bool bSync)
{
    char szHeader[96];
    std::snprintf(szHeader, sizeof(szHeader), "%s Out: DA:%2x DC:%2x DL:%2x Data: ", szTitle, packet.USB_DeviceAddress,
                  packet.USB_DeviceCommand, packet.USB_DataLength);
    LogPacketDump(szHeader, packet, nShown, bSync);
}

void LogIn(const char* szTitle, int nRead, const USB_DataMsgStru& packet)
{
    char szHeader[96];
    std::snprintf(szHeader, sizeof(szHeader), "%s In: L:%2d DA:%2x DC:%2x DL:%2x Data:", szTitle, nRead,
                  packet.USB_DeviceAddress, packet.USB_DeviceCommand, packet.USB_DataLength);
    LogPacketDump(szHeader, packet, 24, false);
}

USB_DataMsgStru MakePacket(uint8_t uPort, uint8_t uCommand, const uint8_t* pData, int nLength)
{
    USB_DataMsgStru packet;
    std::memset(&packet, 0, sizeof(packet));
    packet.USB_DeviceAddress = uPort;
    packet.USB_DeviceCommand = uCommand;
    if (nLength > kMaxPacketData)
        nLength = kMaxPacketData;
    if (nLength < 0)
        nLength = 0;
    packet.USB_DataLength = static_cast<uint8_t>(nLength);
    if (nLength > 0)
        std::memcpy(packet.USB_DeviceData, pData, static_cast<size_t>(nLength));
    return packet;
}

USB_DataMsgStru TextPacket(uint8_t uPort, const char* szData)
{
    return MakePacket(uPort, kDataCommand, reinterpret_cast<const uint8_t*>(szData),
                      static_cast<int>(std::strlen(szData)));
}

int WritePacketTo(unsigned char uEndpoint, USB_DataMsgStru packet, int* pnSent)
{
    *pnSent = 0;
    if (packet.USB_DataLength > kMaxPacketData)
        packet.USB_DataLength = kMaxPacketData;
    unsigned int uSum = packet.USB_DeviceAddress + packet.USB_DeviceCommand + packet.USB_DataLength;
    for (int n = 0; n < packet.USB_DataLength; ++n)
        uSum += packet.USB_DeviceData[n];
    packet.USB_DeviceData[packet.USB_DataLength] = static_cast<uint8_t>(uSum & 0xFF);
    const int nLength = packet.USB_DataLength + 4;
    const int nResult = libusb_bulk_transfer(g_pBoard, uEndpoint, reinterpret_cast<unsigned char*>(&packet), nLength,
                                             pnSent, kTransferWaitMs);
    // A packet only partly sent is not sent: the board takes whole packets.
    if (nResult == 0 && *pnSent != nLength)
        return LIBUSB_ERROR_IO;
    return nResult;
}

int PortCommand(uint8_t uPort, uint8_t uCommand)
{
    int nSent = 0;
    return VRAX_Write_Packet(MakePacket(uPort, uCommand, nullptr, 0), &nSent);
}

// The acknowledgement of a port-5 packet: "S0" and its sequence byte (a sequence byte of
// 0 ends the text early).
int AcknowledgeP5(const USB_DataMsgStru& packet)
{
    const char szAck[4] = {'S', '0', static_cast<char>(packet.USB_DeviceData[0]), '\0'};
    return P5_SendData(szAck);
}

bool IsCashData(const USB_DataMsgStru& packet)
{
    return packet.USB_DeviceAddress == kCashPort;
}

bool BeginsWith(const USB_DataMsgStru& packet, int nFrom, const char* szExpected)
{
    const int nExpected = static_cast<int>(std::strlen(szExpected));
    if (ReplyLength(packet) - nFrom < nExpected)
        return false;
    return std::memcmp(packet.USB_DeviceData + nFrom, szExpected, static_cast<size_t>(nExpected)) == 0;
}

} // namespace

int ReplyLength(const USB_DataMsgStru& packet)
{
    return std::min<int>(packet.USB_DataLength, sizeof(packet.USB_DeviceData));
}

int USB_Initalize()
{
    WriteLog("Initialize LibUSB\n");
    const int nInit = libusb_init(nullptr);
    if (nInit < 0)
    {
        WriteLog("ERROR: Failed to Initialize LibUSB, Code %d", nInit);
        std::printf("failed to initialise libusb\n");
        USB_InterfaceStatus = 1000;
    }
    if (USB_InterfaceStatus != 1000)
    {
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
        libusb_set_debug(nullptr, 3);
#pragma GCC diagnostic pop
        if (USB_InterfaceStatus == 1001)
        {
            g_pBoard = libusb_open_device_with_vid_pid(nullptr, kBoardVendor, kBoardProduct);
            if (g_pBoard == nullptr)
            {
                std::printf("Could not find/open device\n");
                WriteLog("ERROR: Could Not FInd/Open Device\n");
            }
            else
            {
                USB_InterfaceStatus = 1002;
            }
        }
        if (USB_InterfaceStatus == 1002)
        {
            const int nClaim = libusb_claim_interface(g_pBoard, 0);
            if (nClaim == 0)
            {
                USB_InterfaceStatus = 1003;
                std::printf("claimed interface\n");
                WriteLog("USB Interface Claimed\n");
            }
            else
            {
                WriteLog("ERROR: USB Claim Interface Error %d %s\n", nClaim, std::strerror(-nClaim));
                std::printf("usb_claim_interface error %d %s\n", nClaim, std::strerror(-nClaim));
            }
        }
    }
    return USB_InterfaceStatus == 1003 ? 0 : 1;
}

void USB_Close()
{
    std::printf("USB Shutdown\n");
    WriteLog("USB Shutdown, Status %d\n", USB_InterfaceStatus);
    WaitMs(1000);
    if (USB_InterfaceStatus != 1003)
        return;
    libusb_release_interface(g_pBoard, 0);
    USB_InterfaceStatus = 1002;
    libusb_close(g_pBoard);
    g_pBoard = nullptr;
    USB_InterfaceStatus = 1001;
    libusb_exit(nullptr);
}

void Close_Interface()
{
    WriteLog("Closing Interface, Clearing Buffers\n");
    USB_DataMsgStru packet;
    while (VRAX_Read_Packet(&packet) > 0)
    {
        if (IsCashData(packet) && packet.USB_DeviceCommand == kDataCommand)
            AcknowledgeP5(packet);
    }
    CloseP6();
    CloseP5();
    WaitMs(1000);
    USB_Close();
    WriteLog("Close Complete\n");
}

int VRAX_Read_Packet(USB_DataMsgStru* pPacket)
{
    std::memset(pPacket, 0, sizeof(*pPacket));
    if (g_pBoard == nullptr)
        return 0;
    int nRead = 0;
    libusb_bulk_transfer(g_pBoard, kDataIn, reinterpret_cast<unsigned char*>(pPacket), sizeof(*pPacket), &nRead,
                         kTransferWaitMs);
    if (nRead <= 0)
        return 0;
    // A length byte that claims more than arrived is cut to what did, so that the data
    // always reads as a terminated text inside the record.
    const int nArrived = nRead > 3 ? nRead - 3 : 0;
    if (pPacket->USB_DataLength > nArrived)
        pPacket->USB_DataLength = static_cast<uint8_t>(nArrived);
    if (pPacket->USB_DataLength < sizeof(pPacket->USB_DeviceData))
        pPacket->USB_DeviceData[pPacket->USB_DataLength] = 0;
    return nRead;
}

int VRAX_Write_Packet(USB_DataMsgStru packet, int* pnSent)
{
    return WritePacketTo(kDataOut, packet, pnSent);
}

int VRAX_Write_SystemPort_Packet(USB_DataMsgStru packet, int* pnSent)
{
    return WritePacketTo(kLoaderOut, packet, pnSent);
}

int OpenP5()
{
    WriteLog("Opening Port 5\n");
    const int nResult = PortCommand(kCashPort, kOpenPortCommand);
    if (nResult != 0)
    {
        std::printf("Error %d, While Opening Port 5\n", nResult);
        WriteLog("ERROR: Opening Port 5, Code %2x\n", nResult);
    }
    return nResult;
}

int CloseP5()
{
    WriteLog("Closing Port 5\n");
    const int nResult = PortCommand(kCashPort, kClosePortCommand);
    if (nResult != 0)
    {
        std::printf("Error %d, While Closing Port 5\n", nResult);
        WriteLog("ERROR: CLosing Port 5, Code %2x\n", nResult);
    }
    return nResult;
}

int OpenP6()
{
    return PortCommand(kBoardPort, kOpenPortCommand);
}

int CloseP6()
{
    return PortCommand(kBoardPort, kClosePortCommand);
}

int ResetP5()
{
    WriteLog("Resetting Port 5\n");
    const int nSend = P5_SendData("S1");
    if (nSend != 0)
    {
        std::printf("Error %d, While Clearing Cash Port 5\n", nSend);
        WriteLog("ERROR: While Resetting Port 5, Code %2x\n", nSend);
        return nSend;
    }
    USB_DataMsgStru packet;
    if (P5_RecData(&packet, "s1") == 0)
    {
        std::printf("ERROR: While Clearing Cash Port 5, Time-Out\n");
        WriteLog("ERROR: Resetting Port 5, Time-out\n");
        return 1;
    }
    return 0;
}

int P5_SendData(const char* szData)
{
    const USB_DataMsgStru packet = TextPacket(kCashPort, szData);
    LogOut("Packet-5", packet, 24, packet.USB_DataLength >= 2 && std::strncmp(szData, "S0", 2) == 0);
    int nSent = 0;
    const int nResult = VRAX_Write_Packet(packet, &nSent);
    if (nResult != 0)
        WriteLog("P5_SendData Error %d\n", nResult);
    return nResult;
}

int P5_SendLenData(const uint8_t* pData, int nLength)
{
    const USB_DataMsgStru packet = MakePacket(kCashPort, kDataCommand, pData, nLength);
    LogOut("Packet-5", packet, 24, packet.USB_DataLength >= 2 && pData[0] == 'S' && pData[1] == '0');
    int nSent = 0;
    const int nResult = VRAX_Write_Packet(packet, &nSent);
    if (nResult != 0)
        WriteLog("P5_SendLenData Error %d\n", nResult);
    return nResult;
}

int P6_SendData(const char* szData)
{
    const USB_DataMsgStru packet = TextPacket(kBoardPort, szData);
    LogOut("Packet-6", packet, 12, false);
    int nSent = 0;
    return VRAX_Write_Packet(packet, &nSent);
}

int SM_SendData(const char* szData)
{
    const USB_DataMsgStru packet = TextPacket(kBoardPort, szData);
    LogOut("Packet-6", packet, 24, false);
    int nSent = 0;
    const int nResult = VRAX_Write_Packet(packet, &nSent);
    if (nResult != 0)
        WriteLog("SM_SendData VRAX Write Packer Error %d\n", nResult);
    return nResult;
}

int P5_RecData(USB_DataMsgStru* pPacket, const char* szExpected)
{
    for (int nRead = 0; nRead < kP5Reads; ++nRead)
    {
        const int nBytes = VRAX_Read_Packet(pPacket);
        if (nBytes == 0)
            continue;
        LogIn("Packet-5", nBytes, *pPacket);
        if (!IsCashData(*pPacket))
            continue;
        if (AcknowledgeP5(*pPacket) != 0)
            return 0;
        if (BeginsWith(*pPacket, 1, szExpected))
            return nBytes;
        WriteLog("No Match %s-%.2s\n", szExpected, reinterpret_cast<const char*>(pPacket->USB_DeviceData + 1));
    }
    WriteLog("Error: P5_RecData Time-Out %s %d\n", szExpected, -1);
    return 0;
}

int SM_RecData(USB_DataMsgStru* pPacket, const char* szExpected)
{
    for (int nRead = 0; nRead < kSMReads; ++nRead)
    {
        const int nBytes = VRAX_Read_Packet(pPacket);
        if (nBytes == 0)
            continue;
        LogIn("Packet-6", nBytes, *pPacket);
        if (IsCashData(*pPacket))
            AcknowledgeP5(*pPacket);
        else if (pPacket->USB_DeviceAddress == kBoardPort && BeginsWith(*pPacket, 0, szExpected))
            return nBytes;
    }
    return 0;
}

int P6_RecData(USB_DataMsgStru* pPacket, const char* szExpected)
{
    for (int nRead = 0; nRead < kP6Reads; ++nRead)
    {
        const int nBytes = VRAX_Read_Packet(pPacket);
        if (nBytes == 0)
            return 0;
        char szHeader[96];
        std::snprintf(szHeader, sizeof(szHeader), "Packet-6 In: DA:%2x DC:%2x DL:%2x Data: ",
                      pPacket->USB_DeviceAddress, pPacket->USB_DeviceCommand, pPacket->USB_DataLength);
        LogPacketDump(szHeader, *pPacket, 12, false);
        if (pPacket->USB_DeviceAddress == kBoardPort && BeginsWith(*pPacket, 0, szExpected))
            return nBytes;
    }
    return 0;
}

} // namespace Pellwick
