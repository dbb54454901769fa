/*
 * Creates the packets, XML wrappers and CNLS objects that the caller then owns, and the factory
 * itself. Packet and wrapper getters share one path: the allocation picks a heap and writes its
 * handle into a local, and that handle goes to the constructor as first argument. Overloads differ
 * in the constructor they reach, and no getter reads or changes a member of the factory. Other
 * code reaches the factory through GetThesselFactory, which loads it by name, while the C function
 * at the end makes a new one.
 */
#include "ThesselFactory.h"

#include "BinaryDataEventPacket.h"
#include "CallBackEventPacket.h"
#include "CapturePacket.h"
#include "DeviceControlPacket.h"
#include "DevicePacket.h"
#include "EventPacket.h"
#include "SerialDataPacket.h"
#include "SimpleEventPacket.h"
#include "TimerEventPacket.h"
#include "XMLEventPacket.h"
#include "XMLRequestPacket.h"
#include "XMLDataWrapper.h"
#include "nls.h"

using XERCES_CPP_NAMESPACE::DOMNode;

// The wrapper's allocation operator fills in the heap handle before the constructor's
// arguments are evaluated, so the constructor receives the heap the block came from. A
// null block constructs nothing; a throwing constructor gives the block back through the
// class's placement delete.

ThesselFactory::ThesselFactory() {}

// The getters keep no record of what they hand out, so deleting the factory frees none of those
// objects.
ThesselFactory::~ThesselFactory() {}

// Packets follow the same pattern, with the operator new of the family's pool: a class
// without a pool of its own finds the one of its nearest pooled base.

EventPacket* ThesselFactory::GetNewEventPacket()
{
    // This must be a named variable, since operator new writes the heap handle into it. The null
    // is just a starting value.
    HANDLE hHeap = nullptr;
    // Both uses must name the same variable. C++17 orders the allocation before the constructor's
    // arguments, so the second use reads the handle the first one stored; a literal null there
    // would leave the packet without its heap.
    return new (hHeap) EventPacket(hHeap);
}

// The result can be null when no block was available, and an exception from the constructor passes
// through to the caller. Callers therefore test the pointer before use, as
// XMLRequestPacket::ClonePacket does.
EventPacket* ThesselFactory::GetNewEventPacket(LPCTSTR szPacketId, LPCTSTR szSourceName)
{
    HANDLE hHeap = nullptr;
    return new (hHeap) EventPacket(hHeap, szPacketId, szSourceName);
}

XMLEventPacket* ThesselFactory::GetNewXMLEventPacket()
{
    HANDLE hHeap = nullptr;
    return new (hHeap) XMLEventPacket(hHeap);
}

XMLEventPacket* ThesselFactory::GetNewXMLEventPacket(LPCTSTR szPacketId, LPCTSTR szSourceName)
{
    HANDLE hHeap = nullptr;
    return new (hHeap) XMLEventPacket(hHeap, szPacketId, szSourceName);
}

// The packet adopts pData once it is constructed. On a null result no constructor ran, so the
// wrapper still belongs to the caller.
XMLEventPacket* ThesselFactory::GetNewXMLEventPacket(LPCTSTR szPacketId, LPCTSTR szSourceName, XMLDataWrapper* pData)
{
    HANDLE hHeap = nullptr;
    return new (hHeap) XMLEventPacket(hHeap, szPacketId, szSourceName, pData);
}

CapturePacket* ThesselFactory::GetNewCapturePacket()
{
    HANDLE hHeap = nullptr;
    return new (hHeap) CapturePacket(hHeap);
}

CapturePacket* ThesselFactory::GetNewCapturePacket(LPCTSTR szPacketId, LPCTSTR szSourceName)
{
    HANDLE hHeap = nullptr;
    return new (hHeap) CapturePacket(hHeap, szPacketId, szSourceName);
}

// A single string is the source name, not the packet ID. The one-string overloads for device,
// serial, binary and timer packets read it the same way, so dropping an argument from a two-string
// call changes what the remaining one means.
CapturePacket* ThesselFactory::GetNewCapturePacket(LPCTSTR szSourceName)
{
    HANDLE hHeap = nullptr;
    return new (hHeap) CapturePacket(hHeap, szSourceName);
}

DeviceControlPacket* ThesselFactory::GetDeviceControlPacket()
{
    HANDLE hHeap = nullptr;
    return new (hHeap) DeviceControlPacket(hHeap);
}

// With three strings the device class comes first, ahead of the usual packet ID and source name.
DeviceControlPacket* ThesselFactory::GetDeviceControlPacket(LPCTSTR szDeviceClass, LPCTSTR szPacketId,
                                                            LPCTSTR szSourceName)
{
    HANDLE hHeap = nullptr;
    return new (hHeap) DeviceControlPacket(hHeap, szDeviceClass, szPacketId, szSourceName);
}

// Same argument order as the three-string form; bInit is handed to the constructor and has no
// effect here.
DeviceControlPacket* ThesselFactory::GetDeviceControlPacket(LPCTSTR szDeviceClass, LPCTSTR szPacketId,
                                                            LPCTSTR szSourceName, bool bInit)
{
    HANDLE hHeap = nullptr;
    return new (hHeap) DeviceControlPacket(hHeap, szDeviceClass, szPacketId, szSourceName, bInit);
}

// Without a device class the strings move up one position: ("A", "B") gives packet ID A and source
// B, while ("A", "B", "C") gives class A, packet ID B and source C. All of them are plain strings,
// so the compiler cannot catch a mix-up.
DeviceControlPacket* ThesselFactory::GetDeviceControlPacket(LPCTSTR szPacketId, LPCTSTR szSourceName)
{
    HANDLE hHeap = nullptr;
    return new (hHeap) DeviceControlPacket(hHeap, szPacketId, szSourceName);
}

DevicePacket* ThesselFactory::GetNewDevicePacket()
{
    HANDLE hHeap = nullptr;
    return new (hHeap) DevicePacket(hHeap);
}

DevicePacket* ThesselFactory::GetNewDevicePacket(LPCTSTR szPacketId, LPCTSTR szSourceName)
{
    HANDLE hHeap = nullptr;
    return new (hHeap) DevicePacket(hHeap, szPacketId, szSourceName);
}

DevicePacket* ThesselFactory::GetNewDevicePacket(LPCTSTR szSourceName)
{
    HANDLE hHeap = nullptr;
    return new (hHeap) DevicePacket(hHeap, szSourceName);
}

SerialDataPacket* ThesselFactory::GetNewSerialDataPacket()
{
    HANDLE hHeap = nullptr;
    return new (hHeap) SerialDataPacket(hHeap);
}

SerialDataPacket* ThesselFactory::GetNewSerialDataPacket(LPCTSTR szPacketId, LPCTSTR szSourceName)
{
    HANDLE hHeap = nullptr;
    return new (hHeap) SerialDataPacket(hHeap, szPacketId, szSourceName);
}

SerialDataPacket* ThesselFactory::GetNewSerialDataPacket(LPCTSTR szSourceName)
{
    HANDLE hHeap = nullptr;
    return new (hHeap) SerialDataPacket(hHeap, szSourceName);
}

BinaryDataEventPacket* ThesselFactory::GetNewBinaryDataEventPacket()
{
    HANDLE hHeap = nullptr;
    return new (hHeap) BinaryDataEventPacket(hHeap);
}

BinaryDataEventPacket* ThesselFactory::GetNewBinaryDataEventPacket(LPCTSTR szSourceName)
{
    HANDLE hHeap = nullptr;
    return new (hHeap) BinaryDataEventPacket(hHeap, szSourceName);
}

BinaryDataEventPacket* ThesselFactory::GetNewBinaryDataEventPacket(LPCTSTR szPacketId, LPCTSTR szSourceName)
{
    HANDLE hHeap = nullptr;
    return new (hHeap) BinaryDataEventPacket(hHeap, szPacketId, szSourceName);
}

// nLen counts the bytes at pData. Both go to the constructor as given; no test of a null pointer
// or a zero length happens at this level.
BinaryDataEventPacket* ThesselFactory::GetNewBinaryDataEventPacket(LPCTSTR szPacketId, LPCTSTR szSourceName,
                                                                   BYTE* pData, int nLen)
{
    HANDLE hHeap = nullptr;
    return new (hHeap) BinaryDataEventPacket(hHeap, szPacketId, szSourceName, pData, nLen);
}

// The identifier is taken by value, so the caller's string is left untouched. It has no default
// here, so four arguments select the overload above.
BinaryDataEventPacket* ThesselFactory::GetNewBinaryDataEventPacket(LPCTSTR szPacketId, LPCTSTR szSourceName,
                                                                   BYTE* pData, int nLen, zelkString sDataItdentifier)
{
    HANDLE hHeap = nullptr;
    return new (hHeap) BinaryDataEventPacket(hHeap, szPacketId, szSourceName, pData, nLen, sDataItdentifier);
}

TimerEventPacket* ThesselFactory::GetNewTimerEventPacket()
{
    HANDLE hHeap = nullptr;
    return new (hHeap) TimerEventPacket(hHeap);
}

TimerEventPacket* ThesselFactory::GetNewTimerEventPacket(LPCTSTR szSourceName)
{
    HANDLE hHeap = nullptr;
    return new (hHeap) TimerEventPacket(hHeap, szSourceName);
}

TimerEventPacket* ThesselFactory::GetNewTimerEventPacket(LPCTSTR szPacketId, LPCTSTR szSourceName)
{
    HANDLE hHeap = nullptr;
    return new (hHeap) TimerEventPacket(hHeap, szPacketId, szSourceName);
}

XMLRequestPacket* ThesselFactory::GetNewXMLRequestPacket()
{
    HANDLE hHeap = nullptr;
    return new (hHeap) XMLRequestPacket(hHeap);
}

XMLRequestPacket* ThesselFactory::GetNewXMLRequestPacket(LPCTSTR szPacketId, LPCTSTR szSourceName)
{
    HANDLE hHeap = nullptr;
    return new (hHeap) XMLRequestPacket(hHeap, szPacketId, szSourceName);
}

// The container is adopted as in GetNewXMLEventPacket. The request type starts from a null string
// and can be set later with SetRequestType.
XMLRequestPacket* ThesselFactory::GetNewXMLRequestPacket(LPCTSTR szPacketId, LPCTSTR szSourceName,
                                                         XMLDataWrapper* pContainer)
{
    HANDLE hHeap = nullptr;
    return new (hHeap) XMLRequestPacket(hHeap, szPacketId, szSourceName, pContainer);
}

// XMLRequestPacket::ClonePacket uses this form. It keeps its own hold on the container until a
// non-null packet comes back, which is the order other callers need too.
XMLRequestPacket* ThesselFactory::GetNewXMLRequestPacket(LPCTSTR szPacketId, LPCTSTR szSourceName,
                                                         XMLDataWrapper* pContainer, LPCTSTR szRequestType)
{
    HANDLE hHeap = nullptr;
    return new (hHeap) XMLRequestPacket(hHeap, szPacketId, szSourceName, pContainer, szRequestType);
}

SimpleEventPacket* ThesselFactory::GetNewSimpleEventPacket()
{
    HANDLE hHeap = nullptr;
    return new (hHeap) SimpleEventPacket(hHeap);
}

SimpleEventPacket* ThesselFactory::GetNewSimpleEventPacket(LPCTSTR szPacketId, LPCTSTR szSourceName)
{
    HANDLE hHeap = nullptr;
    return new (hHeap) SimpleEventPacket(hHeap, szPacketId, szSourceName);
}

// The third string is the data and comes last, unlike GetDeviceControlPacket, where the extra
// string comes first.
SimpleEventPacket* ThesselFactory::GetNewSimpleEventPacket(LPCTSTR szPacketId, LPCTSTR szSourceName, LPCTSTR szData)
{
    HANDLE hHeap = nullptr;
    return new (hHeap) SimpleEventPacket(hHeap, szPacketId, szSourceName, szData);
}

CallBackEventPacket* ThesselFactory::GetNewCallBackEventPacket()
{
    HANDLE hHeap = nullptr;
    return new (hHeap) CallBackEventPacket(hHeap);
}

CallBackEventPacket* ThesselFactory::GetNewCallBackEventPacket(LPCTSTR szPacketId, LPCTSTR szSourceName)
{
    HANDLE hHeap = nullptr;
    return new (hHeap) CallBackEventPacket(hHeap, szPacketId, szSourceName);
}

CallBackEventPacket* ThesselFactory::GetNewCallBackEventPacket(LPCTSTR szPacketId, LPCTSTR szSourceName,
                                                               LPCTSTR szData)
{
    HANDLE hHeap = nullptr;
    return new (hHeap) CallBackEventPacket(hHeap, szPacketId, szSourceName, szData);
}

// pThread is only passed along; the factory neither starts nor keeps the thread.
CallBackEventPacket* ThesselFactory::GetNewCallBackEventPacket(LPCTSTR szPacketId, LPCTSTR szSourceName,
                                                               LPCTSTR szData, ThreadBase* pThread)
{
    HANDLE hHeap = nullptr;
    return new (hHeap) CallBackEventPacket(hHeap, szPacketId, szSourceName, szData, pThread);
}

// Wrappers use the same handle pattern as packets, with the wrapper's own operator new.
XMLDataWrapper* ThesselFactory::GetNewXMLDataWrapper()
{
    HANDLE hHeap = nullptr;
    return new (hHeap) XMLDataWrapper(hHeap);
}

// The argument order selects the constructor: flag first means a template name follows, while text
// first, in the next overload, means the string is the XML itself.
XMLDataWrapper* ThesselFactory::GetNewXMLDataWrapper(bool bReadOnly, LPCTSTR szTemplateName)
{
    HANDLE hHeap = nullptr;
    return new (hHeap) XMLDataWrapper(hHeap, bReadOnly, szTemplateName);
}

XMLDataWrapper* ThesselFactory::GetNewXMLDataWrapper(LPCTSTR szXMLString, bool bReadOnly)
{
    HANDLE hHeap = nullptr;
    return new (hHeap) XMLDataWrapper(hHeap, szXMLString, bReadOnly);
}

// For a document held as bytes with an explicit length. A const char pointer does not convert to
// LPBYTE, so text arguments go to the string overload.
XMLDataWrapper* ThesselFactory::GetNewXMLDataWrapper(LPBYTE pData, int nLen)
{
    HANDLE hHeap = nullptr;
    return new (hHeap) XMLDataWrapper(hHeap, pData, nLen);
}

XMLDataWrapper* ThesselFactory::GetNewXMLDataWrapper(DOMNode* newClone)
{
    HANDLE hHeap = nullptr;
    return new (hHeap) XMLDataWrapper(hHeap, newClone);
}

// CNLS objects take no heap handle, so a plain new expression is enough and there is no local to
// fill.
CNLS* ThesselFactory::GetNewCNLS()
{
    return new CNLS();
}

// Only a real bool belongs here. A string literal matches the LPCTSTR overload exactly, so it is
// read as a locale and not turned into true.
CNLS* ThesselFactory::GetNewCNLS(bool bNoInit)
{
    return new CNLS(bNoInit);
}

CNLS* ThesselFactory::GetNewCNLS(LPCTSTR szLocale)
{
    return new CNLS(szLocale);
}

CNLS* ThesselFactory::GetNewCNLS(LPCTSTR szLocale, LPCTSTR szNumberFormat)
{
    return new CNLS(szLocale, szNumberFormat);
}

// Static access point: callers need no factory object to begin with. ClonePacket shows the
// expected use: test for null, call the getters, and do not delete the factory.
ThesselFactory* ThesselFactory::GetThesselFactory()
{
    return FactoryBase::LoadFactory<ThesselFactory>("ThesselFactory");
}

// C linkage keeps the symbol unmangled, so it can be looked up by its plain name; renaming the
// function changes that symbol. The return type is the base class, which lets a loader handle
// creators of different factories alike.
extern "C" FactoryBase* CreateNewThesselFactory()
{
    // Each call makes a separate factory, and nothing here remembers it.
    return new ThesselFactory();
}
