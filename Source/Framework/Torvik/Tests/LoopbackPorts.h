// Ports of 127.0.0.1 for tests whose program binds a port it was given (a server comm thread,
// a server started as a process), and for a port held and let go to see a server take it.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <fstream>
#include <random>

// A port of 127.0.0.1 free when asked, below the system's range of ports it gives a socket bound
// to port 0 or a connect: the test's program binds it later, and a port of that range could
// meanwhile go to another test's socket (a client's or a relay's, in a suite run side by side),
// which would leave the program no port. 0 when none is free.
inline int FreeLoopbackPort()
{
    int nEphemeralFirst = 32768;
    std::ifstream range("/proc/sys/net/ipv4/ip_local_port_range");
    if (!(range >> nEphemeralFirst) || nEphemeralFirst <= 11000)
        nEphemeralFirst = 32768;
    const int nLow = 10000;
    std::random_device device;
    const int nStart = nLow + static_cast<int>(device() % static_cast<unsigned>(nEphemeralFirst - nLow));
    for (int nTry = 0; nTry < nEphemeralFirst - nLow; ++nTry)
    {
        const int nPort = nLow + (nStart - nLow + nTry) % (nEphemeralFirst - nLow);
        const int nSocket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = htons(static_cast<uint16_t>(nPort));
        const bool bFree = ::bind(nSocket, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0;
        ::close(nSocket);
        if (bFree)
            return nPort;
    }
    return 0;
}
