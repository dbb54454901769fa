// StartedAfreshMark: the mark the cash port's master leaves in the persisted cash data
// ("/CashModuleStartedAfresh") when it saw the cash module start afresh (its replies
// numbered from the start again) while it held the port, so that the cash machine, at its
// next start, voids what its dispensers' records told before. Acted on once, and cleared
// in the same save as what the machine makes of it.
//
// The text: fields joined by ','. Fields, with the form of the text that added each:
//   seen   1  "1": the module was seen to start afresh
//   Fields a later form adds after it are read past.
// An empty text marks nothing. Any other text marks it too: the safe reading, as a record
// wrongly voided is settled by the attendant's count, one wrongly trusted pays twice.
//
// Threads: none of its own.
#pragma once

#include <string>

struct StartedAfreshMark
{
    // The element's name under the persisted cash data's root.
    static const char* const kElement;

    bool bSeen = false;

    static StartedAfreshMark Read(const std::string& strText);
    // Empty when not seen.
    std::string Write() const;
};
