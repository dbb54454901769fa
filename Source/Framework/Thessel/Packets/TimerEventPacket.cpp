/*
 * Moves a timer packet's four numbers, its thread and that thread's generation into a clone, and
 * the numbers alone into a property list and an XML document. Reading and writing the XML form
 * start with the base class, which handles the common part, and then work on the same four element
 * paths. The numbers begin at zero and are filled by Initialize, by the setters or by a load.
 * Initialize also zeroes the generation, so a known generation has to be set after it.
 */
#include "TimerEventPacket.h"

#include <memory>

#include "SupportFunc.h"
#include "ThesselFactory.h"
#include "ThreadCancel.h"
#include "XMLDataWrapper.h"

namespace
{

// LoadEventPacket and DumpEventPacket share these paths, so a change here alters both at once, and
// a document written with the former path no longer supplies that number.
const char* const kFirstTimerLength = "ContainedData/FirstTimerLength";
const char* const kMaxMessages = "ContainedData/MaxMessages";
const char* const kRepeatingInterval = "ContainedData/RepeatingInterval";
const char* const kTimerId = "ContainedData/TimerId";

// The unsigned numbers travel as signed 32-bit texts: 4294967295 is written as -1 and
// reads back to the same 32 bits.
LONG AsSigned(DWORD nValue)
{
    return static_cast<LONG>(nValue);
}

DWORD AsUnsigned(LONG nValue)
{
    return static_cast<DWORD>(nValue);
}

} // namespace

TimerEventPacket::TimerEventPacket(HANDLE heap)
    : TimerEventPacket(heap, TIMER_TRIGGERED_PACKET_ID, "UnBoundTimerEventPacket")
{
}

TimerEventPacket::TimerEventPacket(HANDLE heap, const char* szSourceName)
    : TimerEventPacket(heap, TIMER_TRIGGERED_PACKET_ID, szSourceName)
{
}

TimerEventPacket::TimerEventPacket(HANDLE heap, const char* szPacketId, const char* szSourceName)
    : CallBackEventPacket(heap, szPacketId, szSourceName),
      m_FirstTimerLength(0),
      m_RepeatingInterval(0),
      m_MaxMessages(0),
      m_TimerId(0),
      m_ThreadGeneration(0)
{
    // m_FrameworkClassType belongs to a base class, so it is assigned in the body, after the base
    // constructor has run, and replaces any value set there.
    m_FrameworkClassType = "TimerEventPacket";
}

TimerEventPacket::~TimerEventPacket()
{
}

EventPacket* TimerEventPacket::ClonePacket()
{
    ThesselFactory* pFactory = ThesselFactory::GetThesselFactory();
    if (pFactory == nullptr)
        return nullptr;
    // The unique_ptr deletes the half-filled clone if a setter or CopyCustomProperties throws; it
    // is released only once everything has been copied.
    std::unique_ptr<TimerEventPacket> pClone(pFactory->GetNewTimerEventPacket(GetPacketID(), GetSourceName()));
    if (!pClone)
        return nullptr;
    pClone->SetFirstTimerLength(m_FirstTimerLength);
    pClone->SetThreadId(GetThreadId());
    pClone->SetMaxMessages(m_MaxMessages);
    pClone->SetRepeatingInterval(m_RepeatingInterval);
    pClone->SetTimerId(m_TimerId);
    pClone->SetThreadGeneration(m_ThreadGeneration);
    CopyCustomProperties(pClone.get());
    return pClone.release();
}

void TimerEventPacket::GetPropertiesList(ParameterList& lstProperties)
{
    EventPacket::GetPropertiesList(lstProperties);
    const zelkString strFirstTimerLength = SupportFunc::GetStrValue(AsSigned(m_FirstTimerLength));
    const zelkString strMaxMessages = SupportFunc::GetStrValue(m_MaxMessages);
    const zelkString strRepeatingInterval = SupportFunc::GetStrValue(AsSigned(m_RepeatingInterval));
    const zelkString strTimerId = SupportFunc::GetStrValue(AsSigned(m_TimerId));
    lstProperties.Add(&strFirstTimerLength, ParameterList::dcString, "FirstTimerLength");
    lstProperties.Add(&strMaxMessages, ParameterList::dcString, "MaxMessages");
    lstProperties.Add(&strRepeatingInterval, ParameterList::dcString, "RepeatingInterval");
    lstProperties.Add(&strTimerId, ParameterList::dcString, "TimerId");
}

bool TimerEventPacket::LoadEventPacket(XMLDataWrapper* pData)
{
    // When the base load returns false the four numbers keep their values. When a read below
    // throws, those already assigned stay changed, so a failed load can leave a mix of old and
    // new.
    if (!EventPacket::LoadEventPacket(pData))
        return false;
    try
    {
        const PacketFieldScope fields(pData);
        m_FirstTimerLength = AsUnsigned(pData->GetDataLong(kFirstTimerLength, TRUE));
        m_MaxMessages = pData->GetDataLong(kMaxMessages, TRUE);
        m_RepeatingInterval = AsUnsigned(pData->GetDataLong(kRepeatingInterval, TRUE));
        m_TimerId = AsUnsigned(pData->GetDataLong(kTimerId, TRUE));
        return true;
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        // No value is returned after this call, so ThrowLoadError has to leave by an exception.
        ThrowLoadError();
    }
}

XMLDataWrapper* TimerEventPacket::DumpEventPacket()
{
    // A null or unloaded result goes straight to the caller, who must test for both before using
    // the document.
    XMLDataWrapper* pData = EventPacket::DumpEventPacket();
    if (pData == nullptr || pData->Loaded() != TRUE)
        return pData;
    try
    {
        pData->SetDataLong(kFirstTimerLength, AsSigned(m_FirstTimerLength), TRUE);
        pData->SetDataLong(kMaxMessages, m_MaxMessages, TRUE);
        pData->SetDataLong(kRepeatingInterval, AsSigned(m_RepeatingInterval), TRUE);
        pData->SetDataLong(kTimerId, AsSigned(m_TimerId), TRUE);
        return pData;
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        // The document is owned here until it is returned, and the throw that follows would
        // otherwise leak it.
        delete pData;
        ThrowDumpError();
    }
}

void TimerEventPacket::Initialize(ThreadBase* pThread, DWORD nFirstTimerLength, DWORD nRepeatingInterval,
                                  LONG nMaxMessages, DWORD nTimerId)
{
    SetThreadId(pThread);
    m_FirstTimerLength = nFirstTimerLength;
    m_RepeatingInterval = nRepeatingInterval;
    m_MaxMessages = nMaxMessages;
    m_TimerId = nTimerId;
    // A generation kept from the packet's former thread would wrongly be paired with pThread.
    m_ThreadGeneration = 0;
}

// Leaves both lengths and m_MaxMessages alone: they are zero on a new packet and keep their former
// values on a reused one.
void TimerEventPacket::Initialize(ThreadBase* pThread, DWORD nTimerId)
{
    SetThreadId(pThread);
    m_TimerId = nTimerId;
    m_ThreadGeneration = 0;
}
