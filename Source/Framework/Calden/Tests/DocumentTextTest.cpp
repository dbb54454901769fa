// An object's element written as text straight from its members (DataTextWriter) is, byte
// for byte, the text of its dump under a scratch document, for every kind of member: the
// lane's own documents and objects holding texts that need escapes, non-ASCII characters
// and CDATA sections.
#include "ConfigTypesTestFixture.h"

#include <xercesc/dom/DOMDocument.hpp>
#include <xercesc/dom/DOMElement.hpp>
#include <xercesc/dom/DOMImplementation.hpp>

#include "XMLMarkup.h"

#include <functional>

#include "ActionItemType.h"
#include "AudioLookupConfigType.h"
#include "CaptureConfigType.h"
#include "CaptureDocType.h"
#include "CommConfigType.h"
#include "ConfigDefRootType.h"
#include "DataClassSupport.h"
#include "OptionsConfigDefType.h"
#include "StateActionDefType.h"
#include "StateProcessingRootType.h"
#include "StateTriggerFilterDefType.h"
#include "StructureTransformDefType.h"
#include "ThesselFactory.h"

namespace ConfigTypesTesting
{
namespace
{

// The object's dump under the root of a scratch document, written from the DOM: the text
// the members' writer must give.
std::string DumpedText(TypedDataContainer& object)
{
    xercesc::DOMDocument* pDocument = xercesc::DOMImplementation::getImplementation()->createDocument();
    const zelkStringToWideChar name(zelkString("Content"));
    std::unique_ptr<FullFunctionXMLDataWrapper> pScratch(ThesselFactory::GetThesselFactory()->GetNewFullFunctionXMLDataWrapper(
        pDocument->createElementNS(nullptr, name.GetReadOnlyBuffer())));
    pDocument->release();
    xercesc::DOMElement* pRoot = pScratch->GetContainedDocument()->getDocumentElement();
    xercesc::DOMNode* pElement = nullptr;
    std::string strText;
    if (!object.DumpMergeContentsII(pRoot, pScratch.get(), pElement, true) ||
        !XMLMarkup::AppendElementText(strText, pElement))
        return "(not dumped)";
    return strText;
}

} // namespace

TEST_F(ConfigTypesTest, AnObjectWrittenFromItsMembersIsItsDumpedTextByteForByte)
{
    const std::filesystem::path lane = RepositoryConfig() / "Lane";
    const std::filesystem::path data(LANE_TEST_DATA_DIR);
    struct FileCase
    {
        std::filesystem::path path;
        std::function<TypedDataContainer*()> make;
    };
    const std::vector<FileCase> files = {
        {lane / "SampleLane.xml", [] { return new StateProcessingRootType(false); }},
        {lane / "LaneAudio.xml", [] { return new StateProcessingRootType(false); }},
        {lane / "SampleLaneActions.xml", [] { return new StateActionDefType(false); }},
        {lane / "SampleLaneFilters.xml", [] { return new StateTriggerFilterDefType(false); }},
        {lane / "CaptureConfig.xml", [] { return new CaptureConfigType(false); }},
        {lane / "CommConfig.xml", [] { return new CommConfigType(false); }},
        {lane / "AudioLookup.xml", [] { return new AudioLookupConfigType(false); }},
        {lane / "ConfigDefinition.xml", [] { return new ConfigDefRootType(false); }},
        {lane / "LaneCatalogue.xml", [] { return new TarviaConfigType(false); }},
        {data / "config" / "DeviceConfig.xml", [] { return new DeviceConfigType(false); }},
        {data / "config" / "LoadConfig.xml", [] { return new LoadConfigType(false); }},
        {data / "config" / "FactoryConfig.xml", [] { return new FactoryConfigType(false); }},
        {data / "config" / "OptionDef.xml", [] { return new OptionsConfigDefType(false); }},
        {data / "structure" / "StructureTransform.xml", [] { return new StructureTransformDefType(false); }},
        {data / "capture" / "CaptureFile.xml", [] { return new CaptureDocType(false); }},
    };
    DataTextWriter writer;
    for (const FileCase& file : files)
    {
        SCOPED_TRACE(file.path.string());
        std::unique_ptr<TypedDataContainer> pObject(file.make());
        ASSERT_TRUE(pObject->LoadFromFile(nullptr, file.path.c_str(), true)) << Str(pObject->GetLastError());
        const std::string strDumped = DumpedText(*pObject);
        std::string strText = "kept:";
        ASSERT_TRUE(writer.Write(*pObject, true, strText));
        EXPECT_EQ("kept:" + strDumped, strText);
        // A feature's mark and a merged object's flag are attributes of every element.
        pObject->SetFeatureID("Lane & <store>");
        strText.clear();
        ASSERT_TRUE(writer.Write(*pObject, true, strText));
        EXPECT_EQ(DumpedText(*pObject), strText);
    }

    const std::string strAwkward = "a&b<c>d\"e'f]]>g\th\ni\r \xC3\xA9\xE2\x82\xAC\xF0\x9D\x84\x9E ";
    ActionItemType item(false);
    item.SetContainerName("PreStateTrigger");
    item.SetIndex(strAwkward.c_str());
    item.SetActionRef(strAwkward.c_str());
    item.AddDoc(strAwkward.c_str(), "1");
    item.AddDoc("", strAwkward.c_str());
    ActionItemType empty(false);
    OptionsConfigDefType definition(false);
    definition.SetContainerName("ConfigDef");
    definition.SetName(strAwkward.c_str());
    // A CDATA section cannot hold a carriage return (below).
    definition.SetXMLDefaultValue("a&b<c>d\"e'f]]>g\th\ni \xC3\xA9\xE2\x82\xAC\xF0\x9D\x84\x9E ");
    OptionsConfigDefType emptyDefinition(false);
    emptyDefinition.SetContainerName("ConfigDef");
    // A name outside ASCII is written through its UTF-16 form, in its start and end tags.
    ActionItemType wide(false);
    wide.SetContainerName("\xC3\x89tape\xE2\x82\xAC");
    wide.SetIndex("1");
    wide.SetActionRef(strAwkward.c_str());
    for (TypedDataContainer* pObject :
         std::initializer_list<TypedDataContainer*>{&item, &empty, &definition, &emptyDefinition, &wide})
    {
        SCOPED_TRACE(Str(pObject->GetContainerName()));
        std::string strText;
        ASSERT_TRUE(writer.Write(*pObject, true, strText));
        EXPECT_EQ(DumpedText(*pObject), strText);
    }

    // What the dump's path decides is not written here: a name no element can have, a
    // character XML cannot carry, a carriage return in a CDATA section. The text is left as
    // it was.
    ActionItemType unnamed(false);
    unnamed.SetContainerName("two words");
    ActionItemType uncarried(false);
    uncarried.SetActionRef("a\x01");
    OptionsConfigDefType returnInCData(false);
    returnInCData.SetContainerName("ConfigDef");
    returnInCData.SetXMLDefaultValue("a\rb");
    for (TypedDataContainer* pObject :
         std::initializer_list<TypedDataContainer*>{&unnamed, &uncarried, &returnInCData})
    {
        std::string strText = "kept";
        EXPECT_FALSE(writer.Write(*pObject, true, strText));
        EXPECT_EQ("kept", strText);
    }
}

} // namespace ConfigTypesTesting
