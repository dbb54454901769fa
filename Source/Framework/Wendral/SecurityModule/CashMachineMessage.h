// Readable trace text of one cash-controller message on board port 5: a command from the
// lane (peripheral letter, command, data) or a reply from the cash hardware (sequence
// number, letter in lower case, reply, data). Used by the security-module thread's traces.
#pragma once

#include "ZelkString.h"

// Empties strText and decodes the nLength bytes at pData into it. True when the message
// was understood; false with the reason at the end of the text. bSuppress is written only
// for replies: true for a repeated reply (sequence number 0). Only the nLength bytes are
// read; fields a short message lacks read as 0.
bool InterpretCashMachineMessage(zelkString& strText, bool bFromCashHardware, unsigned char nLength,
                                 const unsigned char* pData, bool& bSuppress);

// Appends ":Seq=0x%02x(%3u):" with the number twice.
void AppendCashSequenceNumber(unsigned char uSequence, zelkString& strText);
