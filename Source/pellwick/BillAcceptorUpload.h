// The bill acceptor's firmware upload through its own loader behind the cash port:
// "B7" enters it, "B8" sends numbered 32-byte blocks that the acceptor echoes, "B9"
// leaves it. An acceptor found in its loader resumes after the last block it took.
#pragma once

#include <cstdint>

namespace Pellwick
{

constexpr int kBABufferSize = 524288;
constexpr int kBABlockSize = 32;
extern uint8_t BA_Buffer[kBABufferSize];
extern int BA_NoOfBytesInFile;
extern bool Uploaded;

// The rule a firmware path breaks for the acceptor's model and family (1 to 6; of two,
// the later), or 0 when the path fits.
int BAFileRefusal(const char* szPath, int nModel, bool bSC);

// 0 done; 1 failure; -1 when the menu user entered no name.
int BA_Firmware_Upload();
int Upload_SC66();
int Upload_SCN66();
int Upload_SC83();
int Upload_SCN83();
// 0 uploaded, 1 failure.
int Upload_File(const char* szFile);
// 0 loaded (at most kBABufferSize bytes), 1 not opened.
int LoadFile(const char* szFile);
int BA_SetUploadMode();
// 0 done, -1 failure.
int UploadBillAcceptor();
// 0 when the block at that file offset was echoed with its number, 1 otherwise.
int Send32BytesToBillAcceptor(int nOffset);

} // namespace Pellwick
