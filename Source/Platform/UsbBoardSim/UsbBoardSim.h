// UsbBoardSim: the lane's USB hardware for tests. The library exports the libusb-1.0 calls
// that the lane's USB code makes (init, exit, log level, open by ids, claim and release,
// transfers, event handling with a time-out, close) and answers them from scripted
// devices: the security-module board and the lane controllers, each known by its product
// id. A test program links this library before libusb, so those calls land here.
//
// A device keeps every record written to it, checked (length and 8-bit sum), and answers
// a system loopback (command 160 on the board's system port) with the same record. A test
// queues records for a device's IN endpoints, whole or as pieces (7, 7, ..., 8), and can
// make the next submission on an endpoint fail, end the next transfer on it with an error
// status, or make event handling fail.
//
// The board keeps its ports' set-up (close, init, open, per port) and has a cash module on
// port 5: it answers the module's own commands ('S' '1' reset, numbered 128; '2' version;
// '3' checksum; '4' sync) with 's' replies numbered 128 to 255 and around again, records
// every acknowledgement ('S' '0' number) and sends whatever reply a test gives it. It can
// be told to stay silent, to drop its next reply or to send it twice, and, off by default,
// to send a reply that is not acknowledged again after a time. Replies go out only while
// port 5 is open.
//
// The board can live outside the lane's process, so that it outlives a killed lane: the
// process that owns the board (a test, or a small program of this library) calls
// ServeBoard with a socket path; a lane process started with this library preloaded
// (LD_PRELOAD) and kBoardSocketVariable naming that path in its environment reaches the
// board through the socket. Its libusb calls then find the board's attached devices,
// write to them there and read what they answer; the ledger (records written, ports,
// cash replies and acknowledgements) is kept by the board's process, where the calls
// below read it. One lane is connected at a time: a new connection is a restarted lane
// and replaces the old one. When a lane goes, the board's ports close and what the lane
// had not yet read is lost. Detach and Attach in the board's process reach the connected
// lane's process too: there the device goes and comes back as in Detach and Attach (its
// transfers end with no device, opens find it again), and what the lane writes to it in
// between is lost. A synchronous write (a service program's) is answered by the board's
// process, so it fails with no device once the board is unplugged, and every transfer
// fails so once the board's process is gone.
//
// A scanner/scale module on ports 1, 2 and 4 (UsbBoardSimScanner.cpp) records the
// commands it gets, sends labels on a test's word and answers weight polls.
//
// The conveyor controller (UsbBoardSimConveyor.h) answers belt commands with a scripted
// passage of board messages.
//
// Threads: every call here may come from any thread; one process-wide lock guards the
// devices, and completion callbacks run inside libusb_handle_events_timeout without it.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace UsbBoardSim
{

struct WrittenRecord
{
    std::vector<uint8_t> bytes; // as written: header, data and sum
    bool bValid;                // length within 60 and the sum matches
    std::chrono::steady_clock::time_point when;
};

// Forgets every device, record and scripted failure. Contexts in use stay valid.
void Reset();
// A device with these ids is present from now on; the board's and the controllers' ids
// are in UsbDeviceIds.h.
void Attach(uint16_t uVendorId, uint16_t uProductId);
// The device is unplugged: transfers in flight on it end with LIBUSB_TRANSFER_NO_DEVICE,
// its handles fail every call with LIBUSB_ERROR_NO_DEVICE, opens find nothing and what it
// was about to send is lost. Attach plugs it in again: found again, with every port
// closed as after power-up (the counts stay).
void Detach(uint16_t uProductId);
// How the board goes in PullBoardAtWrite: unplugged (Detach), or its process ends (a lane
// in another process sees its socket close; in this process, as unplugged).
enum class BoardPull
{
    Unplugged,
    ProcessEnded
};
// After the nNth record written to that endpoint of the board that begins with prefix
// (counted from this call) is taken, the board goes as eHow says; nNth 0 disarms it.
void PullBoardAtWrite(uint8_t uEndpoint, const std::vector<uint8_t>& prefix, int nNth, BoardPull eHow);
// The next claim of interface 0 on that device returns nCode (a negative libusb code).
void FailClaim(uint16_t uProductId, int nCode);

// A record (header, data, sum) for a device's IN endpoint; bytes as given, any length.
void QueueRead(uint16_t uProductId, uint8_t uEndpoint, std::vector<uint8_t> bytes);
// Records of command 7 holding nPiece data bytes each and a last one of command 8.
void QueuePieces(uint16_t uProductId, uint8_t uEndpoint, uint8_t uAddress, const std::vector<uint8_t>& data,
                 size_t nPiece = 60);
// A whole record with its sum.
std::vector<uint8_t> MakeRecord(uint8_t uAddress, uint8_t uCommand, const std::vector<uint8_t>& data);

// The records written to a device's OUT endpoint, oldest first.
std::vector<WrittenRecord> Written(uint16_t uProductId, uint8_t uEndpoint);
// Waits until at least nCount records were written there; true when they were in time.
bool WaitForWritten(uint16_t uProductId, uint8_t uEndpoint, size_t nCount, std::chrono::milliseconds limit);
// Reads of that IN endpoint that completed with a record, counted once the lane's
// completion callback returned; and a wait until at least nCount did.
int ReadsDone(uint16_t uProductId, uint8_t uEndpoint);
bool WaitForReadsDone(uint16_t uProductId, uint8_t uEndpoint, int nCount, std::chrono::milliseconds limit);
// The most transfers that were ever in flight together on that endpoint.
int MaxInFlight(uint16_t uProductId, uint8_t uEndpoint);
// The transfers in flight on that endpoint now (submitted, not yet ended).
int InFlight(uint16_t uProductId, uint8_t uEndpoint);

// The next submission on that endpoint returns nCode (a negative libusb code).
void FailNextSubmit(uint16_t uProductId, uint8_t uEndpoint, int nCode);
// The next transfer on that endpoint (the one in flight, or the next submitted) ends
// with that libusb transfer status.
void EndNextTransfer(uint16_t uProductId, uint8_t uEndpoint, int nStatus);
// Statuses given to EndNextTransfer on that endpoint that no transfer has taken yet.
size_t EndsPending(uint16_t uProductId, uint8_t uEndpoint);
// The next call of libusb_handle_events_timeout returns nCode.
void FailEventHandling(int nCode);

// How many times a device was looked for by its ids.
int OpenAttempts();
// Contexts made by libusb_init and not yet given back with libusb_exit.
int LiveContexts();

// ---- Board ports ----
struct PortState
{
    bool bOpen = false;
    std::vector<uint8_t> init; // the last INIT's data
    int nCloses = 0;
    int nInits = 0;
    int nOpens = 0;
};
PortState Port(uint8_t uPort);

// ---- The cash module on port 5 ----
enum class CashMode
{
    Answer,    // replies as it should
    Silent,    // answers no command
    DropNext,  // numbers its next reply and loses it
    DoubleNext // sends its next reply twice
};
void SetCashMode(CashMode eMode);
CashMode GetCashMode();
// A cut at the one command a test chooses (a dispenser's record ask, its dispense): the
// first command whose bytes (peripheral, command, data) begin with prefix is lost, and the
// module falls silent with it (until SetCashMode answers again) or the board is unplugged
// as it arrives (Detach); or the command is carried out and its reply lost on the way
// (LoseReply: numbered and waiting for its acknowledgement, so sent again as SetCashRepeat
// says, first to a lane that opens the port again); or the command is carried out and its
// reply lost on the way, then sent again with its number right after the reply to the next
// command that begins with after (RepeatLate, a module that repeats a reply past a newer
// one, across an unplug too; no after: the next reply of the same peripheral); or the command
// is carried out, its reply goes, and goes again with its number as RepeatLate's would
// (RepeatAlso: a module that sends a reply twice, the second past a newer one); or the command
// is carried out and its reply numbered uNumber, the replies after it on from there (NumberAt:
// the module's numbers run on to uNumber there, as a long run's do, to bring its wrap where a
// test wants it).
// Cuts armed together wait for their commands in the order armed.
enum class CashCommandCut
{
    Silent,
    Unplug,
    LoseReply,
    RepeatLate,
    RepeatAlso,
    NumberAt
};
// Returns the cut's number: 1 for the first armed since Reset (a dropped cut's number is
// given again).
int CutAtCashCommand(const std::vector<uint8_t>& prefix, CashCommandCut eCut,
                     const std::vector<uint8_t>& after = std::vector<uint8_t>(), uint8_t uNumber = 128);
// The cuts still armed are dropped.
void ForgetCashCommandCuts();
// Waits until the cuts up to number nCut were carried out; true when they were in time.
bool WaitForCashCommandCuts(int nCut, std::chrono::milliseconds limit);
// Every peripheral's reply (acceptors, dispensers) comes that much later than it would
// (0: at once), in the order they were given: a slow module.
void SetCashReplyDelay(std::chrono::milliseconds delay);
// How many replies wait for their time to go (a slow module's, a dispense being paid).
size_t CashRepliesLater();
// With bOn, a reply not acknowledged within after is sent again (with its number), and
// at once when the cash port is opened again (a restarted lane hears it first); the
// module then sends one reply at a time: a new one waits until those before it are
// acknowledged, so a repeat never arrives after a newer reply.
void SetCashRepeat(bool bOn, std::chrono::milliseconds after = std::chrono::milliseconds(200));
// The module sends a reply: the next number, the letter, the code and the data. Returns
// the number it carries.
uint8_t CashReply(char cLetter, char cCode, const std::vector<uint8_t>& data);
// The numbers acknowledged, oldest first.
std::vector<uint8_t> CashAcks();
// Waits until at least nCount acknowledgements came; true when they did in time.
bool WaitForCashAcks(size_t nCount, std::chrono::milliseconds limit);
// The commands (peripheral, command, data) the module got, acknowledgements excluded.
std::vector<std::vector<uint8_t>> CashCommands();
// The number the next reply carries.
uint8_t CashNextNumber();
// How many replies wait for their acknowledgement.
size_t CashUnacked();
// How many unacknowledged replies the board forgot when it was unplugged (Detach).
size_t CashForgottenByUnplug();

// ---- The cash module's memory across the board's own restart ----
// What a module keeps through a restart of the board: the coin tubes, the note cassettes,
// the note acceptor's stacked notes and the note in its escrow, both dispensers' dispense
// records (the commands taken and the last one's answer), the number of its next reply and the replies not yet
// acknowledged (sent again, with the repeat switch on, to the lane that opens the port after
// the restart; a reply due later, a slow module's or a dispense's being paid, among them, as
// if it went at the restart, unless the module is silent); as text, one line
// "<key> <value> ..." each. Restoring takes back what the text holds (a key it lacks
// stays as it is); false, with strError, for text that does not read, and then nothing
// changes. The ledgers stay the process's own.
std::string CashModuleMemory();
bool RestoreCashModuleMemory(const std::string& strText, std::string& strError);

// ---- A board served to lanes in other processes ----
// The environment variable that names the board's socket in a lane's process.
constexpr const char* kBoardSocketVariable = "USB_BOARD_SIM_SOCKET";
// Set to "1" beside it: the lane's USB link takes the short waits of the tests (device
// search, event and idle waits, the pause after a non-data record) instead of the lane's.
constexpr const char* kShortLinkWaitsVariable = "USB_BOARD_SIM_SHORT_WAITS";
// Serves this process's board on a Unix socket at that path (made anew). False when the
// socket cannot be made or the board is served already.
bool ServeBoard(const std::string& strSocketPath);
// Ends serving: the lane's connection is closed and the socket removed.
void StopServing();
// How many lane connections the board took so far.
int LaneConnections();
bool WaitForLaneConnections(int nCount, std::chrono::milliseconds limit);
// Waits until port 5 is open; true when it is in time.
bool WaitForCashPortOpen(std::chrono::milliseconds limit);
// A cash reply handed to a lane, with the number of the connection it went to.
struct CashDelivery
{
    std::vector<uint8_t> reply; // number, letter, code, data
    int nConnection;
};
// Served board only: the cash replies handed to lanes, oldest first.
std::vector<CashDelivery> CashDeliveries();

// ---- A service program on the board (synchronous transfers) ----
// A program's libusb_bulk_transfer writes go to the board at once; a read takes what the
// board has for it and times out at once when it has nothing. The board answers its own
// requests on port 6 and the peripherals behind port 5 answer their commands from what is
// scripted here; a request or command is matched by the longest scripted text it begins
// with. Port-6 replies are the reply's data (from data byte 0); peripheral replies are the
// letter, the command character and the data, numbered and sent by the cash module like
// its own replies, and acknowledged with "S0" and their number (CashAcks). Nothing is
// answered that is not scripted. Reset forgets the scripts.
// Set to "1" in a program's environment: its nanosleep calls sleep a hundredth of the time.
constexpr const char* kShortSleepsVariable = "USB_BOARD_SIM_SHORT_SLEEPS";
// The board answers every request beginning with strRequest with strReply.
void SetBoardAnswer(const std::string& strRequest, const std::string& strReply);
// The next request beginning with strRequest gets these replies instead (none: silence).
void QueueBoardAnswer(const std::string& strRequest, const std::vector<std::string>& replies);
// The peripheral answers every command beginning with strCommand with these replies.
void SetPeripheralAnswer(const std::string& strCommand, const std::vector<std::vector<uint8_t>>& replies);
// The next command beginning with strCommand gets these replies instead (none: silence).
void QueuePeripheralAnswer(const std::string& strCommand, const std::vector<std::vector<uint8_t>>& replies);
// The port-6 requests (data) the board got while port 6 was open, oldest first.
std::vector<std::string> BoardRequests();

// ---- The scanner/scale module on ports 1, 2 and 4 ----
// It records every data command it gets on those ports, sends a label (or any data) on a
// port when a test says so, and answers each weight poll ("14" on port 1, "W" on port 2)
// with the reading a test gave, on the poll's port; silent, it answers no poll. Data goes
// out only while its port is open.
struct ScannerCommand
{
    uint8_t uPort;
    std::vector<uint8_t> data;
};
// The data the module sends on that port now; false when the port is closed.
bool ScannerSends(uint8_t uPort, const std::vector<uint8_t>& data);
// The reading each later poll is answered with; an empty one, or bSilent, answers none.
void SetScaleReading(const std::vector<uint8_t>& reading);
void SetScaleSilent(bool bSilent);
// The data commands of ports 1, 2 and 4, oldest first.
std::vector<ScannerCommand> ScannerCommands();
// Waits until at least nCount commands came; true when they did in time.
bool WaitForScannerCommands(size_t nCount, std::chrono::milliseconds limit);

} // namespace UsbBoardSim
