// The cash machine's intake: cash-port replies (sequence check, acknowledgement, routing
// by reply letter), the module's own 's' replies, and serial, XML, control and generic
// packets routed to the member of their port, connection or name.
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "CaptureSupport.h"
#include "CashDeviceManager.h"
#include "CashIOImplBase.h"
#include "CashNumberText.h"
#include "DataStorageContainer.h"
#include "DeviceControlPacket.h"
#include "DevicePacket.h"
#include "SerialDataPacket.h"
#include "StateDeviceThread.h"
#include "SupportFunc.h"
#include "ThreadCancel.h"
#include "Torvik.h"
#include "XMLEventPacket.h"

#define INTAKE_LOG(level, ...) CashLog(level, __FILE__, __LINE__, __VA_ARGS__)

namespace
{

const char* const kSeqNumPath = "/CAD-CommSequenceNum";
// What the table stores of the application's payout ask.
const char* const kAskedPath = "/CashTotalsReport/CashDispensedData/RequestedDispenseAmount";

// The three fixed bytes of a cash-port reply: number, letter, code.
const long kCashReplyHeader = 3;

zelkString IntakeHex(const unsigned char* pData, long nLen)
{
    zelkString sHex;
    if (pData != nullptr && nLen > 0)
        SupportFunc().DecodeBinaryData(sHex, pData, nLen, false);
    return sHex;
}

// The board's first number, after its power-up or a reset.
const unsigned char kFirstSeqNum = 128;

// The successor on the board's count: 128 follows 255.
unsigned char IntakeNextSeqNum(unsigned char cKept)
{
    return cKept == 255 ? 128 : static_cast<unsigned char>(cKept + 1);
}

// One grouped save of the persisted cash data around a reply's handling; ends on every
// path, so the container's lock is never left held.
class ReplySaveGroup
{
public:
    explicit ReplySaveGroup(DataStorageContainer* pStore) : m_pStore(pStore)
    {
        if (m_pStore != nullptr)
            m_pStore->BeginGroup();
    }
    ~ReplySaveGroup() { End(); }
    // True when the group saved (or there was none).
    bool End()
    {
        if (m_pStore == nullptr)
            return m_bResult;
        m_bResult = m_pStore->EndGroup();
        m_pStore = nullptr;
        return m_bResult;
    }

private:
    DataStorageContainer* m_pStore;
    bool m_bResult = true;
};

} // namespace

// ---- Sequence numbers ----

zelkString CashDeviceManager::ReadKeptSeqNum()
{
    if (DataStorageContainer* pGroup = m_saving.ReplyGroup())
        return pGroup->GetStrDataContent(GetPersistDataPath(kSeqNumPath).c_str());
    ThreadBase* pBase = dynamic_cast<ThreadBase*>(GetControllingSource());
    if (pBase == nullptr)
        return zelkString();
    return pBase->GetContainerStringValue(m_PersistData.c_str(), GetPersistDataPath(kSeqNumPath).c_str());
}

bool CashDeviceManager::WriteKeptSeqNum(unsigned char cSeqNum)
{
    ThreadBase* pBase = dynamic_cast<ThreadBase*>(GetControllingSource());
    zelkString sText;
    sText.Format("%02X", cSeqNum);
    const zelkString sPath = GetPersistDataPath(kSeqNumPath);
    DataStorageContainer* pGroup = m_saving.ReplyGroup();
    const bool bWritten =
        pGroup != nullptr
            ? pGroup->SetStrDataContent(sPath.c_str(), sText.c_str())
            : pBase != nullptr && pBase->SetContainerStringValue(m_PersistData.c_str(), sPath.c_str(), sText.c_str());
    if (!bWritten)
    {
        INTAKE_LOG(1,
                   "Error Writing Sequence Number back to Storage Container: Sequence Validation = %s, Sequence "
                   "Number = %s",
                   m_SequenceCheck.StringOf().c_str(), sText.c_str());
        m_SequenceCheck = CashSyncResultEnum::CMC_SEQ_NUMBER_FAIL;
    }
    return bWritten;
}

bool CashDeviceManager::ProcessSeqNum(unsigned char cSeqNum, bool bReset)
{
    try
    {
        m_SequenceCheck = CashSyncResultEnum::CMC_SEQ_NUMBER_OK;
        zelkString sKept = ReadKeptSeqNum();
        if (sKept.empty())
            sKept = "00";
        unsigned char cKept = 0;
        SupportFunc().EncodeBinaryData(sKept, &cKept, 1, false);
        INTAKE_LOG(3, "Message SeqNum  New CAD - %x   Saved CMC - %x", cSeqNum, cKept);
        if (!m_bFirstReplyChecked)
        {
            m_bFirstReplyChecked = true;
            // The first reply of the run at the wrap, or repeating 128: a module started afresh
            // would number it the same.
            if (!bReset && cSeqNum == kFirstSeqNum && (cKept == 255 || cKept == kFirstSeqNum))
            {
                m_bModuleStartUntold = true;
                INTAKE_LOG(2, "The cash module's first reply, %x after the kept %x, reads the same for the module the "
                              "lane talked to before and for one started afresh: what it took before the start is not "
                              "taken as not taken on a record of no dispense alone",
                           cSeqNum, cKept);
            }
        }
        if (cKept != 0 && !bReset)
        {
            if (cSeqNum == cKept)
            {
                LogDeviceEvent(m_csCashDeviceClass, CONDITION_WARNING, "DUPLICATE SEQNUM - %x", cSeqNum);
                m_SequenceCheck = CashSyncResultEnum::CMC_SEQ_NUMBER_DUPLICATE;
                return true;
            }
            // Only the reply right after the 128 that followed 254 can be the one lost at the wrap.
            const unsigned char cLost = m_cLostAtWrap;
            m_cLostAtWrap = 0;
            if (cLost != 0 && cSeqNum == cLost && cKept == kFirstSeqNum)
            {
                // Made before the 128, so the number kept stays; a fresh module numbers 129 next.
                INTAKE_LOG(2, "The cash module's reply %x, lost at its number wrap, comes after all: the module did not "
                              "start afresh; the number kept stays %x",
                           cSeqNum, cKept);
                m_bRoutingLostAtWrap = true;
                return true;
            }
            const bool bMismatch = cSeqNum != IntakeNextSeqNum(cKept);
            if (bMismatch)
                LogDeviceEvent(m_csCashDeviceClass, CONDITION_MINOR_ERROR, "SEQNUM MISMATCH  CM- %x CAD - %x", cKept,
                               cSeqNum);
            if (!WriteKeptSeqNum(cSeqNum))
                return false;
            // Numbered from the first number again, not after a reset the lane asked for: the
            // module started afresh (a power cut), its counters back at 0.
            if (bMismatch && cSeqNum == kFirstSeqNum)
            {
                if (DoubtsToCount::MayBeLostReplyAt(cKept))
                    m_cLostAtWrap = IntakeNextSeqNum(cKept);
                CashModuleStartedAfresh(cKept);
            }
            return true;
        }
        m_cLostAtWrap = 0;
        if (bReset)
            INTAKE_LOG(2, "Seq Num Reset - %x", cSeqNum);
        else
            LogDeviceEvent(m_csCashDeviceClass, CONDITION_OK, "Seq Num was ZERO - Use CAD SeqNum - %x", cSeqNum);
        if (!WriteKeptSeqNum(cSeqNum))
            return false;
        m_SequenceCheck = CashSyncResultEnum::CMC_SEQ_NUMBER_INIT;
        return true;
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        m_SequenceCheck = CashSyncResultEnum::CMC_SEQ_NUMBER_FAIL;
        return false;
    }
}

void CashDeviceManager::SendAcknowledgePacket()
{
    try
    {
        const zelkString sKept = ReadKeptSeqNum();
        if (sKept.empty())
        {
            INTAKE_LOG(2, "Cannot Send Acknowledge Packet for Empty Sequence Number");
            return;
        }
        unsigned char bytes[10] = {0};
        const long nBytes = SupportFunc().EncodeBinaryData(sKept, bytes, sizeof(bytes), false);
        SendDeviceCommand('0', bytes, static_cast<int>(nBytes) + 2);
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        INTAKE_LOG(1, "Unhandle exception in SendAcknowledgePacket");
    }
}

// ---- Cash-port replies ----

zelkString CashDeviceManager::RouteToMember(CashDevice* pDevice, EventPacket* pPacket, unsigned char* pData, long nLen)
{
    if (BasicStatusType* pStatus = pDevice->GetAcceptorDeviceStatusPtr())
        pStatus->ClearGeneralStatus();
    if (BasicStatusType* pStatus = pDevice->GetDispenserDeviceStatusPtr())
        pStatus->ClearGeneralStatus();
    const zelkString sTrigger = pDevice->ProcessDeviceData(pData, nLen);
    if (!sTrigger.empty())
    {
        pPacket->SetCustomProperty("LogicalName", pDevice->GetLogicalName().c_str());
        pPacket->SetCustomProperty("TargetDeviceClass", Torvik::GetShortClassName(pDevice->GetClassName().c_str()).c_str());
        pPacket->SetCustomProperty("DeviceMedia", pDevice->CashDeviceClass().c_str());
    }
    if (sTrigger == "EVT_DEVICE_STATUS")
        pDevice->SetRespondedToStatusRequest(true);
    return sTrigger;
}

zelkString CashDeviceManager::FilterDeviceData(DevicePacket* pData)
{
    zelkString sTrigger;
    try
    {
        if (pData == nullptr)
            return sTrigger;
        DevicePacket::DataMsgStr* pMsg = pData->GetContainedData();
        unsigned char* pReply = pMsg->DeviceData;
        // Only the counted bytes are the reply; nothing past them is read.
        const long nLen = pMsg->DataLength;
        if (CaptureSupport::GetEnableDebugCapture())
            INTAKE_LOG(4, "-->FilterDeviceData(); %x, %x, %s", nLen > 0 ? pReply[0] : 0, nLen > 1 ? pReply[1] : 0,
                       IntakeHex(pReply, nLen).c_str());
        if (nLen < 1)
        {
            INTAKE_LOG(1, "CashMach: Reply without a sequence number refused");
            return sTrigger;
        }
        // The number and what the reply changes are saved together, and only then is the
        // reply acknowledged: a lane stopped in between gets the reply again.
        {
            // Inside the group the number is read and written on the grouped container
            // itself, the one whose save the acknowledgement waits for.
            m_saving.SetReplyGroup(PersistedCashContainer());
            ReplySaveGroup group(m_saving.ReplyGroup());
            sTrigger = CheckAndRoute(pData, pReply, nLen);
            m_bRoutingLostAtWrap = false;
            m_saving.SetReplyGroup(nullptr);
            if (!group.End())
            {
                INTAKE_LOG(1, "CashMach: Reply %x not taken, the cash data could not be saved", pReply[0]);
                m_SequenceCheck = CashSyncResultEnum::CMC_SEQ_NUMBER_FAIL;
                sTrigger.clear();
                ModuleRepliedUntaken();
            }
        }
        if (m_SequenceCheck != CashSyncResultEnum::CMC_SEQ_NUMBER_NO_CHECK)
            SendAcknowledgePacket();
        INTAKE_LOG(4, "<--FilterDeviceData(): Return = %s", sTrigger.c_str());
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        INTAKE_LOG(1, "Unhandle exception in FilterDeviceData");
    }
    return sTrigger;
}

DataStorageContainer* CashDeviceManager::HandlingSaveGroup(EventPacket* pEvent)
{
    DevicePacket* pDevice = dynamic_cast<DevicePacket*>(pEvent);
    if (pDevice != nullptr && pDevice->GetPacketID() == EventPacket::DEVICE_DATA_PACKET_ID)
        return PersistedCashContainer();
    // The application's payout: what the table books on it and the payout saved go in one
    // save, before any of its dispense commands.
    if (IsOwnMoneyReport(pEvent) || IsPayoutRequest(pEvent) || IsOwnMoneyError(pEvent))
        return PersistedCashContainer();
    // A member's XML event it saves whole (FilterXMLData hands it to the member of its port).
    XMLEventPacket* pXml = dynamic_cast<XMLEventPacket*>(pEvent);
    if (pXml == nullptr)
        return nullptr;
    const zelkString sConnection = pXml->GetCustomPropertyValue("ConnectionId");
    for (CashDevice* pMember : MemberCopy())
    {
        if (pMember != nullptr && pMember->GetPortID() == sConnection)
            return pMember->SavesXmlEventWhole(pXml) ? PersistedCashContainer() : nullptr;
    }
    return nullptr;
}

bool CashDeviceManager::IsOwnMoneyError(EventPacket* pEvent)
{
    // Notes to reconcile a member keeps as heard: what the table does with the word (the
    // application hears it) is in the save that keeps it, or neither is.
    DeviceControlPacket* pControl = dynamic_cast<DeviceControlPacket*>(pEvent);
    return pControl != nullptr && pControl->GetPacketID() == DeviceControlPacket::DEVICE_ERROR_PACKET_ID &&
           m_ControllingSource != nullptr && pControl->GetSourceName() == m_ControllingSource->GetThreadUniqueName() &&
           pControl->GetCustomPropertyValue(CashDevice::kMoneyNotCreditedProperty) == "1";
}

bool CashDeviceManager::HandledWithHoldingSave(EventPacket* pEvent)
{
    // A dispenser's word that it is back online, posted by the handling of the dispense that
    // found it well, goes with that handling: after its save it would reach the application
    // behind the report of the payout the dispenser paid in.
    return IsOwnDispenserBack(pEvent);
}

bool CashDeviceManager::IsOwnDispenserBack(EventPacket* pEvent)
{
    DeviceControlPacket* pControl = dynamic_cast<DeviceControlPacket*>(pEvent);
    return pControl != nullptr && pControl->GetPacketID() == DeviceControlPacket::DEVICE_ERROR_PACKET_ID &&
           m_ControllingSource != nullptr && pControl->GetSourceName() == m_ControllingSource->GetThreadUniqueName() &&
           pControl->GetCustomPropertyValue("ErrorKey") == "BACK_ONLINE";
}

CashDevice* CashDeviceManager::OwnOfflineTell(EventPacket* pEvent)
{
    DeviceControlPacket* pControl = dynamic_cast<DeviceControlPacket*>(pEvent);
    if (pControl == nullptr || pControl->GetPacketID() != DeviceControlPacket::DEVICE_ERROR_PACKET_ID ||
        m_ControllingSource == nullptr || pControl->GetSourceName() != m_ControllingSource->GetThreadUniqueName() ||
        pControl->GetCommand() != "CashDeviceContainsErrors" || !pControl->GetCustomPropertyValue("ErrorKey").empty())
        return nullptr;
    const std::string strKeys = "," + std::string(pControl->GetCustomPropertyValue("ErrorKeys").c_str()) + ",";
    CashDevice* pMember = nullptr;
    if (strKeys.find(",OFFLINE,") == std::string::npos ||
        !m_ActiveDeviceList.getValue(pControl->GetDeviceName(), pMember))
        return nullptr;
    return pMember;
}

void CashDeviceManager::PacketHandled(EventPacket* pEvent)
{
    if (CashDevice* pMember = OwnOfflineTell(pEvent))
        pMember->OfflineTold();
}

bool CashDeviceManager::IsOwnMoneyReport(EventPacket* pEvent)
{
    // A tender, the coin-in detail of an acceptance session, a note dispenser's interim
    // report, a dispense result or the settlement of a dispense in doubt the thread's
    // devices posted to it: what the table books on it (the escrow, the detail, the totals,
    // the end of the dispense on record) is saved whole or not at all.
    DeviceControlPacket* pControl = dynamic_cast<DeviceControlPacket*>(pEvent);
    if (pControl == nullptr || pControl->GetPacketID() != DeviceControlPacket::DEVICE_DATA_RECEIVED_PACKET_ID ||
        m_ControllingSource == nullptr || pControl->GetSourceName() != m_ControllingSource->GetThreadUniqueName() ||
        BooksSaving::IsPassedOnUnsaved(pEvent))
        return false;
    const zelkString sCommand = pControl->GetCommand();
    return sCommand == "DispenseChangeComplete" || sCommand == "DispenseChangeFailed" ||
           sCommand == "DispenseChangeSettled" || sCommand == "DispenseCountCorrected" || sCommand == "CashCollected" ||
           sCommand == "MultipleCashCollected" ||
           sCommand == "CashInDetailCollected" || sCommand == "InterimNoteDispenseComplete";
}

// The member that posted an own money report, or null.
CashDevice* CashDeviceManager::OwnMoneyReporter(EventPacket* pEvent)
{
    if (!IsOwnMoneyReport(pEvent))
        return nullptr;
    // A dispense result is the manager's own report; the coin dispenser's detail is in it.
    DeviceControlPacket* pControl = dynamic_cast<DeviceControlPacket*>(pEvent);
    if (pControl->GetCommand() == "DispenseChangeComplete" || pControl->GetCommand() == "DispenseChangeFailed")
        return GetDevicePtr("Coin", DISPENSER_AND_DONT_CARE);
    CashDevice* pMember = nullptr;
    if (!m_ActiveDeviceList.getValue(pControl->GetDeviceName(), pMember))
        return nullptr;
    return pMember;
}

void CashDeviceManager::HandlingSaveBegun(EventPacket* pEvent)
{
    for (CashDevice* pMember : MemberCopy())
        pMember->HandlingPostsBegun();
    if (IsPayoutRequest(pEvent))
    {
        m_payouts.TakeSale(pEvent);
        m_tenders.PaybackAsked(pEvent);
    }
    if (CashDevice* pMember = OwnMoneyReporter(pEvent))
        pMember->OwnMoneyReportBooking(pEvent);
    // The saved payout goes with the booking of its report (what is in doubt stays), and
    // its doubt with the booking of the settlement.
    if (IsOwnMoneyReport(pEvent))
    {
        DeviceControlPacket* pControl = dynamic_cast<DeviceControlPacket*>(pEvent);
        const zelkString sCommand = pControl->GetCommand();
        if (sCommand == "DispenseChangeComplete" || sCommand == "DispenseChangeFailed")
        {
            m_payouts.Reported(pControl);
        }
        else if (sCommand == "CashCollected" || sCommand == "MultipleCashCollected")
        {
            m_tenders.KeepTender(pControl);
            m_tenders.TenderBooked(pControl);
        }
        else if (sCommand == "DispenseChangeSettled")
            m_payouts.Settled(pControl);
    }
}

void CashDeviceManager::HandlingSaveEnded(EventPacket* pEvent, bool bSaved)
{
    // Why, before any write clears the container's word.
    m_saving.HandlingEnded(bSaved);
    for (CashDevice* pMember : MemberCopy())
        pMember->HandlingPostsEnded(bSaved);
    if (CashDevice* pMember = OwnMoneyReporter(pEvent))
        pMember->OwnMoneyReportBooked(pEvent, bSaved);
    // What the books' state makes of it comes after the handling's own word, on every way out.
    struct BooksAfter
    {
        CashDeviceManager* pManager;
        EventPacket* pEvent;
        bool bSaved;
        ~BooksAfter() { pManager->m_saving.SaveEnded(pEvent, bSaved); }
    } booksAfter{this, pEvent, bSaved};
    if (bSaved)
    {
        // A tender passed on unsaved before is no longer this reply's.
        m_saving.TakeUnsavedTenderPassedOn();
        return;
    }
    // The save took back what the handling wrote: the saved payouts are what the file holds.
    m_payouts.TakenBack();
    // A dispenser's word that it is back went with the reply that found it well, dropped with
    // it: the dispenser owes it again. The word is no reply: the reply's own end acknowledges.
    if (IsOwnDispenserBack(pEvent))
    {
        CashDevice* pMember = nullptr;
        if (m_ActiveDeviceList.getValue(dynamic_cast<DeviceControlPacket*>(pEvent)->GetDeviceName(), pMember) &&
            pMember != nullptr)
            pMember->BackOnlineNotTold();
        return;
    }
    if (IsPayoutRequest(pEvent))
    {
        // Its dispense commands went nowhere: nothing of it was paid.
        INTAKE_LOG(1, "CashMach: The payout could not be saved; its dispenses are not sent");
        for (CashDevice* pMember : MemberCopy())
            pMember->DispenseNotSent();
        // The save took back what the table stored of the ask: its report names what was asked.
        const zelkString sAsked = pEvent->GetCustomPropertyValue("Amount");
        long lAsked = 0;
        DataStorageContainer* pStore = PersistedCashContainer();
        if (pStore != nullptr && CashNumberText::ReadWhole(sAsked.c_str(), lAsked) && lAsked > 0)
            pStore->SetStrDataContent(GetPersistDataPath(kAskedPath).c_str(), sAsked.c_str());
        FailDispense(CashMachineStates::CMC_IDLE, CashMachineErrorEvents::CME_CAD_DISPENSER_FAIL_DURING_DISPENSE,
                     "its payout could not be saved (" + m_saving.SaveError() + ")");
        return;
    }
    if (IsOwnMoneyReport(pEvent))
    {
        INTAKE_LOG(1, "CashMach: What the table booked on '%s' could not be saved; nothing of it is kept",
                   dynamic_cast<DeviceControlPacket*>(pEvent)->GetCommand().c_str());
        return;
    }
    DevicePacket* pDevice = dynamic_cast<DevicePacket*>(pEvent);
    const long nLen = pDevice != nullptr ? pDevice->GetContainedData()->DataLength : 0;
    // No board reply (a member's money error, an XML event saved whole, a record without a
    // number): there is no reply to acknowledge, and the last reply's check stands.
    if (nLen <= 0)
        return;
    if (m_saving.TakeUnsavedTenderPassedOn())
    {
        // Its tender went to the sale: the reply is taken though not saved, and the board
        // hears its number, so it does not bring the money again.
        INTAKE_LOG(1, "CashMach: Reply %x taken though the cash data could not be saved: its tender is passed on",
                   pDevice->GetContainedData()->DeviceData[0]);
        WriteKeptSeqNum(pDevice->GetContainedData()->DeviceData[0]);
        m_SequenceCheck = CashSyncResultEnum::CMC_SEQ_NUMBER_OK;
        SendAcknowledgePacket();
        return;
    }
    // The reply's acknowledgement went with what the handling posted; the board hears the
    // number kept before, so the reply counts as not received.
    INTAKE_LOG(1, "CashMach: Reply %x not taken, the cash data could not be saved",
               pDevice->GetContainedData()->DeviceData[0]);
    m_SequenceCheck = CashSyncResultEnum::CMC_SEQ_NUMBER_FAIL;
    SendAcknowledgePacket();
    ModuleRepliedUntaken();
}

void CashDeviceManager::ModuleRepliedUntaken()
{
    // The module answers; the lane is what cannot take its replies until the books save.
    for (CashDevice* pMember : MemberCopy())
        pMember->CashModuleReplied();
}

DataStorageContainer* CashDeviceManager::PersistedCashContainer()
{
    ThreadBase* pBase = dynamic_cast<ThreadBase*>(GetControllingSource());
    return pBase != nullptr ? pBase->GetContainer(m_PersistData.c_str(), false) : nullptr;
}

zelkString CashDeviceManager::CheckAndRoute(DevicePacket* pData, unsigned char* pReply, long nLen)
{
    zelkString sTrigger;
    {
        const bool bReset = nLen >= kCashReplyHeader && pReply[1] == 's' && pReply[2] == '1';
        ProcessSeqNum(pReply[0], bReset);
        // The cash port's master saw the module start afresh while it held the port.
        TakeUpModuleStartedAfresh();
        if (nLen < kCashReplyHeader)
        {
            INTAKE_LOG(1, "CashMach: Reply of %ld bytes is shorter than its header", nLen);
            return sTrigger;
        }
        // A duplicate was handled when it first came; a failed save keeps the reply unseen.
        if (m_SequenceCheck == CashSyncResultEnum::CMC_SEQ_NUMBER_DUPLICATE)
        {
            INTAKE_LOG(2, "CashMach: Duplicate reply %x not routed", pReply[0]);
            return sTrigger;
        }
        if (m_SequenceCheck == CashSyncResultEnum::CMC_SEQ_NUMBER_FAIL)
        {
            INTAKE_LOG(1, "CashMach: Reply %x not routed, its number was not saved", pReply[0]);
            return sTrigger;
        }
        const char cLetter = static_cast<char>(pReply[1]);
        if (cLetter == 's')
            sTrigger = ProcessDeviceData(pReply, nLen);
        else
        {
            CashDevice* pDevice = nullptr;
            switch (cLetter)
            {
            case 'a':
                pDevice = GetDevicePtr("Coin", DISPENSER_AND_NO_ACCEPTOR);
                break;
            case 'b':
                pDevice = GetDevicePtr("Note", ACCEPTOR_AND_NO_DISPENSER);
                break;
            case 'c':
                pDevice = GetDevicePtr("Coin", ACCEPTOR_AND_NO_DISPENSER);
                break;
            case 'd':
                pDevice = GetDevicePtr("Note", DISPENSER_AND_NO_ACCEPTOR);
                break;
            default:
                INTAKE_LOG(2, "CashMach: Invalid Message Address  -  %c(%x) ", cLetter,
                           static_cast<unsigned char>(cLetter));
                return sTrigger;
            }
            if (pDevice != nullptr)
                sTrigger = RouteToMember(pDevice, pData, pReply, nLen);
        }
    }
    return sTrigger;
}

zelkString CashDeviceManager::ProcessDeviceData(unsigned char* pData, long nLength)
{
    zelkString sTrigger;
    if (pData == nullptr || nLength < kCashReplyHeader)
        return sTrigger;
    // Data byte n is reply byte 3 + n; a byte past the reply's length reads as 0.
    auto dataByte = [&](long n) -> char { return 3 + n < nLength ? static_cast<char>(pData[3 + n]) : 0; };
    switch (pData[2])
    {
    case '1':
        INTAKE_LOG(2, "Cash Machine Reset Response Recv'd");
        sTrigger = "CAD_SYSTEM_RESET_RECV";
        break;
    case '2':
    {
        INTAKE_LOG(2, "Cash Machine:: CAD_SYSTEM_VERSION_RESPONSE Received... ");
        for (long n = 0; n < 4; ++n)
            m_sysData.CAD_SystemVersionNumber[n] = dataByte(n);
        m_sysData.CAD_SystemVersionNumber[4] = 0;
        for (long n = 0; n < 8; ++n)
            m_sysData.CAD_SystemVersionDate[n] = dataByte(4 + n);
        m_sysData.CAD_SystemVersionDate[8] = 0;
        g_VersionReceived = true;
        INTAKE_LOG(2, "Cash Machine Version  %s  Date  %s",
                   SupportFunc::FormatStringForDataCapture(m_sysData.CAD_SystemVersionNumber,
                                                           static_cast<int>(strlen(m_sysData.CAD_SystemVersionNumber)))
                       .c_str(),
                   SupportFunc::FormatStringForDataCapture(m_sysData.CAD_SystemVersionDate,
                                                           static_cast<int>(strlen(m_sysData.CAD_SystemVersionDate)))
                       .c_str());
        sTrigger = "CAD_SYSTEM_VERSION_RECV";
        break;
    }
    case '3':
    {
        INTAKE_LOG(2, "Cash Machine:: CAD_SYSTEM_ROM_CHECKSUM_RESPONSE Received... ");
        for (long n = 0; n < 5; ++n)
            m_sysData.CAD_SystemChecksum[n] = dataByte(n);
        m_sysData.CAD_SystemChecksum[5] = 0;
        m_sysData.CAD_ChecksumValid = dataByte(0) == '0';
        if (!m_sysData.CAD_ChecksumValid)
        {
            m_DevicesResponse |= CAD_SYSTEM_CHECKSUM_FAILED;
            LogDeviceEvent(m_csCashDeviceClass, CONDITION_MINOR_ERROR, "   CAD CHECKSUM INVALID -  ");
        }
        INTAKE_LOG(2, "Cash Machine ROM Checksum valid - %c, Checksum - %c%c%c%c", dataByte(0), dataByte(1),
                   dataByte(2), dataByte(3), dataByte(4));
        sTrigger = m_sysData.CAD_ChecksumValid ? "CAD_SYSTEM_CHECKSUM_RECV" : "CAD_SYSTEM_CHECKSUM_FAILED";
        break;
    }
    case '4':
        INTAKE_LOG(2, "Cash Machine SYNC complete Recv'd");
        sTrigger = "CAD_SYSTEM_SYNC_COMPLETE_RECV";
        break;
    default:
        INTAKE_LOG(1, "CashMach: Invalid Response Message Type  -  %d ", pData[2]);
        break;
    }
    return sTrigger;
}

// ---- Serial, XML, control and generic packets ----

zelkString CashDeviceManager::FilterSerialData(SerialDataPacket* pData)
{
    zelkString sTrigger;
    try
    {
        if (pData == nullptr)
            return sTrigger;
        unsigned char* pBytes = reinterpret_cast<unsigned char*>(pData->GetData());
        const long nLen = pData->GetDataSize();
        if (CaptureSupport::GetEnableDebugCapture())
            INTAKE_LOG(4, "-->FilterSerialData(); %x, %x, %s", nLen > 0 ? pBytes[0] : 0, nLen > 1 ? pBytes[1] : 0,
                       IntakeHex(pBytes, nLen).c_str());
        const zelkString sPort = pData->GetPortNum();
        for (CashDevice* pDevice : MemberCopy())
        {
            try
            {
                if (pDevice == nullptr || pDevice->GetPortID() != sPort)
                    continue;
                pDevice->SetCustomProperties(pData);
                sTrigger = RouteToMember(pDevice, pData, pBytes, nLen);
                break;
            }
            catch (...)
            {
                ThreadCancel::PassOn();
            }
        }
        INTAKE_LOG(4, "<--FilterSerialData(): Return = %s", sTrigger.c_str());
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        INTAKE_LOG(1, "Unhandle exception in FilterSerialData");
    }
    return sTrigger;
}

bool CashDeviceManager::ProcessSerialData(SerialDataPacket* pData)
{
    bool bResult = false;
    try
    {
        if (pData == nullptr)
            return false;
        const zelkString sPort = pData->GetPortNum();
        if (!sPort.empty())
        {
            for (CashDevice* pDevice : MemberCopy())
            {
                try
                {
                    if (pDevice != nullptr && pDevice->GetPortID() == sPort)
                        bResult = pDevice->ProcessSerialData(pData);
                }
                catch (...)
                {
                    ThreadCancel::PassOn();
                }
            }
        }
        if (sPort.empty() || !bResult)
            bResult = CashDevice::ProcessSerialData(pData);
        INTAKE_LOG(4, "<--ProcessSerialData(): Return = %s", bResult ? "true" : "false");
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        INTAKE_LOG(1, "Unhandle exception in ProcessSerialData");
    }
    return bResult;
}

bool CashDeviceManager::ProcessDirectXMLPacket(XMLEventPacket* pData)
{
    bool bResult = false;
    try
    {
        if (pData == nullptr)
            return false;
        const zelkString sConnection = pData->GetCustomPropertyValue("ConnectionId");
        if (sConnection.empty())
            return false;
        for (CashDevice* pDevice : MemberCopy())
        {
            try
            {
                if (pDevice != nullptr && pDevice->GetPortID() == sConnection)
                    bResult = pDevice->ProcessDirectXMLPacket(pData);
            }
            catch (...)
            {
                ThreadCancel::PassOn();
            }
        }
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        INTAKE_LOG(1, "Unhandle exception in ProcessDirectXMLPacket");
    }
    return bResult;
}

bool CashDeviceManager::ProcessControlData(DeviceControlPacket* pData)
{
    try
    {
        if (pData == nullptr)
            return false;
        if (pData->GetDeviceName() == GetLogicalName())
        {
            if (pData->GetPacketID() == DeviceControlPacket::DEVICE_REQUEST_STATUS_PACKET_ID)
            {
                std::unique_ptr<EventPacket> pClone(pData->ClonePacket());
                DeviceControlPacket* pCopy = dynamic_cast<DeviceControlPacket*>(pClone.get());
                StateDeviceThread* pThread = GetControlingPtr();
                std::vector<StateWorkerBase*> vWorkers;
                if (pThread != nullptr && pCopy != nullptr)
                    pThread->GetWorkerlist(vWorkers);
                for (StateWorkerBase* pWorker : vWorkers)
                {
                    FrameworkDeviceBase* pDevice = dynamic_cast<FrameworkDeviceBase*>(pWorker);
                    if (pDevice == nullptr || pDevice == this)
                        continue;
                    pCopy->SetDeviceName(pDevice->GetLogicalName().c_str());
                    pCopy->SetDeviceClass(pDevice->GetLogicalName().c_str());
                    INTAKE_LOG(4, "Calling ProcessControlData: Device=%s", pDevice->GetLogicalName().c_str());
                    if (!pDevice->ProcessControlData(pCopy))
                        INTAKE_LOG(4, "Control Data Not handled by aggregate device: %s",
                                   pDevice->GetLogicalName().c_str());
                }
            }
            return FrameworkDeviceBase::ProcessControlData(pData);
        }
        const zelkString sName = pData->GetDeviceName();
        for (CashDevice* pDevice : MemberCopy())
        {
            try
            {
                if (pDevice != nullptr && pDevice->GetLogicalName() == sName)
                    pDevice->ProcessControlData(pData);
            }
            catch (...)
            {
                ThreadCancel::PassOn();
            }
        }
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        INTAKE_LOG(2, "UnhandledException in ProcessControlData");
    }
    return false;
}

bool CashDeviceManager::ProcessGenericPacket(EventPacket* pData)
{
    try
    {
        if (pData == nullptr)
            return false;
        const zelkString sConnection = pData->GetCustomPropertyValue("ConnectionId");
        const zelkString sPort = pData->GetCustomPropertyValue("PortNum");
        INTAKE_LOG(4, "-->ProcessGenericPacket(); packet = %s, source = %s, connection = %s, port = %s ",
                   pData->GetPacketID().c_str(), pData->GetSourceName().c_str(), sConnection.c_str(), sPort.c_str());
        bool bResult = false;
        if (!sConnection.empty() || !sPort.empty())
        {
            for (CashDevice* pDevice : MemberCopy())
            {
                try
                {
                    if (pDevice == nullptr)
                        continue;
                    const zelkString sId = pDevice->GetPortID();
                    if (!sId.empty() && (sId == sConnection || sId == sPort))
                    {
                        bResult = pDevice->ProcessGenericPacket(pData);
                        break;
                    }
                }
                catch (...)
                {
                    ThreadCancel::PassOn();
                }
            }
        }
        if (!bResult)
            bResult = CashDevice::ProcessGenericPacket(pData);
        return bResult;
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        INTAKE_LOG(1, "Unhandle exception in ProcessGenericPacket");
    }
    return false;
}
