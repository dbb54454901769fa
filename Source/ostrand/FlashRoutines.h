// The device actions of ostrand's selector modes; each returns the program's exit status.
// Main thread only, after the cash device versions have been collected.
#pragma once

int flashBillDispenser();
// The bill acceptor's decision flow, which flashes when a newer file exists.
int flashBillAcceptorFlow();
int flashCoinHandler();
// 1 when the log was made, 100 when its creation failed, 0 otherwise.
int GenerateCoinHandlerLog();
