// The frame of the structure conversion tests: the framer fixture (XML engine, recording
// core factory) with structure transform definitions served by configuration name through
// the configuration tracker, from the shared test files or from texts.
#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "../Loader/TextConfigLoader.h"
#include "ConfigTracker.h"
#include "FramerTestFixture.h"
#include "StructuralConfigLoader.h"
#include "ThesselFactory.h"

class StructureTestFixture : public FramerTestFixture
{
protected:
    void SetUp() override
    {
        FramerTestFixture::SetUp();
        Serve({});
    }

    void TearDown() override
    {
        ConfigTracker::ReleaseConfigTracker();
        StructuralConfigLoader::ReleaseStaticPointers();
        FramerTestFixture::TearDown();
    }

    // The file of the shared structure test data.
    static std::string SharedDefinition(const char* szFile)
    {
        std::ifstream in(std::filesystem::path(LANE_STRUCTURE_DATA_DIR) / szFile, std::ios::binary);
        EXPECT_TRUE(in.good()) << szFile;
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    // Serves each definition text under its configuration name, besides "StructureConvert"
    // (the shared records of every field kind) and "HLIStructures".
    static void Serve(std::map<std::string, std::string> definitions)
    {
        definitions.emplace("StructureConvert", SharedDefinition("StructureConvert.xml"));
        definitions.emplace("HLIStructures", SharedDefinition("StructureTransform.xml"));
        StructuralConfigLoader::SetConfigLoader(new TextConfigLoader(definitions));
    }

    // A definition of the records and reference maps given as XML texts.
    static std::string Definition(const std::string& strRecords, const std::string& strMaps,
                                  const std::string& strMore = "")
    {
        return "<StructureTransformDef>" + strMore + "<StructureDataMap>" + strRecords +
               "</StructureDataMap><StructureReferenceMap>" + strMaps + "</StructureReferenceMap></StructureTransformDef>";
    }

    // A reference map binding root element strRoot to record strPacket, fields to queries.
    static std::string Map(const std::string& strRoot, const std::string& strPacket,
                           const std::vector<std::pair<std::string, std::string>>& vMappings = {})
    {
        std::string strMap = "<ReferenceMap Index=\"" + strRoot + "\"><RootElement>" + strRoot +
                             "</RootElement><StructurePacket>" + strPacket + "</StructurePacket><DataMappingList>";
        int nIndex = 0;
        for (const auto& mapping : vMappings)
            strMap += "<DataMap Index=\"" + std::to_string(++nIndex) + "\"><StructureElement>" + mapping.first +
                      "</StructureElement><DataElement>" + mapping.second + "</DataElement></DataMap>";
        return strMap + "</DataMappingList></ReferenceMap>";
    }

    static XMLDataWrapper* Document(const std::string& strXml)
    {
        XMLDataWrapper* pDocument = ThesselFactory::GetThesselFactory()->GetNewXMLDataWrapper(strXml.c_str(), false);
        EXPECT_TRUE(pDocument->Loaded()) << strXml;
        return pDocument;
    }

    static std::string Text(XMLDataWrapper* pDocument)
    {
        return pDocument != nullptr ? std::string(pDocument->GetContainedXML(TRUE, false)) : std::string("<null>");
    }

    static std::string Hex(const std::string& strBytes)
    {
        std::ostringstream out;
        for (unsigned char c : strBytes)
        {
            static const char kDigits[] = "0123456789ABCDEF";
            if (out.tellp() > 0)
                out << ' ';
            out << kDigits[c >> 4] << kDigits[c & 15];
        }
        return out.str();
    }
};
