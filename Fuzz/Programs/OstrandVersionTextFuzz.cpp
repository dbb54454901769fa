// Arbitrary version texts through the readers the flash routines apply to what the cash
// devices report: the coin handler's unit firmware and the fixed-width fields after a
// label. Each result must be a bounded piece of the text it came from.
//
// Input: the version text, any bytes.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "CoinHandlerFlash.h"
#include "FlashStep.h"

namespace
{

void CheckUnit(const zelkString& strText, const char* szKey)
{
    const CoinUnitFirmware firmware = ReadCoinUnitFirmware(strText, szKey);
    if (!firmware.strVersion.empty() &&
        strText.find(zelkString(szKey) + firmware.strVersion + ",") == zelkString::npos)
        std::abort();
    if (firmware.strCode.size() > 2 || firmware.strVersion.find(firmware.strCode) == zelkString::npos)
        std::abort();
}

void CheckField(const zelkString& strText, const char* szLabel, size_t nSkip, size_t nCount)
{
    const zelkString strField = TextAfterLabel(strText, szLabel, nSkip, nCount);
    if (strField.size() > nCount || (!strField.empty() && strText.find(strField) == zelkString::npos))
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    const zelkString strText(reinterpret_cast<const char*>(pData), nSize);
    CheckUnit(strText, "ControllerFirmware:");
    CheckUnit(strText, "AcceptorFirmware:");
    CheckField(strText, "FirmwareVersion:", 0, 3);
    CheckField(strText, "FirmwareVersion:", 4, 3);
    CheckField(strText, "FirmwareVersion:", 0, 7);
    CheckField(strText, "Currency:", 0, 3);
    CheckField(strText, "ISSUE-", 0, 2);
    return 0;
}
