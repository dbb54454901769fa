// LoadTreeStatus: what a host tells its operator about a started tree of the load tree: the
// unique names of its threads, how its server links stand towards listening, whether its
// boards are connected and how long its object manager lets a shut-down wait. The loader
// makes it (FrameworkLoader::GetLoadTreeStatus), looking the threads up once; the links' and
// boards' states are read again at each call.
//
// Threads: made on the host's thread after StartFramework; read from any thread, but only
// until StopFramework begins, which deletes the threads the status looks at.
#pragma once

#include <string>
#include <vector>

#include "LinkListenReport.h"

class CommThread;
class LinuxUsbThread;
class ThreadBase;

class LoadTreeStatus
{
public:
    struct Link
    {
        std::string strName;
        LinkListenReport listen;
    };
    struct Board
    {
        std::string strName;
        bool bConnected = false;
    };

    // The tree below pRoot, pRoot included; an empty status for null. pRoot stays the
    // loader's.
    explicit LoadTreeStatus(ThreadBase* pRoot);

    // The unique names of the tree's threads, each parent before its children.
    const std::vector<std::string>& ThreadNames() const { return m_threadNames; }
    // The comm threads of the tree, in the same order, with their listen reports as they are now.
    std::vector<Link> Links() const;
    // The USB links of the tree, in the same order: whether each one's board is connected now.
    std::vector<Board> Boards() const;
    // How long the tree's object manager (the first, parents first) waits after the first
    // request to shut down before the framework stops (ms); 0 for a tree without one.
    unsigned long ShutdownDelayMs() const { return m_nShutdownDelayMs; }
    // How long a server link that cannot listen waits before it tries again (ms): the
    // connection wait of every comm thread of the process.
    static int LinkRetryMs();

private:
    void Walk(ThreadBase* pThread);

    template <class T> struct Named
    {
        T* pThread;
        std::string strName;
    };

    std::vector<std::string> m_threadNames;
    std::vector<Named<CommThread>> m_links;
    std::vector<Named<LinuxUsbThread>> m_boards;
    bool m_bHasManager = false;
    unsigned long m_nShutdownDelayMs = 0;
};
