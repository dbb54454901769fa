#include "WendralFactory.h"

#include <cstdarg>

#include "AudioDevice.h"
#include "BaseAudioEventProcessor.h"
#include "DirectSoundAudioInterface.h"
#include "BNRNoteHandler.h"
#include "BrannockMultimediaDispenser.h"
#include "BinaryDataEventPacket.h"
#include "CallBackEventPacket.h"
#include "CapturePacket.h"
#include "CashDeviceManager.h"
#include "GenericCoinAcceptor.h"
#include "GenericCoinDispenser.h"
#include "OrrinMultimediaDispenser.h"
#include "GenericNoteAcceptor.h"
#include "DataEventPacket.h"
#include "DataRequestPacket.h"
#include "CommonFunctionHandlerBase.h"
#include "DeviceCommTransformersFactory.h"
#include "MeiNoteAcceptor.h"
#include "MoneyControlsCoinRecycler.h"
#include "DeviceControlPacket.h"
#include "DeviceManagerDevice.h"
#include "DevicePacket.h"
#include "DeviceThread.h"
#include "DeviceUtilityWorker.h"
#include "EventPacket.h"
#include "ExternalDevicesDevice.h"
#include "NullCashIOImpl.h"
#include "NullDevice.h"
#include "ScanDataValidator.h"
#include "FullLaneItemHandler.h"
#include "FullLaneItemHandlerSupport.h"
#include "ItemHandlerSupport.h"
#include "ItemSecuritySurrogateDevice.h"
#include "KioskLaneItemHandler.h"
#include "ScannerScaleDevice.h"
#include "SecModCashIOImpl.h"
#include "SerialCashIOImpl.h"
#include "SimSecModCashIOImpl.h"
#include "SerialScannerScaleDevice.h"
#include "SystemPortDevice.h"
#include "ThreadCancel.h"
#include "UserMasterPortDevice.h"
#include "SimpleEventPacket.h"
#include "StateDeviceThread.h"
#include "SystemsManagementPacket.h"
#include "ThesselFactory.h"
#include "TimerEventPacket.h"
#include "XMLCommCashIO.h"
#include "XMLDataWrapper.h"
#include "XMLEventPacket.h"
#include "XMLRequestPacket.h"

namespace
{

// The packet classes an XML form may name, in the order they are tested, with the core
// factory's creator of each.
struct PacketClassRow
{
    const char* ClassName;
    EventPacket* (*Create)(ThesselFactory* pFactory);
};

const PacketClassRow kPacketClasses[] = {
    {"EventPacket", [](ThesselFactory* f) -> EventPacket* { return f->GetNewEventPacket(); }},
    {"BinaryDataEventPacket", [](ThesselFactory* f) -> EventPacket* { return f->GetNewBinaryDataEventPacket(); }},
    {"CallBackEventPacket", [](ThesselFactory* f) -> EventPacket* { return f->GetNewCallBackEventPacket(); }},
    {"CapturePacket", [](ThesselFactory* f) -> EventPacket* { return f->GetNewCapturePacket(); }},
    {"DataEventPacket", [](ThesselFactory* f) -> EventPacket* { return f->GetNewDataEventPacket(); }},
    {"DataRequestPacket", [](ThesselFactory* f) -> EventPacket* { return f->GetNewDataRequestPacket(); }},
    {"DeviceControlPacket", [](ThesselFactory* f) -> EventPacket* { return f->GetDeviceControlPacket(); }},
    {"DevicePacket", [](ThesselFactory* f) -> EventPacket* { return f->GetNewDevicePacket(); }},
    {"SimpleEventPacket", [](ThesselFactory* f) -> EventPacket* { return f->GetNewSimpleEventPacket(); }},
    {"SystemsManagementPacket", [](ThesselFactory* f) -> EventPacket* { return f->GetNewSystemsManagementPacket(); }},
    {"TimerEventPacket", [](ThesselFactory* f) -> EventPacket* { return f->GetNewTimerEventPacket(); }},
    {"XMLEventPacket", [](ThesselFactory* f) -> EventPacket* { return f->GetNewXMLEventPacket(); }},
    {"XMLRequestPacket", [](ThesselFactory* f) -> EventPacket* { return f->GetNewXMLRequestPacket(); }},
};

} // namespace

WendralFactory::WendralFactory()
{
    // The device makers in the order of the design's table; each enters with its class:
    // GetNewCashDeviceManager, GetNewOrrinMultimediaDispenser, GetNewGenericNoteAcceptor,
    // GetNewMEINoteAcceptor, GetNewBrannockMultimediaDispenser, GetNewBNRNoteHandler,
    // GetNewMoneyControlsCoinRecycler, GetNewGenericCoinDispenser, GetNewGenericCoinAcceptor,
    // GetNewScannerScaleDevice, GetNewSerialScannerScaleDevice, GetNewSigCaptureDevice,
    // GetNewFullLaneItemHandler, GetNewKioskLaneItemHandler,
    // GetNewTollmarKioskLaneSecurityDevice, GetNewMiniLaneItemHandler,
    // GetNewClientFriendlyMiniLaneItemHandler, GetNewAudioDevice, GetNewExternalDevicesDevice,
    // GetNewNullDevice, GetNewDeviceUtilityWorker, GetNewUserMasterPortDevice,
    // GetNewSystemPortDevice, GetNewDeviceManagerDevice.
    m_devices.AddMethodPointer("GetNewCashDeviceManager", &WendralFactory::GetNewCashDeviceManager, this);
    m_devices.AddMethodPointer("GetNewOrrinMultimediaDispenser", &WendralFactory::GetNewOrrinMultimediaDispenser,
                               this);
    m_devices.AddMethodPointer("GetNewMEINoteAcceptor", &WendralFactory::GetNewMEINoteAcceptor, this);
    m_devices.AddMethodPointer("GetNewGenericNoteAcceptor", &WendralFactory::GetNewGenericNoteAcceptor, this);
    m_devices.AddMethodPointer("GetNewBrannockMultimediaDispenser",
                               &WendralFactory::GetNewBrannockMultimediaDispenser, this);
    m_devices.AddMethodPointer("GetNewGenericCoinDispenser", &WendralFactory::GetNewGenericCoinDispenser, this);
    m_devices.AddMethodPointer("GetNewGenericCoinAcceptor", &WendralFactory::GetNewGenericCoinAcceptor, this);
    m_devices.AddMethodPointer("GetNewBNRNoteHandler", &WendralFactory::GetNewBNRNoteHandler, this);
    m_devices.AddMethodPointer("GetNewScannerScaleDevice", &WendralFactory::GetNewScannerScaleDevice, this);
    m_devices.AddMethodPointer("GetNewSerialScannerScaleDevice", &WendralFactory::GetNewSerialScannerScaleDevice, this);
    m_devices.AddMethodPointer("GetNewSigCaptureDevice", &WendralFactory::GetNewSigCaptureDevice, this);
    m_devices.AddMethodPointer("GetNewExternalDevicesDevice", &WendralFactory::GetNewExternalDevicesDevice, this);
    m_devices.AddMethodPointer("GetNewNullDevice", &WendralFactory::GetNewNullDevice, this);
    m_devices.AddMethodPointer("GetNewDeviceUtilityWorker", &WendralFactory::GetNewDeviceUtilityWorker, this);
    m_devices.AddMethodPointer("GetNewDeviceManagerDevice", &WendralFactory::GetNewDeviceManagerDevice, this);
    m_devices.AddMethodPointer("GetNewAudioDevice", &WendralFactory::GetNewAudioDevice, this);
    m_devices.AddMethodPointer("GetNewMoneyControlsCoinRecycler", &WendralFactory::GetNewMoneyControlsCoinRecycler,
                               this);
    m_devices.AddMethodPointer("GetNewUserMasterPortDevice", &WendralFactory::GetNewUserMasterPortDevice, this);
    m_devices.AddMethodPointer("GetNewSystemPortDevice", &WendralFactory::GetNewSystemPortDevice, this);
    m_devices.AddMethodPointer("GetNewFullLaneItemHandler", &WendralFactory::GetNewFullLaneItemHandler, this);
    m_devices.AddMethodPointer("GetNewKioskLaneItemHandler", &WendralFactory::GetNewKioskLaneItemHandler, this);
    m_devices.AddMethodPointer("GetNewTollmarKioskLaneSecurityDevice",
                               &WendralFactory::GetNewTollmarKioskLaneSecurityDevice, this);
    m_devices.AddMethodPointer("GetNewMiniLaneItemHandler", &WendralFactory::GetNewMiniLaneItemHandler, this);
    m_devices.AddMethodPointer("GetNewClientFriendlyMiniLaneItemHandler",
                               &WendralFactory::GetNewClientFriendlyMiniLaneItemHandler, this);
    m_AudioFunctionHandlers.AddMethodPointer("GetNewCommonFunctionHandlerBase",
                                             &WendralFactory::GetNewCommonFunctionHandlerBase, this);
    // m_AudioFunctionHandlers: GetNewCommonFunctionHandlerBase. m_CashIOImplHandlers:
    // GetNewSecModCashIOImpl, GetNewSimSecModCashIOImpl, GetNewSerialCashIOImpl,
    // GetNewXMLCommCashIO, GetNewNullCashIOImpl. m_IHSurrogates, by class name:
    // LegacyLightsInterface, CouponDeviceBase, VantrelCouponDevice,
    // LegacyProximitySensorDevice, VantrelProximitySensorDevice. Each enters with its class.
    m_CashIOImplHandlers.AddMethodPointer("GetNewXMLCommCashIO", &WendralFactory::GetNewXMLCommCashIO, this);
    m_CashIOImplHandlers.AddMethodPointer("GetNewNullCashIOImpl", &WendralFactory::GetNewNullCashIOImpl, this);
    m_CashIOImplHandlers.AddMethodPointer("GetNewSecModCashIOImpl", &WendralFactory::GetNewSecModCashIOImpl, this);
    m_CashIOImplHandlers.AddMethodPointer("GetNewSimSecModCashIOImpl", &WendralFactory::GetNewSimSecModCashIOImpl,
                                          this);
    m_CashIOImplHandlers.AddMethodPointer("GetNewSerialCashIOImpl", &WendralFactory::GetNewSerialCashIOImpl, this);
    RegisterItemHandlerSurrogates(m_IHSurrogates, this);
    SetLastError(0, "%s", "");
}

WendralFactory::~WendralFactory() {}

WendralFactory* WendralFactory::GetWendralFactory(const char* szName)
{
    return FactoryBase::LoadFactory<WendralFactory>(TextOrEmpty(szName));
}

void WendralFactory::SetLastError(int nErr, LPCTSTR format, ...)
{
    std::lock_guard<std::mutex> lock(m_lastErrorLock);
    m_nLastError = nErr;
    if (format == nullptr)
        return;
    try
    {
        va_list args;
        va_start(args, format);
        m_sLastError.FormatWithArgumentList(format, args);
        va_end(args);
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        m_sLastError.clear();
    }
}

zelkString WendralFactory::GetLastError()
{
    std::lock_guard<std::mutex> lock(m_lastErrorLock);
    return m_sLastError;
}

int WendralFactory::GetLastErrorNum()
{
    std::lock_guard<std::mutex> lock(m_lastErrorLock);
    return m_nLastError;
}

// ---- Fixed creators ----

AudioInterface* WendralFactory::GetNewAudioInterface()
{
    return nullptr;
}

SignatureBitmapProcessing* WendralFactory::GetNewSignatureBitmapProcessing()
{
    return nullptr;
}

SigCaptureCommandSet* WendralFactory::GetNewSigCaptureCommandSet(zelkString, SigCaptureDevice*)
{
    return nullptr;
}

ScanDataValidator* WendralFactory::GetNewScanDataValidator()
{
    return new ScanDataValidator();
}

ItemHandlerSupport* WendralFactory::GetNewItemHandlerSupport(const char* szSubSystem)
{
    return new ItemHandlerSupport(szSubSystem);
}

ItemHandlerSupport* WendralFactory::GetNewFullLaneItemHandlerSupport(const char* szSubSystem)
{
    return new FullLaneItemHandlerSupport(szSubSystem);
}

// ---- Packets from their XML form ----

bool WendralFactory::LoadEventPacketFromXML(EventPacket*& packet, XMLDataWrapper* pDoc)
{
    try
    {
        if (pDoc == nullptr)
            return false;
        const zelkString strClass = pDoc->GetDataStr("//EventPacket/FrameworkClassType", TRUE);
        for (const PacketClassRow& row : kPacketClasses)
        {
            if (strClass == row.ClassName)
            {
                packet = row.Create(ThesselFactory::GetThesselFactory());
                break;
            }
        }
        return packet != nullptr && packet->LoadEventPacket(pDoc);
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        return false;
    }
}

// ---- Creation by configured name ----

FrameworkDeviceBase* WendralFactory::GetNewDevice(const char* szName, DeviceThreadBase* pSource,
                                                  const char* szSubSystem, const char* szUniqueName)
{
    FrameworkDeviceBase* pDevice = nullptr;
    if (m_devices.CallMethod(pDevice, TextOrEmpty(szName), pSource, szSubSystem, szUniqueName))
        return pDevice;
    SetLastError(-1, "Error creating device: '%s' not found", TextOrEmpty(szName));
    return nullptr;
}

AudioFunctionHandlerBase* WendralFactory::GetNewAudioFunctionHandler(const char* szName, const char* szInitialize)
{
    AudioFunctionHandlerBase* pHandler = nullptr;
    if (m_AudioFunctionHandlers.CallMethod(pHandler, TextOrEmpty(szName), szInitialize))
        return pHandler;
    SetLastError(-1, "Error creating AudioFunctionHandler: '%s' not found", TextOrEmpty(szName));
    return nullptr;
}

CashIOImplBase* WendralFactory::GetNewCashIOImplHandler(const char* szName, CashDevice* pOwner)
{
    CashIOImplBase* pTransport = nullptr;
    if (m_CashIOImplHandlers.CallMethod(pTransport, TextOrEmpty(szName), pOwner))
        return pTransport;
    SetLastError(-1, "Error creating CashIOImplHandler: '%s' not found", TextOrEmpty(szName));
    return nullptr;
}

ItemSecuritySurrogateDevice* WendralFactory::GetNewItemHandlerSurrogate(const char* szClassName,
                                                                        FrameworkDeviceBase* pOwner)
{
    ItemSecuritySurrogateDevice* pSubDevice = nullptr;
    if (m_IHSurrogates.CallMethod(pSubDevice, TextOrEmpty(szClassName), pOwner))
        return pSubDevice;
    SetLastError(-1, "Error creating ItemHandlerSurrogate: '%s' not found", TextOrEmpty(szClassName));
    return nullptr;
}

// ---- Device makers ----

FrameworkDeviceBase* WendralFactory::GetNewSigCaptureDevice(DeviceThreadBase* pSource, const char* szSubSystem,
                                                            const char* szUniqueName)
{
    return new NullDevice(pSource, szSubSystem, szUniqueName);
}

FrameworkDeviceBase* WendralFactory::GetNewNullDevice(DeviceThreadBase* pSource, const char* szSubSystem,
                                                      const char* szUniqueName)
{
    return new NullDevice(pSource, szSubSystem, szUniqueName);
}

FrameworkDeviceBase* WendralFactory::GetNewDeviceUtilityWorker(DeviceThreadBase* pSource, const char* szSubSystem,
                                                               const char* szUniqueName)
{
    return new DeviceUtilityWorker(pSource, szSubSystem, szUniqueName);
}

FrameworkDeviceBase* WendralFactory::GetNewGenericCoinAcceptor(DeviceThreadBase* pSource, const char* szSubSystem,
                                                              const char* szUniqueName)
{
    return new GenericCoinAcceptor(pSource, szSubSystem, szUniqueName);
}

FrameworkDeviceBase* WendralFactory::GetNewGenericCoinDispenser(DeviceThreadBase* pSource, const char* szSubSystem,
                                                               const char* szUniqueName)
{
    return new GenericCoinDispenser(pSource, szSubSystem, szUniqueName);
}

FrameworkDeviceBase* WendralFactory::GetNewBrannockMultimediaDispenser(DeviceThreadBase* pSource,
                                                                      const char* szSubSystem,
                                                                      const char* szUniqueName)
{
    return new BrannockMultimediaDispenser(pSource, szSubSystem, szUniqueName);
}

FrameworkDeviceBase* WendralFactory::GetNewOrrinMultimediaDispenser(DeviceThreadBase* pSource,
                                                                   const char* szSubSystem, const char* szUniqueName)
{
    return new OrrinMultimediaDispenser(pSource, szSubSystem, szUniqueName);
}

FrameworkDeviceBase* WendralFactory::GetNewGenericNoteAcceptor(DeviceThreadBase* pSource, const char* szSubSystem,
                                                              const char* szUniqueName)
{
    return new GenericNoteAcceptor(pSource, szSubSystem, szUniqueName);
}

FrameworkDeviceBase* WendralFactory::GetNewCashDeviceManager(DeviceThreadBase* pSource, const char* szSubSystem,
                                                             const char* szUniqueName)
{
    return new CashDeviceManager(pSource, szSubSystem, szUniqueName);
}

FrameworkDeviceBase* WendralFactory::GetNewMEINoteAcceptor(DeviceThreadBase* pSource, const char* szSubSystem,
                                                           const char* szUniqueName)
{
    return new MeiNoteAcceptor(pSource, szSubSystem, szUniqueName);
}

FrameworkDeviceBase* WendralFactory::GetNewBNRNoteHandler(DeviceThreadBase* pSource, const char* szSubSystem,
                                                          const char* szUniqueName)
{
    return new BNRNoteHandler(pSource, szSubSystem, szUniqueName);
}

FrameworkDeviceBase* WendralFactory::GetNewExternalDevicesDevice(DeviceThreadBase* pSource, const char* szSubSystem,
                                                                 const char* szUniqueName)
{
    return new ExternalDevicesDevice(pSource, szSubSystem, szUniqueName);
}

FrameworkDeviceBase* WendralFactory::GetNewSystemPortDevice(DeviceThreadBase* pSource, const char* szSubSystem,
                                                            const char* szUniqueName)
{
    return new SystemPortDevice(pSource, szSubSystem, szUniqueName);
}

FrameworkDeviceBase* WendralFactory::GetNewFullLaneItemHandler(DeviceThreadBase* pSource, const char* szSubSystem,
                                                               const char* szUniqueName)
{
    return new FullLaneItemHandler(pSource, szSubSystem, szUniqueName);
}

FrameworkDeviceBase* WendralFactory::GetNewUserMasterPortDevice(DeviceThreadBase* pSource, const char* szSubSystem,
                                                                const char* szUniqueName)
{
    return new UserMasterPortDevice(pSource, szSubSystem, szUniqueName);
}

FrameworkDeviceBase* WendralFactory::GetNewKioskLaneItemHandler(DeviceThreadBase* pSource, const char* szSubSystem,
                                                                const char* szUniqueName)
{
    return new KioskLaneItemHandler(pSource, szSubSystem, szUniqueName);
}

FrameworkDeviceBase* WendralFactory::GetNewTollmarKioskLaneSecurityDevice(DeviceThreadBase* pSource,
                                                                          const char* szSubSystem,
                                                                          const char* szUniqueName)
{
    return new TollmarKioskLaneSecurityDevice(pSource, szSubSystem, szUniqueName);
}

FrameworkDeviceBase* WendralFactory::GetNewScannerScaleDevice(DeviceThreadBase* pSource, const char* szSubSystem,
                                                              const char* szUniqueName)
{
    return new ScannerScaleDevice(pSource, szSubSystem, szUniqueName);
}

FrameworkDeviceBase* WendralFactory::GetNewSerialScannerScaleDevice(DeviceThreadBase* pSource,
                                                                    const char* szSubSystem, const char* szUniqueName)
{
    return new SerialScannerScaleDevice(pSource, szSubSystem, szUniqueName);
}

FrameworkDeviceBase* WendralFactory::GetNewDeviceManagerDevice(DeviceThreadBase* pSource, const char* szSubSystem,
                                                               const char* szUniqueName)
{
    return new DeviceManagerDevice(pSource, szSubSystem, szUniqueName);
}

// ---- Cash transport makers ----

FrameworkDeviceBase* WendralFactory::GetNewMoneyControlsCoinRecycler(DeviceThreadBase* pSource,
                                                                    const char* szSubSystem, const char* szUniqueName)
{
    return new MoneyControlsCoinRecycler(pSource, szSubSystem, szUniqueName);
}

CashIOImplBase* WendralFactory::GetNewXMLCommCashIO(CashDevice* pOwner)
{
    return new XMLCommCashIO(pOwner);
}

CashIOImplBase* WendralFactory::GetNewNullCashIOImpl(CashDevice* pOwner)
{
    return new NullCashIOImpl(pOwner);
}

FrameworkDeviceBase* WendralFactory::GetNewAudioDevice(DeviceThreadBase* pSource, const char* szSubSystem,
                                                       const char* szUniqueName)
{
    return new AudioDevice(pSource, szSubSystem, szUniqueName);
}

// ---- The audio device's parts ----

AudioEventProcessor* WendralFactory::GetNewAudioEventProcessor()
{
    return new BaseAudioEventProcessor();
}

AudioInterface* WendralFactory::GetNewDirectSoundAudioInterface()
{
    return new DirectSoundAudioInterface();
}

AudioFunctionHandlerBase* WendralFactory::GetNewCommonFunctionHandlerBase(const char* szInitialize)
{
    return new CommonFunctionHandlerBase(szInitialize);
}

CashIOImplBase* WendralFactory::GetNewSecModCashIOImpl(CashDevice* pOwner)
{
    return new SecModCashIOImpl(pOwner);
}

CashIOImplBase* WendralFactory::GetNewSerialCashIOImpl(CashDevice* pOwner)
{
    return new SerialCashIOImpl(pOwner);
}

CashIOImplBase* WendralFactory::GetNewSimSecModCashIOImpl(CashDevice* pOwner)
{
    return new SimSecModCashIOImpl(pOwner);
}

// ---- Exported creators ----

FactoryBase* CreateNewWendralFactory()
{
    return new WendralFactory();
}

FactoryBase* CreateDeviceCommTransformersFactory()
{
    return new DeviceCommTransformersFactory();
}

ThreadBase* CreateNewDeviceThread()
{
    return new DeviceThread();
}

ThreadBase* CreateNewStateDeviceThread()
{
    // The compiler finds the thread base; the client base comes first.
    return new StateDeviceThread();
}
