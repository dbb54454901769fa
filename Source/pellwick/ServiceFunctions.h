// The firmware uploads and the note dispenser functions that the menus and switches call.
#pragma once

namespace Pellwick
{

// Board firmware upload: 0 done, -2 no file name entered, other values failure.
int SM_Firmware_Upload();
// Bill acceptor firmware upload: 0 done, -1 no file name entered, other values failure.
int BA_Firmware_Upload();

int Brannock_Report_Status();
int Brannock_Log_Report(int nReportMode);
int Brannock_Set_Thickness_Sensor();
int Brannock_Test_Dispense();
int Brannock_Log_Clear();
int Brannock_Report_History_Log();
void Brannock_Clear_History_Log();
void Brannock_Clear_History_Log_Procedure();

} // namespace Pellwick
