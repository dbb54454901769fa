// The coin dispenser behind the board's cash port: model and version at start, the
// status report, the dispense speed and the three switches kept in its EEPROM.
#pragma once

#include <cstdint>

#include "UsbLink.h"

namespace Pellwick
{

// Reply decoders; false when the reply is too short for what it must carry.
bool DecodeCDStatus(const USB_DataMsgStru& reply, int* pnFlags);           // "a1": byte 3
bool DecodeCDVersion(const USB_DataMsgStru& reply, char szVersion[61]);    // "a3": byte 3 to the end
bool DecodeCDModel(const USB_DataMsgStru& reply, char* pcModel);           // "a5": byte 4
bool DecodeCDImagePart(const USB_DataMsgStru& reply, uint8_t* pImage);     // "a7": offset, 48 bytes
bool DecodeCDINI(const USB_DataMsgStru& reply, char szINI[6]);             // "aC": bytes 3 to 7
// The model text and code of a model character, and the largest coin delay of the code.
void SetCDModel(char cModel);
int CDLargestDelay(int nModelCode);
// The texts of the status flags of "a1", "Okay" without any.
void StatusFlagTexts(int nFlags, char* szOut, int nSize);

int CD_Request_Info();
int GetCurrentStatus();
int GetCoinDispenserEEPROM();
int GetINIData();
void Coin_Dispenser_Report_Status();
void Set_CD_Even_Dep();
void Set_CD_Low_Coin();
void Set_CD_BC_Mode();
void Set_CD_Speed();

} // namespace Pellwick
