// The frame of the note recycler handler tests without a running thread: an unstarted cash
// thread that keeps what the handler posts to itself, to its comm child and to its timers;
// the cash machine with the handler as its member (made by the devices factory's maker);
// the handler's XML transport pointed at the comm child "BnrLink". The server's events
// are real XML documents in XML event packets.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "BNRNoteHandler.h"
#include "Cash/CashMachineFixture.h"
#include "CashIOImplBase.h"
#include "DataStorageContainer.h"
#include "DeviceControlPacket.h"
#include "EventPacket.h"
#include "ParameterList.h"
#include "ThesselFactory.h"
#include "XMLDataWrapper.h"
#include "XMLEventPacket.h"

namespace NoteRecyclerTesting
{

// What the cash thread was asked to do, kept in order.
class RecyclerThread : public CashTesting::WorkerListThread
{
public:
    void SendMessageToSelf(EventPacket* pDev, bool) override { m_vSelf.emplace_back(pDev); }
    void SendMessageToChild(const char* szChildName, EventPacket* pDev) override
    {
        std::unique_ptr<EventPacket> pPacket(pDev);
        XMLEventPacket* pXml = dynamic_cast<XMLEventPacket*>(pPacket.get());
        m_vChild.push_back(std::string(szChildName) + "|" +
                           (pXml != nullptr && pXml->GetContainedDataPtr() != nullptr
                                ? std::string(pXml->GetContainedDataPtr()->GetContainedXML(TRUE, false))
                                : std::string()));
    }
    void TimerControl(TimerOption timerOpt, unsigned int Type, unsigned long TimerLength,
                      unsigned long RepeatingInterval, long MaxMessages) override
    {
        m_vTimers.push_back(timerOpt == SET_TIMER ? "SET " + std::to_string(Type) + " " + std::to_string(TimerLength) +
                                                        " " + std::to_string(RepeatingInterval) + " " +
                                                        std::to_string(MaxMessages)
                                                  : "KILL " + std::to_string(Type));
    }

    DataStorageContainer* GetContainer(LPCTSTR szName, bool bCreate) override
    {
        if (m_pStore != nullptr && std::string(szName) == "PersistedCashData")
            return m_pStore;
        return CashTesting::WorkerListThread::GetContainer(szName, bCreate);
    }

    std::vector<std::unique_ptr<EventPacket>> m_vSelf;
    std::vector<std::string> m_vChild;
    std::vector<std::string> m_vTimers;
    // The thread's "PersistedCashData" when a test gives it one; not owned.
    DataStorageContainer* m_pStore = nullptr;
};

// The cash machine with the operations of the cash reports kept instead of run.
class RecyclerManager : public CashDeviceManager
{
public:
    explicit RecyclerManager(DeviceThreadBase* pSource) : CashDeviceManager(pSource, "Tests", "Cash") {}
    bool SendUpdatedCashHardwareTotals() override
    {
        ++m_nTotalsSent;
        return m_bTakeTotals;
    }
    bool SetRecyclerDetailXML(zelkString sPlacement, zelkString sPath, zelkString sType, zelkString sXml) override
    {
        m_vRecyclerDetail.push_back(std::string(sPlacement) + "|" + sPath.c_str() + "|" + sType.c_str() + "|" +
                                    sXml.c_str());
        return true;
    }
    void SendDispenseComplete(long lRequested, long lDispensed, zelkString sCoinDispense, zelkString sNoteDispense,
                              zelkString sNoteReject, zelkString, zelkString, zelkString sCommand) override
    {
        m_vDispenseComplete.push_back(std::to_string(lRequested) + "|" + std::to_string(lDispensed) + "|" +
                                      sCoinDispense.c_str() + "|" + sNoteDispense.c_str() + "|" +
                                      sNoteReject.c_str() + "|" + sCommand.c_str());
    }
    void AddCashAccountingLogWithString(zelkString sLogType, const char* Param1, const char* Param2, const char* Param3,
                                        const char*, const char*) override
    {
        m_vAccounting.push_back(std::string(sLogType) + "|" + (Param1 != nullptr ? Param1 : "") + "|" +
                                (Param2 != nullptr ? Param2 : "") + "|" + (Param3 != nullptr ? Param3 : ""));
    }
    void SetOverride(std::vector<long> vValues) { m_OverrideBillDenominationList = std::move(vValues); }

    int m_nTotalsSent = 0;
    bool m_bTakeTotals = true;
    std::vector<std::string> m_vRecyclerDetail;
    std::vector<std::string> m_vDispenseComplete;
    std::vector<std::string> m_vAccounting;
};

// A server event: the message as the server writes it, with the event's elements in body.
inline std::string ServerEvent(const std::string& strType, const std::string& strBody = "")
{
    return "<KWVMessage name=\"EVT_DEVICE_STATUS\"><Device>BNR</Device><ConnectionId>7787</ConnectionId><ID>BNR</ID>"
           "<BNREvent><EventType>" +
           strType + "</EventType>" + strBody + "</BNREvent></KWVMessage>";
}

inline XMLEventPacket* EventPacketOf(const std::string& strXml)
{
    ThesselFactory* pFactory = ThesselFactory::GetThesselFactory();
    XMLDataWrapper* pDoc = pFactory->GetNewXMLDataWrapper();
    pDoc->LoadFromXML(strXml.c_str());
    XMLEventPacket* pPacket = pFactory->GetNewXMLEventPacket(EventPacket::COMM_DATA_RECEIVED_PACKET_ID, "BnrLink", pDoc);
    pPacket->AddCustomProperty("ConnectionId", "7787");
    return pPacket;
}

// The command of each document sent to the comm child, "Dispense:<amount>" for a dispense.
inline std::vector<std::string> CommandsOf(const std::vector<std::string>& vSent)
{
    std::vector<std::string> vCommands;
    for (const std::string& strSent : vSent)
    {
        const size_t nStart = strSent.find("<Command>");
        const size_t nEnd = strSent.find("</Command>");
        if (nStart == std::string::npos || nEnd == std::string::npos)
        {
            vCommands.push_back("?" + strSent);
            continue;
        }
        std::string strCommand = strSent.substr(nStart + 9, nEnd - nStart - 9);
        const size_t nAmount = strSent.find("<Amount>");
        if (nAmount != std::string::npos)
            strCommand += ":" + strSent.substr(nAmount + 8, strSent.find("</Amount>") - nAmount - 8);
        vCommands.push_back(strCommand);
    }
    return vCommands;
}

class NoteRecyclerTest : public CashTesting::CashMachineTest
{
protected:
    void SetUp() override
    {
        CashMachineTest::SetUp();
        BNRNoteHandler::ResetSharedStateForTesting();
        m_pRecyclerThread = new RecyclerThread();
        m_pThread.reset(m_pRecyclerThread);
        m_pRecyclerManager = new RecyclerManager(m_pRecyclerThread);
        m_pManager.reset(m_pRecyclerManager);
        m_pRecyclerManager->SetLogicalName("CashManager");
        WendralFactory* pFactory = WendralFactory::GetWendralFactory("WendralFactory");
        ASSERT_NE(nullptr, pFactory);
        m_pHandler.reset(
            dynamic_cast<BNRNoteHandler*>(pFactory->GetNewDevice("GetNewBNRNoteHandler", m_pRecyclerThread, "Tests", "Bnr")));
        ASSERT_NE(nullptr, m_pHandler.get());
        m_pHandler->SetLogicalName("Bnr");
        m_pRecyclerThread->m_vWorkers.push_back(m_pHandler.get());
        Gather();
        m_pHandler->InitializeDevice("7787");
    }

    void TearDown() override
    {
        m_pHandler.reset();
        CashMachineTest::TearDown();
        BNRNoteHandler::ResetSharedStateForTesting();
    }

    // Initialize with the transport pointed at the comm child, then the record emptied.
    void Started(bool bClear = true)
    {
        ASSERT_EQ(1, m_pHandler->Initialize());
        ASSERT_NE(nullptr, m_pHandler->GetCashIOImpl());
        m_pHandler->GetCashIOImpl()->SetTargetThreadID("BnrLink");
        if (bClear)
            Clear();
    }

    void Clear()
    {
        m_pRecyclerThread->m_vSelf.clear();
        m_pRecyclerThread->m_vChild.clear();
        m_pRecyclerThread->m_vTimers.clear();
    }

    std::string Event(const std::string& strType, const std::string& strBody = "")
    {
        std::unique_ptr<XMLEventPacket> pPacket(EventPacketOf(ServerEvent(strType, strBody)));
        return m_pHandler->ProcessEventPacket(pPacket.get()).c_str();
    }

    std::vector<std::string> Commands() const { return CommandsOf(m_pRecyclerThread->m_vChild); }

    // The device control packets posted to the thread with that command.
    std::vector<DeviceControlPacket*> Posted(const std::string& strCommand) const
    {
        std::vector<DeviceControlPacket*> vFound;
        for (const auto& pPacket : m_pRecyclerThread->m_vSelf)
        {
            DeviceControlPacket* pControl = dynamic_cast<DeviceControlPacket*>(pPacket.get());
            if (pControl != nullptr && std::string(pControl->GetCommand()) == strCommand)
                vFound.push_back(pControl);
        }
        return vFound;
    }

    // The hardware state texts sent to the application, in order.
    std::vector<std::string> StatesSent() const
    {
        std::vector<std::string> vStates;
        for (DeviceControlPacket* pPacket : Posted("NoteHandler_HardwareStateUpdate"))
            vStates.push_back(pPacket->GetCustomPropertyValue("HardwareState").c_str());
        return vStates;
    }

    RecyclerThread* m_pRecyclerThread = nullptr;
    RecyclerManager* m_pRecyclerManager = nullptr;
    std::unique_ptr<BNRNoteHandler> m_pHandler;
};

} // namespace NoteRecyclerTesting
