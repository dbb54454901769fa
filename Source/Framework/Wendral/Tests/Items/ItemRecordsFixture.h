// The frame of the validation-support and item-log tests: the XML engine, an option
// store with the item handler's option view, a handler of the smallest lane (no thread
// unless a test gives one) with a late-item record, items whose security and sale records
// are read from small documents, and an unstarted thread standing in for the
// systems-management thread so that the events it would get stay in its queue.
#pragma once

#include <cstdarg>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "AddItemResponseType.h"
#include "CaldenEnums.h"
#include "CaptureSupport.h"
#include "ItemHandlerDeviceBase.h"
#include "ItemHandlerLogDataType.h"
#include "ItemHandlerSupport.h"
#include "LastItemSecurity.h"
#include "SecurityRecordType.h"
#include "SecurityValidationDataType.h"
#include "SystemEventPacketType.h"
#include "SystemsManagementPacket.h"
#include "SystemsManagementPacketType.h"
#include "SystemsManagementSupport.h"
#include "TestThread.h"
#include "ThesselFactory.h"
#include "ThreadValidator.h"
#include "TrackedConfigFixture.h"
#include "XMLDataWrapper.h"

namespace ItemRecordsTesting
{

// A capture support that keeps every line it is given.
class RecordingCapture : public CaptureSupport
{
public:
    RecordingCapture() : CaptureSupport(false) {}

    void CaptureExt(CaptureLevelType::ContainedValues eLevel, int, LPCTSTR, unsigned int, LPCTSTR szFormat,
                    ...) override
    {
        char szText[2048];
        va_list args;
        va_start(args, szFormat);
        std::vsnprintf(szText, sizeof(szText), szFormat, args);
        va_end(args);
        m_vLines.push_back(std::to_string(static_cast<int>(eLevel)) + " " + szText);
    }

    // True when a line of that level holds the text.
    bool Saw(int nLevel, const std::string& strText) const
    {
        const std::string strPrefix = std::to_string(nLevel) + " ";
        for (const std::string& strLine : m_vLines)
            if (strLine.compare(0, strPrefix.size(), strPrefix) == 0 && strLine.find(strText) != std::string::npos)
                return true;
        return false;
    }

    std::vector<std::string> m_vLines;
};

// The validation support with its trace lines kept.
class TracedSupport : public ItemHandlerSupport
{
public:
    TracedSupport() : ItemHandlerSupport("Items") {}
    CaptureSupport* GetCaptureSupport() override { return &m_capture; }
    RecordingCapture m_capture;
};

// The smallest lane: the lane operations do nothing; the late-item record is there unless
// a test takes it away. pThread (not owned) may be null.
class ValidationLane : public ItemHandlerDeviceBase
{
public:
    explicit ValidationLane(DeviceThreadBase* pThread = nullptr)
        : ItemHandlerDeviceBase(pThread, "Items", new TracedSupport())
    {
    }

    bool BindOptions(ValueLookupBase* pStore) { return m_Config.Initialize("ItemHandlerDeviceConfig", pStore); }
    TracedSupport& Support() { return static_cast<TracedSupport&>(*m_IH_Support); }
    LastItemSecurity* GetLateItemSecurityPtr() override { return m_bHasLateRecord ? &m_late : nullptr; }
    CaptureSupport* GetCaptureSupport() override { return &m_capture; }
    void SetSimulatedResponses(XMLDataWrapper* pDocument) { m_SimulatedSecurityResponses.reset(pDocument); }
    bool InPlayBackMode() const { return m_bInPlayBackMode; }
    void SetPlayBackMode() { m_bInPlayBackMode = true; }

    int GetRecoveryReturnState(ItemHandlerBaseStateEnum*) override { return ItemHandlerBaseStateEnum::INACTIVE; }
    ItemMotionBaseStr* ActivateItemRecord(const char*, const char*) override { return nullptr; }
    void UpdateCurrentEvent(int, int, int) override {}
    void AbortItem(ItemMotionBaseStr*) override {}
    void UpdateItemWeight(char, int, int) override {}
    bool CurrentEventActive() override { return false; }
    void ItemSecurity(ItemMotionBaseStr*) override {}
    void MotionControlImpl(const char*, long) override {}
    int GetInactiveStateValue() override { return ItemHandlerBaseStateEnum::INACTIVE; }

    LastItemSecurity m_late;
    bool m_bHasLateRecord = true;
    RecordingCapture m_capture;
};

// An item record that owns what hangs from it, as the base does while it is active.
struct TestItem : ItemHandlerDeviceBase::ItemMotionBaseStr
{
    ~TestItem() override
    {
        delete ItemLog;
        delete SecPtr;
        delete PosPtr;
        delete ValidationDataPtr;
    }
};

// One definition per option the item handler reads here, each in the handler's view
// under its own name.
inline std::string ItemHandlerOptionDefinitions()
{
    static const struct
    {
        const char* szName;
        const char* szDefault;
    } aOptions[] = {{"EnableDecimalQuantityEntry", "false"},
                    {"ToleranceForWeightRequiredItems", "0"},
                    {"ToleranceForType2ByWeightItems", "0"},
                    {"ToleranceForType2ByWeightItemOverrides", "0"},
                    {"SimulateSecurityResponse", "false"},
                    {"EnableDeviceDataCapture", "false"},
                    {"DisplayDebuggingDetailOnSecurityMonitorDisplay", "false"}};
    std::string strDefinitions;
    std::string strView;
    for (const auto& option : aOptions)
    {
        strDefinitions += std::string("<ConfigDef Name='") + option.szName + "'><Type>string</Type><DefaultValue>" +
                          option.szDefault + "</DefaultValue></ConfigDef>";
        strView += std::string("<ConfigOption Name='") + option.szName + "'><ReferenceLookup>" + option.szName +
                   "</ReferenceLookup></ConfigOption>";
    }
    return "<ConfigDefRoot><ConfigurationDefinition>" + strDefinitions +
           "</ConfigurationDefinition><ConfigurationViews><ConfigView Name='ItemHandlerDeviceConfig'>" + strView +
           "</ConfigView></ConfigurationViews></ConfigDefRoot>";
}

class ItemRecordsFixture : public TrackedConfigFixture
{
protected:
    void SetUp() override
    {
        TrackedConfigFixture::SetUp();
        ServeConfigs({{"ConfigurationDefinition", ItemHandlerOptionDefinitions()}});
        m_pStore = TrackedStore();
        // Never started, so its queue keeps what is posted; listed as a started thread is,
        // since posts to the systems-management thread go through the validator.
        m_pSystemsManagement.reset(new TestThread());
        ThreadValidator::GetThreadValidator()->AddValidThreadPtr(m_pSystemsManagement.get());
        SystemsManagementSupport::SetSystemsManagementThread(m_pSystemsManagement.get());
    }

    void TearDown() override
    {
        SystemsManagementSupport::SetSystemsManagementThread(nullptr);
        while (EventPacket* pLeft = m_pSystemsManagement->m_Eventque.dequeue(false))
            delete pLeft;
        m_pSystemsManagement.reset();
        m_pLane.reset();
        m_pStore.reset();
        TrackedConfigFixture::TearDown();
    }

    // The handler, made on first use with its options bound.
    ValidationLane& Lane(DeviceThreadBase* pThread = nullptr)
    {
        if (!m_pLane)
        {
            m_pLane.reset(new ValidationLane(pThread));
            EXPECT_TRUE(m_pLane->BindOptions(m_pStore.get()));
        }
        return *m_pLane;
    }
    ItemHandlerSupport& Support() { return Lane().Support(); }
    LastItemSecurity& Late() { return Lane().m_late; }

    void SetOption(const char* szName, const char* szValue)
    {
        ASSERT_TRUE(m_pStore->SetStringValue(szName, szValue)) << szName;
    }

    static std::unique_ptr<XMLDataWrapper> Document(const std::string& strXML)
    {
        std::unique_ptr<XMLDataWrapper> pDocument(
            ThesselFactory::GetThesselFactory()->GetNewXMLDataWrapper(strXML.c_str(), false));
        EXPECT_TRUE(pDocument && pDocument->Loaded()) << strXML;
        return pDocument;
    }

    // A security record read by the support as the handler reads one; it takes the document.
    SecurityRecordType* SecurityRecord(const std::string& strInner)
    {
        return Support().GetNewSecurityRecord(Document("<SecurityRecord>" + strInner + "</SecurityRecord>").release());
    }

    // An item of that type with W as its measured weight; an empty security or sale text
    // leaves that record out.
    std::unique_ptr<TestItem> Item(ItemTypeDefinitionEnum eType, const std::string& strSecurity,
                                   const std::string& strSale, int W)
    {
        std::unique_ptr<TestItem> pItem(new TestItem());
        pItem->RequestID = "R1";
        pItem->ItemType = eType;
        pItem->ItemLog = Support().GetNewItemLogRecord(nullptr);
        pItem->ItemLog->SetMeasuredWeight(W);
        pItem->ValidationDataPtr = Support().GetNewValidationData();
        if (!strSecurity.empty())
            pItem->SecPtr = SecurityRecord(strSecurity);
        if (!strSale.empty())
        {
            pItem->PosPtr = new AddItemResponseType(false);
            EXPECT_TRUE(pItem->PosPtr->LoadFromDataPacket(
                nullptr, Document("<AddItemResponse>" + strSale + "</AddItemResponse>").release(), true));
        }
        return pItem;
    }

    // The systems-management events raised so far, oldest first, as (event id, additional
    // information, item id, weight).
    struct RaisedEvent
    {
        int nEventId;
        std::string strInformation;
        std::string strItemId;
        std::string strWeight;
        std::string strSystemHalted;
    };
    std::vector<RaisedEvent> RaisedEvents()
    {
        std::vector<RaisedEvent> vEvents;
        while (EventPacket* pPacket = m_pSystemsManagement->m_Eventque.dequeue(false))
        {
            std::unique_ptr<EventPacket> pOwned(pPacket);
            SystemsManagementPacket* pSystems = dynamic_cast<SystemsManagementPacket*>(pPacket);
            SystemsManagementPacketType* pBody =
                pSystems != nullptr ? dynamic_cast<SystemsManagementPacketType*>(pSystems->GetPacketDataPtr()) : nullptr;
            SystemEventPacketType* pEvent = pBody != nullptr ? pBody->GetSystemEvent() : nullptr;
            if (pEvent != nullptr)
                vEvents.push_back({pEvent->GetEventId().Value(), pEvent->GetAdditionalInformation(),
                                   pEvent->GetDBItemID(), pEvent->GetWeight(), pEvent->GetSystemHalted()});
        }
        return vEvents;
    }

    std::unique_ptr<ProbeStore> m_pStore;
    std::unique_ptr<TestThread> m_pSystemsManagement;
    std::unique_ptr<ValidationLane> m_pLane;
};

// Weight entries as a security record carries them.
inline std::string Weights(const std::vector<std::pair<int, int>>& vRanges)
{
    std::string strXML = "<Weights>";
    for (const auto& range : vRanges)
        strXML += "<WeightRecord><WeightMin>" + std::to_string(range.first) + "</WeightMin><WeightMax>" +
                  std::to_string(range.second) + "</WeightMax></WeightRecord>";
    return strXML + "</Weights>";
}

// One variable-weight entry.
inline std::string VWEntry(int nSlu, int nPrice, int nByCount, int nTare, bool bForcedTare)
{
    return "<VWRecord><SLU>" + std::to_string(nSlu) + "</SLU><Price>" + std::to_string(nPrice) + "</Price><ByCount>" +
           std::to_string(nByCount) + "</ByCount><Tare>" + std::to_string(nTare) + "</Tare><ForcedTare>" +
           (bForcedTare ? "true" : "false") + "</ForcedTare></VWRecord>";
}

// A sale of one line.
inline std::string SaleLine(const std::string& strInner)
{
    return "<LineItem>" + strInner + "</LineItem>";
}

} // namespace ItemRecordsTesting
