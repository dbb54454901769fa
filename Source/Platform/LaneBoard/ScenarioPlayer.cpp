/*
 * Plays a scenario, a text of one step per line, against the simulated USB board, so that a lane
 * program can be driven and watched without the hardware. ParseScenarioLine turns a line into a
 * ScenarioStep and passes the verbs it does not know itself to the cash module's parser and then
 * to the dispensers'. Play parses and runs one line at a time, so the lines before a bad one have
 * already acted on the board. A step either changes the simulator's state and returns, or blocks
 * the playing thread until the lane has done something or the time is up. Steps also depend on
 * earlier ones through members: the ports to be reopened after a replug, the pulls armed, and the
 * marks in the acceptor ledger and the cash command list from which a wait looks. Play does not
 * call PrepareBoard itself.
 */
#include "ScenarioPlayer.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <sstream>
#include <thread>
#include <vector>

#include "UsbBoardSim.h"
#include "UsbBoardSimAcceptors.h"
#include "UsbBoardSimCoinDispenser.h"
#include "UsbBoardSimItems.h"
#include "UsbBoardSimNoteDispenser.h"
#include "UsbDeviceIds.h"

namespace LaneBoard
{

namespace
{

// The port wait-open looks at; a weight step that cannot send its message reports this port as
// closed.
constexpr uint8_t kItemPort = 6;
constexpr uint8_t kScannerPort = 1;
// The board's device ports a lane opens.
constexpr uint8_t kFirstBoardPort = 1;
// The last port is included: KeepPortsOpenAtUnplug looks at ports 1 to 6.
constexpr uint8_t kLastBoardPort = 6;
// Used when a wait step names no seconds of its own.
constexpr long kDefaultWaitSeconds = 30;
// The scanner/scale's disable and enable commands on its port.
const std::vector<uint8_t> kScannerDisable = {'0', '6'};
// LastScannerCommandIs compares the whole data with these two, so a longer command that merely
// begins with them is not taken for either.
const std::vector<uint8_t> kScannerEnable = {'0', '1'};
// The note acceptor's enable mask with no note enabled.
constexpr uint8_t kNoNotesEnabled = 0x80;
// The scale's event time in its messages; the lane does not read it.
constexpr uint8_t kScaleTime = 0x10;

// A whole decimal number within [nMin, nMax].
bool ReadNumber(const std::string& strWord, long nMin, long nMax, long& nValue)
{
    // strtol converts nothing in an empty word and leaves pEnd at its end, which would pass below
    // as the number 0.
    if (strWord.empty())
        return false;
    // strtol sets errno on overflow but does not clear it on success, so an error left from an
    // earlier call would refuse a good number.
    errno = 0;
    char* pEnd = nullptr;
    const long n = std::strtol(strWord.c_str(), &pEnd, 10);
    // The conversion must reach the end of the word: "12x" stops at the x and is refused. A number
    // too large for long sets errno.
    if (errno != 0 || *pEnd != '\0' || n < nMin || n > nMax)
        return false;
    // Written on success only, which lets callers put a default in nValue first.
    nValue = n;
    return true;
}

// A cash command as a step names it: 1 to 8 letters and digits.
bool IsCommandWord(const std::string& strWord)
{
    // isalnum is undefined for negative values, which a plain char above 127 can be, hence the
    // cast.
    return !strWord.empty() && strWord.size() <= 8 && std::all_of(strWord.begin(), strWord.end(), [](char c) {
               return std::isalnum(static_cast<unsigned char>(c)) != 0;
           });
}

// The status carries both the sign and whether the weight is at rest, because the weight itself is
// passed on without its sign. -250 grams stable gives '2', and the same weight unstable gives '3'.
char ScaleStatus(long nGrams, bool bStable)
{
    if (bStable)
        return nGrams < 0 ? '2' : '0';
    return nGrams < 0 ? '3' : '1';
}

// Whether the last enable or disable the scanner got on its port is that one: polls and
// wake-ups on the port between them change nothing.
bool LastScannerCommandIs(const std::vector<uint8_t>& command)
{
    // One list is taken and then searched, so both ends of the loop belong to the same vector.
    const std::vector<UsbBoardSim::ScannerCommand> commands = UsbBoardSim::ScannerCommands();
    // Searched from the newest back, so the first enable or disable met is the one in force.
    for (auto it = commands.rbegin(); it != commands.rend(); ++it)
        if (it->uPort == kScannerPort && (it->data == kScannerEnable || it->data == kScannerDisable))
            return it->data == command;
    // With neither command sent yet both answers are false, so wait-scanner-off waits for a real
    // disable and is not met by a scanner that was simply not enabled.
    return false;
}

// True once fnDone is, polled until nSeconds have passed.
bool WaitFor(long nSeconds, const std::function<bool()>& fnDone)
{
    // The steady clock keeps the length of the wait right when the system time is changed.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(nSeconds);
    // The condition is looked at before the clock: one that is true already returns at once, and
    // one that came true during the last sleep still counts although the time is up.
    while (!fnDone())
    {
        if (std::chrono::steady_clock::now() > until)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

// A step of the cash module: 0 when the verb is none, 1 when read, -1 when refused
// (strError says why).
int ParseCashModuleStep(const std::vector<std::string>& words, ScenarioStep& step, std::string& strError)
{
    // The caller has returned on a line without words, so words[0] exists.
    const std::string& strVerb = words[0];
    const size_t nArgs = words.size() - 1;
    // Gives the refusal's -1 along with its reason, so a check can end in one return.
    auto refuse = [&](const std::string& strWhy) {
        strError = strWhy;
        return -1;
    };
    if (strVerb == "cash-silent" || strVerb == "cash-answer" || strVerb == "cash-drop-next")
    {
        // The kind is set before the arguments are checked, so a refused line leaves a half-filled
        // step behind. Play does not run it.
        step.eKind = strVerb == "cash-silent"   ? ScenarioStep::CASH_SILENT
                     : strVerb == "cash-answer" ? ScenarioStep::CASH_ANSWER
                                                : ScenarioStep::CASH_DROP_NEXT;
        return nArgs == 0 ? 1 : refuse(strVerb + " takes nothing");
    }
    if (strVerb == "wait-cash-silent")
    {
        step.eKind = ScenarioStep::WAIT_CASH_SILENT;
        // The default goes in first; ReadNumber replaces it when the line gives seconds.
        // "wait-cash-silent" waits 30 s, "wait-cash-silent 5" waits 5 s.
        step.nValue = kDefaultWaitSeconds;
        if (nArgs > 1 || (nArgs == 1 && !ReadNumber(words[1], 1, 3600, step.nValue)))
            return refuse(strVerb + " takes at most a number of seconds (1 to 3600)");
        return 1;
    }
    if (strVerb == "wait-cash-lost")
    {
        step.eKind = ScenarioStep::WAIT_CASH_LOST;
        step.nValue = kDefaultWaitSeconds;
        // The number of words is tested first, as words[1] and words[2] may not be there.
        if (nArgs < 1 || nArgs > 2 || !IsCommandWord(words[1]) ||
            (nArgs == 2 && !ReadNumber(words[2], 1, 3600, step.nValue)))
            return refuse(strVerb +
                          " takes a command (1 to 8 letters and digits) and at most a number of seconds (1 to 3600)");
        // The command is kept as text; WaitCashLost takes it as the beginning of a command's
        // bytes.
        step.strText = words[1];
        return 1;
    }
    if (strVerb == "cut-stack")
    {
        step.eKind = ScenarioStep::CUT_STACK;
        // These four words are matched again in RunCashModuleStep, where whatever is not before,
        // after or return is taken as after-report. A new word needs a case there too.
        if (nArgs != 1 || (words[1] != "before" && words[1] != "after" && words[1] != "after-report" &&
                         words[1] != "return"))
            return refuse("cut-stack takes before, after, after-report or return");
        step.strText = words[1];
        return 1;
    }
    if (strVerb == "silent-at" || strVerb == "pull-at" || strVerb == "lose-reply-at" || strVerb == "repeat-late-at" ||
        strVerb == "repeat-also-at")
    {
        // REPEAT_ALSO_AT is what remains when no other verb matched, so a verb added to the
        // condition above must be added here as well.
        step.eKind = strVerb == "silent-at"        ? ScenarioStep::SILENT_AT
                     : strVerb == "pull-at"        ? ScenarioStep::PULL_AT
                     : strVerb == "lose-reply-at"  ? ScenarioStep::LOSE_REPLY_AT
                     : strVerb == "repeat-late-at" ? ScenarioStep::REPEAT_LATE_AT
                                                   : ScenarioStep::REPEAT_ALSO_AT;
        // The two repeat verbs alone may name a second command.
        const bool bRepeat = step.eKind == ScenarioStep::REPEAT_LATE_AT || step.eKind == ScenarioStep::REPEAT_ALSO_AT;
        const bool bAfter = bRepeat && nArgs == 2 && IsCommandWord(words[2]);
        // One word suits all five verbs, two words just the repeats: a pull-at with two commands
        // is refused. With no word at all the first test already decides and words[1] is not read.
        if ((nArgs != 1 && !bAfter) || !IsCommandWord(words[1]))
            return refuse(strVerb + (bRepeat
                                         ? " takes a command and the command its repeat follows (1 to 8 letters and digits)"
                                         : " takes a command (1 to 8 letters and digits)"));
        // The first command goes in strText. The second, if given, goes in values one character at
        // a time, and CutAtCommand turns both back into bytes; empty values mean that none was
        // named.
        step.strText = words[1];
        if (bAfter)
            step.values.assign(words[2].begin(), words[2].end());
        return 1;
    }
    if (strVerb == "number-at")
    {
        step.eKind = ScenarioStep::NUMBER_AT;
        // The upper limit of 255 lets Run pass the number on as one byte.
        if (nArgs != 2 || !IsCommandWord(words[1]) || !ReadNumber(words[2], 128, 255, step.nValue))
            return refuse("number-at takes a command (1 to 8 letters and digits) and a reply number (128 to 255)");
        step.strText = words[1];
        return 1;
    }
    if (strVerb == "wait-pulled")
    {
        step.eKind = ScenarioStep::WAIT_PULLED;
        step.nValue = kDefaultWaitSeconds;
        if (nArgs > 1 || (nArgs == 1 && !ReadNumber(words[1], 1, 3600, step.nValue)))
            return refuse(strVerb + " takes at most a number of seconds (1 to 3600)");
        return 1;
    }
    if (strVerb == "cash-delay")
    {
        step.eKind = ScenarioStep::CASH_DELAY;
        // Zero is allowed, which sets the delay back to none.
        if (nArgs != 1 || !ReadNumber(words[1], 0, 60000, step.nValue))
            return refuse("cash-delay takes a number of milliseconds (0 to 60000)");
        return 1;
    }
    if (strVerb == "cash-repeat")
    {
        step.eKind = ScenarioStep::CASH_REPEAT;
        // Stays for "on" without a number, and is passed along with "off" too.
        step.nValue = 200;
        // nArgs is tested first because words[1] may not be there.
        const bool bOn = nArgs >= 1 && words[1] == "on";
        // "on" and "on 500" are read, while "off 500" is refused: a time makes sense only with the
        // repeat on.
        if (nArgs < 1 || nArgs > 2 || (!bOn && words[1] != "off") || (nArgs == 2 && !bOn) ||
            (nArgs == 2 && !ReadNumber(words[2], 1, 60000, step.nValue)))
            return refuse("cash-repeat takes on and a number of milliseconds (1 to 60000), or off");
        step.strText = words[1];
        return 1;
    }
    return 0;
}

// A step of the dispensers, as ParseCashModuleStep.
int ParseDispenserStep(const std::vector<std::string>& words, ScenarioStep& step, std::string& strError)
{
    const std::string& strVerb = words[0];
    const size_t nArgs = words.size() - 1;
    auto refuse = [&](const std::string& strWhy) {
        strError = strWhy;
        return -1;
    };
    if (strVerb == "cut-note-dispense" || strVerb == "cut-coin-dispense")
    {
        const bool bNotes = strVerb == "cut-note-dispense";
        step.eKind = bNotes ? ScenarioStep::CUT_NOTE_DISPENSE : ScenarioStep::CUT_COIN_DISPENSE;
        const char* szCuts = bNotes ? "stop, reject or silent" : "stop, jam or silent";
        // The third kind of cut depends on the dispenser: reject is for notes and jam for coins,
        // so "cut-coin-dispense reject 2" is refused.
        const bool bCut = nArgs == 2 && (words[1] == "stop" || words[1] == "silent" ||
                                         words[1] == (bNotes ? "reject" : "jam"));
        // A wrong cut is refused before the number is read, and bCut also makes sure that words[2]
        // exists.
        if (!bCut || !ReadNumber(words[2], 0, 999, step.nValue))
            return refuse(strVerb + " takes " + szCuts + " and a number of " + (bNotes ? "notes" : "coins") +
                          " (0 to 999)");
        step.strText = words[1];
        return 1;
    }
    if (strVerb == "coin-tubes")
    {
        step.eKind = ScenarioStep::COIN_TUBES;
        if (nArgs < 1 || nArgs > 8)
            return refuse("coin-tubes takes the coins of 1 to 8 tubes (0 to 999 each)");
        for (size_t n = 1; n <= nArgs; ++n)
        {
            long nCoins = 0;
            if (!ReadNumber(words[n], 0, 999, nCoins))
                return refuse("coin-tubes takes the coins of 1 to 8 tubes (0 to 999 each)");
            // Tubes are kept in the order of the line: "coin-tubes 50 0 12" gives the values 50, 0
            // and 12. The list starts empty because ParseScenarioLine resets the step.
            step.values.push_back(nCoins);
        }
        return 1;
    }
    if (strVerb == "note-dispenser" || strVerb == "coin-dispenser")
    {
        step.eKind = strVerb == "note-dispenser" ? ScenarioStep::NOTE_DISPENSER : ScenarioStep::COIN_DISPENSER;
        if (nArgs != 1 || (words[1] != "on" && words[1] != "off"))
            return refuse(strVerb + " takes on or off");
        step.strText = words[1];
        return 1;
    }
    // Not a dispenser's verb; step and strError are as they were, and the caller goes on to report
    // an unknown step.
    return 0;
}

} // namespace

// True when the line could be read, a blank line or a mere remark included, which leaves the step
// as constructed. On false strError says why and the step must not be run.
bool ParseScenarioLine(const std::string& strLine, ScenarioStep& step, std::string& strError)
{
    // Clears what an earlier line left, above all values, to which coin-tubes appends.
    step = ScenarioStep();
    // A # ends the line wherever it stands, inside a label's code too: "label AB#12" reads as the
    // code AB. Without one, find gives npos and substr takes the whole line.
    std::istringstream in(strLine.substr(0, strLine.find('#')));
    std::vector<std::string> words;
    // Words are split at white space, which also drops the carriage return left by Windows line
    // ends. A label's code therefore cannot hold a space.
    for (std::string strWord; in >> strWord;)
        words.push_back(strWord);
    if (words.empty())
        return true;
    const std::string& strVerb = words[0];
    const size_t nArgs = words.size() - 1;
    auto fail = [&](const std::string& strWhy) {
        strError = strWhy;
        return false;
    };
    if (strVerb == "wait-open" || strVerb == "wait-go" || strVerb == "wait-scanner-off" ||
        strVerb == "wait-scanner-on" || strVerb == "replug" || strVerb == "wait-cash-on" || strVerb == "wait-cash-off" ||
        strVerb == "wait-stacked-heard" || strVerb == "wait-stacked")
    {
        // WAIT_SCANNER_OFF is the last resort of this chain: a verb added to the condition above
        // but not here would wait for the scanner's disable.
        step.eKind = strVerb == "wait-open"            ? ScenarioStep::WAIT_OPEN
                     : strVerb == "wait-go"            ? ScenarioStep::WAIT_GO
                     : strVerb == "replug"             ? ScenarioStep::REPLUG
                     : strVerb == "wait-cash-on"       ? ScenarioStep::WAIT_CASH_ON
                     : strVerb == "wait-cash-off"      ? ScenarioStep::WAIT_CASH_OFF
                     : strVerb == "wait-stacked-heard" ? ScenarioStep::WAIT_STACKED_HEARD
                     : strVerb == "wait-stacked"       ? ScenarioStep::WAIT_STACKED
                     : strVerb == "wait-scanner-on"    ? ScenarioStep::WAIT_SCANNER_ON
                                                       : ScenarioStep::WAIT_SCANNER_OFF;
        // The time limit of the wait. For replug it limits how long the lane may take to open its
        // ports again; the plug itself is immediate.
        step.nValue = kDefaultWaitSeconds;
        if (nArgs > 1 || (nArgs == 1 && !ReadNumber(words[1], 1, 3600, step.nValue)))
            return fail(strVerb + " takes at most a number of seconds (1 to 3600)");
        return true;
    }
    if (strVerb == "unplug")
    {
        step.eKind = ScenarioStep::UNPLUG;
        if (nArgs != 0)
            return fail("unplug takes nothing");
        return true;
    }
    if (strVerb == "pause")
    {
        step.eKind = ScenarioStep::PAUSE;
        if (nArgs != 1 || !ReadNumber(words[1], 0, 600000, step.nValue))
            return fail("pause takes a number of milliseconds (0 to 600000)");
        return true;
    }
    if (strVerb == "weight")
    {
        step.eKind = ScenarioStep::WEIGHT;
        // Six digits is the most the scale's long message carries.
        if (nArgs != 2 || !ReadNumber(words[1], -999999, 999999, step.nValue) ||
            (words[2] != "stable" && words[2] != "unstable"))
            return fail("weight takes grams (-999999 to 999999) and stable or unstable");
        // Kept apart from the grams, as ScaleStatus needs both to choose the status.
        step.bStable = words[2] == "stable";
        return true;
    }
    if (strVerb == "label")
    {
        step.eKind = ScenarioStep::LABEL;
        // Limits the length only; the characters go to the scanner's port as they are.
        if (nArgs != 1 || words[1].size() > 48)
            return fail("label takes one code of at most 48 characters");
        step.strText = words[1];
        return true;
    }
    if (strVerb == "note" || strVerb == "coin")
    {
        step.eKind = strVerb == "note" ? ScenarioStep::NOTE : ScenarioStep::COIN;
        // The range lets Run narrow the code to one byte without loss.
        if (nArgs != 1 || !ReadNumber(words[1], 1, 255, step.nValue))
            return fail(strVerb + " takes an acceptor code (1 to 255)");
        return true;
    }
    if (strVerb == "cassette")
    {
        step.eKind = ScenarioStep::CASSETTE;
        // "out": the cassette taken out of the dispenser (-1).
        const bool bOut = nArgs == 2 && words[2] == "out";
        // The count is tested first, so the later tests find both words. The number starts at 0,
        // so "cassette A -1" is refused and -1 stays free to mean out.
        if (nArgs != 2 || words[1].size() != 1 || words[1][0] < 'A' || words[1][0] > 'H' ||
            (!bOut && !ReadNumber(words[2], 0, 999, step.nValue)))
            return fail("cassette takes a letter (A to H) and a number of notes (0 to 999) or out");
        if (bOut)
            step.nValue = -1;
        step.strText = words[1];
        return true;
    }
    // Zero means the verb is not the cash module's and the dispensers are asked next. Any other
    // result is final, with strError already set if it is negative.
    const int nCash = ParseCashModuleStep(words, step, strError);
    if (nCash != 0)
        return nCash > 0;
    const int nDispenser = ParseDispenserStep(words, step, strError);
    if (nDispenser != 0)
        return nDispenser > 0;
    return fail("unknown step \"" + strVerb + "\"");
}

// Play calls fnSay without testing it, on the thread that plays, so it must hold a function.
ScenarioPlayer::ScenarioPlayer(std::function<void(const std::string&)> fnSay) : m_fnSay(std::move(fnSay)) {}

// Sets the state a scenario starts from. A later replug attaches the board again but does not
// repeat these settings.
void ScenarioPlayer::PrepareBoard()
{
    UsbBoardSim::Attach(UsbDeviceIds::kBoardVendorId, UsbDeviceIds::kBoardProductId);
    // As the board answers its service console too: the version with its date, the
    // checksum (good) and the model. A Drumlow board of 4.66 offers every service menu.
    UsbBoardSim::SetBoardVersion("046612172026");
    UsbBoardSim::SetBoardAnswer("Z4", "z401A2B");
    UsbBoardSim::SetBoardAnswer("Z5", "z5DRB");
    // The status comes from ScaleStatus, as in the weight step, so the two cannot disagree; 0
    // grams stable gives '0'.
    UsbBoardSim::SetScaleWeight(ScaleStatus(0, true), 0, kScaleTime, true);
    UsbBoardSim::SetCashAcceptors(true);
    // The dispensers that pay the change: coins of 25, 10 and 1 cents in tubes of 50, notes
    // in cassettes A and B of 50 each.
    UsbBoardSim::SetCoinDispenser(true);
    UsbBoardSim::SetCoinDispenserSetup(false, "25-10-1", "Ver 3.52");
    UsbBoardSim::SetNoteDispenser(true);
    // The cassettes FillCassette starts from: "cassette A 5" changes A to 5 and leaves B at 50.
    UsbBoardSim::SetNoteCassettes({{'A', 50}, {'B', 50}});
    // As a dispenser pays: a note or a coin every 20 ms, the answer once they are out.
    UsbBoardSim::SetNotePickTime(std::chrono::milliseconds(20));
    UsbBoardSim::SetCoinPickTime(std::chrono::milliseconds(20));
}

// Sets a cassette's count and does not add to it. A letter not in the list is added at its end, so
// a cassette taken out can be put back with a number.
void ScenarioPlayer::FillCassette(const ScenarioStep& step)
{
    // The whole list is read, changed in one place and set again, so the other cassettes go back
    // with the counts read here.
    std::vector<UsbBoardSim::NoteCassette> cassettes = UsbBoardSim::NoteCassettes();
    const char cLetter = step.strText[0];
    auto found = std::find_if(cassettes.begin(), cassettes.end(),
                              [cLetter](const UsbBoardSim::NoteCassette& cassette) { return cassette.cLetter == cLetter; });
    // Negative is the parser's mark for out. Taking out a cassette that is not there changes
    // nothing and is no error.
    if (step.nValue < 0)
    {
        if (found != cassettes.end())
            cassettes.erase(found);
    }
    else if (found != cassettes.end())
        found->nNotes = static_cast<int>(step.nValue);
    else
        cassettes.push_back({cLetter, static_cast<int>(step.nValue)});
    UsbBoardSim::SetNoteCassettes(cassettes);
}

// Lets one wait-go step pass. It may be called from another thread while Play runs, and also
// before the step is reached.
void ScenarioPlayer::Go()
{
    {
        // The calls are counted, not flagged, so none is lost: two calls before the first wait-go
        // let two such steps pass.
        std::lock_guard<std::mutex> lock(m_goLock);
        ++m_nGoes;
    }
    // Notified once the lock is released, so the woken thread does not have to wait for it.
    m_goChanged.notify_all();
}

// Returns 0 when the scenario ran to its end, an empty one included, otherwise the number of the
// line that stopped it, counted from 1.
int ScenarioPlayer::Play(std::istream& scenario)
{
    int nLine = 0;
    for (std::string strLine; std::getline(scenario, strLine);)
    {
        // Blank lines and remarks count too, so the number is the one an editor shows.
        ++nLine;
        ScenarioStep step;
        std::string strError;
        if (!ParseScenarioLine(strLine, step, strError) || !Run(step, strError))
        {
            m_fnSay("scenario line " + std::to_string(nLine) + ": " + strError + ": the scenario stops here");
            return nLine;
        }
        // Said after the step has run, so a wait is reported when it is over, not when it begins.
        if (step.eKind != ScenarioStep::NOTHING)
            m_fnSay("scenario line " + std::to_string(nLine) + ": " + strLine);
    }
    m_fnSay("scenario played");
    return 0;
}

// Does one step, on the caller's thread. On false strError holds the reason, without the line
// number, which Play adds.
bool ScenarioPlayer::Run(const ScenarioStep& step, std::string& strError)
{
    switch (step.eKind)
    {
    case ScenarioStep::NOTHING:
        return true;
    case ScenarioStep::WAIT_OPEN:
        // Asks for the state, not a change: a port that is open already lets the step pass at
        // once.
        if (!WaitFor(step.nValue, [] { return UsbBoardSim::Port(kItemPort).bOpen; }))
        {
            strError = "the lane did not open the item port within " + std::to_string(step.nValue) + " s";
            return false;
        }
        return true;
    case ScenarioStep::WAIT_SCANNER_OFF:
        if (!WaitFor(step.nValue, [] { return LastScannerCommandIs(kScannerDisable); }))
        {
            strError = "the scanner was not disabled within " + std::to_string(step.nValue) + " s";
            return false;
        }
        return true;
    case ScenarioStep::WAIT_SCANNER_ON:
        if (!WaitFor(step.nValue, [] { return LastScannerCommandIs(kScannerEnable); }))
        {
            strError = "the scanner was not enabled within " + std::to_string(step.nValue) + " s";
            return false;
        }
        return true;
    case ScenarioStep::WAIT_CASH_ON:
        // Looks at the notes alone, whereas wait-cash-off needs both the note and the coin
        // acceptor off.
        if (!WaitFor(step.nValue, [] { return UsbBoardSim::NoteEnableMask() != kNoNotesEnabled; }))
        {
            strError = "the note acceptor was not enabled within " + std::to_string(step.nValue) + " s";
            return false;
        }
        return true;
    case ScenarioStep::WAIT_CASH_OFF:
        if (!WaitFor(step.nValue,
                     [] { return UsbBoardSim::NoteEnableMask() == kNoNotesEnabled && !UsbBoardSim::CoinAcceptorEnabled(); }))
        {
            strError = "the acceptors were not disabled within " + std::to_string(step.nValue) + " s";
            return false;
        }
        return true;
    case ScenarioStep::WAIT_STACKED_HEARD:
    case ScenarioStep::WAIT_STACKED:
        // Both waits need the note taken. WAIT_STACKED_HEARD also needs no cash message left
        // unacknowledged, which shows that the lane got the report.
        if (!WaitFor(step.nValue, [this, &step] {
                const std::vector<UsbBoardSim::AcceptorLedgerEntry> ledger = UsbBoardSim::AcceptorLedger();
                // Entries from before the last note step are skipped. If the ledger held 3 then,
                // the search starts at index 3, so an earlier note cannot satisfy the wait. The
                // min keeps the start within a ledger that is shorter than the mark.
                const bool bStacked =
                    std::any_of(ledger.begin() + static_cast<std::ptrdiff_t>(std::min(m_nLedgerBeforeNote, ledger.size())),
                                ledger.end(), [](const UsbBoardSim::AcceptorLedgerEntry& entry) {
                                    return entry.cDevice == 'B' && entry.bTaken;
                                });
                return bStacked && (step.eKind == ScenarioStep::WAIT_STACKED || UsbBoardSim::CashUnacked() == 0);
            }))
        {
            strError = std::string(step.eKind == ScenarioStep::WAIT_STACKED ? "the note was not stacked"
                                                                           : "the lane did not hear the note stacked") +
                       " within " + std::to_string(step.nValue) + " s";
            return false;
        }
        // Comes before Play's own line for the step, which follows when Run has returned.
        if (step.eKind == ScenarioStep::WAIT_STACKED)
            m_fnSay("the note is stacked");
        return true;
    case ScenarioStep::WAIT_GO: {
        std::unique_lock<std::mutex> lock(m_goLock);
        // The condition guards against wake-ups without a cause and passes at once when Go was
        // called earlier.
        if (!m_goChanged.wait_for(lock, std::chrono::seconds(step.nValue), [this] { return m_nGoes > 0; }))
        {
            strError = "not told to go on within " + std::to_string(step.nValue) + " s";
            return false;
        }
        // Uses up one call of Go, still under the lock that wait_for has taken again.
        --m_nGoes;
        return true;
    }
    case ScenarioStep::PAUSE:
        std::this_thread::sleep_for(std::chrono::milliseconds(step.nValue));
        return true;
    case ScenarioStep::WEIGHT: {
        const char cStatus = ScaleStatus(step.nValue, step.bStable);
        // The sign is already in the status. The parser's limit of 999999 either way fits an int.
        const int nGrams = static_cast<int>(std::labs(step.nValue));
        // Later weight requests get the same weight.
        UsbBoardSim::SetScaleWeight(cStatus, nGrams, kScaleTime, false);
        if (!UsbBoardSim::ItemMessageSends(UsbBoardSim::ScaleMessage(cStatus, nGrams, kScaleTime, false)))
        {
            strError = "the item port is closed";
            return false;
        }
        return true;
    }
    case ScenarioStep::LABEL:
        if (!UsbBoardSim::ScannerSends(kScannerPort, std::vector<uint8_t>(step.strText.begin(), step.strText.end())))
        {
            strError = "the scanner's port is closed";
            return false;
        }
        return true;
    case ScenarioStep::CASSETTE:
        FillCassette(step);
        return true;
    case ScenarioStep::UNPLUG:
        // The flag covers pulls as well, once WaitPulled has seen them.
        if (m_bUnplugged)
        {
            strError = "the board is unplugged already";
            return false;
        }
        // Noted before the detach, so the list is what the lane had open while the board was still
        // there. A replug waits for these ports.
        KeepPortsOpenAtUnplug();
        UsbBoardSim::Detach(UsbDeviceIds::kBoardProductId);
        m_bUnplugged = true;
        return true;
    case ScenarioStep::REPLUG: {
        if (!m_bUnplugged)
        {
            strError = "the board is not unplugged";
            return false;
        }
        // Each port counts as opened again once it was opened after the plug: a pull armed
        // for the lane's first command after it may close it again at once.
        const std::vector<uint8_t> ports = m_portsOpenAtUnplug;
        // The counts are taken before the attach. Taken after it, a lane that reopened quickly
        // would already be counted and the wait would run out. A port opened 2 times so far must
        // reach 3.
        std::vector<int> opensBefore;
        for (uint8_t uPort : ports)
            opensBefore.push_back(UsbBoardSim::Port(uPort).nOpens);
        UsbBoardSim::Attach(UsbDeviceIds::kBoardVendorId, UsbDeviceIds::kBoardProductId);
        // Cleared before the wait, as the board is plugged in whether or not the lane opens its
        // ports.
        m_bUnplugged = false;
        // With no port open at the unplug there is nothing to wait for and the step passes at
        // once.
        if (!WaitFor(step.nValue, [&ports, &opensBefore] {
                for (size_t n = 0; n < ports.size(); ++n)
                    if (UsbBoardSim::Port(ports[n]).nOpens <= opensBefore[n])
                        return false;
                return true;
            }))
        {
            strError = "the lane did not open ports";
            for (uint8_t uPort : ports)
                strError += " " + std::to_string(uPort);
            strError += " again within " + std::to_string(step.nValue) + " s";
            return false;
        }
        return true;
    }
    case ScenarioStep::SILENT_AT:
    case ScenarioStep::PULL_AT:
    case ScenarioStep::LOSE_REPLY_AT:
    case ScenarioStep::REPEAT_LATE_AT:
    case ScenarioStep::REPEAT_ALSO_AT:
        CutAtCommand(step);
        return true;
    case ScenarioStep::NUMBER_AT:
        // The empty list stands where a repeat would name its second command; this cut has none.
        UsbBoardSim::CutAtCashCommand(std::vector<uint8_t>(step.strText.begin(), step.strText.end()),
                                      UsbBoardSim::CashCommandCut::NumberAt, {}, static_cast<uint8_t>(step.nValue));
        return true;
    case ScenarioStep::WAIT_PULLED:
        return WaitPulled(step, strError);
    case ScenarioStep::WAIT_CASH_LOST:
        return WaitCashLost(step, strError);
    case ScenarioStep::CASH_SILENT:
        // The mark from which WaitCashLost looks. It is taken before the mode changes, so no
        // command that falls into the silence is left out.
        m_nCashCommandsAtSilent = UsbBoardSim::CashCommands().size();
        return RunCashModuleStep(step, strError);
    case ScenarioStep::CASH_ANSWER:
    case ScenarioStep::WAIT_CASH_SILENT:
    case ScenarioStep::CUT_STACK:
    case ScenarioStep::CASH_DROP_NEXT:
    case ScenarioStep::CASH_REPEAT:
    case ScenarioStep::CASH_DELAY:
        return RunCashModuleStep(step, strError);
    case ScenarioStep::CUT_NOTE_DISPENSE:
    case ScenarioStep::CUT_COIN_DISPENSE:
    case ScenarioStep::COIN_TUBES:
    case ScenarioStep::NOTE_DISPENSER:
    case ScenarioStep::COIN_DISPENSER:
        RunDispenserStep(step);
        return true;
    case ScenarioStep::NOTE:
    case ScenarioStep::COIN: {
        const uint8_t uCode = static_cast<uint8_t>(step.nValue);
        // Marked before the note goes in, as its own entry could otherwise lie before the mark and
        // wait-stacked would miss it. Coins leave the mark alone.
        if (step.eKind == ScenarioStep::NOTE)
            m_nLedgerBeforeNote = UsbBoardSim::AcceptorLedger().size();
        if (!(step.eKind == ScenarioStep::NOTE ? UsbBoardSim::InsertNote(uCode) : UsbBoardSim::InsertCoin(uCode)))
        {
            strError = "the acceptor did not take it";
            return false;
        }
        return true;
    }
    }
    // A kind without a case above does nothing and counts as played.
    return true;
}

// The ports the next replug waits for. A lane with ports 1 and 6 open gives the list 1, 6, and
// what an earlier unplug left is dropped.
void ScenarioPlayer::KeepPortsOpenAtUnplug()
{
    m_portsOpenAtUnplug.clear();
    for (uint8_t uPort = kFirstBoardPort; uPort <= kLastBoardPort; ++uPort)
        if (UsbBoardSim::Port(uPort).bOpen)
            m_portsOpenAtUnplug.push_back(uPort);
}

// Waits until the cash module has been sent a command beginning with the step's text since the
// last cash-silent step. Commands from before that are not looked at.
bool ScenarioPlayer::WaitCashLost(const ScenarioStep& step, std::string& strError)
{
    const std::vector<uint8_t> prefix(step.strText.begin(), step.strText.end());
    const size_t nFrom = m_nCashCommandsAtSilent;
    const bool bLost = WaitFor(step.nValue, [&] {
        const std::vector<std::vector<uint8_t>> commands = UsbBoardSim::CashCommands();
        return std::any_of(commands.begin() + static_cast<std::ptrdiff_t>(std::min(nFrom, commands.size())),
                           commands.end(), [&](const std::vector<uint8_t>& command) {
                               // The length is tested first because equal reads as many bytes as
                               // the prefix has. A step naming AB is met by AB12 but not by A.
                               return command.size() >= prefix.size() &&
                                      std::equal(prefix.begin(), prefix.end(), command.begin());
                           });
    });
    if (!bLost)
        strError = "the silent cash module got no " + step.strText + " within " + std::to_string(step.nValue) + " s";
    return bLost;
}

// Arms the cut and returns at once; it takes effect later, when the lane sends the command. For a
// pull, WaitPulled is what learns that it happened.
void ScenarioPlayer::CutAtCommand(const ScenarioStep& step)
{
    const bool bPull = step.eKind == ScenarioStep::PULL_AT;
    // The ports the lane has open as the pull is armed are those it has at the pull: the
    // command comes on its open cash port.
    if (bPull)
        KeepPortsOpenAtUnplug();
    // Silent is what remains for SILENT_AT, so another kind sent here needs its own branch.
    const UsbBoardSim::CashCommandCut eCut = bPull ? UsbBoardSim::CashCommandCut::Unplug
                                             : step.eKind == ScenarioStep::LOSE_REPLY_AT
                                                 ? UsbBoardSim::CashCommandCut::LoseReply
                                             : step.eKind == ScenarioStep::REPEAT_LATE_AT
                                                 ? UsbBoardSim::CashCommandCut::RepeatLate
                                             : step.eKind == ScenarioStep::REPEAT_ALSO_AT
                                                 ? UsbBoardSim::CashCommandCut::RepeatAlso
                                                 : UsbBoardSim::CashCommandCut::Silent;
    const int nCut = UsbBoardSim::CutAtCashCommand(std::vector<uint8_t>(step.strText.begin(), step.strText.end()), eCut,
                                                   std::vector<uint8_t>(step.values.begin(), step.values.end()));
    // The pull keeps its own copy of the ports, since arming another one overwrites
    // m_portsOpenAtUnplug. nCut is what WaitPulled waits for.
    if (bPull)
        m_pulls.push_back({nCut, m_portsOpenAtUnplug});
}

// Pulls are waited for in the order they were armed, one per step. With two armed the scenario
// goes wait-pulled, replug, wait-pulled, replug.
bool ScenarioPlayer::WaitPulled(const ScenarioStep& step, std::string& strError)
{
    if (m_nPullsSeen >= m_pulls.size())
    {
        strError = "no pull is armed";
        return false;
    }
    // A pull already seen must be followed by a replug before the next one can be waited for.
    if (m_bUnplugged)
    {
        strError = "the board is unplugged already";
        return false;
    }
    const ArmedPull& pull = m_pulls[m_nPullsSeen];
    // Waits in the simulator itself and not through WaitFor. On a time-out the pull stays the next
    // to be seen.
    if (!UsbBoardSim::WaitForCashCommandCuts(pull.nCut, std::chrono::seconds(step.nValue)))
    {
        strError = "the board was not pulled within " + std::to_string(step.nValue) + " s";
        return false;
    }
    ++m_nPullsSeen;
    // Puts back the ports noted for this very pull, as a later one may have replaced them.
    m_portsOpenAtUnplug = pull.ports;
    // The simulator has pulled the board by itself, so no Detach here. Until this line a replug is
    // refused, so a pull-at needs its wait-pulled first.
    m_bUnplugged = true;
    return true;
}

// Just the wait among these steps can fail; the others set the simulator and return true.
bool ScenarioPlayer::RunCashModuleStep(const ScenarioStep& step, std::string& strError)
{
    switch (step.eKind)
    {

    case ScenarioStep::CASH_SILENT:
        UsbBoardSim::SetCashMode(UsbBoardSim::CashMode::Silent);
        return true;
    case ScenarioStep::CASH_ANSWER:
        UsbBoardSim::SetCashMode(UsbBoardSim::CashMode::Answer);
        return true;
    case ScenarioStep::CASH_DROP_NEXT:
        UsbBoardSim::SetCashMode(UsbBoardSim::CashMode::DropNext);
        return true;
    case ScenarioStep::WAIT_CASH_SILENT:
        if (!WaitFor(step.nValue, [] { return UsbBoardSim::GetCashMode() == UsbBoardSim::CashMode::Silent; }))
        {
            strError = "the cash module did not fall silent within " + std::to_string(step.nValue) + " s";
            return false;
        }
        return true;
    case ScenarioStep::CUT_STACK:
        // AfterStackedReport stands for the one word left, after-report, as the parser lets no
        // other through.
        UsbBoardSim::CutAtNextStack(step.strText == "before"   ? UsbBoardSim::AcceptorCut::BeforeStack
                                    : step.strText == "after"  ? UsbBoardSim::AcceptorCut::AfterStack
                                    : step.strText == "return" ? UsbBoardSim::AcceptorCut::ReturnAtStack
                                                               : UsbBoardSim::AcceptorCut::AfterStackedReport);
        return true;
    case ScenarioStep::CASH_REPEAT:
        UsbBoardSim::SetCashRepeat(step.strText == "on", std::chrono::milliseconds(step.nValue));
        return true;
    case ScenarioStep::CASH_DELAY:
        UsbBoardSim::SetCashReplyDelay(std::chrono::milliseconds(step.nValue));
        return true;
    default:
        return true;
    }
}

void ScenarioPlayer::RunDispenserStep(const ScenarioStep& step)
{
    // The parser limits the counts to 0 to 999, so the cast loses nothing. The on and off steps
    // and coin-tubes do not use it.
    const int nCount = static_cast<int>(step.nValue);
    switch (step.eKind)
    {
    case ScenarioStep::CUT_NOTE_DISPENSE:
        // Silent is what remains after stop and reject; the parser has already refused jam for
        // notes.
        UsbBoardSim::CutNextNoteDispense(step.strText == "stop"     ? UsbBoardSim::NoteDispenseCut::Stop
                                         : step.strText == "reject" ? UsbBoardSim::NoteDispenseCut::Reject
                                                                    : UsbBoardSim::NoteDispenseCut::Silent,
                                         nCount);
        break;
    case ScenarioStep::CUT_COIN_DISPENSE:
        UsbBoardSim::CutNextCoinDispense(step.strText == "stop"  ? UsbBoardSim::CoinDispenseCut::Stop
                                         : step.strText == "jam" ? UsbBoardSim::CoinDispenseCut::Jam
                                                                 : UsbBoardSim::CoinDispenseCut::Silent,
                                         nCount);
        break;
    case ScenarioStep::COIN_TUBES:
        // The tubes' counts go on as int, in the order of the line; the parser has limited each to
        // 999.
        UsbBoardSim::SetCoinTubes(std::vector<int>(step.values.begin(), step.values.end()));
        break;
    case ScenarioStep::NOTE_DISPENSER:
        UsbBoardSim::SetNoteDispenser(step.strText == "on");
        break;
    case ScenarioStep::COIN_DISPENSER:
        UsbBoardSim::SetCoinDispenser(step.strText == "on");
        break;
    default:
        break;
    }
}

} // namespace LaneBoard
