// The cash machine's detail reports: the dispensers' dispense, reject and cash-position
// detail texts and the recyclers' position reports booked per denomination into the cash
// activity report of "PersistedCashData", the dispensers' low levels, the hardware totals
// notification and the cash accounting log entry.
//
// Detail texts come from devices and state tables: they are read entry by entry as
// numbers only, and a denomination reaches a query only as the number read. Every booking
// is one grouped save of the persisted cash data: a failed write or save leaves none of it.
#include "CashDeviceManager.h"

#include <memory>
#include <string>

#include "CaptureSupport.h"
#include "CashNumberText.h"
#include "DataStorageContainer.h"
#include "DeviceControlPacket.h"
#include "EventPacket.h"
#include "ParameterList.h"
#include "SupportFunc.h"
#include "ThesselFactory.h"
#include "ThreadCancel.h"
#include "XMLDataWrapper.h"

#include <xercesc/dom/DOM.hpp>

#define DETAIL_LOG(level, ...) CashLog(level, __FILE__, __LINE__, __VA_ARGS__)

namespace
{

// The text without leading and trailing blanks (tabs and line ends stay).
std::string DetailTrimBlanks(const std::string& strText)
{
    const size_t nFirst = strText.find_first_not_of(' ');
    if (nFirst == std::string::npos)
        return std::string();
    return strText.substr(nFirst, strText.find_last_not_of(' ') - nFirst + 1);
}

// The accounting entry's key and its parameters "Parm1" on (up to the first missing or empty
// one, at most 999); false when one could not be written.
bool FillAccountingEntry(DataStorageContainer& entry, ParameterList& in, const zelkString& sKey)
{
    if (!entry.SetStrDataContent("//CashAccountingLogEntry/Key", sKey.c_str()))
        return false;
    for (int i = 1; i <= 999; ++i)
    {
        zelkString sName, sNode;
        sName.Format("Parm%d", i);
        ParameterList::ParameterDataType* pParm = in.ItemDataByName(sName.c_str());
        if (pParm == nullptr || pParm->dcType != ParameterList::dcString || pParm->strValue.empty())
            break;
        sNode.Format("//CashAccountingLogEntry/ParmList/Parm[%d]", i);
        if (!entry.SetStrDataContent(sNode.c_str(), pParm->strValue.c_str()))
            return false;
    }
    return true;
}

// One "denomination:count[:alternate count]" entry of a detail text, as written and as read.
struct DetailEntry
{
    // An entry without a denomination before its first colon is skipped.
    bool bNoDenomination = true;
    std::string strDenom;
    std::string strCount;
    std::string strAlt = "0";
    // Where the alternate count's colon is; -1 for none.
    int nAltCol = -1;
    long lDenom = 0;
    long lCount = 0;
    long lAlt = 0;
};

// False for a malformed entry: numbers only, anything else in an entry makes it malformed.
bool ReadDetailEntry(const std::string& strEntry, DetailEntry& entry)
{
    const size_t nFirst = strEntry.find(':');
    if (nFirst == std::string::npos || nFirst == 0)
        return true;
    entry.bNoDenomination = false;
    entry.strDenom = strEntry.substr(0, nFirst);
    const size_t nSecond = strEntry.find(':', nFirst + 1);
    entry.nAltCol = nSecond == std::string::npos ? -1 : static_cast<int>(nSecond);
    entry.strCount =
        strEntry.substr(nFirst + 1, nSecond == std::string::npos ? std::string::npos : nSecond - nFirst - 1);
    if (nSecond != std::string::npos)
        entry.strAlt = strEntry.substr(nSecond + 1);
    const std::string strAltTrimmed = DetailTrimBlanks(entry.strAlt);
    return CashNumberText::ReadWhole(DetailTrimBlanks(entry.strDenom), entry.lDenom) &&
           CashNumberText::ReadWhole(DetailTrimBlanks(entry.strCount), entry.lCount) &&
           (strAltTrimmed.empty() || CashNumberText::ReadWhole(strAltTrimmed, entry.lAlt));
}

} // namespace

// One booking of the cash activity report: the group of the container, and what to put
// back when a write of the booking fails (the group itself restores a failed save).
class CashReportBooking
{
public:
    explicit CashReportBooking(DataStorageContainer* pStore) : m_pStore(pStore) { m_pStore->BeginGroup(); }
    ~CashReportBooking() { Finish(); }
    CashReportBooking(const CashReportBooking&) = delete;
    CashReportBooking& operator=(const CashReportBooking&) = delete;

    // A node the booking creates: removed again when the booking fails.
    void Created(const zelkString& sQuery) { m_vCreated.push_back(sQuery); }
    // A text the booking changes: its old text (or its absence) comes back when it fails.
    void Changing(const zelkString& sQuery)
    {
        m_vOld.push_back({sQuery, m_pStore->GetStrDataContent(sQuery.c_str()), m_pStore->NodeExists(sQuery.c_str(), TRUE)});
    }
    void Fail() { m_bFailed = true; }
    bool Failed() const { return m_bFailed; }
    // Ends the group; false when a write failed or the save did.
    bool Finish()
    {
        if (m_pStore == nullptr)
            return false;
        if (m_bFailed)
        {
            for (auto it = m_vOld.rbegin(); it != m_vOld.rend(); ++it)
            {
                if (it->bExisted)
                    m_pStore->SetStrDataContent(it->sQuery.c_str(), it->sText.c_str());
                else
                    m_pStore->RemoveNode(it->sQuery.c_str(), TRUE);
            }
            for (auto it = m_vCreated.rbegin(); it != m_vCreated.rend(); ++it)
                m_pStore->RemoveNode(it->c_str(), TRUE);
        }
        const bool bSaved = m_pStore->EndGroup();
        m_pStore = nullptr;
        return bSaved && !m_bFailed;
    }

private:
    struct OldText
    {
        zelkString sQuery;
        zelkString sText;
        bool bExisted;
    };
    DataStorageContainer* m_pStore;
    std::vector<zelkString> m_vCreated;
    std::vector<OldText> m_vOld;
    bool m_bFailed = false;
};

namespace
{

// What differs between the three readers of detail texts.
struct DetailRow
{
    int nCondition; // 0 always, 1 with bUpdateTotal, 2 with bUpdateTransaction
    const char* szPlacement;
    const char* szPath;
    int nOpp;
    const char* szMessage;
};

struct DetailReaderTexts
{
    const char* szOpening;
    const char* szExtracting;
    const char* szCount;
    const char* szInvalid;
    const char* szException;
    bool bLogAltColumn;
    std::vector<DetailRow> vRows;
};

const DetailReaderTexts kDispenseReader{
    "UpdateDispenseDetail(): Type=%s, Detail=%s",
    "UpdateDispenseDetail(): Extracting Dispense detail: %s",
    "UpdateDispenseDetail(): Dispense count: denom = '%s', cnt = '%s', AltCnt = '%s'",
    "UpdateDispenseDetail(): Invalid entry encountered in processing dispense detail: detail = %s, working=%s",
    "Unknown Exception occurred in UpdateDispenseDetail",
    false,
    {{1, "Total", "DispenserDetailList/DispensedDetail", -1,
      "UpdateDispenseDetail(): Calling SetCashDetailXML(%s) Passing \"Total\""},
     {2, "CurrentTransaction", "DispenserDetailList/DispensedDetail", 1,
      "UpdateDispenseDetail(): Calling SetCashDetailXML(%s) Passing \"CurrentTransaction\""}}};

const DetailReaderTexts kRejectReader{
    "UpdateRejectDetail(): Type=%s, Detail=%s",
    "UpdateRejectDetail(): Extracting Dispense detail: %s",
    "UpdateRejectDetail(): Extracting Reject count: denom = '%s', cnt = '%s', AltCnt = '%s'",
    "UpdateRejectDetail(): Invalid entry encountered in processing dispense detail: detail = %s, working=%s",
    "Unknown Exception occurred in UpdateRejectDetail",
    true,
    {{1, "Total", "DispenserDetailList/DispensedDetail", -1,
      "UpdateRejectDetail(): Calling SetCashDetailXML(%s) Passing \"Total\" & DispensedDetail "},
     {1, "Total", "RejectDetailList/RejectDetail", 1,
      "UpdateRejectDetail(): Calling SetCashDetailXML(%s) Passing \"Total\" & RejectDetail "},
     {2, "CurrentTransaction", "RejectDetailList/RejectDetail", 1,
      "UpdateRejectDetail(): Calling SetCashDetailXML(%s) Passing \"CurrentTransaction\""}}};

const DetailReaderTexts kPositionReader{
    "UpdateCashPositionDetail(): Type=%s, Detail=%s",
    "UpdateCashPositionDetail(): Extracting Cash Position detail: %s",
    "UpdateCashPositionDetail(): Position: denom = '%s', cnt = '%s', AltCnt = '%s'",
    "UpdateCashPositionDetail(): Invalid entry encountered in processing Cash Position: detail = %s, working=%s",
    "Unknown Exception occurred in UpdateCashPositionDetail",
    false,
    {{0, "Total", "CashPositionList/CashPositionDetail", 0,
      "UpdateCashPositionDetail(): Calling SetCashDetailXML(%s) Passing \"Total\""}}};

} // namespace

XMLDataWrapper* CashDeviceManager::NewReportEntry(const std::vector<std::pair<const char*, zelkString>>& vChildren)
{
    XMLDataWrapper* pEntry = ThesselFactory::GetThesselFactory()->GetNewXMLDataWrapper();
    if (pEntry == nullptr)
        return nullptr;
    xercesc::DOMDocument* pDoc = pEntry->LoadFromXML("<Entry/>") ? pEntry->GetContainedDocument() : nullptr;
    if (pDoc == nullptr || pDoc->getDocumentElement() == nullptr)
    {
        delete pEntry;
        return nullptr;
    }
    for (const auto& child : vChildren)
    {
        xercesc::DOMElement* pElement = XMLDataWrapper::CreateNewElement(child.first, pDoc);
        pElement->appendChild(XMLDataWrapper::CreateNewTextNode(child.second, pDoc));
        pDoc->getDocumentElement()->appendChild(pElement);
    }
    pEntry->RebuildDocumentWrapper();
    return pEntry;
}

// ---- Detail texts ----

bool CashDeviceManager::UpdateDispenseDetail(zelkString sType, zelkString sDetail, bool bUpdateTotal,
                                             bool bUpdateTransaction)
{
    return ReadDetailText(&kDispenseReader, sType, sDetail, bUpdateTotal, bUpdateTransaction);
}

bool CashDeviceManager::UpdateRejectDetail(zelkString sType, zelkString sDetail, bool bUpdateTotal,
                                           bool bUpdateTransaction)
{
    return ReadDetailText(&kRejectReader, sType, sDetail, bUpdateTotal, bUpdateTransaction);
}

bool CashDeviceManager::UpdateCashPositionDetail(zelkString sType, zelkString sDetail)
{
    return ReadDetailText(&kPositionReader, sType, sDetail, true, true);
}

bool CashDeviceManager::ReadDetailText(const void* pReaderTexts, const zelkString& sType, const zelkString& sDetail,
                                       bool bUpdateTotal, bool bUpdateTransaction)
{
    const DetailReaderTexts& reader = *static_cast<const DetailReaderTexts*>(pReaderTexts);
    try
    {
        DETAIL_LOG(4, reader.szOpening, sType.c_str(), sDetail.c_str());
        bool bSuccess = true;
        // The whole text is one booking; each entry's rows are bookings of their own inside it.
        DataStorageContainer* pStore = PersistedCashContainer();
        std::unique_ptr<CashReportBooking> pText(pStore != nullptr ? new CashReportBooking(pStore) : nullptr);
        std::string strWorking = sDetail.c_str();
        while (!strWorking.empty())
        {
            const size_t nEnd = strWorking.find(';');
            const std::string strEntry = nEnd == std::string::npos ? std::string() : strWorking.substr(0, nEnd);
            DetailEntry entry;
            if (nEnd == std::string::npos || nEnd == 0 || !ReadDetailEntry(strEntry, entry))
            {
                bSuccess = false;
                DETAIL_LOG(2, reader.szInvalid, sDetail.c_str(), strWorking.c_str());
                break;
            }
            DETAIL_LOG(4, reader.szExtracting, strEntry.c_str());
            strWorking = strWorking.substr(nEnd + 1);
            if (entry.bNoDenomination)
                continue;
            if (reader.bLogAltColumn)
                DETAIL_LOG(4, "UpdateRejectDetail(): Extracting Dispense detail: nAltCol:%d", entry.nAltCol);
            DETAIL_LOG(4, reader.szCount, entry.strDenom.c_str(), entry.strCount.c_str(), entry.strAlt.c_str());
            const zelkString sDenom = SupportFunc::GetStrValue(static_cast<LONG>(entry.lDenom));
            const zelkString sCount = SupportFunc::GetStrValue(static_cast<LONG>(entry.lCount));
            const zelkString sAlt = SupportFunc::GetStrValue(static_cast<LONG>(entry.lAlt));
            for (const DetailRow& row : reader.vRows)
            {
                if ((row.nCondition == 1 && !bUpdateTotal) || (row.nCondition == 2 && !bUpdateTransaction))
                    continue;
                DETAIL_LOG(4, row.szMessage, sType.c_str());
                if (!SetCashDetailXML(row.szPlacement, row.szPath, sType, sDenom, sCount, sAlt, row.nOpp))
                    bSuccess = false;
            }
        }
        if (pText != nullptr && !pText->Finish())
        {
            DETAIL_LOG(2, "%s: the cash activity report could not be saved: %s", sType.c_str(),
                       pStore->GetLastError().c_str());
            bSuccess = false;
        }
        return bSuccess;
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        DETAIL_LOG(2, "%s", reader.szException);
    }
    return false;
}

// ---- The cash activity report ----

zelkString CashDeviceManager::DetailListQuery(const zelkString& sPlacement, const zelkString& sPath,
                                              const zelkString& sType)
{
    zelkString sQuery;
    sQuery.Format("/CashActivityReport/%s/%s[@type=%s]", sPlacement.c_str(), sPath.c_str(),
                  XMLDataWrapper::XPathStringLiteral(sType).c_str());
    return GetPersistDataPath(sQuery);
}

bool CashDeviceManager::EnsureDetailEntry(CashReportBooking& booking, DataStorageContainer* pStore,
                                          const zelkString& sWho, const zelkString& sListQuery, long lDenom,
                                          zelkString& sEntryQuery)
{
    if (!pStore->CheckIfNodeExists(sListQuery.c_str(), TRUE))
    {
        if (!pStore->CreateDataContentNode(sListQuery.c_str()))
        {
            DETAIL_LOG(2, "%s:Error creating %s: %s", sWho.c_str(), sListQuery.c_str(),
                       pStore->GetLastError().c_str());
            return false;
        }
        booking.Created(sListQuery);
    }
    const zelkString sDenom = SupportFunc::GetStrValue(static_cast<LONG>(lDenom));
    sEntryQuery.Format("%s/Entry[Denomination=%ld]", sListQuery.c_str(), lDenom);
    if (pStore->CheckIfNodeExists(sEntryQuery.c_str(), TRUE))
        return true;
    XMLDataWrapper* pEntry = NewReportEntry({{"Denomination", sDenom}});
    if (pEntry == nullptr)
    {
        DETAIL_LOG(2, "%s:Error Formatting new data for denomination (%s): %s", sWho.c_str(), sDenom.c_str(),
                   "no document");
        return false;
    }
    const bool bAppended = pStore->AppendXMLDataContent(sListQuery.c_str(), pEntry);
    if (bAppended)
    {
        booking.Created(sEntryQuery);
        if (GetCaptureSupport() != nullptr)
            GetCaptureSupport()->DebugCaptureXMLContent(pEntry, 0, __FILE__, __LINE__, "%s:Append denomination xml to %s:",
                                                        sWho.c_str(), sListQuery.c_str());
    }
    else
        DETAIL_LOG(2, "%s:Error appending denomination xml to %s: %s", sWho.c_str(), sListQuery.c_str(),
                   pStore->GetLastError().c_str());
    delete pEntry;
    return bAppended;
}

bool CashDeviceManager::SetCashDetailXML(zelkString sPlacement, zelkString sPath, zelkString sType, zelkString sDenom,
                                         zelkString sCnt, zelkString sAltCnt, int opp)
{
    zelkString sWho;
    sWho.Format("SetCashDetailXML(%s)", sType.c_str());
    try
    {
        DETAIL_LOG(4, "SetCashDetailXML(%s): sPlacement=%s, sPath=%s, sDenom=%s, sCnt=%s, sAltCnt=%s, opp=%d",
                   sType.c_str(), sPlacement.c_str(), sPath.c_str(), sDenom.c_str(), sCnt.c_str(), sAltCnt.c_str(),
                   opp);
        DataStorageContainer* pStore = PersistedCashContainer();
        if (pStore == nullptr)
        {
            DETAIL_LOG(1, "SetCashDetailXML(%s):Persisted Cash Container not found: %s!!!", sType.c_str(),
                       m_PersistData.c_str());
            return false;
        }
        // The denomination names its entry in a query: only a number is taken.
        long lDenom = 0;
        if (!CashNumberText::ReadWhole(DetailTrimBlanks(sDenom.c_str()), lDenom))
        {
            DETAIL_LOG(2, "SetCashDetailXML(%s):Denomination is not a number: '%s'", sType.c_str(), sDenom.c_str());
            return false;
        }
        DETAIL_LOG(4, "SetCashDetailXML(%s):Updating Cash Detail for %s: Denom = %s, Cnt = %s, AltCnt = %s",
                   sType.c_str(), sPlacement.c_str(), sDenom.c_str(), sCnt.c_str(), sAltCnt.c_str());
        CashReportBooking booking(pStore);
        zelkString sEntry;
        if (!EnsureDetailEntry(booking, pStore, sWho, DetailListQuery(sPlacement, sPath, sType), lDenom, sEntry))
            booking.Fail();
        WriteDetailCounts(booking, pStore, sEntry, sType, sCnt, sAltCnt, opp);
        return FinishDetailBooking(booking, pStore, sWho);
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        DETAIL_LOG(2, "SetCashDetailXML(%s):Unhandled Exception", sType.c_str());
    }
    return false;
}

void CashDeviceManager::WriteDetailCounts(CashReportBooking& booking, DataStorageContainer* pStore,
                                          const zelkString& sEntry, const zelkString& sType, const zelkString& sCnt,
                                          const zelkString& sAltCnt, int opp)
{
    struct CountWrite
    {
        const char* szElement;
        zelkString sValue;
        const char* szDone;
        const char* szError;
    };
    const CountWrite counts[] = {{"Count", sCnt, "SetCashDetailXML(%s):Update Denomination count at %s: %d",
                                  "SetCashDetailXML(%s):Error updating Denomination count at %s: %s"},
                                 {"RejectCount", sAltCnt, "SetCashDetailXML(%s):Update RejectCount count at %s: %d",
                                  "SetCashDetailXML(%s):Error RejectCount count at %s: %s"}};
    for (const CountWrite& count : counts)
    {
        if (booking.Failed())
            break;
        const zelkString sQuery = sEntry + "/" + count.szElement;
        const long lOld = SupportFunc::GetLongValue(pStore->GetStrDataContent(sQuery.c_str()));
        const long lGiven = SupportFunc::GetLongValue(count.sValue);
        const long lNew = opp != 0 ? lOld + opp * lGiven : lGiven;
        booking.Changing(sQuery);
        if (pStore->SetStrDataContent(sQuery.c_str(), SupportFunc::GetStrValue(static_cast<LONG>(lNew)).c_str()))
            DETAIL_LOG(4, count.szDone, sType.c_str(), sQuery.c_str(), static_cast<int>(lNew));
        else
        {
            // Both counts or neither: a failed write fails the booking.
            DETAIL_LOG(2, count.szError, sType.c_str(), sQuery.c_str(), pStore->GetLastError().c_str());
            booking.Fail();
        }
    }
}

bool CashDeviceManager::FinishDetailBooking(CashReportBooking& booking, DataStorageContainer* pStore,
                                            const zelkString& sWho)
{
    const bool bWritesFailed = booking.Failed();
    const bool bBooked = booking.Finish();
    if (!bBooked && !bWritesFailed)
        DETAIL_LOG(2, "%s:The cash activity report could not be saved: %s", sWho.c_str(),
                   pStore->GetLastError().c_str());
    return bBooked;
}

bool CashDeviceManager::BookRecyclerEntry(CashReportBooking& booking, DataStorageContainer* pStore,
                                          const zelkString& sList, XMLDataWrapper* pReport)
{
    const zelkString sWho = "SetRecyclerDetailXML()";
    const zelkString sDenomination = pReport->GetDataStr("Denomination", FALSE);
    const zelkString sCount = pReport->GetDataStr("Count", FALSE);
    const zelkString sRejectCount = pReport->GetDataStr("RejectCount", FALSE);
    const zelkString sMaxCount = pReport->GetDataStr("MaxCount", FALSE);
    const zelkString sLowLevel = pReport->GetDataStr("LowLevel", FALSE);
    DETAIL_LOG(4,
               "SetRecyclerDetailXML(): Data From Node: sDenomination = '%s', sCount = '%s',sRejectCount = "
               "'%s',sMaxCount = '%s',sLowLevel = '%s'",
               sDenomination.c_str(), sCount.c_str(), sRejectCount.c_str(), sMaxCount.c_str(),
               sLowLevel.c_str());
    long lDenom = 0;
    zelkString sEntry;
    if (!CashNumberText::ReadWhole(DetailTrimBlanks(sDenomination.c_str()), lDenom))
    {
        DETAIL_LOG(2, "SetRecyclerDetailXML():Denomination is not a number: '%s'", sDenomination.c_str());
        booking.Fail();
        return false;
    }
    if (!EnsureDetailEntry(booking, pStore, sWho, sList, lDenom, sEntry))
    {
        booking.Fail();
        return false;
    }
    // The stored counts stay; absent ones come to exist as 0.
    std::vector<std::pair<zelkString, zelkString>> vWrites;
    vWrites.emplace_back("Count", SupportFunc::GetStrValue(SupportFunc::GetLongValue(
                                      pStore->GetStrDataContent((sEntry + "/Count").c_str()))));
    if (!sRejectCount.empty())
        vWrites.emplace_back("RejectCount", SupportFunc::GetStrValue(SupportFunc::GetLongValue(
                                                pStore->GetStrDataContent((sEntry + "/RejectCount").c_str()))));
    if (!sMaxCount.empty())
        vWrites.emplace_back("MaxCount", sMaxCount);
    if (!sLowLevel.empty())
        vWrites.emplace_back("LowLevel", sLowLevel);
    for (const auto& write : vWrites)
    {
        const zelkString sQuery = sEntry + "/" + write.first;
        booking.Changing(sQuery);
        if (!pStore->SetStrDataContent(sQuery.c_str(), write.second.c_str()))
        {
            DETAIL_LOG(2, "SetRecyclerDetailXML():Error writing %s: %s", sQuery.c_str(),
                       pStore->GetLastError().c_str());
            booking.Fail();
            return false;
        }
    }
    return true;
}

bool CashDeviceManager::SetRecyclerDetailXML(zelkString sPlacement, zelkString sPath, zelkString sType,
                                             zelkString sInputXml)
{
    const zelkString sWho = "SetRecyclerDetailXML()";
    try
    {
        DETAIL_LOG(4, "SetRecyclerDetailXML(): sPlacement=%s, sPath=%s, sType=%s, sInputXml=%s", sPlacement.c_str(),
                   sPath.c_str(), sType.c_str(), sInputXml.c_str());
        DataStorageContainer* pStore = PersistedCashContainer();
        if (pStore == nullptr)
        {
            DETAIL_LOG(1, "SetRecyclerDetailXML():Persisted Cash Container not found: %s!!!", m_PersistData.c_str());
            return false;
        }
        // A report that cannot be read is refused before anything is written.
        std::unique_ptr<XMLDataWrapper> pReport(ThesselFactory::GetThesselFactory()->GetNewXMLDataWrapper());
        if (pReport == nullptr || !pReport->LoadFromXML(sInputXml.c_str()) || !pReport->Loaded())
        {
            DETAIL_LOG(2, "SetRecyclerDetailXML(): Error Processing Recycler Data");
            return false;
        }
        CashReportBooking booking(pStore);
        const zelkString sList = DetailListQuery(sPlacement, sPath, sType);
        if (!pStore->CheckIfNodeExists(sList.c_str(), TRUE))
        {
            if (pStore->CreateDataContentNode(sList.c_str()))
                booking.Created(sList);
            else
                booking.Fail();
        }
        const int nEntries =
            pReport->LoadNodeList("//CashPositionDetail/Entry", TRUE) ? pReport->GetNodeListlength() : 0;
        if (nEntries > 0)
            DETAIL_LOG(4, "SetRecyclerDetailXML(), Found Node, Count = %d", nEntries);
        for (int nIndex = 0; nIndex < nEntries && !booking.Failed(); ++nIndex)
        {
            if (!pReport->SetActiveNodeFromListItem(nIndex))
                continue;
            if (!BookRecyclerEntry(booking, pStore, sList, pReport.get()))
                break;
        }
        return FinishDetailBooking(booking, pStore, sWho);
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        DETAIL_LOG(2, "SetRecyclerDetailXML():Unhandled Exception");
    }
    return false;
}

long CashDeviceManager::UpdateRecyclerInformation(ParameterList* pIn, bool bValidate)
{
    try
    {
        ParameterList expected;
        zelkString strError;
        if (!SupportFunc::ValidateInputs(&expected, pIn, strError))
        {
            DETAIL_LOG(2, "Invalid Parameters specified for %s.  Error = %s", "UpdateRecyclerInformation",
                       strError.c_str());
            return 0;
        }
        if (bValidate)
            return 1;
        DETAIL_LOG(2, "UpdateRecyclerInformation() - Called");
        for (CashDevice* pMember : MemberCopy())
        {
            try
            {
                if (pMember == nullptr || !pMember->CanRecycleCash())
                    continue;
                const zelkString sReport = pMember->UpdateRecyclerInformation();
                if (!sReport.empty())
                    SetRecyclerDetailXML("Total", "CashPositionList/CashPositionDetail", pMember->CashDeviceClass(),
                                         sReport);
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
        DETAIL_LOG(2, "UnhandledException in UpdateRecyclerInformation");
    }
    return 1;
}

// ---- Workers that hand a detail packet to the device it names ----

long CashDeviceManager::UpdateCashPositionDetail(ParameterList* pIn, bool bValidate)
{
    if (!bValidate)
        DETAIL_LOG(4, "UpdateCashPositionDetail(): Called with Event Packet Data");
    return ForwardDeviceWorker(pIn, bValidate, "UpdateCashPositionDetail",
                               "Invalid packet provided to UpdateCashPositionDetail", false,
                               static_cast<long (CashDevice::*)(ParameterList*, bool)>(
                                   &CashDevice::UpdateCashPositionDetail));
}

long CashDeviceManager::UpdateDispenseDetail(ParameterList* pIn, bool bValidate)
{
    return ForwardDeviceWorker(pIn, bValidate, "UpdateDispenseDetail", "Invalid packet provided to UpdateDispenseDetail",
                               false,
                               static_cast<long (CashDevice::*)(ParameterList*, bool)>(&CashDevice::UpdateDispenseDetail));
}

// ---- Low levels ----

// A dispenser and its media's texts in the low level options.
struct CashDeviceManager::LowLevelMedium
{
    CashDevice* pDevice;
    const char* szMedia;
    const char* szLoading;
    const char* szError;
    const char* szSetting;
    bool bNote;
};

bool CashDeviceManager::ApplyLowLevels(XMLDataWrapper* pOptions, const LowLevelMedium& medium)
{
    bool bSet = false;
    zelkString sQuery;
    sQuery.Format("//CashDispenserOptions/CashDispenserLowLevels/DispenserLowLevelList[@MediaType='%s']/"
                  "DispenserDetail[@DeviceType=%s]/DispenserLowLevel",
                  medium.szMedia,
                  XMLDataWrapper::XPathStringLiteral(medium.pDevice->GetContainerTypeLabel()).c_str());
    DETAIL_LOG(4, medium.szLoading, sQuery.c_str());
    if (!pOptions->LoadNodeList(sQuery.c_str(), TRUE))
    {
        DETAIL_LOG(2, medium.szError, pOptions->GetLastError().c_str());
        return false;
    }
    if (medium.bNote)
        medium.pDevice->UpdateNoteDeviceSoftwareThresholds(pOptions);
    else
        medium.pDevice->UpdateCoinDeviceSoftwareThresholds(pOptions);
    // The device may have used the document's list: load it again.
    pOptions->LoadNodeList(sQuery.c_str(), TRUE);
    const int nLevels = pOptions->GetNodeListlength();
    for (int nIndex = 0; nIndex < nLevels; ++nIndex)
    {
        if (!pOptions->SetActiveNodeFromListItem(nIndex))
            continue;
        const long lDenom = pOptions->GetDataLong("Denomination", FALSE);
        const long lLow = pOptions->GetDataLong("LowLevel", FALSE);
        DETAIL_LOG(4, medium.szSetting, static_cast<int>(lDenom), static_cast<int>(lLow));
        medium.pDevice->SetSoftwareLowThreshold(lDenom, lLow);
        bSet = true;
    }
    return bSet;
}

long CashDeviceManager::UpdateDispenserLowLevels(ParameterList* pIn, bool bValidate)
{
    if (bValidate)
        return 1;
    long lResult = 0;
    try
    {
        ParameterList::ParameterDataType* pEntry =
            pIn != nullptr ? pIn->ItemDataByName("DispenserLowLevelOptions") : nullptr;
        XMLDataWrapper* pOptions =
            pEntry != nullptr && pEntry->dcType == ParameterList::dcXMLDataPtr ? pEntry->pXMLData : nullptr;
        if (pOptions == nullptr || !pOptions->Loaded())
        {
            DETAIL_LOG(2, "Invalid XML provided to UpdateDispenserLowLevels!!!");
            return 0;
        }
        DETAIL_LOG(4, "UpdateDispenserLowLevels: %s", pOptions->GetContainedXML(TRUE, false).c_str());
        const LowLevelMedium media[] = {
            {GetDevicePtr("Note", DISPENSER_AND_DONT_CARE), "NOTE", "Loading Note dispenser low levels: %s",
             "Error loading note low level list: %s ", "Setting software low threshold for note: denom = %d, cnt = %d",
             true},
            {GetDevicePtr("Coin", DISPENSER_AND_DONT_CARE), "COIN", "Loading Coin dispenser low levels: %s",
             "Error loading coin low level list: %s ", "Setting software low threshold for coin: denom = %d, cnt = %d",
             false}};
        for (const LowLevelMedium& medium : media)
            if (medium.pDevice != nullptr && ApplyLowLevels(pOptions, medium))
                lResult = 1;
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        DETAIL_LOG(2, "Unhandled Exception in UpdateDispenserLowLevels");
    }
    return lResult;
}

zelkString CashDeviceManager::LowEntryQuery(const zelkString& sMedia, long lDenom)
{
    zelkString sQuery;
    sQuery.Format("/DispenserLowList/DispenserLow[@type=%s]/Entry[Denomination='%ld']",
                  XMLDataWrapper::XPathStringLiteral(sMedia).c_str(), lDenom);
    return GetWorkingPath(sQuery);
}

bool CashDeviceManager::IsDenominationLow(zelkString media, long denom)
{
    try
    {
        ThreadBase* pThread = dynamic_cast<ThreadBase*>(GetControllingSource());
        if (pThread == nullptr)
            return false;
        return SupportFunc::GetBoolValue(
            pThread->GetContainerStringValue(m_WorkingData.c_str(), (LowEntryQuery(media, denom) + "/IsLow").c_str()));
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        DETAIL_LOG(2, "Unhandled Exception in IsDenominationLow");
    }
    return false;
}

void CashDeviceManager::ClearDenominationLow(zelkString media, long denom)
{
    try
    {
        DETAIL_LOG(4, "Removing Denomination from the persisted low list: media=%s, denom=%d", media.c_str(),
                   static_cast<int>(denom));
        ThreadBase* pThread = dynamic_cast<ThreadBase*>(GetControllingSource());
        if (pThread != nullptr)
            pThread->ClearContainerValue(m_WorkingData.c_str(), LowEntryQuery(media, denom).c_str());
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        DETAIL_LOG(2, "Unhandled Exception in ClearDenominationLow");
    }
}

// ---- Hardware totals ----

bool CashDeviceManager::SendUpdatedCashHardwareTotals()
{
    try
    {
        CashDevice* pCoin = GetDevicePtr("Coin", DISPENSER_AND_DONT_CARE);
        CashDevice* pNote = GetDevicePtr("Note", DISPENSER_AND_DONT_CARE);
        if (pCoin == nullptr || pNote == nullptr)
        {
            DETAIL_LOG(2, "Device Pointer is NULL: SendUpdatedCashHardwareTotals()");
            return false;
        }
        if (pCoin->ManagesCashPosition() && pCoin->TotalsAreStale())
        {
            DETAIL_LOG(2, "SendUpdateCashHardwareTotals() Called, but Coin Handler totals are stale, continue "
                          "waiting...");
            return false;
        }
        if (pNote->ManagesCashPosition() && pNote->TotalsAreStale())
        {
            DETAIL_LOG(2, "SendUpdateCashHardwareTotals() Called, but Note Handler totals are stale, continue "
                          "waiting...");
            return false;
        }
        const zelkString sNoteDispense = pNote->GetDispensedDetail();
        const zelkString sNoteReject = pNote->GetRejectDetail();
        const zelkString sCoinDispense = pCoin->GetDispensedDetail();
        DETAIL_LOG(3, "SendUpdatedCashHardwareTotals() '%s':'%s':'%s'", sCoinDispense.c_str(), sNoteDispense.c_str(),
                   sNoteReject.c_str());
        zelkString sCoinPosition, sNotePosition;
        if (pCoin->ManagesCashPosition())
        {
            sCoinPosition = pCoin->GetCashPositionDetail();
            DETAIL_LOG(3, "...SendUpdatedCashHardwareTotals() CoinPositionDetail:'%s'", sCoinPosition.c_str());
        }
        if (pNote->ManagesCashPosition())
        {
            sNotePosition = pNote->GetCashPositionDetail();
            DETAIL_LOG(3, "...SendUpdatedCashHardwareTotals() NotePositionDetail:'%s'", sNotePosition.c_str());
        }
        PostToOwnQueue(m_ControllingSource, DeviceControlPacket::DEVICE_DATA_RECEIVED_PACKET_ID, "CashDispenser",
                       GetLogicalName(), "UpdateCashHardwareTotals",
                       {{"DeviceClassType", CashDeviceClass()},
                        {"CoinDispenseDetail", sCoinDispense},
                        {"NoteDispenseDetail", sNoteDispense},
                        {"NoteRejectDetail", sNoteReject},
                        {"CoinPositionDetail", sCoinPosition},
                        {"NotePositionDetail", sNotePosition}});
        return true;
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        DETAIL_LOG(2, "Unhandled Exception in SendUpdatedHardwareTotals()");
        LogCashDeviceEvent(3, "%s", "Unhandled Exception in SendUpdatedHardwareTotals()");
    }
    return false;
}

// ---- The cash accounting log entry ----

long CashDeviceManager::BuildCashAccountingLogEntry(ParameterList* pIn, bool bValidate)
{
    try
    {
        const char* const kNames[] = {"ContainerName", "XPathQuery", "Key"};
        zelkString sTexts[3];
        for (int i = 0; i < 3; ++i)
        {
            ParameterList::ParameterDataType* pEntry = pIn != nullptr ? pIn->ItemDataByName(kNames[i]) : nullptr;
            if (pEntry == nullptr || pEntry->dcType != ParameterList::dcString)
            {
                DETAIL_LOG(2, "%s not found in parameter list", kNames[i]);
                return 0;
            }
            sTexts[i] = pEntry->strValue;
        }
        if (bValidate)
            return 1;
        ThreadBase* pThread = dynamic_cast<ThreadBase*>(GetControllingSource());
        bool bStored = false;
        std::unique_ptr<XMLDataWrapper> pTemplate(
            pThread != nullptr ? pThread->GetContainerXMLValue(
                                     m_Templates.c_str(),
                                     GetTemplatesPath("/CashDeviceDataTemplates/CashAccountingLogEntry").c_str(), false)
                               : nullptr);
        std::unique_ptr<DataStorageContainer> pLogEntry;
        if (pTemplate != nullptr && pTemplate->Loaded())
            pLogEntry.reset(ThesselFactory::GetThesselFactory()->GetNewDataStorageContainer(
                "CashAccountingLogEntry", pTemplate->GetRawDOM(TRUE, false)));
        pTemplate.reset();
        if (pLogEntry != nullptr && pLogEntry->Loaded())
        {
            const bool bFilled = FillAccountingEntry(*pLogEntry, *pIn, sTexts[2]);
            if (GetCaptureSupport() != nullptr)
                GetCaptureSupport()->DebugCaptureXMLContent(pLogEntry.get(), 0, __FILE__, __LINE__, "%s",
                                                            "BuildCashAccountingLogEntry:  ");
            bStored = bFilled && pThread->SetContainerXMLValue(sTexts[0].c_str(), sTexts[1].c_str(), pLogEntry.get(),
                                                               true);
        }
        if (!bStored)
        {
            DETAIL_LOG(2, "Error Building Cash Accounging Log Entry: Containter: %s, XPath: %s, Key: %s",
                       sTexts[0].c_str(), sTexts[1].c_str(), sTexts[2].c_str());
            return 0;
        }
        return 1;
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        DETAIL_LOG(2, "UnhandledException in BuildCashAccountingLogEntry");
    }
    return 0;
}

#undef DETAIL_LOG
