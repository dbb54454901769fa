// The frame of the MEI note acceptor's tests without running threads: the cash machine and
// the acceptor as workers of an unstarted cash thread that keeps what the acceptor sends
// (serial packets to its port's comm thread, packets to its own queue, timers, events to
// the state-processing client), a "PersistedCashData" container in memory, and the token
// maps of a few currencies. The acceptor's clock is the test's.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Cash/CashMachineFixture.h"
#include "DataStorageContainer.h"
#include "DeviceControlPacket.h"
#include "EventPacket.h"
#include "MeiNoteAcceptor.h"
#include "ParameterList.h"
#include "SerialCashIOImpl.h"
#include "SerialDataPacket.h"
#include "SimpleEventPacket.h"
#include "StatusDetailType.h"
#include "DeviceStatusListType.h"
#include "ThesselFactory.h"

namespace MeiTesting
{

// Note maps: EUR tokens by code (0x38 is the note of index 5), SEK 0x88 (index 4), USD with
// expanded reporting and a 50.00 token disabled; enable commands giving 0x83 for EUR.
const char* const kMeiDevices =
    "<CashDevices><TokenDefinition>"
    "<TokenMap id='EUR' Type='Note' Currency='EUR'>"
    "<Token id='0x18'><Enabled>true</Enabled><Value>500</Value><Display>5 EUR</Display>"
    "<EnableCommand>01</EnableCommand></Token>"
    "<Token id='0x38'><Enabled>true</Enabled><Value>5000</Value><Display>50 EUR</Display>"
    "<EnableCommand>02</EnableCommand></Token></TokenMap>"
    "<TokenMap id='SEK' Type='Note' Currency='SEK'>"
    "<Token id='0x88'><Enabled>true</Enabled><Value>50000</Value><Display>500 SEK</Display>"
    "<EnableCommand>08</EnableCommand></Token></TokenMap>"
    "<TokenMap id='USD' Type='Note' Currency='USD' ExpandedData='true'>"
    "<Token id='0x08'><Enabled>true</Enabled><Value>500</Value><Display>$5</Display>"
    "<EnableCommand>01</EnableCommand></Token>"
    "<Token id='0x10'><Enabled>false</Enabled><Value>5000</Value><Display>$50</Display>"
    "<EnableCommand>02</EnableCommand></Token></TokenMap>"
    "<TokenMap id='XYZ' Type='Note' Currency='XYZ'>"
    "<Token id='0x00'><Enabled>true</Enabled><Value>1</Value><Display>?</Display>"
    "<EnableCommand>01</EnableCommand></Token></TokenMap>"
    "</TokenDefinition></CashDevices>";

// The cash thread, never started.
class MeiThread : public CashTesting::WorkerListThread
{
public:
    struct Timer
    {
        TimerOption option;
        unsigned int nId;
        unsigned long ulLength;
    };

    void SendMessageToChild(const char* szChild, EventPacket* pPacket) override
    {
        m_vSerialTargets.push_back(szChild);
        m_vSerial.emplace_back(dynamic_cast<SerialDataPacket*>(pPacket));
        if (m_vSerial.back() == nullptr)
            delete pPacket;
    }
    void SendMessageToSelf(EventPacket* pDev, bool) override { m_vSelf.emplace_back(pDev); }
    void PostMessage(EventPacket* pEvt, bool) override { m_vPosted.emplace_back(pEvt); }
    void TimerControl(TimerOption option, unsigned int nId, unsigned long ulLength, unsigned long, long) override
    {
        m_vTimers.push_back({option, nId, ulLength});
    }
    DataStorageContainer* GetContainer(LPCTSTR szName, bool bCreate) override
    {
        if (std::string(szName) == "PersistedCashData")
            return m_pStore.get();
        return CashTesting::WorkerListThread::GetContainer(szName, bCreate);
    }

    std::vector<std::string> m_vSerialTargets;
    std::vector<std::unique_ptr<SerialDataPacket>> m_vSerial;
    std::vector<std::unique_ptr<EventPacket>> m_vSelf;
    std::vector<std::unique_ptr<EventPacket>> m_vPosted;
    std::vector<Timer> m_vTimers;
    std::unique_ptr<DataStorageContainer> m_pStore;
};

// The acceptor with the test's currency.
class TestMei : public MeiNoteAcceptor
{
public:
    TestMei(DeviceThreadBase* pSource, const std::string& strCurrency)
        : MeiNoteAcceptor(pSource, "Tests", "NoteIn"), m_strCurrency(strCurrency)
    {
        InitializeLocalData();
    }
    void SetCurrency(const std::string& strCurrency)
    {
        m_strCurrency = strCurrency;
        InitializeLocalData();
    }
    void SetModel(const char* szModel) { m_strVersionInfo.sModel = szModel; }

protected:
    zelkString CashOption(const char* szName) override
    {
        if (std::string(szName) == "CashDeviceCurrency")
            return m_strCurrency.c_str();
        return MeiNoteAcceptor::CashOption(szName);
    }

private:
    std::string m_strCurrency;
};

inline std::string Hex(const unsigned char* pData, long nLength)
{
    static const char kDigits[] = "0123456789ABCDEF";
    std::string strHex;
    for (long n = 0; n < nLength; ++n)
    {
        if (n > 0)
            strHex += ' ';
        strHex += kDigits[pData[n] >> 4];
        strHex += kDigits[pData[n] & 0x0F];
    }
    return strHex;
}

inline std::string Bytes(std::initializer_list<int> values)
{
    std::string strBytes;
    for (int n : values)
        strBytes.push_back(static_cast<char>(n));
    return strBytes;
}

class MeiAcceptorTest : public CashTesting::CashMachineTest
{
protected:
    void SetUp() override
    {
        CashMachineTest::SetUp();
        WriteFile(m_root / "Config" / "CashDevices.xml", kMeiDevices);
        std::map<std::string, std::vector<std::string>> configs;
        configs["FactoryConfig"] = {"..\\Config\\CashFactoryConfig.xml"};
        configs["CashDevices"] = {"..\\Config\\CashDevices.xml"};
        StructuralConfigLoader::SetConfigLoader(new ThreadTreeTesting::FileConfigLoader(configs));
        m_pMei = new MeiThread();
        m_pThread.reset(m_pMei);
        m_pMei->m_pStore.reset(ThesselFactory::GetThesselFactory()->GetNewDataStorageContainer(true, "PersistedCashData"));
    }

    void TearDown() override
    {
        m_pDevice.reset();
        CashMachineTest::TearDown();
    }

    // The manager and the acceptor, initialised, its port online and its comm thread
    // named "MeiLink"; the clock at 100000 ms.
    TestMei& Acceptor(const std::string& strCurrency = "EUR")
    {
        m_lNow = 100000;
        MakeManager().SetStateClient(m_pMei);
        m_pDevice.reset(new TestMei(m_pThread.get(), strCurrency));
        m_pDevice->SetLogicalName("NoteIn");
        m_pDevice->SetTickClock([this] { return m_lNow; });
        MeiNoteAcceptorTimes times;
        m_pDevice->SetTimes(times);
        m_pThread->m_vWorkers.push_back(m_pDevice.get());
        Gather();
        m_pDevice->Initialize();
        m_pDevice->SetHardwarePortOffline(false);
        dynamic_cast<SerialCashIOImpl*>(m_pDevice->GetCashIOImpl())->SetTargetThreadID("MeiLink");
        return *m_pDevice;
    }

    // One reply as the manager hands it over, after the frame whose first byte is cAck.
    std::string Reply(const std::string& strBytes, int nPrevious = 0x10)
    {
        std::unique_ptr<SerialDataPacket> pPacket(ThesselFactory::GetThesselFactory()->GetNewSerialDataPacket());
        pPacket->SetData(reinterpret_cast<const BYTE*>(strBytes.data()), static_cast<LONG>(strBytes.size()));
        char szPrevious[8];
        std::snprintf(szPrevious, sizeof(szPrevious), "%02X", nPrevious);
        pPacket->SetCustomProperty("PreviousAckNak", szPrevious);
        m_pDevice->SetCustomProperties(pPacket.get());
        std::vector<unsigned char> bytes(strBytes.begin(), strBytes.end());
        return m_pDevice->ProcessDeviceData(bytes.data(), static_cast<long>(bytes.size())).c_str();
    }

    static std::string Status(int d0, int d1, int d2, int d5 = 0x12)
    {
        return Bytes({0x20, d0, d1, d2, 0x00, 0x00, d5});
    }

    // The acceptor past its first status reply and the bezel answer, polling normally.
    void Started()
    {
        Reply(Status(0x01, 0x10, 0x00));
        Reply(Bytes({0x60, 0x00}));
    }

    // What was sent, one line each: the bytes, then " poll i/t" for a poll.
    std::vector<std::string> Sent()
    {
        std::vector<std::string> vSent;
        for (auto& pPacket : m_pMei->m_vSerial)
        {
            std::string strLine = Hex(pPacket->GetData(), pPacket->GetDataSize());
            if (pPacket->getPollingRequest())
                strLine += " poll " + std::to_string(pPacket->getPollingInterval()) + "/" +
                           std::to_string(pPacket->getPollTimeout());
            vSent.push_back(strLine);
        }
        return vSent;
    }
    std::vector<std::string> TakeSent()
    {
        std::vector<std::string> vSent = Sent();
        m_pMei->m_vSerial.clear();
        return vSent;
    }

    // Commands of the packets to the acceptor's own queue, with the amount of a tender.
    std::vector<std::string> SelfCommands()
    {
        std::vector<std::string> vCommands;
        for (auto& pPacket : m_pMei->m_vSelf)
        {
            DeviceControlPacket* pControl = dynamic_cast<DeviceControlPacket*>(pPacket.get());
            if (pControl == nullptr)
            {
                vCommands.push_back(std::string(pPacket->GetPacketID()));
                continue;
            }
            std::string strLine = pControl->GetCommand().c_str();
            if (strLine == "CashCollected")
                strLine += " " + std::string(pControl->GetCustomPropertyValue("Amount"));
            vCommands.push_back(strLine);
        }
        return vCommands;
    }

    std::vector<MeiThread::Timer> TakeTimers()
    {
        std::vector<MeiThread::Timer> vTimers = m_pMei->m_vTimers;
        m_pMei->m_vTimers.clear();
        return vTimers;
    }

    long UpdateStatus(const char* szState)
    {
        std::unique_ptr<EventPacket> pEvent(ThesselFactory::GetThesselFactory()->GetNewEventPacket("EVT_DEVICE_STATUS", "Cash"));
        ParameterList in;
        in.Add(pEvent.get(), "EventPacket");
        in.Add(szState, "DeviceState");
        return m_pDevice->UpdateStatus(&in, false);
    }

    bool HasError(const char* szKey)
    {
        DeviceStatusListType* pList = m_pDevice->GetDeviceErrorList();
        for (int n = 0; n < pList->GetStatusDetailLength(); ++n)
            if (std::string(pList->GetStatusDetail(n)->GetStatus()) == szKey)
                return true;
        return false;
    }

    MeiThread* m_pMei = nullptr;
    std::unique_ptr<TestMei> m_pDevice;
    long m_lNow = 100000;
};

} // namespace MeiTesting
