#include "BnrInterfaceRig.h"

#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>
#include <stdexcept>

#include <sys/stat.h>

#include "carvell.h"

namespace CarvellTesting
{

namespace
{

std::mutex g_interfaceReportsLock;
std::vector<std::pair<ControlMessageType, std::string>> g_interfaceReports;

ino_t FileIdentity(const std::string& strPath)
{
    struct stat st;
    return ::stat(strPath.c_str(), &st) == 0 ? st.st_ino : 0;
}

int RecordInterfaceReport(ControlMessagePacket* pPacket)
{
    std::lock_guard<std::mutex> lock(g_interfaceReportsLock);
    g_interfaceReports.emplace_back(pPacket->eMessageType, *pPacket->pMessageText);
    return 0;
}

} // namespace

ControlMessagePacketPtr InterfacePacket(ControlMessageType eType, const std::string& strText)
{
    return ControlMessagePacketPtr(NewControlMessagePacket(eType, strText.c_str()));
}

InterfaceRig::InterfaceRig(const std::string& strProperties, bool bWithSimulator)
    : m_folder(m_tree), m_journal(m_tree.Path("Config"))
{
    ::setenv("CARVELL_TEST_TIME_SCALE", std::to_string(TEST_TIME_SCALE).c_str(), 1);
    ::setenv("BNRSIM_SOCKET", m_tree.Path("bnr.sock").c_str(), 1);
    std::strcpy(gConfiguredPlixLocalCurrency, "USD");
    // The level that writes the lock traces, as the server's start-up reads it: the tests
    // see the interface thread's wake-ups by them.
    WriteFile(m_tree.Path("Config/carvellConfig.ini"), "[Logging]\nDefault=LogFine\n" + strProperties);
    gbLogMutexLocks = true;
    if (bWithSimulator)
    {
        m_pSimulator.reset(new BnrSimulator(m_tree.Path("bnr.sock")));
        if (!m_pSimulator->Start())
            throw std::runtime_error("the simulator cannot listen");
    }
    std::lock_guard<std::mutex> lock(g_interfaceReportsLock);
    g_interfaceReports.clear();
}

InterfaceRig::~InterfaceRig()
{
    if (m_bQuiet)
        bnr_Close();
    else if (m_pInterface && !Stop())
        m_pInterface.release(); // its thread still runs: the object must stay
}

BnrInterface& InterfaceRig::Start(unsigned long ulCallbackGuardWaitMs)
{
    m_pInterface.reset(new BnrInterface(RecordInterfaceReport, m_journal, ulCallbackGuardWaitMs));
    return *m_pInterface;
}

BnrInterface& InterfaceRig::StartOpened(unsigned long ulCallbackGuardWaitMs)
{
    BnrInterface& bnr = Start(ulCallbackGuardWaitMs);
    if (!WaitFor([this] { return Property("Status", "Status") == "Running"; }, std::chrono::milliseconds(30000)))
        throw std::runtime_error("the interface thread did not start up");
    return bnr;
}

BnrInterface& InterfaceRig::StartQuiet(unsigned long ulCallbackGuardWaitMs)
{
    BnrInterface& bnr = StartOpened(ulCallbackGuardWaitMs);
    if (!Stop())
        throw std::runtime_error("the interface thread did not end");
    BnrCtlL32_init();
    if (m_pSimulator && bnr_Open(BnrInterface::operationCompleteOccured, BnrInterface::statusOccured,
                                 BnrInterface::intermediateOccured) != 0)
        throw std::runtime_error("the recycler cannot be opened again");
    if (m_pSimulator)
        m_pSimulator->ClearJournal();
    ClearReports();
    m_bQuiet = true;
    return bnr;
}

void InterfaceRig::RestartJournal()
{
    // A new object in the old one's place: the interface object's reference names it.
    m_journal.~NoteJournal();
    new (&m_journal) NoteJournal(m_tree.Path("Config"));
}

bool InterfaceRig::Stop()
{
    BnrInterface::AddInterfaceMessageAndSetEvent(
        InterfacePacket(CMT_REQUEST_SHUTDOWN, "<BNRCommand><Command>ShutdownInterface</Command></BNRCommand>").get());
    return WaitFor([] { return BnrInterface::m_bBnrInterfaceThreadExited.load(); }, std::chrono::milliseconds(30000));
}

bool InterfaceRig::WaitForLog(const std::string& strText, std::chrono::milliseconds timeout) const
{
    return WaitFor([&] { return Log().find(strText) != std::string::npos; }, timeout);
}

std::string InterfaceRig::Log() const
{
    // The lines until a rotation are counted per process, not per tree: with several tests
    // in one process the log rotates in the middle of one. Every generation, oldest first,
    // keeps an offset taken before the rotation pointing at the same text; a read that a
    // rotation crossed is read again.
    const std::string strNewest = m_tree.Path("Capture/BnrInterface.0");
    for (;;)
    {
        const ino_t before = FileIdentity(strNewest);
        std::string strLog;
        for (int n = 10; n > 0; --n)
            strLog += ReadFile(m_tree.Path("Capture/BnrInterface." + std::to_string(n)));
        strLog += ReadFile(strNewest);
        if (FileIdentity(strNewest) == before)
            return strLog;
    }
}

std::string InterfaceRig::HardwareErrorHistory() const
{
    return ReadFile(m_tree.Path("Version/HardwareErrorHistoryArchive.log"));
}

bool InterfaceRig::HasFailureRecord(const std::string& strText) const
{
    for (int n = 0; n < 10; ++n)
    {
        if (Property("Status", ("LastInterfaceError_" + std::to_string(n)).c_str()) == strText)
            return true;
    }
    return false;
}

std::string InterfaceRig::Property(const char* szSection, const char* szKey) const
{
    zelkString strValue;
    GetPropertiesFileValue(szKey, strValue, "", szSection);
    return strValue;
}

void InterfaceRig::ClearReports()
{
    std::lock_guard<std::mutex> lock(g_interfaceReportsLock);
    g_interfaceReports.clear();
}

std::vector<std::pair<ControlMessageType, std::string>> InterfaceRig::Reports()
{
    std::lock_guard<std::mutex> lock(g_interfaceReportsLock);
    return g_interfaceReports;
}

} // namespace CarvellTesting
