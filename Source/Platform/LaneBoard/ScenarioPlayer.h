// ScenarioPlayer: the shopper stand-in of the simulated lane. It reads a scenario, one step
// a line, and drives the simulated board with it: labels at the scanner, weights on the
// security scale, notes and coins into the acceptors, pauses and waits for the lane.
//
//   # a comment; blank lines are skipped
//   wait-open [seconds]          until the lane has the item port (6) open (default 30 s)
//   wait-scanner-off [seconds]   until the scanner's last enable or disable is its disable
//                                (the scanner/scale's "06" on port 1; default 30 s)
//   wait-scanner-on [seconds]    until it is its enable ("01" on port 1): a label before
//                                it is one the lane ignores
//   wait-cash-on [seconds]       until the note acceptor takes notes (the lane enabled it;
//                                default 30 s)
//   wait-cash-off [seconds]      until neither acceptor takes anything (the lane disabled
//                                them; default 30 s)
//   wait-go [seconds]            until the player is told to go on (Go; laneboard: SIGUSR1),
//                                once for each such line (default 30 s)
//   pause <milliseconds>
//   weight <grams> stable|unstable
//   label <code>                 a label read on the scanner's port (1)
//   note <code> | coin <code>    a note or coin of that acceptor code (1 to 255)
//   wait-stacked [seconds]       until the last note put in is stacked (in the cassette,
//                                the lane may not have heard it yet), then says so
//   wait-stacked-heard [seconds] until the last note put in is stacked and the lane has
//                                acknowledged every reply of the cash module, its stacked
//                                report among them: an unplug after it cannot take the
//                                report with it (default 30 s)
//   cassette <letter> <notes>|out  the note dispenser's cassette of that letter (A to H) holds
//                                that many notes (0 to 999) from now on, or is taken out
//   unplug                       the board's cable is pulled: the lane loses the board
//   replug [seconds]             plugged in again; waits until the lane opened again the
//                                board ports it had open at the unplug (default 30 s)
//
// The board's cash module, as its faults come:
//   cash-silent                  it answers no command (each is lost) until cash-answer
//   cash-answer                  it answers again
//   wait-cash-silent [seconds]   until it has fallen silent (after a cut; default 30 s)
//   wait-cash-lost <command> [seconds]
//                                until a command that begins with that text ("C2" the coin
//                                acceptor's enable) has come since the last cash-silent, lost
//                                to the silence; before cash-answer, so that the answer
//                                cannot overtake it (default 30 s)
//   cut-stack before|after|after-report|return
//                                at the next stack command it falls silent: the command
//                                lost (the note stays in escrow), the note stacked and
//                                its stacked report lost, or the report sent first; or
//                                (return) it cannot stack the note and hands it back,
//                                reported rejected
//   cash-drop-next               its next reply is lost
//   cash-repeat on [ms] | off    a reply not acknowledged within ms (default 200) is sent
//                                again, and first to a lane that opens the port again
//   silent-at <command>          the next command that begins with that text (peripheral
//                                letter, command and data: "A8" a coin dispenser's record
//                                ask, "D38B" a note dispense) is lost, and the module falls
//                                silent with it (until cash-answer)
//   pull-at <command>            the board's cable is pulled as the next command that begins
//                                with that text arrives (lost with it); the scenario goes on
//   lose-reply-at <command>      the next command that begins with that text is carried
//                                out and its reply lost on the way (it waits for its
//                                acknowledgement: sent again as cash-repeat says)
//   repeat-late-at <command> [<after>]  the next command that begins with that text is
//                                carried out, its reply lost on the way and sent again, with
//                                its number, right after the reply to the next command that
//                                begins with <after> (default: of the same peripheral): a
//                                module that repeats a reply past a newer one, as a
//                                dispense's response past its record; an unplug keeps it
//   repeat-also-at <command> [<after>]  as repeat-late-at, but the reply goes on its way
//                                too: the module sends it twice, the second past a newer one
//   wait-pulled [seconds]        until the first pull armed and not yet waited for has
//                                happened (default 30 s); replug plugs the board in again
// Cuts at commands armed together wait for their commands in the order armed.
//
// The board's dispensers:
//   cut-note-dispense stop|reject|silent <notes>
//                                the next note dispense stops after that many notes (and
//                                answers its error codes), is rejected (nothing paid), or
//                                the module falls silent after them (until cash-answer)
//   cut-coin-dispense stop|jam|silent <coins>
//                                the next coin dispense stops or jams after that many coins,
//                                or the module falls silent after them
//   coin-tubes <coins> ...       the coin dispenser's tubes (25, 10 and 1 cent, in that
//                                order) hold that many coins (0 to 999) from now on
//   note-dispenser on|off        the note dispenser is there (answers) or absent
//   coin-dispenser on|off        the same for the coin dispenser
//
// A line the player cannot read stops the scenario with its line number; what ran before
// it stays done, and the board keeps serving the lane.
//
// Threads: Play runs on the caller's thread, Go on any; the board calls lock inside the
// simulator.
#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <istream>
#include <mutex>
#include <string>
#include <vector>

namespace LaneBoard
{

struct ScenarioStep
{
    enum Kind
    {
        NOTHING, // blank or comment
        WAIT_OPEN,
        WAIT_SCANNER_OFF,
        WAIT_SCANNER_ON,
        WAIT_GO,
        WAIT_CASH_ON,
        WAIT_CASH_OFF,
        WAIT_STACKED_HEARD,
        WAIT_STACKED,
        PAUSE,
        WEIGHT,
        LABEL,
        NOTE,
        COIN,
        CASSETTE,
        UNPLUG,
        REPLUG,
        CASH_SILENT,
        CASH_ANSWER,
        WAIT_CASH_SILENT,
        WAIT_CASH_LOST,
        CUT_STACK,
        CASH_DROP_NEXT,
        CASH_REPEAT,
        CASH_DELAY,
        SILENT_AT,
        PULL_AT,
        LOSE_REPLY_AT,
        REPEAT_LATE_AT,
        REPEAT_ALSO_AT,
        NUMBER_AT,
        WAIT_PULLED,
        CUT_NOTE_DISPENSE,
        CUT_COIN_DISPENSE,
        COIN_TUBES,
        NOTE_DISPENSER,
        COIN_DISPENSER
    };
    Kind eKind = NOTHING;
    long nValue = 0;     // seconds, milliseconds, grams, acceptor code, notes (-1: a cassette out) or a reply number
    bool bStable = true; // weight
    std::string strText; // label, cassette letter, a command; the cut of cut-stack or of a dispense, on or off
    std::vector<long> values; // coin-tubes; repeat-*-at: the command its repeat follows
};

// False (and strError says why) for a line that is no step.
bool ParseScenarioLine(const std::string& strLine, ScenarioStep& step, std::string& strError);

class ScenarioPlayer
{
public:
    // fnSay gets one line per step played and the line that stopped the scenario.
    explicit ScenarioPlayer(std::function<void(const std::string&)> fnSay);

    // Plays the scenario to its end or to the first line that cannot be read or played;
    // returns the number of the line that stopped it, 0 when it ran to the end.
    int Play(std::istream& scenario);

    // The board the lane and the service console reach: attached, its version, checksum
    // and model, and an empty stable scale.
    static void PrepareBoard();

    // Lets one wait-go line, waiting now or later, go on. Any thread.
    void Go();

private:
    bool Run(const ScenarioStep& step, std::string& strError);
    // The steps of the cash module.
    static bool RunCashModuleStep(const ScenarioStep& step, std::string& strError);
    // A cut at a command armed (silent-at, pull-at, lose-reply-at).
    void CutAtCommand(const ScenarioStep& step);
    // The next pull armed has happened.
    bool WaitPulled(const ScenarioStep& step, std::string& strError);
    // A command lost to the silence since the last cash-silent.
    bool WaitCashLost(const ScenarioStep& step, std::string& strError);
    // The board ports the lane has open now, kept for replug.
    void KeepPortsOpenAtUnplug();
    // The steps of the dispensers.
    static void RunDispenserStep(const ScenarioStep& step);
    // The cassette step: the notes its cassette holds (-1: it is taken out).
    static void FillCassette(const ScenarioStep& step);

    std::function<void(const std::string&)> m_fnSay;
    std::mutex m_goLock;
    std::condition_variable m_goChanged;
    // Go calls not yet taken by a wait-go line.
    int m_nGoes = 0;
    // Between unplug and replug: the board ports the lane had open at the unplug.
    bool m_bUnplugged = false;
    std::vector<uint8_t> m_portsOpenAtUnplug;
    // The pulls at commands armed, with the ports the lane had open then; and how many of
    // them wait-pulled has seen happen.
    struct ArmedPull
    {
        int nCut; // the simulator's number of the cut
        std::vector<uint8_t> ports;
    };
    std::vector<ArmedPull> m_pulls;
    size_t m_nPullsSeen = 0;
    // The cash module's commands before the last cash-silent: those after it are lost.
    size_t m_nCashCommandsAtSilent = 0;
    // The acceptors' ledger entries before the last note step: what the note did comes after.
    size_t m_nLedgerBeforeNote = 0;
};

} // namespace LaneBoard
