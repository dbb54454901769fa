#include "ExternalDeviceBase.h"

#include <cstdio>

#include "CaptureSupport.h"
#include "DeviceControlPacket.h"
#include "EventPacket.h"
#include "ThesselFactory.h"
#include "ThreadCancel.h"
#include "XMLDataWrapper.h"
#include "XMLEventPacket.h"

ExternalDeviceBase::ExternalDeviceBase(DeviceThreadBase* pSource, const char* szSubSystem, const char* szUniqueName)
    : FrameworkDeviceBase(pSource, szSubSystem), m_bConnected(false)
{
    if (szUniqueName != nullptr)
        SetUniqueName(szUniqueName);
    GenerateClassName("ExternalDeviceBase");
}

ExternalDeviceBase::ExternalDeviceBase() : ExternalDeviceBase(nullptr, "", nullptr) {}

ExternalDeviceBase::~ExternalDeviceBase() {}

bool ExternalDeviceBase::GetCommConnected()
{
    return m_bConnected;
}

void ExternalDeviceBase::InitializeDevice(zelkString) {}

void ExternalDeviceBase::ShutdownDevice() {}

void ExternalDeviceBase::GetDeviceList(ParameterList&) {}

bool ExternalDeviceBase::ProcessDeviceData(DevicePacket*)
{
    return false;
}

bool ExternalDeviceBase::GetDeviceOnline(const char*, const char*)
{
    return false;
}

bool ExternalDeviceBase::GetDeviceEnabled(const char*, const char*)
{
    return false;
}

bool ExternalDeviceBase::IsControlPacketValidForDeviceList(DeviceControlPacket*, bool& bBroadcastByClass)
{
    bBroadcastByClass = false;
    return true;
}

bool ExternalDeviceBase::ProcessGenericPacket(EventPacket* pData)
{
    if (pData == nullptr)
        return false;
    const zelkString strId = pData->GetPacketID();
    if (strId == EventPacket::COMM_CONNECTED_PACKET_ID)
    {
        m_bConnected = true;
        m_sCommDeviceThread = pData->GetSourceName();
        CommDeviceConnected(pData);
        if (CaptureSupport::GetEnableDebugCapture())
            std::printf("%s Connected...\n", m_sCommDeviceThread.c_str());
        return true;
    }
    if (strId == EventPacket::COMM_DISCONNECTED_PACKET_ID)
    {
        m_bConnected = false;
        if (CaptureSupport::GetEnableDebugCapture())
            std::printf("%s disconnected...\n", m_sCommDeviceThread.c_str());
        return true;
    }
    return strId == EventPacket::THREAD_NOTIFY_PACKET_ID;
}

zelkString ExternalDeviceBase::ThreadName()
{
    return m_ControllingSource != nullptr ? m_ControllingSource->GetThreadUniqueName() : zelkString();
}

void ExternalDeviceBase::DebugPrint(const char* szLabel, XMLDataWrapper* pDocument)
{
    if (!CaptureSupport::GetEnableDebugCapture() || pDocument == nullptr || !pDocument->Loaded())
        return;
    std::printf("\n%s%s\n", szLabel, pDocument->GetContainedXML(TRUE, false).c_str());
}

void ExternalDeviceBase::PostDocumentToComm(XMLDataWrapper* x)
{
    XMLEventPacket* pSend = ThesselFactory::GetThesselFactory()->GetNewXMLEventPacket(
        EventPacket::COMM_SEND_DATA_PACKET_ID, ThreadName().c_str(), x);
    if (pSend != nullptr)
        SendMessageToComm(pSend, m_sCommDeviceThread);
}

XMLDataWrapper* ExternalDeviceBase::XmlFormOf(EventPacket* pPacket)
{
    try
    {
        return pPacket != nullptr ? pPacket->DumpEventPacket() : nullptr;
    }
    catch (...)
    {
        ThreadCancel::PassOn();
        return nullptr;
    }
}

bool ExternalDeviceBase::ForwardToHost(EventPacket* pPacket, const char* szCapturePrefix)
{
    if (pPacket == nullptr)
        return false;
    XMLDataWrapper* x = XmlFormOf(pPacket);
    if (CaptureSupport* pCapture = GetCaptureSupport())
        pCapture->DebugCaptureXMLContent(x, 0, __FILE__, __LINE__, "%s", szCapturePrefix);
    if (x == nullptr || !x->Loaded())
    {
        delete x;
        return false;
    }
    PostDocumentToComm(x);
    return true;
}
