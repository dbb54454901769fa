// The board's own requests on port 6: version, checksum and model, the proximity sensor
// calibration, and the light and flatpack settings.
#pragma once

#include "UsbLink.h"

namespace Pellwick
{

// Reply decoders: false when the reply is too short or its digits do not read, which the
// callers treat as no answer.
// "z2": twelve characters c1..c12 give "c1c2.c3c4 c5c6/c7c8/c9c10c11c12" and the number c2c3c4.
bool DecodeVersionReply(const USB_DataMsgStru& reply, char szText[17], int* pnNumber);
// "z4": the verdict ('0' good) and the four checksum characters.
bool DecodeChecksumReply(const USB_DataMsgStru& reply, bool* pbValid, char szChecksum[5]);
// "z5": the three model characters.
bool DecodeModelReply(const USB_DataMsgStru& reply, char szModel[4]);
// A setting reply ("zB", "z9", "zF"): its byte 2.
bool DecodeSettingReply(const USB_DataMsgStru& reply, char* pcSetting);

int SM_GetVersion();
int SM_GetChecksum();
void CalibrateProximitySensor();
void SetEASLight();
void Set3EASLight();
void SetTopEPSLL();
void SetEPSFlash();
void SetFlatpack(bool bOn);

} // namespace Pellwick
