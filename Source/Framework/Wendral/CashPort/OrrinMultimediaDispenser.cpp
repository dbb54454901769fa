// The note dispenser's model: construction, the slots read from the configuration, and the
// replies of the cash port decoded into the dispenser's records. Every reply is read only
// within the length the board gave; records are zero-filled before a reply is copied in.
#include "OrrinMultimediaDispenser.h"

#include <algorithm>
#include <cstring>

#include "CashDeviceManager.h"
#include "CassetteMapType.h"
#include "CassetteType.h"
#include "SupportFunc.h"
#include "ThreadCancel.h"

#define ORRIN_LOG(level, ...) CashLog(level, __FILE__, __LINE__, __VA_ARGS__)

namespace
{

// Only the threshold of a log line: a reply of 64 bytes is logged as too big and still decoded.
const long kOrrinReplyTooBig = 63;

// Reply byte n, or 0 when the reply is shorter.
unsigned char OrrinReplyByte(const unsigned char* chData, long nLength, long n)
{
    // A missing byte and a real zero look the same to the caller. n must not be negative.
    return n < nLength ? chData[n] : 0;
}

// The reply copied into a zero-filled record of type T, at most its size.
template <typename T>
void OrrinCopyReply(T& record, const unsigned char* chData, long nLength)
{
    // T must be a plain byte record, as it is overwritten raw. With the 12-byte
    // BD_DispenseCassetteStatusStr, a 9-byte reply fills the eight leading fields and
    // FeedModuleStatus[0]; the other three module bytes stay 0.
    std::memset(&record, 0, sizeof(record));
    std::memcpy(&record, chData, static_cast<size_t>(std::min<long>(nLength, static_cast<long>(sizeof(record)))));
}

} // namespace

OrrinMultimediaDispenser::OrrinMultimediaDispenser(DeviceThreadBase* pSource, const char* SubSystem,
                                                   const char* szUniqueName)
    : BoardDispenser(pSource, SubSystem, "Bill Dispenser"), deviceData(), m_NoteDispenserHardwareLowWarningEnabled(false),
      m_ConfigResponseProcessed(false)
{
    // 'X' marks a slot without a cassette; it lies outside the letters 'A' to 'H' that the
    // configuration can give.
    for (CashConfigurationStr& slot : m_CashConfiguration)
        slot = CashConfigurationStr{'X', 0, false, "Unknown"};
    SetUniqueName(szUniqueName);
    // A virtual call from the constructor runs this class's version, even when the object being
    // built is of a derived class.
    InitializeLocalData();
}

OrrinMultimediaDispenser::~OrrinMultimediaDispenser() {}

void OrrinMultimediaDispenser::InitializeLocalData()
{
    GenerateClassName("OrrinMultimediaDispenser");
    m_DeviceRespondedConst = CAD_BILL_DISPENSER_RESPONDED;
    m_csCashDeviceClass = "Note";
    m_IsAcceptor = false;
    m_IsDispenser = true;
    m_IsRecycler = false;
    m_MaintainsCashPosition = false;
    for (ActiveCassetteStr& cassette : deviceData.CD_BillDispenserActiveCassette)
    {
        cassette.CassetteName = 'X';
        cassette.CassetteValue = 0;
        cassette.CassetteActive = false;
        // The size is that of the three-byte field, so the literal's terminating zero is not
        // copied.
        std::memcpy(cassette.NumOfBills, "000", sizeof(cassette.NumOfBills));
        cassette.BillCount = 0;
        cassette.LowOnCash = false;
    }
    SetDispenseDetailPending(false);
    SetDeviceInitialized(true);
}

void OrrinMultimediaDispenser::InitializeDevice(zelkString) {}

long OrrinMultimediaDispenser::Initialize()
{
    zelkString sTransport = "GetNewSecModCashIOImpl";
    // The name set above serves only a dispenser without a parent; otherwise the manager chooses
    // the transport.
    if (m_Parent != nullptr)
        sTransport = m_Parent->GetDefaultCashIOModule();
    InitializeSupportObjects(sTransport.c_str());
    if (m_Parent != nullptr)
    {
        m_Parent->RegisterForTimerEvent(CashMachineTimers::CMC_BILL_DISP_BUSY_STATUS_REQUEST_TIMER, this);
        m_Parent->RegisterForTimerEvent(CashMachineTimers::CMC_BILL_DISP_IN_TRANS_STATUS_REQUEST_TIMER, this);
        m_Parent->RegisterForTimerEvent(CashMachineTimers::CMC_BILL_DISPENSER_TIMEOUT, this);
        m_Parent->RegisterForTimerEvent(CashMachineTimers::CMC_DEVICE_STARTUP_TIMER, this);
    }
    CashDevice::Initialize();
    OverrideHardwareWarning(true);
    deviceData.CAD_BillDispenserGenStatus = 0;
    SetDeviceInitialized(false);
    // Nothing has been asked yet, so both requests start as answered; otherwise they would count
    // as outstanding.
    SetRespondedToStatusRequest(true);
    SetRespondedToDiagRequest(true);
    SetDispenserDeviceOnline(true);
    SetDeviceID('D');
    AddSimpleDeviceCommand("RequestStatus", '2');

    // Without a map the slots stay as they were and the result is still 0, so the return value
    // does not tell whether a cassette was configured.
    CassetteMapType* pMap = GetCassetteConfig("");
    if (pMap == nullptr)
        return 0;
    // Cleared again so that a repeated call with fewer cassettes leaves no configured slot of the
    // earlier one.
    for (CashConfigurationStr& slot : m_CashConfiguration)
        slot = CashConfigurationStr{'X', 0, false, "Unknown"};
    int nSlot = 0;
    // Slots are filled without gaps: with 'A' disabled and 'B' and 'C' enabled, 'B' takes slot 0,
    // 'C' slot 1, and slots 2 and 3 stay 'X'. Once four slots are full, later letters are not
    // looked at.
    for (char cLetter = 'A'; cLetter <= 'H' && nSlot < kSlots; ++cLetter)
    {
        CassetteType* pCassette = pMap->GetCassette(zelkString(1, cLetter));
        if (pCassette == nullptr || !pCassette->GetEnabled())
            continue;
        CashConfigurationStr& slot = m_CashConfiguration[nSlot];
        slot.CassetteName = cLetter;
        slot.CassetteValue = static_cast<int32_t>(pCassette->GetValue());
        slot.CassetteRequired = true;
        slot.CassetteDisplay = pCassette->GetDisplay();
        // The letter goes under the same index in both tables, so a slot number means the same
        // cassette in each. Configuring does not make the cassette active.
        deviceData.CD_BillDispenserActiveCassette[nSlot].CassetteName = cLetter;
        ++nSlot;
        ORRIN_LOG(3, "Cassette %c Configured, Value = %d", cLetter, slot.CassetteValue);
    }
    return 0;
}

zelkString OrrinMultimediaDispenser::GetHardwareLookupCode()
{
    return "BD";
}

zelkString OrrinMultimediaDispenser::GetLowWarningLabel()
{
    return "LOW_NOTE_WARNING";
}

// Turns a letter's position into a slot number by searching the configured letters. With only 'B'
// and 'C' configured, index 2 gives 'C' and slot 1, while index 0 gives 'A' and -1, so callers
// must test for -1 before indexing. Keep the argument within 0 to 7: 23 would give 'X', the mark
// of an empty slot.
int OrrinMultimediaDispenser::GetActiveCassetteIndex(int lCassetteIndex)
{
    const char cLetter = static_cast<char>('A' + lCassetteIndex);
    for (int nSlot = 0; nSlot < kSlots; ++nSlot)
        if (m_CashConfiguration[nSlot].CassetteName == cLetter)
            return nSlot;
    ORRIN_LOG(2, "Unable to find an active cassette for cassette %c.", cLetter);
    return -1;
}

// ---- Replies ----

zelkString OrrinMultimediaDispenser::ProcessDeviceData(unsigned char* chData, long nLength)
{
    // Cleared before any check, so even a reply that is refused below removes the previous status
    // text.
    SetGeneralDispenserStatus("");
    zelkString sResult;
    try
    {
        // Three bytes are the least that hold sequence, device and command, which lets the switch
        // below read byte 2 directly.
        if (chData == nullptr || nLength < 3)
        {
            ORRIN_LOG(1, "Bill Dispenser reply too short - %ld", nLength);
            return sResult;
        }
        if (nLength > kOrrinReplyTooBig)
            ORRIN_LOG(1, "Bill Dispenser Status message too BIG - %ld", nLength);
        // Commands '0', '1' and '2' are finished inside this switch; only '3' leaves it for the
        // detailed replies further down.
        switch (chData[2])
        {
        case '0':
            LogStatusMessage(__FILE__, __LINE__, false, true, "Bill Dispenser - BUSY Response received!!!");
            return "EVT_DISPENSER_BUSY";
        case '1':
            LogStatusMessage(__FILE__, __LINE__, false, true, "Bill Dispenser - RESET Response received!!!");
            return "EVT_DISPENSER_RESET";
        case '2':
            if (nLength < 4)
            {
                ORRIN_LOG(1, "Bill Dispenser status reply without its status byte, length %ld", nLength);
                return sResult;
            }
            // Set only once the status byte is known to be there; a cut reply leaves the request
            // unanswered.
            SetRespondedToStatusRequest(true);
            // The top bit is dropped before storing: 0xC1 is kept as 0x41.
            deviceData.CAD_BillDispenserGenStatus = chData[3] & 0x7F;
            ORRIN_LOG(3, "Bill Dispenser Status Received: %02X", deviceData.CAD_BillDispenserGenStatus);
            return DeviceProcessGenStatus();
        case '3':
            break;
        default:
            ORRIN_LOG(1, "Invalid CAD_2_CMC_BILL_DISPENSER message - %x", chData[2]);
            return sResult;
        }

        // From here on a byte may be missing and then reads as 0. A three-byte reply is therefore
        // refused here as an invalid device, and a four-byte one with '8' ends in the default case
        // below.
        const unsigned char cDevice = OrrinReplyByte(chData, nLength, 3);
        if (cDevice != '8')
        {
            ORRIN_LOG(1, " Device ID - %d is INVALID!!!", cDevice);
            return sResult;
        }
        switch (OrrinReplyByte(chData, nLength, 4))
        {
        case '0':
        {
            const unsigned char c5 = OrrinReplyByte(chData, nLength, 5);
            const unsigned char c6 = OrrinReplyByte(chData, nLength, 6);
            LogStatusMessage(__FILE__, __LINE__, false, true, "Bill Disp Reject Command msg - %x %x %x", 0x30, c5, c6);
            SetDispenserState(CashMachineDeviceDispenserStateEnum::CMC_DISPENSER_ERROR);
            // The cached code is '0' followed by the reply's two bytes, each 0 when the reply
            // ended before it.
            SetLastDispenserDispenseError('0', static_cast<char>(c5), static_cast<char>(c6));
            return "EVT_DEVICE_COMMAND_REJECT";
        }
        case '4':
        {
            // The record lives only for this case; the method given its address must not keep the
            // pointer.
            BD_DispenseCassetteStatusStr status;
            OrrinCopyReply(status, chData, nLength);
            LogStatusMessage(__FILE__, __LINE__, false, true, "Bill Dispenser Status Msg in Full - %s",
                             SupportFunc::FormatStringForDataCapture(reinterpret_cast<const char*>(chData) + 1,
                                                                     static_cast<int>(nLength - 1))
                                 .c_str());
            sResult = "EVT_DEVICE_CONFIG_DETAIL";
            DeviceProcessDispenseStatusResponse(&status);
            return sResult;
        }
        case '5':
        {
            // Answered as soon as the report is recognised, before it is decoded, so the steps
            // below no longer find this request outstanding.
            SetRespondedToDiagRequest(true);
            sResult = "EVT_DEVICE_CONFIG_DETAIL";
            BD_FeedModuleStatusStr status;
            OrrinCopyReply(status, chData, nLength);
            zelkString sText;
            m_supportFunc.DecodeBinaryData(sText, chData, nLength, false);
            LogStatusMessage(__FILE__, __LINE__, false, true, "Bill Dispenser Feed Module Status Msg in Full - %s",
                             sText.c_str());
            // Must come before the waiting dispenses are released below, as they depend on the
            // cassettes this report tells.
            DeviceProcessDispenserDiagStatusResponse(&status);
            // The count of dispenses on record, learnt once the module answers, tells
            // whether a dispense cut by a loss was taken.
            LearnCountIfUnknown();
            // Set after the decoding and before the rest is handled: while it is false, a rest
            // goes on waiting for a diagnostic, and this report is the one it waits for.
            m_bCassettesLearnt = true;
            DispenseAfterDiagnostic();
            RestAfterDiagnostic();
            return sResult;
        }
        case 'B':
        {
            // The body is kept in the device because the returned event is only a name; whoever
            // handles it reads the entries from here.
            unsigned char* pBody = deviceData.CAD_BillDispenseResponseStatus;
            // Without the clearing, a response with fewer entries would leave the last ones of an
            // earlier dispense readable behind it.
            std::memset(pBody, 0, kOrrinDispenseResponseSize);
            // The body starts after the five header bytes. A reply of 44 bytes gives 39, the full
            // size; one of 50 has 45 and is cut to 39; one of 5 gives 0 and leaves the store all
            // zero.
            const long nBody = std::max<long>(0, std::min<long>(nLength - 5, kOrrinDispenseResponseSize));
            if (nBody > 0)
                std::memcpy(pBody, chData + 5, static_cast<size_t>(nBody));
            if (nLength - 5 > kOrrinDispenseResponseSize)
                ORRIN_LOG(1, "Bill Dispenser dispense response body of %ld bytes cut to %d", nLength - 5,
                          kOrrinDispenseResponseSize);
            ORRIN_LOG(3, "Bill Dispenser Dispense Response %c%c%c - %s", chData[2], chData[3], chData[4],
                      SupportFunc::FormatStringForDataCapture(reinterpret_cast<const char*>(pBody),
                                                              static_cast<int>(nBody))
                          .c_str());
            // A command's outcome is taken once, and from its own answer only: the module
            // repeats a reply whose answer the lane took already (by itself, or by the record
            // asked after it), or one of an earlier send, made before the command in progress.
            bool bRepeat = false;
            if (!ResponseIsTheDispenses(chData[0], bRepeat))
            {
                // A refused response that is not a repeat is dropped without this entry; both
                // return no event, so the state table does not see them.
                if (bRepeat)
                    ORRIN_LOG(2, "Bill Dispenser: a dispense response repeats the answer already taken of the last "
                                 "dispense: not booked again");
                return zelkString();
            }
            // A late response of a dispense in doubt settles it: no state waits for it.
            if (m_dispenseWatch.InDoubt() > 0)
            {
                // Reads the stored body, so the copy above has to be done by now.
                SettleFromResponse();
                return zelkString();
            }
            return "EVT_DISPENSE_RESPONSE";
        }
        case 'L':
            return ProcessDispenseRecord(chData, nLength);
        case 'a':
        {
            // Written straight into the device's data: the processing method called below takes no
            // argument and works from this copy.
            BD_Unsolicited_StatusStr& status = deviceData.CAD_BillDipsenseUnsolicitedStatus;
            std::memset(status.FeedModuleCassetteStatus, 0, sizeof(status.FeedModuleCassetteStatus));
            status.CassettesAvailable = OrrinReplyByte(chData, nLength, 5);
            // Byte 6 is skipped; bytes 7 to 10 belong to the four modules. A 9-byte reply fills
            // the first two, and the others keep the zero set above.
            for (long n = 7; n < nLength && n < 7 + 4; ++n)
                status.FeedModuleCassetteStatus[n - 7] = chData[n];
            sResult = "EVT_DEVICE_UNSOLICITED_STATUS";
            DeviceProcessUnsolicitedStatus();
            return sResult;
        }
        default:
            ORRIN_LOG(1, " Unknown Bill Dispenser msg - %x", OrrinReplyByte(chData, nLength, 4));
            return zelkString();
        }
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        // The reply ends without an event, but whatever was stored or marked as answered before
        // the exception stays so.
        ORRIN_LOG(1, "Unhandled Exception in OrrinMultimediaDispenser::ProcessDeviceData");
        return zelkString();
    }
}
