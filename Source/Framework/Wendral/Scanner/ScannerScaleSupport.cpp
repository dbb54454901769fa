#include "ScannerScaleSupport.h"

#include <memory>

#include "DeviceControlPacket.h"
#include "DeviceThread.h"
#include "OptionView.h"
#include "SupportFunc.h"
#include "ThesselFactory.h"
#include "XMLDataWrapper.h"
#include "nls.h"

bool bDStd = false;

const SSCommandMap* FindScannerCommand(const SSCommandMap* pTable, ScannerScaleType eType, int nCommand)
{
    for (const SSCommandMap* pRow = pTable; pRow->DeviceClass != SS_UNDEFINED; ++pRow)
    {
        if (pRow->DeviceClass == eType && pRow->Command == nCommand)
            return pRow;
    }
    return nullptr;
}

void ScaleBookkeeping::StartPolling()
{
    m_bScaleEnabled = true;
    m_bScalePollingContinuous = true;
    m_ScaleDuplicateReading = 1;
    m_LastScaleWeightStatus = ESS_SSC_ScaleUnKnown;
    m_LastScaleWeightValue = -1;
}

void ScaleBookkeeping::CountReading(Enum_ScannerScale_ScaleStatusCodes eStatus, int nWeight)
{
    m_PendingPollRequest = 1;
    if (eStatus != m_LastScaleWeightStatus)
        m_ScaleDuplicateReading = 1;
    else if (nWeight == m_LastScaleWeightValue)
        ++m_ScaleDuplicateReading;
    else
        m_ScaleDuplicateReading = 1;
    m_LastScaleWeightStatus = eStatus;
    m_LastScaleWeightValue = nWeight;
}

bool ScaleBookkeeping::TakeSendDecision()
{
    if (m_nWaitingForExplicitPollResponse >= 1)
    {
        --m_nWaitingForExplicitPollResponse;
        return true;
    }
    if (!m_bScalePollingContinuous)
        return false;
    if (m_PendingPollRequest > 0)
        --m_PendingPollRequest;
    return m_ScaleDuplicateReading == 1;
}

bool ScaleBookkeeping::EnterUnknown()
{
    if (m_LastScaleWeightStatus == ESS_SSC_ScaleUnKnown)
        return false;
    m_ScaleDuplicateReading = 1;
    m_LastScaleWeightStatus = ESS_SSC_ScaleUnKnown;
    m_LastScaleWeightValue = -1;
    return true;
}

void ScaleBookkeeping::AnswerScaleRequest(DeviceControlPacket* pData, ScaleRequestTarget& device)
{
    const zelkString strId = pData->GetPacketID();
    if (strId == DeviceControlPacket::DEVICE_SEND_DATA_PACKET_ID)
    {
        const zelkString strCommand = pData->GetCommand();
        if (strCommand == "StartContinuousPolling")
        {
            StartPolling();
            device.SetScalePollTimer();
        }
        else if (strCommand == "StopContinuousPolling")
        {
            m_bScalePollingContinuous = false;
            device.KillScalePollTimer();
        }
    }
    else if (strId == DeviceControlPacket::DEVICE_ENABLE_PACKET_ID)
    {
        m_bScaleEnabled = true;
    }
    else if (strId == DeviceControlPacket::DEVICE_DISABLE_PACKET_ID)
    {
        m_bScaleEnabled = false;
        if (m_bScalePollingContinuous)
        {
            m_bScalePollingContinuous = false;
            device.KillScalePollTimer();
        }
    }
    else if (strId == DeviceControlPacket::DEVICE_REQUEST_STATUS_PACKET_ID)
    {
        if (!m_bScalePollingContinuous)
            device.PollScaleForStatus();
        device.SendScaleStatus();
    }
}

zelkString ScannerScaleTimeStamp()
{
    return SupportFunc::GetDateStrValue(SupportFunc::GetCurrentTimeStamp(), true);
}

zelkString ScaleDisplayText(CNLS*& pNls, OptionView& options, Enum_ScannerScale_ScaleStatusCodes eStatus, int nWeight)
{
    switch (eStatus)
    {
    case ESS_SSC_ScaleNotReady:
        return " - - - ";
    case ESS_SSC_ScaleOverCapacity:
        return " > > > ";
    case ESS_SSC_ScaleUnderZero:
        return " < < < ";
    case ESS_SSC_ScaleUnstable:
        return "     ";
    case ESS_SSC_ScaleStableZero:
    case ESS_SSC_ScaleStable:
        break;
    default:
        return " ? ? ? ";
    }
    const zelkString strLocale = options.GetOptionStr("DefaultLocaleID");
    const zelkString strFormat = options.GetOptionStr("CurrencyFormatCommand");
    CNLS* pFresh = ThesselFactory::GetThesselFactory()->GetNewCNLS(strLocale.c_str(), strFormat.c_str());
    if (pFresh != nullptr && pFresh != pNls)
    {
        delete pNls;
        pNls = pFresh;
    }
    if (pNls == nullptr)
        return " ? ? ? ";
    if (pNls->UseMetric())
        return pNls->ToNumberString(static_cast<double>(nWeight) / 1000.0, 3, true);
    return pNls->ToNumberString(static_cast<double>(nWeight) / 100.0, 2, true);
}

void FillScaleEvent(DeviceControlPacket* pEvent, const zelkString& strStatus, int nWeight, int nDuplicates,
                    const zelkString& strDisplay)
{
    XMLDataWrapper* pData = pEvent != nullptr ? pEvent->GetContainedDataPtr() : nullptr;
    if (pData == nullptr || !pData->Loaded())
        return;
    pData->SetDataStr("//WeightEntry/ScaleWeightStatus", strStatus.c_str(), TRUE);
    pData->SetDataInt("//WeightEntry/ScaleWeightValue", nWeight, TRUE);
    pData->SetDataInt("//WeightEntry/DuplicateEntryCount", nDuplicates, TRUE);
    pData->SetDataStr("//WeightEntry/TimeStamp", ScannerScaleTimeStamp().c_str(), TRUE);
    pData->SetDataStr("//WeightEntry/ScaleWeightDisplay", strDisplay.c_str(), TRUE);
}

void PostItemPurchaseStarted(DeviceThreadBase* pSource, const char* szSource)
{
    DeviceThread* pThread = dynamic_cast<DeviceThread*>(pSource);
    ThreadBase* pRoot = pThread != nullptr ? pThread->GetRootThread() : nullptr;
    if (pRoot == nullptr)
        return;
    DeviceControlPacket* pStarted = ThesselFactory::GetThesselFactory()->GetDeviceControlPacket(
        DeviceControlPacket::DEVICE_SEND_DATA_PACKET_ID, szSource);
    if (pStarted == nullptr)
        return;
    pStarted->SetCommand("ITEM_PURCHASE_STARTED_MSG");
    pStarted->SetDeviceClass("ItemHandler");
    pStarted->SetDeviceName("ItemHandler");
    pRoot->LocateTargeAndPostThreadMessage("ItemHandlerThread", pStarted, false);
}

XMLDataWrapper* ScannerTemplateDocument(const char* szText, const char* szQuery)
{
    XMLDataWrapper* pDoc = ThesselFactory::GetThesselFactory()->GetNewXMLDataWrapper();
    if (pDoc == nullptr)
        return nullptr;
    pDoc->LoadFromXML(szText);
    pDoc->SetDataAccessQuery(szQuery);
    return pDoc;
}
