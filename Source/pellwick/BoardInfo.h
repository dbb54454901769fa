// The board's own requests on port 6: version, checksum and model, the proximity sensor
// calibration, and the light and flatpack settings.
#pragma once

#include "UsbLink.h"

namespace Pellwick
{

// Reply decoders: false when the reply is too short or its digits do not read; the
// requests then refuse the reply (SM_RefusedReply).
// "z2": twelve characters c1..c12 give "c1c2.c3c4 c5c6/c7c8/c9c10c11c12" and the number c2c3c4.
bool DecodeVersionReply(const USB_DataMsgStru& reply, char szText[17], int* pnNumber);
// "z4": the verdict ('0' good) and the four checksum characters.
bool DecodeChecksumReply(const USB_DataMsgStru& reply, bool* pbValid, char szChecksum[5]);
// "z5": the three model characters.
bool DecodeModelReply(const USB_DataMsgStru& reply, char szModel[4]);
// A setting reply ("zB", "z9", "zF"): its byte 2.
bool DecodeSettingReply(const USB_DataMsgStru& reply, char* pcSetting);

// 0 read, 1 no reply or a reply refused.
int SM_GetVersion();
int SM_GetChecksum();
// The last reply of the board that SM_GetVersion or SM_GetChecksum received and could not
// read, as printable text; empty when their last failure was silence.
const char* SM_RefusedReply();
void CalibrateProximitySensor();
void SetEASLight();
void Set3EASLight();
// Command-line settings: 0 when the board's answer shows the setting asked for; 1 when
// it did not answer or answered with the other setting.
int SetTopEPSLL();
int SetEPSFlash();
int SetFlatpack(bool bOn);

} // namespace Pellwick
