#include "ThesselFactory.h"

#include <atomic>
#include <cstdint>
#include <mutex>

#include <string>
#include <utility>

#include "BinaryDataEventPacket.h"
#include "CallBackEventPacket.h"
#include "CapturePacket.h"
#include "DataEventPacket.h"
#include "DataRequestPacket.h"
#include "DeviceControlPacket.h"
#include "DevicePacket.h"
#include "EventPacket.h"
#include "SerialDataPacket.h"
#include "SimpleEventPacket.h"
#include "SystemsManagementPacket.h"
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

ThesselFactory::~ThesselFactory() {}

// Packets follow the same pattern, with the operator new of the family's pool: a class
// without a pool of its own finds the one of its nearest pooled base.

EventPacket* ThesselFactory::GetNewEventPacket()
{
    return NewOnClassHeap<EventPacket>();
}

EventPacket* ThesselFactory::GetNewEventPacket(LPCTSTR szPacketId, LPCTSTR szSourceName)
{
    return NewOnClassHeap<EventPacket>(szPacketId, szSourceName);
}

XMLEventPacket* ThesselFactory::GetNewXMLEventPacket()
{
    return NewOnClassHeap<XMLEventPacket>();
}

XMLEventPacket* ThesselFactory::GetNewXMLEventPacket(LPCTSTR szPacketId, LPCTSTR szSourceName)
{
    return NewOnClassHeap<XMLEventPacket>(szPacketId, szSourceName);
}

XMLEventPacket* ThesselFactory::GetNewXMLEventPacket(LPCTSTR szPacketId, LPCTSTR szSourceName, XMLDataWrapper* pData)
{
    return NewOnClassHeap<XMLEventPacket>(szPacketId, szSourceName, pData);
}

CapturePacket* ThesselFactory::GetNewCapturePacket()
{
    return NewOnClassHeap<CapturePacket>();
}

CapturePacket* ThesselFactory::GetNewCapturePacket(LPCTSTR szPacketId, LPCTSTR szSourceName)
{
    return NewOnClassHeap<CapturePacket>(szPacketId, szSourceName);
}

CapturePacket* ThesselFactory::GetNewCapturePacket(LPCTSTR szSourceName)
{
    return NewOnClassHeap<CapturePacket>(szSourceName);
}

SystemsManagementPacket* ThesselFactory::GetNewSystemsManagementPacket()
{
    return NewOnClassHeap<SystemsManagementPacket>();
}

SystemsManagementPacket* ThesselFactory::GetNewSystemsManagementPacket(LPCTSTR szPacketId, LPCTSTR szSourceName)
{
    return NewOnClassHeap<SystemsManagementPacket>(szPacketId, szSourceName);
}

SystemsManagementPacket* ThesselFactory::GetNewSystemsManagementPacket(LPCTSTR szSourceName)
{
    return NewOnClassHeap<SystemsManagementPacket>(szSourceName);
}

DeviceControlPacket* ThesselFactory::GetDeviceControlPacket()
{
    return NewOnClassHeap<DeviceControlPacket>();
}

DeviceControlPacket* ThesselFactory::GetDeviceControlPacket(LPCTSTR szDeviceClass, LPCTSTR szPacketId,
                                                            LPCTSTR szSourceName)
{
    return NewOnClassHeap<DeviceControlPacket>(szDeviceClass, szPacketId, szSourceName);
}

DeviceControlPacket* ThesselFactory::GetDeviceControlPacket(LPCTSTR szDeviceClass, LPCTSTR szPacketId,
                                                            LPCTSTR szSourceName, bool bInit)
{
    return NewOnClassHeap<DeviceControlPacket>(szDeviceClass, szPacketId, szSourceName, bInit);
}

DeviceControlPacket* ThesselFactory::GetDeviceControlPacket(LPCTSTR szPacketId, LPCTSTR szSourceName)
{
    return NewOnClassHeap<DeviceControlPacket>(szPacketId, szSourceName);
}

DevicePacket* ThesselFactory::GetNewDevicePacket()
{
    return NewOnClassHeap<DevicePacket>();
}

DevicePacket* ThesselFactory::GetNewDevicePacket(LPCTSTR szPacketId, LPCTSTR szSourceName)
{
    return NewOnClassHeap<DevicePacket>(szPacketId, szSourceName);
}

DevicePacket* ThesselFactory::GetNewDevicePacket(LPCTSTR szSourceName)
{
    return NewOnClassHeap<DevicePacket>(szSourceName);
}

SerialDataPacket* ThesselFactory::GetNewSerialDataPacket()
{
    return NewOnClassHeap<SerialDataPacket>();
}

SerialDataPacket* ThesselFactory::GetNewSerialDataPacket(LPCTSTR szPacketId, LPCTSTR szSourceName)
{
    return NewOnClassHeap<SerialDataPacket>(szPacketId, szSourceName);
}

SerialDataPacket* ThesselFactory::GetNewSerialDataPacket(LPCTSTR szSourceName)
{
    return NewOnClassHeap<SerialDataPacket>(szSourceName);
}

BinaryDataEventPacket* ThesselFactory::GetNewBinaryDataEventPacket()
{
    return NewOnClassHeap<BinaryDataEventPacket>();
}

BinaryDataEventPacket* ThesselFactory::GetNewBinaryDataEventPacket(LPCTSTR szSourceName)
{
    return NewOnClassHeap<BinaryDataEventPacket>(szSourceName);
}

BinaryDataEventPacket* ThesselFactory::GetNewBinaryDataEventPacket(LPCTSTR szPacketId, LPCTSTR szSourceName)
{
    return NewOnClassHeap<BinaryDataEventPacket>(szPacketId, szSourceName);
}

BinaryDataEventPacket* ThesselFactory::GetNewBinaryDataEventPacket(LPCTSTR szPacketId, LPCTSTR szSourceName,
                                                                   BYTE* pData, int nLen)
{
    return NewOnClassHeap<BinaryDataEventPacket>(szPacketId, szSourceName, pData, nLen);
}

BinaryDataEventPacket* ThesselFactory::GetNewBinaryDataEventPacket(LPCTSTR szPacketId, LPCTSTR szSourceName,
                                                                   BYTE* pData, int nLen, zelkString sDataItdentifier)
{
    return NewOnClassHeap<BinaryDataEventPacket>(szPacketId, szSourceName, pData, nLen, sDataItdentifier);
}

TimerEventPacket* ThesselFactory::GetNewTimerEventPacket()
{
    return NewOnClassHeap<TimerEventPacket>();
}

TimerEventPacket* ThesselFactory::GetNewTimerEventPacket(LPCTSTR szSourceName)
{
    return NewOnClassHeap<TimerEventPacket>(szSourceName);
}

TimerEventPacket* ThesselFactory::GetNewTimerEventPacket(LPCTSTR szPacketId, LPCTSTR szSourceName)
{
    return NewOnClassHeap<TimerEventPacket>(szPacketId, szSourceName);
}

DataEventPacket* ThesselFactory::GetNewDataEventPacket()
{
    return NewOnClassHeap<DataEventPacket>();
}

DataEventPacket* ThesselFactory::GetNewDataEventPacket(LPCTSTR szPacketId, LPCTSTR szSourceName)
{
    return NewOnClassHeap<DataEventPacket>(szPacketId, szSourceName);
}

DataEventPacket* ThesselFactory::GetNewDataEventPacket(LPCTSTR szPacketId, LPCTSTR szSourceName,
                                                       TypedDataContainer* pContainer)
{
    return NewOnClassHeap<DataEventPacket>(szPacketId, szSourceName, pContainer);
}

DataRequestPacket* ThesselFactory::GetNewDataRequestPacket()
{
    return NewOnClassHeap<DataRequestPacket>();
}

DataRequestPacket* ThesselFactory::GetNewDataRequestPacket(LPCTSTR szPacketId, LPCTSTR szSourceName)
{
    return NewOnClassHeap<DataRequestPacket>(szPacketId, szSourceName);
}

DataRequestPacket* ThesselFactory::GetNewDataRequestPacket(LPCTSTR szPacketId, LPCTSTR szSourceName,
                                                           TypedDataContainer* pContainer)
{
    return NewOnClassHeap<DataRequestPacket>(szPacketId, szSourceName, pContainer);
}

DataRequestPacket* ThesselFactory::GetNewDataRequestPacket(LPCTSTR szPacketId, LPCTSTR szSourceName,
                                                           TypedDataContainer* pContainer, LPCTSTR szRequestType)
{
    return NewOnClassHeap<DataRequestPacket>(szPacketId, szSourceName, pContainer, szRequestType);
}

XMLRequestPacket* ThesselFactory::GetNewXMLRequestPacket()
{
    return NewOnClassHeap<XMLRequestPacket>();
}

XMLRequestPacket* ThesselFactory::GetNewXMLRequestPacket(LPCTSTR szPacketId, LPCTSTR szSourceName)
{
    return NewOnClassHeap<XMLRequestPacket>(szPacketId, szSourceName);
}

XMLRequestPacket* ThesselFactory::GetNewXMLRequestPacket(LPCTSTR szPacketId, LPCTSTR szSourceName,
                                                         XMLDataWrapper* pContainer)
{
    return NewOnClassHeap<XMLRequestPacket>(szPacketId, szSourceName, pContainer);
}

XMLRequestPacket* ThesselFactory::GetNewXMLRequestPacket(LPCTSTR szPacketId, LPCTSTR szSourceName,
                                                         XMLDataWrapper* pContainer, LPCTSTR szRequestType)
{
    return NewOnClassHeap<XMLRequestPacket>(szPacketId, szSourceName, pContainer, szRequestType);
}

SimpleEventPacket* ThesselFactory::GetNewSimpleEventPacket()
{
    return NewOnClassHeap<SimpleEventPacket>();
}

SimpleEventPacket* ThesselFactory::GetNewSimpleEventPacket(LPCTSTR szPacketId, LPCTSTR szSourceName)
{
    return NewOnClassHeap<SimpleEventPacket>(szPacketId, szSourceName);
}

SimpleEventPacket* ThesselFactory::GetNewSimpleEventPacket(LPCTSTR szPacketId, LPCTSTR szSourceName, LPCTSTR szData)
{
    return NewOnClassHeap<SimpleEventPacket>(szPacketId, szSourceName, szData);
}

CallBackEventPacket* ThesselFactory::GetNewCallBackEventPacket()
{
    return NewOnClassHeap<CallBackEventPacket>();
}

CallBackEventPacket* ThesselFactory::GetNewCallBackEventPacket(LPCTSTR szPacketId, LPCTSTR szSourceName)
{
    return NewOnClassHeap<CallBackEventPacket>(szPacketId, szSourceName);
}

CallBackEventPacket* ThesselFactory::GetNewCallBackEventPacket(LPCTSTR szPacketId, LPCTSTR szSourceName,
                                                               LPCTSTR szData)
{
    return NewOnClassHeap<CallBackEventPacket>(szPacketId, szSourceName, szData);
}

CallBackEventPacket* ThesselFactory::GetNewCallBackEventPacket(LPCTSTR szPacketId, LPCTSTR szSourceName,
                                                               LPCTSTR szData, ThreadBase* pThread)
{
    return NewOnClassHeap<CallBackEventPacket>(szPacketId, szSourceName, szData, pThread);
}

XMLDataWrapper* ThesselFactory::GetNewXMLDataWrapper()
{
    return NewOnClassHeap<XMLDataWrapper>();
}

XMLDataWrapper* ThesselFactory::GetNewXMLDataWrapper(bool bReadOnly, LPCTSTR szTemplateName)
{
    return NewOnClassHeap<XMLDataWrapper>(bReadOnly, szTemplateName);
}

XMLDataWrapper* ThesselFactory::GetNewXMLDataWrapper(LPCTSTR szXMLString, bool bReadOnly)
{
    if (bReadOnly)
        return NewOnClassHeap<XMLDataWrapper>(szXMLString, bReadOnly);
    return NewOnClassHeap<XMLDataWrapper>(std::string(szXMLString != nullptr ? szXMLString : ""),
                                          XMLDataWrapper::TextOrigin::Outside);
}

XMLDataWrapper* ThesselFactory::GetNewWrittenXMLDataWrapper(std::string strText)
{
    return NewOnClassHeap<XMLDataWrapper>(std::move(strText), XMLDataWrapper::TextOrigin::Written);
}

XMLDataWrapper* ThesselFactory::GetNewWrittenXMLDataWrapperCopy(std::string strText)
{
    return NewOnClassHeap<XMLDataWrapper>(std::move(strText), XMLDataWrapper::TextOrigin::WrittenCopy);
}

XMLDataWrapper* ThesselFactory::GetNewXMLDataWrapper(LPBYTE pData, int nLen)
{
    return NewOnClassHeap<XMLDataWrapper>(pData, nLen);
}

XMLDataWrapper* ThesselFactory::GetNewXMLDataWrapper(DOMNode* newClone)
{
    return NewOnClassHeap<XMLDataWrapper>(newClone);
}

CNLS* ThesselFactory::GetNewCNLS()
{
    return new CNLS();
}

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

CNLS* ThesselFactory::GetNewThreadCNLS(LPCTSTR szLocale)
{
    return new CNLS(szLocale, CNLS::ThreadScope);
}

CNLS* ThesselFactory::GetNewThreadCNLS(LPCTSTR szLocale, LPCTSTR szNumberFormat)
{
    return new CNLS(szLocale, szNumberFormat, CNLS::ThreadScope);
}

ThesselFactory* ThesselFactory::GetThesselFactory()
{
    // Every packet and document is made through here: the factory the name loads is kept
    // until the pool or the configuration changes, instead of being looked up each time.
    static std::atomic<ThesselFactory*> s_pKept{nullptr};
    static std::atomic<std::uint64_t> s_nKeptGeneration{0};
    const std::uint64_t nGeneration = FactoryBase::PoolGeneration();
    if (s_nKeptGeneration.load(std::memory_order_acquire) == nGeneration)
    {
        ThesselFactory* pKept = s_pKept.load(std::memory_order_acquire);
        if (pKept != nullptr && s_nKeptGeneration.load(std::memory_order_acquire) == nGeneration)
            return pKept;
    }
    ThesselFactory* pFactory = FactoryBase::LoadFactory<ThesselFactory>("ThesselFactory");
    // Kept only while the generation it was loaded under is still the current one; the lock
    // keeps a late writer of an older generation from overwriting a newer entry.
    static std::mutex* s_pKeepLock = new std::mutex();
    std::lock_guard<std::mutex> lock(*s_pKeepLock);
    if (pFactory != nullptr && FactoryBase::PoolGeneration() == nGeneration)
    {
        s_pKept.store(pFactory, std::memory_order_release);
        s_nKeptGeneration.store(nGeneration, std::memory_order_release);
    }
    return pFactory;
}

extern "C" FactoryBase* CreateNewThesselFactory()
{
    return new ThesselFactory();
}
