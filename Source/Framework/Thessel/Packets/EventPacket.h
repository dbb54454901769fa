// A message between threads, and between the framework and the host application: a packet
// id (compared exactly), a source name, ordered text properties, a class type naming the
// most derived class and a last error, with one XML form (root element EventPacket) that
// every subclass extends with its payload.
//
// Packets come only from the ThesselFactory creators, which take the memory from the pool
// of the packet's family and hand the pool's heap handle to the constructor. A packet
// belongs to whoever holds it; a posted packet belongs to the receiver, which deletes it.
// Deleting a packet through an EventPacket pointer destroys it completely, including the
// data it contains, and gives the memory back to the heap it came from.
//
// Locking: only the custom properties have a lock (a recursive one), and their operations
// may be called from any thread; everything else is for the one thread that holds the
// packet at the time.
//
// Writing a subclass: its DumpEventPacket and LoadEventPacket call the base's version first,
// outside their own try block (the base already converts its exceptions), then convert
// their own exceptions with ThrowDumpError / ThrowLoadError. A reader opens a
// PacketFieldScope over the document before its reads and names its fields below the packet
// element ("ContainedData/...", root flag set).
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include <xercesc/util/XercesDefs.hpp>

#include "LocalHeapDef.h"
#include "ParameterList.h"
#include "SyncContainers.h"
#include "SyncTools.h"
#include "WinTypes.h"
#include "ZelkString.h"

class XMLDataWrapper;

XERCES_CPP_NAMESPACE_BEGIN
class DOMNode;
XERCES_CPP_NAMESPACE_END

class EventPacket
{
    DECLARE_CLASS_HEAPS(EventPacket)

public:
    // The maximum size of one heap of the EventPacket family's pool.
    static constexpr LONG CLASS_HEAP_LIMIT = 6160000;

    // ---- Packet ids ----
    static constexpr const char* SHUTDOWN_PACKET_ID = "QUOR_EVENT_SHUTDOWN";
    static constexpr const char* REQUEST_SHUTDOWN_PACKET_ID = "QUOR_REQUEST_SHUTDOWN";
    static constexpr const char* PREPARE_FOR_SHUTDOWN_PACKET_ID = "QUOR_PREPARE_FOR_SHUTDOWN";
    static constexpr const char* CAPTURE_PACKET_ID = "QUOR_EVENT_CAPTURE_DATA";
    static constexpr const char* SERIAL_DATA_PACKET_ID = "SERIAL_DATA_PACKET_ID";
    static constexpr const char* DEVICE_DATA_PACKET_ID = "QUOR_EVENT_DEVICE_DATA";
    static constexpr const char* DEVICE_CONNECTED_PACKET_ID = "QUOR_EVENT_DEVICE_CONNECTED";
    static constexpr const char* DEVICE_DISCONNECTED_PACKET_ID = "QUOR_EVENT_DEVICE_DISCONNECTED";
    static constexpr const char* OSTEL_LOGGING_PACKET_ID = "QUOR_EVENT_OSTEL_LOGGING";
    static constexpr const char* SYSTEMS_MANAGEMENT_PACKET_ID = "QUOR_SYSTEMS_MANAGEMENT_PACKET";
    static constexpr const char* TRANSACTION_STARTED_MSG = "TRANSACTION_STARTED_MSG";
    static constexpr const char* TRANSACTION_COMPLETED_MSG = "TRANSACTION_COMPLETED_MSG";
    static constexpr const char* LANE_IS_READY_MSG = "LANE_IS_READY_MSG";
    static constexpr const char* COMM_CONNECTED_PACKET_ID = "QUOR_COMM_CONNECTED";
    static constexpr const char* COMM_DISCONNECTED_PACKET_ID = "QUOR_COMM_DISCONNECTED";
    static constexpr const char* COMM_DATA_RECEIVED_PACKET_ID = "QUOR_COMM_DATA_RECEIVED";
    static constexpr const char* COMM_SEND_DATA_PACKET_ID = "QUOR_COMM_SEND_DATA";
    static constexpr const char* COMM_ERROR_PACKET_ID = "QUOR_COMM_ERROR";
    static constexpr const char* COMM_DISABLE_PORT_PACKET_ID = "QUOR_COMM_DISABLE_PORT";
    static constexpr const char* COMM_REENABLE_PORT_PACKET_ID = "QUOR_COMM_REENABLE_PORT";
    static constexpr const char* THREAD_NOTIFY_PACKET_ID = "THREAD_NOTIFY";
    static constexpr const char* INTERFACE_READY_PACKET_ID = "INTERFACE_READY";
    static constexpr const char* SYSTEM_THREAD_CHILD_RETURNED_PACKET_ID = "CHILD_RETURNED";

    // The number of live packets in the process.
    static std::atomic<LONG> s_ObjectCount;

    // ---- Construction (only through the ThesselFactory creators) ----
    // heap: the handle the family's operator new reported for this object's block. The
    // texts are the caller's and are copied; null reads as empty.
    explicit EventPacket(HANDLE heap);
    EventPacket(HANDLE heap, const char* szPacketId, const char* szSourceName);
    virtual ~EventPacket();

    // ---- Identity ----
    virtual zelkString GetPacketID();
    // The packet id itself, for a look that needs no copy: it changes with SetPacketID and
    // goes with the packet. The holder's thread.
    const zelkString& GetPacketIDRef() const { return m_csPacketID; }
    virtual zelkString GetSourceName();
    // The source name itself, for a look that needs no copy: it changes with SetSourceName
    // and goes with the packet. The holder's thread.
    const zelkString& GetSourceNameRef() const { return m_csPacketSource; }
    virtual void SetPacketID(const char* szPacketId);
    virtual void SetSourceName(const char* szSourceName);

    // A new packet of this packet's class, from the same pool, with the same id, source,
    // custom properties and payload; null when no packet can be made. The caller owns it.
    // The holder's thread.
    virtual EventPacket* ClonePacket();

    // The packet's document, owned by the packet; null (last error -1) in the base, which
    // carries none. The holder's thread.
    virtual XMLDataWrapper* GetContainedDataPtr();

    // Appends "PacketID", "SourceName" and then the custom properties to lstProperties,
    // without clearing it. Subclasses append their own entries after these.
    virtual void GetPropertiesList(ParameterList& lstProperties);

    // ---- XML form ----
    // Fills the packet from pData (the caller's; its data access query is left set to
    // "//EventPacket"). False for a null or unloaded document, and when the packet id is
    // empty afterwards. Throws BaseException on failure inside. The holder's thread.
    virtual bool LoadEventPacket(XMLDataWrapper* pData);
    // A new document holding the packet, owned by the caller; null when no document can be
    // made, unloaded when it did not parse. Throws BaseException on failure inside. The
    // holder's thread.
    virtual XMLDataWrapper* DumpEventPacket();

    // ---- Custom properties (name/text pairs, first added first; names are exact) ----
    // Replaces the value of the first property of that name, else appends one.
    virtual void AddCustomProperty(const char* szName, const char* szValue);
    // As AddCustomProperty, but a first entry of that name that is not a text is not
    // replaced: a new entry is appended.
    virtual void SetCustomProperty(const char* szName, const char* szValue);
    // Appends a copy of every property, in order, without clearing lstProperties.
    virtual void GetCustomProperties(ParameterList& lstProperties);
    // The value of the first property of that name; empty when there is none.
    virtual zelkString GetCustomPropertyValue(const char* szName);
    virtual int GetCustomPropertiesCount();
    // Adds every property of this packet to pTarget (the caller's; nothing when null)
    // through its AddCustomProperty. Any thread.
    virtual void CopyCustomProperties(EventPacket* pTarget);

    // Lets go of the contained data; nothing in the base.
    virtual void ReleaseContainedData(bool bRelease);

    virtual void SetFrameworkClassType(const char* szClassType);
    virtual zelkString GetFrameworkClassType();

    // A reference a holder may attach; it stays the holder's, and the packet never uses,
    // copies or frees it. The holder's thread.
    virtual void SetRefPtr(void* pRef);
    virtual void* GetRefPtr();

    // The heap of the family pool that holds this object; the pool's, not the caller's.
    virtual HANDLE GetHeap();

    // Stores the code and, when szFormat is not null, the printf-style formatted text.
    virtual void SetLastError(LONG nError, const char* szFormat, ...) __attribute__((format(printf, 3, 4)));
    virtual zelkString GetLastError();
    virtual LONG GetLastErrorNum();

protected:
    // For a subclass's constructor: szClassType (a constant text) is the class type from the
    // start, so that it is not set once for every class on the way to the most derived one.
    EventPacket(HANDLE heap, const char* szPacketId, const char* szSourceName, const char* szClassType);

    // Inside a catch handler of a writer or reader: throws the caught exception again as
    // the BaseException those operations report ("... Dumping Event Packet..." or
    // "... Loading Event Packet...").
    [[noreturn]] static void ThrowDumpError();
    [[noreturn]] static void ThrowLoadError();

    // ---- The dump's text, for the subclasses' dumps ----
    // A subclass dump writes its fields into the text the base writes, with no document:
    //   std::string strText = DumpTextStart();  ... AppendTextField(strText, ...) ...
    //   return FinishDumpText(std::move(strText));
    // The packet element opened and the base fields written.
    std::string DumpTextStart();
    // Appends the element szName holding strValue as the base fields are written: as
    // element text, or as its bytes in hexadecimal marked encoding="hex" when XML cannot
    // carry it (XMLTextForm); "<Name/>" when empty.
    static void AppendTextField(std::string& strText, const char* szName, const zelkString& strValue);
    // The bytes as upper-case hexadecimal text, as a document's binary setter writes them;
    // nothing at all for no bytes, as that setter leaves the element out.
    static void AppendBinaryField(std::string& strText, const char* szName, const BYTE* pBytes, LONG nLen);
    // The number in decimal, as a document's number setters write a 32-bit value.
    static void AppendNumberField(std::string& strText, const char* szName, int32_t nValue);
    // How AppendDocumentField wrote a carried document.
    enum class CarriedDocument
    {
        Written,       // the element is in the text
        NeedsDocument, // nodes beside the document element: nothing written; copy it as a node
    };
    // Appends the element szName holding a copy of the document element of pDocument (the
    // caller's, loaded), as a document's SetDataXML puts it there: the text serialising
    // writes of it (a kept written text as it stands), or "<Name/>" for a read-only
    // document, which lends no node. Throws BaseException naming szName when the document
    // cannot be written as text.
    static CarriedDocument AppendDocumentField(std::string& strText, const char* szName, XMLDataWrapper* pDocument);
    // Closes the packet element; the wrapper that keeps the text, as the base dump returns
    // it (null without a factory).
    static XMLDataWrapper* FinishDumpText(std::string strText);
    // The text of the field szName (below the packet element, inside a PacketFieldScope) as
    // AppendTextField wrote it; false with strError naming the field when it cannot be read.
    static bool ReadTextField(XMLDataWrapper* pData, const char* szName, zelkString& strText, zelkString& strError);

    HANDLE m_heap;
    void* m_pRefPtr;
    uint32_t m_nInstanceId; // the memory tracker's record; all ones when not tracked
    zelkString m_FrameworkClassType;
    zelkString m_csPacketID;
    zelkString m_csPacketSource;
    // The property lock with the list it guards; the monitor only keeps the list's address.
    ZelkQuor::SyncMonitor<ParameterList, ZelkQuor::SyncMutex> m_CustomProperties;
    ParameterList m_CustomProp_Container;
    zelkString m_csLastError;
    LONG m_nLastError;

private:
    EventPacket(); // not defined: every packet has a heap
    EventPacket(const EventPacket&) = delete;
    EventPacket& operator=(const EventPacket&) = delete;

    // The memory tracker's record of a packet just made, and the count of live packets.
    void StartTracking(const char* szPacketId, const char* szSourceName);
    void UpdateTracker();
    // Appends the name and value of every property the document holds to vProperties;
    // false, with strError saying which and why, for one that cannot be read.
    bool ReadCustomProperties(XMLDataWrapper* pData, const char* szPacketQuery,
                              std::vector<std::pair<zelkString, zelkString>>& vProperties, zelkString& strError);
};

// While it lives, names that the document reads with the root flag set resolve below the
// outermost packet element: straight from the document root when the root is the packet,
// as in every document the framework writes, and by a search of the whole document only
// when the packet lies deeper. A search per field made a packet load as slow as the
// document is large. At its end the document's data access query is "//EventPacket", the
// one a packet load leaves set.
class PacketFieldScope
{
public:
    explicit PacketFieldScope(XMLDataWrapper* pData);
    ~PacketFieldScope();

    // The query of the outermost packet element ("/EventPacket" or a whole-document search).
    const char* PacketQuery() const { return m_szPacketQuery; }

private:
    PacketFieldScope(const PacketFieldScope&) = delete;
    PacketFieldScope& operator=(const PacketFieldScope&) = delete;

    XMLDataWrapper* m_pData;
    const char* m_szPacketQuery;
};
