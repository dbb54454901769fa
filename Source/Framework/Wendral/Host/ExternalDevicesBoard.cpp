// ExternalDevicesDevice: the board ports it stands in for, and the host's raw scan data.
#include <memory>

#include "CaptureSupport.h"
#include "DeviceControlPacket.h"
#include "DevicePacket.h"
#include "DeviceThread.h"
#include "ExternalDevicesDevice.h"
#include "ScannerScaleSupport.h"
#include "SupportFunc.h"
#include "ThesselFactory.h"
#include "ThreadBase.h"
#include "ThreadCancel.h"
#include "XMLDataWrapper.h"

#define BOARD_LOG(level, ...) Log(CaptureLevelType::level, __LINE__, __VA_ARGS__)

namespace
{

// A board record names a port of the board and fits its data bytes.
bool BoardRecordFits(const DevicePacket::DataMsgStr* pRecord)
{
    return pRecord != nullptr && pRecord->DeviceAddress <= SecurityModuleThread::kHighestPort &&
           pRecord->DataLength <= DevicePacket::MAX_DEVICE_DATA_LEN;
}

} // namespace

void ExternalDevicesDevice::InitializePortConfiguration(SecurityModuleThread::PortConfigurationStruct* pPortConfig)
{
    if (pPortConfig == nullptr)
        return;
    for (int nPort = 0; nPort <= SecurityModuleThread::kHighestPort; ++nPort)
    {
        SecurityModuleThread::PortConfigurationStruct& entry = pPortConfig[nPort];
        entry.IsSystemPort = nPort == 0;
        entry.IsUserPort = nPort != 0;
        entry.strOwnerThreadName.clear();
        delete entry.pLastInitPortPacket;
        delete entry.pLastOpenPortPacket;
        entry.pLastInitPortPacket = nullptr;
        entry.pLastOpenPortPacket = nullptr;
    }
}

void ExternalDevicesDevice::ReleasePortPackets()
{
    for (SecurityModuleThread::PortConfigurationStruct& entry : PortConfig)
    {
        delete entry.pLastInitPortPacket;
        delete entry.pLastOpenPortPacket;
        entry.pLastInitPortPacket = nullptr;
        entry.pLastOpenPortPacket = nullptr;
    }
}

zelkString ExternalDevicesDevice::GetPortOwner(int nPort)
{
    if (nPort < 0 || nPort > SecurityModuleThread::kHighestPort)
        return zelkString();
    return PortConfig[nPort].strOwnerThreadName;
}

// ---- Board packets of the lane ----

bool ExternalDevicesDevice::ProcessDeviceData(DevicePacket* pData)
{
    if (pData == nullptr)
        return true;
    try
    {
        DevicePacket::DataMsgStr* pRecord = pData->GetContainedData();
        if (!BoardRecordFits(pRecord))
        {
            BOARD_LOG(CAPTURE_LEVEL_WARNING, "Board packet refused: port = %d, length = %d, Source = %s",
                      pRecord != nullptr ? pRecord->DeviceAddress : -1, pRecord != nullptr ? pRecord->DataLength : -1,
                      pData->GetSourceName().c_str());
            return true;
        }
        const int nPort = pRecord->DeviceAddress;
        SecurityModuleThread::PortConfigurationStruct& entry = PortConfig[nPort];
        switch (pRecord->DeviceCommand)
        {
        case VRAX_DC_OPEN_COMM_PORT:
            delete entry.pLastOpenPortPacket;
            entry.pLastOpenPortPacket = pData->ClonePacket();
            BOARD_LOG(CAPTURE_LEVEL_DEBUG, "Hardware Port Open: port = %d, thread = %s", nPort,
                      entry.pLastOpenPortPacket != nullptr ? entry.pLastOpenPortPacket->GetSourceName().c_str() : "");
            break;
        case VRAX_DC_INIT_PORT:
        {
            delete entry.pLastInitPortPacket;
            entry.pLastInitPortPacket = pData->ClonePacket();
            entry.strOwnerThreadName = pData->GetSourceName();
            BOARD_LOG(CAPTURE_LEVEL_DEBUG, "Hardware Port Open: port = %d, thread = %s", nPort,
                      entry.strOwnerThreadName.c_str());
            ThreadBase* pThread = dynamic_cast<ThreadBase*>(m_ControllingSource);
            if (m_bConnected && pThread != nullptr)
            {
                DevicePacket* pConnected = ThesselFactory::GetThesselFactory()->GetNewDevicePacket(
                    EventPacket::DEVICE_CONNECTED_PACKET_ID, GetUniqueName().c_str());
                if (pConnected != nullptr)
                    pThread->PostProxyMessage(entry.strOwnerThreadName.c_str(), pConnected);
            }
            break;
        }
        case VRAX_DC_CLOSE_COMM_PORT:
            BOARD_LOG(CAPTURE_LEVEL_DEBUG, "Hardware Port Closed");
            delete entry.pLastInitPortPacket;
            delete entry.pLastOpenPortPacket;
            entry.pLastInitPortPacket = nullptr;
            entry.pLastOpenPortPacket = nullptr;
            break;
        default:
            break;
        }
        bool bOwned = false;
        for (const SecurityModuleThread::PortConfigurationStruct& port : PortConfig)
            bOwned = bOwned || !port.strOwnerThreadName.empty();
        if (bOwned && m_bConnected && !ForwardToHost(pData, "Outgoing Event Packet: "))
            BOARD_LOG(CAPTURE_LEVEL_WARNING, "Outgoing Event Packet invalid!!!  PacketID=%s, Source=%s",
                      pData->GetPacketID().c_str(), pData->GetSourceName().c_str());
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        BOARD_LOG(CAPTURE_LEVEL_WARNING, "Unknown Exception in ExternalDevicesDevice::ProcessDeviceData");
    }
    return true;
}

// ---- Link changes and board packets of the host ----

void ExternalDevicesDevice::TellPortOwners(const char* szPacketId)
{
    ThreadBase* pThread = dynamic_cast<ThreadBase*>(m_ControllingSource);
    if (pThread == nullptr)
        return;
    for (const SecurityModuleThread::PortConfigurationStruct& entry : PortConfig)
    {
        if (entry.strOwnerThreadName.empty())
            continue;
        DevicePacket* pPacket =
            ThesselFactory::GetThesselFactory()->GetNewDevicePacket(szPacketId, GetUniqueName().c_str());
        if (pPacket != nullptr)
            pThread->PostProxyMessage(entry.strOwnerThreadName.c_str(), pPacket);
    }
}

void ExternalDevicesDevice::RouteHostBoardPacket(DevicePacket* pPacket)
{
    std::unique_ptr<DevicePacket> pOwned(pPacket);
    ThreadBase* pThread = dynamic_cast<ThreadBase*>(m_ControllingSource);
    DevicePacket::DataMsgStr* pRecord = pPacket->GetContainedData();
    if (pThread == nullptr || !BoardRecordFits(pRecord))
    {
        BOARD_LOG(CAPTURE_LEVEL_WARNING, "Host board packet refused: port = %d, length = %d, PacketID = %s",
                  pRecord != nullptr ? pRecord->DeviceAddress : -1, pRecord != nullptr ? pRecord->DataLength : -1,
                  pPacket->GetPacketID().c_str());
        return;
    }
    const zelkString strOwner = PortConfig[pRecord->DeviceAddress].strOwnerThreadName;
    if (!strOwner.empty())
    {
        BOARD_LOG(CAPTURE_LEVEL_DEBUG, "Sending Device Packet to Connected Source: PacketID = %s, target =%s",
                  pPacket->GetPacketID().c_str(), strOwner.c_str());
        pThread->PostProxyMessage(strOwner.c_str(), pOwned.release());
        return;
    }
    BOARD_LOG(CAPTURE_LEVEL_DEBUG, "Cannot locate target thread for device data, Sending Packet to Source: PacketID = %s",
              pPacket->GetPacketID().c_str());
    if (ThreadBase* pParent = pThread->GetParent())
        pParent->PostMessage(pOwned.release(), false);
}

// ---- Raw scan data ----

bool ExternalDevicesDevice::ProcessHostScanData(DeviceControlPacket* packet)
{
    if (packet->GetCommand() == "RAW_SCAN_DATA")
    {
        if (!ExtractRawScanData(packet))
            return false;
        XMLDataWrapper* pData = packet->GetContainedDataPtr();
        if (pData != nullptr)
            if (CaptureSupport* pCapture = GetCaptureSupport())
                pCapture->DebugCaptureXMLContent(pData, 0, __FILE__, __LINE__, "Final Scan Data sent to application");
    }
    PostItemPurchaseStarted(m_ControllingSource, "ScannerScaleDevice");
    return true;
}

bool ExternalDevicesDevice::ExtractRawScanData(DeviceControlPacket* packet)
{
    bool bResult = false;
    if (packet == nullptr)
        return false;
    try
    {
        const bool bHand = SupportFunc::GetBoolValue(packet->GetCustomPropertyValue("HandScannerInput"));
        const zelkString strRaw = packet->GetCustomPropertyValue("RawScannerData");
        XMLDataWrapper* pScan = nullptr;
        XMLDataWrapper* pExtra = nullptr;
        if (!m_ScanValidator.GenerateBarcodeData(strRaw, pScan, pExtra, true))
        {
            delete pScan;
            delete pExtra;
            LogDeviceEvent(packet->GetDeviceClass(), CONDITION_MINOR_ERROR, "Scanner Data Not Processed: %s",
                           strRaw.c_str());
            SendBarcodeRejectMessage(bHand, packet->GetDeviceName(), "BARCODE_IGNORED_DUE_TO_ERROR");
            return false;
        }
        std::unique_ptr<XMLDataWrapper> scan(pScan);
        std::unique_ptr<XMLDataWrapper> extra(pExtra);
        if (CaptureSupport* pCapture = GetCaptureSupport())
        {
            pCapture->DebugCaptureXMLContent(scan.get(), 0, __FILE__, __LINE__,
                                             "External Raw ScanData Processed Scan Data = ");
            pCapture->DebugCaptureXMLContent(extra.get(), 0, __FILE__, __LINE__,
                                             "External Raw ScanData Processed Extra Data = ");
        }
        packet->SetData("<TarviaItemEntry></TarviaItemEntry>");
        packet->SetCommand("");
        XMLDataWrapper* pEntry = packet->GetContainedDataPtr();
        if (pEntry != nullptr && pEntry->Loaded())
        {
            pEntry->SetDataXML("//TarviaItemEntry", scan.get(), true, TRUE);
            pEntry->SetDataBool("//TarviaItemEntry/HandScannerInput", bHand, TRUE);
            pEntry->SetDataXML("//TarviaItemEntry", extra.get(), true, TRUE);
            bResult = true;
        }
        else
        {
            LogDeviceEvent(packet->GetDeviceClass(), CONDITION_MINOR_ERROR,
                           "Scanner Data Not Processed due to xml error: %s", strRaw.c_str());
            SendBarcodeRejectMessage(bHand, packet->GetDeviceName(), "BARCODE_IGNORED_DUE_TO_ERROR");
        }
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        BOARD_LOG(CAPTURE_LEVEL_WARNING, "Unknown Exception in ExtractRawScanData");
    }
    return bResult;
}

void ExternalDevicesDevice::SendBarcodeRejectMessage(bool, zelkString sDevice, zelkString sError)
{
    DeviceControlPacket* pReject = ThesselFactory::GetThesselFactory()->GetDeviceControlPacket(
        "Scanner", DeviceControlPacket::DEVICE_DATA_RECEIVED_PACKET_ID, GetUniqueName().c_str(), false);
    if (pReject == nullptr)
        return;
    pReject->SetDeviceName(sDevice.c_str());
    pReject->SetCommand(sError.c_str());
    SendMessageToSource(pReject, false, false);
}
