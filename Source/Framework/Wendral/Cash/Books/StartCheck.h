// StartCheck: the stages of the check at the start of the acceptors that the lane's stop may
// have left enabled, with a note in escrow. Each acceptor keeps its own stage (AcceptorWatch),
// the tenders' book the machine's (TenderBook).
#pragma once

// Where one acceptor's check at the start stands, and the cash machine's of all of them
// (TenderBook): the commands of the check sent and not answered yet (Checking); so, and a
// reply's bound ran out meanwhile, so the start's disable may have gone into a silent module
// (DisableLost); answered, and the note from before still in escrow or on its way
// (NoteAwaited); none due or all over (Over).
enum class StartCheck
{
    Over,
    Checking,
    DisableLost,
    NoteAwaited
};
