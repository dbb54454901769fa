// StartedAfreshMark: the mark the cash port's master leaves in the persisted cash data
// ("/CashModuleStartedAfresh") of what it saw of the cash module's start while it held the
// port, so that the cash machine, at its next start or reply, acts on it as on what it saw
// itself: a module seen to start afresh (its replies numbered from the start again) voids what
// its dispensers' records told before; one whose start its numbers could not tell (the run's
// first reply, which the master took, numbered 128 after a kept 255 or 128) is read as
// possibly afresh (CashDeviceManager::ModuleStartUntold). Acted on once, and cleared in the
// same save as what the machine makes of it.
//
// The text: fields joined by ','. Fields, with the form of the text that added each:
//   seen     1  "1": the module was seen to start afresh; "0": it was not
//   untold   2  "1": the module's start could not be told by the run's first reply
//   Fields a later form adds after them are read past.
// An empty text marks nothing. Any other first field marks it seen, and any second field but
// "0" untold: the safe reading, as a record wrongly voided is settled by the attendant's count,
// one wrongly trusted pays twice. An earlier lane reads a mark of an untold start alone ("0,1")
// as seen: safe too.
//
// Threads: none of its own.
#pragma once

#include <string>

struct StartedAfreshMark
{
    // The element's name under the persisted cash data's root.
    static const char* const kElement;

    bool bSeen = false;
    bool bStartUntold = false;

    static StartedAfreshMark Read(const std::string& strText);
    // Empty when it marks nothing; "1" when seen alone, as the first form wrote it.
    std::string Write() const;
};
