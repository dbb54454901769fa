// The data processor lists: processor objects in order with features appending, processor
// methods found by their exact Name with the first of a name kept, the method entry's own
// members after its base's, and write-back, both dumps and copies reproducing the documents.
#include "ConfigTypesTestFixture.h"

#include <sstream>

#include "BasicClassFactoryType.h"
#include "DataProcessorClassFactoryListType.h"
#include "DataProcessorMethodListType.h"
#include "DataProcessorMethodType.h"
#include "TestText.h"

namespace ConfigTypesTesting
{
namespace
{

const char* const kMethods = R"(<DataProcessorMethodList>
  <DataProcessorMethod Name=" Totals "><ClassName>Sums</ClassName><Method>Add</Method>
    <Unused>a</Unused><Unused>b</Unused></DataProcessorMethod>
  <!-- the second Totals is refused -->
  <DataProcessorMethod Name="Totals"><ClassName>Other</ClassName><Method>Never</Method></DataProcessorMethod>
  <DataProcessorMethod><ClassName>Nameless</ClassName></DataProcessorMethod>
  <DataProcessorMethod/>
  <DataProcessorMethod Name="Rows"><Method>Count</Method></DataProcessorMethod>
</DataProcessorMethodList>)";

std::string Describe(DataProcessorMethodListType& list)
{
    std::ostringstream out;
    for (int i = 0; i < list.GetDataProcessorMethodLength(); ++i)
    {
        DataProcessorMethodType& method = *list.GetDataProcessorMethod(i);
        out << std::string(method.GetClassName()) << "." << std::string(method.GetMethod()) << " " << Properties(method) << "\n";
    }
    return out.str();
}

std::string Describe(DataProcessorClassFactoryListType& list)
{
    std::ostringstream out;
    for (int i = 0; i < list.GetDataProcessorClassFactoryLength(); ++i)
        out << Properties(*list.GetDataProcessorClassFactory(i)) << "\n";
    return out.str();
}

class DataProcessorTypesTest : public ConfigTypesTest
{
};

} // namespace

TEST_F(DataProcessorTypesTest, MethodsAreFoundByTheirExactNameAndTheFirstOfANameStays)
{
    std::unique_ptr<DataProcessorMethodListType> pList = Read<DataProcessorMethodListType>(kMethods);
    ASSERT_EQ(3, pList->GetDataProcessorMethodLength()) << Describe(*pList);
    DataProcessorMethodType* pTotals = pList->GetDataProcessorMethod(zelkString("Totals"));
    ASSERT_NE(nullptr, pTotals);
    EXPECT_EQ("Sums", Str(pTotals->GetClassName()));
    EXPECT_EQ("Add", Str(pTotals->GetMethod()));
    EXPECT_EQ("Unused=b|Name=Totals", Properties(*pTotals));
    EXPECT_EQ("@Name='Totals' ", Str(pTotals->GetAttributeList()));
    EXPECT_EQ("Name=Totals", Attributes(*pTotals));
    EXPECT_EQ("DataProcessorMethod", Str(pTotals->GetContainerName()));
    EXPECT_EQ(-2, pList->GetLastErrorNum());
    EXPECT_EQ("Duplicate Index for DataProcessorMethod, Index = ", Str(pList->GetLastError()));
    EXPECT_EQ(2u, Count(IssueLog(), "[Container=DataProcessorMethodList]")) << IssueLog();
    EXPECT_EQ(1u, Count(IssueLog(), "Duplicate Index for DataProcessorMethod, Index = Totals\n")) << IssueLog();
    EXPECT_EQ("Nameless", Str(pList->GetDataProcessorMethod(zelkString(""))->GetClassName()));
    EXPECT_EQ(nullptr, pList->GetDataProcessorMethod(zelkString("totals")));
    EXPECT_EQ(nullptr, pList->GetDataProcessorMethod(zelkString("Totals ")));
    EXPECT_EQ(nullptr, pList->GetDataProcessorMethod(3));
    EXPECT_EQ(3, pList->GetDataProcessorMethodLength());

    // Write-back finds each entry by its Name; a renamed entry keeps its element.
    pList->GetDataProcessorMethod(zelkString("Rows"))->SetUnused("kept");
    ASSERT_TRUE(pList->UpdateContainedData()) << Str(pList->GetLastError());
    std::unique_ptr<XMLDataWrapper> pWritten(pList->BuildAndReturnDataContent());
    DataProcessorMethodListType reread(false);
    ASSERT_TRUE(reread.LoadFromDataPacket(nullptr, pWritten.get(), false));
    EXPECT_EQ(Describe(*pList), Describe(reread));

    pList->RemoveDataProcessorMethod(zelkString("Totals"), zelkString("Base"));
    EXPECT_EQ(2, pList->GetDataProcessorMethodLength());
    EXPECT_EQ(nullptr, pList->GetDataProcessorMethod(zelkString("Totals")));
}

TEST_F(DataProcessorTypesTest, DocumentsReadAgainFromBothDumpsAndCopies)
{
    const std::vector<std::string> vMethodLists = {
        kMethods, "<DataProcessorMethodList/>",
        "<DataProcessorMethodList><DataProcessorMethod Name=\"A\"><Unused>u</Unused></DataProcessorMethod>"
        "</DataProcessorMethodList>"};
    for (const std::string& strDocument : vMethodLists)
    {
        SCOPED_TRACE(strDocument);
        std::unique_ptr<DataProcessorMethodListType> pList = Read<DataProcessorMethodListType>(strDocument);
        ExpectDumpsReadAgain(*pList, [](DataProcessorMethodListType& list) { return Describe(list); });
    }
    const std::vector<std::string> vFactoryLists = {
        "<DataProcessorClassFactoryList><DataProcessorClassFactory><ClassName>Sums</ClassName>"
        "<ClassFactoryName>CreateSums</ClassFactoryName><FactoryLoaderName>Proc.so</FactoryLoaderName>"
        "<InitializationString>x=1</InitializationString></DataProcessorClassFactory>"
        "<DataProcessorClassFactory><ClassName>Rows</ClassName></DataProcessorClassFactory>"
        "</DataProcessorClassFactoryList>",
        "<DataProcessorClassFactoryList/>"};
    for (const std::string& strDocument : vFactoryLists)
    {
        SCOPED_TRACE(strDocument);
        std::unique_ptr<DataProcessorClassFactoryListType> pList =
            Read<DataProcessorClassFactoryListType>(strDocument);
        ExpectDumpsReadAgain(*pList, [](DataProcessorClassFactoryListType& list) { return Describe(list); });
    }
}

TEST_F(DataProcessorTypesTest, FeaturesAppendFactoriesAndMergeMethodsByName)
{
    std::unique_ptr<DataProcessorClassFactoryListType> pFactories = Read<DataProcessorClassFactoryListType>(
        "<DataProcessorClassFactoryList><DataProcessorClassFactory><ClassName>Sums</ClassName>"
        "</DataProcessorClassFactory></DataProcessorClassFactoryList>");
    Document pFeature = FromText("<DataProcessorClassFactoryList><DataProcessorClassFactory><ClassName>Sums</ClassName>"
                                 "</DataProcessorClassFactory></DataProcessorClassFactoryList>");
    ASSERT_TRUE(pFactories->MergeFromDataPacket(nullptr, "Lane", pFeature.get(), false));
    ASSERT_EQ(2, pFactories->GetDataProcessorClassFactoryLength());
    // The appended entry carries the list's feature, not the merging one.
    EXPECT_EQ("Base", Str(pFactories->GetDataProcessorClassFactory(1)->GetFeatureID()));
    EXPECT_EQ("DataProcessorClassFactory", Str(pFactories->GetDataProcessorClassFactory(1)->GetContainerName()));
    BasicClassFactoryType* pMade = pFactories->GetDataProcessorClassFactory(2);
    ASSERT_NE(nullptr, pMade);
    EXPECT_EQ("DataProcessorClassFactory", Str(pMade->GetContainerName()));
    EXPECT_EQ(3, pFactories->GetDataProcessorClassFactoryLength());

    std::unique_ptr<DataProcessorMethodListType> pMethods = Read<DataProcessorMethodListType>(kMethods);
    Document pMethodFeature = FromText(
        "<DataProcessorMethodList><DataProcessorMethod Name=\"Rows\" MergeAction=\"REPLACE\">"
        "<ClassName>Counter</ClassName><Method>Rows</Method></DataProcessorMethod>"
        "<DataProcessorMethod Name=\"New\"><ClassName>N</ClassName></DataProcessorMethod></DataProcessorMethodList>");
    ASSERT_TRUE(pMethods->MergeFromDataPacket(nullptr, "Lane", pMethodFeature.get(), false));
    ASSERT_EQ(4, pMethods->GetDataProcessorMethodLength()) << Describe(*pMethods);
    EXPECT_EQ("Counter", Str(pMethods->GetDataProcessorMethod(zelkString("Rows"))->GetClassName()));
    EXPECT_EQ("N", Str(pMethods->GetDataProcessorMethod(zelkString("New"))->GetClassName()));
}

} // namespace ConfigTypesTesting
