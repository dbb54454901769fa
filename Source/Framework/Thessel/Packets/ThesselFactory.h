// The utilities factory of libthessel: the one place where other libraries get new event
// packets, XML document wrappers and locale objects built by this library, allocated on the
// classes' own heaps. Fetch it with GetThesselFactory() on every use and keep no pointer to it:
// the pooled fallback may be replaced once the factory configuration is installed.
//
// The factory has no state; every creator may be called from any thread at the same time.
// Every object a creator returns belongs to the caller, who deletes it with delete.
#pragma once

#include <string>

#include <xercesc/dom/DOMNode.hpp>

#include "FactoryBase.h"
#include "WinTypes.h"
#include "ZelkString.h"

class XMLDataWrapper;
class DataStorageContainer;
class FullFunctionXMLDataWrapper;
class CNLS;
class EventPacket;
class CapturePacket;
class SimpleEventPacket;
class CallBackEventPacket;
class TimerEventPacket;
class BinaryDataEventPacket;
class XMLEventPacket;
class XMLRequestPacket;
class DeviceControlPacket;
class DevicePacket;
class SerialDataPacket;
class ThreadBase;
class TypedDataContainer;
class DataEventPacket;
class DataRequestPacket;
class SystemsManagementPacket;

class ThesselFactory : public FactoryBase
{
public:
    ThesselFactory();
    ~ThesselFactory() override;

    // ---- Event packets ----
    // Each returns a new packet from its family's pool, owned by the caller (a posted
    // packet belongs to the receiver), or null when the pool has no room. The texts and
    // bytes stay the caller's and are copied. Any thread.

    virtual EventPacket* GetNewEventPacket();
    virtual EventPacket* GetNewEventPacket(LPCTSTR szPacketId, LPCTSTR szSourceName);

    // XMLEventPacket pool. pData (may be null) is adopted by the packet, which deletes it.
    virtual XMLEventPacket* GetNewXMLEventPacket();
    virtual XMLEventPacket* GetNewXMLEventPacket(LPCTSTR szPacketId, LPCTSTR szSourceName);
    virtual XMLEventPacket* GetNewXMLEventPacket(LPCTSTR szPacketId, LPCTSTR szSourceName, XMLDataWrapper* pData);

    // CapturePacket pool; the id defaults to EventPacket::CAPTURE_PACKET_ID, the source to
    // "Unknown".
    virtual CapturePacket* GetNewCapturePacket();
    virtual CapturePacket* GetNewCapturePacket(LPCTSTR szPacketId, LPCTSTR szSourceName);
    virtual CapturePacket* GetNewCapturePacket(LPCTSTR szSourceName);

    // EventPacket pool; the id defaults to EventPacket::SYSTEMS_MANAGEMENT_PACKET_ID, the
    // source to "Unknown". The packet holds no container until SetPacketData.
    virtual SystemsManagementPacket* GetNewSystemsManagementPacket();
    virtual SystemsManagementPacket* GetNewSystemsManagementPacket(LPCTSTR szPacketId, LPCTSTR szSourceName);
    virtual SystemsManagementPacket* GetNewSystemsManagementPacket(LPCTSTR szSourceName);

    // DeviceControlPacket pool. With bInit the packet starts with the data document of its
    // id and device class.
    virtual DeviceControlPacket* GetDeviceControlPacket();
    virtual DeviceControlPacket* GetDeviceControlPacket(LPCTSTR szDeviceClass, LPCTSTR szPacketId,
                                                        LPCTSTR szSourceName);
    virtual DeviceControlPacket* GetDeviceControlPacket(LPCTSTR szDeviceClass, LPCTSTR szPacketId,
                                                        LPCTSTR szSourceName, bool bInit);
    virtual DeviceControlPacket* GetDeviceControlPacket(LPCTSTR szPacketId, LPCTSTR szSourceName);

    virtual DevicePacket* GetNewDevicePacket();
    virtual DevicePacket* GetNewDevicePacket(LPCTSTR szPacketId, LPCTSTR szSourceName);
    virtual DevicePacket* GetNewDevicePacket(LPCTSTR szSourceName);

    virtual SerialDataPacket* GetNewSerialDataPacket();
    virtual SerialDataPacket* GetNewSerialDataPacket(LPCTSTR szPacketId, LPCTSTR szSourceName);
    virtual SerialDataPacket* GetNewSerialDataPacket(LPCTSTR szSourceName);

    virtual BinaryDataEventPacket* GetNewBinaryDataEventPacket();
    virtual BinaryDataEventPacket* GetNewBinaryDataEventPacket(LPCTSTR szSourceName);
    virtual BinaryDataEventPacket* GetNewBinaryDataEventPacket(LPCTSTR szPacketId, LPCTSTR szSourceName);
    virtual BinaryDataEventPacket* GetNewBinaryDataEventPacket(LPCTSTR szPacketId, LPCTSTR szSourceName, BYTE* pData,
                                                               int nLen);
    virtual BinaryDataEventPacket* GetNewBinaryDataEventPacket(LPCTSTR szPacketId, LPCTSTR szSourceName, BYTE* pData,
                                                               int nLen, zelkString sDataItdentifier);

    // ---- XML document wrappers ----
    // Each returns a new wrapper owned by the caller, or null when its heap has no room.
    // A wrapper whose input does not load is still returned; test its Loaded(). Any thread.

    // An empty wrapper on a parsed document support.
    virtual XMLDataWrapper* GetNewXMLDataWrapper();
    // A read-only wrapper, else one on the named transform template, else an empty one.
    virtual XMLDataWrapper* GetNewXMLDataWrapper(bool bReadOnly, LPCTSTR szTemplateName);
    // A wrapper loaded from the XML text, which stays the caller's. A writable one keeps a
    // copy of the text and builds its document when first asked for it.
    virtual XMLDataWrapper* GetNewXMLDataWrapper(LPCTSTR szXMLString, bool bReadOnly);
    // A wrapper that keeps strText, a text the framework wrote in the form serialising
    // writes, and builds its document when first asked for it.
    virtual XMLDataWrapper* GetNewWrittenXMLDataWrapper(std::string strText);
    // The same wrapper as Clone makes of that one, without making that one first.
    virtual XMLDataWrapper* GetNewWrittenXMLDataWrapperCopy(std::string strText);
    // A wrapper loaded from nLen bytes at pData, which stay the caller's.
    virtual XMLDataWrapper* GetNewXMLDataWrapper(LPBYTE pData, int nLen);
    // A wrapper holding a deep copy of newClone, which stays the caller's; with a null
    // node, a wrapper without a document support.
    virtual XMLDataWrapper* GetNewXMLDataWrapper(XERCES_CPP_NAMESPACE::DOMNode* newClone);

    // Data storage containers, named szContainerName, with auto-persist off. As the
    // wrappers above; the creators are built with DataStorageContainer.
    virtual DataStorageContainer* GetNewDataStorageContainer();
    // With bAutoLoad, one empty root element named after the container ("Root" without a name).
    virtual DataStorageContainer* GetNewDataStorageContainer(bool bAutoLoad, LPCTSTR szContainerName);
    virtual DataStorageContainer* GetNewDataStorageContainer(LPCTSTR szContainerName, bool bReadOnly,
                                                             LPCTSTR szTemplateName);
    virtual DataStorageContainer* GetNewDataStorageContainer(LPCTSTR szContainerName, LPCTSTR szXMLString,
                                                             bool bReadOnly);
    virtual DataStorageContainer* GetNewDataStorageContainer(LPCTSTR szContainerName,
                                                             XERCES_CPP_NAMESPACE::DOMNode* newClone);
    virtual DataStorageContainer* GetNewDataStorageContainer(LPCTSTR szContainerName, LPBYTE pData, int nLen);

    // Full-function wrappers, in the forms of the plain wrappers above; built with
    // FullFunctionXMLDataWrapper.
    virtual FullFunctionXMLDataWrapper* GetNewFullFunctionXMLDataWrapper();
    virtual FullFunctionXMLDataWrapper* GetNewFullFunctionXMLDataWrapper(bool bReadOnly, LPCTSTR szTemplateName);
    virtual FullFunctionXMLDataWrapper* GetNewFullFunctionXMLDataWrapper(LPBYTE pData, int nLen);
    virtual FullFunctionXMLDataWrapper* GetNewFullFunctionXMLDataWrapper(LPCTSTR szXMLString, bool bReadOnly);
    virtual FullFunctionXMLDataWrapper* GetNewFullFunctionXMLDataWrapper(XERCES_CPP_NAMESPACE::DOMNode* newClone);

    // ---- Simple, call-back and timer packets (SimpleEventPacket pool) ----
    // As the event packets above. pThread is not owned by the packet and must outlive it.

    virtual TimerEventPacket* GetNewTimerEventPacket();
    virtual TimerEventPacket* GetNewTimerEventPacket(LPCTSTR szSourceName);
    virtual TimerEventPacket* GetNewTimerEventPacket(LPCTSTR szPacketId, LPCTSTR szSourceName);

    // Data packets, from the EventPacket pool. pContainer stays the caller's: the packet
    // carries its own copy (none when it is null or read-only).
    virtual DataEventPacket* GetNewDataEventPacket();
    virtual DataEventPacket* GetNewDataEventPacket(LPCTSTR szPacketId, LPCTSTR szSourceName);
    virtual DataEventPacket* GetNewDataEventPacket(LPCTSTR szPacketId, LPCTSTR szSourceName,
                                                   TypedDataContainer* pContainer);
    virtual DataRequestPacket* GetNewDataRequestPacket();
    virtual DataRequestPacket* GetNewDataRequestPacket(LPCTSTR szPacketId, LPCTSTR szSourceName);
    virtual DataRequestPacket* GetNewDataRequestPacket(LPCTSTR szPacketId, LPCTSTR szSourceName,
                                                       TypedDataContainer* pContainer);
    virtual DataRequestPacket* GetNewDataRequestPacket(LPCTSTR szPacketId, LPCTSTR szSourceName,
                                                       TypedDataContainer* pContainer, LPCTSTR szRequestType);

    // XML request packets, from the XMLEventPacket pool; pContainer (may be null) is
    // adopted by the packet.
    virtual XMLRequestPacket* GetNewXMLRequestPacket();
    virtual XMLRequestPacket* GetNewXMLRequestPacket(LPCTSTR szPacketId, LPCTSTR szSourceName);
    virtual XMLRequestPacket* GetNewXMLRequestPacket(LPCTSTR szPacketId, LPCTSTR szSourceName,
                                                     XMLDataWrapper* pContainer);
    virtual XMLRequestPacket* GetNewXMLRequestPacket(LPCTSTR szPacketId, LPCTSTR szSourceName,
                                                     XMLDataWrapper* pContainer, LPCTSTR szRequestType);

    virtual SimpleEventPacket* GetNewSimpleEventPacket();
    virtual SimpleEventPacket* GetNewSimpleEventPacket(LPCTSTR szPacketId, LPCTSTR szSourceName);
    virtual SimpleEventPacket* GetNewSimpleEventPacket(LPCTSTR szPacketId, LPCTSTR szSourceName, LPCTSTR szData);

    virtual CallBackEventPacket* GetNewCallBackEventPacket();
    virtual CallBackEventPacket* GetNewCallBackEventPacket(LPCTSTR szPacketId, LPCTSTR szSourceName);
    virtual CallBackEventPacket* GetNewCallBackEventPacket(LPCTSTR szPacketId, LPCTSTR szSourceName, LPCTSTR szData);
    virtual CallBackEventPacket* GetNewCallBackEventPacket(LPCTSTR szPacketId, LPCTSTR szSourceName, LPCTSTR szData,
                                                           ThreadBase* pThread);

    // ---- Locale objects ----
    // Each returns a new CNLS from the ordinary heap, owned by the caller. A locale name
    // sets the locale of the whole process (see CNLS). Any thread.

    virtual CNLS* GetNewCNLS();
    virtual CNLS* GetNewCNLS(bool bNoInit);
    virtual CNLS* GetNewCNLS(LPCTSTR szLocale);
    virtual CNLS* GetNewCNLS(LPCTSTR szLocale, LPCTSTR szNumberFormat);
    // The locale applies to the calling thread only while the object lives; delete it on
    // that thread (see CNLS).
    virtual CNLS* GetNewThreadCNLS(LPCTSTR szLocale);
    virtual CNLS* GetNewThreadCNLS(LPCTSTR szLocale, LPCTSTR szNumberFormat);

    // The factory named "ThesselFactory", owned by the factory pool; looked up anew on
    // every call. Any thread.
    static ThesselFactory* GetThesselFactory();

private:
    ThesselFactory(const ThesselFactory&) = delete;
    ThesselFactory& operator=(const ThesselFactory&) = delete;
};

// The creator the factory configuration names with this library: a new ThesselFactory
// from the ordinary heap, owned by the caller (normally the factory pool). Any thread.
extern "C" __attribute__((visibility("default"))) FactoryBase* CreateNewThesselFactory();
