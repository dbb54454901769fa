/*
 * Runs a coin dispenser over one-character commands. ProcessDeviceData sorts a reply by its type
 * byte, keeps a status in deviceData and returns an event name; UpdateStatus judges the kept
 * status and moves the dispenser state. A payout goes from PrepareForDispense, which zeroes the
 * amounts, to Dispense, which turns the amount into coin units, saves it and sends it; a further
 * Dispense without PrepareForDispense retries the rest. The amount paid comes from a detail string
 * with one digit a position or, without detail support, from the units asked for or the dispense's
 * record. Dispenser state, answer watch and the two detail flags decide what a late answer or
 * time-out may still book.
 */
#include "GenericCoinDispenser.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "CassetteMapType.h"
#include "CassetteType.h"
#include "CashDeviceManager.h"
#include "DataStorageContainer.h"
#include "SavedPayouts.h"
#include "DeviceControlPacket.h"
#include "DeviceThreadBase.h"
#include "ParameterList.h"
#include "StateDeviceThread.h"
#include "SupportFunc.h"
#include "SystemsManagementSupport.h"
#include "ThreadBase.h"
#include "ThreadCancel.h"

// A macro rather than a function, so that __FILE__ and __LINE__ are those of the place that logs.
#define DISP_LOG(level, ...) CashLog(level, __FILE__, __LINE__, __VA_ARGS__)

namespace
{

// Bits of the status byte, which may come together: 0x30 is done and low at once. UpdateStatus
// tests them through masks such as 0x1F, which covers the five from here to the low bit, so a
// changed value means changed masks there.
const uint8_t kDispCommError = 0x01;
const uint8_t kDispFunctionError = 0x02;
const uint8_t kDispOffline = 0x04;
const uint8_t kDispFailure = 0x08;
const uint8_t kDispLow = 0x10;
const uint8_t kDispDone = 0x20;
const uint8_t kDispReady = 0x80;
// Has the bits of 0x0E00 clear. ResetDeviceResponse passes it with true, while the other
// UpdateDevicesResponse calls here pass false.
const unsigned int kDispResponseMask = 0xF1FF;
// The type character is the last header byte, at index 2, and the data starts at index 3.
const long kCoinDispReplyHeader = 3;
const char* const kLastDispenseErrorPath = "/LastCoinDispenseError";
const char* const kCoinCassetteType = "Coin";
// The expected detail length starts here, and ParseLayout raises it but does not lower it, so a
// detail under four digits is refused whatever the layout.
const int kDispMinDetailLen = 4;
const size_t kDispMaxDetailText = 10;

// A piece of the configuration text as a number: leading digits only, 0 for none, kept
// within an int.
long DispPieceValue(const std::string& sPiece)
{
    long lValue = 0;
    for (char c : sPiece)
    {
        // Digits after the first other character are not joined on: "12a3" gives 12, and "a3"
        // gives 0.
        if (c < '0' || c > '9')
            break;
        lValue = std::min<long>(lValue * 10 + (c - '0'), INT_MAX);
    }
    return lValue;
}

} // namespace

// Starts with the detail marked settled and not pending, so a detail request made before the first
// dispense is refused. Detail support stays off until VersionGate turns it on, and the two-digit
// format holds until Initialize chooses one.
GenericCoinDispenser::GenericCoinDispenser(DeviceThreadBase* pSource, const char* SubSystem,
                                           const char* szUniqueName)
    : BoardDispenser(pSource, SubSystem, "Coin Dispenser"),
      m_bDispenserDetailCapable(false),
      deviceData{0, {'0', '0', '0'}, 0},
      m_CoinDispenserModel(1),
      m_CoinDispenserInitialized(false),
      m_bDispenserModelIdentified(false),
      m_DispenseDetailCnt(0),
      m_MaxDispDetailRequests(kMaxDetailRequests),
      m_aiCoinDispenseDenoms{0},
      m_expectedDetailLen(kDispMinDetailLen),
      m_DetailCollectionComplete(true),
      m_szDispenseFormat("%02d")
{
    m_bDispenseDetailPending = false;
    SetUniqueName(szUniqueName);
    InitializeLocalData();
}

GenericCoinDispenser::~GenericCoinDispenser() {}

void GenericCoinDispenser::InitializeLocalData()
{
    GenerateClassName("GenericCoinDispenser");
    // Also the device name that the accounting log entries of this class carry.
    m_csCashDeviceClass = "Coin";
    m_IsDispenser = true;
    m_IsAcceptor = false;
    m_IsRecycler = false;
    m_MaintainsCashPosition = false;
    m_DeviceRespondedConst = CAD_COIN_DISPENSER_RESPONDED;
    m_MaxDispDetailRequests = kMaxDetailRequests;
}

// Nothing is done with the argument; the set-up is in Initialize and in the replies that follow
// it.
void GenericCoinDispenser::InitializeDevice(zelkString) {}

// Clears the paid amount together with m_lPaidBeforeAttempt. Later bookings are added to that
// base, so a leftover from an earlier dispense would be counted into the next one.
long GenericCoinDispenser::EnableDispenser()
{
    ResetDispensedAmount();
    m_lPaidBeforeAttempt = 0;
    SetDispenserDeviceEnabled(true);
    return 0;
}

long GenericCoinDispenser::DisableDispenser()
{
    SetDispenserDeviceEnabled(false);
    return 0;
}

// Besides asking for the status, puts the persisted dispense error back into the error list as
// DISPENSE_FAILED, so the failure is still shown after the status byte that caused it is gone.
// ResetCachedDispenseError is the way to end it.
void GenericCoinDispenser::RequestStatus()
{
    SendSimpleDeviceCommand("RequestStatus");
    const zelkString sError = GetLastDispenseError();
    if (!sError.empty())
        AddDeviceErrorDetail("DISPENSE_FAILED", sError.c_str(), nullptr, nullptr, true);
}

// Asks for the status alone, without bringing back the persisted error as RequestStatus does.
bool GenericCoinDispenser::SendRequestDispenseStatus()
{
    SendSimpleDeviceCommand("RequestStatus");
    return true;
}

long GenericCoinDispenser::Initialize()
{
    // The transport used when there is no parent to name its default one. Without a parent the
    // three timers below are not registered either.
    zelkString sTransport = "GetNewSecModCashIOImpl";
    if (m_Parent != nullptr)
    {
        sTransport = m_Parent->GetDefaultCashIOModule();
        InitializeSupportObjects(sTransport.c_str());
        m_Parent->RegisterForTimerEvent(CashMachineTimers::CMC_COIN_DISPENSER_DETAIL_TIMER, this);
        m_Parent->RegisterForTimerEvent(CashMachineTimers::CMC_COIN_DISPENSER_TIMEOUT, this);
        m_Parent->RegisterForTimerEvent(kDispenseWatchTimer, this);
    }
    else
        InitializeSupportObjects(sTransport.c_str());
    CashDevice::Initialize();
    // The width follows the largest dispense allowed: a maximum of 99 sends 5 as "05", a maximum
    // of 100 sends it as "005". Dispense, SetCommandDigits and CoinUnitsThatFit compare this exact
    // text to find the width, so a new format has to be added there too.
    m_szDispenseFormat = m_MaxCoinDispense < 100 ? "%02d" : "%03d";
    // Stays false until ProcessConfigReply, or ProcessModelReply where detail is not supported,
    // has taken the device's answer.
    SetDeviceInitialized(false);
    m_RespondedToStatusRequest = true;
    // The transport keeps the letter current when a command is added.
    SetDeviceID('A');
    // The reply to a command carries the same character as its type, so these must match the cases
    // in ProcessDeviceData.
    AddSimpleDeviceCommand("RequestVersion", '3');
    AddSimpleDeviceCommand("RequestConfig", '4');
    AddSimpleDeviceCommand("RequestStatus", '1');
    AddSimpleDeviceCommand("RequestDetail", '9');
    AddSimpleDeviceCommand("RequestModel", '5');
    std::memcpy(deviceData.CD_CoinDispenseCommand, "000", sizeof(deviceData.CD_CoinDispenseCommand));
    return 0;
}

// ---- Replies ----

zelkString GenericCoinDispenser::ProcessDeviceData(unsigned char* chData, long nLength)
{
    // An empty result means that the reply was dealt with here, as a version text is, or was
    // dropped; otherwise the result names the event.
    try
    {
        // Keeps the read of chData[2] and the subtraction of the header length within bounds.
        // Exactly three bytes pass and give empty data, which the status case refuses by itself.
        if (chData == nullptr || nLength < kCoinDispReplyHeader)
            return zelkString();
        // Read before the handlers run, as ProcessStatusReply can move the state and still has to
        // know whether a dispense command was outstanding when the reply came.
        const CashMachineDeviceDispenserStateEnum eStateOnEntry = GetDispenserState();
        // The reply's data as sent, bytes after the header only.
        const std::string sData(reinterpret_cast<const char*>(chData) + kCoinDispReplyHeader,
                                static_cast<size_t>(nLength - kCoinDispReplyHeader));
        switch (chData[2])
        {
        case '1':
            if (sData.empty())
            {
                DISP_LOG(1, "Coin Dispenser status reply without its status byte, length %ld", nLength);
                return zelkString();
            }
            // The answer of the dispense in progress is a status made after its command; one
            // made before it (an earlier send's, repeated or late) says nothing of it.
            if (m_dispenseWatch.Awaiting() && eStateOnEntry == CashMachineDeviceDispenserStateEnum::CMC_DISPENSE_CMD_SENT)
            {
                bool bRepeat = false;
                // Dropped before the status is stored, so UpdateStatus does not judge this
                // dispense by a byte that belongs to an earlier one.
                if (!ResponseIsTheDispenses(chData[0], bRepeat))
                    return zelkString();
            }
            return ProcessStatusReply(static_cast<unsigned char>(sData[0]), eStateOnEntry);
        case '3':
            return ProcessVersionReply(sData);
        case '4':
            return ProcessConfigReply(sData);
        case '5':
            return ProcessModelReply(sData);
        case '9':
            return ProcessDetailReply(sData);
        case '8':
            return ProcessRecordReply(sData, chData[0]);
        default:
            DISP_LOG(1, "CAD_2_CMC_COIN_DISPENSER invalid message type  -  %d", chData[2]);
            return zelkString();
        }
    }
    catch (...)
    {
        // catch (...) takes whatever was thrown, so PassOn gets its turn before the exception is
        // logged and turned into an empty result. The other handlers in this class keep the same
        // order.
        ThreadCancel::PassOn();
        DISP_LOG(2, "Unhandled Exception in GenericCoinDispenser::ProcessDeviceData");
        return zelkString();
    }
}

// Turns the status byte into error list entries, the online flag and the permission to retry. It
// does not book coins: that is left to UpdateStatus, which reads the byte stored here. The state
// on entry tells an answer to a dispense from an ordinary status.
zelkString GenericCoinDispenser::ProcessStatusReply(unsigned char cStatus,
                                                    CashMachineDeviceDispenserStateEnum eStateOnEntry)
{
    // A status while the dispense is awaited is its answer, as the machine judges it.
    if (m_dispenseWatch.Awaiting() && eStateOnEntry == CashMachineDeviceDispenserStateEnum::CMC_DISPENSE_CMD_SENT)
    {
        m_dispenseWatch.Answered();
        KillDispenseTimer();
    }
    else
        LearnCountIfUnknown();
    // Kept beyond this reply: UpdateStatus, ValidDispense, DispenserStopped and TellShortTubes
    // read it later, and Dispense sets it back to 0.
    deviceData.CAD_CoinDispenserStatus = cStatus;
    DISP_LOG(2, "Received Coin Dispenser status - %x", cStatus);
    m_RespondedToStatusRequest = true;

    // A dispense that stopped short with the low bit on ran a tube out: the dispenser pays
    // on from its other tubes, and is not told offline.
    const bool bOffline = (cStatus & kDispOffline) != 0 && (cStatus & kDispLow) == 0;
    // A good answer while it holds the OFFLINE of a dispense that stopped, and nothing else but a
    // low tube: the stop is over (the rest it was retried for paid), and this answer tells it.
    const bool bWellAgain = (cStatus & (kDispOffline | kDispCommError | kDispFunctionError)) == 0 &&
                            HoldsDeviceError("OFFLINE") && HoldsOnlyDeviceErrors({"OFFLINE", "LOW_COIN_WARNING"});
    // One line is logged, for the gravest condition. 0x04 is logged as offline and takes the
    // device offline; 0x14 has the low bit too and is logged as low on coins; 0x81 is a critical
    // error, and its ready bit does not clear the parent's fail flag.
    if ((cStatus & (kDispCommError | kDispFunctionError)) != 0)
        LogStatusMessage(__FILE__, __LINE__, false, true, "COIN DISPENSER CRITICAL ERROR");
    else if (bOffline)
    {
        LogStatusMessage(__FILE__, __LINE__, false, true, "COIN DISPENSER OFFLINE");
        SetDispenserDeviceOnline(false);
    }
    else if ((cStatus & kDispLow) != 0)
    {
        LogStatusMessage(__FILE__, __LINE__, false, true, "COIN DISPENSER LOW ON COINS");
        DISP_LOG(3, "CONTROL: send CD unsolicited...");
    }
    else if ((cStatus & kDispReady) != 0)
    {
        LogStatusMessage(__FILE__, __LINE__, false, true, "--- Coin Dispenser ready ...");
        if (m_Parent != nullptr)
            m_Parent->SetDispenserFail(false);
    }

    // The status has come, so the time-out set for a request to this device has nothing left to
    // wait for.
    if (m_ControllingSource != nullptr)
        m_ControllingSource->TimerControl(KILL_TIMER, CashMachineTimers::CMC_SPECIFIC_DEVICE_REQUEST_TIMEOUT, 0, 0, 0);
    DISP_LOG(3, "CM-1: CD status is %x", cStatus);
    DISP_LOG(3, "CM-1: START ERROR count for CD is %d", m_DeviceErrorList.GetStatusDetailLength());
    DISP_LOG(3, "CM-1: CD responded - remaining 3 marked good");
    // Unlike the log chain above, these tests are independent: 0x13 adds a communication error, a
    // function error and a low warning.
    if ((cStatus & kDispCommError) != 0)
        AddDeviceErrorDetail("COMMUNICATION_ERROR");
    if ((cStatus & kDispFunctionError) != 0)
        AddDeviceErrorDetail("FUNCTION_ERROR");
    // A dispense that stopped may be retried for its rest: judged by the status being the
    // dispense's answer, not by the table's state, which a payout taken up at the start
    // reaches only after its records may have come.
    const bool bAnswersDispense = eStateOnEntry == CashMachineDeviceDispenserStateEnum::CMC_DISPENSE_CMD_SENT;
    // Tests the bare offline bit, not bOffline, so a stop with a tube run out (0x14) may be
    // retried as well, although it is not told as offline.
    if ((cStatus & kDispOffline) != 0 && (bAnswersDispense || CurrentEngineState() == "CMC_WAIT_FOR_DISPENSE_RESPONSES"))
        m_bRetryAllowed = true;
    if (bOffline)
        AddDeviceErrorDetail("OFFLINE");
    if ((cStatus & kDispLow) != 0)
        AddDeviceErrorDetail("LOW_COIN_WARNING");
    DISP_LOG(3, "CM-1: END ERROR count for CD is %d", m_DeviceErrorList.GetStatusDetailLength());

    // The list is judged, not this status byte alone: an entry held from an earlier reply keeps
    // the dispenser from being set idle and online here even when the new status is good.
    if (m_DeviceErrorList.GetStatusDetailLength() == 0)
    {
        if (GetDispenserState() == CashMachineDeviceDispenserStateEnum::CMC_DISPENSER_ERROR)
        {
            DISP_LOG(3, "Resetting Coin Dispenser state to CMC");
            SetDispenserState(CashMachineDeviceDispenserStateEnum::CMC_DISPENSER_IDLE);
        }
        if (!GetDispenserDeviceOnline())
            SetDispenserDeviceOnline(true);
    }
    else
    {
        // A failed dispense is recorded so that RequestStatus can show it again later: status 0x04
        // is stored as the text "0x04". A low tube is a warning and is not recorded.
        if (eStateOnEntry == CashMachineDeviceDispenserStateEnum::CMC_DISPENSE_CMD_SENT && (cStatus & kDispLow) == 0)
        {
            zelkString sError;
            sError.Format("0x%02X", cStatus);
            SetLastDispenseError(sError);
        }
        // Not told offline once more by the answer that finds it well.
        if (!bWellAgain)
            SendCashDeviceError("");
    }
    // Told back online with this answer, once its errors are judged as they stand (the record
    // of the dispense's last error stays as it was); a low tube it holds is told after.
    if (bWellAgain)
    {
        SetDispenserDeviceOnline(true);
        if (m_DeviceErrorList.GetStatusDetailLength() != 0)
            SendCashDeviceError("");
    }
    DISP_LOG(3, "CASH: done creating CD error list...");
    return "EVT_DEVICE_STATUS";
}

// One step of the identification that VersionGate starts: the version reply asks for the model,
// the model reply for the configuration, and the configuration reply marks the device initialized.
// The model is asked for where detail is supported and the model is not yet known.
zelkString GenericCoinDispenser::ProcessVersionReply(const std::string& sText)
{
    LogStatusMessage(__FILE__, __LINE__, false, true, "Coin Dispenser Version Info: %s", sText.c_str());
    if (m_bDispenserDetailCapable && !m_bDispenserModelIdentified)
        SendSimpleDeviceCommand("RequestModel");
    AddVersionInfo("Version", sText.c_str());
    return zelkString();
}

// Ignored once the model is identified, and also while the parent has not received its version, as
// detail support is decided from that version.
zelkString GenericCoinDispenser::ProcessModelReply(const std::string& sText)
{
    if (m_bDispenserModelIdentified)
        return zelkString();
    if (m_Parent != nullptr && !m_Parent->IsVersionReceived())
        return zelkString();
    const char* szModel = nullptr;
    // The second character decides: "10" gives model 1, while "12" or a text of one character
    // gives model 2.
    if (sText.size() > 1 && sText[1] == '0')
    {
        m_CoinDispenserModel = 1;
        szModel = "T-Flex";
    }
    else
    {
        m_CoinDispenserModel = 2;
        szModel = "CoinXpress/Hopper";
    }
    AddVersionInfo("Model", szModel);
    LogStatusMessage(__FILE__, __LINE__, false, true, "Coin Dispenser Model Info: %s (%s)", szModel, sText.c_str());
    // With detail the identification is not finished yet. The model has to be set before the
    // configuration comes, because ParseLayout reads the same text differently for the two models.
    if (m_bDispenserDetailCapable)
    {
        SendSimpleDeviceCommand("RequestConfig");
        return zelkString();
    }
    SetDeviceInitialized(true);
    m_bDispenserModelIdentified = true;
    return "CAD_COIN_DISPENSER_MODEL_IDENTIFIED";
}

// Fills the table that ties a digit of the detail string to a coin value. The list starts after
// two characters and is split at dashes. With factor 1, a list of 5-25-10-25 becomes 25, 10, 5 for
// model 1, sorted and without the repeat, but stays 5, 25, 10, 25 for model 2.
void GenericCoinDispenser::ParseLayout(const std::string& sText, long lFactor)
{
    // Cleared first, so a text of two characters or fewer leaves a table of zeros rather than the
    // earlier layout.
    std::fill(std::begin(m_aiCoinDispenseDenoms), std::end(m_aiCoinDispenseDenoms), 0);
    if (sText.size() <= 2)
        return;
    const std::string sList = sText.substr(2);
    size_t nStart = 0;
    // An empty piece counts as a piece: 25--5 puts the 5 in the third position for model 2. After
    // the last piece nStart is one past the size, which ends the loop.
    for (int nPiece = 1; nPiece <= kDetailPositions && nStart <= sList.size(); ++nPiece)
    {
        // find gives npos when no dash is left, and min turns that into the end of the text.
        const size_t nEnd = std::min(sList.find('-', nStart), sList.size());
        // Multiplied by the map's factor, so that the table can be compared with the cassettes'
        // GetValue: a piece of 25 with factor 10 is kept as 250. The product is formed in long
        // long and then cut to INT_MAX, as the table holds int.
        const long long llDenom = static_cast<long long>(DispPieceValue(sList.substr(nStart, nEnd - nStart))) * lFactor;
        const int nDenom = static_cast<int>(std::min<long long>(llDenom, INT_MAX));
        nStart = nEnd + 1;
        if (m_CoinDispenserModel == 2)
        {
            // The order of the text is the order of the digits, and repeats stay: two positions
            // with the same coin have a digit each, which UpdateDispenseDetail adds up.
            m_aiCoinDispenseDenoms[nPiece - 1] = nDenom;
            // Raises the length for coins past the fourth position: a fifth piece with a value
            // makes it 5. Empty positions at the end do not count.
            if (nDenom > 0 && m_expectedDetailLen <= nPiece - 1)
                m_expectedDetailLen = nPiece;
            continue;
        }
        // One position per denomination, largest first, no repeats.
        int j = 0;
        while (j < kDetailPositions && m_aiCoinDispenseDenoms[j] > nDenom)
            ++j;
        // A piece of 0 is equal to the first unused position and is skipped here, as is a value
        // smaller than those of a full table.
        if (j == kDetailPositions || m_aiCoinDispenseDenoms[j] == nDenom)
            continue;
        // Runs from the end down to j, so a value is copied onward before its own place is
        // overwritten.
        for (int k = kDetailPositions - 1; k > j; --k)
            m_aiCoinDispenseDenoms[k] = m_aiCoinDispenseDenoms[k - 1];
        m_aiCoinDispenseDenoms[j] = nDenom;
        if (nDenom > 0 && m_expectedDetailLen <= j)
            m_expectedDetailLen = j + 1;
    }
    // A smaller value put in front moves the larger ones down: the detail must still
    // cover the last position that holds a denomination.
    for (int k = kDetailPositions - 1; k >= 0; --k)
        if (m_aiCoinDispenseDenoms[k] > 0)
        {
            m_expectedDetailLen = std::max(m_expectedDetailLen, k + 1);
            break;
        }
}

// Last step of the identification: builds the position table, disables the cassettes it does not
// name and marks the device ready for use. Without a coin map the factor is 1 and no cassette is
// touched.
zelkString GenericCoinDispenser::ProcessConfigReply(const std::string& sRaw)
{
    // The text ends at a NUL byte, as it would as a C string.
    const std::string sText = sRaw.substr(0, sRaw.find('\0'));
    LogStatusMessage(__FILE__, __LINE__, false, true, "Coin dispenser config: %s", sText.c_str());
    CassetteMapType* pMap = GetCassetteConfig(kCoinCassetteType);
    const long lFactor = pMap != nullptr && pMap->GetFactor() >= 1 ? pMap->GetFactor() : 1;
    ParseLayout(sText, lFactor);
    if (pMap != nullptr)
        for (int nIndex = 0; nIndex < pMap->GetCassetteLength(); ++nIndex)
        {
            CassetteType* pCassette = pMap->GetCassette(nIndex);
            if (pCassette == nullptr)
                continue;
            const long lValue = pCassette->GetValue();
            // The device's own layout decides what can be paid. A cassette whose value is absent
            // from the table is disabled, and nothing here enables it again. If the text held no
            // list, the table is zeros and a cassette with another value is disabled.
            if (std::find(std::begin(m_aiCoinDispenseDenoms), std::end(m_aiCoinDispenseDenoms), lValue) ==
                std::end(m_aiCoinDispenseDenoms))
                pCassette->SetEnabled(false);
        }
    SetDeviceInitialized(true);
    zelkString sLine;
    sLine.Format("Coin Dispense Detail String Len = %d: ", m_expectedDetailLen);
    for (int nIndex = 0; nIndex < kDetailPositions; ++nIndex)
    {
        zelkString sEntry;
        sEntry.Format("[%d]=%d", nIndex, m_aiCoinDispenseDenoms[nIndex]);
        sLine += sEntry;
    }
    DISP_LOG(3, "%s", sLine.c_str());
    // Keeps UpdateStatus from running VersionGate again at a later initialize, and makes
    // ProcessModelReply ignore further model replies.
    m_bDispenserModelIdentified = true;
    return "CAD_COIN_DISPENSER_MODEL_IDENTIFIED";
}

// Stores the digits without judging them; UpdateDispenseDetail checks and books them. A question
// mark in front means that the device is busy, so the detail is asked for again when the timer
// runs out, and that request counts toward the limit in RequestCoinDispenseDetail.
zelkString GenericCoinDispenser::ProcessDetailReply(const std::string& sRaw)
{
    const std::string sText = sRaw.substr(0, sRaw.find('\0'));
    if (!sText.empty() && sText[0] == '?')
    {
        LogStatusMessage(__FILE__, __LINE__, false, true, "Coin Dispenser Dispense Detai responded with busy!!!");
        StartDetailTimer();
        return zelkString();
    }
    LogStatusMessage(__FILE__, __LINE__, false, true, "Coin Dispenser Dispense Detail: %s", sText.c_str());
    // A text longer than ten characters is cut to its first ten before it is kept.
    if (sText.size() > kDispMaxDetailText - 1)
    {
        LogStatusMessage(__FILE__, __LINE__, false, true, "Dispense Detail exceeded max length (10): %s",
                         sText.c_str());
        m_DispenseDetails = sText.substr(0, kDispMaxDetailText).c_str();
    }
    else
        m_DispenseDetails = sText.c_str();
    return "EVT_DISPENSE_DETAIL_RECEIVED";
}

// ---- Status handling ----

void GenericCoinDispenser::ReportDetailUnsupported(long nVersion)
{
    zelkString sText;
    sText.Format("ConditionValue=WARNING~TextData=Cash system version does not support Coin Dispense Detail: %ld.  "
                 "Coin Dispense detail disabled.",
                 nVersion);
    // Without a support object the event is dropped, and detail stays disabled all the same.
    if (SystemsManagementSupport* pSupport = GetSystemsManagementSupport())
        pSupport->SystemEventExt(SystemEventIdEnum(SystemEventIdEnum::DEVICE_STATUS),
                                 "<LaneEventData>CoinDispenser</LaneEventData>", sText.c_str(), DEVICE_EVENT_WARNING);
}

// Decides from the parent's system version whether the dispense detail can be used, and starts the
// identification. It uses m_Parent without a test, so the caller must have checked it, as
// UpdateStatus does.
void GenericCoinDispenser::VersionGate()
{
    const long nVersion = m_Parent->GetSystemVersionNumber();
    // Versions from -399 to 399 need 352, and the others need 444. So 360 enables the detail at
    // once, 400 asks for the device's version but stays without detail, and 450 does both.
    const bool bFennock = nVersion > -400 && nVersion < 400;
    long nBase = 352;
    if (bFennock)
        DISP_LOG(4, "Fennock lane skipping coin dispenser version.");
    else
    {
        DISP_LOG(4, "Drumlow or higher lane requesing coin dispenser version.");
        SendSimpleDeviceCommand("RequestVersion");
        nBase = 444;
    }
    if (nVersion >= nBase)
    {
        DISP_LOG(3,
                 "Cash System version is above the level to retrieve coin detail. Function enabled.  Current Level = "
                 "%ld, base level = %ld",
                 nVersion, nBase);
        // Must be set by the time the version and model replies are handled, as both read it to
        // choose the next request.
        m_bDispenserDetailCapable = true;
        if (bFennock)
        {
            // In this range no version request is sent, so the model is taken as 1 and the
            // configuration is asked for directly.
            m_CoinDispenserModel = 1;
            DISP_LOG(3, "Coin Dispenser Model Info: Fennock -- assumed cassette");
            AddVersionInfo("Model", "T-Flex");
            SendSimpleDeviceCommand("RequestConfig");
        }
    }
    else if (!m_CoinDispenserInitialized)
        ReportDetailUnsupported(nVersion);
    // The warning about missing detail support is given on the first pass alone; later passes find
    // this flag set.
    m_CoinDispenserInitialized = true;
}

// Acts on the status byte that ProcessStatusReply stored; the parameter list supplies the device
// state that tells how to read it. A checking call or bad input is answered by ReplyInputsAnswer
// before anything changes.
long GenericCoinDispenser::UpdateStatus(ParameterList* pIn, bool bValidate)
{
    if (const std::optional<long> answer = ReplyInputsAnswer(pIn, bValidate, "UpdateStatus"))
        return *answer;
    try
    {
        const DeviceStateEnum state(pIn->ItemDataByName("DeviceState")->strValue.c_str());
        // Done before the duplicate test, so a repeated reply still counts as a sign of life from
        // the device.
        SetRespondedToStatusRequest(true);
        if (m_Parent != nullptr)
            m_Parent->UpdateDevicesResponse(CAD_COIN_DISPENSER_RESPONDED, false);
        // Returns before the status is judged, so a repeated message does not book or fail the
        // same dispense twice.
        if (m_Parent != nullptr && m_Parent->GetSequenceCheck() == CashSyncResultEnum::CMC_SEQ_NUMBER_DUPLICATE)
        {
            LogCashDeviceEvent(DEVICE_EVENT_WARNING, "Dispense Coins - CMC_SEQ_NUMBER_DUPLICATE");
            return -1;
        }
        const bool bInit = state == DeviceStateEnum::DEVICE_INITIALIZE;
        // Repeated at later initialize passes until the model is identified.
        if (bInit && m_Parent != nullptr && m_Parent->IsVersionReceived() && !m_bDispenserModelIdentified)
            VersionGate();

        const unsigned char s = deviceData.CAD_CoinDispenserStatus;
        // The first match wins, and the mask depends on the device state. In DEVICE_NORMAL, 0x24
        // is a failure because of the offline bit, while 0x20 and 0x30 are paid dispenses, as 0x0F
        // leaves the low bit out. A 0x20 outside DEVICE_NORMAL reaches the last test and is a
        // rejected dispense.
        if ((s & 0x1F) != 0 && bInit)
            DispenseFailed("Coin Dispenser Failed", false, s);
        else if ((s & 0x17) != 0 && state == DeviceStateEnum::DEVICE_RESPONSE)
            DispenseFailed("   COIN DISPENSER ERROR", false, s);
        else if ((s & 0x0F) != 0 && state == DeviceStateEnum::DEVICE_NORMAL)
            DispenseFailed("Coin dispenser ERROR status", true, s);
        else if ((s & kDispDone) != 0 && state == DeviceStateEnum::DEVICE_NORMAL)
            ValidDispense();
        else if ((s & 0x2F) == kDispDone)
            RejectedDispense();

        // Tells the parent the outcome where nothing above ended in the error state;
        // DispenseFailed has already reported its own. The error list decides between OK and
        // ERROR, so an entry held from before still gives ERROR.
        if (GetDispenserState() != CashMachineDeviceDispenserStateEnum::CMC_DISPENSER_ERROR &&
            (bInit || state == DeviceStateEnum::DEVICE_RESPONSE))
        {
            if (m_Parent != nullptr)
                m_Parent->UpdateDevicesResponse(m_DeviceErrorList.GetStatusDetailLength() == 0
                                                    ? CAD_COIN_DISPENSER_OK
                                                    : CAD_COIN_DISPENSER_ERROR,
                                                false);
            SetDispenserState(CashMachineDeviceDispenserStateEnum::CMC_DISPENSER_RESP_RECV);
        }
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        DISP_LOG(2, "Unhandled Exception in GenericCoinDispenser::UpdateStatus");
    }
    return 0;
}

// Shared end of a failed status. The order matters: the amount is settled while the state still
// says that the command is out, and the error state is set after that.
void GenericCoinDispenser::DispenseFailed(const char* szLine, bool bWithStatus, unsigned char cStatus)
{
    if (m_Parent != nullptr)
        m_Parent->UpdateDevicesResponse(CAD_COIN_DISPENSER_ERROR, false);
    if (bWithStatus)
        DISP_LOG(2, "%s - %x", szLine, cStatus);
    else
        DISP_LOG(2, "%s", szLine);
    // Read now, because the state is overwritten below and the record is to be asked for when a
    // dispense was really outstanding.
    const bool bSent = GetDispenserState() == CashMachineDeviceDispenserStateEnum::CMC_DISPENSE_CMD_SENT;
    // With the command still out, a 0 asks for the detail where it is supported, as coins may have
    // been paid before the stop. Without detail it books what earlier attempts paid and nothing
    // for this one.
    UpdateDispenseAmount(0);
    // If the call above left a detail pending, it can still be fetched and booked:
    // RequestCoinDispenseDetail refuses when the detail is complete and none is pending.
    m_DetailCollectionComplete = true;
    SetDispenserState(CashMachineDeviceDispenserStateEnum::CMC_DISPENSER_ERROR);
    // Without the detail, the coins a stopped dispense paid are read from its record: the
    // machine waits for them rather than book none.
    if (bSent && !m_bDispenserDetailCapable && AskDispenseOnRecord(false))
    {
        // Makes ProcessTimerEvent hand the next expiry of the watch timer to
        // RecordOfFailedDispenseLate.
        m_bCoinsOfRecordDue = true;
        SetDispenseDetailPending(true);
        // Asked again, and in doubt past the payout's bound, as any answer the payout waits for.
        ArmDispenseTimer(m_dispenseWatch.FirstWaitMs());
    }
}

// Runs when the record of a failed dispense has not come in time. It asks again as long as the
// time since sending is below the watch's bound, and after that puts the amount in doubt instead
// of booking 0.
void GenericCoinDispenser::RecordOfFailedDispenseLate()
{
    if (m_dispenseWatch.MsSinceSent() < static_cast<long>(m_dispenseWatch.SilentMs()))
    {
        AskDispenseOnRecord(false);
        ArmDispenseTimer(m_dispenseWatch.FirstWaitMs());
        return;
    }
    // What the failed dispense paid is not known within the payout's bound.
    m_bCoinsOfRecordDue = false;
    PutDispenseInDoubt();
    // The flag is off by now, so the next expiry goes to DispenseWaitExpired.
    ArmDispenseTimer(m_dispenseWatch.FirstWaitMs());
}

// Settles a dispense that the device reports as done. The state is set first, since
// ProcessTimerEvent ignores a time-out that finds the dispense complete.
void GenericCoinDispenser::ValidDispense()
{
    SetDispenserState(CashMachineDeviceDispenserStateEnum::CMC_DISPENSE_COMPLETE);
    DISP_LOG(2, "Dispense Coins - Valid DISPENSE");
    if (m_ControllingSource != nullptr)
        m_ControllingSource->TimerControl(KILL_TIMER, CashMachineTimers::CMC_COIN_DISPENSER_TIMEOUT, 0, 0, 0);
    const zelkString sState = CurrentEngineState();
    AddCashAccountingLog(CashAccountinglogEntryEnum::CASH_SEQ_TOKEN_DISPENSE_VERIFIED, sState.c_str(),
                         GetFormattedCurrencyString(static_cast<long>(deviceData.CD_CoinDispensedValue), false).c_str(),
                         m_csCashDeviceClass.c_str(), nullptr, nullptr);
    // Paid, but a tube is low: the state ends as an error, and the flag that skips the next
    // command stays as it was.
    if ((deviceData.CAD_CoinDispenserStatus & kDispLow) != 0)
        SetDispenserState(CashMachineDeviceDispenserStateEnum::CMC_DISPENSER_ERROR);
    else
    {
        // A Dispense that comes again for the same payout is then answered as already done,
        // without paying twice. PrepareForDispense clears the flag for a new payout.
        m_bIgnoreNextDisenseCommand = true;
        if (sState == "LOCAL_RETRY_DISPENSE_WAIT_FOR_DEVICES")
            GetDeviceErrorList()->ResetDataMembers();
    }
    zelkString sAmount;
    sAmount.Format("%ld", DispensedAmount());
    PostToOwnQueue(m_ControllingSource, DeviceControlPacket::DEVICE_DATA_RECEIVED_PACKET_ID, GetLogicalName(),
                   GetLogicalName(), "LATE_DISPENSE_RECEIVED",
                   {{"Media", "Coin"}, {"Amount", sAmount}, {"CoinDispenseDetail", GetDispensedDetail()}});
    // A value above 0 is taken whatever the state. Where detail is supported this starts its
    // request; otherwise it books the units asked for, turned into an amount.
    UpdateDispenseAmount(static_cast<long>(deviceData.CD_CoinDispensedValue));
}

// Logs the refusal and books no coins. The error state makes PrepareForDispense return false until
// a status with an empty error list sets the dispenser idle.
void GenericCoinDispenser::RejectedDispense()
{
    AddCashAccountingLog(CashAccountinglogEntryEnum::CASH_SEQ_TOKEN_DISPENSE_REJECTED, CurrentEngineState().c_str(),
                         GetFormattedCurrencyString(DispensedAmount(), false).c_str(), m_csCashDeviceClass.c_str(),
                         nullptr, nullptr);
    LogStatusMessage(__FILE__, __LINE__, false, true, "Dispense Coins - Dispense Rejected");
    SetDispenserState(CashMachineDeviceDispenserStateEnum::CMC_DISPENSER_ERROR);
}

// ---- Dispense ----

long GenericCoinDispenser::Dispense(int Value)
{
    // Gives Value back when a command was sent and -1 when none was. As -1 covers both nothing to
    // pay and a refusal, the dispenser state has to tell them apart: complete for the first, error
    // for the second.
    try
    {
        // Cleared so that the byte of an earlier dispense is not read as the outcome of this one.
        deviceData.CAD_CoinDispenserStatus = 0;
        m_bRetryAllowed = false;
        // A retry asks for the rest of the same dispense: what the earlier attempts paid
        // stays counted (PrepareForDispense starts a dispense from 0).
        m_lPaidBeforeAttempt = m_DispensedValue;
        const unsigned int n = ValueOfCoinsToDispense(static_cast<unsigned int>(Value));
        if (n == 0)
        {
            SetDispenseDetailPending(false);
            SetDispenserState(CashMachineDeviceDispenserStateEnum::CMC_DISPENSE_COMPLETE);
            DISP_LOG(2, "Coin portion of DISPENSE = ZERO - NO NEED to Dispense coins");
            return -1;
        }
        // Its record is still to be judged: the coins of this dispense are not sent.
        if (m_dispenseWatch.InDoubt() > 0)
        {
            DISP_LOG(2, "Coin portion of DISPENSE refused: %ld of the last dispense is in doubt", m_dispenseWatch.InDoubt());
            SetDispenseDetailPending(false);
            SetDispenserState(CashMachineDeviceDispenserStateEnum::CMC_DISPENSER_ERROR);
            return -1;
        }
        if (m_bIgnoreNextDisenseCommand)
        {
            // Used up by this call, so the one after it sends a command again.
            m_bIgnoreNextDisenseCommand = false;
            SetDispenserState(CashMachineDeviceDispenserStateEnum::CMC_DISPENSE_COMPLETE);
            DISP_LOG(2, "Coin portion of DISPENSE Already succeeded- NO NEED to Dispense coins");
            return -1;
        }
        // Two digits carry at most 99, three at most 999; and never more than the most
        // the coin map allows in one dispense. Anything else is refused before it is sent.
        const unsigned int nDigits = m_szDispenseFormat == "%02d" ? 2 : 3;
        const unsigned int nFits = nDigits == 2 ? 99 : 999;
        // Both limits are in coin units, not in the amount asked for. With a maximum of 60 the
        // format has two digits: 75 would fit them but is refused by the maximum.
        if (n > nFits || static_cast<long>(n) > m_MaxCoinDispense)
        {
            DISP_LOG(1, "Coin portion of DISPENSE refused: %u does not fit %u digits or exceeds the maximum %ld", n,
                     nDigits, m_MaxCoinDispense);
            SetDispenseDetailPending(false);
            m_DetailCollectionComplete = true;
            SetDispenserState(CashMachineDeviceDispenserStateEnum::CMC_DISPENSER_ERROR);
            return -1;
        }
        // The limit on detail requests counts afresh for this attempt.
        m_DispenseDetailCnt = 0;
        // Kept in coin units; CoinValueAsAmount turns it back into an amount when it is booked or
        // compared.
        deviceData.CD_CoinDispensedValue = n;
        const CashMachineDeviceDispenserStateEnum eState = GetDispenserState();
        DISP_LOG(2, "GenericCoinDispenser::Dispense( v=%d: r=%u, s=%d:%.25s )", Value, n,
                 static_cast<int>(eState.Value()), eState.StringOf().c_str());
        SetCommandDigits(n);
        // Must be false before the command goes out: UpdateDispenseAmount asks for the detail when
        // it finds the collection open.
        m_DetailCollectionComplete = false;
        // Saved with its payout before it goes: a lane started again judges its record.
        if (!SaveDispenseShare())
        {
            SetDispenseDetailPending(false);
            m_DetailCollectionComplete = true;
            SetDispenserState(CashMachineDeviceDispenserStateEnum::CMC_DISPENSER_ERROR);
            return -1;
        }
        SendDispenseCommand(false);
        AddCashAccountingLog(CashAccountinglogEntryEnum::CASH_SEQ_TOKEN_DISPENSE_COMMAND, CurrentEngineState().c_str(),
                             GetFormattedCurrencyString(static_cast<long>(n), false).c_str(),
                             m_csCashDeviceClass.c_str(), nullptr, nullptr);
        const char* c = deviceData.CD_CoinDispenseCommand;
        DISP_LOG(2, "CMC_DISPENSE - Dispense Coins hundreds - %c   tens - %c   ones - %c", c[0], c[1],
                 c[2] != 0 ? c[2] : ' ');
        return Value;
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        DISP_LOG(2, "Unhandled Exception in GenericCoinDispenser::Dispense");
        return -1;
    }
}

// Writes n as text of fixed width: 7 becomes "07" with the rest of the buffer 0, or "007". The
// width is kept in m_nCommandDigits. The caller must have checked that n fits, as Dispense and
// CoinUnitsThatFit do: with two digits, 100 would be copied as "10".
void GenericCoinDispenser::SetCommandDigits(unsigned int n)
{
    const unsigned int nDigits = m_szDispenseFormat == "%02d" ? 2 : 3;
    char szDigits[8];
    std::snprintf(szDigits, sizeof(szDigits), nDigits == 2 ? "%02u" : "%03u", n);
    std::memset(deviceData.CD_CoinDispenseCommand, 0, sizeof(deviceData.CD_CoinDispenseCommand));
    std::memcpy(deviceData.CD_CoinDispenseCommand, szDigits, nDigits);
    m_nCommandDigits = static_cast<int>(nDigits);
}

// Turns a saved amount back into coin units under the same limits as Dispense, with 0 for one that
// cannot be sent. With factor 5, 35 gives 7, 37 gives 0 because it is no multiple, and 500 gives 0
// in the two-digit format, since 100 units exceed 99.
unsigned int GenericCoinDispenser::CoinUnitsThatFit(long lAsked)
{
    const long lFactor = CoinDispenseFactor(GetCassetteConfig(""));
    if (lFactor <= 0 || lAsked <= 0 || lAsked % lFactor != 0)
        return 0;
    const long n = lAsked / lFactor;
    const long lFits = m_szDispenseFormat == "%02d" ? 99 : 999;
    return n <= lFits && n <= m_MaxCoinDispense ? static_cast<unsigned int>(n) : 0;
}

// Answers without changing anything; RestoreSavedDispense makes the same test again before it
// writes.
bool GenericCoinDispenser::CanRestoreSavedDispense(const SavedShare& share)
{
    return CoinUnitsThatFit(share.lAsked) > 0;
}

// Rebuilds the values that Dispense had set up, without sending a command, so that the saved
// dispense can still be judged and booked. If the amount no longer fits, it returns false and
// leaves the members untouched.
bool GenericCoinDispenser::RestoreSavedDispense(const SavedShare& share)
{
    const unsigned int n = CoinUnitsThatFit(share.lAsked);
    if (n == 0)
        return false;
    deviceData.CD_CoinDispensedValue = n;
    deviceData.CAD_CoinDispenserStatus = 0;
    SetCommandDigits(n);
    // Both amounts start from what was paid before this attempt: the detail adds to
    // m_DispensedValue, while the booking without detail starts again from m_lPaidBeforeAttempt.
    m_lPaidBeforeAttempt = share.lPaidBefore;
    m_DispensedValue = share.lPaidBefore;
    m_bCoinsOfRecordDue = false;
    m_bIgnoreNextDisenseCommand = false;
    m_DetailCollectionComplete = false;
    m_DispenseDetailCnt = 0;
    ClearDispenseDetail();
    return true;
}

// True for an amount in doubt whatever the status, and otherwise for a fault bit together with the
// error state. 0x04 and 0x18 are faults; 0x10 and 0x14 are not, as a tube that ran out does not
// stop the dispenser.
bool GenericCoinDispenser::DispenserStopped()
{
    if (m_dispenseWatch.InDoubt() > 0)
        return true;
    const uint8_t s = deviceData.CAD_CoinDispenserStatus;
    const bool bFault = (s & (kDispCommError | kDispFunctionError | kDispFailure)) != 0 ||
                        ((s & kDispOffline) != 0 && (s & kDispLow) == 0);
    return bFault && GetDispenserState() == CashMachineDeviceDispenserStateEnum::CMC_DISPENSER_ERROR;
}

// Must come before the first Dispense of a payout and not before its retries, whose earlier coins
// it would forget. The clearing is done even when the result is false.
bool GenericCoinDispenser::PrepareForDispense()
{
    // A new dispense: nothing of it is paid yet, and the coins of the last one do not
    // count as this one's, also after a failed one (its report named them already).
    m_DispensedValue = 0;
    m_lPaidBeforeAttempt = 0;
    m_bIgnoreNextDisenseCommand = false;
    m_bCoinsOfRecordDue = false;
    m_sTubesToldShort.clear();
    m_dispenseWatch.NewDispense();
    ClearDispenseDetail();
    // An amount in doubt or an error state is not cleared by a new payout, so the coins are
    // refused here before Dispense is tried.
    if (m_dispenseWatch.InDoubt() > 0 || GetDispenserState() == CashMachineDeviceDispenserStateEnum::CMC_DISPENSER_ERROR)
        return false;
    SetDispenserState(CashMachineDeviceDispenserStateEnum::CMC_DISPENSER_IDLE);
    return true;
}

// Serves the three timers that Initialize registers. The detail timer repeats the request, the
// watch timer follows up a missing answer or record, and whatever remains is handled as the
// dispense time-out.
void GenericCoinDispenser::ProcessTimerEvent(CashMachineTimers Timer)
{
    if (Timer == CashMachineTimers::CMC_COIN_DISPENSER_DETAIL_TIMER)
    {
        RequestCoinDispenseDetail();
        return;
    }
    if (static_cast<int>(Timer.Value()) == kDispenseWatchTimer)
    {
        // The record is followed up when nothing else is open. While an answer is awaited or an
        // amount is in doubt, the expiry belongs to DispenseWaitExpired.
        if (m_bCoinsOfRecordDue && !m_dispenseWatch.Awaiting() && m_dispenseWatch.InDoubt() <= 0)
            RecordOfFailedDispenseLate();
        else
            DispenseWaitExpired();
        return;
    }
    // The watch on the answer decides while it waits or the dispense is in doubt: what
    // was paid is not known, and 0 would book it wrong.
    if (m_dispenseWatch.Awaiting() || m_dispenseWatch.InDoubt() > 0)
    {
        DISP_LOG(2, "Coin dispense time-out while its answer is watched: left to the watch");
        return;
    }
    // The record of a failed dispense did not come: what it paid is not known.
    if (m_bCoinsOfRecordDue)
    {
        m_bCoinsOfRecordDue = false;
        PutDispenseInDoubt();
        return;
    }
    if (GetDispenserState() == CashMachineDeviceDispenserStateEnum::CMC_DISPENSE_COMPLETE)
    {
        DISP_LOG(2, "Received CMC_COIN_DISPENSER_TIMEOUT BUT Coins were already done correctly???? - IGNORE Timeout");
        return;
    }
    // No answer, no record and no doubt is left, so the dispense is closed as failed in the same
    // order as in DispenseFailed: amount first, then the error state.
    UpdateDispenseAmount(0);
    m_DetailCollectionComplete = true;
    SetDispenserState(CashMachineDeviceDispenserStateEnum::CMC_DISPENSER_ERROR);
    DISP_LOG(2, "CMC_WAIT_FOR_DISPENSE_RESPONSES - Timeout Waiting for Coin Dispenser Response!!");
}

// ---- Dispense detail ----

long GenericCoinDispenser::CoinValueAsAmount(long nCoinValue)
{
    // The reverse of CoinUnitsThatFit: with a factor of 5, 7 units are 35.
    return nCoinValue * CoinDispenseFactor(GetCassetteConfig(""));
}

// Takes coin units. Without detail support it sets the total rather than adding to it, so a
// repeated call books the same amount: 20 paid before and 7 units at factor 5 give 55 both times.
// With detail it starts the request and leaves the booking to UpdateDispenseDetail.
void GenericCoinDispenser::UpdateDispenseAmount(long nValue)
{
    // A 0 is let in while the command is out, because a dispense that stopped may have paid some
    // coins.
    if (GetDispenserState() == CashMachineDeviceDispenserStateEnum::CMC_DISPENSE_CMD_SENT || nValue > 0)
    {
        if (!m_bDispenserDetailCapable)
        {
            LogStatusMessage(__FILE__, __LINE__, false, true, "Dispense Complete: %ld", nValue);
            // The manager adds this to the notes paid: in its amount units.
            m_DispensedValue = m_lPaidBeforeAttempt + CoinValueAsAmount(nValue);
        }
        else if (!m_DetailCollectionComplete)
            SetDispenseDetailPending(RequestCoinDispenseDetail());
    }
    else if (m_bDispenserDetailCapable && !m_DetailCollectionComplete)
        m_DispensedValue = m_lPaidBeforeAttempt + nValue;
}

// Asks for the detail and tells whether one is still to be expected; UpdateDispenseAmount keeps
// that answer as the pending flag. The detail timer calls it again until a detail is booked or the
// limit is reached.
bool GenericCoinDispenser::RequestCoinDispenseDetail()
{
    // A settled detail books nothing more: no request, and no time-out that would take
    // the value asked for as paid.
    if (m_DetailCollectionComplete && !IsDispenseDetailPending())
    {
        DISP_LOG(4, "Coin dispense detail already settled; no request");
        return false;
    }
    ++m_DispenseDetailCnt;
    // With a limit of 3, for instance, the fourth call gives up and settles the amount without a
    // detail: the units asked for count as paid, or none of them if the dispenser is in the error
    // state. Earlier attempts stay counted in both cases.
    if (m_DispenseDetailCnt > m_MaxDispDetailRequests)
    {
        LogCashDeviceEvent(DEVICE_EVENT_WARNING, "Coins Dispense Detail Request Timed out: amount dispensed = %u",
                           deviceData.CD_CoinDispensedValue);
        SetDispenseDetailPending(false);
        m_DispensedValue = m_lPaidBeforeAttempt +
                           (GetDispenserState() == CashMachineDeviceDispenserStateEnum::CMC_DISPENSER_ERROR
                                ? 0
                                : CoinValueAsAmount(static_cast<long>(deviceData.CD_CoinDispensedValue)));
        m_DetailCollectionComplete = true;
        return false;
    }
    // Text from an earlier reply must not be taken for the answer to this request.
    m_DispenseDetails.clear();
    SendSimpleDeviceCommand("RequestDetail");
    // A reply that never comes is asked for again, within the same limit.
    StartDetailTimer();
    return true;
}

// Finds the digits that count a coin value. Model 1 keeps a value once, so it gives one index at
// most; model 2 may give several. An empty result means that the layout does not hold the value.
std::vector<int> GenericCoinDispenser::GetCassetteDetailIndex(long nDenom)
{
    std::vector<int> vIndex;
    DISP_LOG(4, "Extracting Dispense Detail List: Model = %d; %ld", m_CoinDispenserModel, nDenom);
    for (int nIndex = 0; nIndex < kDetailPositions; ++nIndex)
        if (m_aiCoinDispenseDenoms[nIndex] == nDenom)
        {
            DISP_LOG(4, "Adding index to denom dipsense list denom = %ld index = %d", nDenom, nIndex);
            vIndex.push_back(nIndex);
        }
    return vIndex;
}

// When it runs out, ProcessTimerEvent calls RequestCoinDispenseDetail. Without a controlling
// source no timer is set and the request is not repeated.
void GenericCoinDispenser::StartDetailTimer()
{
    if (m_ControllingSource != nullptr)
        m_ControllingSource->TimerControl(SET_TIMER, CashMachineTimers::CMC_COIN_DISPENSER_DETAIL_TIMER,
                                          m_ulDetailRetryMs, 0, 1);
}

// Common way out for a detail that cannot be booked: starts the timer for another try if one is
// still awaited, and hands the caller's result back unchanged.
long GenericCoinDispenser::DetailNotProcessed(long nResult)
{
    LogStatusMessage(__FILE__, __LINE__, false, true, "Dispense detail not processed...Reset timer!!!");
    // Once the detail is settled nothing waits for another one.
    if (!(m_DetailCollectionComplete && !IsDispenseDetailPending()))
        StartDetailTimer();
    return nResult;
}

// Checks the stored digits, books the coins and settles the detail. With a layout of 25, 10, 5, 1,
// the detail "2013" books two of 25, none of 10, one of 5 and three of 1, together 58. The result
// is 1 once settled and 0 when the text was refused.
long GenericCoinDispenser::UpdateDispenseDetail(ParameterList*, bool bValidate)
{
    if (bValidate)
        return 1;
    long nResult = 0;
    try
    {
        const std::string sDetail = m_DispenseDetails.c_str();
        const int nLen = static_cast<int>(sDetail.size());
        DISP_LOG(3, "Processing UpdatedDispenseDetail: %s, len = %d, expected = %d", sDetail.c_str(), nLen,
                 m_expectedDetailLen);
        const char* szNoneLine = IsDispenseDetailPending()
                                     ? "Dispense Detail update received with no content...Security Module is probably busy"
                                     : "Dispense Detail received but none is pending...";
        // A short text is refused as a whole and asked for again, since booking part of it would
        // leave coins out.
        if (nLen < m_expectedDetailLen)
        {
            DISP_LOG(2, "%s", szNoneLine);
            return DetailNotProcessed(nResult);
        }
        // Checks the expected digits alone; characters after them are neither tested nor, further
        // down, counted.
        for (int i = 0; i < m_expectedDetailLen; ++i)
            if (sDetail[i] < '0' || sDetail[i] > '9')
            {
                DISP_LOG(3, "Invalid dispense detail content received: i = %d, value = %c", i, sDetail[i]);
                DISP_LOG(2, "%s", szNoneLine);
                return DetailNotProcessed(nResult);
            }
        // A booked detail clears the pending flag, so the same detail arriving again stops here
        // and is not added a second time.
        if (!IsDispenseDetailPending())
        {
            DISP_LOG(2, "Dispense Detail received but none is pending...");
            return DetailNotProcessed(nResult);
        }
        CassetteMapType* pMap = GetCassetteConfig(kCoinCassetteType);
        if (pMap == nullptr)
        {
            DISP_LOG(2, "Error loading coin cassette config!!!!!");
            return DetailNotProcessed(nResult);
        }
        bool bBooked = false;
        std::map<long, long> paid;
        for (int nCassette = 0; nCassette < pMap->GetCassetteLength(); ++nCassette)
        {
            CassetteType* pCassette = pMap->GetCassette(nCassette);
            if (pCassette == nullptr)
                continue;
            const long d = pCassette->GetValue();
            const std::vector<int> vIndex = GetCassetteDetailIndex(d);
            if (vIndex.empty())
            {
                DISP_LOG(2, "Coin Detail Index outside range of provided detail string: data = %s", sDetail.c_str());
                continue;
            }
            long nCount = 0;
            for (int nIndex : vIndex)
            {
                // Only the checked digits count.
                if (nIndex >= m_expectedDetailLen || nIndex >= nLen)
                {
                    DISP_LOG(2, "Coin Detail Index outside range of provided detail string: index = %d, data = %s",
                             nIndex, sDetail.c_str());
                    continue;
                }
                // One digit a position, so a position can report nine coins at most.
                nCount += sDetail[nIndex] - '0';
            }
            if (nCount > 0)
            {
                // Added to the total, which still holds what earlier attempts of this payout paid.
                m_DispensedValue += d * nCount;
                AddDispenseDetail(d, nCount, 0, false);
                paid[d] += nCount;
                bBooked = true;
            }
        }
        DISP_LOG(3, "Dispense Detail processing complete");
        // Has to come while the amounts per coin of this attempt are at hand: they are local to
        // this method.
        TellShortTubes(pMap, CoinValueAsAmount(static_cast<long>(deviceData.CD_CoinDispensedValue)), paid);
        m_DispenseDetails.clear();
        if (m_Parent != nullptr)
            m_Parent->SendDispenseComplete(-1, -1, GetDispensedDetail(), "", GetRejectDetail(), "", "",
                                           "InterimCoinDispenseComplete");
        // With the pending flag off and the detail complete, later requests are refused and a
        // timer still running books nothing.
        SetDispenseDetailPending(false);
        nResult = 1;
        m_DetailCollectionComplete = true;
        // A detail of zeros is still the dispense's detail: it is settled either way.
        if (!bBooked)
            DISP_LOG(3, "Dispense detail booked no coins");
        return nResult;
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        DISP_LOG(2, "Unhandled Exception in GenericCoinDispenser::UpdateDispenseDetail!!!!");
        return nResult;
    }
}

// Works out which tubes left a dispense short and reports them. With 65 asked and coins of 25, 10
// and 5, a payment of two 25 and one 10 leaves 5: the 25 and the 10 gave what was called for, the
// 5 gave none of the one wanted, so the tube of 5 is named.
void GenericCoinDispenser::TellShortTubes(CassetteMapType* pMap, long lAsked, const std::map<long, long>& paid)
{
    long lPaid = 0;
    for (const auto& coins : paid)
        lPaid += coins.first * coins.second;
    // Only the low bit tells a tube ran out; a stop or a jam leaves its tubes full.
    if (lPaid >= lAsked || (deviceData.CAD_CoinDispenserStatus & kDispLow) == 0)
        return;
    const long lShort = lAsked - lPaid;
    std::vector<long> vCoins;
    for (int nCassette = 0; nCassette < pMap->GetCassetteLength(); ++nCassette)
    {
        CassetteType* pCassette = pMap->GetCassette(nCassette);
        // A disabled or missing cassette counts as 0 and is left out, as it was not expected to
        // pay.
        const long lValue = pCassette != nullptr && pCassette->GetEnabled() ? pCassette->GetValue() : 0;
        if (lValue > 0 && std::find(vCoins.begin(), vCoins.end(), lValue) == vCoins.end())
            vCoins.push_back(lValue);
    }
    std::sort(vCoins.rbegin(), vCoins.rend());
    // The dispenser pays the largest coin first, at most nine a position: a tube that gave
    // fewer coins than the rest still called for from it ran out.
    std::vector<long> vShort;
    long lRest = lAsked;
    for (long lCoin : vCoins)
    {
        const long lPositions = std::max<long>(1, static_cast<long>(GetCassetteDetailIndex(lCoin).size()));
        // With 300 left and a coin of 25, twelve would be needed: one position can give nine, so
        // nine are wanted, while two positions could give all twelve.
        const long lWanted = std::min(lRest / lCoin, 9 * lPositions);
        const auto found = paid.find(lCoin);
        const long lGiven = found != paid.end() ? found->second : 0;
        if (lGiven < lWanted)
            vShort.push_back(lCoin);
        // Takes off what was really given, so coins that a larger tube failed to pay are called
        // for from the smaller ones.
        lRest -= lGiven * lCoin;
    }
    // Without the coins each tube gave, what is left short is what the smallest coin that
    // fits it could not pay.
    if (vShort.empty())
        for (auto it = vCoins.rbegin(); it != vCoins.rend(); ++it)
            if (*it <= lShort)
            {
                // The values are sorted from large to small, so the walk from the back meets the
                // smallest first.
                vShort.push_back(*it);
                break;
            }
    zelkString sTubes;
    for (long lCoin : vShort)
        sTubes += (sTubes.empty() ? "" : ",") + std::to_string(lCoin);
    // Told once a dispense: its retries of the rest find the same tubes out.
    if (vShort.empty() || sTubes == m_sTubesToldShort)
        return;
    // The whole list is remembered: a retry that finds a different set of tubes short is reported
    // again, and PrepareForDispense forgets the list for the next payout.
    m_sTubesToldShort = sTubes;
    DISP_LOG(2, "Coin Dispenser: %ld of %ld paid, low status: the tubes of %s are empty or low", lPaid, lAsked,
             sTubes.c_str());
    // The last entry is the smallest coin that ran short, as the list runs from large to small;
    // TubeValues holds the full list.
    SendCashDeviceErrorNaming("", {{"ErrorKey", "TUBE_EMPTY_OR_LOW"},
                                   {"TubeValue", std::to_string(vShort.back()).c_str()},
                                   {"TubeValues", sTubes},
                                   {"AmountShort", std::to_string(lShort).c_str()}});
}

// ---- Persisted dispense error ----

zelkString GenericCoinDispenser::GetLastDispenseError()
{
    // Without a persisted container the result is empty, which RequestStatus reads as no failure
    // to show.
    DataStorageContainer* pStore = PersistedContainer();
    return pStore != nullptr ? pStore->GetStrDataContent(GetPersistDataPath(kLastDispenseErrorPath).c_str())
                             : zelkString();
}

void GenericCoinDispenser::SetLastDispenseError(zelkString sError)
{
    // Without a container the error is not kept, and the caller is not told.
    if (DataStorageContainer* pStore = PersistedContainer())
        pStore->SetStrDataContent(GetPersistDataPath(kLastDispenseErrorPath).c_str(), sError.c_str());
}

void GenericCoinDispenser::ClearGetLastDispenseError()
{
    if (DataStorageContainer* pStore = PersistedContainer())
        pStore->RemoveNode(GetPersistDataPath(kLastDispenseErrorPath).c_str(), TRUE);
}

// The stored text has to go before RequestStatus runs, which would otherwise read it and add
// DISPENSE_FAILED to the list again.
void GenericCoinDispenser::ResetCachedDispenseError()
{
    ClearGetLastDispenseError();
    RemoveDeviceErrorStatus("DISPENSE_FAILED");
    RequestStatus();
}

// ---- The rest ----

void GenericCoinDispenser::ResetDeviceResponse()
{
    // Opens a new round of answers: the parent's response bits are changed and the responded flag
    // is cleared, which UpdateStatus sets again when a reply is handled.
    if (m_Parent != nullptr)
        m_Parent->UpdateDevicesResponse(kDispResponseMask, true);
    SetRespondedToStatusRequest(false);
}

// Model 1 is also the starting value, so CASSETTE is given until a model reply says otherwise.
zelkString GenericCoinDispenser::GetContainerTypeLabel()
{
    if (m_CoinDispenserModel == 1)
        return "CASSETTE";
    if (m_CoinDispenserModel == 2)
        return "HOPPER";
    return "Unknown";
}

zelkString GenericCoinDispenser::GetLowWarningLabel()
{
    return "LOW_COIN_WARNING_WARNING";
}

// The argument is ignored and the result is true in both cases; the call leaves nothing but a log
// line.
bool GenericCoinDispenser::OverrideHardwareWarning(bool)
{
    DISP_LOG(3, "Coin Dispenser Warning notification override ignored for coin dispenser, this should be done by "
                "lane manager.");
    return true;
}

void GenericCoinDispenser::SetSoftwareLowThreshold(long denom, long cnt)
{
    AddSoftwareLowThreshold(denom, cnt);
}

// Does no work: a checking call gets 1, as in UpdateDispenseDetail, and a real one gets 0.
// DispenseResponse and UnsolicitedStatus answer in the same way.
long GenericCoinDispenser::ConfigResponse(ParameterList*, bool bValidate)
{
    return bValidate ? 1 : 0;
}

long GenericCoinDispenser::DispenseResponse(ParameterList*, bool bValidate)
{
    return bValidate ? 1 : 0;
}

long GenericCoinDispenser::UnsolicitedStatus(ParameterList*, bool bValidate)
{
    return bValidate ? 1 : 0;
}

// Empty, since UpdateStatus itself chooses the action for a device state.
void GenericCoinDispenser::DetermineStateAction(DeviceStateEnum) {}

// Does not look at the status byte; errors are drawn from it in ProcessStatusReply and
// UpdateStatus.
bool GenericCoinDispenser::ProcessErrorStatus(unsigned char)
{
    return true;
}

zelkString GenericCoinDispenser::GetHardwareLookupCode()
{
    return "CD";
}
