#include "NullCashIOImpl.h"

#include "CashDevice.h"
#include "XMLDataWrapper.h"

NullCashIOImpl::NullCashIOImpl(CashDevice* pParent) : m_pParent(pParent)
{
    // Without this the device's commands would be refused as sent to an offline port.
    if (m_pParent != nullptr)
        m_pParent->SetHardwarePortOffline(false);
}

long NullCashIOImpl::SendSimpleDeviceCommand(const zelkString&)
{
    return 1;
}

void NullCashIOImpl::AddSimpleDeviceCommand(const zelkString&, char) {}

void NullCashIOImpl::ClearSimpleDeviceCommands() {}

void NullCashIOImpl::SetDeviceID(char) {}

long NullCashIOImpl::SendDeviceCommand(char, unsigned char*, int)
{
    return 1;
}

void NullCashIOImpl::OpenPort() {}

void NullCashIOImpl::SetTargetThreadID(zelkString sTargetThread)
{
    m_sTargetThread = sTargetThread;
}

zelkString NullCashIOImpl::GetTargetThread()
{
    return m_sTargetThread;
}

long NullCashIOImpl::SendXMLCommand(XMLDataWrapper* pData)
{
    delete pData;
    return 1;
}
