// These functions are not in this program yet: each says so and reports failure, so that
// no caller takes a function that did nothing for one that worked.
#include "ServiceFunctions.h"

#include <cstdio>

#include "PellwickState.h"

namespace Pellwick
{

namespace
{
int NotAvailable(const char* szFunction)
{
    std::printf("%s is not available in this version\n", szFunction);
    WriteLog("%s is not available in this version\n", szFunction);
    return 1;
}
} // namespace

int SM_Firmware_Upload()
{
    return NotAvailable("Security Module Firmware Upload");
}

int BA_Firmware_Upload()
{
    return NotAvailable("Bill Acceptor Firmware Upload");
}

int Brannock_Report_Status()
{
    return NotAvailable("Brannock Report Status");
}

int Brannock_Log_Report(int)
{
    return NotAvailable("Brannock Log Report");
}

int Brannock_Set_Thickness_Sensor()
{
    return NotAvailable("Brannock Thickness Sensor");
}

int Brannock_Test_Dispense()
{
    return NotAvailable("Brannock Test Dispense");
}

int Brannock_Log_Clear()
{
    return NotAvailable("Brannock Clear Totals");
}

int Brannock_Report_History_Log()
{
    return NotAvailable("Brannock History Report");
}

void Brannock_Clear_History_Log()
{
    NotAvailable("Brannock Clear History");
}

void Brannock_Clear_History_Log_Procedure()
{
    NotAvailable("Brannock Clear History");
}

} // namespace Pellwick
