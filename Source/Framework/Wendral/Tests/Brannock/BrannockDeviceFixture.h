// The Brannock note dispenser device on an unstarted cash thread, beside the running
// Brannock dispenser thread of BrannockThreadFixture.h: the cash thread forwards the
// device's requests to the dispenser thread and records their codes and the timers set;
// the test plays the cash thread's queue, handing each reply that reaches "Partner" to the
// cash machine as the trigger filter would (FilterSerialData routes it by port id).
//
// Configuration: a note cassette map in USD, A 500, B 2000, C 1000, D 5000, each enabled;
// A has the long threshold 300 (more than its byte holds); E 10000 is configured but
// disabled. Before it a EUR note map, after
// it a second USD map; the first USD map asks for polymer notes when the test says so, the
// second the other way round.
#pragma once

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "Brannock/BrannockThreadFixture.h"
#include "BrannockMultimediaDispenser.h"
#include "Cash/CashMachineFixture.h"
#include "DeviceControlPacket.h"
#include "ParameterList.h"
#include "ParmListType.h"
#include "StatusDetailType.h"

namespace BrannockTesting
{

inline std::string BrannockCashDevices(bool bPolymer = false)
{
    auto cassette = [](const char* szId, int nValue, int nLong, bool bEnabled = true) {
        return std::string("<Cassette id='") + szId + "'><Enabled>" + (bEnabled ? "true" : "false") + "</Enabled><Value>" + std::to_string(nValue) +
               "</Value><Display>$" + std::to_string(nValue / 100) + "</Display><ShortThreshold>100</ShortThreshold>"
               "<LongThreshold>" + std::to_string(nLong) + "</LongThreshold><BillThickness>12</BillThickness></Cassette>";
    };
    return std::string("<CashDevices><CassetteDefinition>") +
           "<CassetteMap id='EuroNotes' Type='Note' Currency='EUR' PolymerFlagRequired='true'>" + cassette("A", 500, 150) +
           "</CassetteMap>"
           "<CassetteMap id='USNotes' Type='Note' Currency='USD' PolymerFlagRequired='" +
           (bPolymer ? "true" : "false") + "'>" + cassette("A", 500, 300) + cassette("B", 2000, 150) +
           cassette("C", 1000, 150) + cassette("D", 5000, 150) +
           cassette("E", 10000, 150, false) + "</CassetteMap><CassetteMap id='MoreUSNotes' Type='Note' Currency='USD' PolymerFlagRequired='" +
           (bPolymer ? "false" : "true") + "'>" + cassette("A", 500, 150) + "</CassetteMap></CassetteDefinition></CashDevices>";
}

// The unstarted cash thread: requests go on to the dispenser thread.
class BrannockCashThread : public CashTesting::WorkerListThread
{
public:
    void SendMessageToChild(const char*, EventPacket* pPacket) override
    {
        SerialDataPacket* pSerial = dynamic_cast<SerialDataPacket*>(pPacket);
        if (pSerial != nullptr && pSerial->GetDataSize() > 0)
        {
            m_strRequests += static_cast<char>(pSerial->GetData()[0]);
            const unsigned char* pData = reinterpret_cast<const unsigned char*>(pSerial->GetData());
            m_vPayloads.emplace_back(pData, pData + pSerial->GetDataSize());
        }
        ++m_nOutstanding;
        if (m_pTarget != nullptr)
            m_pTarget->PostMessage(pPacket, false);
        else
            delete pPacket;
    }
    // Own posts are kept as their commands (the hardware messages among them).
    void SendMessageToSelf(EventPacket* pPacket, bool) override
    {
        std::unique_ptr<EventPacket> pOwned(pPacket);
        if (DeviceControlPacket* pControl = dynamic_cast<DeviceControlPacket*>(pPacket))
        {
            std::string strCommand(pControl->GetCommand());
            // A completion with the note detail it reports.
            if (strCommand == "InterimNoteDispenseComplete")
                strCommand += " " + std::string(pControl->GetCustomPropertyValue("NoteDispenseDetail"));
            m_vSelf.push_back(strCommand);
        }
    }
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

    // The persisted cash data when a test gives one.
    DataStorageContainer* m_pStore = nullptr;
    ThreadBase* m_pTarget = nullptr;
    std::string m_strRequests;
    // Each request whole: its code, then its payload.
    std::vector<std::vector<unsigned char>> m_vPayloads;
    int m_nOutstanding = 0;
    std::vector<std::string> m_vTimers;
    std::vector<std::string> m_vSelf;
};

// The device with the cash configuration's currency.
class BrannockProbe : public BrannockMultimediaDispenser
{
public:
    using BrannockMultimediaDispenser::BrannockMultimediaDispenser;
    zelkString CashOption(const char* szName) override
    {
        return std::string(szName) == "CashDeviceCurrency" ? zelkString("USD")
                                                           : BrannockMultimediaDispenser::CashOption(szName);
    }
    std::vector<std::string> ErrorKeys()
    {
        std::vector<std::string> vKeys;
        DeviceStatusListType* pList = GetDeviceErrorList();
        for (int nIndex = 0; nIndex < pList->GetStatusDetailLength(); ++nIndex)
            vKeys.push_back(std::string(pList->GetStatusDetail(nIndex)->GetStatus()));
        return vKeys;
    }
    long DispensedValue() const { return m_DispensedValue; }
    void SetDispenseProgress(int nValue) { __atomic_store_n(&m_iActiveDispenseProgress, nValue, __ATOMIC_RELEASE); }
    // Each listed device error as key(param1,param2).
    std::vector<std::string> ErrorDetails()
    {
        std::vector<std::string> vDetails;
        DeviceStatusListType* pList = GetDeviceErrorList();
        for (int nIndex = 0; nIndex < pList->GetStatusDetailLength(); ++nIndex)
        {
            StatusDetailType* pDetail = pList->GetStatusDetail(nIndex);
            std::string strDetail(pDetail->GetStatus());
            ParmListType* pParms = pDetail->GetParmList();
            strDetail += "(";
            for (int nParm = 0; pParms != nullptr && nParm < pParms->GetParmLength(); ++nParm)
                strDetail += (nParm ? "," : "") + std::string(pParms->GetParm(nParm));
            vDetails.push_back(strDetail + ")");
        }
        return vDetails;
    }
    std::vector<std::string> VersionEntries() { return m_vVersions; }
    void AddVersionInfo(const char* szId, const char* szData) override
    {
        m_vVersions.push_back(std::string(szId) + "=" + szData);
        BrannockMultimediaDispenser::AddVersionInfo(szId, szData);
    }
    std::vector<std::string> m_vVersions;
    // The last request of that code, payload only; empty when none went.
    template <typename T> bool LastRequest(BrannockCashThread& thread, char cCode, T& record)
    {
        for (auto it = thread.m_vPayloads.rbegin(); it != thread.m_vPayloads.rend(); ++it)
        {
            if (static_cast<char>((*it)[0]) == cCode && it->size() >= 1 + sizeof(T))
            {
                std::memcpy(&record, it->data() + 1, sizeof(T));
                return true;
            }
        }
        return false;
    }
    // The polymer flag as construction takes it when the currency option is USD.
    void TakeUsdPolymerFlag() { m_bPolymerEnabled = PolymerForCurrency("USD"); }
};

class BrannockDeviceTest : public BrannockThreadTest
{
protected:
    void TearDown() override
    {
        m_pDevice.reset();
        m_pManager.reset();
        m_pCashThread.reset();
        BrannockThreadTest::TearDown();
        FactoryBase::ReleaseFactoryConfigBase();
    }

    // The dispenser thread and the device on that port text, the device initialised, the
    // port announced and handed to the cash machine; nothing requested yet.
    void StartDevice(const std::string& strPort = "COM3", bool bPolymer = false)
    {
        ASSERT_NE(nullptr, StartBkd(strPort));
        WriteFile(m_root / "Config" / "CashFactoryConfig.xml", CashTesting::CashFactoryConfigText());
        WriteFile(m_root / "Config" / "CashDevices.xml", BrannockCashDevices(bPolymer));
        std::map<std::string, std::vector<std::string>> configs;
        configs["FactoryConfig"] = {"..\\Config\\CashFactoryConfig.xml"};
        configs["CashDevices"] = {"..\\Config\\CashDevices.xml"};
        configs["LoadConfig"] = {"..\\Config\\BrannockLoad.xml"};
        StructuralConfigLoader::SetConfigLoader(new ThreadTreeTesting::FileConfigLoader(configs));
        SystemFactoryConfig* pMap = new SystemFactoryConfig();
        ASSERT_TRUE(pMap->Initialize("FactoryConfig"));
        FactoryBase::SetFactoryConfigBase(pMap);
        m_pCashThread.reset(new BrannockCashThread());
        m_pCashThread->m_pTarget = m_pBkd;
        WendralFactory* pFactory = WendralFactory::GetWendralFactory("WendralFactory");
        ASSERT_NE(nullptr, pFactory);
        m_pManager.reset(dynamic_cast<CashDeviceManager*>(
            pFactory->GetNewDevice("GetNewCashDeviceManager", m_pCashThread.get(), "Tests", "Cash")));
        ASSERT_NE(nullptr, m_pManager.get());
        m_pManager->SetLogicalName("CashManager");
        m_pDevice.reset(new BrannockProbe(m_pCashThread.get(), "Tests", "NoteOut"));
        m_pDevice->SetLogicalName("NoteOut");
        m_pDevice->InitializeDevice(strPort.c_str());
        m_pCashThread->m_vWorkers = {m_pManager.get(), m_pDevice.get()};
        m_pManager->CreateDeviceObjects();
        m_pDevice->Initialize();
        Notify();
        ASSERT_TRUE(WaitForCount(1));
        std::unique_ptr<SerialDataPacket> pConnected(ToPacket(Received_()[0]));
        m_pManager->ProcessSerialData(pConnected.get());
        Clear();
        m_pCashThread->m_vTimers.clear();
    }

    static SerialDataPacket* ToPacket(const Seen& seen)
    {
        SerialDataPacket* pPacket =
            ThesselFactory::GetThesselFactory()->GetNewSerialDataPacket(seen.strId.c_str(), seen.strSource.c_str());
        pPacket->SetPortNum(seen.strPort.c_str());
        if (!seen.data.empty())
            pPacket->SetData(seen.data.data(), static_cast<LONG>(seen.data.size()));
        return pPacket;
    }

    // Hands every reply to the cash machine until each request sent has been answered;
    // the triggers come back in order.
    std::vector<std::string> Pump()
    {
        std::vector<std::string> vTriggers;
        size_t nHandled = 0;
        while (m_pCashThread->m_nOutstanding > 0)
        {
            if (!WaitForCount(nHandled + 1))
            {
                ADD_FAILURE() << "no reply; requests so far " << m_pCashThread->m_strRequests;
                break;
            }
            const Seen seen = Received_()[nHandled++];
            --m_pCashThread->m_nOutstanding;
            std::unique_ptr<SerialDataPacket> pReply(ToPacket(seen));
            vTriggers.push_back(std::string(m_pManager->FilterSerialData(pReply.get())));
        }
        Clear();
        return vTriggers;
    }

    // From the first status request to the first full status reply.
    void RunStartUp()
    {
        m_pDevice->RequestStatus();
        Pump();
        m_pDevice->ProcessTimerEvent(CashMachineTimers::CMC_BKD_POLL_STATUS_TIMER);
        m_vStartTriggers = Pump();
    }

    // A reply as the dispenser thread sends it, straight to the device.
    template <typename T> std::string Reply(unsigned char uCode, const T& record)
    {
        std::vector<unsigned char> data(1, uCode);
        data.insert(data.end(), reinterpret_cast<const unsigned char*>(&record),
                    reinterpret_cast<const unsigned char*>(&record) + sizeof(T));
        return std::string(m_pDevice->ProcessDeviceData(data.data(), static_cast<long>(data.size())));
    }

    std::unique_ptr<BrannockCashThread> m_pCashThread;
    std::unique_ptr<CashDeviceManager> m_pManager;
    std::unique_ptr<BrannockProbe> m_pDevice;
    std::vector<std::string> m_vStartTriggers;
};

} // namespace BrannockTesting
