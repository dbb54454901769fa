// Dispenser low levels: the low list of the working cash data ("/DispenserLowList"), the
// threshold check of each dispenser against the cash activity report, the hardware-warning
// override, maintenance and the devices' own totals.
//
// A denomination is low while its count is strictly below its software threshold; the
// list marks it once, so its warning is sent once until the count recovers.
#include "CashDeviceManager.h"

#include <memory>

#include "DataStorageContainer.h"
#include "ParameterList.h"
#include "SupportFunc.h"
#include "ThesselFactory.h"
#include "ThreadBase.h"
#include "ThreadCancel.h"
#include "XMLDataWrapper.h"
#include "nls.h"

// A macro and not a function, so that __FILE__ and __LINE__ name the place that logs.
#define LOW_LOG(level, ...) CashLog(level, __FILE__, __LINE__, __VA_ARGS__)

namespace
{

// The low list's element of one media, as a path below the container.
zelkString LowListOfMedia(const zelkString& sMedia)
{
    // The media goes in as a finished XPath literal, so the format carries no quotes around %s;
    // adding them would quote the name twice.
    zelkString sPath;
    sPath.Format("/DispenserLowList/DispenserLow[@type=%s]", XMLDataWrapper::XPathStringLiteral(sMedia).c_str());
    return sPath;
}

// Checks that pIn is empty; logs the worker's line when it is not.
bool LowInputsEmpty(ParameterList* pIn, zelkString& strError)
{
    // Checking against a list with nothing in it makes any parameter an error. Nothing is logged
    // here: the caller writes strError into its own line, after the worker's name.
    ParameterList expected;
    return SupportFunc::ValidateInputs(&expected, pIn, strError);
}

} // namespace

// ---- The device's threshold check ----

void CashDevice::CheckSoftwareThresholds(XMLDataWrapper* pCurrent, zelkString sRoot)
{
    // Without the machine there is no low list to compare with, and with tracking off the counts
    // are not judged. Both exits leave the marks already in the list as they are.
    if (m_Parent == nullptr)
    {
        LOW_LOG(2, "CheckSoftwareThresholds needs the cash machine");
        return;
    }
    if (!m_Parent->GetCashTrackingEnabled())
    {
        LOW_LOG(4, "Exiting CheckSoftwareThresholds, Cash Tracking disabled");
        return;
    }
    // The cassette values drive the loop below, not the entries of the report, so a denomination
    // that only the report knows is not looked at.
    const std::vector<long> vValues = GetSortedCassetteValue(CashDeviceClass().c_str());
    if (pCurrent == nullptr || !pCurrent->Loaded())
        return;
    CNLS nls(m_sLocale.c_str(), m_SystemNumericFormat.c_str());
    const zelkString sMedia = CashDeviceClass();
    for (long lValue : vValues)
    {
        // With sRoot "DispensedDetail" and the value 2000 the query is
        // //DispensedDetail/Entry[Denomination='2000']/Count. The caller has already cut the
        // report down to one media, so the media is not repeated here.
        zelkString sQuery;
        sQuery.Format("//%s/Entry[Denomination='%ld']/Count", sRoot.c_str(), lValue);
        const long lCount = pCurrent->GetDataLong(sQuery.c_str(), TRUE);
        if (CheckSoftwareLowThreshold(lValue, lCount))
        {
            // Values are held in hundredths: 2000 is shown as the currency text of 20.00.
            const zelkString sAmount = nls.ToCurrencyString(static_cast<double>(lValue) / 100.0, -1, true);
            // Stays false for a denomination that was already marked, so the detail added below
            // tells a fresh warning from a repeated one. The mark has to be tested before it is
            // set, or no warning would ever be new.
            bool bNew = false;
            if (!m_Parent->IsDenominationLow(sMedia, lValue))
            {
                m_Parent->SetDenominationLow(sMedia, lValue);
                bNew = true;
            }
            // Added on every pass while the count is low, not just on the first, because the
            // manager's worker empties the warning list before each check. The amount and the
            // remaining count go along as text.
            AddDeviceWarningDetail(bNew, GetLowWarningLabel().c_str(), sAmount.c_str(),
                                   SupportFunc::GetStrValue(static_cast<LONG>(lCount)).c_str(), nullptr);
        }
        else if (m_Parent->IsDenominationLow(sMedia, lValue))
            m_Parent->ClearDenominationLow(sMedia, lValue);
    }
}

// ---- The low list ----

void CashDeviceManager::SetDenominationLow(zelkString sMediaType, long lDenomination)
{
    // Appends without looking for an earlier entry of the same denomination, so a caller asks
    // IsDenominationLow first, as the device's check does. No result is returned: a failure shows
    // only in the log.
    try
    {
        LOW_LOG(4, "Adding Denomination to the persisted low list: media=%s, denom=%d", sMediaType.c_str(),
                static_cast<int>(lDenomination));
        // The working data is reached through the controlling thread. When the source is not a
        // ThreadBase the mark is dropped silently, and the device's next check finds the
        // denomination unmarked and counts it as new again.
        ThreadBase* pThread = dynamic_cast<ThreadBase*>(GetControllingSource());
        if (pThread == nullptr)
            return;
        const zelkString sDenom = SupportFunc::GetStrValue(static_cast<LONG>(lDenomination));
        // The entry stays owned here and is freed on leaving; the append below gets the bare
        // pointer. For 2000 it holds Denomination 2000 and IsLow true, the flag
        // CheckForDispenserLow reads.
        std::unique_ptr<XMLDataWrapper> pEntry(NewReportEntry({{"Denomination", sDenom}, {"IsLow", "true"}}));
        if (pEntry == nullptr)
        {
            LOW_LOG(2, "Error parsing low denomination data: %s", sDenom.c_str());
            return;
        }
        const zelkString sList = GetWorkingPath(LowListOfMedia(sMediaType));
        if (!pThread->AppendContainerXMLValue(m_WorkingData.c_str(), sList.c_str(), pEntry.get()))
            LOW_LOG(2, "Error Setting low denomination data: %s, %s", sList.c_str(),
                    pThread->GetContainerLastError(m_WorkingData.c_str()).c_str());
    }
    catch (...)
    {
        // Where a thread cancel unwinds as an exception, catch (...) takes it too. PassOn
        // therefore comes before the logging in these handlers, so that a cancel is not treated as
        // an ordinary failure.
        ThreadCancel::PassOn();
        LOW_LOG(2, "Unhandled Exception in SetDenominationLow");
    }
}

// One entry with IsLow true is enough for the answer true. False means no such entry was found,
// but also that the store or the list could not be read, so it does not prove that the dispenser
// is full.
bool CashDeviceManager::CheckForDispenserLow(zelkString sMediaType)
{
    try
    {
        ThreadBase* pThread = dynamic_cast<ThreadBase*>(GetControllingSource());
        DataStorageContainer* pStore =
            pThread != nullptr ? pThread->GetContainer(m_WorkingData.c_str(), true) : nullptr;
        if (pStore == nullptr || !pStore->Loaded())
            return false;
        const zelkString sEntries = GetWorkingPath(LowListOfMedia(sMediaType) + "/Entry");
        // A copy: the list of a shared container is not walked in place.
        std::unique_ptr<XMLDataWrapper> pCopy(pStore->Clone());
        if (pCopy == nullptr || !pCopy->LoadNodeList(sEntries.c_str(), TRUE))
            return false;
        const int nEntries = pCopy->GetNodeListlength();
        for (int nIndex = 0; nIndex < nEntries; ++nIndex)
            if (pCopy->SetActiveNodeFromListItem(nIndex) && pCopy->GetDataBool("IsLow", FALSE))
                return true;
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        LOW_LOG(2, "Unhandled Exception in CheckForDispenserLow");
    }
    return false;
}

// ---- Workers ----

long CashDeviceManager::CheckSoftwareThresholds(ParameterList* pIn, bool bValidate)
{
    // Unlike the workers below, this one takes a parameter, and its validating call accepts
    // whatever was passed; a missing or unusable report is sorted out in the real run.
    if (bValidate)
        return 1;
    long lResult = 0;
    try
    {
        ParameterList::ParameterDataType* pEntry =
            pIn != nullptr ? pIn->ItemDataByName("DispenserDetailList") : nullptr;
        // The type tag is tested before pXMLData is read, since an entry of that name may hold
        // another kind of value. The report remains the caller's and is not freed here.
        XMLDataWrapper* pReport =
            pEntry != nullptr && pEntry->dcType == ParameterList::dcXMLDataPtr ? pEntry->pXMLData : nullptr;
        if (pReport != nullptr && !pReport->Loaded())
            pReport = nullptr;
        for (const char* szMedia : {"Coin", "Note"})
        {
            CashDevice* pDevice = GetDevicePtr(szMedia, DISPENSER_AND_DONT_CARE);
            if (pDevice == nullptr)
            {
                LOW_LOG(2, "Unable to access %s Device in CheckSoftwareThresholds", szMedia);
                continue;
            }
            // Emptied before the report is tested, so a run without a usable report still removes
            // the warnings of the run before. It also keeps the details from piling up from check
            // to check.
            pDevice->GetDeviceWarningList()->ResetDataMembers();
            if (pReport == nullptr)
                continue;
            // A device that keeps its own cash position is judged by that, any other by what the
            // report says it dispensed. The same element name serves the query and, as sRoot, the
            // device's own queries. A note device of the first kind is found under
            // //Total/CashPositionList/CashPositionDetail[@type='Note'].
            const char* szElement = pDevice->ManagesCashPosition() ? "CashPositionDetail" : "DispensedDetail";
            zelkString sQuery;
            sQuery.Format(pDevice->ManagesCashPosition() ? "//Total/CashPositionList/%s[@type='%s']"
                                                         : "//Total/DispenserDetailList/%s[@type='%s']",
                          szElement, szMedia);
            // GetDataXML's result is owned by this pass and freed at its end; the device only
            // borrows it. The result becomes 1 as soon as one of the two media had its part in the
            // report.
            std::unique_ptr<XMLDataWrapper> pPart(pReport->GetDataXML(sQuery.c_str(), TRUE, false));
            if (pPart != nullptr && pPart->Loaded())
            {
                pDevice->CheckSoftwareThresholds(pPart.get(), szElement);
                lResult = 1;
            }
        }
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        LOW_LOG(2, "Unhandled Exception in CheckSoftwareThresholds");
    }
    return lResult;
}

// The inputs are checked before bValidate is looked at, so surplus parameters already fail the
// validating call. Both dispensers must exist, because one alone cannot give the result 1.
long CashDeviceManager::VerifyDispenserWarningSettings(ParameterList* pIn, bool bValidate)
{
    try
    {
        zelkString strError;
        if (!LowInputsEmpty(pIn, strError))
        {
            LOW_LOG(2, "Invalid Parameters specified for %s.  Error = %s", "VerifyDispenserWarningSettings",
                    strError.c_str());
            return 0;
        }
        if (bValidate)
            return 1;
        CashDevice* pNote = GetDevicePtr("Note", DISPENSER_AND_DONT_CARE);
        CashDevice* pCoin = GetDevicePtr("Coin", DISPENSER_AND_DONT_CARE);
        if (pNote == nullptr || pCoin == nullptr)
        {
            LOW_LOG(2, "VerifyDispenserWarningSettings() failed -- one of the device pointers is null");
            return 0;
        }
        // The hardware's own warning is overridden exactly when the software threshold is not in
        // use. Both calls are made before either result is tested, so a refusal by the note device
        // does not keep the coin device from being set.
        const bool bNote = pNote->OverrideHardwareWarning(!pNote->ISSoftwareThresholdEnabled());
        const bool bCoin = pCoin->OverrideHardwareWarning(!pCoin->ISSoftwareThresholdEnabled());
        if (bNote && bCoin)
            return 1;
        LOW_LOG(3, "One of the devices rejected the dispenser warning override...please try again");
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        LOW_LOG(2, "UnhandledException in VerifyDispenserWarningSettings");
    }
    return 0;
}

long CashDeviceManager::MaintenanceApplied(ParameterList* pIn, bool bValidate)
{
    try
    {
        zelkString strError;
        if (!LowInputsEmpty(pIn, strError))
        {
            LOW_LOG(2, "Invalid Parameters specified for %s.  Error = %s", "MaintenanceApplied", strError.c_str());
            return 0;
        }
        if (bValidate)
            return 1;
        // The list holds bare pointers. ForgetMember takes a leaving device out of it, which is
        // what lets this loop call each entry that is not null.
        for (CashDevice* pDevice : m_clearCacheErrorList)
            if (pDevice != nullptr)
                pDevice->ResetCachedDispenseError();
        // Cleared only after the loop: if a device throws, the list stays whole and the next
        // maintenance resets all of them again.
        m_clearCacheErrorList.clear();
        return 1;
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        LOW_LOG(2, "UnhandledException in MaintenanceApplied");
    }
    return 0;
}

// The result is 1 once at least one device took the request without throwing. With no member that
// manages its own cash position it is 0, although nothing failed.
long CashDeviceManager::RequestDeviceManagedTotals(ParameterList* pIn, bool bValidate)
{
    long lResult = 0;
    try
    {
        zelkString strError;
        if (!LowInputsEmpty(pIn, strError))
        {
            LOW_LOG(2, "Invalid Parameters specified for %s.  Error = %s", "RequestDeviceManagedTotals",
                    strError.c_str());
            return 0;
        }
        if (bValidate)
            return 1;
        LOW_LOG(2, "RequestDeviceManagedTotals() - Called");
        for (CashDevice* pDevice : MemberCopy())
        {
            if (pDevice == nullptr || !pDevice->ManagesCashPosition())
                continue;
            // Caught for each device, so that one that throws does not keep the remaining ones
            // from being asked.
            try
            {
                pDevice->RequestDeviceManagedTotals();
                lResult = 1;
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
        LOW_LOG(2, "UnhandledException in RequestDeviceManagedTotals");
    }
    return lResult;
}

#undef LOW_LOG
