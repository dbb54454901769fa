// LoadTreeStatus: one walk of the tree at construction; the states are read live.
#include "LoadTreeStatus.h"

#include "CommThread.h"
#include "LinuxUsbThread.h"
#include "ObjectManagerThread.h"
#include "ThreadBase.h"

LoadTreeStatus::LoadTreeStatus(ThreadBase* pRoot)
{
    Walk(pRoot);
}

void LoadTreeStatus::Walk(ThreadBase* pThread)
{
    if (pThread == nullptr)
        return;
    const std::string strName = pThread->GetUniqueName().c_str();
    m_threadNames.push_back(strName);
    if (CommThread* pLink = dynamic_cast<CommThread*>(pThread))
        m_links.push_back({pLink, strName});
    if (LinuxUsbThread* pBoard = dynamic_cast<LinuxUsbThread*>(pThread))
        m_boards.push_back({pBoard, strName});
    ObjectManagerThread* pManager = dynamic_cast<ObjectManagerThread*>(pThread);
    if (pManager != nullptr && !m_bHasManager)
    {
        m_bHasManager = true;
        m_nShutdownDelayMs = pManager->GetShutdownDelay();
    }
    for (ThreadBase* pChild : pThread->GetListOfChildThreads(""))
        Walk(pChild);
}

std::vector<LoadTreeStatus::Link> LoadTreeStatus::Links() const
{
    std::vector<Link> links;
    for (const Named<CommThread>& link : m_links)
        links.push_back({link.strName, link.pThread->GetListenReport()});
    return links;
}

std::vector<LoadTreeStatus::Board> LoadTreeStatus::Boards() const
{
    std::vector<Board> boards;
    for (const Named<LinuxUsbThread>& board : m_boards)
        boards.push_back({board.strName, board.pThread->BoardConnected()});
    return boards;
}

int LoadTreeStatus::LinkRetryMs()
{
    return CommThread::GetConnectionWait();
}
