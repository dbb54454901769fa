// WendralFactory: the factory of the device library. Found by name through
// FactoryBase::LoadFactory (GetWendralFactory): by a device entry's "FactoryName", or by
// the fixed name "WendralFactory"; a name the factory map does not know still gives a
// working "Static-<name>" factory of this library. Devices, cash transports, item-handler
// sub-devices and audio function handlers are made by configured name through four
// tables; the factory also rebuilds an event packet from its XML form.
//
// The tables are filled in the constructor and only read afterwards, so lookups run on
// any thread at the same time; the last error is written and read under the factory's
// own lock. Every object a creator returns belongs to the caller; the factory belongs to
// the pool. A derived factory (a lane's or a test's own) adds makers to m_devices in its
// constructor.
#pragma once

#include <mutex>

#include "FactoryBase.h"
#include "ZelkString.h"

class AudioEventProcessor;
class AudioFunctionHandlerBase;
class AudioInterface;
class CashDevice;
class CashIOImplBase;
class DeviceThreadBase;
class EventPacket;
class FrameworkDeviceBase;
class ItemHandlerSupport;
class MiniLaneItemHandlerSupport;
class ItemSecuritySurrogateDevice;
class SigCaptureCommandSet;
class SigCaptureDevice;
class ScanDataValidator;
class SignatureBitmapProcessing;
class XMLDataWrapper;

class WendralFactory : public FactoryBase
{
public:
    WendralFactory();
    ~WendralFactory() override;

    // The pooled factory of that name; the pool owns it. Null when the object found under
    // the name is not a WendralFactory. Any thread.
    static WendralFactory* GetWendralFactory(const char* szName);

    // Under the factory's lock, so two threads failing at once leave one whole error.
    void SetLastError(int nErr, LPCTSTR format, ...) override __attribute__((format(printf, 3, 4)));
    zelkString GetLastError() override;
    int GetLastErrorNum() override;

    // ---- Fixed creators; no signature-capture implementation exists: always null ----
    virtual AudioInterface* GetNewAudioInterface();
    virtual SignatureBitmapProcessing* GetNewSignatureBitmapProcessing();
    virtual SigCaptureCommandSet* GetNewSigCaptureCommandSet(zelkString strName, SigCaptureDevice* pDevice);
    // A new barcode validator, the caller's.
    virtual ScanDataValidator* GetNewScanDataValidator();
    // A new item validation support of that subsystem, the caller's.
    virtual ItemHandlerSupport* GetNewItemHandlerSupport(const char* szSubSystem);
    // A new validation support of the full lane, the caller's.
    virtual ItemHandlerSupport* GetNewFullLaneItemHandlerSupport(const char* szSubSystem);
    // A new mini-lane validation support of that subsystem, the caller's.
    virtual MiniLaneItemHandlerSupport* GetNewMiniLaneItemHandlerSupport(const char* szSubSystem);

    // Rebuilds a packet from its XML form: the class named by
    // "//EventPacket/FrameworkClassType" is made new and stored in packet, then loaded
    // from pDoc (the caller's). A name outside the known classes leaves packet as passed,
    // so a caller's own packet is loaded. A packet the caller passed in is not released
    // when it is replaced: the caller keeps its own pointer and deletes it then. Whatever
    // packet holds afterwards is the caller's. False when nothing was loaded. Never throws.
    virtual bool LoadEventPacketFromXML(EventPacket*& packet, XMLDataWrapper* pDoc);

    // ---- Creation by configured name: null, with the last error -1, for a name the
    // table does not hold. Names are exact and case-sensitive. ----
    // pSource: the device's thread, not owned.
    virtual FrameworkDeviceBase* GetNewDevice(const char* szName, DeviceThreadBase* pSource, const char* szSubSystem,
                                              const char* szUniqueName);
    virtual AudioFunctionHandlerBase* GetNewAudioFunctionHandler(const char* szName, const char* szInitialize);
    // pOwner: the owning cash device, not owned.
    virtual CashIOImplBase* GetNewCashIOImplHandler(const char* szName, CashDevice* pOwner);
    // szClassName: the sub-device's class name; pOwner not owned.
    virtual ItemSecuritySurrogateDevice* GetNewItemHandlerSurrogate(const char* szClassName,
                                                                    FrameworkDeviceBase* pOwner);

    // ---- Device makers ----
    // The mini lane's item handlers.
    virtual FrameworkDeviceBase* GetNewMiniLaneItemHandler(DeviceThreadBase* pSource, const char* szSubSystem,
                                                           const char* szUniqueName);
    virtual FrameworkDeviceBase* GetNewClientFriendlyMiniLaneItemHandler(DeviceThreadBase* pSource,
                                                                         const char* szSubSystem,
                                                                         const char* szUniqueName);
    // There is no signature-capture device: a NullDevice stands in.
    virtual FrameworkDeviceBase* GetNewSigCaptureDevice(DeviceThreadBase* pSource, const char* szSubSystem,
                                                        const char* szUniqueName);
    virtual FrameworkDeviceBase* GetNewNullDevice(DeviceThreadBase* pSource, const char* szSubSystem,
                                                  const char* szUniqueName);
    virtual FrameworkDeviceBase* GetNewDeviceUtilityWorker(DeviceThreadBase* pSource, const char* szSubSystem,
                                                           const char* szUniqueName);
    virtual FrameworkDeviceBase* GetNewCashDeviceManager(DeviceThreadBase* pSource, const char* szSubSystem,
                                                         const char* szUniqueName);
    virtual FrameworkDeviceBase* GetNewMEINoteAcceptor(DeviceThreadBase* pSource, const char* szSubSystem,
                                                       const char* szUniqueName);
    // The lane's side of the note-recycler server.
    virtual FrameworkDeviceBase* GetNewBNRNoteHandler(DeviceThreadBase* pSource, const char* szSubSystem,
                                                      const char* szUniqueName);
    virtual FrameworkDeviceBase* GetNewExternalDevicesDevice(DeviceThreadBase* pSource, const char* szSubSystem,
                                                             const char* szUniqueName);
    virtual FrameworkDeviceBase* GetNewScannerScaleDevice(DeviceThreadBase* pSource, const char* szSubSystem,
                                                          const char* szUniqueName);
    virtual FrameworkDeviceBase* GetNewSerialScannerScaleDevice(DeviceThreadBase* pSource, const char* szSubSystem,
                                                                const char* szUniqueName);
    virtual FrameworkDeviceBase* GetNewDeviceManagerDevice(DeviceThreadBase* pSource, const char* szSubSystem,
                                                           const char* szUniqueName);
    virtual FrameworkDeviceBase* GetNewMoneyControlsCoinRecycler(DeviceThreadBase* pSource, const char* szSubSystem,
                                                                 const char* szUniqueName);
    virtual FrameworkDeviceBase* GetNewSystemPortDevice(DeviceThreadBase* pSource, const char* szSubSystem,
                                                        const char* szUniqueName);
    virtual FrameworkDeviceBase* GetNewUserMasterPortDevice(DeviceThreadBase* pSource, const char* szSubSystem,
                                                            const char* szUniqueName);
    virtual FrameworkDeviceBase* GetNewFullLaneItemHandler(DeviceThreadBase* pSource, const char* szSubSystem,
                                                           const char* szUniqueName);
    virtual FrameworkDeviceBase* GetNewKioskLaneItemHandler(DeviceThreadBase* pSource, const char* szSubSystem,
                                                            const char* szUniqueName);
    virtual FrameworkDeviceBase* GetNewTollmarKioskLaneSecurityDevice(DeviceThreadBase* pSource,
                                                                      const char* szSubSystem,
                                                                      const char* szUniqueName);
    virtual FrameworkDeviceBase* GetNewGenericCoinAcceptor(DeviceThreadBase* pSource, const char* szSubSystem,
                                                           const char* szUniqueName);
    virtual FrameworkDeviceBase* GetNewGenericCoinDispenser(DeviceThreadBase* pSource, const char* szSubSystem,
                                                            const char* szUniqueName);
    virtual FrameworkDeviceBase* GetNewGenericNoteAcceptor(DeviceThreadBase* pSource, const char* szSubSystem,
                                                           const char* szUniqueName);
    virtual FrameworkDeviceBase* GetNewOrrinMultimediaDispenser(DeviceThreadBase* pSource, const char* szSubSystem,
                                                                const char* szUniqueName);
    virtual FrameworkDeviceBase* GetNewBrannockMultimediaDispenser(DeviceThreadBase* pSource,
                                                                   const char* szSubSystem, const char* szUniqueName);

    // ---- Cash transport makers; pOwner not owned ----
    virtual CashIOImplBase* GetNewXMLCommCashIO(CashDevice* pOwner);
    virtual CashIOImplBase* GetNewNullCashIOImpl(CashDevice* pOwner);
    virtual CashIOImplBase* GetNewSecModCashIOImpl(CashDevice* pOwner);
    virtual CashIOImplBase* GetNewSerialCashIOImpl(CashDevice* pOwner);
    virtual CashIOImplBase* GetNewSimSecModCashIOImpl(CashDevice* pOwner);

    virtual FrameworkDeviceBase* GetNewAudioDevice(DeviceThreadBase* pSource, const char* szSubSystem,
                                                   const char* szUniqueName);

    // ---- The audio device's parts; each new object belongs to the caller ----
    virtual AudioEventProcessor* GetNewAudioEventProcessor();
    // The queued player; none in this library yet (null), so an audio device made here
    // stays offline. A derived factory supplies its own player.
    virtual AudioInterface* GetNewDirectSoundAudioInterface();
    // Audio function handler maker: a CommonFunctionHandlerBase with szInitialize.
    virtual AudioFunctionHandlerBase* GetNewCommonFunctionHandlerBase(const char* szInitialize);

protected:
    DynamicMethodManager3<FrameworkDeviceBase*, DeviceThreadBase*, const char*, const char*, WendralFactory> m_devices;
    DynamicMethodManager1<AudioFunctionHandlerBase*, const char*, WendralFactory> m_AudioFunctionHandlers;
    DynamicMethodManager1<CashIOImplBase*, CashDevice*, WendralFactory> m_CashIOImplHandlers;
    DynamicMethodManager1<ItemSecuritySurrogateDevice*, FrameworkDeviceBase*, WendralFactory> m_IHSurrogates;

private:
    std::mutex m_lastErrorLock;
};

class ThreadBase;
// Exported under their plain names for the factory map and the thread load tree; each new
// object belongs to the caller.
extern "C" __attribute__((visibility("default"))) FactoryBase* CreateNewWendralFactory();
extern "C" __attribute__((visibility("default"))) FactoryBase* CreateDeviceCommTransformersFactory();
extern "C" __attribute__((visibility("default"))) ThreadBase* CreateNewDeviceThread();
extern "C" __attribute__((visibility("default"))) ThreadBase* CreateNewStateDeviceThread();
