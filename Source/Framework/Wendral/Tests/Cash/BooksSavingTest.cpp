// The books' saving as the cash machine meets it: a failed save takes the acceptors off and is
// told once, the books are saved again on a timer until a save goes through, which is told and
// gives the acceptors back only what is still asked of them; money a failed save would lose is
// passed on once, marked unsaved.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "BooksSaving.h"
#include "DataStorageContainer.h"
#include "DeviceControlPacket.h"
#include "ThesselFactory.h"
#include "Threads/ThreadTreeTestFixture.h"

namespace
{

class BooksSavingTest : public ThreadTreeTesting::ThreadTreeTest
{
protected:
    void SetUp() override
    {
        ThreadTreeTest::SetUp();
        Fresh();
    }

    void TearDown() override
    {
        // Before the engine goes.
        m_passed.clear();
        m_pSaving.reset();
        m_pStore.reset();
        ThreadTreeTest::TearDown();
    }

    // A new saving, on a store that does not save itself yet.
    void Fresh()
    {
        m_file = m_root / "Config" / "PersistedCashData.xml";
        WriteFile(m_file, "<PersistedCashData><Total>0</Total></PersistedCashData>");
        m_pSaving.reset();
        m_told.clear();
        m_acceptors.clear();
        m_nArmed = 0;
        m_pStore.reset(ThesselFactory::GetThesselFactory()->GetNewDataStorageContainer(false, "PersistedCashData"));
        ASSERT_TRUE(m_pStore->Load(m_file.c_str()));
        m_pSaving = std::make_unique<BooksSaving>(Machine());
    }

    BooksSaving::Machine Machine()
    {
        BooksSaving::Machine machine;
        machine.books = [this] { return m_pStore.get(); };
        machine.pathOf = [](const char* szPath) { return zelkString("//PersistedCashData") + szPath; };
        machine.passOn = [this](EventPacket* pPacket) { m_passed.emplace_back(pPacket); };
        machine.acceptorsAsked = [this] { return m_bAsked; };
        machine.acceptors = [this](bool bEnable) { m_acceptors.push_back(bEnable ? "on" : "off"); };
        machine.tell = [this](const char* szKey, const zelkString& sWhy) {
            m_told.push_back(std::string(szKey) + (sWhy.empty() ? "" : ": ") + sWhy.c_str());
        };
        machine.arm = [this](int nTimer, unsigned long ulMs) {
            EXPECT_EQ(BooksSaving::kRetryTimer, nTimer);
            EXPECT_EQ(BooksSaving::kRetryMs, ulMs);
            ++m_nArmed;
        };
        machine.capture = [] { return nullptr; };
        machine.moneyAtRisk = [this](EventPacket*) { return m_money; };
        return machine;
    }

    // A grouped save that failed, as the machine ends it.
    void SaveFails(EventPacket* pEvent = nullptr, BooksSaving::Money money = BooksSaving::Money::None)
    {
        // The container's own word of the failure (auto-persist is off).
        EXPECT_FALSE(m_pStore->SaveNow());
        m_money = money;
        m_pSaving->HandlingEnded(false);
        m_pSaving->SaveEnded(pEvent, false);
    }

    std::filesystem::path m_file;
    std::unique_ptr<DataStorageContainer> m_pStore;
    std::unique_ptr<BooksSaving> m_pSaving;
    bool m_bAsked = true;
    BooksSaving::Money m_money = BooksSaving::Money::None;
    std::vector<std::string> m_told;
    std::vector<std::string> m_acceptors;
    int m_nArmed = 0;
    std::vector<std::unique_ptr<EventPacket>> m_passed;
};

TEST_F(BooksSavingTest, AFailedSaveIsToldOnceAndRetriedUntilASaveGoesThrough)
{
    SaveFails();
    SaveFails();
    EXPECT_EQ(std::vector<std::string>{"CASH_DATA_NOT_SAVED: Not saved automatically"}, m_told);
    EXPECT_EQ(std::vector<std::string>{"off"}, m_acceptors);
    EXPECT_EQ(1, m_nArmed);
    EXPECT_TRUE(m_pSaving->HoldAcceptors()) << "an enable waits";

    // The timer finds the disk still refusing: it is armed again, and nothing more is told.
    m_pSaving->Retry();
    EXPECT_EQ(2, m_nArmed);
    EXPECT_EQ(1u, m_told.size());

    m_pStore->SetAutoPersist(true);
    m_pSaving->Retry();
    EXPECT_EQ((std::vector<std::string>{"CASH_DATA_NOT_SAVED: Not saved automatically", "CASH_DATA_SAVED"}), m_told);
    EXPECT_EQ((std::vector<std::string>{"off", "on"}), m_acceptors);
    EXPECT_EQ(2, m_nArmed) << "no retry after the save went through";
    EXPECT_FALSE(m_pSaving->HoldAcceptors());
    m_pSaving->Retry();
    EXPECT_EQ(2u, m_told.size());
}

TEST_F(BooksSavingTest, TheSaveThatGoesThroughGivesTheAcceptorsBackOnlyWhatIsStillAskedOfThem)
{
    struct Row
    {
        const char* szCase;
        bool bAskedAtTheFailure;
        bool bEnableAskedMeanwhile;
        bool bDisableAskedAfter;
        bool bGivenBack;
    };
    for (const Row& row : {Row{"enabled when it failed", true, false, false, true},
                           Row{"disabled when it failed", false, false, false, false},
                           Row{"an enable asked meanwhile", false, true, false, true},
                           Row{"a disable asked after", true, false, true, false},
                           Row{"an enable then a disable asked meanwhile", false, true, true, false}})
    {
        Fresh();
        m_bAsked = row.bAskedAtTheFailure;
        SaveFails();
        if (row.bEnableAskedMeanwhile)
        {
            EXPECT_TRUE(m_pSaving->HoldAcceptors()) << row.szCase;
        }
        if (row.bDisableAskedAfter)
            m_pSaving->AcceptorsDisableAsked();
        // The next handling's save goes through.
        m_pSaving->HandlingEnded(true);
        m_pSaving->SaveEnded(nullptr, true);
        EXPECT_EQ("CASH_DATA_SAVED", m_told.back()) << row.szCase;
        const std::vector<std::string> expected =
            row.bGivenBack ? std::vector<std::string>{"off", "on"} : std::vector<std::string>{"off"};
        EXPECT_EQ(expected, m_acceptors) << row.szCase;
    }
}

TEST_F(BooksSavingTest, MoneyAFailedSaveWouldLoseIsPassedOnOnceMarkedUnsaved)
{
    auto tender = [](const char* szCommand) {
        std::unique_ptr<DeviceControlPacket> pTender(ThesselFactory::GetThesselFactory()->GetDeviceControlPacket(
            DeviceControlPacket::DEVICE_DATA_RECEIVED_PACKET_ID, "Cash"));
        pTender->SetCommand(szCommand);
        pTender->SetCustomProperty("Amount", "500");
        pTender->SetCustomProperty("TenderNumber", "3");
        return pTender;
    };
    std::unique_ptr<DeviceControlPacket> pTender = tender("CashCollected");
    SaveFails(pTender.get(), BooksSaving::Money::CashPortTender);
    ASSERT_EQ(1u, m_passed.size());
    EXPECT_TRUE(BooksSaving::IsPassedOnUnsaved(m_passed[0].get()));
    EXPECT_FALSE(BooksSaving::IsPassedOnUnsaved(pTender.get())) << "the handling's own packet is not marked";
    EXPECT_EQ("500", std::string(m_passed[0]->GetCustomPropertyValue("Amount")));
    EXPECT_EQ("", std::string(m_passed[0]->GetCustomPropertyValue("TenderNumber"))) << "its keeping went with the save";
    EXPECT_TRUE(m_pSaving->TakeUnsavedTenderPassedOn());
    EXPECT_FALSE(m_pSaving->TakeUnsavedTenderPassedOn()) << "taken once";

    // A payout's report goes too; what nothing would lose, or a save that went through, does not.
    std::unique_ptr<DeviceControlPacket> pReport = tender("DispenseChangeFailed");
    SaveFails(pReport.get(), BooksSaving::Money::PayoutReport);
    SaveFails(pTender.get(), BooksSaving::Money::None);
    m_money = BooksSaving::Money::CashPortTender;
    m_pSaving->SaveEnded(pTender.get(), true);
    ASSERT_EQ(2u, m_passed.size());
    EXPECT_EQ("DispenseChangeFailed", std::string(dynamic_cast<DeviceControlPacket*>(m_passed[1].get())->GetCommand()));
    EXPECT_FALSE(m_pSaving->TakeUnsavedTenderPassedOn()) << "a report is no tender of the reply";
}

} // namespace
