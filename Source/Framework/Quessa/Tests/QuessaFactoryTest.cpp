/*
 * Checks how factories are found by name and how they create workers by creator name. The fixture
 * sets up the loader pool before each test and frees it afterwards.
 */
#include <gtest/gtest.h>

#include <memory>

#include "FactoryBase.h"
#include "QuessaFactory.h"
#include "StateWorkerBase.h"
#include "UtilityWorkerBase.h"

namespace
{

class QuessaFactoryTest : public ::testing::Test
{
protected:
    void SetUp() override { ZelkQuor::LibraryLoaderPool::Initialize(); }
    void TearDown() override { ZelkQuor::LibraryLoaderPool::Free(); }
};

TEST_F(QuessaFactoryTest, CreatesAUtilityWorkerByItsExactCreatorName)
{
    QuessaFactory* pFactory = QuessaFactory::GetQuessaFactory("QuessaFactory");
    ASSERT_NE(nullptr, pFactory);
    // The workers are held in locals of the test body, so they are destroyed before TearDown frees
    // the pool.
    std::unique_ptr<StateWorkerBase> pFirst(pFactory->CreateNewStateWorker("CreateUtilityWorkerBase"));
    std::unique_ptr<StateWorkerBase> pSecond(pFactory->CreateNewStateWorker("CreateUtilityWorkerBase"));
    ASSERT_NE(nullptr, dynamic_cast<UtilityWorkerBase*>(pFirst.get()));
    EXPECT_NE(pFirst.get(), pSecond.get());

    // Only the case differs from the name used above, and that is enough for a miss, which leaves
    // -1 and a text on the factory.
    EXPECT_EQ(nullptr, pFactory->CreateNewStateWorker("createutilityworkerbase"));
    EXPECT_EQ(-1, pFactory->GetLastErrorNum());
    EXPECT_EQ("Error creating state worker: 'createutilityworkerbase' not found", pFactory->GetLastError());
}

TEST_F(QuessaFactoryTest, AnUnmappedNameGivesOnePooledStaticFactory)
{
    QuessaFactory* pFactory = QuessaFactory::GetQuessaFactory("NoSuchFactory");
    ASSERT_NE(nullptr, pFactory);
    EXPECT_EQ("Static-NoSuchFactory", pFactory->m_FactoryName);
    EXPECT_EQ(pFactory, QuessaFactory::GetQuessaFactory("NoSuchFactory"));
}

} // namespace
