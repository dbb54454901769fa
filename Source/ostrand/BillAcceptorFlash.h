// The "BillAcceptor" mode: learns the acceptor's model, chooses a combined file or an
// application and a currency variant for it, and flashes them, resuming an interrupted
// flash from its lock file. Main thread only; flashBillAcceptorFlow (FlashRoutines.h)
// runs the whole decision.
#pragma once

#include "ZelkString.h"

// 100 model known (BAModel set, BAFlash perhaps set from the lock file); 101 no model.
int getBillAcceptorModelType();
// 0 no file; 1 a variant file (separate files); 2 a combined file. Sets BAFileName.
int billAcceptorFileSeparateOrCombined();
// -1 no application file; 0 not needed; 2 flashed; 100 flash failed; 101 not ready, or
// the acceptor did not come back ready.
int flashBillAcceptorApplication();
// kind is VAR or COMBINED. 0 not needed; 3 variant flashed; 1 combined flashed; 100 flash
// failed; 101 not ready.
int flashBillAcceptorVariantOrCombined(zelkString kind);
// The application, a restart of the framework, then the variant: 0, 1, 2, 3 or 100.
int flashSeparateFiles();
