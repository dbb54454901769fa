// The named SQL query document as the database packet managers fetch it: through the
// configuration tracker under "DBConfig", a base document with a feature laid over it.
#include <string>

#include <gtest/gtest.h>

#include "ClassCreator.h"
#include "ConfigTracker.h"
#include "DBConfigParametersType.h"
#include "DBDataType.h"
#include "TarviaDBConfigType.h"
#include "TrackedConfigFixture.h"

namespace
{

class DBConfigTrackerTest : public TrackedConfigInBinFixture
{
protected:
    static TarviaDBConfigType* Fetch()
    {
        return dynamic_cast<TarviaDBConfigType*>(ConfigTracker::GetConfigTracker()->GetStructuralConfig(
            "DBConfig", "TarviaDBConfigType", new ClassCreator<StructuralConfigLoader, TarviaDBConfigType>()));
    }
};

} // namespace

TEST_F(DBConfigTrackerTest, TheQueriesLoadAsDBConfigWithTheFeatureLaidOver)
{
    StructuralConfigLoader::SetConfigLoader(new TextConfigLoader(std::map<std::string, std::vector<std::string>>{
        {"DBConfig",
         {"<TarviaDBConfig>"
          "<DBData Name=\"q\"><SQLQuery>select old</SQLQuery><QueryType>DATA</QueryType>"
          "<Parameters Name=\"a\"><Type>SQLVARCHAR</Type><Index>1</Index></Parameters>"
          "<Parameters Name=\"b\"><Type>SQLINTEGER</Type><Index>2</Index></Parameters>"
          "<Parameters Name=\"a\"><Type>XML</Type></Parameters></DBData>"
          "<DBData Name=\"old\"><SQLQuery>select 0</SQLQuery></DBData></TarviaDBConfig>",
          "<TarviaDBConfig FeatureID=\"Lane\">"
          "<DBData Name=\"q\" MergeAction=\"OVERLAY\"><SQLQuery>select new</SQLQuery></DBData>"
          "<DBData Name=\"old\" MergeAction=\"REMOVE\"/></TarviaDBConfig>"}}}));

    TarviaDBConfigType* pRoot = Fetch();
    ASSERT_NE(nullptr, pRoot);
    ASSERT_TRUE(pRoot->Valid()) << std::string(pRoot->GetLastError());
    EXPECT_EQ(pRoot, Fetch());
    EXPECT_EQ(nullptr, pRoot->GetDBData(zelkString("old")));
    DBDataType* pQuery = pRoot->GetDBData(zelkString("q"));
    ASSERT_NE(nullptr, pQuery);
    EXPECT_EQ("select new", std::string(pQuery->GetSQLQuery()));
    EXPECT_EQ("DATA", std::string(pQuery->GetQueryType()));
    ASSERT_EQ(2, pQuery->GetParametersLength());
    EXPECT_EQ("a", std::string(pQuery->GetParameters(0)->GetName()));
    EXPECT_EQ("SQLVARCHAR", std::string(pQuery->GetParameters(0)->GetType()));
    EXPECT_EQ("b", std::string(pQuery->GetParameters(1)->GetName()));
    EXPECT_EQ(2, pQuery->GetParameters(1)->GetIndex());
    EXPECT_EQ(-2, pQuery->GetLastErrorNum());
    EXPECT_EQ("Duplicate Index for Parameters, Index = a", std::string(pQuery->GetLastError()));

    const std::string strLog = ReadFile((m_root / "Capture" / "FeatureLoadIssueList.log").string());
    EXPECT_EQ("[Container=DBData] Feature = Base; Msg=Duplicate Index for Parameters, Index = a\n", strLog);

    // The tracker loads the root read-only: it is neither written back nor copied.
    EXPECT_FALSE(pRoot->UpdateContainedData());
    EXPECT_EQ("Update not supported for read only objects", std::string(pRoot->GetLastError()));
    EXPECT_EQ(nullptr, pRoot->Clone());
    EXPECT_EQ("Clone not supported for read only objects", std::string(pRoot->GetLastError()));
}
