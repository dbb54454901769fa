// The access library through which ostrand runs the lane framework in its own process:
// six unmangled calls and the record its callback receives. On this machine the library
// is our own stand-in (libhostrin.so in this folder), which answers from a script.
#pragma once

// Size of the record's data field, its closing NUL included.
#define HOSTRIN_DATA_SIZE 2048

// One message of the cash thread. The library allocates it with plain (non-array) new
// and hands it to the listener, which owns it from then on and frees it with plain delete.
// Each text ends at its first NUL; a text that fills its field has none (it was cut).
struct HostrinCashThreadMessage
{
    char Source[255];           // the sender's name
    char Message[255];          // the message name
    char Data[HOSTRIN_DATA_SIZE]; // the message text
};

extern "C" {

// Receives each record on a thread of the library; pRecord is a HostrinCashThreadMessage.
// The listener may call ShutdownFramework and then InitializeFramework.
typedef void (*HostrinCashThreadMessageListener)(void* pRecord);

// All arguments are the caller's and read during the call only. Every call returns at
// once; outcomes arrive through the listener. Any thread may call.

// Set once before the first start; stays set across shut-down and restart.
void SetCashThreadMessageEventListener(HostrinCashThreadMessageListener pListener);
// Starts the framework on a configuration ("..\Config\Hostrin").
void InitializeFramework(const char* szConfigName);
// Stops the framework; records not yet delivered are dropped. Called from any thread but
// the listener's, it returns only after a record being delivered has been handled.
void ShutdownFramework();
// nCount command names, sent in array order to the cash device manager.
void SendCashMachineCommands(const char** pszCommands, int nCount);
// A command with its data text ("FileName=" and a path).
void SendCashDeviceCommandWithData(const char* szCommand, const char* szData);
// Asks one status property ("Initialized") of a device ("Note"/"Coin",
// "ACCEPTOR_AND_DONT_CARE"/"DISPENSER_AND_DONT_CARE"); the answer comes as a record.
void RetrieveCashDeviceStatusProperty(const char* szMedia, const char* szDeviceType, const char* szProperty);

} // extern "C"
