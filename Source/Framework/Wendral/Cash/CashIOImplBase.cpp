/*
 * Gives a cash transport its capture support and the fallback behaviour of its optional
 * operations. The plain and XML variants end in the virtual SendDeviceCommand and SendXMLCommand,
 * so a transport overriding those serves the variants too. Logging and naming share one capture
 * support pointer, which may stay null.
 */
#include "CashIOImplBase.h"

#include <cstdarg>

#include "CaldenEnums.h"
#include "CaptureSupport.h"
#include "FactoryBase.h"
#include "ThreadCancel.h"
#include "TorvikFactory.h"
#include "XMLDataWrapper.h"

CashIOImplBase::CashIOImplBase() : m_pCaptureSupport(nullptr)
{
    // Without a factory the pointer stays null and the transport still works, only unlogged.
    if (TorvikFactory* pFactory = FactoryBase::LoadFactory<TorvikFactory>("TorvikFactory"))
        m_pCaptureSupport = pFactory->CreateNewCaptureSupport(true);
}

CashIOImplBase::~CashIOImplBase()
{
    // Derived destructors have already run by now, so they can still log.
    delete m_pCaptureSupport;
}

void CashIOImplBase::SetDuplicatesAllowed(bool) {}

long CashIOImplBase::SendDeviceCommandWithExtraInfo(char cCommand, unsigned char* pData, int nLength, ParameterList*)
{
    return SendDeviceCommand(cCommand, pData, nLength);
}

long CashIOImplBase::PollDeviceCommand(char cCommand, unsigned char* pData, int nLength, bool, bool, long, long)
{
    return SendDeviceCommand(cCommand, pData, nLength);
}

long CashIOImplBase::SendXMLCommand(XMLDataWrapper* pData)
{
    // Every send takes its document; one that is not sent is freed here.
    delete pData;
    return 0;
}

long CashIOImplBase::SendXMLCommandOnConnection(XMLDataWrapper* pData, const zelkString&)
{
    // Ownership of pData passes on with the call; it must not be touched afterwards.
    return SendXMLCommand(pData);
}

void CashIOImplBase::SetCaptureName(const zelkString& sName)
{
    try
    {
        if (m_pCaptureSupport == nullptr)
            return;
        m_pCaptureSupport->SetSubSystemName("CashDevices");
        const zelkString sClass = sName == "CashIOImplBase" ? sName : zelkString(zelkString("CashIOImplBase.") + sName);
        m_pCaptureSupport->SetClassName(sClass.c_str());
        m_pCaptureSupport->SetUniqueName(sName.c_str());
    }
    catch (...)
    {
        // With glibc, catch (...) also catches a cancelled thread's unwinding, which must not be
        // swallowed.
        ThreadCancel::PassOn();
    }
}

void CashIOImplBase::Log(int nLevel, unsigned int nLine, const char* szFormat, ...)
{
    if (m_pCaptureSupport == nullptr)
        return;
    va_list args;
    va_start(args, szFormat);
    zelkString strText;
    strText.FormatWithArgumentList(szFormat, args);
    va_end(args);
    // The finished text goes through "%s", so a percent sign in it is not read as a format again.
    m_pCaptureSupport->CaptureExt(static_cast<CaptureLevelType::ContainedValues>(nLevel), 0, __FILE__, nLine, "%s",
                                  strText.c_str());
}
