// SystemsManagementSupport: construction, destruction and raising events.
#include "SystemsManagementSupport.h"

#include "SyncTools.h"
#include "ZelkString.h"

// Holds the optional mutex for exactly the support's lifetime and turns a raised event into one
// Trace line.
SystemsManagementSupport::SystemsManagementSupport(bool bThreadSafe) : m_pThreadGuard(nullptr)
{
    if (bThreadSafe)
        m_pThreadGuard = new ZelkQuor::SyncMutex();
}

SystemsManagementSupport::~SystemsManagementSupport()
{
    delete m_pThreadGuard;
}

void SystemsManagementSupport::SystemEventExt(SystemEventIdEnum EventId, const char* EventSpecificData,
                                              const char* AdditionalInformation, int nSeverity)
{
    // Raising an event must not disturb its caller, so whatever building the name or tracing
    // throws ends here.
    try
    {
        const zelkString strName = EventId.StringOf();
        // Null texts become empty ones, since passing null for %s is undefined.
        Trace("Systems Management Thread not running :: SystemEvent %s(%d) Severity=%d Data=%s Information=%s",
              strName.c_str(), EventId.Value(), nSeverity, EventSpecificData != nullptr ? EventSpecificData : "",
              AdditionalInformation != nullptr ? AdditionalInformation : "");
    }
    catch (...)
    {
    }
}
