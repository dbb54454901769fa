// KeptPayoutReport: the report of a payout booked last, as the persisted cash data keeps it
// ("/PayoutReportKept") until the application's next ask, so that a stop between its booking
// and the application's word on it leaves it told at the next start ("PayoutRecords").
//
// The text: fields joined by ',', amounts in cents as the report gave them (digits, empty
// when it named none). Fields, with the form of the text that added each:
//   sale        1  the "SaleId" of the payout's ask (SavedPayouts::SaleFits)
//   command     1  the report: "DispenseChangeComplete" or "DispenseChangeFailed"
//   asked       1  "RequestedDispenseAmount"
//   paid        1  "DispensedActual"
//   in doubt    1  "AmountInDoubt"
//   owed        1  "AmountOwed"
//   why owed    1  "OwedBecause": why the owed part could not be paid. Form 1 wrote it as the
//                  rest of the text, commas and all (absent in a text written before it was
//                  kept), so no field could follow it; form 2 writes it escaped
//                  (SavedFields::Escape) and marks the text "2:".
//   Fields a later form adds after the known ones are read past.
// For example "2:12.1,DispenseChangeFailed,925,225,,700,NoteOut stopped part way%2C with an
// error" and, of form 1, "12.1,DispenseChangeFailed,925,225,,700,NoteOut stopped part way".
//
// Threads: none of its own.
#pragma once

#include <string>
#include <utility>
#include <vector>

struct KeptPayoutReport
{
    std::string strSale;
    std::string strCommand;
    std::string strAsked;
    std::string strPaid;
    std::string strInDoubt;
    std::string strOwed;
    std::string strOwedBecause;

    // Why the owed part could not be paid, kept to this length.
    static constexpr size_t kBecauseKept = 160;

    // The text as a report; false (report unchanged) for text that is not one.
    static bool Read(const std::string& strText, KeptPayoutReport& report);
    // The text of form 2; the caller checked that it fits (Unfit).
    std::string Write() const;
    // Empty when the report can be kept; else the name of the first field that cannot stand
    // in the text.
    std::string Unfit() const;
    // Its amounts by the report's property names, the empty ones left out, in field order.
    std::vector<std::pair<const char*, std::string>> Amounts() const;
    // The report's property name of each amount, in field order.
    static const char* const kAmountNames[4];
};
