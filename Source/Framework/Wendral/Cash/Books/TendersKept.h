// TendersKept: the tenders of the application's sale the lane keeps in the persisted cash
// data ("/TendersKept"), from the enable that names the sale until the acceptors are enabled
// for another, so a stop between a tender's booking and the application's word on it leaves
// it told at the next start.
//
// Fields (':' between them; SavedFields.h):
//   1 sale      the application's "SaleId" (SavedPayouts::SaleFits)             version 1
//   2 tenders   each tender's amount in cents, in the order booked, joined by
//               ','; empty before the first ("12:")                              version 1
// For example "12:25,1000".
//
// Threads: none of its own.
#pragma once

#include <string>
#include <vector>

struct TendersKept
{
    std::string strSale;
    std::vector<long> vCents;

    // An empty text is none kept (true, nothing in kept). False, with strWhy, for a text that
    // does not read; kept is then empty.
    static bool Read(const std::string& strText, TendersKept& kept, std::string& strWhy);
    std::string Text() const;
};
