// The communication configuration document: loading by name from a base and a feature
// packet, entries found by their exact name with the first of a name kept, the feature's
// REPLACE, REMOVE and placement by name, the transformers and link parameters with their
// defaults, and write-back, both dumps and copies reproducing the documents.
#include "ConfigTypesTestFixture.h"

#include <sstream>

#include "CommConfigType.h"
#include "CommEntryType.h"
#include "CommEventTransformerListType.h"
#include "CommParametersType.h"
#include "CommTransformerType.h"
#include "SerialParametersType.h"
#include "TestText.h"

namespace ConfigTypesTesting
{
namespace
{

// This packet carries the awkward spellings that the first test looks up: blanks around the name
// COM1, a repeated FactoryName, a lower-case eventtransformer element and a second COM1. It leaves
// out DataBits, Mode and, for COM1, MaxBufferSize, so their defaults show. The second test reads
// it alone, without the feature packet.
const char* const kBaseComm = R"(<CommConfig>
  <CommEntry name=" COM1 ">
    <BinaryTransformer><FactoryName>Torvik</FactoryName><FactoryName>Framers</FactoryName>
      <TransformerName>CommBinaryTransformer_5CharHeader_UTF8_Protocol</TransformerName></BinaryTransformer>
    <EventTransformerList>
      <EventTransformer><FactoryName>F</FactoryName><TransformerName>First</TransformerName>
        <InitializeString>a=1</InitializeString></EventTransformer>
      <eventtransformer><TransformerName>Ignored</TransformerName></eventtransformer>
      <EventTransformer><TransformerName>Second</TransformerName></EventTransformer>
    </EventTransformerList>
    <CommHandlerFactoryMethod>GetNewAsyncCommRS232IO</CommHandlerFactoryMethod>
    <Parameters>
      <FileName>Auto-detect</FileName>
      <DeviceDescList>USB Serial Port;Brannock USB BDU</DeviceDescList>
      <SerialParameters><BaudRate>19200</BaudRate><Parity>EVEN</Parity><StopBits>TWO</StopBits>
        <Control>HARDWARE</Control><Stxchar>02</Stxchar></SerialParameters>
    </Parameters>
  </CommEntry>
  <!-- the second COM1 is refused -->
  <CommEntry name="COM1"><CommHandlerFactoryMethod>Never</CommHandlerFactoryMethod></CommEntry>
  <CommEntry name="Pos">
    <CommHandlerFactoryMethod>GetNewCommSocket</CommHandlerFactoryMethod>
    <Parameters><Mode>SERVER</Mode><HostName>pos.local</HostName><Port> +5001x</Port>
      <NumConnections>2</NumConnections><MaxBufferSize>4096</MaxBufferSize></Parameters>
  </CommEntry>
  <CommEntry name="Old"><CommHandlerFactoryMethod>GetNewCommPipe</CommHandlerFactoryMethod></CommEntry>
  <CommEntry name="Tail"/>
</CommConfig>)";

// One entry for each way a feature acts by name: Pos is replaced, Old is removed and Scale is
// added with a placement. Scale states no feature of its own, so the Express it reports later
// comes from the FeatureID on the root element.
const char* const kFeatureComm = R"(<CommConfig FeatureID="Express">
  <CommEntry name="Pos" MergeAction="REPLACE"><CommHandlerFactoryMethod>GetNewCommSocket</CommHandlerFactoryMethod>
    <Parameters><Mode>CLIENT</Mode><Port>6000</Port></Parameters></CommEntry>
  <CommEntry name="Old" MergeAction="REMOVE"/>
  <CommEntry name="Scale" PlacementIndex="Tail" PlacementFeature="Base" PlacementOrder="BEFORE">
    <CommHandlerFactoryMethod>GetNewAsyncCommRS232IO</CommHandlerFactoryMethod></CommEntry>
</CommConfig>)";

std::string Describe(CommTransformerType* pTransformer)
{
    // The dash keeps a missing transformer apart from one that is present with empty members,
    // which prints its property names.
    return pTransformer == nullptr ? std::string("-") : Properties(*pTransformer);
}

// Everything the comm threads read of the document, in list order.
std::string Describe(CommConfigType& root)
{
    // Two documents count as equal when these texts are equal, so a member left out here is not
    // compared by the round trips below.
    std::ostringstream out;
    for (int i = 0; i < root.GetCommEntryLength(); ++i)
    {
        CommEntryType& entry = *root.GetCommEntry(i);
        out << "Entry " << Properties(entry) << " Binary " << Describe(entry.GetBinaryTransformer()) << "\n";
        // The null check sits in the loop condition, so an absent list and an empty one both add
        // no line. The document with an empty EventTransformerList element therefore describes the
        // same whether the list object exists or not.
        CommEventTransformerListType* pEvents = entry.GetEventTransformerList();
        for (int e = 0; pEvents != nullptr && e < pEvents->GetEventTransformerLength(); ++e)
            out << " Event " << Describe(pEvents->GetEventTransformer(e)) << "\n";
        if (CommParametersType* pParameters = entry.GetParameters())
        {
            // Properties does not include the enumerated members, so the mode has to be added by
            // hand, as parity, stop bits and control are for the serial settings below.
            out << " Parameters " << Properties(*pParameters) << " Mode=" << std::string(pParameters->GetMode().StringOf())
                << "\n";
            if (SerialParametersType* pSerial = pParameters->GetSerialParameters())
                out << "  Serial " << Properties(*pSerial) << " " << std::string(pSerial->GetParity().StringOf()) << "/"
                    << std::string(pSerial->GetStopBits().StringOf()) << "/" << std::string(pSerial->GetControl().StringOf()) << "\n";
        }
    }
    return out.str();
}

std::vector<std::string> Names(CommConfigType& root)
{
    // Names are collected by index and not by key, so the result shows the list order, which is
    // what placement and replacement change.
    std::vector<std::string> vNames;
    for (int i = 0; i < root.GetCommEntryLength(); ++i)
        vNames.push_back(std::string(root.GetCommEntry(i)->Getname()));
    return vNames;
}

class CommConfigTypesTest : public ConfigTypesTest
{
};

} // namespace

TEST_F(CommConfigTypesTest, TheDocumentLoadsByNameKeepsTheFirstOfANameAndMergesFeaturesByName)
{
    // The root is destroyed when the test body ends, before the fixture's TearDown compares the
    // count of live containers.
    std::unique_ptr<CommConfigType> pRoot = LoadByName<CommConfigType>("Comm", {kBaseComm, kFeatureComm});

    // The document spells this name with a blank on either side. It is filed without them, so the
    // trimmed spelling finds entry 0, while the key with a leading blank, tried below, finds
    // nothing.
    CommEntryType* pCom1 = pRoot->GetCommEntry(zelkString("COM1"));
    ASSERT_NE(nullptr, pCom1);
    EXPECT_EQ(pCom1, pRoot->GetCommEntry(0));
    // The refused second COM1 names the method Never, so this value shows that nothing of it was
    // taken into the first entry.
    EXPECT_EQ("GetNewAsyncCommRS232IO", Str(pCom1->GetCommHandlerFactoryMethod()));
    // A duplicate is recorded as an error but does not fail the load: LoadByName has already
    // checked that the root is valid. The error also outlasts the merge of the feature packet.
    EXPECT_EQ(-2, pRoot->GetLastErrorNum());
    EXPECT_EQ("Duplicate Index for CommEntry, Index = COM1", Str(pRoot->GetLastError()));
    // The line break in the searched text ties the name to the end of its log line, so a longer
    // name starting with COM1 would not be counted.
    EXPECT_EQ(1u, Count(IssueLog(), "Duplicate Index for CommEntry, Index = COM1\n")) << IssueLog();
    EXPECT_EQ(nullptr, pRoot->GetCommEntry(zelkString("com1")));
    EXPECT_EQ(nullptr, pRoot->GetCommEntry(zelkString(" COM1")));

    // Pos replaced where it stood, Old removed, Scale placed before Tail.
    EXPECT_EQ((std::vector<std::string>{"COM1", "Pos", "Scale", "Tail"}), Names(*pRoot));
    EXPECT_EQ(nullptr, pRoot->GetCommEntry(zelkString("Old")));
    // The last valid index is 3. Asking at the length returns null, and the length read on the
    // next line is still 4, so the question has not appended an entry.
    EXPECT_EQ(nullptr, pRoot->GetCommEntry(4));
    EXPECT_EQ(4, pRoot->GetCommEntryLength());
    CommParametersType* pPos = pRoot->GetCommEntry(zelkString("Pos"))->GetParameters();
    ASSERT_NE(nullptr, pPos);
    // Both values come from the feature's Pos entry; the base had SERVER and another port.
    EXPECT_EQ(CommModeType::CLIENT, pPos->GetMode());
    EXPECT_EQ(6000, pPos->GetPort());
    EXPECT_EQ("Express", Str(pRoot->GetCommEntry(zelkString("Scale"))->GetFeatureID()));

    // The transformers: the last of a repeated text wins, entries in order, other names ignored.
    CommTransformerType* pBinary = pCom1->GetBinaryTransformer();
    ASSERT_NE(nullptr, pBinary);
    // The container name follows the element the object was read from and not its class: the same
    // CommTransformerType answers EventTransformer when it stands in the event list.
    EXPECT_EQ("BinaryTransformer", Str(pBinary->GetContainerName()));
    EXPECT_EQ("FactoryName=Framers|TransformerName=CommBinaryTransformer_5CharHeader_UTF8_Protocol|InitializeString=",
              Properties(*pBinary));
    CommEventTransformerListType* pEvents = pCom1->GetEventTransformerList();
    ASSERT_NE(nullptr, pEvents);
    EXPECT_EQ("EventTransformerList", Str(pEvents->GetContainerName()));
    // The list element has three children, but element names are matched by case, so the
    // lower-case one is skipped and Second moves up to index 1.
    ASSERT_EQ(2, pEvents->GetEventTransformerLength());
    EXPECT_EQ("FactoryName=F|TransformerName=First|InitializeString=a=1", Properties(*pEvents->GetEventTransformer(0)));
    EXPECT_EQ("Second", Str(pEvents->GetEventTransformer(1)->GetTransformerName()));
    EXPECT_EQ("EventTransformer", Str(pEvents->GetEventTransformer(1)->GetContainerName()));

    // The link parameters with their defaults, the serial settings under their own name.
    CommParametersType* pParameters = pCom1->GetParameters();
    ASSERT_NE(nullptr, pParameters);
    EXPECT_EQ("Parameters", Str(pParameters->GetContainerName()));
    // The two factory members here belong to the Parameters element itself. They are empty
    // although the entry around it names GetNewAsyncCommRS232IO. MaxBufferSize is not in the
    // document and shows its default of 16384.
    EXPECT_EQ("CommHandlerFactoryName=|CommHandlerFactoryMethod=|FileName=Auto-detect|HostName=|Port=0|"
              "NumConnections=0|DeviceDescList=USB Serial Port;Brannock USB BDU|MaxBufferSize=16384",
              Properties(*pParameters));
    EXPECT_EQ(0, static_cast<int>(pParameters->GetMode())); // absent: the value it was built with
    SerialParametersType* pSerial = pParameters->GetSerialParameters();
    ASSERT_NE(nullptr, pSerial);
    EXPECT_EQ("SerialParameters", Str(pSerial->GetContainerName()));
    EXPECT_EQ(19200, pSerial->GetBaudRate());
    // DataBits is missing from the document, so 8 is the default standing beside values that were
    // read.
    EXPECT_EQ(8, pSerial->GetDataBits());
    EXPECT_EQ(ParityType::EVEN, pSerial->GetParity());
    EXPECT_EQ(StopBitsType::TWO, pSerial->GetStopBits());
    EXPECT_EQ(FlowControlType::HARDWARE, pSerial->GetControl());
    // The character code is kept as text, so its leading zero survives.
    EXPECT_EQ("02", Str(pSerial->GetStxchar()));

    // A read-only document refuses copies and write-back.
    EXPECT_EQ(nullptr, pRoot->Clone());
    EXPECT_EQ("Clone not supported for read only objects", Str(pRoot->GetLastError()));
    // The entry refuses by itself as well: being read-only reaches the children of the document
    // and is not only a property of the root.
    EXPECT_FALSE(pCom1->UpdateContainedData());
    EXPECT_EQ("Update not supported for read only objects", Str(pCom1->GetLastError()));
}

TEST_F(CommConfigTypesTest, DocumentsReadAgainFromWriteBackBothDumpsAndCopies)
{
    // The table of documents: each is read writable, changed, written back and read again,
    // and dumped both ways.
    const std::vector<std::string> vDocuments = {
        kBaseComm,
        "<CommConfig/>",
        "<CommConfig><CommEntry/><CommEntry name=\"\"><CommHandlerFactoryName>x</CommHandlerFactoryName>"
        "</CommEntry></CommConfig>",
        "<CommConfig><CommEntry name=\"A\"><Parameters><Mode>server</Mode><Port>-7</Port>"
        "<SerialParameters/></Parameters><EventTransformerList/></CommEntry></CommConfig>",
    };
    // Besides the full packet, the rows cover a root with no entries, an entry without a name
    // beside one with an empty name, and an entry whose port is negative and whose serial and
    // event elements are empty.
    for (const std::string& strDocument : vDocuments)
    {
        SCOPED_TRACE(strDocument);
        std::unique_ptr<CommConfigType> pRoot = Read<CommConfigType>(strDocument);
        // This runs before any member is changed, so it compares the document as read. A fatal
        // assertion inside the helper ends only the helper, and the loop body goes on.
        ExpectDumpsReadAgain(*pRoot, [](CommConfigType& root) { return Describe(root); });
        // The empty root has no entry 0 to change; its part is done once the dumps have been read
        // again.
        if (pRoot->GetCommEntryLength() == 0)
            continue;
        CommEntryType& entry = *pRoot->GetCommEntry(0);
        entry.SetCommHandlerFactoryName("Changed");
        // Entries without a Parameters element skip this step. For the last document the port goes
        // from -7 to 1234.
        if (CommParametersType* pParameters = entry.GetParameters())
        {
            pParameters->SetPort(1234);
            pParameters->SetMode(CommModeType(CommModeType::SERVER));
        }
        ASSERT_TRUE(pRoot->UpdateContainedData()) << Str(pRoot->GetLastError());
        std::unique_ptr<XMLDataWrapper> pWritten(pRoot->BuildAndReturnDataContent());
        CommConfigType reread(false);
        // The final false asks for a writable load, and pWritten stays the owner of the packet, as
        // in the fixture's Read.
        ASSERT_TRUE(reread.LoadFromDataPacket(nullptr, pWritten.get(), false));
        EXPECT_EQ(Describe(*pRoot), Describe(reread));
        EXPECT_EQ("Changed", Str(reread.GetCommEntry(0)->GetCommHandlerFactoryName()));
    }
}

TEST_F(CommConfigTypesTest, EntriesDescribeThemselvesByNameAndSerialSettingsStartAtTheirDefaults)
{
    CommEntryType entry(false);
    entry.Setname("A");
    // The key is rendered as a condition on the attribute, with a trailing blank that belongs to
    // the expected text. The root has no attributes and gives an empty text below.
    EXPECT_EQ("@name='A' ", Str(entry.GetAttributeList()));
    EXPECT_EQ("CommHandlerFactoryName=|CommHandlerFactoryMethod=|name=A", Properties(entry));
    EXPECT_EQ("name=A", Attributes(entry));
    CommConfigType root(false);
    EXPECT_EQ("", Str(root.GetAttributeList()));
    EXPECT_EQ("", Attributes(root));

    SerialParametersType serial(false);
    EXPECT_EQ("SerialParameters", Str(serial.GetContainerName()));
    EXPECT_EQ(9600, serial.GetBaudRate());
    EXPECT_EQ(8, serial.GetDataBits());
    // An object that was only constructed holds zero in its enumerated members. Reading an empty
    // SerialParameters element gives other values, which DBConfigTypesTest checks.
    EXPECT_EQ(0, static_cast<int>(serial.GetParity()));
    EXPECT_EQ(0, static_cast<int>(serial.GetStopBits()));
    EXPECT_EQ(0, static_cast<int>(serial.GetControl()));
    CommParametersType parameters(false);
    EXPECT_EQ(16384, parameters.GetMaxBufferSize());
    EXPECT_EQ(0, static_cast<int>(parameters.GetMode()));
    // The value is moved away from its default first, so that the reset has something to undo.
    parameters.SetMaxBufferSize(1);
    parameters.ResetDataMembers();
    EXPECT_EQ(16384, parameters.GetMaxBufferSize());

    // Adding a name again files the new entry under it; removal by another feature only
    // forgets the name.
    std::unique_ptr<CommConfigType> pRoot = Read<CommConfigType>(
        "<CommConfig><CommEntry name=\"A\"/><CommEntry name=\"B\"/></CommConfig>");
    // The list takes over the new entry, which is why nothing here deletes it; the fixture's count
    // of live containers would show one left behind.
    CommEntryType* pNew = new CommEntryType(false);
    pNew->Setname("A");
    // The key is passed separately from the entry's own name, so both are given as A. The older A
    // stays in the list, making three entries, and only the lookup moves to the new one.
    pRoot->AddNewCommEntry(pNew, zelkString("A"));
    EXPECT_EQ(3, pRoot->GetCommEntryLength());
    EXPECT_EQ(pNew, pRoot->GetCommEntry(zelkString("A")));
    // B came from the base document, so a removal in the name of Other leaves the object in the
    // list and the length at 3, while the lookup by name stops finding it.
    pRoot->RemoveCommEntry(zelkString("B"), zelkString("Other"));
    EXPECT_EQ(3, pRoot->GetCommEntryLength());
    EXPECT_EQ(nullptr, pRoot->GetCommEntry(zelkString("B")));
}

} // namespace ConfigTypesTesting
