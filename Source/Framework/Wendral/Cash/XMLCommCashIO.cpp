/*
 * Wraps an XML document in an event packet and posts it through the parent device to the comm
 * thread whose name was stored beforehand. The byte-oriented commands do nothing, and those with a
 * result return 0, the same value as a failed send. The target thread must be set before the first
 * document, because a send with an empty name is dropped. Both XML send methods end in one
 * routine; the plain one passes an empty connection number.
 */
#include "XMLCommCashIO.h"

#include <memory>

#include "CaldenEnums.h"
#include "CashDevice.h"
#include "CommThread.h"
#include "EventPacket.h"
#include "ThesselFactory.h"
#include "ThreadCancel.h"
#include "XMLDataWrapper.h"
#include "XMLEventPacket.h"

XMLCommCashIO::XMLCommCashIO(CashDevice* pParent) : m_parent(pParent), m_sDevId(0)
{
    SetCaptureName("XMLCommCashIO");
}

long XMLCommCashIO::SendSimpleDeviceCommand(const zelkString&)
{
    return 0;
}

void XMLCommCashIO::AddSimpleDeviceCommand(const zelkString&, char) {}

void XMLCommCashIO::ClearSimpleDeviceCommands() {}

void XMLCommCashIO::SetDeviceID(char cDevId)
{
    m_sDevId = cDevId;
}

long XMLCommCashIO::SendDeviceCommand(char, unsigned char*, int)
{
    return 0;
}

void XMLCommCashIO::OpenPort() {}

void XMLCommCashIO::SetTargetThreadID(zelkString sTargetThread)
{
    m_sTargetThread = sTargetThread;
}

zelkString XMLCommCashIO::GetTargetThread()
{
    return m_sTargetThread;
}

long XMLCommCashIO::SendXMLCommand(XMLDataWrapper* pData)
{
    return SendXMLCommandOnConnection(pData, zelkString());
}

long XMLCommCashIO::SendXMLCommandOnConnection(XMLDataWrapper* pData, const zelkString& sConnection)
{
    // Owns the document from the start, so every early return below frees it; release() gives it
    // up only when the packet is made.
    std::unique_ptr<XMLDataWrapper> pDoc(pData);
    try
    {
        if (!pDoc)
        {
            Log(CaptureLevelType::CAPTURE_LEVEL_WARNING, __LINE__, "Not Sending XMLCommand: Data pointer is null");
            return 0;
        }
        if (!pDoc->Loaded())
        {
            Log(CaptureLevelType::CAPTURE_LEVEL_WARNING, __LINE__, "Not Sending XMLCommand: %s",
                pDoc->GetLastError().c_str());
            return 0;
        }
        if (m_sTargetThread.empty())
        {
            Log(CaptureLevelType::CAPTURE_LEVEL_WARNING, __LINE__, "Not Sending XMLCommand: Target Thread not set...");
            return 0;
        }
        // Unlike the refusals above, a missing parent gives 0 without a log entry.
        if (m_parent == nullptr)
            return 0;
        // The packet adopts the document.
        XMLEventPacket* pPacket = ThesselFactory::GetThesselFactory()->GetNewXMLEventPacket(
            EventPacket::COMM_SEND_DATA_PACKET_ID, m_parent->GetUniqueName().c_str(), pDoc.release());
        if (pPacket == nullptr)
            return 0;
        // With an empty number the property is left off altogether, so the packet names no
        // connection.
        if (!sConnection.empty())
            pPacket->AddCustomProperty(CommThread::CONNECTION_NUMBER_PROPERTY, sConnection.c_str());
        m_parent->SendMessageToComm(pPacket, m_sTargetThread);
        return 1;
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        return 0;
    }
}
