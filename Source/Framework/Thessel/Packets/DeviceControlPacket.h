// The packet that carries commands down to devices and events up from them: enable,
// disable, configure, send data, status requests going down; received data, status
// changes, errors and hardware messages coming up. Beside the base packet it carries a
// device class, a device name, a command and an optional data document, which it owns.
//
// The shape of the data document follows the packet id and the device class: a table in
// the source names the root element and XML type for each pair, and InitializeData builds
// an empty document of that shape through the transform template "DeviceTemplate".
//
// Head of its own allocation family: only DeviceControlPacket uses the pool. A packet is
// used by the one thread that holds it; only the custom properties have a lock.
#pragma once

#include <cstddef>

#include "EventPacket.h"
#include "LocalHeapDef.h"
#include "ParameterList.h"
#include "WinTypes.h"
#include "ZelkString.h"

class XMLDataWrapper;

class DeviceControlPacket : public EventPacket
{
    DECLARE_CLASS_HEAPS(DeviceControlPacket)

public:
    // The maximum size of one heap of the DeviceControlPacket family's pool.
    static constexpr LONG CLASS_HEAP_LIMIT = 6440000;

    // ---- Packet ids ----
    static constexpr const char* DEVICE_ENABLE_PACKET_ID = "DEVICE_ENABLE_PACKET_ID";
    static constexpr const char* DEVICE_DISABLE_PACKET_ID = "DEVICE_DISABLE_PACKET_ID";
    static constexpr const char* DEVICE_CONFIG_PACKET_ID = "DEVICE_CONFIG_PACKET_ID";
    static constexpr const char* DEVICE_NOTIFY_PACKET_ID = "DEVICE_NOTIFY_PACKET_ID";
    static constexpr const char* DEVICE_SEND_DATA_PACKET_ID = "DEVICE_SEND_DATA_PACKET_ID";
    static constexpr const char* DEVICE_DATA_RECEIVED_PACKET_ID = "DEVICE_DATA_RECEIVED_PACKET_ID";
    static constexpr const char* DEVICE_STATUS_UPDATE_PACKET_ID = "DEVICE_STATUS_UPDATE_PACKET_ID";
    static constexpr const char* DEVICE_REQUEST_STATUS_PACKET_ID = "DEVICE_REQUEST_STATUS_PACKET_ID";
    static constexpr const char* DEVICE_ERROR_PACKET_ID = "DEVICE_ERROR_PACKET_ID";
    static constexpr const char* DEVICE_PROCESS_HARDWARE_MESSAGE_PACKET_ID = "DEVICE_PROCESS_HARDWARE_MESSAGE_PACKET_ID";

    // Only through the ThesselFactory creators; heap as the family's operator new reported
    // it. The texts are the caller's, not null, and are copied. With bInit the data
    // document for szDeviceClass is prepared at once (InitializeData).
    explicit DeviceControlPacket(HANDLE heap);
    DeviceControlPacket(HANDLE heap, const char* szPacketId, const char* szSourceName);
    DeviceControlPacket(HANDLE heap, const char* szDeviceClass, const char* szPacketId, const char* szSourceName);
    DeviceControlPacket(HANDLE heap, const char* szDeviceClass, const char* szPacketId, const char* szSourceName,
                        bool bInit);
    // Deletes the data document.
    ~DeviceControlPacket() override;

    // A new DeviceControlPacket with the same id, source, device class, name, command,
    // properties and its own copy of a loaded document, owned by the caller; null when no
    // packet can be made. The holder's thread.
    EventPacket* ClonePacket() override;
    // The data document, still owned by the packet; null when there is none.
    XMLDataWrapper* GetContainedDataPtr() override;
    // The base entries, then "DeviceClass", "DeviceName" and "DeviceCommand".
    void GetPropertiesList(ParameterList& lstProperties) override;
    // pData stays the caller's. Reads the device class, name and command (a text the dump
    // wrote in hexadecimal comes back as its bytes) and, when the form has DeviceData, a
    // copy of its first element as the data document. Throws BaseException on failure
    // inside.
    bool LoadEventPacket(XMLDataWrapper* pData) override;
    // A new document owned by the caller, its texts written as the base fields are. Throws
    // BaseException on failure inside.
    XMLDataWrapper* DumpEventPacket() override;
    // "DeviceClass", "DeviceName" and "DeviceCommand" set those fields instead of a
    // property; any other name goes to the base.
    void SetCustomProperty(const char* szName, const char* szValue) override;
    // Lets go of the data document, deleting it when bDelete is set.
    void ReleaseContainedData(bool bDelete) override;

    // Replaces the data document with an empty one of the shape that the table gives for
    // the current packet id and szDeviceClass. On failure the packet keeps an unloaded
    // document and the last error says why.
    virtual void InitializeData(const char* szDeviceClass);
    // Replaces the data document with a new one parsed from szData (the caller's); the
    // document is kept unloaded when the text does not parse.
    virtual void SetData(const char* szData);
    // Replaces the data document: the old one is deleted when bDeleteOld is set, else left
    // to whoever else holds it. A read-only dData is adopted (the packet deletes it); of a
    // writable one the packet keeps a copy and the caller keeps dData. A null or unloaded
    // dData leaves the packet without a document and sets the last error.
    virtual void SetData(XMLDataWrapper* dData, bool bDeleteOld);
    virtual void SetCommand(const char* szCommand);
    virtual zelkString GetCommand();
    virtual void SetDeviceName(const char* szDeviceName);
    virtual zelkString GetDeviceName();
    virtual void SetDeviceClass(const char* szDeviceClass);
    virtual zelkString GetDeviceClass();

protected:
    // The root element and the XML type of the first table row for the current packet id
    // and szDeviceClass (or for every class, "All"); empty when no row matches.
    virtual zelkString GetRootElement(const char* szDeviceClass);
    virtual zelkString GetXMLDataType(const char* szDeviceClass);

    // Deletes the data document, swallowing whatever its destructor raises; none is held
    // afterwards.
    void DeleteData();

    zelkString m_sDeviceClass;
    XMLDataWrapper* m_Data;
    zelkString m_sCommand;
    zelkString m_sDeviceName;

private:
    DeviceControlPacket(); // not defined: every packet has a heap
    DeviceControlPacket(const DeviceControlPacket&) = delete;
    DeviceControlPacket& operator=(const DeviceControlPacket&) = delete;
};
