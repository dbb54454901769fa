// EventsAhead: a SAX read on two threads. The parser runs on a thread of its own and records
// its events; the calling thread gives them to its handler in the same order as they come,
// while the parser reads on. A large document's read then takes about the longer of the two
// halves (the parse, and what the handler makes of it) instead of their sum.
//
// The events are recorded in chunks of some 64 KB, at most eight of them written and not yet
// given (a chunk grows for an event larger than it): the parser waits while that many are
// held, so that a document of any size holds a bounded room. Each side reads the other's
// count only when its own copy runs out, once a chunk.
#pragma once

#include <functional>

#include <xercesc/sax2/DefaultHandler.hpp>

class EventsAhead
{
public:
    // Drives the recorder it is given with the events of one parse, on the parser's thread.
    typedef std::function<void(xercesc::DefaultHandler& recorder)> Parse;

    // Whether a read ahead may gain here: not on one core, where the parser would take the
    // core from the handler.
    static bool Worthwhile();

    // Runs parse on a thread of its own and gives handler, on this thread, each event it made,
    // in order: content and lexical events with their texts and attributes as the parser gave
    // them; no locator (setDocumentLocator is never called). True once parse has returned and
    // every event it made was given; false, with nothing given and parse not run, when no
    // thread could be had. What handler throws ends the parse (at the parser's next event) and
    // is thrown on once the parser's thread has ended; parse itself must not throw.
    static bool Read(const Parse& parse, xercesc::DefaultHandler& handler);
};
