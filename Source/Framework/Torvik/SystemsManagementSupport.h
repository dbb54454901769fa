// SystemsManagementSupport: the systems-management front end that every framework object
// owns. It is created and deleted with its owner; the events it will post towards the
// remote management agent come with the systems-management thread.
#pragma once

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

private:
    SystemsManagementSupport(const SystemsManagementSupport&) = delete;
    SystemsManagementSupport& operator=(const SystemsManagementSupport&) = delete;

    // Owned; null unless built thread-safe.
    ZelkQuor::SyncMutex* m_pThreadGuard;
};
