// The frame of the mini lane's scenario scripts on the real device thread: the mini-lane
// handler made by name ("MiniLaneDev") in "ItemHandlerThread" of a lane tree on the
// simulated board. Weights come from the board's scale on port 6, the application's item
// commands (class "ItemHandler") from the requesting thread "App" through its proxy
// "AppIH", timer expiries from the tree's timer thread. Every helper returns once the
// packets it caused are handled: it waits for the handler's own trace of the packet
// (weights, timers) or for the weight answers the lane asked for, then for a probe packet
// queued behind them on the device thread. The lane record is read on that thread.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "DeviceThread.h"
#include "ItemHandlerLogDataType.h"
#include "Items/ItemHandlerFixture.h"
#include "MiniLaneItemHandler.h"
#include "Scanner/ScannerScaleFixture.h"
#include "ThreadProbe.h"

namespace MiniLaneTreeTesting
{

using ThreadTestSupport::WaitUntil;

// Opens the mini lane's records to the fixture; never made. Only the device thread may
// use them (OnLane).
class MiniLaneRecords : public MiniLaneItemHandler
{
public:
    static ItemControlStr& List(MiniLaneItemHandler& lane) { return lane.*(&MiniLaneRecords::ItemList); }
    static ItemMotionStr* Buffer(MiniLaneItemHandler& lane) { return lane.*(&MiniLaneRecords::ItemBuffer); }
};

// The lane record as the device thread saw it: the control record and the first item of
// the item list (bItem false without one).
struct MiniLaneRecord
{
    int nState = -1;
    int nAction = -1;
    int nNewAction = -1;
    int nSecurityMode = -1;
    int nNumItems = 0;
    bool bActiveTransaction = false;
    int nTotalWeight = 0;
    int nNoActiveItemWeight = 0;

    bool bItem = false;
    std::string strRequestId;
    int nItemAction = 0;
    int nItemNewAction = 0;
    int nValidItem = 0;
    int nValidWeight = 0;
    int nCorrectionState = 0;
    int nItemBaseWeight = 0;
    int nMeasuredWeight = 0;
    int nLogStatus = -1;
    int nExceptionTimerCount = 0;
    unsigned int nItemTimeoutId = 0;
    int nPauseTimeoutId = 0;
    int nStableWaitTimeoutId = 0;
    bool bBagRemovalDetected = false;
};

// One packet App received: its id, the command of a control packet and a copy to read.
struct AppMessage
{
    std::string strId;
    std::string strCommand;
    std::shared_ptr<EventPacket> pPacket;

    // The text at that path of the packet's document; empty without one.
    std::string Data(const char* szPath) const
    {
        XMLDataWrapper* pData = pPacket ? pPacket->GetContainedDataPtr() : nullptr;
        return pData != nullptr && pData->Loaded() ? std::string(pData->GetDataStr(szPath, TRUE)) : std::string();
    }
};

class MiniLaneTreeTest : public ItemHandlerTesting::ItemHandlerTest
{
protected:
    static constexpr std::chrono::seconds kWait{10};

    void SetUp() override
    {
        ItemHandlerTest::SetUp();
        // A mini lane that checks every item under full security.
        m_options["MaxSecScaleWeight"] = "30000";
        m_options["LaneType"] = "LTYPE_MINI_LANE";
        m_options["PercentChanceForSecurityCheckPerItemOnMiniLanes"] = "100";
        m_options["SecurityMode"] = "FULL_SECURITY";
        UsbBoardSim::SetBoardVersion("0102");
    }

    void TearDown() override
    {
        // The copies go before the tree's end counts the packets still alive.
        {
            std::lock_guard<std::mutex> lock(m_pApp->Lock);
            m_pApp->bClosed = true;
            m_pApp->Messages.clear();
            m_pApp->Listener = nullptr;
        }
        ItemHandlerTest::TearDown();
    }

    // The tree with the mini lane, the scale at nWeight (stable); App's packets recorded.
    // Options set before this call hold. strTopChildren and strMoreLists add threads to the
    // tree as StartItemLane takes them.
    void StartMiniLane(int nWeight = 0, const std::string& strTopChildren = "", const std::string& strMoreLists = "")
    {
        SetScale(nWeight, true);
        StartItemLane("MiniLaneDev", "", strTopChildren, strMoreLists);
        ASSERT_FALSE(HasFatalFailure());
        RecordingThread* pApp = Find("App");
        ASSERT_NE(nullptr, pApp);
        std::shared_ptr<AppRecord> pRecord = m_pApp;
        pApp->SetOnEvent([pRecord](RecordingThread&, EventPacket& packet) {
            if (std::string(packet.GetPacketID()) == ThreadTestSupport::ThreadProbe::PROBE_ID)
                return;
            AppMessage message;
            message.strId = packet.GetPacketID();
            if (DeviceControlPacket* pControl = dynamic_cast<DeviceControlPacket*>(&packet))
                message.strCommand = pControl->GetCommand();
            std::function<void(const AppMessage&)> fnListener;
            {
                std::lock_guard<std::mutex> lock(pRecord->Lock);
                if (pRecord->bClosed)
                    return;
                message.pPacket.reset(packet.ClonePacket());
                pRecord->Messages.push_back(message);
                fnListener = pRecord->Listener;
            }
            if (fnListener)
                fnListener(message);
        });
        m_pLaneThread = dynamic_cast<DeviceThread*>(m_pRoot->FindDecendentThreadByUniqueName("ItemHandlerThread"));
        ASSERT_NE(nullptr, m_pLaneThread);
        m_pAppThread = pApp;
    }

    // StartMiniLane with the board scanner/scale device thread "ScannerScale" as the sample
    // lane sets it (a Magellan, no hand scanner), reaching "SecMod" through its proxy; its
    // events go to the application's second thread "AppScan", whose proxy "AppScanner" makes
    // its requests. A 12-digit UPC-A label is read as its digits ("ScanDataLabel").
    void StartMiniLaneWithScanner(int nWeight = 0)
    {
        m_options["ScannerScaleThreadID"] = "ScannerScale";
        m_moreViews["ScannerScaleDevice"] = {{"ScannerScaleType", "MAGELLAN"},
                                             {"HandScannerType", "NONE"},
                                             {"HandScannerPort", "2"},
                                             {"LaneHardwareFamily", "vantrel"},
                                             {"ScannerTemporaryDisableTimeout", "150"},
                                             {"DefaultLocaleID", ""},
                                             {"CurrencyFormatCommand", "standard"}};
        m_extraConfigs["BarcodeDataIdentifier"] = ScannerTesting::BarcodeDocument();
        StartMiniLane(nWeight,
                      Child("ScannerScale", "wendral.dll", "CreateNewDeviceThread", "BoardScanner") +
                          Child("AppScan", "TorvikTestThreads.dll", "CreateNewTestThread", ""),
                      "<ThreadChildList UniqueName=\"ScannerScale\">" +
                          Child("ScannerSecMod", "torvik.dll", "CreateNewProxyThread", "SecMod") +
                          "</ThreadChildList><ThreadChildList UniqueName=\"AppScan\">" +
                          Child("AppScanner", "torvik.dll", "CreateNewProxyThread", "ScannerScale") +
                          "</ThreadChildList>");
    }

    // The scanner of StartMiniLaneWithScanner enabled: once it disabled itself at the
    // board's connection, AppScan's status request makes AppScanner one of its sources and
    // AppScan enables it; returns once the board has the enable. Replaces AppScan's hook.
    void EnableScanner()
    {
        ASSERT_TRUE(UsbBoardSim::WaitForScannerCommands(1, kWait));
        WatchEvents("AppScan");
        PostInto("AppScanner", HostLinkTesting::Control(DeviceControlPacket::DEVICE_REQUEST_STATUS_PACKET_ID, "Scanner",
                                                        "Scanner", "", "AppScan"));
        ASSERT_TRUE(WaitUntil([&] { return ScannerEvents(DeviceControlPacket::DEVICE_STATUS_UPDATE_PACKET_ID) > 0; },
                              kWait));
        const size_t nCommands = UsbBoardSim::ScannerCommands().size();
        PostInto("AppScanner", HostLinkTesting::Control(DeviceControlPacket::DEVICE_ENABLE_PACKET_ID, "Scanner",
                                                        "Scanner", "", "AppScan"));
        ASSERT_TRUE(UsbBoardSim::WaitForScannerCommands(nCommands + 1, kWait));
    }

    // The packets with that id AppScan received since EnableScanner.
    size_t ScannerEvents(const std::string& strId)
    {
        size_t nCount = 0;
        for (const std::string& strLine : Seen("AppScan"))
            nCount += strLine.compare(0, strId.size() + 1, strId + " ") == 0 ? 1 : 0;
        return nCount;
    }

    // The board's scanner reads the UPC-A label strCode; false when its port is closed.
    static bool Label(const std::string& strCode)
    {
        const std::string strLabel = "08" + strCode;
        return UsbBoardSim::ScannerSends(1, std::vector<uint8_t>(strLabel.begin(), strLabel.end()));
    }

    // Lane opening: the board port opened again and the start-up's requests answered. The
    // lane's own way out of start-up is its motion control's; while the lane stays in
    // LANE_STARTUP, the fixture puts it where that way leads: idle, no transaction, the
    // scale's weight as the base of the next item.
    void OpenLane()
    {
        const int nOpens = UsbBoardSim::Port(6).nOpens;
        PostInto("AppIH", ThesselFactory::GetThesselFactory()->GetNewEventPacket("OPEN_LANE_INIT", "App"));
        ASSERT_TRUE(WaitUntil([&] { return UsbBoardSim::Port(6).nOpens > nOpens; }, kWait));
        ASSERT_TRUE(WaitForLaneOnline());
        // The lane asks the scale for its weight (status request); the answer is handled.
        Request("AppIH", DeviceControlPacket::DEVICE_REQUEST_STATUS_PACKET_ID, "ItemHandler");
        ASSERT_TRUE(WaitUntil([] { return WeightRequests() > 0; }, kWait));
        Settle();
        ASSERT_FALSE(HasFatalFailure());
        OnLane([](MiniLaneItemHandler& lane) {
            MiniLaneItemHandler::ItemControlStr& list = MiniLaneRecords::List(lane);
            // Out of start-up the lane waits in the clearing for the application's status
            // request; the fixture ends that wait too.
            if (list.State.Value() != MiniLaneItemHandlerStateEnum::LANE_STARTUP &&
                list.State.Value() != MiniLaneItemHandlerStateEnum::CLEARING_BAGGING_AREA)
                return;
            list.State = MiniLaneItemHandlerStateEnum::NO_ACTIVE_TRANSACTION;
            list.Action = MiniLaneItemHandlerActionEnum::NO_LANE_ACTION;
            list.NewAction = MiniLaneItemHandlerActionEnum::NO_LANE_ACTION;
            list.ActiveTransaction = false;
            list.NoActiveItemWeight = list.TotalWeight;
        });
        ASSERT_EQ(MiniLaneItemHandlerStateEnum::NO_ACTIVE_TRANSACTION, Record().nState);
    }

    // The application's transaction start.
    void StartTransaction()
    {
        PostInto("AppIH",
                 ThesselFactory::GetThesselFactory()->GetNewEventPacket(EventPacket::TRANSACTION_STARTED_MSG, "App"));
        Settle();
    }

    // One item command of the application ("ItemHandler", send data) with its document.
    void Command(const char* szCommand, const std::string& strDocument = "")
    {
        Request("AppIH", DeviceControlPacket::DEVICE_SEND_DATA_PACKET_ID, "ItemHandler", szCommand, strDocument);
        Settle();
    }

    // The scan of item strId.
    void Scan(const std::string& strId) { Command(ItemHandlerDeviceBase::ITEM_SCANNED_MSG, ScanDocument(strId)); }
    static std::string ScanDocument(const std::string& strId)
    {
        return "<PurchaseRequest><RequestID>" + strId + "</RequestID><TarviaItemEntry/></PurchaseRequest>";
    }

    // The security record of item strId: its type and weight ranges ("min-max" each),
    // strExtra further elements of the record.
    void SecurityRecord(const std::string& strId, const std::vector<std::pair<int, int>>& ranges,
                        const std::string& strType = "NORMAL", const std::string& strExtra = "")
    {
        Command(ItemHandlerDeviceBase::SECURITY_RECORD_RECEIVED_MSG,
                SecurityDocument(strId, ranges, strType, strExtra));
    }
    static std::string SecurityDocument(const std::string& strId, const std::vector<std::pair<int, int>>& ranges,
                                        const std::string& strType = "NORMAL", const std::string& strExtra = "")
    {
        std::string strWeights;
        for (const auto& range : ranges)
            strWeights += "<WeightRecord><WeightMin>" + std::to_string(range.first) + "</WeightMin><WeightMax>" +
                          std::to_string(range.second) + "</WeightMax></WeightRecord>";
        return "<SecurityRecord><RequestID>" + strId + "</RequestID><ItemType>" + strType + "</ItemType>" +
               (strWeights.empty() ? "" : "<Weights>" + strWeights + "</Weights>") + strExtra + "</SecurityRecord>";
    }

    // The sale record of item strId (one unit).
    void SaleRecord(const std::string& strId)
    {
        Command(ItemHandlerDeviceBase::POS_ITEM_RECEIVED_MSG, SaleDocument(strId));
    }
    static std::string SaleDocument(const std::string& strId)
    {
        return "<AddItemResponse><RequestID>" + strId + "</RequestID><LineItem><ExtendedPrice>1.00</ExtendedPrice>"
               "<Quantity>1</Quantity></LineItem></AddItemResponse>";
    }

    // Scan, security record with one range and sale record of item strId.
    void SellItem(const std::string& strId, int nMin, int nMax)
    {
        Scan(strId);
        SecurityRecord(strId, {{nMin, nMax}});
        SaleRecord(strId);
    }

    // The scale reports nTotal (a stable or an unstable weight; below zero as a negative
    // one) and answers the lane's requests with it from now on.
    void PutWeight(int nTotal, bool bStable = true)
    {
        const size_t nBefore = WeightReports();
        ASSERT_TRUE(ScaleReports(nTotal, bStable));
        ++m_nWeightsSent;
        ASSERT_TRUE(WaitUntil([&] { return WeightReports() > nBefore; }, kWait)) << nTotal;
        Settle();
    }

    // Waits until timer nId expired nCount times in all (from the lane start) and the
    // expiry is handled.
    void WaitForTimer(unsigned int nId, size_t nCount = 1)
    {
        ASSERT_TRUE(WaitUntil([&] { return TimerExpiries(nId) >= nCount; }, kWait)) << "timer " << nId;
        Settle();
    }
    // The expiries of timer nId the lane handled.
    static size_t TimerExpiries(unsigned int nId)
    {
        const std::string strLine = "IH: Timer Triggered  ID = " + std::to_string(nId);
        size_t nCount = 0;
        for (const CapturedLine& line : CaptureRecord::Get().Lines())
            nCount += line.strText.size() >= strLine.size() &&
                              line.strText.compare(line.strText.size() - strLine.size(), strLine.size(), strLine) == 0
                          ? 1
                          : 0;
        return nCount;
    }

    // Returns once every packet queued to the lane so far is handled, every request it sent
    // the board has arrived there, every weight the lane asked for or the scale sent is
    // handled, and App has recorded what the lane sent it. The lane's own count of its requests is read: one it sent may still be on its
    // way through the security-module thread and the link. A handled weight may send
    // another request, so the count is read again until it stays.
    void Settle()
    {
        for (;;)
        {
            OnLane([](MiniLaneItemHandler&) {});
            ASSERT_FALSE(HasFatalFailure());
            const std::map<std::string, size_t> sent = LaneRequests();
            const size_t nAsked = sent.count("S0") != 0 ? sent.at("S0") : 0;
            ASSERT_TRUE(WaitUntil(
                [&] {
                    return BoardHas(sent) && WeightReports() >= m_nWeightReportsAtStart + nAsked + m_nWeightsSent;
                },
                kWait))
                << "requests or weight answers missing";
            OnLane([](MiniLaneItemHandler&) {});
            ASSERT_FALSE(HasFatalFailure());
            if (LaneRequests() == sent)
                break;
        }
        // The lane's packets to App went straight into App's queue (its proxy has no
        // thread), so a probe behind them comes round once they are recorded.
        RunBehind(m_pAppThread, [] {}, "App");
    }

    // Runs fnRun on the lane's thread behind every packet queued to it so far; returns once
    // it ran.
    void OnLane(const std::function<void(MiniLaneItemHandler&)>& fnRun)
    {
        DeviceThread* pThread = m_pLaneThread;
        std::function<void(MiniLaneItemHandler&)> fnCopy = fnRun;
        RunBehind(
            m_pLaneThread,
            [pThread, fnCopy] {
                if (MiniLaneItemHandler* pLane = dynamic_cast<MiniLaneItemHandler*>(pThread->GetDeviceImpl()))
                    fnCopy(*pLane);
            },
            "the lane");
    }

    // Runs fnRun on pThread behind every packet queued to it so far; returns once it ran.
    void RunBehind(ThreadBase* pThread, const std::function<void()>& fnRun, const char* szWhose)
    {
        ASSERT_NE(nullptr, pThread);
        ASSERT_TRUE(ThreadTestSupport::RunOnThread(pThread, fnRun, kWait)) << szWhose << " thread did not come round";
    }

    // The lane record, read on the lane's thread.
    MiniLaneRecord Record()
    {
        MiniLaneRecord record;
        OnLane([&record](MiniLaneItemHandler& lane) {
            MiniLaneItemHandler::ItemControlStr& list = MiniLaneRecords::List(lane);
            record.nState = list.State.Value();
            record.nAction = list.Action.Value();
            record.nNewAction = list.NewAction.Value();
            record.nSecurityMode = list.SecurityMode.Value();
            record.nNumItems = list.NumItems;
            record.bActiveTransaction = list.ActiveTransaction;
            record.nTotalWeight = list.TotalWeight;
            record.nNoActiveItemWeight = list.NoActiveItemWeight;
            auto* pItem = list.NumItems > 0 && !list.Item.empty()
                              ? dynamic_cast<MiniLaneItemHandler::ItemMotionStr*>(list.Item[0])
                              : nullptr;
            if (pItem == nullptr)
                return;
            record.bItem = true;
            record.strRequestId = pItem->RequestID.c_str();
            record.nItemAction = pItem->Action;
            record.nItemNewAction = pItem->NewAction;
            record.nValidItem = pItem->ValidItem;
            record.nValidWeight = pItem->ValidWeight;
            record.nCorrectionState = pItem->CorrectionState.Value();
            record.nItemBaseWeight = pItem->ItemBaseWeight;
            record.nExceptionTimerCount = pItem->ItemExceptionTimerCount;
            record.nItemTimeoutId = pItem->ItemTimeoutID;
            record.nPauseTimeoutId = pItem->PauseForValidWgtTimeoutID;
            record.nStableWaitTimeoutId = pItem->WaitForStableWgtTimeoutID;
            record.bBagRemovalDetected = pItem->BagRemovalNegativeWeightDetected;
            if (pItem->ItemLog != nullptr)
            {
                record.nMeasuredWeight = pItem->ItemLog->GetMeasuredWeight();
                record.nLogStatus = pItem->ItemLog->GetValidationStatus().Value();
            }
        });
        return record;
    }

    // App's packets so far; strCommand: only the control packets of that command.
    std::vector<AppMessage> AppMessages(const std::string& strCommand = "")
    {
        std::lock_guard<std::mutex> lock(m_pApp->Lock);
        std::vector<AppMessage> messages;
        for (const AppMessage& message : m_pApp->Messages)
            if (strCommand.empty() || message.strCommand == strCommand)
                messages.push_back(message);
        return messages;
    }
    size_t AppCount(const std::string& strCommand) { return AppMessages(strCommand).size(); }
    // fnListener gets each packet App receives from now on, on App's thread once it is
    // recorded (for waits woken by the packet itself); empty: none.
    void SetAppListener(std::function<void(const AppMessage&)> fnListener)
    {
        std::lock_guard<std::mutex> lock(m_pApp->Lock);
        m_pApp->Listener = std::move(fnListener);
    }
    // Waits until App received nCount control packets of that command in all.
    bool WaitForApp(const std::string& strCommand, size_t nCount = 1)
    {
        return WaitUntil([&] { return AppCount(strCommand) >= nCount; }, kWait);
    }
    // The item log results App received: the packets with an item log document.
    std::vector<AppMessage> LogResults()
    {
        std::vector<AppMessage> results;
        for (const AppMessage& message : AppMessages())
        {
            XMLDataWrapper* pData = message.pPacket ? message.pPacket->GetContainedDataPtr() : nullptr;
            if (pData != nullptr && pData->Loaded() && pData->NodeExists("//ItemHandlerLogData", TRUE))
                results.push_back(message);
        }
        return results;
    }
    // The error keys App received.
    std::vector<std::string> ErrorKeys()
    {
        std::vector<std::string> keys;
        for (const AppMessage& message : AppMessages())
            if (message.strId == "DEVICE_ERROR_PACKET_ID")
                keys.push_back(message.Data("//ErrorKey"));
        return keys;
    }

    // The weight requests ('S' '0') the lane sent the board.
    static size_t WeightRequests()
    {
        size_t n = 0;
        for (const std::string& strRequest : UsbBoardSim::BoardRequests())
            n += strRequest == "S0" ? 1 : 0;
        return n;
    }
    // The requests the lane sent towards the board, by their two bytes (its trace of each).
    static std::map<std::string, size_t> LaneRequests()
    {
        static const std::string strMark = "IH: Sent to the security module: ";
        std::map<std::string, size_t> sent;
        for (const CapturedLine& line : CaptureRecord::Get().Lines())
        {
            const size_t nAt = line.strText.find(strMark);
            if (nAt != std::string::npos)
                ++sent[line.strText.substr(nAt + strMark.size(), 2)];
        }
        return sent;
    }
    // Whether the board got at least that many requests of each kind.
    static bool BoardHas(const std::map<std::string, size_t>& sent)
    {
        const std::vector<std::string> requests = UsbBoardSim::BoardRequests();
        for (const auto& kind : sent)
            if (static_cast<size_t>(std::count(requests.begin(), requests.end(), kind.first)) < kind.second)
                return false;
        return true;
    }
    // The weight reports the lane handled (every status, good or bad).
    static size_t WeightReports() { return CaptureCount("IH:UpdateItemWeight():", 0); }

    static char ScaleStatus(int nTotal, bool bStable)
    {
        if (!bStable)
            return nTotal < 0 ? '3' : '1';
        return nTotal < 0 ? '2' : '0';
    }
    static void SetScale(int nTotal, bool bStable)
    {
        UsbBoardSim::SetScaleWeight(ScaleStatus(nTotal, bStable), std::abs(nTotal), 0x10, true);
    }
    // The scale answers requests with nTotal from now on and reports it unasked; false when
    // the report could not go.
    static bool ScaleReports(int nTotal, bool bStable)
    {
        SetScale(nTotal, bStable);
        return UsbBoardSim::ItemMessageSends(
            UsbBoardSim::ScaleMessage(ScaleStatus(nTotal, bStable), std::abs(nTotal), 0x10, true));
    }

    DeviceThread* m_pLaneThread = nullptr;
    ThreadBase* m_pAppThread = nullptr;
    // The weight reports before the lane's port opened (none: the capture is cleared at set-up).
    size_t m_nWeightReportsAtStart = 0;
    // The weight messages the test sent the lane unasked.
    size_t m_nWeightsSent = 0;

private:
    struct AppRecord
    {
        std::mutex Lock;
        bool bClosed = false;
        std::vector<AppMessage> Messages;
        std::function<void(const AppMessage&)> Listener;
    };
    std::shared_ptr<AppRecord> m_pApp = std::make_shared<AppRecord>();
};

} // namespace MiniLaneTreeTesting
