// TendersKept: the tenders of the application's sale the lane keeps in the persisted cash
// data ("/TendersKept"), from the enable that names the sale until the acceptors are enabled
// for another, so a stop between a tender's booking and the application's word on it leaves
// it told at the next start. Beside them, the tenders booked for no sale (taken by acceptors
// a stop left enabled, before the start's disable was carried out), each kept until the
// application's payback ask that names it is saved, whatever sale is named meanwhile.
//
// Fields (':' between them; SavedFields.h):
//   1 sale      the application's "SaleId" (SavedPayouts::SaleFits); empty
//               only while no-sale tenders are kept                            version 1
//   2 tenders   each tender's amount in cents, in the order booked, joined by
//               ','; empty before the first ("12:")                              version 1
//   3 no-sale   each tender booked for no sale as <number>/<cents>, joined by
//               ','; written only when there is one                              version 2
// For example "12:25,1000" or "12:25:1/25,2/100".
//
// Threads: none of its own.
#pragma once

#include <string>
#include <vector>

struct TendersKept
{
    struct NoSaleTender
    {
        // From 1, one more than the highest kept: never two kept alike.
        long lNumber = 0;
        long lCents = 0;
        bool operator==(const NoSaleTender& other) const
        {
            return lNumber == other.lNumber && lCents == other.lCents;
        }
    };

    std::string strSale;
    std::vector<long> vCents;
    std::vector<NoSaleTender> vNoSale;

    // An empty text is none kept (true, nothing in kept). False, with strWhy, for a text that
    // does not read; kept is then empty.
    static bool Read(const std::string& strText, TendersKept& kept, std::string& strWhy);
    std::string Text() const;
    // The number the next tender booked for no sale is kept under.
    long NextNoSaleNumber() const;
};
