// SystemsManagementSupport: the systems-management front end that every framework object
// owns. It is created and deleted with its owner; the events it will post towards the
// remote management agent come with the systems-management thread.
//
// Until that thread exists, a raised event is written through Trace as one line with its
// id name and number, severity, event data and additional information. Any thread.
#pragma once

#include "CaldenEnums.h"

namespace ZelkQuor
{
class SyncMutex;
} // namespace ZelkQuor

class SystemsManagementSupport
{
public:
    // bThreadSafe gives the support its own recursive guard.
    explicit SystemsManagementSupport(bool bThreadSafe);
    virtual ~SystemsManagementSupport();

    // Raises one system event. The texts are carried as they stand, never used as a
    // format; null counts as empty.
    virtual void SystemEventExt(SystemEventIdEnum EventId, const char* EventSpecificData,
                                const char* AdditionalInformation, int nSeverity);

private:
    SystemsManagementSupport(const SystemsManagementSupport&) = delete;
    SystemsManagementSupport& operator=(const SystemsManagementSupport&) = delete;

    // Owned; null unless built thread-safe.
    ZelkQuor::SyncMutex* m_pThreadGuard;
};
