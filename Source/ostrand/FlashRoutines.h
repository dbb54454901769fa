// The device actions of ostrand's selector modes; each returns the program's exit status.
// Main thread only, after the cash device versions have been collected.
#pragma once

// 0 nothing to do, 1 flashed, 100 the update failed, 101 not ready (BillDispenserFlash.cpp).
int flashBillDispenser();
// The bill acceptor's decision flow (BillAcceptorFlash.h): 0 nothing needed; 1 combined,
// or application and variant, flashed; 2 only the application; 3 only the variant; 4 a
// resumed variant; 100 a failure or no file; 101 no model, or not ready.
int flashBillAcceptorFlow();
// 0 to 3 as the coin handler's updates accumulate; 100 an update failed; 101 not ready or
// no recycler type; 102 no version after a re-initialisation; 103 the coin set was not
// cleared (CoinHandlerFlash.h).
int flashCoinHandler();
// 1 when the log was made, 100 when its creation failed, 0 otherwise (CoinHandlerLog.cpp).
int GenerateCoinHandlerLog();
