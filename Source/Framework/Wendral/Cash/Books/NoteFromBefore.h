// NoteFromBefore: whose a note is that the lane's stop left in the note acceptor. The sale
// whose tenders the lane kept when the run's start checked the acceptors owns it, whenever
// the module's word of it comes: also after the start's hold of an enable ran out and the
// acceptors were enabled for another sale, whose tenders the lane keeps since.
//
// Ownership: a member of the cash machine. Threads: the cash device thread only.
#pragma once

#include <string>

class NoteFromBefore
{
public:
    // The start's check began with the tenders of strSale kept, nTenders of them (an empty
    // sale: none kept, the note is booked as any tender).
    void CheckBegins(const std::string& strSale, size_t nTenders);
    // The acceptor strAcceptor stacked and tendered the note from before: its tender, booked
    // next, is that note.
    void Tendered(const std::string& strAcceptor);
    // Whether the tender of strAcceptor being booked is the note from before; its sale and
    // its number in that sale when it is. The note is then taken.
    bool TakeTender(const std::string& strAcceptor, std::string& strSale, size_t& nNumber);
    // The note from before went without a tender (returned): its sale, empty when none was
    // kept or it was told already. The note is then taken.
    std::string TakeReturned();

private:
    std::string m_strSale;
    size_t m_nTenders = 0;
    // The acceptor whose tender is the note, between Tendered and its booking.
    std::string m_strTenderOf;
};
