// Feeds any bytes as a raw scan to the scan data validator's barcode data generation, as
// the scanner/scale devices and the external-devices bridge hand it labels read from a
// scanner or sent by the host. The configuration is the sample lane's barcode data
// identifier document; the item identifiers come from the repository's base data template.
// Input: the scan (up to its first NUL byte, as the callers pass it).
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>

#include "../Source/Framework/Wendral/Tests/SecurityModule/RepositoryBaseTemplate.h"
#include "CaptureSupport.h"
#include "FuzzInput.h"
#include "ScanDataValidator.h"
#include "StructuralConfigLoader.h"
#include "TextConfigLoader.h"

namespace
{

// The temporary transformer configuration, removed when the fuzzer ends the process.
std::string& FuzzTemplatePath()
{
    static std::string s_strPath;
    return s_strPath;
}

// The engine with the base data template, read from the repository by absolute paths, and
// the lane document served by name. Once per process.
ScanDataValidator& FuzzValidator()
{
    static ScanDataValidator* const s_pValidator = [] {
        FuzzTemplatePath() = RepositoryConfig::RegisterBaseTemplate(LANE_CONFIG_DIR);
        std::atexit([] { std::remove(FuzzTemplatePath().c_str()); });
        FuzzInput::Engine();
        // Its lines are formatted but not printed.
        CaptureSupport::SetEnableNormalCapture(false);
        StructuralConfigLoader::SetConfigLoader(new TextConfigLoader(std::map<std::string, std::string>{
            {"BarcodeDataIdentifier", RepositoryConfig::ReadFile(LANE_CONFIG_DIR, "Lane/BarcodeDataIdentifier.xml")}}));
        return new ScanDataValidator();
    }();
    return *s_pValidator;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    const std::string strScan = FuzzInput::SplitAtNul(pData, nSize).first;
    for (bool bDefault : {true, false})
    {
        XMLDataWrapper* pItem = nullptr;
        XMLDataWrapper* pExtra = nullptr;
        FuzzValidator().GenerateBarcodeData(zelkString(strScan), pItem, pExtra, bDefault);
        delete pItem;
        delete pExtra;
    }
    return 0;
}
