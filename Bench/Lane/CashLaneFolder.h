// A cash lane's folder for a benchmark, in the system's temporary folder and named after the
// benchmark and its process: Bin (made the working folder), Config with an empty persisted
// cash record, and Capture. The lane's options are set too: no scenario or action log lines,
// no yield between messages, and the extra options given. The lane has no database, so it
// runs without database support, as the loader starts a lane without database options:
// its state tables run from memory.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "FrameworkLoader.h"
#include "TableValueLookup.h"
#include "Torvik.h"

namespace BenchCashLane
{

inline std::filesystem::path MakeFolder(const std::string& strName,
                                        const std::vector<std::pair<const char*, const char*>>& extraOptions = {})
{
    const std::filesystem::path root =
        std::filesystem::temp_directory_path() / (strName + "-" + std::to_string(getpid()));
    for (const char* szFolder : {"Bin", "Config", "Capture"})
        std::filesystem::create_directories(root / szFolder);
    std::ofstream(root / "Config" / "PersistedCashData.xml") << "<PersistedCashData/>";
    std::filesystem::current_path(root / "Bin");
    FrameworkLoader::EnableDBSupport(false);

    TableValueLookup* pOptions = new TableValueLookup(); // the framework keeps it
    for (const auto& option : extraOptions)
        pOptions->SetStringValue(option.first, option.second);
    pOptions->SetStringValue("GenerateScenarioTraceEntries", "false");
    pOptions->SetStringValue("GenerateStateActionLogEntries", "false");
    pOptions->SetStringValue("StateProcessing-DoThreadYieldBetweenMessages", "false");
    Torvik::SetSystemConfigOptions(pOptions);
    return root;
}

} // namespace BenchCashLane
