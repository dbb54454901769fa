#include "OstrandState.h"

const char* const DEFAULT_INSTALL_ROOT = "C:\\LaneSystem";
const char* const HOSTRIN_CONFIG_NAME = "..\\Config\\Hostrin";

zelkString sRoot;
zelkString sSecurityModuleVersionFormatted;

bool BillDispenserFlash = false;
bool BillAcceptorFlash = false;
bool CoinHandlerFlash = false;
bool CoinHandlerLog = false;

std::atomic<int> billAcceptorState{0};
std::atomic<int> billDispenserState{0};
std::atomic<int> billHandlerState{0};
std::atomic<int> coinAcceptorState{0};
std::atomic<int> coinDispenserState{0};
std::atomic<int> coinHandlerState{0};
std::atomic<int> coinHandlerLogState{0};

DeviceVersionText billAcceptorVersion;
DeviceVersionText billDispenserVersion;
DeviceVersionText billHandlerVersion;
DeviceVersionText coinAcceptorVersion;
DeviceVersionText coinDispenserVersion;
DeviceVersionText coinHandlerVersion;

int returnValue = 0;
int BAFlash = 0;
zelkString BAModel;
zelkString BAFileName;
const char* const VAR = "Variant";
const char* const COMBINED = "Combined";

void ResetOstrandStateForTests()
{
    sRoot.clear();
    sSecurityModuleVersionFormatted.clear();
    BillDispenserFlash = BillAcceptorFlash = CoinHandlerFlash = CoinHandlerLog = false;
    for (std::atomic<int>* pState : {&billAcceptorState, &billDispenserState, &billHandlerState, &coinAcceptorState,
                                     &coinDispenserState, &coinHandlerState, &coinHandlerLogState})
        pState->store(0);
    for (DeviceVersionText* pVersion : {&billAcceptorVersion, &billDispenserVersion, &billHandlerVersion,
                                        &coinAcceptorVersion, &coinDispenserVersion, &coinHandlerVersion})
        pVersion->Set(zelkString());
    returnValue = 0;
    BAFlash = 0;
    BAModel.clear();
    BAFileName.clear();
}
