// ItemHandlerDeviceBase: running without the board or with recorded board traffic.
// Capture writes every board packet to a numbered file, playback feeds a run of those
// files back through the handler's own thread, and simulation answers the handler's own
// weight and version requests when the board is absent or simulated.
#include "ItemHandlerDeviceBase.h"

#include <atomic>
#include <cstdio>
#include <cstring>
#include <memory>

#include "CaptureSupport.h"
#include "DevicePacket.h"
#include "SupportFunc.h"
#include "ThesselFactory.h"
#include "ThreadCancel.h"
#include "XMLDataWrapper.h"

#define IH_LOG(level, ...) Log(CaptureLevelType::level, __LINE__, __VA_ARGS__)

namespace
{

// One counter for the whole process, whichever handler captures: two handlers on two
// threads never write the same file.
std::atomic<int> g_nDeviceDataCaptureCount{1};

const char* const kDeviceDataFile = "..\\Config\\Playback\\ItemHandler\\ItemHandlerDeviceData%d.xml";
constexpr unsigned long kFirstPlaybackDelay = 150;
constexpr unsigned long kNextPlaybackDelay = 100;
constexpr int kFirstPlayedFile = 7;

zelkString DeviceDataFileName(int nNumber)
{
    zelkString strName;
    strName.Format(kDeviceDataFile, nNumber);
    return strName;
}

} // namespace

void ItemHandlerDeviceBase::CaptureDeviceData(DevicePacket* pData)
{
    if (!m_Config.GetOptionBool("EnableDeviceDataCapture"))
        return;
    // Capture and playback share their file names: a capture during a playback would
    // overwrite the very run being played.
    if (m_bInPlayBackMode)
        return;
    const zelkString strFile = DeviceDataFileName(g_nDeviceDataCaptureCount.fetch_add(1));
    std::unique_ptr<XMLDataWrapper> pDocument;
    try
    {
        pDocument.reset(pData->DumpEventPacket());
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        return;
    }
    if (pDocument && pDocument->Loaded() && !pDocument->SaveContents(strFile.c_str()))
        IH_LOG(CAPTURE_LEVEL_WARNING, "IH: Device data not captured to %s: %s", strFile.c_str(),
               pDocument->GetLastError().c_str());
}

void ItemHandlerDeviceBase::Simulate_SecurityModule_Response(int nKind)
{
    // Without a thread of its own there is nowhere to post the answer.
    if (m_bInPlayBackMode || m_ControllingSource == nullptr)
        return;
    const unsigned long lTicks = SupportFunc::getTickCount() % 100000;
    IH_LOG(CAPTURE_LEVEL_WARNING, "IH: Simulate_SecurityModule_Response(%d) (T:%1lu)\n", nKind, lTicks);
    std::printf("IH: Simulate_SecurityModule_Response(%d) (T:%1lu)\n", nKind, lTicks);
    std::fflush(stdout);
    std::unique_ptr<DevicePacket> pPacket(ThesselFactory::GetThesselFactory()->GetNewDevicePacket(GetUniqueName().c_str()));
    if (!pPacket)
        return;
    DevicePacket::DataMsgStr* pRecord = pPacket->GetContainedData();
    pRecord->DeviceAddress = SECURITY_SENSOR_PORT;
    pRecord->DeviceCommand = BOARD_PACKET_DATA;
    if (nKind == 1)
    {
        IH_LOG(CAPTURE_LEVEL_WARNING, "*** Simulating Security Scale 0 Weight ( Belts Clear ) ***");
        static const char kScaleZero[] = "s000000OO";
        pRecord->DataLength = 0;
        for (const char* p = kScaleZero; *p != 0; ++p)
            pRecord->DeviceData[pRecord->DataLength++] = static_cast<uint8_t>(*p);
        pRecord->DeviceData[pRecord->DataLength] = 0;
    }
    else if (nKind == 2)
    {
        IH_LOG(CAPTURE_LEVEL_WARNING, "Simulating Security Module Version Number Response");
        static const char kVersion[] = "z2030006182002";
        pRecord->DataLength = 14;
        std::memcpy(pRecord->DeviceData, kVersion, 14);
    }
    else
    {
        IH_LOG(CAPTURE_LEVEL_WARNING, "Unknown Command(%d) Sent to Simulate_SecurityModule_Response", nKind);
        return;
    }
    m_ControllingSource->SendMessageToSelf(pPacket.release(), false);
}

void ItemHandlerDeviceBase::ProcessPlayBackTimer()
{
    IH_LOG(CAPTURE_LEVEL_NORMAL, "Playback Sequence Started");
    if (m_ControllingSource == nullptr)
        return;
    std::unique_ptr<XMLDataWrapper> pDocument(ThesselFactory::GetThesselFactory()->GetNewXMLDataWrapper());
    if (!pDocument)
        return;
    const zelkString strFile = DeviceDataFileName(GetNextPlaybackCount());
    if (!pDocument->Load(strFile.c_str()))
        return;
    std::unique_ptr<DevicePacket> pPacket(
        ThesselFactory::GetThesselFactory()->GetNewDevicePacket(m_ControllingSource->GetThreadUniqueName().c_str()));
    if (!pPacket || !pPacket->LoadEventPacket(pDocument.get()))
        return;
    m_ControllingSource->SendMessageToSelf(pPacket.release(), false);
    m_ControllingSource->TimerControl(SET_TIMER, PLAYBACK_TIMER, kNextPlaybackDelay, 0, 1);
}

int ItemHandlerDeviceBase::GetNextPlaybackCount()
{
    return m_nPlayBackCount++;
}

void ItemHandlerDeviceBase::StartPlaybackSequence()
{
    m_nPlayBackCount = kFirstPlayedFile;
    m_bInPlayBackMode = true;
    IH_LOG(CAPTURE_LEVEL_NORMAL, "Playback Sequence  TimerSet");
    if (m_ControllingSource != nullptr)
        m_ControllingSource->TimerControl(SET_TIMER, PLAYBACK_TIMER, kFirstPlaybackDelay, 0, 1);
}
