// The database documents: a named query and its parameters, one table per member kind
// (read, write-back, dumps, merge, copy, reset); the query document and the database
// thread's configuration where they depart; and the serial line settings with their
// reading defaults.
#include "ConfigTypesTestFixture.h"

#include <sstream>

#include "DBConfigParametersType.h"
#include "DBDataType.h"
#include "DBInterfaceListType.h"
#include "DBInterfaceType.h"
#include "DBManagerThreadConfigType.h"
#include "DataProcessorClassFactoryListType.h"
#include "DataProcessorMethodListType.h"
#include "SerialParametersType.h"
#include "TarviaDBConfigType.h"
#include "TestText.h"

namespace ConfigTypesTesting
{
namespace
{

// The query and each parameter by their properties, in list order.
std::string Describe(DBDataType& query)
{
    // The query comes first and each parameter follows on an indented line without a final line
    // break, so callers that join several queries add their own.
    std::ostringstream out;
    out << Properties(query);
    for (int i = 0; i < query.GetParametersLength(); ++i)
        out << "\n  " << Properties(*query.GetParameters(i));
    return out.str();
}

std::string Describe(TarviaDBConfigType& root)
{
    // The root has no line of its own: a root without queries gives an empty text.
    std::ostringstream out;
    for (int i = 0; i < root.GetDBDataLength(); ++i)
        out << Describe(*root.GetDBData(i)) << "\n";
    return out.str();
}

std::string Describe(DBManagerThreadConfigType& root)
{
    std::ostringstream out;
    // For the factory and method lists only their presence is printed, so a change inside either
    // of them does not alter this text.
    out << "factories " << (root.GetDataProcessorClassFactoryList() != nullptr) << ", methods "
        << (root.GetDataProcessorMethodList() != nullptr) << "\n";
    // An absent interface list and an empty one give the same text. Where the difference matters,
    // the caller has to add it, as the shape function of the deferred copy test does.
    if (DBInterfaceListType* pList = root.GetDBInterfaceList())
    {
        for (int i = 0; i < pList->GetDBInterfaceLength(); ++i)
            out << Properties(*pList->GetDBInterface(i)) << "\n";
    }
    return out.str();
}

std::string Serial(SerialParametersType& serial)
{
    // Parity, stop bits and control are not part of the Properties text, so they are appended in
    // the same name=value form.
    return Properties(serial) + "|Parity=" + std::string(serial.GetParity().StringOf()) +
           "|StopBits=" + std::string(serial.GetStopBits().StringOf()) +
           "|Control=" + std::string(serial.GetControl().StringOf());
}

// The properties text with one member's value replaced.
std::string With(std::string strProperties, const std::string& strMember, const std::string& strValue)
{
    // The value runs from behind the equals sign to the next bar. For SQLQuery at the start of the
    // text nAt is 0 + 8 + 1 = 9, where the bar already stands, so the new value is inserted. For
    // the last member find gives npos, and replace then cuts at the end of the text. The member
    // has to occur in the text, and its first match has to be the wanted one.
    const size_t nAt = strProperties.find(strMember + "=") + strMember.size() + 1;
    return strProperties.replace(nAt, strProperties.find('|', nAt) - nAt, strValue);
}

std::string QueryDocument(const std::string& strChildren, const std::string& strName = "q")
{
    // Both arguments go in as they are, without escaping. That lets a caller pass child elements
    // or a CDATA section, but a name has to be valid inside a double-quoted attribute.
    return "<DBData Name=\"" + strName + "\">" + strChildren + "</DBData>";
}

class DBConfigTypesTest : public ConfigTypesTest
{
protected:
    // The value the object's own document holds at the query, from its root.
    static std::string Held(TypedDataContainer& object, const char* szQuery)
    {
        // The object must hold a document, since the pointer is used without a check. Reading
        // through the document and not through the getters shows what a write-back really stored.
        return std::string(object.GetContainedDataPtr()->GetSingleValue(szQuery, TRUE));
    }
};

} // namespace

// One row per value form: how each member kind reads it from the base document and takes
// it from a feature document.
TEST_F(DBConfigTypesTest, EachMemberKindReadsAndMergesItsText)
{
    // A single expected value serves both directions, so a row also states that reading and
    // merging convert the text alike.
    struct Row
    {
        const char* szElement;
        const char* szText;
        // As read from the base document and as taken from a feature.
        const char* szValue;
    };
    // Texts lose the white space around them. A number takes an optional sign and the digits up to
    // the first other character, so 12abc gives 12, and a text with no leading digits gives 0. An
    // empty boolean is false and does not count as absent.
    const Row rows[] = {
        {"SQLQuery", "  select 1\n", "select 1"},
        {"SQLQuery", "<![CDATA[a < b]]>", "a < b"},
        {"OutputDataSize", "12abc", "12"},
        {"OutputDataSize", "abc", "0"},
        {"OutputDataSize", " -7", "-7"},
        {"UseFullFunctionXMLDataWrapper", "yes", "true"},
        {"UseFullFunctionXMLDataWrapper", "True", "true"},
        // Merged booleans read as the wrapper reads them: a non-zero number is true.
        {"UseFullFunctionXMLDataWrapper", "1", "true"},
        {"UseFullFunctionXMLDataWrapper", "no", "false"},
        {"UseFullFunctionXMLDataWrapper", "0", "false"},
        {"UseFullFunctionXMLDataWrapper", "", "false"},
    };
    for (const Row& row : rows)
    {
        const std::string strMember = std::string("<") + row.szElement + ">" + row.szText + "</" + row.szElement + ">";
        SCOPED_TRACE(strMember);
        // The expected text is that of a query with nothing but its name, with this one member
        // replaced.
        std::unique_ptr<DBDataType> pRead = Read<DBDataType>(QueryDocument(strMember));
        EXPECT_EQ(With("SQLQuery=|QueryType=|OutputDataSize=0|UseFullFunctionXMLDataWrapper=false|Name=q",
                       row.szElement, row.szValue),
                  Properties(*pRead));

        // The feature names only this member: the others keep what the base gave them.
        std::unique_ptr<DBDataType> pBase = Read<DBDataType>(QueryDocument(
            "<SQLQuery>base</SQLQuery><QueryType>DATA</QueryType><OutputDataSize>5</OutputDataSize>"
            "<UseFullFunctionXMLDataWrapper>true</UseFullFunctionXMLDataWrapper>"));
        // Each base value differs from the default of its member (base, DATA, 5, true), so a merge
        // that reset a member the feature does not name would show up. It also lets the rows
        // giving 0 and false prove that they overwrite.
        const std::string strBefore = Properties(*pBase);
        Document pFeature = FromText(QueryDocument(strMember));
        // This feature document has no FeatureID attribute, so the feature's name is passed in the
        // call. The document remains owned by pFeature.
        ASSERT_TRUE(pBase->MergeFromDataPacket(nullptr, "Lane", pFeature.get(), false));
        EXPECT_EQ(With(strBefore, row.szElement, row.szValue), Properties(*pBase));
    }
}

TEST_F(DBConfigTypesTest, AQueryReadsItsMembersInOrderAndKeepsTheFirstParameterOfAName)
{
    // The lower-case sqlquery element comes after the proper one and still does not replace its
    // text, since element names are matched by case. Values keep their spelling: sqlvarchar and
    // output are not turned into capitals.
    std::unique_ptr<DBDataType> pQuery = Read<DBDataType>(QueryDocument(
        "<SQLQuery>select * from t</SQLQuery><QueryType>output</QueryType><sqlquery>ignored</sqlquery>"
        "<OutputDataSize>4096</OutputDataSize><UseFullFunctionXMLDataWrapper>Y</UseFullFunctionXMLDataWrapper>"
        "<Parameters Name=\"a\"><Type>sqlvarchar</Type><Direction>INPUT</Direction><Index>1</Index></Parameters>"
        "<Parameters Name=\"b\"><Type>XML</Type><Direction>OUTPUT</Direction><DataSize>800</DataSize>"
        "<Index>2</Index></Parameters>"
        "<Parameters Name=\"a\"><Type>SQLINTEGER</Type></Parameters>"));
    EXPECT_EQ("SQLQuery=select * from t|QueryType=output|OutputDataSize=4096|"
              "UseFullFunctionXMLDataWrapper=true|Name=q\n"
              "  Type=sqlvarchar|Direction=INPUT|DataSize=0|Index=1|Name=a\n"
              "  Type=XML|Direction=OUTPUT|DataSize=800|Index=2|Name=b",
              Describe(*pQuery));
    // The third Parameters element repeats the name a and is refused, so the first keeps
    // sqlvarchar and does not become SQLINTEGER. The query stays valid, which Read has checked,
    // and only the error number and text tell of it.
    EXPECT_EQ(-2, pQuery->GetLastErrorNum());
    EXPECT_EQ("Duplicate Index for Parameters, Index = a", Str(pQuery->GetLastError()));
    // The issue line names the container that refused the entry and the feature it came from. That
    // is Base here, although the document states no feature.
    const std::string strIssue = "[Container=DBData] Feature = Base; Msg=Duplicate Index for Parameters, Index = a\n";
    EXPECT_EQ(1u, Count(IssueLog(), strIssue)) << IssueLog();
    EXPECT_EQ("@Name='q' ", Str(pQuery->GetAttributeList()));
    EXPECT_EQ("Name=q", Attributes(*pQuery));
    EXPECT_EQ("DBDataType", Str(pQuery->GetBaseType()));

    DBConfigParametersType* pB = pQuery->GetParameters(zelkString("b"));
    ASSERT_NE(nullptr, pB);
    EXPECT_EQ("Parameters", Str(pB->GetContainerName()));
    EXPECT_EQ("DBConfigParametersType", Str(pB->GetBaseType()));
    // Two entries stand at 0 and 1; an index at the length or below zero gives null.
    EXPECT_EQ(nullptr, pQuery->GetParameters(2));
    EXPECT_EQ(nullptr, pQuery->GetParameters(-1));
    EXPECT_EQ(nullptr, pQuery->GetParameters(zelkString("A")));

    // A null text is accepted and stored as an empty one.
    pQuery->SetSQLQuery(nullptr);
    EXPECT_EQ("", Str(pQuery->GetSQLQuery()));

    // Removal by another feature only forgets the key; by its own removes the entry.
    EXPECT_FALSE(pQuery->RemoveParameters(zelkString("a"), zelkString("Lane")));
    EXPECT_EQ(2, pQuery->GetParametersLength());
    EXPECT_EQ(nullptr, pQuery->GetParameters(zelkString("a")));
    EXPECT_TRUE(pQuery->RemoveParameters(zelkString("b"), zelkString("Base")));
    EXPECT_EQ(1, pQuery->GetParametersLength());

    // A key added again is found as the new entry; both stand in the list, and clearing
    // deletes each once (the fixture counts the objects left).
    DBConfigParametersType* pAgain = new DBConfigParametersType(false);
    pAgain->SetName("a");
    // The same object is filed under two keys and takes two places in the list. With the older a,
    // which lost its key above but was not removed, the length becomes 1 + 2 = 3.
    pQuery->AddNewParameters(pAgain, "a");
    pQuery->AddNewParameters(pAgain, "a2");
    EXPECT_EQ(pAgain, pQuery->GetParameters(zelkString("a")));
    EXPECT_EQ(3, pQuery->GetParametersLength());
    // The reset also has to reach the older a, which no key finds any more, so it must go by the
    // list and not by the keys. The name of the query is cleared as well.
    pQuery->ResetDataMembers();
    EXPECT_EQ(0, pQuery->GetParametersLength());
    EXPECT_EQ("SQLQuery=|QueryType=|OutputDataSize=0|UseFullFunctionXMLDataWrapper=false|Name=", Properties(*pQuery));
}

TEST_F(DBConfigTypesTest, WriteBackChangesEachMemberKindInItsOwnElement)
{
    std::unique_ptr<TarviaDBConfigType> pRoot = Read<TarviaDBConfigType>(
        "<TarviaDBConfig><DBData Name=\"q\"><QueryType>DATA</QueryType>"
        "<Parameters Name=\"a\"><Type>SQLVARCHAR</Type></Parameters></DBData>"
        "<DBData Name=\"r\"><SQLQuery>keep</SQLQuery></DBData></TarviaDBConfig>");
    // The reference is taken by the name that was read and stays usable after the query is renamed
    // below.
    DBDataType& query = *pRoot->GetDBData(zelkString("q"));
    query.SetSQLQuery("select 2");
    query.SetOutputDataSize(-3);
    query.SetUseFullFunctionXMLDataWrapper(true);
    query.SetName("renamed");
    DBConfigParametersType& parameter = *query.GetParameters(zelkString("a"));
    // The parameter had neither an index nor a direction in its document, so the write-back has to
    // create an element for the first and none for the second.
    parameter.SetIndex(7);
    parameter.SetDirection("");
    // The call on the root alone is enough: it carries the changes down to the query and on to its
    // parameter.
    ASSERT_TRUE(pRoot->UpdateContainedData()) << Str(pRoot->GetLastError());

    // The entry is found by the name it was read with and takes its new one.
    EXPECT_EQ("select 2", Held(*pRoot, "//DBData[@Name='renamed']/SQLQuery"));
    // QueryType was not set here, so finding it under the new name shows that the existing element
    // was updated with its other content kept.
    EXPECT_EQ("DATA", Held(*pRoot, "//DBData[@Name='renamed']/QueryType"));
    EXPECT_EQ("-3", Held(*pRoot, "//DBData[@Name='renamed']/OutputDataSize"));
    EXPECT_EQ("true", Held(*pRoot, "//DBData[@Name='renamed']/UseFullFunctionXMLDataWrapper"));
    EXPECT_EQ("7", Held(*pRoot, "//DBData[@Name='renamed']/Parameters[@Name='a']/Index"));
    EXPECT_EQ("SQLVARCHAR", Held(*pRoot, "//DBData[@Name='renamed']/Parameters[@Name='a']/Type"));
    // An empty text makes no element.
    EXPECT_FALSE(pRoot->GetContainedDataPtr()->NodeExists("//DBData[@Name='renamed']/Parameters/Direction", TRUE));
    // The second query was not touched and must come through the write-back unchanged.
    EXPECT_EQ("keep", Held(*pRoot, "//DBData[@Name='r']/SQLQuery"));

    // A read-only root refuses write-back and copies; one without a document writes nothing.
    std::unique_ptr<TarviaDBConfigType> pReadOnly = Read<TarviaDBConfigType>("<TarviaDBConfig/>", true);
    EXPECT_FALSE(pReadOnly->UpdateContainedData());
    EXPECT_EQ("Update not supported for read only objects", Str(pReadOnly->GetLastError()));
    EXPECT_EQ(nullptr, pReadOnly->Clone());
    EXPECT_EQ(-1, pReadOnly->GetLastErrorNum());
    EXPECT_EQ("Clone not supported for read only objects", Str(pReadOnly->GetLastError()));
    // Having no document is no failure: there is nothing to update, and the call reports success.
    DBDataType unbound(false);
    EXPECT_TRUE(unbound.UpdateContainedData());
}

TEST_F(DBConfigTypesTest, BothDumpsWriteTheMembersInOrderWithTheKeyAsAttribute)
{
    // The query is built from members alone, with no document behind it. Members without text
    // still appear in a dump as empty elements such as QueryType, unlike in a write-back, where an
    // empty text makes no element.
    DBDataType query(true);
    query.SetName("q");
    query.SetSQLQuery("select 1");
    query.SetOutputDataSize(10);
    // No source is given, so this adds an empty entry filed under the key a. Its own Name is set
    // by the next call, and the dump takes the attribute from there.
    query.AddParameters(nullptr, nullptr, "a");
    query.GetParameters(0)->SetName("a");
    query.GetParameters(0)->SetIndex(1);

    // The members' text holds the attributes by name; a dump merged into a document writes
    // them in the order they were written there.
    EXPECT_EQ("<DBData FeatureID=\"Base\" Name=\"q\"><SQLQuery>select 1</SQLQuery><QueryType/>"
              "<OutputDataSize>10</OutputDataSize><UseFullFunctionXMLDataWrapper>false</UseFullFunctionXMLDataWrapper>"
              "<Parameters FeatureID=\"Base\" Name=\"a\"><Type/><Direction/><DataSize>0</DataSize>"
              "<Index>1</Index></Parameters></DBData>",
              Dump(query));

    std::unique_ptr<FullFunctionXMLDataWrapper> pOutput(
        Factory().GetNewFullFunctionXMLDataWrapper("<TarviaDBConfig></TarviaDBConfig>", false));
    // The first argument selects the element in the output under which the query is written, here
    // the root of the otherwise empty document.
    ASSERT_TRUE(query.DumpMergeContents("//TarviaDBConfig", pOutput.get(), -1, true)) << Str(query.GetLastError());
    // The wrapper is rebuilt after the dump and before its text is read, the same order that
    // ExpectDumpsReadAgain keeps.
    pOutput->RebuildDocumentWrapper();
    EXPECT_EQ("<TarviaDBConfig><DBData Name=\"q\" FeatureID=\"Base\"><SQLQuery>select 1</SQLQuery><QueryType/>"
              "<OutputDataSize>10</OutputDataSize><UseFullFunctionXMLDataWrapper>false</UseFullFunctionXMLDataWrapper>"
              "<Parameters Name=\"a\" FeatureID=\"Base\"><Type/><Direction/><DataSize>0</DataSize><Index>1</Index>"
              "</Parameters></DBData></TarviaDBConfig>",
              Text(pOutput.get()));

    // Both dumps and copies read again into the same members, for roots of every shape.
    for (const std::string& strDocument :
         {std::string("<TarviaDBConfig/>"),
          "<TarviaDBConfig>" + QueryDocument("<SQLQuery>s</SQLQuery><Parameters Name=\"a\"><Index>3</Index>"
                                             "</Parameters><Parameters Name=\"b\"/>") +
              QueryDocument("", "r") + "</TarviaDBConfig>"})
    {
        SCOPED_TRACE(strDocument);
        // The two shapes are a root without queries, and one whose first query has a filled
        // parameter and a bare one while its second query has no members at all.
        std::unique_ptr<TarviaDBConfigType> pRoot = Read<TarviaDBConfigType>(strDocument);
        ExpectDumpsReadAgain(*pRoot, [](TarviaDBConfigType& root) { return Describe(root); });
    }
}

TEST_F(DBConfigTypesTest, AnEntryIsCopiedFromItsOwnMembers)
{
    std::unique_ptr<TarviaDBConfigType> pRoot = Read<TarviaDBConfigType>(
        "<TarviaDBConfig>" + QueryDocument("<SQLQuery>first</SQLQuery>", "p") +
        QueryDocument("<SQLQuery>second</SQLQuery><Parameters Name=\"x\"><DataSize>9</DataSize></Parameters>") +
        "</TarviaDBConfig>");
    // The query copied is the second entry of the root, so a copy that took the first query's
    // content would describe differently.
    DBDataType& query = *pRoot->GetDBData(zelkString("q"));
    // The type is set after reading and not written back, so the held document does not know it.
    // The copy can match only if it takes the current members and not the text that was read.
    query.SetQueryType("INPUT");
    std::unique_ptr<TypedDataContainer> pCopy(query.Clone());
    ASSERT_NE(nullptr, pCopy);
    EXPECT_EQ(Describe(query), Describe(static_cast<DBDataType&>(*pCopy)));

    DBDataType unbound(false);
    unbound.SetName("u");
    unbound.SetOutputDataSize(3);
    // An object that never had a document can be copied too, and keeps the name and size set on
    // it.
    std::unique_ptr<TypedDataContainer> pUnboundCopy(unbound.Clone());
    ASSERT_NE(nullptr, pUnboundCopy);
    EXPECT_EQ(Describe(unbound), Describe(static_cast<DBDataType&>(*pUnboundCopy)));
}

// A copy holds a document of its own (the original's, or one made of the original's members
// when it has none) and entries of its own: changing the copy and writing it back leaves the
// original's members and document as they were.
TEST_F(DBConfigTypesTest, ACopyIsDeepChangingItLeavesTheOriginalAsItWas)
{
    DBDataType built(true);
    built.SetName("b");
    built.SetSQLQuery("select 1");
    built.AddParameters(nullptr, nullptr, "a");
    built.GetParameters(0)->SetName("a");
    built.GetParameters(0)->SetIndex(1);
    // Both texts are taken before any copy exists and are compared again after the last row, so
    // whatever a copy changed in its original would show.
    const std::string strBuilt = Describe(built);
    const std::string strBuiltDump = Dump(built);

    std::unique_ptr<TarviaDBConfigType> pRoot = Read<TarviaDBConfigType>(
        "<TarviaDBConfig>" + QueryDocument("<SQLQuery>first</SQLQuery><Parameters Name=\"x\"><Index>2</Index></Parameters>") +
        "</TarviaDBConfig>");
    const std::string strRead = Describe(*pRoot);
    const std::string strReadText = Text(pRoot->GetContainedDataPtr());

    // The two originals are of different classes, so each row brings a function that finds the
    // query in its container: the object itself, or entry 0 of the root. Each of these queries
    // needs a parameter at index 0, since the loop uses it without a check.
    struct Row
    {
        const char* szCase;
        TypedDataContainer* pOriginal;
        DBDataType* (*Query)(TypedDataContainer&);
    };
    const Row rows[] = {
        {"built without a document", &built, [](TypedDataContainer& c) { return &static_cast<DBDataType&>(c); }},
        {"read from a document", pRoot.get(),
         [](TypedDataContainer& c) { return static_cast<TarviaDBConfigType&>(c).GetDBData(0); }},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.szCase);
        std::unique_ptr<TypedDataContainer> pCopy(row.pOriginal->Clone());
        ASSERT_NE(nullptr, pCopy);
        // This holds for the built query as well, whose original has no document: the copy
        // receives one made from the members.
        ASSERT_NE(nullptr, pCopy->GetContainedDataPtr());
        EXPECT_NE(row.pOriginal->GetContainedDataPtr(), pCopy->GetContainedDataPtr());
        DBDataType* pOriginalQuery = row.Query(*row.pOriginal);
        DBDataType* pCopiedQuery = row.Query(*pCopy);
        ASSERT_NE(nullptr, pCopiedQuery);
        EXPECT_NE(pOriginalQuery, pCopiedQuery);
        // Comparing the addresses of the parameters shows that the copy goes down to the entries
        // and does not share them.
        EXPECT_NE(pOriginalQuery->GetParameters(0), pCopiedQuery->GetParameters(0));

        pCopiedQuery->SetSQLQuery("changed");
        pCopiedQuery->GetParameters(0)->SetIndex(9);
        // The write-back is called on the copied container, so for the root it has to pass through
        // the query to the parameter. Both changed values are then looked for in the copy's own
        // document.
        ASSERT_TRUE(pCopy->UpdateContainedData()) << Str(pCopy->GetLastError());
        EXPECT_NE(std::string::npos, Text(pCopy->GetContainedDataPtr()).find("<SQLQuery>changed</SQLQuery>"));
        EXPECT_NE(std::string::npos, Text(pCopy->GetContainedDataPtr()).find("<Index>9</Index>"));
    }
    EXPECT_EQ(strBuilt, Describe(built));
    EXPECT_EQ(strBuiltDump, Dump(built));
    // Copying made a document for the copy only; the original is still without one.
    EXPECT_EQ(nullptr, built.GetContainedDataPtr());
    EXPECT_EQ(strRead, Describe(*pRoot));
    EXPECT_EQ(strReadText, Text(pRoot->GetContainedDataPtr()));

    // The document of a copy of an object without one is the dump of its members.
    std::unique_ptr<TypedDataContainer> pCopy(built.Clone());
    ASSERT_NE(nullptr, pCopy);
    EXPECT_EQ(strBuiltDump, Text(pCopy->GetContainedDataPtr()));
    EXPECT_EQ(strBuilt, Describe(static_cast<DBDataType&>(*pCopy)));
}

// A packet's copy of an object is Clone's copy whose members are read later: read, it holds
// what Clone held when the copy was taken (members, child objects and document), whatever the
// original did since; and a document attached to it, read at once or later, leaves what the
// same document attached to Clone's copy leaves, a child object that the attach resets but
// keeps included.
TEST_F(DBConfigTypesTest, ADeferredCopyReadsAsCloneMadeItAndTakesADocumentAsCloneWould)
{
    // Three kinds of original are prepared: one with no list, one whose list was built by hand and
    // one read from a document. The first two have no document.
    DBManagerThreadConfigType empty(false);
    DBManagerThreadConfigType withList(false);
    withList.SetDBInterfaceList(new DBInterfaceListType(false));
    DBInterfaceType* pEntry = new DBInterfaceType(false);
    // The name holds characters that XML reserves, so a copy that carried the members through text
    // without escaping them would come back different or not at all.
    pEntry->SetName("a & <b>");
    pEntry->SetDBConfig("c");
    withList.GetDBInterfaceList()->AddNewDBInterface(pEntry, "a & <b>");
    std::unique_ptr<DBManagerThreadConfigType> pRead = Read<DBManagerThreadConfigType>(
        "<DBManagerThreadConfig><DBInterfaceList><DBInterface Name='r'><DBConfig>q</DBConfig></DBInterface>"
        "</DBInterfaceList></DBManagerThreadConfig>");
    // The first document brings an interface list of its own, the second has the right root but no
    // list, and the third has an unrelated root element.
    const char* const kDocuments[] = {
        ("<DBManagerThreadConfig><DBInterfaceList><DBInterface Name='n'><DBConfig>d</DBConfig></DBInterface>"
         "</DBInterfaceList></DBManagerThreadConfig>"),
        "<DBManagerThreadConfig/>",
        "<Item><Id>2</Id></Item>",
    };
    // Describe says nothing of a list that exists but is empty, nor of validity or the document.
    // These are added so that two copies compare equal only if they agree in all of it.
    auto shape = [](TypedDataContainer& object) {
        DBManagerThreadConfigType& root = static_cast<DBManagerThreadConfigType&>(object);
        XMLDataWrapper* pDoc = root.GetContainedDataPtr();
        return Describe(root) + "list " + std::to_string(root.GetDBInterfaceList() != nullptr) + ", valid " +
               std::to_string(root.Valid()) + ", document " + (pDoc != nullptr ? Text(pDoc) : std::string("none"));
    };
    // The flag says whether a deferred copy still waits to be read. For the original that was read
    // from a document it is false: that copy is complete from the start.
    const struct
    {
        const char* szCase;
        DBManagerThreadConfigType* pOriginal;
        bool bPending;
    } rows[] = {{"members alone", &empty, true}, {"a child object", &withList, true}, {"read", pRead.get(), false}};
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.szCase);
        for (const char* szDocument : kDocuments)
        {
            SCOPED_TRACE(szDocument);
            // The yardstick is an ordinary copy with the document attached directly. It is
            // described before the deferred copies are made and released at the end of the pass,
            // so each document starts from the unchanged original.
            std::unique_ptr<TypedDataContainer> pExpected(row.pOriginal->Clone());
            pExpected->SetContainedDataPtr(FromText(szDocument).release(), nullptr, false, false);
            const std::string strExpected = shape(*pExpected);
            std::unique_ptr<TypedDataContainer> pLater(row.pOriginal->CloneDeferred());
            std::unique_ptr<TypedDataContainer> pAtOnce(row.pOriginal->CloneDeferred());
            EXPECT_EQ(row.bPending, pLater->Pending());
            // Each copy gets a document of its own, handed over with release. Attaching this way
            // only notes the document, so the copy is pending afterwards even in the row where it
            // was not pending before.
            pLater->AttachDeferred(FromText(szDocument).release());
            // The ordinary attach reads at once and so ends the pending state, which is checked
            // before Complete is called on the other copy.
            pAtOnce->SetContainedDataPtr(FromText(szDocument).release(), nullptr, false, false);
            EXPECT_TRUE(pLater->Pending());
            EXPECT_FALSE(pAtOnce->Pending());
            pLater->Complete();
            EXPECT_EQ(strExpected, shape(*pLater));
            EXPECT_EQ(strExpected, shape(*pAtOnce));
        }

        // All copies of this part are made before the original changes, and the ordinary one gives
        // the text the others have to match.
        std::unique_ptr<TypedDataContainer> pClone(row.pOriginal->Clone());
        std::unique_ptr<TypedDataContainer> pDeferred(row.pOriginal->CloneDeferred());
        ASSERT_NE(nullptr, pClone);
        ASSERT_NE(nullptr, pDeferred);
        EXPECT_EQ(row.bPending, pDeferred->Pending());
        // A copy of a copy not read yet is one too.
        std::unique_ptr<TypedDataContainer> pOfDeferred(pDeferred->CloneDeferred());
        EXPECT_EQ(row.bPending, pOfDeferred->Pending());
        const std::string strClone = shape(*pClone);
        // The original gets a new, empty list while the copies are unread. If they looked at it
        // only on completion, they would lose their entries or, in the first row, show a list
        // where there was none. This is the last use of the original in its row.
        row.pOriginal->SetDBInterfaceList(new DBInterfaceListType(false));
        pDeferred->Complete();
        pOfDeferred->Complete();
        EXPECT_FALSE(pDeferred->Pending());
        EXPECT_EQ(strClone, shape(*pDeferred));
        EXPECT_EQ(strClone, shape(*pOfDeferred));
    }
}

TEST_F(DBConfigTypesTest, FeaturesOverlayRemoveAndAddQueriesByTheirExactName)
{
    std::unique_ptr<TarviaDBConfigType> pRoot = Read<TarviaDBConfigType>(
        "<TarviaDBConfig>" +
        QueryDocument("<SQLQuery>old</SQLQuery><QueryType>DATA</QueryType><Parameters Name=\"a\"/>") +
        QueryDocument("<SQLQuery>gone</SQLQuery>", "gone") + QueryDocument("", "q") + QueryDocument("", "") +
        QueryDocument("", "") + "</TarviaDBConfig>");
    // Five queries are given and two are refused, the second q and the second with an empty name,
    // which leaves 3. The later refusal is the one remembered, and its message ends after the
    // equals sign because the name is empty.
    EXPECT_EQ("Duplicate Index for DBData, Index = ", Str(pRoot->GetLastError()));
    EXPECT_EQ(-2, pRoot->GetLastErrorNum());
    ASSERT_EQ(3, pRoot->GetDBDataLength());
    {
        // The inner scope ends the life of the feature document before the checks below read what
        // was merged from it.
        Document pFeature = FromText(
            "<TarviaDBConfig FeatureID=\"Lane\"><DBData Name=\"q\" MergeAction=\"OVERLAY\"><SQLQuery>new</SQLQuery>"
            "<Parameters Name=\"b\"><Index>2</Index></Parameters></DBData>"
            "<DBData Name=\"gone\" MergeAction=\"REMOVE\"/><DBData Name=\"Q\"><SQLQuery>other</SQLQuery></DBData>"
            "</TarviaDBConfig>");
        // The feature's name is left empty in the call, since this document states it on its root
        // element.
        ASSERT_TRUE(pRoot->MergeFromDataPacket(nullptr, "", pFeature.get(), false));
    }
    // The feature document is gone: what was merged keeps its members.
    DBDataType* pQ = pRoot->GetDBData(zelkString("q"));
    ASSERT_NE(nullptr, pQ);
    // The overlay changes only what the feature names: the text becomes new, DATA stays, and the
    // parameter b is added behind a.
    EXPECT_EQ("SQLQuery=new|QueryType=DATA|OutputDataSize=0|UseFullFunctionXMLDataWrapper=false|Name=q\n"
              "  Type=|Direction=|DataSize=0|Index=0|Name=a\n"
              "  Type=|Direction=|DataSize=0|Index=2|Name=b",
              Describe(*pQ));
    EXPECT_EQ(nullptr, pRoot->GetDBData(zelkString("gone")));
    // Names are compared by case, so Q does not meet q and is added as a query of its own.
    ASSERT_NE(nullptr, pRoot->GetDBData(zelkString("Q")));
    EXPECT_EQ("other", Str(pRoot->GetDBData(zelkString("Q"))->GetSQLQuery()));
    // This entry was made from the feature document, which is gone, so it must hold no pointer
    // into it.
    EXPECT_EQ(nullptr, pRoot->GetDBData(zelkString("Q"))->GetContainedDataPtr());
    std::unique_ptr<XMLDataWrapper> pDump(pRoot->BuildAndReturnDataContent());
    ASSERT_NE(nullptr, pDump);
    TarviaDBConfigType reread(false);
    ASSERT_TRUE(reread.LoadFromDataPacket(nullptr, pDump.get(), false));
    // Q has no document behind it, so its part of the dump can come only from its members.
    EXPECT_EQ(Describe(*pRoot), Describe(reread));

    XMLDataWrapper* pNotLoaded = Factory().GetNewXMLDataWrapper();
    Document pEmpty(pNotLoaded);
    // A wrapper into which nothing was loaded is refused as a merge source: the call returns
    // false, sets the error and logs it once.
    EXPECT_FALSE(pQ->MergeDataMembers(pEmpty.get(), "Lane"));
    EXPECT_EQ("MergeSource Not Loaded", Str(pQ->GetLastError()));
    EXPECT_EQ(1u, Count(IssueLog(), "Msg=MergeSource Not Loaded\n")) << IssueLog();
}

TEST_F(DBConfigTypesTest, TheThreadConfigurationKeepsOneInterfaceListForRepeatedElements)
{
    const std::string strDocument =
        "<DBManagerThreadConfig><DBInterfaceList>"
        "<DBInterface Name=\"Totals\"><DBConfig>q</DBConfig><DataResultProcessor>Sum</DataResultProcessor>"
        "<DBConfig>q2</DBConfig></DBInterface><DBInterface><DBConfig>nameless</DBConfig></DBInterface>"
        "</DBInterfaceList><dbinterfacelist><DBInterface Name=\"Lower\"/></dbinterfacelist>"
        "<DataProcessorMethodList><DataProcessorMethod Name=\"Sum\"/></DataProcessorMethodList>"
        "<DBInterfaceList><DBInterface Name=\"Rows\"><DBConfig>r</DBConfig></DBInterface>"
        "<DBInterface Name=\"Totals\"/><DBInterface/></DBInterfaceList></DBManagerThreadConfig>";
    std::unique_ptr<DBManagerThreadConfigType> pRoot = Read<DBManagerThreadConfigType>(strDocument);
    // Both correctly spelled DBInterfaceList elements feed one list, and the lower-case one is
    // skipped. Within Totals the later DBConfig wins, giving q2. The second Totals and the second
    // nameless interface are refused, so five elements leave three entries.
    EXPECT_EQ("factories 0, methods 1\n"
              "DBConfig=q2|DataResultProcessor=Sum|Name=Totals\n"
              "DBConfig=nameless|DataResultProcessor=|Name=\n"
              "DBConfig=r|DataResultProcessor=|Name=Rows\n",
              Describe(*pRoot));
    DBInterfaceListType* pList = pRoot->GetDBInterfaceList();
    ASSERT_NE(nullptr, pList);
    EXPECT_EQ("DBInterfaceList", Str(pList->GetContainerName()));
    // The refusal is recorded on the list and not on the root. The nameless duplicate came last
    // and is the one remembered, so the one for Totals is looked up in the log.
    EXPECT_EQ("Duplicate Index for DBInterface, Index = ", Str(pList->GetLastError()));
    EXPECT_EQ(1u, Count(IssueLog(), "Duplicate Index for DBInterface, Index = Totals\n")) << IssueLog();
    EXPECT_EQ("@Name='Totals' ", Str(pList->GetDBInterface(zelkString("Totals"))->GetAttributeList()));
    EXPECT_EQ(nullptr, pList->GetDBInterface(3));
    // The root has child objects but no plain members or attributes, so both texts are empty.
    EXPECT_EQ("", Properties(*pRoot));
    EXPECT_EQ("", Str(pRoot->GetAttributeList()));

    // The root's document stays whole: an entry writes back into its element, and the
    // entries of both elements dump again.
    pList->GetDBInterface(zelkString("Totals"))->SetDBConfig("q3");
    ASSERT_TRUE(pRoot->UpdateContainedData());
    EXPECT_EQ("q3", Held(*pRoot, "//DBInterface[@Name='Totals']/DBConfig"));
    ExpectDumpsReadAgain(*pRoot, [](DBManagerThreadConfigType& root) { return Describe(root); });

    // A feature creates a missing child and merges into a present one.
    Document pFeature = FromText(
        "<DBManagerThreadConfig FeatureID=\"Lane\"><DataProcessorClassFactoryList><DataProcessorClassFactory>"
        "<ClassName>Sums</ClassName></DataProcessorClassFactory></DataProcessorClassFactoryList>"
        "<DBInterfaceList><DBInterface Name=\"Rows\"><DBConfig>r2</DBConfig></DBInterface></DBInterfaceList>"
        "</DBManagerThreadConfig>");
    ASSERT_TRUE(pRoot->MergeFromDataPacket(nullptr, "", pFeature.get(), false));
    // The feature document is freed before anything merged from it is looked at, so the checks
    // below cannot lean on it.
    pFeature.reset();
    ASSERT_NE(nullptr, pRoot->GetDataProcessorClassFactoryList());
    EXPECT_EQ(1, pRoot->GetDataProcessorClassFactoryList()->GetDataProcessorClassFactoryLength());
    // The child made from the feature keeps no pointer into the freed feature document.
    EXPECT_EQ(nullptr, pRoot->GetDataProcessorClassFactoryList()->GetContainedDataPtr());
    // pList was fetched before the merge and already shows the new value, so the present list was
    // changed in place and not replaced.
    EXPECT_EQ("r2", Str(pList->GetDBInterface(zelkString("Rows"))->GetDBConfig()));
    EXPECT_EQ("", Str(pList->GetDBInterface(zelkString("Rows"))->GetDataResultProcessor()));
    // The dumps are tried again now that the root mixes entries read from its own document with a
    // child made from the feature.
    ExpectDumpsReadAgain(*pRoot, [](DBManagerThreadConfigType& root) { return Describe(root); });

    pRoot->ResetDataMembers();
    // A reset empties the list but keeps the object, so the pointer held here stays good. Setting
    // the list to null afterwards drops it, and pList is not used from there on.
    ASSERT_EQ(pList, pRoot->GetDBInterfaceList());
    EXPECT_EQ(0, pList->GetDBInterfaceLength());
    pRoot->SetDBInterfaceList(nullptr);
    EXPECT_EQ(nullptr, pRoot->GetDBInterfaceList());

    // Children that are missing from the document are not created on reading.
    std::unique_ptr<DBManagerThreadConfigType> pEmpty = Read<DBManagerThreadConfigType>("<DBManagerThreadConfig/>");
    EXPECT_EQ("factories 0, methods 0\n", Describe(*pEmpty));
}

TEST_F(DBConfigTypesTest, SerialSettingsReadFromTheirReadingDefaultsAndANewObjectWritesItsOwn)
{
    struct Row
    {
        const char* szDocument;
        const char* szRead;
    };
    // The second row separates absent from unusable. DataBits is present as x and gives 0, not the
    // default 8; even and 1 match no enumerated text and give empty values. The BaudRate attribute
    // is ignored in favour of the element, whose leading number 19200 is taken, and the later
    // Stxchar wins.
    const Row rows[] = {
        {"<SerialParameters/>",
         "PortLoaderFactoryName=|PortLoaderFactoryMethod=|BaudRate=9600|DataBits=8|Stxchar=|Etxchar=|"
         "Parity=EVEN|StopBits=ONE|Control=NONE"},
        {"<SerialParameters BaudRate=\"1200\"><BaudRate>  19200 baud</BaudRate><DataBits>x</DataBits>"
         "<Parity>even</Parity><StopBits>1</StopBits><Control>SOFTWARE</Control><Stxchar>02</Stxchar>"
         "<Stxchar>03</Stxchar><Other>1</Other></SerialParameters>",
         "PortLoaderFactoryName=|PortLoaderFactoryMethod=|BaudRate=19200|DataBits=0|Stxchar=03|Etxchar=|"
         "Parity=|StopBits=|Control=SOFTWARE"},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.szDocument);
        std::unique_ptr<SerialParametersType> pSerial = Read<SerialParametersType>(row.szDocument);
        EXPECT_EQ(row.szRead, Serial(*pSerial));
    }

    // Built from scratch: valid without a document, so a feature can be merged into it.
    SerialParametersType fresh(true);
    const std::string strNew =
        "<SerialParameters FeatureID=\"Base\"><PortLoaderFactoryName/><PortLoaderFactoryMethod/>"
        "<BaudRate>9600</BaudRate><DataBits>8</DataBits><Parity>NONE</Parity><StopBits>ONE</StopBits><Control/>"
        "<Stxchar/><Etxchar/></SerialParameters>";
    EXPECT_EQ(strNew, Dump(fresh));
    // The control value zero has no text, which is why the dump above holds an empty Control
    // element.
    EXPECT_EQ(0, static_cast<int>(fresh.GetControl()));

    // A merge does not start from the reading defaults: only the named member changes.
    std::unique_ptr<SerialParametersType> pRead = Read<SerialParametersType>("<SerialParameters/>");
    // The same merge runs on an object built from scratch and on one that was read, since the two
    // hold different values in the members the feature does not name.
    for (SerialParametersType* pTarget : {&fresh, pRead.get()})
    {
        Document pFeature = FromText("<SerialParameters><BaudRate>4800</BaudRate></SerialParameters>");
        ASSERT_TRUE(pTarget->MergeFromDataPacket(nullptr, "Lane", pFeature.get(), false));
        EXPECT_EQ(4800, pTarget->GetBaudRate());
    }
    // Only the part from Parity onwards is compared. Had the merge applied the reading defaults,
    // the new object would show EVEN here; it keeps NONE, and the object that was read keeps EVEN.
    EXPECT_EQ("Parity=NONE|StopBits=ONE|Control=", Serial(fresh).substr(Serial(fresh).find("Parity=")));
    EXPECT_EQ("Parity=EVEN|StopBits=ONE|Control=NONE", Serial(*pRead).substr(Serial(*pRead).find("Parity=")));

    // A reset returns to the values of a new object and not to the reading defaults: the baud rate
    // goes from 4800 to 9600, parity from EVEN to NONE, and the control text from NONE to empty.
    pRead->ResetDataMembers();
    EXPECT_EQ("PortLoaderFactoryName=|PortLoaderFactoryMethod=|BaudRate=9600|DataBits=8|Stxchar=|Etxchar=|"
              "Parity=NONE|StopBits=ONE|Control=",
              Serial(*pRead));
}

} // namespace ConfigTypesTesting
