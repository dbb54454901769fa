// The bill acceptor behind the board's cash port: its status, model and versions, the
// description line of the menus, the bezel setting and the model memory file.
#pragma once

#include "UsbLink.h"

namespace Pellwick
{

// What a "b1" status reply says.
struct BAStatus
{
    bool bBusy = false;
    bool bLoader = false;
    int nDigits = 0;       // the four 4-bit digits of bytes 3 to 6
    int nStartingBlock = 0; // in the loader: the digits plus 1, or 0 above 65000
    int nModel = 0;
    int nBaseVersion = 0;
};

// False when the reply is too short to hold the base version.
bool DecodeBAStatus(const USB_DataMsgStru& reply, BAStatus* pStatus);
// A three-character reply ("bD", "bE", "bA", "bG"): bytes 3 to 5.
bool DecodeBAText(const USB_DataMsgStru& reply, char szText[4]);
// A version text read as a decimal number; false when its digits do not read.
bool DecodeBAVersionNumber(const char* szText, int* pnNumber);

constexpr const char* kModelMemoryFile = "./Utility00.txt";

// Acceptor model codes (byte 8 of the status, low 7 bits).
constexpr int kModelLE3900 = 31;
constexpr int kModelSC66J = 74;
constexpr int kModelSC83 = 84;
constexpr int kModelSC66U = 85;
constexpr int kModelAE2800 = 88;

int BA_Request_Info();
void BA_Display_Info();
void Set_Bezel_Standard();
void Update_Utility00();
int Get_BA_Model00();

} // namespace Pellwick
