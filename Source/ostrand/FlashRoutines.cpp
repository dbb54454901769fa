// The flash and log actions are not part of this build yet: a run that asks for one says
// so and fails, with the failure status of the flash and log routines.
#include "FlashRoutines.h"

#include <cstdio>

namespace
{

const int ACTION_FAILED = 100;

int NotAvailable(const char* szMode)
{
    std::printf("%s is not available in this build\n", szMode);
    return ACTION_FAILED;
}

} // namespace

int flashBillDispenser()
{
    return NotAvailable("BillDispenser");
}

int flashBillAcceptorFlow()
{
    return NotAvailable("BillAcceptor");
}

int flashCoinHandler()
{
    return NotAvailable("CoinHandler");
}

int GenerateCoinHandlerLog()
{
    return NotAvailable("CHGenerateLog");
}
