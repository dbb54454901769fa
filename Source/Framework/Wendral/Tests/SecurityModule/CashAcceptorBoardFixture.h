// The fixture of the board acceptor tests: the cash device thread with the cash machine, the
// board's coin and note acceptors (the real device classes), the security-module thread,
// its USB link and the simulated board whose acceptors keep a ledger of what they took. The
// cash table answers each status with "UpdateStatus", books each tender ("CashCollected":
// counted in the persisted cash data, then forwarded to the requesting thread, the root) and
// forwards the devices' errors and the machine's status updates to the root, which records
// what it heard. A lane may also have the note recycler handler "Bnr" beside the acceptors, on
// its TCP link to a scripted recycler server.
#pragma once

#include <gtest/gtest.h>
#include <libusb.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <iostream>
#include <map>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "Cash/CashMachineFixture.h"
#include "CashBoardTree.h"
#include "BNRNoteHandler.h"
#include "CashDeviceManager.h"
#include "CommThread.h"
#include "DeviceControlPacket.h"
#include "GenericNoteAcceptor.h"
#include "LinuxUsbThread.h"
#include "NoteRecycler/NoteRecyclerLaneTree.h"
#include "ParmListType.h"
#include "StateDeviceThread.h"
#include "SimSecModCashIOImpl.h"
#include "SimpleEventPacket.h"
#include "StatusDetailType.h"
#include "SystemFactoryConfig.h"
#include "ThesselFactory.h"
#include "TestDevice.h"
#include "ThreadProbe.h"
#include "UsbBoardSim.h"
#include "UsbBoardSimAcceptors.h"
#include "UsbDeviceIds.h"
#include "UsbBoardSimWaits.h"

namespace CashAcceptorBoardTesting
{

using namespace std::chrono_literals;


// The lane's token maps. The test's options have no configuration views, so the devices
// see no currency: the maps carry none.
inline const char* const kBoardTokens =
    "<CashDevices><TokenDefinition>"
    "<TokenMap id='Coins' Type='Coin'>"
    "<Token id='0x21'><Enabled>true</Enabled><Value>25</Value><Display>25c</Display>"
    "<EnableCommand>01</EnableCommand></Token>"
    "<Token id='0x22'><Enabled>true</Enabled><Value>10</Value><Display>10c</Display>"
    "<EnableCommand>02</EnableCommand></Token></TokenMap>"
    "<TokenMap id='Notes' Type='Note'>"
    "<Token id='0x08'><Enabled>true</Enabled><Value>100</Value><Display>$1</Display>"
    "<EnableCommand>01</EnableCommand></Token>"
    "<Token id='0x18'><Enabled>true</Enabled><Value>1000</Value><Display>$10</Display>"
    "<EnableCommand>04</EnableCommand></Token></TokenMap>"
    "</TokenDefinition></CashDevices>";

class CashAcceptorBoardTest : public ThreadTreeTesting::ThreadTreeTest
{
protected:
    void SetUp() override
    {
        ThreadTreeTest::SetUp();
        DeviceLog::Clear();
        UsbBoardSim::Reset();
        UsbBoardSim::SetCashAcceptors(true);
        UsbBoardSim::ShortenWaits(LinuxUsbThread::s_Waits);
        // A board lost during a devices write holds the link for this pause, so it must
        // be short of the tree's stop allowance, as the other waits are.
        LinuxUsbThread::s_Waits.failedWritePause = 50;
    }

    void TearDown() override
    {
        ThreadTreeTest::TearDown();
        FactoryBase::ReleaseFactoryConfigBase();
        if (m_bRecycler)
        {
            CommThread::SetConnectionWaits(CommThread::DEFAULT_CLIENT_PAUSE_MS, CommThread::DEFAULT_CONNECTION_WAIT_MS);
            BNRNoteHandler::ResetSharedStateForTesting();
        }
    }

    // The lane with the two acceptors, their acceptance switched on. Without the board the
    // security module is configured but not available: the simulated cash port serves.
    // bPluggedIn false: the board is used but not plugged in yet; the lane just runs.
    // nRecyclerPort: beside them the note recycler handler, a client of the server on that
    // port (0: none).
    void StartAcceptorLane(bool bBoard = true, bool bPluggedIn = true, int nRecyclerPort = 0)
    {
        SetOption("SecurityModuleAvailable", bBoard ? "Yes" : "No");
        if (bBoard && bPluggedIn)
            UsbBoardSim::Attach(UsbDeviceIds::kBoardVendorId, UsbDeviceIds::kBoardProductId);
        const std::string strHandlers =
            CashBoardTree::AcceptorHandlers() +
            CashBoardTree::Handler("Timer", "CashManager", "ProcessTimerEvent",
                                   {{"TimerId", "STRING"}, {"EventPacket", "EVENTPACKET"}}) +
            CashBoardTree::Handler("Forward", "Utility", "ForwardThreadMessage",
                                   {{"ThreadId", "STRING"}, {"EventPacket", "EVENTPACKET"}, {"AssumeSourceName", "BOOLEAN"}});
        std::string strTriggers = CashBoardTree::StatusUpdate() + CashBoardTree::AcceptorRequest("ENABLE", "EnableAcceptor") +
                                        CashBoardTree::AcceptorRequest("DISABLE", "DisableAcceptor") +
                                        CashBoardTree::AcceptorRequest("STATUS", "RequestDeviceStatus") +
                                        CashBoardTree::Act("QUOR_EVENT_TIMER_TRIGGERED", "Timer",
                                                           {{"TimerId", ""}, {"EventPacket", "*"}}) +
                                        CashBoardTree::Act(DeviceControlPacket::DEVICE_ERROR_PACKET_ID, "Forward",
                                                           {{"ThreadId", "Top"}, {"EventPacket", "*"},
                                                            {"AssumeSourceName", "false"}}) +
                                        CashBoardTree::Act(DeviceControlPacket::DEVICE_STATUS_UPDATE_PACKET_ID, "Forward",
                                                           {{"ThreadId", "Top"}, {"EventPacket", "*"},
                                                            {"AssumeSourceName", "false"}});
        // A tender is counted in the persisted data, then handed to the root.
        const std::string strForward =
            "<ActionItem Index=\"3\"><ActionRef>Forward</ActionRef><ActionData><Data Name=\"ThreadId\"><Value>Top"
            "</Value></Data><Data Name=\"EventPacket\" SourceType=\"STATEEVENTPACKET\"></Data>"
            "<Data Name=\"AssumeSourceName\"><Value>false</Value></Data></ActionData></ActionItem>";
        CashBoardTree::Members members = CashBoardTree::AcceptorMembers();
        std::string strRecyclerLink;
        if (nRecyclerPort != 0)
        {
            m_bRecycler = true;
            BNRNoteHandler::ResetSharedStateForTesting();
            CommThread::SetConnectionWaits(20, 200);
            CommThread::ResetFirstConnectionCycle();
            members.strEntries +=
                CashBoardTree::Entry("BnrEntry", "WendralFactory", "GetNewBNRNoteHandler", std::to_string(nRecyclerPort));
            members.strClasses += "<Class><ClassName>Bnr</ClassName><ClassFactoryName>BnrEntry</ClassFactoryName>"
                                  "<FactoryLoaderName></FactoryLoaderName></Class>";
            strTriggers += CashBoardTree::PassOn("QUOR_COMM_CONNECTED") + CashBoardTree::PassOn("QUOR_COMM_DISCONNECTED");
            strRecyclerLink = CashBoardTree::Child("BnrLink", "..\\Bin\\torvik.dll", "CreateNewCommThread", "CommConfig", "Comm");
        }
        std::map<std::string, std::string> texts = CashBoardTree::CashTexts(
            {CashBoardTree::kTenderTrigger}, members, "", strHandlers, strTriggers,
            {{CashBoardTree::kTenderTrigger, strForward}});
        texts["CashDevices"] = kBoardTokens;
        texts["LoadConfig"] = "<LoadConfig><ThreadChildList UniqueName=\"Top\">" +
                              CashBoardTree::CashThreads("..\\Bin\\") + "</ThreadChildList>" +
                              CashBoardTree::CashLists("..\\Bin\\", strRecyclerLink) + "</LoadConfig>";
        if (nRecyclerPort != 0)
            texts["CommConfig"] = "<CommConfig>" + NoteRecyclerTesting::RecyclerCommEntry(nRecyclerPort) + "</CommConfig>";
        std::string strFactories = CashTesting::CashFactoryConfigText();
        strFactories.insert(strFactories.rfind("</FactoryConfig>"),
                            "<Factory name=\"QuessaFactory\"><LibraryPath>..\\Bin\\quessa.dll</LibraryPath>"
                            "<ComponentClassFactory>CreateNewQuessaFactory</ComponentClassFactory></Factory>");
        texts["FactoryConfig"] = strFactories;
        std::map<std::string, std::vector<std::string>> configs;
        for (const auto& text : texts)
        {
            WriteFile(m_root / "Config" / (text.first + ".xml"), text.second);
            configs[text.first] = {"..\\Config\\" + text.first + ".xml"};
        }
        WriteFile(m_root / "Config" / "PersistedCashData.xml", "<PersistedCashData/>");
        StructuralConfigLoader::SetConfigLoader(new ThreadTreeTesting::FileConfigLoader(configs));
        SystemFactoryConfig* pMap = new SystemFactoryConfig();
        ASSERT_TRUE(pMap->Initialize("FactoryConfig"));
        FactoryBase::SetFactoryConfigBase(pMap);
        RunAcceptorLane(bBoard && bPluggedIn);
    }

    // Starts the tree (again) and, on the board, switches acceptance on.
    void RunAcceptorLane(bool bBoard = true)
    {
        const size_t nCommandsBefore = UsbBoardSim::CashCommands().size();
        ASSERT_NE(nullptr, StartTreeAndWait());
        RecordingThread* pTop = dynamic_cast<RecordingThread*>(m_pRoot);
        ASSERT_NE(nullptr, pTop);
        pTop->SetOnEvent([this](RecordingThread&, EventPacket& packet) {
            const std::string strId = packet.GetPacketID().c_str();
            RecordReport(strId, packet);
            // A note named by a module that stopped answering is accounted for by what
            // follows once it answers.
            if (packet.GetCustomPropertyValue("ErrorKey") == "NOT_ANSWERING")
                return;
            const std::string strDisplay =
                packet.GetCustomPropertyValue(strId == DeviceControlPacket::DEVICE_ERROR_PACKET_ID ? "NoteDisplay"
                                                                                                  : "Display")
                    .c_str();
            if (strDisplay.empty())
                return;
            std::lock_guard<std::mutex> lock(m_tenderLock);
            m_vAccounted.push_back(strDisplay);
            if (strId != DeviceControlPacket::DEVICE_ERROR_PACKET_ID)
            {
                m_vTenders.push_back(strDisplay);
                if (packet.GetCustomPropertyValue("CashDataSaved") == "false")
                    m_vUnsaved.push_back(strDisplay);
                return;
            }
            DeviceControlPacket* pError = dynamic_cast<DeviceControlPacket*>(&packet);
            m_vTold.push_back({pError != nullptr ? pError->GetDeviceName().c_str() : "", strDisplay,
                               packet.GetCustomPropertyValue("NoteAmount").c_str()});
        });
        m_pCash = dynamic_cast<StateDeviceThread*>(m_pRoot->FindDecendentThreadByUniqueName("Cash"));
        ASSERT_NE(nullptr, m_pCash);
        if (!bBoard)
            return;
        ASSERT_TRUE(UsbBoardSim::WaitForCashPortOpen(10s));
        // The port notice reaches the devices before their commands can go out.
        CashDeviceManager* pManager = dynamic_cast<CashDeviceManager*>(m_pCash->GetDeviceImpl());
        ASSERT_NE(nullptr, pManager);
        ASSERT_TRUE(ThreadTestSupport::WaitOnThread(
            m_pCash,
            [&] {
                CashDevice* pNote = pManager->GetDevicePtrByName("NoteIn");
                return pNote != nullptr && !pNote->GetHardwarePortOffline();
            },
            10s));
        ASSERT_TRUE(WaitStartCheck(nCommandsBefore));
        const size_t nAcks = UsbBoardSim::CashAcks().size();
        const size_t nHeard = AcceptorAnswers().size();
        Post("ENABLE");
        ASSERT_TRUE(UsbBoardSim::WaitForCashAcks(nAcks + 2, 10s));
        ASSERT_TRUE(UsbBoardSim::CoinAcceptorEnabled() && UsbBoardSim::NoteEnableMask() == 0x85);
        // The root hears the acceptors enabled after the save the acknowledgements went out
        // with: the board may have them first.
        ASSERT_TRUE(ThreadTestSupport::WaitUntil(
            [&] {
                const std::vector<AcceptorsHeard> vHeard = AcceptorAnswers();
                return std::any_of(vHeard.begin() + static_cast<std::ptrdiff_t>(nHeard), vHeard.end(),
                                   [](const AcceptorsHeard& heard) { return heard.strCommand == "CashAcceptorsEnabled"; });
            },
            10s));
    }

    // The lane's check of its acceptors at the port's first connection: each asked for its
    // status, then disabled, every reply acknowledged (the commands counted from the board's
    // first sent since nCommandsBefore).
    static bool WaitStartCheck(size_t nCommandsBefore = 0)
    {
        return ThreadTestSupport::WaitUntil(
            [&] {
                const std::vector<std::vector<uint8_t>> vCommands = UsbBoardSim::CashCommands();
                const auto sent = [&](const std::vector<uint8_t>& command) {
                    return std::find(vCommands.begin() + static_cast<std::ptrdiff_t>(std::min(nCommandsBefore, vCommands.size())),
                                     vCommands.end(), command) != vCommands.end();
                };
                return sent({'C', '3'}) && sent({'B', '2', 0x80}) && UsbBoardSim::CashUnacked() == 0;
            },
            10s);
    }

    void RecordReport(const std::string& strId, EventPacket& packet)
    {
        DeviceControlPacket* pControl = dynamic_cast<DeviceControlPacket*>(&packet);
        if (pControl == nullptr)
            return;
        if (strId == DeviceControlPacket::DEVICE_STATUS_UPDATE_PACKET_ID)
        {
            AcceptorsHeard heard{pControl->GetCommand().c_str(), UsbBoardSim::NoteEnableMask(),
                                 UsbBoardSim::CoinAcceptorEnabled()};
            std::lock_guard<std::mutex> lock(m_tenderLock);
            m_vAnswers.push_back(heard);
        }
        else if (strId == DeviceControlPacket::DEVICE_ERROR_PACKET_ID)
        {
            ErrorHeard heard{pControl->GetDeviceName().c_str(), packet.GetCustomPropertyValue("ERROR_EVENT").c_str(),
                             packet.GetCustomPropertyValue("ErrorKey").c_str(),
                             packet.GetCustomPropertyValue("NoteDisplay").c_str(),
                             packet.GetCustomPropertyValue("NoteAmount").c_str()};
            std::lock_guard<std::mutex> lock(m_tenderLock);
            m_vErrors.push_back(heard);
        }
    }

    void Post(const char* szTrigger)
    {
        EventPacket* pPacket = ThesselFactory::GetThesselFactory()->GetNewSimpleEventPacket();
        pPacket->SetPacketID(szTrigger);
        pPacket->SetSourceName("Test");
        m_pCash->PostMessage(pPacket, false);
    }

    std::vector<std::string> Tenders()
    {
        std::lock_guard<std::mutex> lock(m_tenderLock);
        return m_vTenders;
    }
    // A note the root was told of instead of a tender: the device, the note's display and amount.
    struct Told
    {
        std::string strDevice;
        std::string strDisplay;
        std::string strAmount;
    };
    // The tenders passed on though their booking could not be saved.
    std::vector<std::string> Unsaved()
    {
        std::lock_guard<std::mutex> lock(m_tenderLock);
        return m_vUnsaved;
    }
    std::vector<Told> ToldOf()
    {
        std::lock_guard<std::mutex> lock(m_tenderLock);
        return m_vTold;
    }
    // The notes tendered or told of, in the order the root heard them.
    std::vector<std::string> Accounted()
    {
        std::lock_guard<std::mutex> lock(m_tenderLock);
        return m_vAccounted;
    }
    bool WaitForTenders(size_t nCount)
    {
        return ThreadTestSupport::WaitUntil([&] { return Tenders().size() >= nCount; }, 10s);
    }

    // The displays of what the board took, in the order taken.
    static std::vector<std::string> Taken()
    {
        static const std::map<std::pair<char, int>, std::string> kDisplays{
            {{'C', 0x21}, "25c"}, {{'C', 0x22}, "10c"}, {{'B', 0x08}, "$1"}, {{'B', 0x18}, "$10"}};
        std::vector<std::string> vTaken;
        for (const UsbBoardSim::AcceptorLedgerEntry& entry : UsbBoardSim::AcceptorLedger())
        {
            if (!entry.bTaken)
                continue;
            auto it = kDisplays.find({entry.cDevice, entry.uCode});
            vTaken.push_back(it != kDisplays.end() ? it->second : "?");
        }
        return vTaken;
    }

    std::string PersistedFile()
    {
        std::ifstream file((m_root / "Config" / "PersistedCashData.xml").string());
        std::stringstream text;
        text << file.rdbuf();
        return text.str();
    }
    std::string PersistedCount()
    {
        const std::string strFile = PersistedFile();
        const std::string strTag = std::string("<") + CashBoardTree::kTenderTrigger + ">";
        const size_t nAt = strFile.find(strTag);
        if (nAt == std::string::npos)
            return "";
        const size_t nFrom = nAt + strTag.size();
        return strFile.substr(nFrom, strFile.find('<', nFrom) - nFrom);
    }

    CashDeviceManager* Manager() { return dynamic_cast<CashDeviceManager*>(m_pCash->GetDeviceImpl()); }
    // The board pulled; back once the cash thread has heard that its port is gone.
    void Unplug()
    {
        UsbBoardSim::Detach(UsbDeviceIds::kBoardProductId);
        ASSERT_TRUE(ThreadTestSupport::WaitOnThread(
            m_pCash,
            [&] {
                CashDevice* pNote = Manager()->GetDevicePtrByName("NoteIn");
                return pNote != nullptr && pNote->GetHardwarePortOffline();
            },
            20s));
    }
    // Whether the machine forces cash maintenance, read on the cash thread; bClear clears it.
    bool ForcedMaintenance(bool bClear = false)
    {
        bool bForced = false;
        EXPECT_TRUE(ThreadTestSupport::RunOnThread(m_pCash, [&] {
            bForced = Manager()->GetForceCashMaint();
            if (bClear)
                Manager()->SetForceCashMaint(false);
        }));
        return bForced;
    }

    // What the machine told of its acceptors' asks ("CashAcceptorsEnabled", ...), with the
    // board's acceptors as they stood when the root heard it.
    struct AcceptorsHeard
    {
        std::string strCommand;
        uint8_t uNoteMask;
        bool bCoinEnabled;
    };
    std::vector<AcceptorsHeard> AcceptorAnswers()
    {
        std::lock_guard<std::mutex> lock(m_tenderLock);
        return m_vAnswers;
    }
    // Every device error the root heard, with its event, key and note.
    struct ErrorHeard
    {
        std::string strDevice;
        std::string strEvent;
        std::string strKey;
        std::string strDisplay;
        std::string strAmount;
    };
    std::vector<ErrorHeard> ErrorsHeard()
    {
        std::lock_guard<std::mutex> lock(m_tenderLock);
        return m_vErrors;
    }
    // The errors of that key heard from the nFrom-th on.
    std::vector<ErrorHeard> ErrorsHeard(const std::string& strKey, size_t nFrom)
    {
        std::vector<ErrorHeard> vFound;
        const std::vector<ErrorHeard> vAll = ErrorsHeard();
        for (size_t n = nFrom; n < vAll.size(); ++n)
            if (vAll[n].strKey == strKey)
                vFound.push_back(vAll[n]);
        return vFound;
    }
    // Both acceptors' watch bounds, set on the cash thread.
    void SetReplyBounds(const CashDevice::AcceptorReplyBounds& bounds)
    {
        ASSERT_TRUE(ThreadTestSupport::RunOnThread(m_pCash, [&] {
            for (const char* szName : {"CoinIn", "NoteIn"})
                Manager()->GetDevicePtrByName(szName)->SetAcceptorReplyBounds(bounds);
        }));
    }

    StateDeviceThread* m_pCash = nullptr;
    bool m_bRecycler = false;
    std::mutex m_tenderLock;
    std::vector<AcceptorsHeard> m_vAnswers;
    std::vector<ErrorHeard> m_vErrors;
    std::vector<std::string> m_vTenders;
    std::vector<std::string> m_vUnsaved;
    std::vector<Told> m_vTold;
    std::vector<std::string> m_vAccounted;
};

} // namespace CashAcceptorBoardTesting
