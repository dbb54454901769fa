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

// Upload results beside 0 (done, or nothing needed) and 1 (failed; another try may do
// it). Both are found before anything is sent to the acceptor.
constexpr int kBAFileRefused = 2;    // a file is larger than the acceptor takes or shorter than one block
constexpr int kBANoFileForModel = 3; // no file was named for the acceptor's model

// Whether every acceptor file the command line named fits the acceptor (at most
// kBABufferSize bytes, at least one block); the first that does not is printed. Checked
// before the acceptor is asked anything: a refused file is refused whatever it answers.
// Each file is read once here, and its upload sends the bytes read then.
bool NamedBAFilesFit();

// 0 done; 1 failure; kBAFileRefused; kBANoFileForModel (command line); -1 when the menu
// user entered no name. The success file is made only after 0.
int BA_Firmware_Upload();
// 0 when every named file went out or was not needed, else the failing result.
int Upload_SC66();
int Upload_SCN66();
int Upload_SC83();
int Upload_SCN83();
// 0 uploaded, 1 failure, kBAFileRefused. Uploaded is set once the file is loaded.
int Upload_File(const char* szFile);
// 0 loaded, 1 not opened, 2 larger than kBABufferSize or shorter than one block (refused,
// nothing kept).
int LoadFile(const char* szFile);
int BA_SetUploadMode();
// 0 done, -1 failure.
int UploadBillAcceptor();
// 0 when the block at that file offset was echoed with its number, 1 otherwise.
int Send32BytesToBillAcceptor(int nOffset);

} // namespace Pellwick
