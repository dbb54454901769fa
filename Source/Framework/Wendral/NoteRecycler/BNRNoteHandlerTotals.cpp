// The recycler's totals and dispense results: the totals table, the cash position, the
// recycler's position report to the cash machine, and the retries while the server's
// totals are stale.
#include "BNRNoteHandler.h"

#include <cstring>
#include <memory>

#include "CashDeviceManager.h"
#include "XMLDataWrapper.h"

#define BNR_LOG(level, ...) CashLog(level, __FILE__, __LINE__, __VA_ARGS__)
#define BNR_STATUS_TEXT(...) LogStatusMessage(__FILE__, __LINE__, true, false, __VA_ARGS__)

namespace
{
// The capacity of the recycler of that number.
int32_t BnrRecyclerCapacity(int32_t lRecycler)
{
    if (lRecycler == 3 || lRecycler == 5)
        return 30;
    if (lRecycler == 4 || lRecycler == 6)
        return 55;
    return 0;
}

const char* BnrFlagText(bool bValue)
{
    return bValue ? "true" : "false";
}
} // namespace

bool BNRNoteHandler::BNR_ProcessReportedXMLTotals(bool bUpdatedCashHardwareTotalsReceived,
                                                  bool bForceSendUpdateOfDuplicateData)
{
    const bool bNew = bUpdatedCashHardwareTotalsReceived;
    bool bForce = bForceSendUpdateOfDuplicateData;
    if (bNew)
    {
        m_bWaitingOnUpdatedTotalsFromHardware = false;
        if (m_bTotalsReportedAsBeingStaleRequestNewTotals ||
            (m_bClearBusyFlagOnTotalsReceived && m_eNoteHandlerBusyStatus == NoteHandler_Busy_True))
            bForce = true;
    }
    if (bNew || bForce)
    {
        if (m_sLastReportedHardwareTotals == m_sLastReportedHardwareTotalsSent && !bForce)
        {
            BNR_LOG(4, "BNR::ProcessReportedXMLTotals() : Data Did not Change, Skip Update");
        }
        else
        {
            std::unique_ptr<XMLDataWrapper> pDoc(ParseText(m_sLastReportedHardwareTotals));
            if (!pDoc)
            {
                BNR_LOG(2, "BNR::ProcessReportedXMLTotals(): Error Processing XML Data");
                return false;
            }
            if (pDoc->LoadNodeList("//Notes/Note", TRUE) && pDoc->GetNodeListlength() > 0)
            {
                m_sLastReportedHardwareTotalsSent = m_sLastReportedHardwareTotals;
                m_bSendUpdatedHardwareTotalsToGui = true;
                m_iRecyclerTotalEntries = 0;
                std::memset(m_RecyclerTotalArray, 0, sizeof(m_RecyclerTotalArray));
                zelkString sStatus;
                for (int i = 0; i < pDoc->GetNodeListlength(); ++i)
                {
                    if (!pDoc->SetActiveNodeFromListItem(i))
                        continue;
                    m_bCashTrackingDataReceived = true;
                    const int32_t lValue = static_cast<int32_t>(ReadNumber(pDoc->GetDataStr("Value", FALSE)));
                    const int32_t lInRecycler =
                        static_cast<int32_t>(ReadNumber(pDoc->GetDataStr("BillsInRecycler", FALSE)));
                    const int32_t lInCashBox = static_cast<int32_t>(ReadNumber(pDoc->GetDataStr("BillsInCashBox", FALSE)));
                    const int32_t lRecycler = static_cast<int32_t>(ReadNumber(pDoc->GetDataStr("Recycler", FALSE)));
                    // The table has ten rows; a report with more notes keeps the first ten.
                    if (m_iRecyclerTotalEntries >= kTableRows)
                    {
                        BNR_LOG(2, "BNR::ProcessReportedXMLTotals(): Note %d ignored (Denom:%d), the table holds %d",
                                i, lValue, kTableRows);
                        continue;
                    }
                    RecyclerTotalArray& row = m_RecyclerTotalArray[m_iRecyclerTotalEntries++];
                    row.lDenomination = lValue;
                    row.lCount = lInRecycler;
                    row.lAltCount = lInCashBox;
                    row.lRecycler = lRecycler;
                    row.lMaxBills = BnrRecyclerCapacity(lRecycler);
                    zelkString sEntry;
                    sEntry.Format("Note-%02d-Denom:%d,Note-%02d-InRecycler:%d,Note-%02d-InCashBox:%d,"
                                  "Note-%02d-Recycler:%d,",
                                  i, lValue, i, lInRecycler, i, lInCashBox, i, lRecycler);
                    sStatus += sEntry;
                }
                if (m_Parent != nullptr && m_Parent->OverrideBillDenominations().empty())
                {
                    for (int i = m_iRecyclerTotalEntries - 1; i >= 0; --i)
                    {
                        if (m_RecyclerTotalArray[i].lRecycler == 0)
                            continue;
                        BNR_LOG(3, "BNR::Add Denomination %d to m_OverrideBillDenominationList",
                                m_RecyclerTotalArray[i].lDenomination);
                        m_Parent->OverrideBillDenominations().push_back(m_RecyclerTotalArray[i].lDenomination);
                    }
                }
                BNR_STATUS_TEXT("%s", sStatus.c_str());
                if (!m_bCalledUpdateRecyclerInformation && m_iRecyclerThresholdEntries > 0 &&
                    m_iRecyclerTotalEntries > 0)
                {
                    const zelkString sInfo = UpdateRecyclerInformation();
                    if (!sInfo.empty() && m_Parent != nullptr)
                    {
                        m_Parent->SetRecyclerDetailXML("Total", "CashPositionList/CashPositionDetail",
                                                       CashDeviceClass(), sInfo);
                        m_bSendUpdatedHardwareTotalsToGui = true;
                        m_bCalledUpdateRecyclerInformation = true;
                    }
                }
            }
        }
    }

    for (int i = 0; i < m_iRecyclerTotalEntries; ++i)
    {
        const RecyclerTotalArray& row = m_RecyclerTotalArray[i];
        if (CashDevice::UpdateCashPositionDetail(row.lDenomination, row.lCount, row.lAltCount, true) != 0)
            m_bSendUpdatedHardwareTotalsToGui = true;
    }

    if (!m_bWaitingOnUpdatedTotalsFromHardware && m_bTotalsReportedAsBeingStaleRequestNewTotals)
    {
        bForce = true;
    }
    else if (!bForce && !m_bSendUpdatedHardwareTotalsToGui)
    {
        BNR_LOG(4, "BNR::ProcessReportedXMLTotals(): SKIP SendUpdatedCashHardwareTotals(): FS:%s UG:%s, ST:%s",
                BnrFlagText(bForce), BnrFlagText(m_bSendUpdatedHardwareTotalsToGui),
                BnrFlagText(m_bTotalsReportedAsBeingStaleRequestNewTotals));
        return true;
    }
    if (!m_bWaitingOnUpdatedTotalsFromHardware)
        m_bTotalsReportedAsBeingStaleRequestNewTotals = false;
    if (m_bBlockTotalUpdatesToGui)
    {
        BNR_LOG(3, "Send Totals Suppressed ( m_bBlockTotalUpdatesToGui )");
        return true;
    }
    if (m_eNoteHandlerCurrentHardwareStatus == NoteHandler_HARDWARE_ERROR)
        m_bTotalsReportedAsBeingStaleRequestNewTotals = false;
    else if (m_bWaitingOnUpdatedTotalsFromHardware)
        return true;
    BNR_LOG(3, "Totals changed, Call m_Parent->SendUpdatedCashHardwareTotals()");
    if (m_Parent == nullptr || !m_Parent->SendUpdatedCashHardwareTotals())
        return true;
    m_bSendUpdatedHardwareTotalsToGui = false;
    if (m_bClearBusyFlagOnTotalsReceived)
        UpdateHardwareStatus(NoteHandlerAction_ForceSend, NoteHandler_UseStatusInformation, NoteHandler_Busy_False,
                             __LINE__);
    return true;
}

void BNRNoteHandler::BNR_StaleTotalsProcessing(unsigned int CalledFromLineNum, const zelkString& CalledBy,
                                               bool bClearBlockGuiFlags)
{
    BNR_LOG(3, "BNR::BNR_StaleTotalsProcessing( L:%u, %s ) Called...", CalledFromLineNum, CalledBy.c_str());
    if (bBNR_SimulateLinuxOnline)
    {
        BNR_LOG(2, "BNR::BNR_StaleTotalsProcessing() Ignored, bBNR_SimulateLinuxOnline == true");
        return;
    }
    if (m_bNonRecoverableHardwareError)
    {
        HandlerTimer(false, CashMachineTimers::CMC_BNR_DEVICE_STALE_TOTALS_RETRY_TIMER, 0, 0, 0);
        m_bTotalsReportedAsBeingStaleRequestNewTotals = false;
        m_bWaitingOnUpdatedTotalsFromHardware = false;
        m_bBlockTotalUpdatesToGui = false;
        m_bClearBusyFlagOnTotalsReceived = true;
        BNR_ProcessReportedXMLTotals(false, true);
        return;
    }
    m_bTotalsReportedAsBeingStaleRequestNewTotals = true;
    m_bWaitingOnUpdatedTotalsFromHardware = true;
    if (bClearBlockGuiFlags)
        ClearBlockTotalUpdates();
    HandlerTimer(true, CashMachineTimers::CMC_BNR_DEVICE_STALE_TOTALS_RETRY_TIMER, m_Timers.ulStaleTotalsFirst,
                 m_Timers.ulStaleTotalsRepeat, 99999);
}

bool BNRNoteHandler::TotalsAreStale()
{
    if (!m_bTotalsReportedAsBeingStaleRequestNewTotals)
        return false;
    BNR_LOG(3, "BNR::TotalsAreStale() : ErrCnt=%d : RecyclerStatus=%s/%s", m_iLastHardwareErrors,
            GetRecyclerHardwareStateString(m_eNoteHandlerCurrentHardwareStatus, true).c_str(),
            GetRecyclerHardwareStateString(m_eNoteHandlerSentGuiHardwareStatus, true).c_str());
    if (m_eNoteHandlerCurrentHardwareStatus == NoteHandler_HARDWARE_ERROR ||
        m_eNoteHandlerSentGuiHardwareStatus == NoteHandler_HARDWARE_ERROR)
    {
        BNR_LOG(3, "BNR::TotalsAreStale() : Return false due to NoteHandler_HARDWARE_ERROR");
        return false;
    }
    if (m_eNoteHandlerCurrentHardwareStatus == NoteHandler_DISABLED ||
        m_eNoteHandlerSentGuiHardwareStatus == NoteHandler_DISABLED)
    {
        BNR_LOG(3, "BNR::TotalsAreStale() : Return false due to NoteHandler_DISABLED");
        return false;
    }
    if (m_iLastHardwareErrors > 0)
    {
        BNR_LOG(3, "BNR::TotalsAreStale() : Return false due to m_iLastHardwareErrors > 0");
        return false;
    }
    return true;
}

void BNRNoteHandler::RequestDeviceManagedTotals()
{
    BNR_LOG(3, "BNR::RequestDeviceManagedTotals()");
    m_bSendUpdatedHardwareTotalsToGui = true;
    BNR_StaleTotalsProcessing(__LINE__, "RequestDeviceManagedTotals", false);
}

zelkString BNRNoteHandler::UpdateRecyclerInformation()
{
    if (m_iRecyclerTotalEntries <= 0)
    {
        BNR_LOG(3, "BNR::UpdateRecyclerInformation(): Waiting on Recycler Data from the BNR: Entries= %d /%d",
                m_iRecyclerTotalEntries, m_iRecyclerThresholdEntries);
        return zelkString();
    }
    zelkString sInfo = "<CashPositionDetail>";
    for (int i = 0; i < m_iRecyclerTotalEntries; ++i)
    {
        const RecyclerTotalArray& row = m_RecyclerTotalArray[i];
        zelkString sEntry;
        if (row.lRecycler != 0)
        {
            long lLowLevel = 0;
            for (int t = 0; t < m_iRecyclerThresholdEntries; ++t)
            {
                if (m_RecyclerThresholdArray[t].lDenomination == row.lDenomination)
                {
                    lLowLevel = m_RecyclerThresholdArray[t].lLowLevel;
                    break;
                }
            }
            sEntry.Format("<Entry><Denomination>%ld</Denomination><Count>%d</Count><RejectCount>%d</RejectCount>"
                          "<MaxCount>%ld</MaxCount><LowLevel>%ld</LowLevel></Entry>",
                          static_cast<long>(row.lDenomination), row.lCount, row.lAltCount,
                          static_cast<long>(row.lMaxBills), lLowLevel);
        }
        else
        {
            sEntry.Format("<Entry><Denomination>%ld</Denomination><Count>%d</Count></Entry>",
                          static_cast<long>(row.lDenomination), row.lAltCount);
        }
        sInfo += sEntry;
    }
    sInfo += "</CashPositionDetail>";
    return sInfo;
}

bool BNRNoteHandler::BNR_ProcessDispenseXMLData(const zelkString& sXMLDispenseData)
{
    std::unique_ptr<XMLDataWrapper> pDoc(ParseText(sXMLDispenseData));
    if (!pDoc)
    {
        BNR_LOG(2, "BNR::ProcessDispenseXMLData(): Error Processing Dispense Data");
        return true;
    }
    if (!pDoc->LoadNodeList("//Dispensed/Detail/Entry", TRUE) || pDoc->GetNodeListlength() == 0)
    {
        BNR_LOG(2, "BNR::ProcessDispenseXMLData(): Error processing dispense data: %s ", pDoc->GetLastError().c_str());
        return true;
    }
    zelkString sStatus;
    for (int i = 0; i < pDoc->GetNodeListlength(); ++i)
    {
        if (!pDoc->SetActiveNodeFromListItem(i))
            continue;
        const long lDenomination = ReadNumber(pDoc->GetDataStr("Denomination", FALSE));
        const long lCount = ReadNumber(pDoc->GetDataStr("Count", FALSE));
        const int nDetail = AddDispenseDetail(lDenomination, lCount, 0, false);
        const int nPosition = CashDevice::UpdateCashPositionDetail(lDenomination, lCount, 0, false);
        if (nDetail != 0 || nPosition != 0)
            m_bSendUpdatedHardwareTotalsToGui = true;
        zelkString sEntry;
        sEntry.Format("Dispensed-%02d-Denom:%d,Dispensed-%02d-Count:%d,", i, static_cast<int>(lDenomination), i,
                      static_cast<int>(lCount));
        sStatus += sEntry;
    }
    SetDispenserState(CashMachineDeviceDispenserStateEnum(CashMachineDeviceDispenserStateEnum::CMC_DISPENSER_RESP_RECV));
    BNR_STATUS_TEXT("%s", sStatus.c_str());
    return true;
}
