// The structure transform definitions of the tests, served through the configuration
// tracker for the structure fuzz targets: "StructureConvert" (a record of every field kind)
// and "HLIStructures" (the high-level interface records and packet types).
#pragma once

#include <fstream>
#include <iterator>
#include <map>
#include <string>

#include "FuzzInput.h"
#include "StructuralConfigLoader.h"
#include "TextConfigLoader.h"

namespace FuzzInput
{

// Installed once, with the engine; left for the process.
inline void ServeStructureDefinitions()
{
    static const bool s_bServed = [] {
        Engine();
        auto Read = [](const char* szFile) {
            std::ifstream in(std::string(LANE_STRUCTURE_DATA_DIR) + "/" + szFile, std::ios::binary);
            return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        };
        StructuralConfigLoader::SetConfigLoader(new TextConfigLoader(std::map<std::string, std::string>{
            {"StructureConvert", Read("StructureConvert.xml")}, {"HLIStructures", Read("StructureTransform.xml")}}));
        return true;
    }();
    (void)s_bServed;
}

} // namespace FuzzInput
