// The board's coin and note acceptors on an unstarted cash thread: status replies in,
// what they set, what "UpdateStatus" tenders or refuses, the commands they put on the
// cash port, their timers; and the simulated cash port's canned replies. The thread
// records the commands (what the cash-port transport hands to its children), the timers
// and what the devices post to themselves; the devices' currency, accounting entries and
// device events are recorded by a thin probe around the real device class.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdarg>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "CapturedOutput.h"
#include "CashMachineFixture.h"
#include "DeviceControlPacket.h"
#include "DevicePacket.h"
#include "DeviceStatusListType.h"
#include "GenericCoinAcceptor.h"
#include "GenericNoteAcceptor.h"
#include "ParameterList.h"
#include "SimpleEventPacket.h"
#include "SimSecModCashIOImpl.h"
#include "StatusDetailType.h"
#include "ThesselFactory.h"

namespace
{

using CashTesting::CashMachineTest;

// Coin 0x21 enabled, 0x22 disabled; notes 0x08 and 0x18 enabled, 0x10 disabled; in "EUR"
// every note is disabled.
const char* const kAcceptorDevices =
    "<CashDevices><TokenDefinition>"
    "<TokenMap id='USCoins' Type='Coin' Currency='USD'>"
    "<Token id='0x21'><Enabled>true</Enabled><Value>25</Value><Display>25c</Display>"
    "<EnableCommand>01</EnableCommand></Token>"
    "<Token id='0x22'><Enabled>false</Enabled><Value>10</Value><Display>10c</Display>"
    "<EnableCommand>02</EnableCommand></Token></TokenMap>"
    "<TokenMap id='USNotes' Type='Note' Currency='USD'>"
    "<Token id='0x08'><Enabled>true</Enabled><Value>100</Value><Display>$1</Display>"
    "<EnableCommand>01</EnableCommand></Token>"
    "<Token id='0x10'><Enabled>false</Enabled><Value>500</Value><Display>$5</Display>"
    "<EnableCommand>02</EnableCommand></Token>"
    "<Token id='0x18'><Enabled>true</Enabled><Value>1000</Value><Display>$10</Display>"
    "<EnableCommand>04</EnableCommand></Token>"
    "<Token id='0xB8'><Enabled>true</Enabled><Value>9900</Value><Display>$99</Display>"
    "<EnableCommand>40</EnableCommand></Token></TokenMap>"
    "<TokenMap id='EUNotes' Type='Note' Currency='EUR'>"
    "<Token id='0x08'><Enabled>false</Enabled><Value>500</Value><Display>5E</Display>"
    "<EnableCommand>01</EnableCommand></Token></TokenMap>"
    "</TokenDefinition></CashDevices>";

// The cash thread, never started: commands, timers and own posts are kept.
class AcceptorThread : public CashTesting::WorkerListThread
{
public:
    void SendMessageToChild(const char*, EventPacket* pPacket) override
    {
        std::unique_ptr<EventPacket> pOwned(pPacket);
        DevicePacket* pDevice = dynamic_cast<DevicePacket*>(pPacket);
        if (pDevice == nullptr)
            return;
        const DevicePacket::DataMsgStr* pMsg = pDevice->GetContainedData();
        std::string strCommand(reinterpret_cast<const char*>(pMsg->DeviceData), 2);
        for (int nIndex = 2; nIndex < pMsg->DataLength; ++nIndex)
        {
            char szByte[4];
            std::snprintf(szByte, sizeof(szByte), " %02X", pMsg->DeviceData[nIndex]);
            strCommand += szByte;
        }
        m_vCommands.push_back(strCommand);
    }
    void SendMessageToSelf(EventPacket* pPacket, bool) override { m_vSelf.emplace_back(pPacket); }
    void TimerControl(TimerOption eOption, unsigned int nType, unsigned long ulLength, unsigned long,
                      long) override
    {
        m_vTimers.push_back((eOption == SET_TIMER ? "SET " : "KILL ") + std::to_string(nType) +
                            (eOption == SET_TIMER ? " " + std::to_string(ulLength) : std::string()));
    }

    // The commands of the packets posted to self, in order (one entry per packet).
    std::vector<std::string> SelfCommands()
    {
        std::vector<std::string> vCommands;
        for (const auto& pPacket : m_vSelf)
            if (DeviceControlPacket* pControl = dynamic_cast<DeviceControlPacket*>(pPacket.get()))
                vCommands.push_back(std::string(pControl->GetCommand()));
        return vCommands;
    }
    // The tenders posted: "amount display".
    std::vector<std::string> Tenders()
    {
        std::vector<std::string> vTenders;
        for (const auto& pPacket : m_vSelf)
            if (DeviceControlPacket* pControl = dynamic_cast<DeviceControlPacket*>(pPacket.get()))
                if (pControl->GetCommand() == "CashCollected")
                    vTenders.push_back(std::string(pControl->GetCustomPropertyValue("Amount")) + " " +
                                       std::string(pControl->GetCustomPropertyValue("Display")));
        return vTenders;
    }
    void Clear()
    {
        m_vCommands.clear();
        m_vSelf.clear();
        m_vTimers.clear();
    }

    std::vector<std::string> m_vCommands;
    std::vector<std::unique_ptr<EventPacket>> m_vSelf;
    std::vector<std::string> m_vTimers;
};

// The real device with its transport on the cash port, its currency set by the test and
// its accounting entries and device events kept.
template <class Device>
class AcceptorProbe : public Device
{
public:
    AcceptorProbe(DeviceThreadBase* pThread, const char* szName) : Device(pThread, "Tests", szName)
    {
        this->SetLogicalName(szName);
    }
    void InitializeSupportObjects(const char*) override { Device::InitializeSupportObjects("GetNewSecModCashIOImpl"); }
    void AddCashAccountingLog(CashAccountinglogEntryEnum eType, const char* szParm1, const char* szParm2,
                              const char* szParm3, const char*, const char*) override
    {
        m_vAccounting.push_back(std::string(eType.StringOf()) + " " + Text(szParm1) + "|" + Text(szParm2) + "|" +
                                Text(szParm3));
    }
    void LogDeviceEvent(zelkString, DeviceCondition cond, const char* szFormat, ...) override
    {
        va_list args;
        va_start(args, szFormat);
        zelkString sText;
        sText.FormatWithArgumentList(szFormat, args);
        va_end(args);
        m_vEvents.push_back(std::to_string(static_cast<int>(cond)) + " " + std::string(sText));
    }
    using Device::LogDeviceEvent;
    std::vector<std::string> Errors()
    {
        std::vector<std::string> vKeys;
        DeviceStatusListType* pList = this->GetDeviceErrorList();
        for (int nIndex = 0; nIndex < pList->GetStatusDetailLength(); ++nIndex)
            vKeys.push_back(std::string(pList->GetStatusDetail(nIndex)->GetStatus()));
        return vKeys;
    }

    std::string m_strCurrency = "USD";
    std::vector<std::string> m_vAccounting;
    std::vector<std::string> m_vEvents;

protected:
    zelkString CashOption(const char* szName) override
    {
        return std::string(szName) == "CashDeviceCurrency" ? zelkString(m_strCurrency.c_str())
                                                           : Device::CashOption(szName);
    }

private:
    static std::string Text(const char* szText) { return szText != nullptr ? szText : "-"; }
};

using CoinProbe = AcceptorProbe<GenericCoinAcceptor>;
using NoteProbe = AcceptorProbe<GenericNoteAcceptor>;

class CashAcceptorTest : public CashMachineTest
{
protected:
    void SetUp() override
    {
        CashMachineTest::SetUp();
        WriteFile(m_root / "Config" / "CashDevices.xml", kAcceptorDevices);
        std::map<std::string, std::vector<std::string>> configs;
        configs["FactoryConfig"] = {"..\\Config\\CashFactoryConfig.xml"};
        configs["CashDevices"] = {"..\\Config\\CashDevices.xml"};
        StructuralConfigLoader::SetConfigLoader(new ThreadTreeTesting::FileConfigLoader(configs));
        m_pAcceptorThread = new AcceptorThread();
        m_pThread.reset(m_pAcceptorThread);
    }

    void TearDown() override
    {
        m_pCoin.reset();
        m_pNote.reset();
        CashMachineTest::TearDown();
    }

    // The machine with a coin and a note acceptor, gathered and initialised, the port
    // online; nothing recorded yet.
    void Acceptors(const char* szCurrency = "USD")
    {
        MakeManager();
        m_pCoin.reset(new CoinProbe(m_pThread.get(), "CoinIn"));
        m_pNote.reset(new NoteProbe(m_pThread.get(), "NoteIn"));
        m_pNote->m_strCurrency = szCurrency;
        m_pThread->m_vWorkers = {m_pCoin.get(), m_pNote.get()};
        Gather();
        for (CashDevice* pDevice : {static_cast<CashDevice*>(m_pCoin.get()), static_cast<CashDevice*>(m_pNote.get())})
        {
            pDevice->Initialize();
            pDevice->SetHardwarePortOffline(false);
        }
        m_pNote->SetTimerLengths(100, 150, 600);
        m_pAcceptorThread->Clear();
    }

    // A status reply [seq][letter]['1'][bytes] through the device's parser.
    static zelkString Status(CashDevice& device, char cLetter, std::vector<unsigned char> vBytes)
    {
        // The intake clears the general status before the member parses.
        device.ClearStatusMessages();
        std::vector<unsigned char> vReply{0x81, static_cast<unsigned char>(cLetter), '1'};
        vReply.insert(vReply.end(), vBytes.begin(), vBytes.end());
        return device.ProcessDeviceData(vReply.data(), static_cast<long>(vReply.size()));
    }

    // "UpdateStatus" by name, as the state table calls it.
    static long Update(CashDevice& device, const char* szState, bool bValidate = false)
    {
        std::unique_ptr<EventPacket> pEvent(ThesselFactory::GetThesselFactory()->GetNewSimpleEventPacket());
        ParameterList list;
        list.Add(pEvent.get(), "EventPacket");
        list.Add(zelkString(szState), "DeviceState");
        return device.UpdateStatus(&list, bValidate);
    }

    AcceptorThread* m_pAcceptorThread = nullptr;
    std::unique_ptr<CoinProbe> m_pCoin;
    std::unique_ptr<NoteProbe> m_pNote;
};

// ---- Coin acceptor ----

TEST_F(CashAcceptorTest, TheCoinAcceptorJudgesEachStatusByteAndTendersOnlyAnEnabledToken)
{
    Acceptors();
    struct Row
    {
        unsigned char cStatus;
        unsigned char cKept;
        const char* szText;
        std::vector<std::string> vErrors;
        bool bOnline;
        std::vector<std::string> vTenders;
        const char* szLine;             // a line of "UpdateStatus", or null
        std::vector<std::string> vAccounting;
    };
    const Row kRows[] = {
        {0x21, 0x21, "Coin Acceptor State is DISABLED", {}, true, {"25 25c"}, "- 25 Token Collected", {}},
        {0x0F, 0x0F, "Coin Acceptor Reject Coin", {"DECK_OPEN"}, false, {}, nullptr, {}},
        {0x18, 0x18, "Coin Acceptor BUSY", {"ACCEPTOR_BUSY"}, false, {}, nullptr, {}},
        {0x07, 0x07, "Coin Acceptor State is DISABLED", {}, true, {}, "- Coin Acceptor Rejected coin input", {}},
        {0x00, 0x00, "Coin Acceptor State is DISABLED", {}, true, {}, "- Coin Collector DISABLED!!", {}},
        {0xC8, 0x08, "Coin Acceptor State is  ENABLED", {}, true, {}, nullptr, {}},
        // A disabled or unknown token: refused, offline, maintenance forced.
        {0x22, 0x22, "Coin Acceptor State is DISABLED", {}, false, {}, "- Coin Acceptor - UNEXPECTED Response - 22",
         {"CASH_SEQ_TOKEN_ACCEPT |UNKNOWN|Coin"}},
        {0x23, 0x23, "Coin Acceptor State is DISABLED", {}, false, {}, "- Coin Acceptor - UNEXPECTED Response - 23",
         {"CASH_SEQ_TOKEN_ACCEPT |UNKNOWN|Coin"}},
    };
    for (const Row& row : kRows)
    {
        SCOPED_TRACE(int(row.cStatus));
        m_pCoin->GetDeviceErrorList()->ClearStatusDetail();
        m_pCoin->ClearStatusMessages();
        m_pCoin->m_vAccounting.clear();
        m_pCoin->m_vEvents.clear();
        m_pManager->SetForceCashMaint(false);
        m_pAcceptorThread->Clear();
        EXPECT_EQ("EVT_DEVICE_STATUS", std::string(Status(*m_pCoin, 'c', {row.cStatus})));
        EXPECT_EQ(row.cKept, m_pCoin->GetCoinAcceptorStatus());
        EXPECT_EQ(row.szText, std::string(m_pCoin->GetGeneralAcceptorStatus()));
        EXPECT_EQ(row.vErrors, m_pCoin->Errors());
        // The device-request timer is killed (the watch on the commands the unknown coins'
        // resets sent keeps its own timer); an error list sends the device error.
        std::vector<std::string> vTimers = m_pAcceptorThread->m_vTimers;
        vTimers.erase(std::remove_if(vTimers.begin(), vTimers.end(),
                                     [](const std::string& strTimer) {
                                         return strTimer.find(" " + std::to_string(GenericCoinAcceptor::kReplyWatchTimer)) !=
                                                std::string::npos;
                                     }),
                      vTimers.end());
        EXPECT_EQ(std::vector<std::string>{"KILL 1016"}, vTimers);
        const std::vector<std::string> vPosted = m_pAcceptorThread->SelfCommands();
        EXPECT_EQ(row.vErrors.empty() ? 0 : 1,
                  std::count(vPosted.begin(), vPosted.end(), std::string("CashDeviceContainsErrors")));
        testing::internal::CaptureStdout();
        EXPECT_EQ(0, Update(*m_pCoin, "DEVICE_NORMAL"));
        const std::string strOut = testing::internal::GetCapturedStdout();
        EXPECT_EQ(row.vTenders, m_pAcceptorThread->Tenders());
        if (row.szLine != nullptr)
        {
            EXPECT_TRUE(ThreadTreeTesting::HasLine(strOut, {row.szLine})) << strOut;
        }
        EXPECT_EQ(row.bOnline, m_pCoin->GetAcceptorDeviceOnline());
        EXPECT_EQ(row.vAccounting, m_pCoin->m_vAccounting);
        EXPECT_EQ(!row.vAccounting.empty(), m_pManager->GetForceCashMaint());
        if (!row.vAccounting.empty())
        {
            // The refused coin resets the acceptors: disable, then a status request.
            EXPECT_EQ((std::vector<std::string>{"C3", "C1", "B2 80", "B1"}), m_pAcceptorThread->m_vCommands);
            ASSERT_FALSE(m_pCoin->m_vEvents.empty());
            // An error event (severity 3) naming the status.
            char szEvent[64];
            std::snprintf(szEvent, sizeof(szEvent), "3  - Coin Received of unknown VALUE: %x", row.cStatus);
            EXPECT_EQ(szEvent, m_pCoin->m_vEvents.back());
        }
        if (row.cStatus == 0x00)
        {
            EXPECT_FALSE(m_pCoin->GetAcceptorDeviceEnabled());
        }
        if (row.cStatus == 0xC8)
        {
            EXPECT_TRUE(m_pCoin->GetAcceptorDeviceEnabled());
        }
    }
}

TEST_F(CashAcceptorTest, TheCoinAcceptorsCommandsStatesAndBadRepliesAsTheBoardSeesThem)
{
    Acceptors();
    EXPECT_EQ(1, m_pCoin->EnableAcceptor());
    EXPECT_EQ(0, m_pCoin->DisableAcceptor());
    m_pCoin->RequestStatus();
    m_pCoin->ResetAcceptor();
    EXPECT_EQ((std::vector<std::string>{"C2", "C3", "C1", "C3", "C1"}), m_pAcceptorThread->m_vCommands);

    // Start-up with acceptance on: responded and OK, and acceptance is switched off.
    m_pManager->ClearDevicesResponse();
    m_pAcceptorThread->Clear();
    Status(*m_pCoin, 'c', {0x08});
    Update(*m_pCoin, "DEVICE_INITIALIZE");
    EXPECT_EQ(unsigned(CAD_COIN_ACCEPTOR_RESPONDED | CAD_COIN_ACCEPTOR_OK), m_pManager->GetDevicesResponse());
    EXPECT_EQ(std::vector<std::string>{"C3"}, m_pAcceptorThread->m_vCommands);
    m_pCoin->ResetDeviceResponse();
    EXPECT_EQ(0u, m_pManager->GetDevicesResponse());

    // A response with acceptance off disables; an error state fails the acceptor side.
    m_pAcceptorThread->Clear();
    Status(*m_pCoin, 'c', {0x18});
    Update(*m_pCoin, "DEVICE_RESPONSE");
    EXPECT_EQ(unsigned(CAD_COIN_ACCEPTOR_RESPONDED | CAD_COIN_ACCEPTOR_ERROR), m_pManager->GetDevicesResponse());
    Status(*m_pCoin, 'c', {0x00});
    m_pAcceptorThread->m_vCommands.clear();
    Update(*m_pCoin, "DEVICE_RESPONSE");
    EXPECT_EQ(std::vector<std::string>{"C3"}, m_pAcceptorThread->m_vCommands);
    Update(*m_pCoin, "DEVICE_ERROR");
    EXPECT_TRUE(m_pManager->GetAcceptorFail());
    EXPECT_TRUE(m_pManager->GetForceCashMaint());
    EXPECT_FALSE(m_pCoin->GetAcceptorDeviceOnline());

    // Validation changes nothing; a missing input is refused with its line.
    Status(*m_pCoin, 'c', {0x21});
    m_pAcceptorThread->Clear();
    EXPECT_EQ(1, Update(*m_pCoin, "DEVICE_NORMAL", true));
    EXPECT_TRUE(m_pAcceptorThread->Tenders().empty());
    ParameterList onlyState;
    onlyState.Add(zelkString("DEVICE_NORMAL"), "DeviceState");
    testing::internal::CaptureStdout();
    EXPECT_EQ(0, m_pCoin->UpdateStatus(&onlyState, false));
    EXPECT_TRUE(ThreadTreeTesting::HasLine(testing::internal::GetCapturedStdout(),
                                           {"Invalid Parameters specified for UpdateStatus.  Error = "}));
    EXPECT_TRUE(m_pAcceptorThread->Tenders().empty());

    // Another reply code, or a status without its byte, raises nothing and keeps the status.
    unsigned char aOther[] = {0x82, 'c', '5', 0x07};
    testing::internal::CaptureStdout();
    EXPECT_EQ("", std::string(m_pCoin->ProcessDeviceData(aOther, 4)));
    EXPECT_TRUE(ThreadTreeTesting::HasLine(testing::internal::GetCapturedStdout(),
                                           {"CAD_2_CMC_COIN_ACCEPTOR invalid message type  -  53"}));
    unsigned char aShort[] = {0x83, 'c', '1', 0x07};
    EXPECT_EQ("", std::string(m_pCoin->ProcessDeviceData(aShort, 3)));
    EXPECT_EQ(0x21, m_pCoin->GetCoinAcceptorStatus());
    EXPECT_EQ("CA", std::string(m_pCoin->GetHardwareLookupCode()));
}

// ---- Note acceptor ----

TEST_F(CashAcceptorTest, ANoteInEscrowIsStackedAndItsStackedReportTendersItsToken)
{
    Acceptors();
    // The enable mask holds the enabled notes only (01, 04 and 40).
    EXPECT_EQ(0xC5, GenericNoteAcceptor::BillEnable);
    m_pNote->EnableAcceptor();
    m_pNote->DisableAcceptor();
    EXPECT_EQ((std::vector<std::string>{"B2 C5", "B2 80"}), m_pAcceptorThread->m_vCommands);

    m_pAcceptorThread->Clear();
    EXPECT_EQ("EVT_DEVICE_STATUS", std::string(Status(*m_pNote, 'b', {0x08, 0x00, 0x00, 0x10, 0x20})));
    EXPECT_EQ(0x80000u, m_pNote->GetBillAcceptorStatus());
    EXPECT_EQ("BILL IN ESCROW", std::string(m_pNote->GetGeneralAcceptorStatus()));
    EXPECT_EQ(0, Update(*m_pNote, "DEVICE_NORMAL"));
    EXPECT_EQ(std::vector<std::string>{"B3 32"}, m_pAcceptorThread->m_vCommands);
    EXPECT_EQ(std::vector<std::string>{"CASH_SEQ_TOKEN_IN_ESCROW Note||-"}, m_pNote->m_vAccounting);
    EXPECT_TRUE(m_pAcceptorThread->Tenders().empty());

    m_pAcceptorThread->Clear();
    m_pNote->ClearStatusMessages();
    Status(*m_pNote, 'b', {0x10, 0x00, 0x18, 0x00, 0x00});
    EXPECT_EQ(0x100018u, m_pNote->GetBillAcceptorStatus());
    EXPECT_EQ("Bill Acceptor Bill Stacked", std::string(m_pNote->GetGeneralAcceptorStatus()));
    EXPECT_EQ(0, Update(*m_pNote, "DEVICE_NORMAL"));
    EXPECT_EQ(std::vector<std::string>{"1000 $10"}, m_pAcceptorThread->Tenders());
    EXPECT_TRUE(m_pAcceptorThread->m_vCommands.empty());
    EXPECT_TRUE(m_pNote->GetAcceptorDeviceOnline());
}

TEST_F(CashAcceptorTest, AStackedNoteWithoutAnEnabledTokenIsRefusedAndTakesTheAcceptorOffline)
{
    Acceptors();
    // 0x10 is disabled, 0x28 unknown, 0xB8 (every code bit) is no note code even though a
    // token of that id is configured.
    for (unsigned char cCode : {0x10, 0x28, 0xB8})
    {
        SCOPED_TRACE(int(cCode));
        m_pNote->GetDeviceErrorList()->ClearStatusDetail();
        m_pNote->SetAcceptorDeviceOnline(true);
        m_pNote->m_vAccounting.clear();
        m_pManager->SetForceCashMaint(false);
        m_pAcceptorThread->Clear();
        Status(*m_pNote, 'b', {0x10, 0x00, cCode, 0x00, 0x00});
        testing::internal::CaptureStdout();
        Update(*m_pNote, "DEVICE_NORMAL");
        const std::string strOut = testing::internal::GetCapturedStdout();
        EXPECT_TRUE(m_pAcceptorThread->Tenders().empty());
        EXPECT_TRUE(ThreadTreeTesting::HasLine(strOut, {"- Stacked Bill of unknown VALUE"})) << strOut;
        EXPECT_EQ(std::vector<std::string>{"CASH_SEQ_TOKEN_ACCEPT |UNKNOWN|Note"}, m_pNote->m_vAccounting);
        EXPECT_EQ(std::vector<std::string>{"OFFLINE"}, m_pNote->Errors());
        EXPECT_FALSE(m_pNote->GetAcceptorDeviceOnline());
        EXPECT_TRUE(m_pManager->GetForceCashMaint());
        if (cCode == 0xB8)
        {
            EXPECT_TRUE(ThreadTreeTesting::HasLine(strOut, {"Stacked Bill code b8 is no note code"})) << strOut;
        }
    }
}

TEST_F(CashAcceptorTest, ACriticalStatusResetsOnceAndTheNextTakesTheAcceptorOffline)
{
    Acceptors();
    // Reset mode, jammed and a note in escrow: reset once, and the note is still stacked.
    Status(*m_pNote, 'b', {0x88, 0x84, 0x01, 0x00, 0x00});
    EXPECT_EQ(0x80401u, m_pNote->GetBillAcceptorStatus());
    EXPECT_EQ("Bill Acceptor in RESET MODE !!!", std::string(m_pNote->GetGeneralAcceptorStatus()));
    EXPECT_EQ((std::vector<std::string>{"RESET_MODE", "JAMMED"}), m_pNote->Errors());
    m_pAcceptorThread->m_vCommands.clear();
    EXPECT_EQ(-1, Update(*m_pNote, "DEVICE_NORMAL"));
    EXPECT_EQ((std::vector<std::string>{"B2 80", "B1", "B3 32"}), m_pAcceptorThread->m_vCommands);
    EXPECT_TRUE(m_pNote->IsAwaitingReset());

    // The second critical status: offline with the error bit, and the count starts again.
    m_pManager->ClearDevicesResponse();
    m_pAcceptorThread->m_vCommands.clear();
    Status(*m_pNote, 'b', {0x00, 0x08, 0x00, 0x00, 0x00});
    EXPECT_EQ("BILL ACCEPTOR CASSETTE FULL", std::string(m_pNote->GetGeneralAcceptorStatus()));
    EXPECT_EQ(-1, Update(*m_pNote, "DEVICE_NORMAL"));
    EXPECT_TRUE(m_pAcceptorThread->m_vCommands.empty());
    EXPECT_FALSE(m_pNote->GetAcceptorDeviceOnline());
    EXPECT_EQ(unsigned(CAD_BILL_ACCEPTOR_RESPONDED | CAD_BILL_ACCEPTOR_ERROR), m_pManager->GetDevicesResponse());
    EXPECT_FALSE(m_pNote->IsAwaitingReset());
    Status(*m_pNote, 'b', {0x00, 0x00, 0x04, 0x00, 0x00});
    EXPECT_EQ("BILL ACCEPTOR CRITICAL ERROR", std::string(m_pNote->GetGeneralAcceptorStatus()));
    Update(*m_pNote, "DEVICE_NORMAL");
    EXPECT_EQ((std::vector<std::string>{"B2 80", "B1"}), m_pAcceptorThread->m_vCommands);
    EXPECT_TRUE(m_pNote->IsAwaitingReset());
}

TEST_F(CashAcceptorTest, AStuckNoteStartsItsTimerAndTheNextStatusWithoutItKillsIt)
{
    Acceptors();
    Status(*m_pNote, 'b', {0x00, 0x20, 0x00, 0x00, 0x00});
    EXPECT_EQ("BILL ACCEPTOR BILL STUCK", std::string(m_pNote->GetGeneralAcceptorStatus()));
    m_pAcceptorThread->m_vTimers.clear();
    EXPECT_EQ(-1, Update(*m_pNote, "DEVICE_NORMAL"));
    EXPECT_EQ(std::vector<std::string>{"SET 1013 150"}, m_pAcceptorThread->m_vTimers);
    EXPECT_TRUE(m_pNote->IsBillStuckTimerActive());
    // Its expiry with the note still stuck arms it again.
    m_pAcceptorThread->m_vTimers.clear();
    m_pNote->ProcessTimerEvent(CashMachineTimers(CashMachineTimers::CMC_BILL_STUCK_AUDIO_TIMEOUT));
    EXPECT_EQ(std::vector<std::string>{"SET 1013 150"}, m_pAcceptorThread->m_vTimers);

    Status(*m_pNote, 'b', {0x00, 0x00, 0x00, 0x00, 0x00});
    EXPECT_EQ("BILL ACCEPTOR READY", std::string(m_pNote->GetGeneralAcceptorStatus()));
    m_pAcceptorThread->m_vTimers.clear();
    testing::internal::CaptureStdout();
    EXPECT_EQ(0, Update(*m_pNote, "DEVICE_NORMAL"));
    EXPECT_TRUE(ThreadTreeTesting::HasLine(testing::internal::GetCapturedStdout(),
                                           {"Clear Timer : CMC_BILL_STUCK_AUDIO_TIMEOUT : Status - 0"}));
    EXPECT_EQ(std::vector<std::string>{"KILL 1013"}, m_pAcceptorThread->m_vTimers);
    EXPECT_FALSE(m_pNote->IsBillStuckTimerActive());
    EXPECT_EQ("BILL ACCEPTOR READY,Bill Acceptor DISABLED", std::string(m_pNote->GetGeneralAcceptorStatus()));
}

TEST_F(CashAcceptorTest, AJamHoldsTheStopCollectTimerOffTwiceThenTheAcceptorsAreDisabled)
{
    Acceptors();
    Status(*m_pNote, 'b', {0x00, 0x04, 0x00, 0x00, 0x00});
    m_pAcceptorThread->m_vTimers.clear();
    EXPECT_EQ(-1, Update(*m_pNote, "DEVICE_NORMAL"));
    EXPECT_EQ(std::vector<std::string>{"SET 1014 600"}, m_pAcceptorThread->m_vTimers);
    m_pAcceptorThread->Clear();
    const CashMachineTimers stop(CashMachineTimers::CMC_STOP_COLLECT_TIMER);
    m_pNote->ProcessTimerEvent(stop);
    m_pNote->ProcessTimerEvent(stop);
    EXPECT_EQ((std::vector<std::string>{"SET 1012 100", "SET 1012 100"}), m_pAcceptorThread->m_vTimers);
    EXPECT_TRUE(m_pAcceptorThread->SelfCommands().empty());
    m_pNote->ProcessTimerEvent(stop);
    ASSERT_EQ(std::vector<std::string>{"DISABLE_CASH_ACCEPTORS"}, m_pAcceptorThread->SelfCommands());
    DeviceControlPacket* pDisable = dynamic_cast<DeviceControlPacket*>(m_pAcceptorThread->m_vSelf[0].get());
    EXPECT_EQ(DeviceControlPacket::DEVICE_DISABLE_PACKET_ID, std::string(pDisable->GetPacketID()));
    EXPECT_EQ("CashDeviceManager", std::string(pDisable->GetDeviceClass()));

    // The jam timer's expiry with the jam still there fails collecting and resets the
    // acceptors.
    m_pAcceptorThread->Clear();
    m_pNote->ProcessTimerEvent(CashMachineTimers(CashMachineTimers::CMC_BILL_JAMMED_ERROR_TIMEOUT));
    EXPECT_FALSE(m_pNote->GetAcceptorDeviceOnline());
    EXPECT_EQ(CashMachineDeviceAcceptorStateEnum::CMC_ACCEPTOR_ERROR, m_pNote->GetAcceptorState().Value());
    ASSERT_FALSE(m_pAcceptorThread->m_vSelf.empty());
    EXPECT_EQ("CME_CAD_ACCEPTOR_FAIL_DURING_COLLECT",
              std::string(m_pAcceptorThread->m_vSelf[0]->GetCustomPropertyValue("ERROR_EVENT")));
    EXPECT_EQ((std::vector<std::string>{"C3", "C1", "B2 80", "B1"}), m_pAcceptorThread->m_vCommands);
}

TEST_F(CashAcceptorTest, WithEveryNoteDisabledTheMaskIsEmptyAndEachStatusListsTheInvalidCommand)
{
    Acceptors("EUR");
    EXPECT_EQ(0x80, GenericNoteAcceptor::BillEnable);
    m_pNote->EnableAcceptor();
    EXPECT_EQ(std::vector<std::string>{"B2 80"}, m_pAcceptorThread->m_vCommands);
    Status(*m_pNote, 'b', {0x00, 0x00, 0x00, 0x00, 0x00});
    EXPECT_EQ(std::vector<std::string>{"INVALID_COMMAND"}, m_pNote->Errors());
    EXPECT_FALSE(m_pNote->GetAcceptorDeviceOnline());
}

TEST_F(CashAcceptorTest, ANoteStatusWithoutItsFiveBytesOrOfAnotherCodeIsNotRead)
{
    Acceptors();
    Status(*m_pNote, 'b', {0x10, 0x00, 0x18, 0x00, 0x00});
    m_pAcceptorThread->Clear();
    testing::internal::CaptureStdout();
    EXPECT_EQ("", std::string(Status(*m_pNote, 'b', {0x10, 0x00, 0x08, 0x00})));
    EXPECT_EQ("", std::string(Status(*m_pNote, 'b', {})));
    unsigned char aOther[] = {0x84, 'b', '7', 0x10, 0x00, 0x08, 0x00, 0x00};
    EXPECT_EQ("", std::string(m_pNote->ProcessDeviceData(aOther, 8)));
    const std::string strOut = testing::internal::GetCapturedStdout();
    EXPECT_TRUE(ThreadTreeTesting::HasLine(strOut, {"CAD_2_CMC_BILL_ACCEPTOR invalid message type  -  55"}));
    EXPECT_EQ(0x100018u, m_pNote->GetBillAcceptorStatus());
    EXPECT_TRUE(m_pAcceptorThread->m_vTimers.empty());
    EXPECT_EQ("BA", std::string(m_pNote->GetHardwareLookupCode()));
}

// ---- Simulated cash port ----

class SimCashPortTest : public CashAcceptorTest
{
protected:
    void SetUp() override
    {
        CashAcceptorTest::SetUp();
        SimSecModCashIOImpl::ResetSequenceForTests();
        Acceptors();
        m_pSim.reset(new SimSecModCashIOImpl(m_pCoin.get()));
    }

    // The replies posted since the last call: "seq letter code hexdata" and DataLength.
    std::vector<std::string> Replies()
    {
        std::vector<std::string> vReplies;
        for (const auto& pPacket : m_pAcceptorThread->m_vSelf)
        {
            DevicePacket* pDevice = dynamic_cast<DevicePacket*>(pPacket.get());
            if (pDevice == nullptr)
                continue;
            const DevicePacket::DataMsgStr* pMsg = pDevice->GetContainedData();
            EXPECT_EQ(5, pMsg->DeviceAddress);
            EXPECT_EQ(6, pMsg->DeviceCommand);
            std::string strReply = std::to_string(pMsg->DeviceData[0]) + " " +
                                   std::string(reinterpret_cast<const char*>(pMsg->DeviceData + 1), 2);
            for (int nIndex = 3; nIndex < pMsg->DataLength; ++nIndex)
            {
                char szByte[3];
                std::snprintf(szByte, sizeof(szByte), "%02X", pMsg->DeviceData[nIndex]);
                strReply += szByte;
            }
            vReplies.push_back(strReply + " /" + std::to_string(pMsg->DataLength));
        }
        m_pAcceptorThread->m_vSelf.clear();
        return vReplies;
    }

    std::unique_ptr<SimSecModCashIOImpl> m_pSim;
};

TEST_F(SimCashPortTest, CommandsGetTheirCannedRepliesNumberedFromOneSequence)
{
    struct Row
    {
        char cPeripheral;
        char cCommand;
        const char* szReply; // "seq letter+code data /DataLength", or "" for none
    };
    const Row kRows[] = {
        {'C', '1', "129 c180 /4"},
        {'C', '2', "130 c188 /4"},
        {'C', '3', "131 c180 /4"},
        {'B', '1', "132 b10000001020 /8"},
        {'A', '1', "133 a100 /4"},
        {'A', '3', "134 a3566572203330 2E3036202030352D30382D3038 /22"},
        {'A', '2', ""},
        {'D', '2', "135 d280 /4"},
        {'S', '1', "128 s1 /3"},
        {'S', '4', "129 s4 /3"},
        {'S', '3', "130 s33030303030 /8"},
        {'S', '2', "131 s2303530303031303132303131 /15"},
        {'X', '1', ""},
    };
    for (const Row& row : kRows)
    {
        SCOPED_TRACE(std::string(1, row.cPeripheral) + row.cCommand);
        m_pSim->SendCommand2CAD(row.cPeripheral, row.cCommand);
        std::string strExpected = row.szReply;
        strExpected.erase(std::remove(strExpected.begin(), strExpected.end(), ' '), strExpected.end());
        std::vector<std::string> vReplies = Replies();
        for (std::string& strReply : vReplies)
            strReply.erase(std::remove(strReply.begin(), strReply.end(), ' '), strReply.end());
        EXPECT_EQ(strExpected.empty() ? std::vector<std::string>{} : std::vector<std::string>{strExpected}, vReplies);
    }
}

TEST_F(SimCashPortTest, TheNoteAcceptorsEnableAndTheDispensersDiagnosticHaveRepliesOtherDataNone)
{
    unsigned char cDisable = 0x80;
    unsigned char cEnable = 0x85;
    m_pSim->SendMsg2CAD('B', '2', &cDisable, 3);
    m_pSim->SendMsg2CAD('B', '2', &cEnable, 3);
    unsigned char aFeed[] = {'8'};
    m_pSim->SendMsg2CAD('D', '3', aFeed, 3);
    unsigned char aOther[] = {'9'};
    m_pSim->SendMsg2CAD('D', '3', aOther, 3);
    m_pSim->SendMsg2CAD('S', '0', aOther, 3);
    const std::vector<std::string> vReplies = Replies();
    ASSERT_EQ(3u, vReplies.size());
    EXPECT_EQ("129 b10000001020 /8", vReplies[0]);
    EXPECT_EQ("130 b10100001020 /8", vReplies[1]);
    // The canned diagnostic text without its letter and code.
    EXPECT_EQ("131 d3" + std::string("64333835401C61684040401C61684040491C41684040431C40404040401C4040404048").substr(4) +
                  " /36",
              vReplies[2]);
}

TEST_F(SimCashPortTest, TheSequenceWrapsFrom255To128AndOpenPortAnnouncesThePort)
{
    EXPECT_EQ(129, SimSecModCashIOImpl::GetNextseqnum(0));
    EXPECT_EQ(255, SimSecModCashIOImpl::GetNextseqnum(255));
    EXPECT_EQ(128, SimSecModCashIOImpl::GetNextseqnum(0));
    EXPECT_EQ(129, SimSecModCashIOImpl::GetNextseqnum(0));
    // A number below 128 is taken as 128.
    EXPECT_EQ(128, SimSecModCashIOImpl::GetNextseqnum(5));

    m_pSim->OpenPort();
    ASSERT_EQ(1u, m_pAcceptorThread->m_vSelf.size());
    EXPECT_EQ(EventPacket::DEVICE_CONNECTED_PACKET_ID, std::string(m_pAcceptorThread->m_vSelf[0]->GetPacketID()));
    // Without a parent nothing is answered.
    m_pAcceptorThread->m_vSelf.clear();
    SimSecModCashIOImpl orphan(nullptr);
    orphan.SendCommand2CAD('C', '1');
    orphan.OpenPort();
    EXPECT_TRUE(m_pAcceptorThread->m_vSelf.empty());
}

} // namespace
