// SecurityModuleThread: the thread that owns the security-module board's ports. For now
// only its port record exists, which the external-devices bridge keeps for the ports it
// stands in for; the thread itself is not built yet.
#pragma once

#include "ZelkString.h"

class EventPacket;

class SecurityModuleThread
{
public:
    // One board port: 0 is the system port, 1 to 6 the user ports.
    struct PortConfigurationStruct
    {
        bool IsSystemPort = false;
        bool IsUserPort = false;
        // Unique name of the thread that last initialised the port; "" for none.
        zelkString strOwnerThreadName;
        // Clones of the last init-port and open-port packets, owned by whoever keeps the
        // record (it frees them); null for none.
        EventPacket* pLastInitPortPacket = nullptr;
        EventPacket* pLastOpenPortPacket = nullptr;
    };

    // The board's ports are numbered 0 to this.
    static constexpr int kHighestPort = 6;
};
