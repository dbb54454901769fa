// The board's note dispenser on an unstarted cash thread, beside a test coin dispenser:
// the slots its configuration gives, the dispense command it puts on the cash port, the
// response it books (saved whole before it is reported), its status parsers and handlers,
// its timers, and the simulated cash port's canned diagnostic. The thread records the
// dispenser's commands, timers and own posts and serves a real "PersistedCashData" file.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "Cash/CashMachineFixture.h"
#include "DataStorageContainer.h"
#include "DeviceControlPacket.h"
#include "DevicePacket.h"
#include "DeviceStatusListType.h"
#include "OrrinMultimediaDispenser.h"
#include "ParameterList.h"
#include "SavedPayouts.h"
#include "SimpleEventPacket.h"
#include "StatusDetailType.h"
#include "ThesselFactory.h"

namespace
{

namespace fs = std::filesystem;

const char kSep = 0x1C;

// Note cassettes: "A=500" enabled, "-C=1000" disabled.
std::string OrrinDevices(const std::vector<std::string>& vCassettes)
{
    std::string strCassettes;
    for (const std::string& strCassette : vCassettes)
    {
        const bool bEnabled = strCassette[0] != '-';
        const std::string strBody = bEnabled ? strCassette : strCassette.substr(1);
        strCassettes += "<Cassette id='" + strBody.substr(0, 1) + "'><Enabled>" + (bEnabled ? "true" : "false") +
                        "</Enabled><Value>" + strBody.substr(2) + "</Value><Display>$" + strBody.substr(2) +
                        "</Display></Cassette>";
    }
    return "<CashDevices><CassetteDefinition>"
           "<CassetteMap id='USNotes' Type='Note' Currency='USD'>" +
           strCassettes +
           "</CassetteMap>"
           "<CassetteMap id='USCoins' Type='Coin' Currency='USD' Factor='1' DirectFactor='1' MaxDispense='99'>"
           "<Cassette id='Q'><Enabled>true</Enabled><Value>25</Value></Cassette>"
           "</CassetteMap></CassetteDefinition></CashDevices>";
}

std::string OrrinFileText(const fs::path& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The cash thread, never started: the dispenser's commands, timers and own posts are kept.
class OrrinThread : public CashTesting::WorkerListThread
{
public:
    void SendMessageToChild(const char*, EventPacket* pPacket) override
    {
        std::unique_ptr<EventPacket> pOwned(pPacket);
        DevicePacket* pDevice = dynamic_cast<DevicePacket*>(pPacket);
        if (pDevice == nullptr)
            return;
        const DevicePacket::DataMsgStr* pMsg = pDevice->GetContainedData();
        if (pMsg->DeviceData[0] != 'D')
            return;
        const std::string strCommand(reinterpret_cast<const char*>(pMsg->DeviceData), pMsg->DataLength);
        // The asks of the dispense on record are the watch's, kept apart.
        (strCommand.compare(0, 4, "D38L") == 0 ? m_vRecordAsks : m_vCommands).push_back(strCommand);
    }
    void SendMessageToSelf(EventPacket* pPacket, bool) override { m_vSelf.emplace_back(pPacket); }
    void TimerControl(TimerOption eOption, unsigned int nType, unsigned long ulLength, unsigned long, long) override
    {
        m_vTimers.push_back((eOption == SET_TIMER ? "SET " : "KILL ") + std::to_string(nType) +
                            (eOption == SET_TIMER ? " " + std::to_string(ulLength) : std::string()));
    }
    DataStorageContainer* GetContainer(LPCTSTR szName, bool bCreate) override
    {
        if (m_pStore != nullptr && std::string(szName) == "PersistedCashData")
            return m_pStore;
        return CashTesting::WorkerListThread::GetContainer(szName, bCreate);
    }

    // Own control posts: "command", reports with their note detail.
    std::vector<std::string> SelfCommands()
    {
        std::vector<std::string> vCommands;
        for (const auto& pPacket : m_vSelf)
            if (DeviceControlPacket* pControl = dynamic_cast<DeviceControlPacket*>(pPacket.get()))
            {
                std::string strCommand(pControl->GetCommand());
                if (strCommand == "InterimNoteDispenseComplete" || strCommand == "DispenseChangeFailed")
                    strCommand += " " + std::string(pControl->GetCustomPropertyValue("NoteDispenseDetail")) + " " +
                                  std::string(pControl->GetCustomPropertyValue("NoteRejectDetail"));
                // A cassette told empty or low, with what names it.
                else if (std::string(pControl->GetCustomPropertyValue("ErrorKey")) == "CASSETTE_EMPTY_OR_LOW")
                    strCommand += " " + std::string(pControl->GetCustomPropertyValue("CassetteName")) + " " +
                                  std::string(pControl->GetCustomPropertyValue("CassetteValue")) + " " +
                                  std::string(pControl->GetCustomPropertyValue("NotesPaid")) + "/" +
                                  std::string(pControl->GetCustomPropertyValue("NotesAsked"));
                vCommands.push_back(strCommand);
            }
        return vCommands;
    }
    void Clear()
    {
        m_vCommands.clear();
        m_vRecordAsks.clear();
        m_vSelf.clear();
        m_vTimers.clear();
    }

    std::vector<std::string> m_vCommands;
    std::vector<std::string> m_vRecordAsks;
    std::vector<std::unique_ptr<EventPacket>> m_vSelf;
    std::vector<std::string> m_vTimers;
    DataStorageContainer* m_pStore = nullptr;
};

// The real dispenser, currency USD, on the transport the test names; its accounting
// entries kept.
class OrrinProbe : public OrrinMultimediaDispenser
{
public:
    explicit OrrinProbe(DeviceThreadBase* pThread) : OrrinMultimediaDispenser(pThread, "Tests", "NoteOut")
    {
        SetLogicalName("NoteOut");
    }
    void InitializeSupportObjects(const char*) override
    {
        OrrinMultimediaDispenser::InitializeSupportObjects(m_strTransport.c_str());
    }
    void AddCashAccountingLog(CashAccountinglogEntryEnum eType, const char*, const char* szParm2, const char* szParm3,
                              const char*, const char*) override
    {
        m_vAccounting.push_back(std::string(eType.StringOf()) + " " + szParm2 + " " + szParm3);
    }
    // The option "NoteDispenserHardwareLowWarningEnabled" as the lane's options would set it.
    void SetLowWarningOption(bool bOn) { m_NoteDispenserHardwareLowWarningEnabled = bOn; }
    std::vector<std::string> Keys(DeviceStatusListType* pList)
    {
        std::vector<std::string> vKeys;
        for (int nIndex = 0; nIndex < pList->GetStatusDetailLength(); ++nIndex)
            vKeys.push_back(std::string(pList->GetStatusDetail(nIndex)->GetStatus()));
        return vKeys;
    }
    std::vector<std::string> Errors() { return Keys(GetDeviceErrorList()); }
    std::vector<std::string> Warnings() { return Keys(GetDeviceWarningList()); }

    std::string m_strTransport = "GetNewSecModCashIOImpl";
    std::vector<std::string> m_vAccounting;

protected:
    zelkString CashOption(const char* szName) override
    {
        return std::string(szName) == "CashDeviceCurrency" ? zelkString("USD")
                                                           : OrrinMultimediaDispenser::CashOption(szName);
    }
};

class OrrinDispenserTest : public CashTesting::CashMachineTest
{
protected:
    void TearDown() override
    {
        m_pNote.reset();
        if (m_pOrrinThread != nullptr)
            m_pOrrinThread->m_pStore = nullptr;
        m_pStore.reset();
        CashMachineTest::TearDown();
    }

    // The machine with this dispenser and a test coin dispenser, gathered and initialised;
    // nothing recorded yet. bKeepFile: on the persisted file as the last one left it (a
    // restarted lane).
    void Dispenser(const std::vector<std::string>& vCassettes, const char* szTransport = "GetNewSecModCashIOImpl",
                   bool bKeepFile = false)
    {
        m_pNote.reset();
        m_vDevices.clear();
        m_pManager.reset();
        WriteFile(m_root / "Config" / "CashDevices.xml", OrrinDevices(vCassettes));
        std::map<std::string, std::vector<std::string>> configs;
        configs["FactoryConfig"] = {"..\\Config\\CashFactoryConfig.xml"};
        configs["CashDevices"] = {"..\\Config\\CashDevices.xml"};
        StructuralConfigLoader::SetConfigLoader(new ThreadTreeTesting::FileConfigLoader(configs));
        m_pOrrinThread = new OrrinThread();
        m_pThread.reset(m_pOrrinThread);
        m_file = m_root / "Config" / "PersistedCashData.xml";
        if (!bKeepFile)
            WriteFile(m_file, "<PersistedCashData/>");
        m_pStore.reset(ThesselFactory::GetThesselFactory()->GetNewDataStorageContainer(false, "PersistedCashData"));
        ASSERT_TRUE(m_pStore->Load(m_file.c_str()));
        m_pStore->SetAutoPersist(true);
        m_pOrrinThread->m_pStore = m_pStore.get();
        MakeManager();
        m_pNote.reset(new OrrinProbe(m_pThread.get()));
        m_pNote->m_strTransport = szTransport;
        m_pThread->m_vWorkers = {m_pNote.get()};
        AddDevice("GetNewTestCoinDispenser", "CoinOut");
        Gather();
        m_pNote->Initialize();
        m_pNote->SetHardwarePortOffline(false);
        m_pOrrinThread->Clear();
    }

    // A reply [seq]['d'][code][data] through the dispenser's parser.
    // Numbered as the module numbers its replies, in the order it makes them.
    std::string Reply(char cCode, const std::string& strData)
    {
        const unsigned char cNumber = m_cNextNumber;
        m_cNextNumber = m_cNextNumber == 0xFF ? 0x80 : static_cast<unsigned char>(m_cNextNumber + 1);
        return NumberedReply(cNumber, cCode, strData);
    }
    std::string NumberedReply(unsigned char cNumber, char cCode, const std::string& strData)
    {
        std::vector<unsigned char> vReply{cNumber, 'd', static_cast<unsigned char>(cCode)};
        vReply.insert(vReply.end(), strData.begin(), strData.end());
        return m_pNote->ProcessDeviceData(vReply.data(), static_cast<long>(vReply.size())).c_str();
    }
    // The same reply as the board brings it to the machine: its number checked against the one
    // kept, then routed to the dispenser.
    void ThroughMachine(unsigned char cNumber, char cCode, const std::string& strData)
    {
        std::unique_ptr<DevicePacket> pReply(ThesselFactory::GetThesselFactory()->GetNewDevicePacket("SecMod"));
        DevicePacket::DataMsgStr* pMsg = pReply->GetContainedData();
        std::memset(pMsg, 0, sizeof(*pMsg));
        pMsg->DeviceAddress = 5;
        pMsg->DeviceCommand = 6;
        const std::string strReply = std::string{static_cast<char>(cNumber), 'd', cCode} + strData;
        std::memcpy(pMsg->DeviceData, strReply.data(), strReply.size());
        pMsg->DataLength = static_cast<uint8_t>(strReply.size());
        m_pManager->FilterDeviceData(pReply.get());
    }

    // The cassette report: one byte per feed module.
    std::string Cassettes(const std::string& strModules)
    {
        return Reply('3', std::string("84") + "MR" + kSep + strModules);
    }

    // A diagnostic reply: system byte, four modules of five bytes, the diverter's fifth byte.
    std::string Diagnostic(unsigned char cSystem, const std::vector<std::string>& vModules, unsigned char cDiverter)
    {
        std::string strData = "85";
        strData += static_cast<char>(cSystem);
        for (const std::string& strModule : vModules)
            strData += kSep + strModule;
        strData += kSep + std::string("@@@@") + static_cast<char>(cDiverter);
        return Reply('3', strData);
    }

    // The diagnostic report of the letters' cassettes in modules 1-4 (lower case: low, '@':
    // an empty module), the diverter present: it sets the slots' values.
    std::string Present(const std::string& strLetters)
    {
        std::vector<std::string> vModules;
        for (char c : strLetters)
        {
            if (c == '@')
            {
                vModules.push_back("@@@@@");
                continue;
            }
            const bool bLow = c >= 'a' && c <= 'z';
            const char cUpper = bLow ? static_cast<char>(c - 'a' + 'A') : c;
            vModules.push_back(std::string(1, bLow ? 'a' : '@') + "h@@" + static_cast<char>(0x40 + (cUpper - 'A')));
        }
        while (vModules.size() < 4)
            vModules.push_back("@@@@@");
        return Diagnostic('@', vModules, 'H');
    }

    // A dispense response with that body.
    unsigned char m_cNextNumber = 0x81;

    std::string Response(const std::string& strBody) { return Reply('3', "8B" + strBody); }

    static std::string Entry(const char* szText) { return std::string(1, kSep) + szText; }

    long Handler(long (OrrinMultimediaDispenser::*pHandler)(ParameterList*, bool), const char* szState)
    {
        std::unique_ptr<EventPacket> pEvent(ThesselFactory::GetThesselFactory()->GetNewSimpleEventPacket());
        ParameterList list;
        list.Add(pEvent.get(), "EventPacket");
        list.Add(zelkString(szState), "DeviceState");
        return (m_pNote.get()->*pHandler)(&list, false);
    }

    std::string State() { return m_pNote->GetDispenserState().StringOf().c_str(); }
    std::string Slots()
    {
        std::string strSlots;
        for (int nSlot = 0; nSlot < OrrinMultimediaDispenser::kSlots; ++nSlot)
            strSlots += m_pNote->GetSlotConfiguration(nSlot).CassetteName;
        return strSlots;
    }

    OrrinThread* m_pOrrinThread = nullptr;
    std::unique_ptr<OrrinProbe> m_pNote;
    std::unique_ptr<DataStorageContainer> m_pStore;
    fs::path m_file;
};

} // namespace

TEST_F(OrrinDispenserTest, TheSlotsHoldTheEnabledCassettesInLetterOrder)
{
    struct Row
    {
        std::vector<std::string> vCassettes;
        const char* szSlots;
    };
    const Row kRows[] = {
        {{"-A=500", "B=1000", "D=2000"}, "BDXX"},
        {{"F=100", "E=100", "D=100", "C=100", "B=100", "A=100"}, "ABCD"},
        {{"H=100", "-B=100"}, "HXXX"},
        {{}, "XXXX"},
    };
    for (const Row& row : kRows)
    {
        SCOPED_TRACE(row.szSlots);
        Dispenser(row.vCassettes);
        EXPECT_EQ(row.szSlots, Slots());
        for (int nSlot = 0; nSlot < OrrinMultimediaDispenser::kSlots; ++nSlot)
        {
            EXPECT_EQ(m_pNote->GetSlotConfiguration(nSlot).CassetteName, m_pNote->GetActiveCassette(nSlot).CassetteName);
            EXPECT_EQ(m_pNote->GetSlotConfiguration(nSlot).CassetteName != 'X',
                      m_pNote->GetSlotConfiguration(nSlot).CassetteRequired);
        }
        EXPECT_TRUE(m_pNote->GetDispenserDeviceOnline());
        EXPECT_FALSE(m_pNote->GetDeviceInitialized());
    }
    Dispenser({"-A=500", "B=1000", "D=2000"});
    EXPECT_EQ(1, m_pNote->GetActiveCassetteIndex(3));
    EXPECT_EQ(-1, m_pNote->GetActiveCassetteIndex(7));
    EXPECT_EQ("$2000", std::string(m_pNote->GetSlotConfiguration(1).CassetteDisplay));
}

TEST_F(OrrinDispenserTest, TheDispenseCommandPaysFromTheHighestSlotDownOrIsNotSent)
{
    struct Row
    {
        std::vector<std::string> vCassettes;
        const char* szPresent; // the cassette report's modules
        int nValue;
        long lResult;
        std::string strCommand; // empty: nothing sent
        const char* szState;
    };
    const Row kRows[] = {
        {{"A=500", "B=2000"}, "AB", 4500, 4500, std::string("D38B") + kSep + "0" + kSep + "A001" + kSep + "B002",
         "CMC_DISPENSE_CMD_SENT"},
        {{"A=2000", "B=500"}, "AB", 4500, 4500, std::string("D38B") + kSep + "0" + kSep + "B009",
         "CMC_DISPENSE_CMD_SENT"},
        // The note part only: 4550 pays 4500 in notes.
        {{"A=500", "B=2000"}, "ab", 4550, 4550, std::string("D38B") + kSep + "0" + kSep + "A001" + kSep + "B002",
         "CMC_DISPENSE_CMD_SENT"},
        // Configured but reported absent: a remainder.
        {{"A=2000"}, "@", 4000, -1, "", "CMC_DISPENSER_ERROR"},
        // Nothing payable in notes.
        {{"A=500", "B=2000"}, "AB", 300, -1, "", "CMC_DISPENSE_COMPLETE"},
        // A cassette of value 0 pays nothing: the others pay, or a remainder is left.
        {{"A=500", "B=0"}, "AB", 1000, 1000, std::string("D38B") + kSep + "0" + kSep + "A002",
         "CMC_DISPENSE_CMD_SENT"},
        {{"A=0", "B=500"}, "A", 1000, -1, "", "CMC_DISPENSER_ERROR"},
        // A thousand notes from one cassette do not fit three digits: refused, nothing sent.
        {{"A=100"}, "A", 100000, -1, "", "CMC_DISPENSER_ERROR"},
        {{"A=100"}, "A", 99900, 99900, std::string("D38B") + kSep + "0" + kSep + "A999", "CMC_DISPENSE_CMD_SENT"},
    };
    for (const Row& row : kRows)
    {
        SCOPED_TRACE(std::to_string(row.nValue) + " " + row.szPresent);
        Dispenser(row.vCassettes);
        EXPECT_EQ("EVT_DEVICE_CONFIG_DETAIL", Present(row.szPresent));
        m_pOrrinThread->Clear();
        ASSERT_TRUE(m_pNote->PrepareForDispense());
        testing::internal::CaptureStdout();
        EXPECT_EQ(row.lResult, m_pNote->Dispense(row.nValue));
        const std::string strOut = testing::internal::GetCapturedStdout();
        EXPECT_EQ(row.strCommand.empty() ? std::vector<std::string>{} : std::vector<std::string>{row.strCommand},
                  m_pOrrinThread->m_vCommands);
        EXPECT_EQ(row.szState, State());
        EXPECT_EQ(!row.strCommand.empty(), m_pNote->IsDispenseDetailPending());
        EXPECT_EQ(row.strCommand.empty() ? std::vector<std::string>{} : std::vector<std::string>{"SET 1011 2000"},
                  m_pOrrinThread->m_vTimers);
        if (row.nValue == 100000)
        {
            EXPECT_NE(std::string::npos, strOut.find("Note portion of DISPENSE refused")) << strOut;
            EXPECT_TRUE(m_pNote->m_vAccounting.empty());
            EXPECT_EQ(std::string("000", 3), std::string(m_pNote->GetActiveCassette(0).NumOfBills, 3));
        }
    }
    // Each cassette commanded is on the accounting record with its count and display.
    Dispenser({"A=500", "B=2000"});
    Present("AB");
    m_pNote->Dispense(4500);
    EXPECT_EQ((std::vector<std::string>{"CASH_SEQ_TOKEN_DISPENSE_COMMAND_EXPANDED 1 $500",
                                        "CASH_SEQ_TOKEN_DISPENSE_COMMAND_EXPANDED 2 $2000"}),
              m_pNote->m_vAccounting);
}

TEST_F(OrrinDispenserTest, AResponseBooksEachCassettesNotesAndIsSavedBeforeItIsReported)
{
    Dispenser({"A=500", "B=2000"});
    Present("AB");
    ASSERT_EQ(3000, m_pNote->Dispense(3000)); // B001, A002
    m_pOrrinThread->Clear();
    EXPECT_EQ("EVT_DISPENSE_RESPONSE", Response(Entry("1A002000") + Entry("2B001001")));
    EXPECT_EQ(0, Handler(&OrrinMultimediaDispenser::DispenseResponse, "DEVICE_NORMAL"));
    EXPECT_EQ(3000u, m_pNote->GetBillDispensedValue());
    EXPECT_EQ(3000, m_pNote->DispensedAmount());
    EXPECT_EQ("CMC_DISPENSE_COMPLETE", State());
    EXPECT_FALSE(m_pNote->IsDispenseDetailPending());
    EXPECT_EQ(std::vector<std::string>{"InterimNoteDispenseComplete 500:2:0;2000:1:0; 2000:1;"},
              m_pOrrinThread->SelfCommands());
    EXPECT_EQ(std::vector<std::string>{"KILL 1011"}, m_pOrrinThread->m_vTimers);
    EXPECT_NE(std::string::npos, m_pNote->GetGeneralDispenserStatus().find(
                                     "Reject Response=[5.00]=0~[20.00]=1~ DispenseResponse=[5.00]=2~[20.00]=1~"));
    const std::string strFile = OrrinFileText(m_file);
    EXPECT_NE(std::string::npos, strFile.find("<LastNoteDispenseDetail>500:2:0;2000:1:0;</LastNoteDispenseDetail>"))
        << strFile;
    EXPECT_NE(std::string::npos, strFile.find("<LastNoteRejectDetail>2000:1;</LastNoteRejectDetail>")) << strFile;

    // Error codes before the entries: the codes and the entries are kept, the dispenser
    // stopped with them and is offline at once (told with its error), nothing of the dispense
    // is reported, and the time-out has nothing left to wait for.
    Dispenser({"A=500", "B=2000"});
    Present("AB");
    m_pNote->Dispense(3000);
    m_pOrrinThread->Clear();
    Response("E01" + Entry("1A002000") + Entry("2B001000"));
    EXPECT_EQ(0, Handler(&OrrinMultimediaDispenser::DispenseResponse, "DEVICE_NORMAL"));
    EXPECT_EQ("CMC_DISPENSER_ERROR", State());
    EXPECT_EQ(std::vector<std::string>{"CashDeviceContainsErrors"}, m_pOrrinThread->SelfCommands());
    EXPECT_EQ(std::vector<std::string>{"KILL 1011"}, m_pOrrinThread->m_vTimers);
    EXPECT_FALSE(m_pNote->GetDispenserDeviceOnline());
    EXPECT_EQ(std::vector<std::string>{"OFFLINE"}, m_pNote->Errors());
    EXPECT_TRUE(m_pNote->DispenserStopped());
    EXPECT_EQ(3000, m_pNote->DispensedAmount());
    EXPECT_FALSE(std::string(m_pNote->GetLastDispenserDispenseError()).empty());
    const std::string strErrorFile = OrrinFileText(m_file);
    EXPECT_NE(std::string::npos, strErrorFile.find("<LastDispenseErrorText>")) << strErrorFile;
    EXPECT_NE(std::string::npos, strErrorFile.find("<LastNoteDispenseDetail>500:2:0;2000:1:0;")) << strErrorFile;
    // No response is waited for any more: the machine can decide.
    EXPECT_FALSE(m_pNote->IsDispenseDetailPending());

    struct Row
    {
        std::string strBody;
        const char* szState;
        std::vector<std::string> vReports;
        bool bStopped; // offline, told with its error
    };
    const Row kRows[] = {
        // Codes without a separator after them: no entry is read; the dispenser stopped.
        {"XYZ" + Entry("1A002000"), "CMC_DISPENSER_ERROR", {"CashDeviceContainsErrors"}, true},
        // Fewer notes than commanded, the dispense ending without a code: that cassette ran
        // out, and is named; the dispenser pays on from the others.
        {Entry("1A001000") + Entry("2B001000"), "CMC_DISPENSER_ERROR",
         {"CashDeviceContainsErrors A 500 1/2"}, false},
        // The same after a code: the dispense was stopped, no cassette is named.
        {"E01" + Entry("1A001000") + Entry("2B001000"), "CMC_DISPENSER_ERROR", {"CashDeviceContainsErrors"}, true},
        // A commanded cassette without an entry.
        {Entry("1A002000"), "CMC_DISPENSER_ERROR", {}, false},
        // Lower-case letters match.
        {Entry("1a002000") + Entry("2b001000"), "CMC_DISPENSE_COMPLETE",
         {"InterimNoteDispenseComplete 500:2:0;2000:1:0; "}, false},
    };
    for (const Row& row : kRows)
    {
        SCOPED_TRACE(row.strBody);
        Dispenser({"A=500", "B=2000", "C=5000"});
        Present("ABC");
        m_pNote->Dispense(3000); // C unused: no entry needed
        m_pOrrinThread->Clear();
        Response(row.strBody);
        Handler(&OrrinMultimediaDispenser::DispenseResponse, "DEVICE_NORMAL");
        EXPECT_EQ(row.szState, State());
        EXPECT_EQ(row.vReports, m_pOrrinThread->SelfCommands());
        EXPECT_EQ(row.bStopped, m_pNote->DispenserStopped());
        EXPECT_EQ(!row.bStopped, m_pNote->GetDispenserDeviceOnline());
        EXPECT_EQ(std::vector<std::string>{"KILL 1011"}, m_pOrrinThread->m_vTimers) << "the time-out still waits";
    }
    // Outside the normal phase the response still books but the dispenser is in error.
    Dispenser({"A=500", "B=2000"});
    Present("AB");
    m_pNote->Dispense(3000);
    Response(Entry("1A002000") + Entry("2B001000"));
    Handler(&OrrinMultimediaDispenser::DispenseResponse, "DEVICE_RESPONSE");
    EXPECT_EQ("CMC_DISPENSER_ERROR", State());
}

TEST_F(OrrinDispenserTest, ARetryOfTheSameDispenseKeepsTheNotesTheEarlierAttemptPaid)
{
    Dispenser({"A=500", "B=2000"});
    Present("AB");
    ASSERT_TRUE(m_pNote->PrepareForDispense());
    m_pNote->Dispense(3000);
    // Stopped after one note of A: 500 paid, the dispense in error.
    Response("E01" + Entry("1A001000") + Entry("2B000000"));
    Handler(&OrrinMultimediaDispenser::DispenseResponse, "DEVICE_NORMAL");
    EXPECT_EQ("CMC_DISPENSER_ERROR", State());
    EXPECT_EQ(500, m_pNote->DispensedAmount());
    // The machine's retry asks the notes for nothing: what was paid stays counted.
    m_pOrrinThread->Clear();
    EXPECT_EQ(-1, m_pNote->Dispense(0));
    EXPECT_TRUE(m_pOrrinThread->m_vCommands.empty());
    EXPECT_EQ(500, m_pNote->DispensedAmount());
    EXPECT_EQ("500:1:0;", std::string(m_pNote->GetDispensedDetail()));
    // A retry that pays notes adds them.
    m_pNote->Dispense(500);
    Response(Entry("1A001000"));
    Handler(&OrrinMultimediaDispenser::DispenseResponse, "DEVICE_NORMAL");
    EXPECT_EQ(1000, m_pNote->DispensedAmount());
    EXPECT_EQ("500:2:0;", std::string(m_pNote->GetDispensedDetail()));
    // A new dispense starts from nothing.
    ASSERT_TRUE(m_pNote->PrepareForDispense());
    EXPECT_EQ(0, m_pNote->DispensedAmount());
    EXPECT_EQ("", std::string(m_pNote->GetDispensedDetail()));
}

TEST_F(OrrinDispenserTest, AResponseWhoseSaveFailsIsNotReportedAndLeavesTheFileAsItWas)
{
    Dispenser({"A=500", "B=2000"});
    Present("AB");
    m_pNote->Dispense(3000);
    m_pOrrinThread->Clear();
    Response("E01" + Entry("1A002000") + Entry("2B001000"));
    const std::string strBefore = OrrinFileText(m_file);
    {
        CashTesting::FileSizeLimit limit(strBefore.size());
        Handler(&OrrinMultimediaDispenser::DispenseResponse, "DEVICE_NORMAL");
    }
    EXPECT_EQ(strBefore, OrrinFileText(m_file));
    EXPECT_TRUE(std::string(m_pNote->GetLastDispenserDispenseError()).empty());
    EXPECT_TRUE(m_pOrrinThread->SelfCommands().empty());
    EXPECT_EQ("CMC_DISPENSER_ERROR", State());

    // A clean response whose save fails is not reported either.
    Dispenser({"A=500", "B=2000"});
    Present("AB");
    m_pNote->Dispense(3000);
    m_pOrrinThread->Clear();
    Response(Entry("1A002000") + Entry("2B001000"));
    const std::string strClean = OrrinFileText(m_file);
    {
        CashTesting::FileSizeLimit limit(strClean.size());
        Handler(&OrrinMultimediaDispenser::DispenseResponse, "DEVICE_NORMAL");
    }
    EXPECT_EQ(strClean, OrrinFileText(m_file));
    EXPECT_TRUE(m_pOrrinThread->SelfCommands().empty());
    EXPECT_EQ("CMC_DISPENSER_ERROR", State());
    EXPECT_TRUE(m_pOrrinThread->m_vTimers.empty()); // the time-out decides
}

// The text of the element szName of the file, empty when it has none.
std::string OrrinFileElement(const fs::path& path, const std::string& strName)
{
    const std::string strFile = OrrinFileText(path);
    const size_t nAt = strFile.find("<" + strName + ">");
    if (nAt == std::string::npos)
        return std::string();
    const size_t nFrom = nAt + strName.size() + 2;
    return strFile.substr(nFrom, strFile.find('<', nFrom) - nFrom);
}

// A lane killed after its dispense command went out gets the response again once
// restarted: the fresh dispenser books it against the dispense on record, which its share of
// the payout keeps.
TEST_F(OrrinDispenserTest, ARestartedDispenserBooksTheResponseAgainstTheDispenseOnRecord)
{
    // The note dispenser's share as the file holds it, its command last.
    auto onRecord = [this] {
        const std::string strPayouts = OrrinFileElement(m_file, "SavedPayouts");
        const size_t nAt = strPayouts.rfind("|NoteOut,");
        if (nAt == std::string::npos)
            return std::string();
        const std::string strShare = strPayouts.substr(nAt + 1, strPayouts.find_first_of("|;", nAt + 1) - nAt - 1);
        size_t nComma = 0;
        for (int n = 0; n < 5 && nComma != std::string::npos; ++n)
            nComma = strShare.find(',', nComma + 1);
        if (nComma == std::string::npos)
            return std::string();
        // The command's field, without the tag after it.
        const std::string strCommand = strShare.substr(nComma + 1);
        return strCommand.substr(0, strCommand.find(','));
    };
    const std::string strResponse = Entry("1A001000") + Entry("2B002001");
    Dispenser({"A=500", "B=2000"});
    Present("AB");
    ASSERT_EQ(4500, m_pNote->Dispense(4500));
    EXPECT_EQ("0.A.500.1+1.B.2000.2", onRecord());
    // One record of the dispense: nothing is kept apart from the share.
    EXPECT_EQ(std::string::npos, OrrinFileText(m_file).find("NoteDispenseOnRecord"));

    // Restarted before the response: no diagnostic yet, nothing commanded in memory.
    Dispenser({"A=500", "B=2000"}, "GetNewSecModCashIOImpl", true);
    EXPECT_EQ("EVT_DISPENSE_RESPONSE", Response(strResponse));
    EXPECT_EQ(0, Handler(&OrrinMultimediaDispenser::DispenseResponse, "DEVICE_NORMAL"));
    EXPECT_EQ("CMC_DISPENSE_COMPLETE", State());
    EXPECT_EQ(4500, m_pNote->DispensedAmount());
    EXPECT_EQ(std::vector<std::string>{"InterimNoteDispenseComplete 500:1:0;2000:2:0; 2000:1;"},
              m_pOrrinThread->SelfCommands());
    EXPECT_TRUE(m_pOrrinThread->m_vCommands.empty());
    EXPECT_EQ("", onRecord());
    EXPECT_NE(std::string::npos, OrrinFileText(m_file).find("<LastNoteDispenseDetail>500:1:0;2000:2:0;"));

    // Past its bound the dispense is in doubt: it stays on record until settled.
    Dispenser({"A=500", "B=2000"});
    Present("AB");
    m_pNote->SetDispenseReplyBounds({1, 0, 1});
    m_pNote->Dispense(4500);
    m_pNote->ProcessTimerEvent(CashMachineTimers::CMC_BILL_DISPENSER_TIMEOUT);
    EXPECT_EQ(4500, m_pNote->DispenseInDoubt());
    EXPECT_EQ("0.A.500.1+1.B.2000.2", onRecord());
    // A dispense asked meanwhile sends nothing and leaves it there.
    EXPECT_EQ(-1, m_pNote->Dispense(2000));
    EXPECT_EQ("0.A.500.1+1.B.2000.2", onRecord());

    // Nothing on record: after a dispense that sends nothing, or a record that cannot be
    // read. The response then books nothing.
    struct Row
    {
        const char* szCase;
        std::function<void()> leave;
    };
    const Row kRows[] = {
        {"nothing sent", [this] { EXPECT_EQ(-1, m_pNote->Dispense(300)); }},
        {"unreadable",
         [this] {
             m_pStore->SetStrDataContent("//PersistedCashData/SavedPayouts", "4500:P|NoteOut,4500,0,-1,0,9.A.500.1");
         }},
        {"an earlier version's, unreadable",
         [this] {
             m_pStore->SetStrDataContent("//PersistedCashData/SavedPayouts", "4500:P|NoteOut,4500,0,-1,0");
             m_pStore->SetStrDataContent("//PersistedCashData/NoteDispenseOnRecord", "9:A:500:1;");
         }},
    };
    for (const Row& row : kRows)
    {
        SCOPED_TRACE(row.szCase);
        Dispenser({"A=500", "B=2000"});
        Present("AB");
        m_pNote->Dispense(4500);
        row.leave();
        Dispenser({"A=500", "B=2000"}, "GetNewSecModCashIOImpl", true);
        Response(strResponse);
        Handler(&OrrinMultimediaDispenser::DispenseResponse, "DEVICE_NORMAL");
        EXPECT_EQ("CMC_DISPENSER_ERROR", State());
        EXPECT_TRUE(m_pOrrinThread->SelfCommands().empty());
    }

    // A dispense that cannot be put on record is not sent.
    Dispenser({"A=500", "B=2000"});
    Present("AB");
    {
        CashTesting::FileSizeLimit limit(OrrinFileText(m_file).size());
        EXPECT_EQ(-1, m_pNote->Dispense(4500));
    }
    EXPECT_EQ("CMC_DISPENSER_ERROR", State());
    EXPECT_TRUE(m_pOrrinThread->m_vCommands.empty());
    EXPECT_FALSE(m_pNote->IsDispenseDetailPending());
}

// A dispense's outcome is taken once: answered by its own response or by the record asked
// after it, the module's repeat of that response (a reply it sends again past newer ones)
// books nothing, nor when it comes while the next dispense is awaited, whose own response is
// booked as ever.
TEST_F(OrrinDispenserTest, ARepeatedResponseOfADispenseAlreadyAnsweredIsNotBookedAgain)
{
    const std::string strBody = Entry("1A001000") + Entry("2B002001");
    auto recordReply = [this](const char* szCount, const std::string& strRest) {
        const char cTag = m_pOrrinThread->m_vRecordAsks.back()[4];
        return Reply('3', std::string("8L") + cTag + szCount + strRest);
    };
    for (const bool bByRecord : {true, false})
    {
        SCOPED_TRACE(bByRecord ? "answered by its record" : "answered by its response");
        Dispenser({"A=500", "B=2000"});
        Present("AB");
        ASSERT_EQ(4500, m_pNote->Dispense(4500));
        // The record asked with the command: none taken before it.
        EXPECT_EQ("", recordReply("000", ""));
        if (bByRecord)
        {
            // The response lost with a pulled board: the record asked once it is back answers.
            m_pNote->LinkBack();
            EXPECT_EQ("EVT_DISPENSE_RESPONSE", recordReply("001", strBody));
        }
        else
            EXPECT_EQ("EVT_DISPENSE_RESPONSE", Response(strBody));
        Handler(&OrrinMultimediaDispenser::DispenseResponse, "DEVICE_NORMAL");
        EXPECT_EQ(4500, m_pNote->DispensedAmount());
        m_pOrrinThread->Clear();

        // The repeat raises nothing; the table, still waiting for the other dispenser, would
        // take a trigger to the response's booking.
        const std::string strTrigger = Response(strBody);
        if (!strTrigger.empty())
            Handler(&OrrinMultimediaDispenser::DispenseResponse, "DEVICE_NORMAL");
        EXPECT_EQ("", strTrigger);
        EXPECT_EQ(4500, m_pNote->DispensedAmount());
        EXPECT_TRUE(m_pOrrinThread->SelfCommands().empty());

        ASSERT_TRUE(m_pNote->PrepareForDispense());
        ASSERT_EQ(500, m_pNote->Dispense(500));
        const unsigned char cEarlier = m_cNextNumber - 1;
        EXPECT_EQ("", recordReply("001", strBody));
        // The first dispense's response once more, made before this command went: not its
        // answer, the record is asked after it.
        m_pOrrinThread->Clear();
        EXPECT_EQ("", NumberedReply(cEarlier, '3', "8B" + strBody));
        EXPECT_EQ(1u, m_pOrrinThread->m_vRecordAsks.size());
        EXPECT_EQ(0, m_pNote->DispensedAmount());
        EXPECT_TRUE(m_pNote->DispenseAnswerAwaited());
        EXPECT_EQ("EVT_DISPENSE_RESPONSE", Response(Entry("1A001000")));
        Handler(&OrrinMultimediaDispenser::DispenseResponse, "DEVICE_NORMAL");
        EXPECT_EQ(500, m_pNote->DispensedAmount());
    }
}

// A module whose replies go from 254 straight to its first number, 128, started afresh or
// lost the one reply numbered 255: the dispense awaited is left to the attendant's count
// either way, and the word the attendant reads says it may be either.
TEST_F(OrrinDispenserTest, AModuleSeenAfreshAtItsNumberWrapIsToldAsPerhapsALostReply)
{
    struct Row
    {
        unsigned char cKept;
        const char* szWhy;
    };
    const Row kRows[] = {
        {0xFE, "(its module started afresh, or lost a reply at its number wrap: the lane cannot tell which"},
        {0x90, "(its module started afresh, or its count was never known)"},
    };
    for (const Row& row : kRows)
    {
        SCOPED_TRACE(row.szWhy);
        Dispenser({"A=500", "B=2000"});
        Present("AB");
        ASSERT_EQ(4500, m_pNote->Dispense(4500));
        // The dispenser's general status, numbered as the module numbers it.
        for (const unsigned char cNumber : {row.cKept, static_cast<unsigned char>(0x80)})
            ThroughMachine(cNumber, '2', "@");
        m_pManager->TellPayoutRecords(nullptr, false);
        std::vector<std::string> vWords;
        for (const auto& pPacket : m_pOrrinThread->m_vSelf)
            if (std::string(pPacket->GetCustomPropertyValue("ErrorKey")) == "DISPENSE_TO_COUNT")
                vWords.push_back(std::string(pPacket->GetCustomPropertyValue("AmountInDoubt")) + " " +
                                 pPacket->GetCustomPropertyValue("ErrorMessage").c_str());
        ASSERT_EQ(1u, vWords.size());
        EXPECT_EQ(0u, vWords[0].find("4500 ")) << vWords[0];
        EXPECT_NE(std::string::npos, vWords[0].find(row.szWhy)) << vWords[0];
    }
}

// A module whose replies went from 254 to 128 may have lost only its reply 255: when that
// reply comes next and is the response of the dispense the wrap left to the count, made after
// the record asked with its command, it is taken, and the doubt told is told settled as a
// count settles it (with what the response paid). Any other reply coming first, or a command
// whose record never answered, leaves it to the count.
TEST_F(OrrinDispenserTest, TheResponseLostAtTheNumberWrapSettlesTheDispenseItLeftToTheCount)
{
    const std::string strBody = Entry("1A001000") + Entry("2B002001");
    struct Row
    {
        const char* szCase;
        bool bRecordWithCommand;
        bool bOtherReplyFirst;
        bool bSettled;
    };
    const Row kRows[] = {
        {"the lost response next", true, false, true},
        {"another reply before it", true, true, false},
        {"the command's record unheard", false, false, false},
    };
    for (const Row& row : kRows)
    {
        SCOPED_TRACE(row.szCase);
        Dispenser({"A=500", "B=2000"});
        Present("AB");
        ASSERT_EQ(4500, m_pNote->Dispense(4500));
        const char cTag = m_pOrrinThread->m_vRecordAsks.back()[4];
        ThroughMachine(0xFC, '2', "@");
        if (row.bRecordWithCommand)
            ThroughMachine(0xFD, '3', std::string("8L") + cTag + "000");
        ThroughMachine(0xFE, '2', "@");
        ThroughMachine(0x80, '2', "@");
        ASSERT_EQ(4500, m_pNote->DispenseToCount());
        if (row.bOtherReplyFirst)
            ThroughMachine(0x81, '2', "@");
        m_pOrrinThread->Clear();
        ThroughMachine(0xFF, '3', "8B" + strBody);
        std::vector<std::string> vSettled;
        for (const auto& pPacket : m_pOrrinThread->m_vSelf)
            if (DeviceControlPacket* pControl = dynamic_cast<DeviceControlPacket*>(pPacket.get()))
                if (std::string(pControl->GetCommand()) == "DispenseChangeSettled")
                    vSettled.push_back(std::string(pControl->GetCustomPropertyValue("DispensedActual")) + " of " +
                                       pControl->GetCustomPropertyValue("RequestedDispenseAmount").c_str() + " " +
                                       pControl->GetCustomPropertyValue("LeftToCount").c_str() + " " +
                                       pControl->GetCustomPropertyValue("NoteDispenseDetail").c_str());
        if (row.bSettled)
        {
            EXPECT_EQ(std::vector<std::string>{"4500 of 4500 true 500:1:0;2000:2:0;"}, vSettled);
            EXPECT_EQ(0, m_pNote->DispenseToCount());
            // Made before the 128: the number kept stays the module's latest.
            EXPECT_EQ("80", std::string(m_pStore->GetStrDataContent("//PersistedCashData/CAD-CommSequenceNum")));
            // Its repeat books nothing more.
            m_pOrrinThread->Clear();
            ThroughMachine(0xFF, '3', "8B" + strBody);
            EXPECT_TRUE(m_pOrrinThread->SelfCommands().empty());
        }
        else
        {
            EXPECT_TRUE(vSettled.empty());
            EXPECT_EQ(4500, m_pNote->DispenseToCount());
        }
    }
}

// The cash port's master that held the port at the start took the run's first reply and
// marked the module's start untold (128 at the wrap after the number kept): the machine reads
// the mark at its next reply as its own first reply, and a dispense the stop cut off whose
// record shows none taken, as a fresh module's would, is left to the count, never sent again.
// Without the mark the record tells the command never arrived, and it goes again. The mark is
// cleared.
TEST_F(OrrinDispenserTest, AStartTheMasterCouldNotTellLeavesADispenseOfNoneTakenToTheCount)
{
    m_file = m_root / "Config" / "PersistedCashData.xml";
    for (const bool bMarked : {true, false})
    {
        SCOPED_TRACE(bMarked ? "marked untold" : "no mark");
        WriteFile(m_file, std::string("<PersistedCashData><CAD-CommSequenceNum>86</CAD-CommSequenceNum>"
                                      "<SavedPayouts>4500:P|NoteOut,4500,0,0,0,0.A.500.1+1.B.2000.2</SavedPayouts>") +
                              (bMarked ? "<CashModuleStartedAfresh>0,1</CashModuleStartedAfresh>" : "") +
                              "</PersistedCashData>");
        Dispenser({"A=500", "B=2000"}, "GetNewSecModCashIOImpl", true);
        Present("AB");
        // The share the file saves, taken up (the test coin dispenser cannot take up a payout).
        SavedShare share;
        share.strDispenser = "NoteOut";
        share.lAsked = 4500;
        share.nCountBefore = 0;
        share.strCommand = "0.A.500.1+1.B.2000.2";
        ASSERT_TRUE(m_pNote->CanTakeUpSavedDispense(&share));
        ASSERT_TRUE(m_pNote->PrepareForDispense());
        m_pNote->TakeUpSavedDispense(&share, false);
        ASSERT_FALSE(m_pOrrinThread->m_vRecordAsks.empty());
        const char cTag = m_pOrrinThread->m_vRecordAsks.back()[4];
        m_pOrrinThread->m_vCommands.clear();
        ThroughMachine(0x87, '3', std::string("8L") + cTag + "000");
        EXPECT_EQ(bMarked, m_pManager->ModuleStartUntold());
        EXPECT_EQ("", std::string(m_pStore->GetStrDataContent("//PersistedCashData/CashModuleStartedAfresh")));
        if (bMarked)
        {
            EXPECT_TRUE(m_pOrrinThread->m_vCommands.empty()) << m_pOrrinThread->m_vCommands[0];
            EXPECT_EQ(4500, m_pNote->DispenseToCount());
        }
        else
        {
            ASSERT_EQ(1u, m_pOrrinThread->m_vCommands.size());
            EXPECT_EQ(0u, m_pOrrinThread->m_vCommands[0].find("D38B"));
            EXPECT_EQ(0, m_pNote->DispenseToCount());
        }
    }
}

// A file an earlier version left kept the dispense on record apart from the share, or only
// there: the response the board repeats is booked against it just the same, and it is
// cleared with the booking.
TEST_F(OrrinDispenserTest, ADispenseOnRecordAnEarlierVersionKeptApartIsBookedAsBefore)
{
    const char* const kRows[] = {
        "<NoteDispenseOnRecord>0:A:500:1;1:B:2000:2;</NoteDispenseOnRecord>",
        "<SavedPayouts>4500:P|NoteOut,4500,0,3,0</SavedPayouts>"
        "<NoteDispenseOnRecord>0:A:500:1;1:B:2000:2;</NoteDispenseOnRecord>",
    };
    m_file = m_root / "Config" / "PersistedCashData.xml";
    for (const char* szRecords : kRows)
    {
        SCOPED_TRACE(szRecords);
        WriteFile(m_file, std::string("<PersistedCashData>") + szRecords + "</PersistedCashData>");
        Dispenser({"A=500", "B=2000"}, "GetNewSecModCashIOImpl", true);
        EXPECT_EQ("EVT_DISPENSE_RESPONSE", Response(Entry("1A001000") + Entry("2B002001")));
        EXPECT_EQ(0, Handler(&OrrinMultimediaDispenser::DispenseResponse, "DEVICE_NORMAL"));
        EXPECT_EQ("CMC_DISPENSE_COMPLETE", State());
        EXPECT_EQ(4500, m_pNote->DispensedAmount());
        EXPECT_EQ(std::vector<std::string>{"InterimNoteDispenseComplete 500:1:0;2000:2:0; 2000:1;"},
                  m_pOrrinThread->SelfCommands());
        EXPECT_EQ("", OrrinFileElement(m_file, "NoteDispenseOnRecord"));
    }
    // The next dispense is kept with its share alone, and clears a record left apart.
    WriteFile(m_file, "<PersistedCashData><NoteDispenseOnRecord>0:A:500:1;</NoteDispenseOnRecord></PersistedCashData>");
    Dispenser({"A=500", "B=2000"}, "GetNewSecModCashIOImpl", true);
    Present("AB");
    ASSERT_EQ(2000, m_pNote->Dispense(2000));
    EXPECT_EQ("", OrrinFileElement(m_file, "NoteDispenseOnRecord"));
    EXPECT_NE(std::string::npos, OrrinFileElement(m_file, "SavedPayouts").find("|NoteOut,2000,0,-1,0,1.B.2000.1"))
        << OrrinFileText(m_file);
}

TEST_F(OrrinDispenserTest, RepliesAreReadWithinTheirLengthAndTheResponseBodyIsBounded)
{
    Dispenser({"A=500", "B=2000"});
    // Three codes and four entries, then more: 39 bytes kept, nothing past them.
    std::string strBody = "E01";
    for (const char* szEntry : {"1A002000", "2B001000", "3C000000", "4D000000"})
        strBody += Entry(szEntry);
    EXPECT_EQ("EVT_DISPENSE_RESPONSE", Response(strBody + "OVERFLOW"));
    EXPECT_EQ(strBody, std::string(reinterpret_cast<const char*>(m_pNote->GetDispenseResponseBody()),
                                   kOrrinDispenseResponseSize));
    // A shorter body leaves the rest zero.
    Response(Entry("1A002000"));
    EXPECT_EQ(0, m_pNote->GetDispenseResponseBody()[9]);

    struct Row
    {
        char cCode;
        std::string strData;
        const char* szEvent;
    };
    const Row kRows[] = {
        {'2', "", ""},          // status without its byte
        {'3', "", ""},          // no device byte
        {'3', "7B", ""},        // a device other than '8'
        {'3', "8Z", ""},        // an unknown sub-code
        {'9', "x", ""},         // an unknown command
        {'0', "", "EVT_DISPENSER_BUSY"},
        {'1', "", "EVT_DISPENSER_RESET"},
        {'3', "84", "EVT_DEVICE_CONFIG_DETAIL"},
        {'3', "85", "EVT_DEVICE_CONFIG_DETAIL"},
        {'3', "8a", "EVT_DEVICE_UNSOLICITED_STATUS"},
        {'3', "80", "EVT_DEVICE_COMMAND_REJECT"},
    };
    for (const Row& row : kRows)
    {
        SCOPED_TRACE(std::string(1, row.cCode) + row.strData);
        EXPECT_EQ(row.szEvent, Reply(row.cCode, row.strData));
    }
    // An unsolicited reply of nine bytes stores bytes 7 and 8.
    Reply('3', std::string("8a") + "\x02" + kSep + "AB");
    EXPECT_EQ(2, m_pNote->GetUnsolicitedStatus().CassettesAvailable);
    EXPECT_EQ(std::string("AB\0\0", 4),
              std::string(reinterpret_cast<const char*>(m_pNote->GetUnsolicitedStatus().FeedModuleCassetteStatus), 4));
}

TEST_F(OrrinDispenserTest, TheGeneralStatusDecidesOnlineBusyAndErrorKeys)
{
    struct Row
    {
        unsigned char cStatus;
        const char* szEvent;
        bool bOnline;
        std::vector<std::string> vErrors;
        bool bErrorEvent;
        unsigned char cStored;
    };
    const Row kRows[] = {
        {0x00, "EVT_DEVICE_STATUS", true, {}, false, 0x00},
        {0x01, "EVT_DEVICE_STATUS", false, {"OFFLINE"}, true, 0x01},
        {0x04, "EVT_DEVICE_BUSY", true, {}, false, 0x04},
        {0x05, "EVT_DEVICE_STATUS", false, {"OFFLINE"}, true, 0x01},
        {0x03, "EVT_DEVICE_STATUS", false, {"OFFLINE"}, true, 0x01},
        {0x02, "EVT_DEVICE_STATUS", true, {"COMMUNICATION_ERROR"}, true, 0x02},
        {0x20, "EVT_DEVICE_STATUS", true, {"INVALID_CASSETTE"}, true, 0x20},
        {0x98, "EVT_DEVICE_STATUS", true, {}, false, 0x18},
    };
    for (const Row& row : kRows)
    {
        SCOPED_TRACE(static_cast<int>(row.cStatus));
        Dispenser({"A=500"});
        m_pNote->SetRespondedToStatusRequest(false);
        EXPECT_EQ(row.szEvent, Reply('2', std::string(1, static_cast<char>(row.cStatus))));
        EXPECT_TRUE(m_pNote->GetRespondedToStatusRequest());
        EXPECT_EQ(row.bOnline, m_pNote->GetDispenserDeviceOnline());
        EXPECT_EQ(row.vErrors, m_pNote->Errors());
        EXPECT_EQ(row.bErrorEvent ? std::vector<std::string>{"CashDeviceContainsErrors"} : std::vector<std::string>{},
                  m_pOrrinThread->SelfCommands());
        EXPECT_EQ(row.cStored, m_pNote->GetGeneralStatus());
    }
    // Bit 0x80 never comes from the device.
    Dispenser({"A=500"});
    testing::internal::CaptureStdout();
    Reply('2', "\xFF");
    const std::string strOut = testing::internal::GetCapturedStdout();
    EXPECT_NE(std::string::npos, strOut.find("Bill Dispenser Status Received: 7F")) << strOut;
}

TEST_F(OrrinDispenserTest, TheCassetteReportMarksPresentLowAndMissingCassettes)
{
    struct Row
    {
        std::string strModules;
        const char* szActive; // per slot, '1' active
        const char* szLow;
        unsigned char cBits;
    };
    const Row kRows[] = {
        {"AbD@", "111", "010", 0x10},
        {"A@", "100", "000", 0x80},
        {std::string("\0ABD", 4), "000", "000", 0x80},
        {"ABDC", "111", "000", 0x00}, // 'C' is no slot's: logged, no bit here
        {"BJDA", "111", "000", 0x00},
    };
    for (const Row& row : kRows)
    {
        Dispenser({"A=500", "B=1000", "D=2000"});
        SCOPED_TRACE(row.strModules);
        EXPECT_EQ("EVT_DEVICE_CONFIG_DETAIL", Cassettes(row.strModules));
        std::string strActive, strLow;
        for (int nSlot = 0; nSlot < 3; ++nSlot)
        {
            strActive += m_pNote->GetActiveCassette(nSlot).CassetteActive ? '1' : '0';
            strLow += m_pNote->GetActiveCassette(nSlot).LowOnCash ? '1' : '0';
        }
        EXPECT_EQ(row.szActive, strActive);
        EXPECT_EQ(row.szLow, strLow);
        EXPECT_EQ(row.cBits, m_pNote->GetGeneralStatus() & 0xF0);
        EXPECT_TRUE(m_pNote->Errors().empty());
    }
}

TEST_F(OrrinDispenserTest, TheDiagnosticReportFindsCassettesFaultsAndTheDiverter)
{
    const std::vector<std::string> kABD{"ah@@@", "ah@@I", "Ah@@C", "@@@@@"};
    struct Row
    {
        std::vector<std::string> vCassettes;
        unsigned char cSystem;
        std::vector<std::string> vModules;
        unsigned char cDiverter;
        bool bLowWarning;
        std::vector<std::string> vErrors;
        std::vector<std::string> vWarnings;
        unsigned char cBits;
    };
    const Row kRows[] = {
        // Modules 1 and 2 report A and B low.
        {{"A=500", "B=1000", "D=2000"}, '@', kABD, 'H', true, {}, {"LOW_NOTE_WARNING", "LOW_NOTE_WARNING"}, 0x10},
        {{"A=500", "B=1000", "D=2000"}, '@', kABD, 'H', false, {}, {}, 0x00},
        {{"A=500", "B=1000", "D=2000"}, '@', kABD, 0x28, false, {"DIVERTER_FAULT"}, {}, 0x80},
        {{"A=500", "B=1000", "C=1500", "D=2000"}, '@', kABD, 'H', false, {"CASSETTE_OUT"}, {}, 0x80},
        {{"A=500", "B=1000"}, '@', kABD, 'H', false, {"INVALID_CASSETTE"}, {}, 0x20},
        {{"A=500", "B=1000", "D=2000"},
         0x7F,
         kABD,
         'H',
         false,
         {"EXIT_SENSOR_BLOCK", "EXIT_PICKER_MISMATCH", "DISPENSE_TIMEOUT", "MOTOR_MULTTIPLEXER_FAIL",
          "MOTOR_INTERRUPT_FAIL", "PROX_INTERRUPT_FAIL"},
         {},
         0x40},
        {{"A=500", "B=1000", "D=2000"},
         '@',
         {"ah@@`", "ah@@Q", "Ah@@C", "@@@@@"},
         'H',
         false,
         {"CASSETTE_PICKER_FAULT", "CASSETTE_CASSETTE_FAULT"},
         {},
         0x40},
    };
    for (const Row& row : kRows)
    {
        SCOPED_TRACE(std::to_string(row.vCassettes.size()) + " " + std::to_string(row.cSystem) + " " +
                     std::to_string(row.cDiverter));
        Dispenser(row.vCassettes);
        m_pNote->SetLowWarningOption(row.bLowWarning);
        EXPECT_EQ("EVT_DEVICE_CONFIG_DETAIL", Diagnostic(row.cSystem, row.vModules, row.cDiverter));
        EXPECT_TRUE(m_pNote->GetRespondedToDiagRequest());
        EXPECT_EQ(row.vErrors, m_pNote->Errors());
        EXPECT_EQ(row.vWarnings, m_pNote->Warnings());
        EXPECT_EQ(row.cBits, m_pNote->GetGeneralStatus() & 0xF0);
        const std::vector<std::string> vSelf = m_pOrrinThread->SelfCommands();
        EXPECT_EQ(!row.vErrors.empty(),
                  std::find(vSelf.begin(), vSelf.end(), "CashDeviceContainsErrors") != vSelf.end());
        EXPECT_EQ(std::vector<std::string>{"KILL 1016"}, m_pOrrinThread->m_vTimers);
    }
}

TEST_F(OrrinDispenserTest, TheSimulatedPortAnswersTheDiagnosticRequestWithItsCannedReply)
{
    Dispenser({"A=500", "B=1000", "D=2000"}, "GetNewSimSecModCashIOImpl");
    m_pNote->SetLowWarningOption(true);
    ASSERT_TRUE(m_pNote->SendRequestDispenseStatus());
    // A second request before the reply sends nothing.
    EXPECT_FALSE(m_pNote->SendRequestDispenseStatus());
    ASSERT_EQ(1u, m_pOrrinThread->m_vSelf.size());
    DevicePacket* pReply = dynamic_cast<DevicePacket*>(m_pOrrinThread->m_vSelf[0].get());
    ASSERT_NE(nullptr, pReply);
    EXPECT_EQ(36, pReply->GetContainedData()->DataLength);
    // Through the machine's own routing by reply letter.
    EXPECT_EQ("EVT_DEVICE_CONFIG_DETAIL", std::string(m_pManager->FilterDeviceData(pReply)));
    EXPECT_TRUE(m_pNote->GetRespondedToDiagRequest());
    EXPECT_TRUE(m_pNote->Errors().empty());
    EXPECT_EQ((std::vector<std::string>{"LOW_NOTE_WARNING", "LOW_NOTE_WARNING"}), m_pNote->Warnings());
    for (int nSlot = 0; nSlot < 3; ++nSlot)
        EXPECT_TRUE(m_pNote->GetActiveCassette(nSlot).CassetteActive) << nSlot;
    EXPECT_TRUE(m_pNote->GetActiveCassette(0).LowOnCash);
    EXPECT_TRUE(m_pNote->GetActiveCassette(1).LowOnCash);
    EXPECT_FALSE(m_pNote->GetActiveCassette(2).LowOnCash);
    EXPECT_TRUE(m_pNote->SendRequestDispenseStatus());
}

TEST_F(OrrinDispenserTest, TheStatusHandlersKeepTheMachinesResponseBitsByPhase)
{
    const unsigned int kMine = CAD_BILL_DISPENSER_RESPONDED | CAD_BILL_DISPENSER_OK | CAD_BILL_DISPENSER_ERROR |
                               CAD_BILL_DISPENSER_BUSY_STARTUP;
    // A clean status at start-up asks for the diagnostic, guarded by 1015.
    Dispenser({"A=500"});
    Reply('2', std::string(1, '\0'));
    m_pOrrinThread->Clear();
    EXPECT_EQ(1, Handler(&OrrinMultimediaDispenser::UpdateStatus, "DEVICE_INITIALIZE"));
    EXPECT_EQ(std::vector<std::string>{std::string("D385")}, m_pOrrinThread->m_vCommands);
    EXPECT_EQ((std::vector<std::string>{"KILL 1015", "SET 1015 5000"}), m_pOrrinThread->m_vTimers);
    EXPECT_EQ("CMC_DISPENSER_RESP_RECV", State());
    // The configuration response makes it initialised and OK.
    EXPECT_EQ(0, Handler(&OrrinMultimediaDispenser::ConfigResponse, "DEVICE_RESPONSE"));
    EXPECT_TRUE(m_pNote->GetDeviceInitialized());
    EXPECT_TRUE(m_pNote->IsConfigResponseProcessed());
    EXPECT_EQ(static_cast<unsigned int>(CAD_BILL_DISPENSER_RESPONDED | CAD_BILL_DISPENSER_OK),
              m_pManager->GetDevicesResponse() & kMine);
    m_pNote->ResetDeviceResponse();
    EXPECT_EQ(0u, m_pManager->GetDevicesResponse() & kMine);

    // "ConfigResponse" at start-up only cancels 1015.
    Dispenser({"A=500"});
    EXPECT_EQ(0, Handler(&OrrinMultimediaDispenser::ConfigResponse, "DEVICE_INITIALIZE"));
    EXPECT_EQ(std::vector<std::string>{"KILL 1015"}, m_pOrrinThread->m_vTimers);
    EXPECT_FALSE(m_pNote->IsConfigResponseProcessed());
    EXPECT_EQ(0u, m_pManager->GetDevicesResponse() & kMine);

    // An offline status in the normal phase fails the dispenser.
    Dispenser({"A=500"});
    Reply('2', "\x01");
    m_pOrrinThread->Clear();
    EXPECT_EQ(1, Handler(&OrrinMultimediaDispenser::UpdateStatus, "DEVICE_NORMAL"));
    EXPECT_EQ("CMC_DISPENSER_ERROR", State());
    EXPECT_EQ(static_cast<unsigned int>(CAD_BILL_DISPENSER_RESPONDED | CAD_BILL_DISPENSER_ERROR),
              m_pManager->GetDevicesResponse() & kMine);
    EXPECT_EQ((std::vector<std::string>{"OFFLINE", "COMMUNICATION_ERROR"}), m_pNote->Errors());
    EXPECT_TRUE(m_pOrrinThread->m_vCommands.empty());

    // Busy at start-up: the bit, then the start-up timer asks again after 5 s.
    Dispenser({"A=500"});
    EXPECT_EQ(0, Handler(&OrrinMultimediaDispenser::DeviceBusy, "DEVICE_INITIALIZE"));
    EXPECT_EQ(static_cast<unsigned int>(CAD_BILL_DISPENSER_BUSY_STARTUP), m_pManager->GetDevicesResponse() & kMine);
    m_pNote->ProcessTimerEvent(CashMachineTimers::CMC_DEVICE_STARTUP_TIMER);
    EXPECT_EQ((std::vector<std::string>{"KILL 1007", "SET 1008 5000"}), m_pOrrinThread->m_vTimers);
    EXPECT_EQ("CMC_DISP_STATE_BUSY", State());
    EXPECT_EQ(static_cast<unsigned int>(CAD_BILL_DISPENSER_RESPONDED | CAD_BILL_DISPENSER_OK),
              m_pManager->GetDevicesResponse() & kMine);
    // The busy bit is gone, so 1008 finds no busy start-up: error.
    m_pNote->ProcessTimerEvent(CashMachineTimers::CMC_BILL_DISP_IN_TRANS_STATUS_REQUEST_TIMER);
    EXPECT_EQ("CMC_DISPENSER_ERROR", State());
    // Still busy: 1007 asks for the status again.
    Dispenser({"A=500"});
    Handler(&OrrinMultimediaDispenser::DeviceBusy, "DEVICE_INITIALIZE");
    m_pNote->ProcessTimerEvent(CashMachineTimers::CMC_BILL_DISP_BUSY_STATUS_REQUEST_TIMER);
    EXPECT_EQ(std::vector<std::string>{"D2"}, m_pOrrinThread->m_vCommands);

    // Handlers without their parameters refuse.
    ParameterList empty;
    EXPECT_EQ(0, m_pNote->UpdateStatus(&empty, true));
    EXPECT_EQ(0, m_pNote->DispenseResponse(&empty, false));
    EXPECT_EQ(1, m_pNote->CommandReject(&empty, true));
}

TEST_F(OrrinDispenserTest, AFaultDuringADispenseFailsItThroughTheMachine)
{
    // Every fault bit (a motor fault, an unconfigured cassette 'C', B and the diverter
    // missing), then an unsolicited report in the normal phase.
    Dispenser({"A=500", "B=2000"});
    Present("AB");
    m_pNote->Dispense(2500);
    Diagnostic(0x01, {"ah@@@", "@h@@B", "@@@@@", "@@@@@"}, 0x28);
    ASSERT_EQ(0xE0, m_pNote->GetGeneralStatus() & 0xE0);
    m_pOrrinThread->Clear();
    EXPECT_EQ(0, Handler(&OrrinMultimediaDispenser::UnsolicitedStatus, "DEVICE_NORMAL"));
    EXPECT_EQ("CMC_DISPENSER_ERROR", State());
    const std::vector<std::string> vSelf = m_pOrrinThread->SelfCommands();
    ASSERT_FALSE(vSelf.empty());
    EXPECT_EQ(0u, vSelf.back().find("DispenseChangeFailed"));
    EXPECT_NE(0u, m_pManager->GetDevicesResponse() & CAD_BILL_DISPENSER_ERROR);

    // Not every fault bit (B missing: 0x80): judged by the status and the error list.
    Dispenser({"A=500", "B=2000"});
    Reply('3', std::string("8a") + "\x01" + kSep + "A"); // B missing: 0x80
    m_pOrrinThread->Clear();
    Handler(&OrrinMultimediaDispenser::UnsolicitedStatus, "DEVICE_NORMAL");
    EXPECT_TRUE(m_pOrrinThread->SelfCommands().empty());
    EXPECT_NE(0u, m_pManager->GetDevicesResponse() & CAD_BILL_DISPENSER_OK);

    // A rejected command: the error is cached and the machine fails the dispense.
    Dispenser({"A=500", "B=2000"});
    Present("AB");
    m_pNote->Dispense(2500);
    EXPECT_EQ("EVT_DEVICE_COMMAND_REJECT", Reply('3', "8012"));
    EXPECT_EQ("CMC_DISPENSER_ERROR", State());
    EXPECT_FALSE(std::string(m_pNote->GetLastDispenserDispenseError()).empty());
    m_pOrrinThread->Clear();
    EXPECT_EQ(0, Handler(&OrrinMultimediaDispenser::CommandReject, "DEVICE_NORMAL"));
    EXPECT_FALSE(m_pNote->IsDispenseDetailPending());
    ASSERT_FALSE(m_pOrrinThread->SelfCommands().empty());
    EXPECT_EQ(0u, m_pOrrinThread->SelfCommands().back().find("DispenseChangeFailed"));
    m_pNote->ResetCachedDispenseError();
    EXPECT_TRUE(std::string(m_pNote->GetLastDispenserDispenseError()).empty());

    // The dispense time-out after a completed dispense is ignored.
    Dispenser({"A=500"});
    Present("A");
    m_pNote->Dispense(500);
    Response(Entry("1A001000"));
    Handler(&OrrinMultimediaDispenser::DispenseResponse, "DEVICE_NORMAL");
    m_pOrrinThread->Clear();
    m_pNote->ProcessTimerEvent(CashMachineTimers::CMC_BILL_DISPENSER_TIMEOUT);
    EXPECT_EQ("CMC_DISPENSE_COMPLETE", State());
    EXPECT_TRUE(m_pNote->GetDispenserDeviceOnline());
    EXPECT_TRUE(m_pOrrinThread->SelfCommands().empty());
}
