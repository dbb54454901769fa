// LinkListenReport: how a comm thread's link stands towards listening (CommThread::GetListenReport),
// in a header of its own so that whoever reports a start-up reads it without the comm thread.
#pragma once

#include <string>

enum class LinkListenState
{
    // Not initialised yet, or its initialisation failed: no handler.
    NOT_INITIALIZED,
    // A client: it listens nowhere.
    CLIENT,
    // A server that has not yet tried to listen.
    STARTING,
    // A server that holds its address.
    LISTENING,
    // A server whose last attempt failed; it tries again each connection cycle.
    CANNOT_LISTEN,
};

struct LinkListenReport
{
    LinkListenState eState = LinkListenState::NOT_INITIALIZED;
    // The handler's address, when it has one (a socket's host name and port).
    bool bHasAddress = false;
    std::string strHost;
    int nPort = 0;
    // Why the last attempt failed, and how many failed in a row (CANNOT_LISTEN).
    std::string strFailure;
    int nFailures = 0;
};
