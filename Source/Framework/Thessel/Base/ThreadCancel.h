// ThreadCancel: a thread cancelled at the stop's bound (PosIXThreadSupport::KillThread)
// unwinds from its cancellation point as an exception of no C++ type, and a catch-all that
// swallows it aborts the whole process ("exception not rethrown"). Every catch-all of the
// framework calls PassOn() first, or asks Cancelling() where it lets go of something before
// it rethrows, so the thread ends and the process goes on; one that no cancel can reach (a
// CancelPause holds it off, as in every destructor that catches everything) needs neither.
// Tools/CancelCheck/catch_alls.py, run as a test, names each clause that could swallow one.
#pragma once

class ThreadCancel
{
public:
    // Called inside a catch clause: whether what is being handled is a cancel's unwinding,
    // which the clause must rethrow.
    static bool Cancelling();
    // Called inside a catch clause: rethrows what is being handled when it is a cancel's
    // unwinding; returns for anything else.
    static void PassOn();
};
