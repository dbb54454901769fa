// ScannerDataContainer: one packet from a scanner, a scale or a hand scanner, parsed at
// construction by the scanner model into a verdict, a label, a weight with its status and,
// for the Bizerba scale, the next protocol step and the weight record. The scanner/scale
// devices build one per packet on their own thread, read it and drop it.
//
// Every parser works on the base's zero-padded copy and reads only within the packet's
// length: a packet too short for its model is ignored with a last error, never read past
// its end.
#pragma once

#include "DeviceDataContainer.h"
#include "ZelkString.h"

// The model of the attached scanner/scale or hand scanner; it selects the parser.
enum ScannerScaleType
{
    HS_NONE = -4,
    HS_DATALOGIC_GD4400 = -3,
    HS_SYMBOL_LS4071 = -2,
    HS_SYMBOL_LS9100 = -1,
    SS_KESTA_7870 = 0,
    SS_MAGELLAN = 1,
    SS_MAGELLAN_DUAL_CABLE = 2,
    SS_MAGELLAN_SCANNER_ONLY = 4,
    SS_BIZERBA_DUAL_CABLE = 5,
    SS_UNDEFINED = 99
};

// The verdict on one packet.
enum ScannerScaleContent
{
    SSR_IgnorePacket = 0,
    SSR_Scanner_Data = 101,
    SSR_Scale_Data = 201,
    SSR_ProcessProtocolOnly = 301
};

enum Enum_ScannerScale_ScaleStatusCodes
{
    ESS_SSC_ScaleUnKnown = -5,
    ESS_SSC_ScaleNotReady = -4,
    ESS_SSC_ScaleOverCapacity = -3,
    ESS_SSC_ScaleUnderZero = -2,
    ESS_SSC_ScaleUnstable = -1,
    ESS_SSC_ScaleStableZero = 0,
    ESS_SSC_ScaleStable = 1
};

class ScannerDataContainer : public DeviceDataContainer
{
public:
    static constexpr char SCANNER_PACKET_ID = '0';
    static constexpr char SCALE_PACKET_ID = '1';
    static constexpr char SCANNER_COMMAND_DATA = '8';
    static constexpr char SCANNER_COMMAND_ACK = '0';
    static constexpr char SCANNER_STATUS = '3';
    static constexpr char SCALE_COMMAND_MONITOR = '4';
    static constexpr char SCALE_DATA_NOT_READY = '0';
    static constexpr char SCALE_DATA_UNSTABLE = '1';
    static constexpr char SCALE_DATA_OVER_CAP = '2';
    static constexpr char SCALE_DATA_STABLE_ZERO = '3';
    static constexpr char SCALE_DATA_STABLE_WEIGHT = '4';
    static constexpr char SCALE_DATA_UNDER_ZERO = '5';

    // DeviceAddress: 1 the scanner cable or port, 2 the scale's. cData stays the caller's
    // and is copied (nLen bytes, 1 to 251) before parsing.
    ScannerDataContainer(char DeviceAddress, char* cData, int nLen, ScannerScaleType ScannerType);
    ~ScannerDataContainer() override;

    virtual zelkString GetScanData();
    virtual int GetScaleWeight();
    virtual Enum_ScannerScale_ScaleStatusCodes GetScaleStatus();
    virtual ScannerScaleContent GetPacketContent();
    virtual int GetNextProtocolCommand();
    virtual zelkString GetLastDataPacket();

    static zelkString GetScaleStatusString(int nStatus);

protected:
    void ParseScannerData(bool ValidatateStartChar);
    void ParseMagellanScannerScaleData();
    void ParseMagellanScaleData();
    void ParseDualCableScanner();
    void ParseBizerbaDualCableScannerScale();
    void ParseHandScannerData();

    // AsciiString: zero-terminated. Reading stops before the value leaves the 32-bit range.
    long AsciiPriceToInt(char* AsciiString);
    long HexStringToInt(char* AsciiString);

private:
    void TruncateAnyAdditionalApplactionIdinUCC128Ids(char* pDeviceData);
    // The whole packet as a label (scanner cable, hand scanner).
    void ParseWholePacketAsLabel(bool ValidatateStartChar);
    // False, with the packet ignored and a last error, when the packet is shorter than nNeeded.
    bool HasLength(int nNeeded);
    void SetWeight(Enum_ScannerScale_ScaleStatusCodes eStatus);
    void SetStableWeight(long nWeight);

    ScannerScaleType m_ScannerType;
    ScannerScaleContent m_PacketContent;
    char m_DeviceAddress;
    char m_PacketType;
    char m_Command;
    char* m_DataPtr;
    char m_WeightCommand;
    char* m_RawWeight;
    zelkString m_ScanData;
    int m_ScaleWeight;
    Enum_ScannerScale_ScaleStatusCodes m_WeightStatus;
    zelkString m_LastDataPacket;
    int m_NextProtocolCommand;
};
