# The money of lanehost runs with the board program, checked from both ends: what the
# application stand-in said (totals, tenders, change, payouts) against the board's ledgers
# (what the acceptors took and the dispensers paid out), and each sale's lines against their
# own arithmetic. Every line must add up; prints what does not and exits 1.
#
# Usage: python3 Money.py [--trace <capture folder>]... [--books <persisted cash data>] [--all-ledgers]
#                         <lanehost output>... <board program output>
#        python3 Money.py --open-doubt <lanehost output>...
#        python3 Money.py --day <Application.log> <Board.log>
# The second form prints, in cents, what the application was told is still in doubt. The third
# checks the day's summary that the last stop told in the day's Application.log against the
# ledgers of every board of the day's Board.log (run.sh's): taken is what the acceptors took,
# and every cent of it is sold, paid out, owed or in doubt; the dispensers paid out what was
# told paid, and at most what is in doubt or to count besides.
# The lanehost outputs are the runs of one board in their order (a lane killed and started
# again on it); the board's ledgers count them all. With --trace, every payout the lane's
# trace shows asked is reported within the bound (15 s) by the lane's own clock; with
# --books, the lane's books hold what the dispensers paid once no payout is in doubt; with
# --all-ledgers, the board's output is that of a board started again on the memory of the one
# before (a power cut), and its ledgers of the board before count too.
import argparse
import glob
import os
import re
import sys
from datetime import datetime

# The sample lane's acceptor codes and note cassettes (Config/Lane/CashDevices.xml), in cents.
ACCEPTED = {"B8": 100, "B24": 1000, "C33": 25, "C34": 10}
CASSETTES = {"A": 100, "B": 500}
# A payout is reported within this, by the lane's trace; the slack is the cash threads' own
# turns after the bound's timer (a loaded machine's scheduling), not the stand-in's hop: 759 ms
# were seen in a plain build on two cores running 24 tests, 571 ms under ThreadSanitizer
# beside a whole suite. It stays below the dispensers' 2 s between record asks, so that a
# bound run on to the next ask (or to the cash table's 30 s timer) is still caught. A
# sanitizer build's threads are slower to take their turn (LANEHOST_WAIT_FACTOR, 2 there).
PAYOUT_BOUND_MS = 15000
PAYOUT_BOUND_SLACK_MS = 1500 * int(os.environ.get("LANEHOST_WAIT_FACTOR", "1"))


def cents(text):
    return int(round(float(text.replace("$", "")) * 100))


def dollars(amount):
    return "$%d.%02d" % (amount // 100, amount % 100) if amount >= 0 else "-" + dollars(-amount)


# The stand-in's lines of a payment: a tender that leaves some to pay, the one that ends the
# payment, and a transaction ended unpaid.
PARTIAL = re.compile(r"pay: (\$[\d.]+) taken(?: \(not saved: [^)]*\))?; paid (\$[\d.]+) of (\$[\d.]+), (\$[\d.]+) to pay")
ENDED = re.compile(r"pay: total (\$[\d.]+), paid (\$[\d.]+), change (\$[\d.]+)")
DROPPED = re.compile(r"transaction ended unpaid: (\$[\d.]+) not charged(?:; the (\$[\d.]+) paid is paid back)?")

# A payout's report: paid whole, or what was paid, what is in doubt and what is owed. A lane
# started again reports the payout its stop cut off with the same words after its prefix.
CUT_OFF = r"(the payout cut off by the lane's stop: )?"
WHOLE = re.compile(r"pay: " + CUT_OFF + r"paid out (\$[\d.]+)$")
PART = re.compile(r"error: pay: " + CUT_OFF + r"the lane paid out (\$[\d.]+) of (\$[\d.]+)"
                  r"(?:; what it paid of (\$[\d.]+) is unknown until the dispenser answers)?"
                  r"(?:; (\$[\d.]+) could not be paid out: the shopper is owed it)?")
# A report whose doubt waits for the attendant's count says so in place of the answer.
TO_COUNT = re.compile(r"what it paid of (\$[\d.]+) is unknown until the attendant counts the dispenser")
SETTLED = re.compile(r"(?:error: )?pay: the payout in doubt is settled: (\$[\d.]+) of (\$[\d.]+) paid out"
                     r"(?:; (\$[\d.]+) could not be paid out: the shopper is owed it)?")
# A recount of a doubt a count settled: what it paid now, not what the count before said.
CORRECTED = re.compile(r"(?:error: )?pay: the recount of \S+ corrects the payout in doubt settled before: "
                       r"(\$[\d.]+) of (\$[\d.]+) paid out, not (\$[\d.]+) \((\$[\d.]+) (more|less)\)"
                       r"(?:; (\$[\d.]+) could not be paid out: the shopper is owed it)?(?: \(sale \d+\))?$")
STOPPED = re.compile(r"error: pay: the lane stops while paying out (\$[\d.]+); what it paid")
# The next start's word on a payout its journal holds as asked and not reported.
RECALLED = re.compile(r"pay: sale \d+: its payout of (\$[\d.]+) was asked before the lane's stop")
LATE = re.compile(r"pay: the cash machine reported late")
# The next start's word on a payout's report the journal held when the lane stopped as it was
# told: its report, when no line told it before.
REPEAT = re.compile(r"pay: told again \(the lane stopped as it was told\): (?:the payout \S+|a payout) of (\$[\d.]+): "
                    r"(\$[\d.]+) paid out, (\$[\d.]+) in doubt, (\$[\d.]+) owed$")
# The next start's word on a tender taken with no sale that was the last step of a run that
# did not stop in order: that run may have stopped before its line.
LATE_AGAIN = re.compile(r"pay: told again \(the lane stopped as it was told\): (\$[\d.]+) taken after the payment "
                        r"ended, with no sale")
# A tender paid back: its payback is asked next (as the change of a payment that ended).
PAID_BACK = re.compile(r"pay: (?:the )?(\$[\d.]+) taken (?:after the payment ended|with no sale before the lane's stop)"
                       r".*(?:; paid back| is paid back)$")
# The next start's word on a payback's ask the lane never took: nothing of it paid, the
# no-sale tenders it paid back paid back anew by a payout of their own, the rest owed.
NOT_TAKEN = re.compile(r"(?:error: )?pay: sale \d+: the lane holds no record of its payout of (\$[\d.]+) asked before "
                       r"the stop, and still keeps the (\$[\d.]+) taken with no sale that it paid back: none of it was "
                       r"paid out, and the lane's \$[\d.]+ is paid back in its place"
                       r"(?:; (\$[\d.]+) could not be paid out: the shopper is owed it)?$")


def sale_arithmetic(app):
    """Each sale's lines against its own arithmetic: every total is the one before with the
    item's price added (or taken off again), every amount paid the one before with the tender
    the cash machine reported, what is left to pay the total less the amount paid, and a sale
    ended unpaid drops the rest and pays back what was paid."""
    faults = []
    total = paid = tender = 0
    prices = {}

    def expect(line, what, got, wanted):
        if got != wanted:
            faults.append("%s: %s is %s, not %s" % (line, what, dollars(got), dollars(wanted)))

    for line in app:
        if line == "--- the lane starts again":
            # A sale the stop cut off is not carried on by the next run.
            total = paid = tender = 0
            continue
        sold = re.match(r"item (\S+): scan, security record and sale record sent \((\$[\d.]+); total (\$[\d.]+)\)", line)
        uncharged = re.match(r"item (\S+): .*; not charged \(total (\$[\d.]+)\)", line)
        asked = re.match(r"pay: total (\$[\d.]+); tender mode asked", line)
        left = re.match(r"pay: already in tender mode; (\$[\d.]+) to pay", line)
        collected = re.search(r"cmd=CashCollected Amount=(\d+)", line)
        partial, ended, dropped = (pattern.match(line) for pattern in (PARTIAL, ENDED, DROPPED))
        if sold:
            price = cents(sold.group(2))
            prices[sold.group(1)] = price
            expect(line, "the total", cents(sold.group(3)), total + price)
            total = cents(sold.group(3))
        elif uncharged:
            expect(line, "the total", cents(uncharged.group(2)), total - prices.get(uncharged.group(1), 0))
            total = cents(uncharged.group(2))
        elif asked:
            expect(line, "the total", cents(asked.group(1)), total)
        elif left:
            expect(line, "what is left", cents(left.group(1)), total - paid)
        elif collected:
            tender = int(collected.group(1))
        elif partial:
            taken, now, of, rest = (cents(group) for group in partial.groups())
            expect(line, "the tender", taken, tender)
            expect(line, "the amount paid", now, paid + taken)
            expect(line, "the total", of, total)
            expect(line, "what is left", rest, of - now)
            paid = now
        elif ended:
            expect(line, "the total", cents(ended.group(1)), total)
            expect(line, "the amount paid", cents(ended.group(2)), paid + tender)
            total = paid = 0
        elif dropped:
            expect(line, "what is not charged", cents(dropped.group(1)), total - paid)
            expect(line, "what is paid back", cents(dropped.group(2) or "0"), paid)
            total = paid = 0
    return faults


def payouts(app, asks=None):
    """Each payout asked has one report, whose paid, in doubt and owed add up to what was
    asked; each settlement's paid and owed add up to what of a payout was in doubt, and so do a
    recount's, which tells its difference to the count before. Returns the faults, what the
    reports and settlements told paid, and what is still in doubt; with asks (a dict), also
    the amounts asked ("asked") and reported ("reported")."""
    faults = []
    asked = []
    reports = []
    told_paid = 0
    doubt = 0
    # A payout is asked once the journal holds it, just before its "paying out" line: the
    # change a run ended a payment with (or a tender it paid back) and printed no ask for may
    # have been asked by a stop between the two, which the next start then recalls from the
    # journal.
    due = None
    cut_ask = None
    for line in app:
        paying = re.match(r"pay: paying out (\$[\d.]+)$", line)
        whole, part, settle, stopped = (pattern.match(line) for pattern in (WHOLE, PART, SETTLED, STOPPED))
        ended, recalled, paid_back = ENDED.search(line), RECALLED.match(line), PAID_BACK.match(line)
        if line == "--- the lane starts again":
            cut_ask, due = due, None
        elif ended:
            due = cents(ended.group(3)) or None
        elif paid_back:
            due = cents(paid_back.group(1))
        elif recalled:
            amount = cents(recalled.group(1))
            if asked.count(amount) <= reports.count(amount) and cut_ask == amount:
                asked.append(amount)
            cut_ask = None
        repeat = REPEAT.match(line)
        if paying:
            due = None
            asked.append(cents(paying.group(1)))
        elif repeat:
            of, paid, in_doubt = (cents(group) for group in repeat.groups()[:3])
            if reports.count(of) < asked.count(of):
                reports.append(of)
                told_paid += paid
                doubt += in_doubt
        elif NOT_TAKEN.match(line):
            not_taken = NOT_TAKEN.match(line)
            of, paid_back = cents(not_taken.group(1)), cents(not_taken.group(2))
            owed = cents(not_taken.group(3)) if not_taken.group(3) else 0
            if paid_back + owed != of:
                faults.append("%s: paid back %s and owed %s are not the %s asked" %
                              (line, dollars(paid_back), dollars(owed), dollars(of)))
            reports.append(of)
        elif LATE.match(line):
            faults.append("a second report of one payout: " + line)
        elif stopped:
            # The stop's word on a payout with no report: all of it in doubt.
            reports.append(cents(stopped.group(1)))
            doubt += cents(stopped.group(1))
        elif whole:
            reports.append(cents(whole.group(2)))
            told_paid += cents(whole.group(2))
        elif part:
            paid, of = cents(part.group(2)), cents(part.group(3))
            in_doubt = cents(part.group(4)) if part.group(4) else 0
            counted = TO_COUNT.search(line)
            in_doubt += cents(counted.group(1)) if counted else 0
            owed = re.search(r"; (\$[\d.]+) could not be paid out: the shopper is owed it", line)
            owed = cents(owed.group(1)) if owed else 0
            if paid + in_doubt + owed != of:
                faults.append("%s: paid %s, in doubt %s and owed %s are not the %s asked" %
                              (line, dollars(paid), dollars(in_doubt), dollars(owed), dollars(of)))
            reports.append(of)
            told_paid += paid
            doubt += in_doubt
        elif CORRECTED.match(line):
            corrected = CORRECTED.match(line)
            paid, of, before, difference = (cents(group) for group in corrected.group(1, 2, 3, 4))
            owed = cents(corrected.group(6)) if corrected.group(6) else 0
            if paid + owed != of or before > of:
                faults.append("%s: paid %s and owed %s are not the %s in doubt" %
                              (line, dollars(paid), dollars(owed), dollars(of)))
            if difference != abs(paid - before) or (corrected.group(5) == "more") != (paid > before):
                faults.append("%s: the difference to %s is not %s" % (line, dollars(before), corrected.group(4)))
            told_paid += paid - before
        elif settle:
            paid, of = cents(settle.group(1)), cents(settle.group(2))
            owed = cents(settle.group(3)) if settle.group(3) else 0
            if paid + owed != of:
                faults.append("%s: paid %s and owed %s are not the %s in doubt" %
                              (line, dollars(paid), dollars(owed), dollars(of)))
            told_paid += paid
            doubt -= of
            if doubt < 0:
                faults.append("more was settled than was in doubt: " + line)
    if reports != asked:
        faults.append("payouts asked %s, reported %s" % (asked, reports))
    if asks is not None:
        asks.update(asked=asked, reported=reports)
    return faults, told_paid, max(doubt, 0)


def taken_in(app):
    """What the application counted as taken: each payment's amount paid when it ended (or
    was paid back at the transaction's end), what an open payment holds, and tenders that
    came after a payment ended."""
    taken = 0
    open_payment = 0
    # What the runs counted of the payments their stops cut off, oldest first, each until a
    # start's word on that sale (from its journal) replaces it: the stop may have come between
    # the journal's write and the line, and a run cut off in its own start tells none of them.
    cut_open = []
    # Whether the last payment's end was told before the stop (then a start's word that it
    # ended tells only the change it owes).
    ended_told = cut_ended_told = False
    # The tender taken after a payment ended that a run told last of its money (None: none), and
    # the run before's: a start's repeat of it counts only when that run did not tell it.
    late_last = late_last_before = None
    faults = []
    for line in app:
        partial, ended, dropped = (pattern.match(line) for pattern in (PARTIAL, ENDED, DROPPED))
        late = re.match(r"pay: (\$[\d.]+) taken after the payment ended", line)
        cut_off = re.match(r"error: pay: sale \d+ was cut off by the lane's stop with (\$[\d.]+) taken of its", line)
        cut_ended = re.match(r"error: pay: sale \d+'s payment ended before the lane's stop with (\$[\d.]+) taken", line)
        kept = re.match(r"error: pay: sale \d+ was cut off by the lane's stop with (\$[\d.]+) more taken", line)
        late_again = LATE_AGAIN.match(line)
        if late:
            late_last = cents(late.group(1))
        elif partial or ended or dropped or cut_off or cut_ended or kept:
            late_last = None
        if late_again:
            if late_last_before != cents(late_again.group(1)):
                taken += cents(late_again.group(1))
        elif line == "--- the lane starts again":
            late_last_before, late_last = late_last, None
            taken += open_payment
            if open_payment:
                cut_open.append(open_payment)
            cut_ended_told = ended_told
            open_payment = 0
        elif cut_off or (cut_ended and not cut_ended_told):
            taken += cents((cut_off or cut_ended).group(1)) - (cut_open.pop(0) if cut_open else 0)
        elif kept:
            taken += cents(kept.group(1))
        elif partial:
            open_payment = cents(partial.group(2))
            ended_told = False
        elif ended:
            ended_told = True
            total, paid, change = (cents(group) for group in ended.groups())
            if paid - total != change:
                faults.append("change %s is not %s paid less %s" % ended.group(3, 2, 1))
            taken += paid
            open_payment = 0
        elif late:
            taken += cents(late.group(1))
        elif dropped:
            taken += cents(dropped.group(2) or "0")
            open_payment = 0
    return faults, taken + open_payment


def trace_time(text):
    return datetime.strptime(text, "%Y-%m-%d %H:%M:%S.%f")


def payout_bounds(capture):
    """Each payout the cash table took ("DISPENSE") reported ("DispenseChangeComplete" or
    "DispenseChangeFailed") within the bound, by the times of the lane's own trace."""
    faults = []
    entries = []
    for path in glob.glob(os.path.join(capture, "Trace_*.xml")):
        for found in re.finditer(r"TRIGGER RECEIVED: &apos;(DISPENSE|DispenseChangeComplete|DispenseChangeFailed)"
                                 r"&apos;.*?<Time>([^<]+)</Time>", open(path, errors="replace").read()):
            entries.append((trace_time(found.group(2)), found.group(1)))
    entries.sort()
    started = None
    for when, trigger in entries:
        if trigger == "DISPENSE":
            if started is not None:
                faults.append("the payout asked at %s was not reported before the next" % started)
            started = when
        elif started is not None:
            taken_ms = (when - started).total_seconds() * 1000
            if taken_ms > PAYOUT_BOUND_MS + PAYOUT_BOUND_SLACK_MS:
                faults.append("the payout asked at %s was reported %.0f ms later" % (started, taken_ms))
            started = None
    return faults


def books(path):
    """What the lane's books hold as dispensed in all."""
    found = re.search(r"<Total>[\s\S]*?<AmountDispensed>(-?\d+)</AmountDispensed>", open(path).read())
    return int(found.group(1)) if found else 0


# Of the sales that cross the day's edges (told only when not nothing): what they had taken before
# the day, and what its sales open at its end had taken.
DAY = re.compile(r"day(?: \S+ closed)?: (\d+) starts?(?: so far(?: \([^)]*\))?)?: taken (\$[\d.]+), sold (\$[\d.]+), change paid (\$[\d.]+), "
                 r"owed (\$[\d.]+), in doubt (\$[\d.]+), to count (\$[\d.]+)"
                 r"(?:, taken before the day by its sales (-?\$[\d.]+))?(?:, in sales open at the day's end (-?\$[\d.]+))?$")


def ledger_sums(board):
    """What the acceptors took and the dispensers paid out, over every ledger of the text: each
    board's own, and those a board started after a power cut tells of the one before."""
    taken = out = 0
    for kind, entries in re.findall(r"^laneboard: (acceptor|coin dispenser|note dispenser) ledger"
                                    r"(?: before the restart)?:(.*)$", board, re.M):
        for entry in entries.split():
            if kind == "acceptor" and entry.endswith(":taken"):
                taken += ACCEPTED.get(entry.split(":")[0], 0)
            elif kind == "coin dispenser":
                out += int(entry)
            elif kind == "note dispenser" and ":" not in entry:
                out += CASSETTES[entry]
    return taken, out


def day(log_path, board_path):
    log = open(log_path).read()
    summaries = [DAY.search(line) for line in log.splitlines()]
    summaries = [found for found in summaries if found]
    if not summaries:
        return ["%s holds no day's summary" % log_path]
    starts, *amounts = summaries[-1].groups()
    taken, sold, paid, owed, doubt, to_count, before, still_open = (cents(amount or "$0") for amount in amounts)
    faults = []
    told_starts = len(re.findall(r"--- lanehost starts", log))
    if int(starts) != told_starts:
        faults.append("the summary counts %s starts, the log holds %d" % (starts, told_starts))
    if taken + before != sold + paid + owed + doubt + to_count + still_open:
        faults.append("taken %s (and %s before the day) is not sold %s, paid %s, owed %s, in doubt %s, to count %s "
                      "and open at its end %s" %
                      tuple(dollars(amount) for amount in (taken, before, sold, paid, owed, doubt, to_count, still_open)))
    in_box, out = ledger_sums(open(board_path).read())
    if in_box != taken:
        faults.append("the acceptors took %s, the day's summary says %s taken" % (dollars(in_box), dollars(taken)))
    if not paid <= out <= paid + doubt + to_count:
        faults.append("the dispensers paid out %s, the day's summary says %s paid, %s in doubt, %s to count" %
                      (dollars(out), dollars(paid), dollars(doubt), dollars(to_count)))
    return faults


def application_lines(paths):
    """The application's lines of the lanehost outputs, in their order, each run after the one
    before marked "--- the lane starts again"."""
    app = []
    for number, path in enumerate(paths):
        if number > 0:
            app.append("--- the lane starts again")
        app += [line[len("application: "):] for line in open(path).read().splitlines()
                if line.startswith("application: ")]
    return app


def money_faults(app, board, traces=(), books_path=None, all_ledgers=False):
    """What does not add up in the application's lines of the runs of one board (in their
    order, each run after the one before marked "--- the lane starts again") against the
    board's ledgers, each ledger on one line; with traces (capture folders), payouts reported
    past their bound; with books_path, the lane's books against the dispensers; with
    all_ledgers, against the ledgers of every board the output names (a board restarted on its
    memory prints those of the board before)."""
    faults, taken = taken_in(app)
    faults += sale_arithmetic(app)
    payout_faults, told, doubt = payouts(app)
    faults += payout_faults
    for capture in traces:
        faults += payout_bounds(capture)

    ledger = re.search(r"^laneboard: acceptor ledger:(.*)$", board, re.M)
    coins = re.search(r"^laneboard: coin dispenser ledger:(.*)$", board, re.M)
    notes = re.search(r"^laneboard: note dispenser ledger:(.*)$", board, re.M)
    if not (ledger and coins and notes):
        faults.append("the board printed no ledgers")
    else:
        in_box = sum(ACCEPTED.get(entry.split(":")[0], 0) for entry in ledger.group(1).split()
                     if entry.endswith(":taken"))
        out = sum(int(coin) for coin in coins.group(1).split())
        out += sum(CASSETTES[note] for note in notes.group(1).split() if ":" not in note)
        if all_ledgers:
            in_box, out = ledger_sums(board)
        if in_box != taken:
            faults.append("the acceptors took %d, the application counted %d" % (in_box, taken))
        # What is still in doubt may have been paid, or not.
        if not told <= out <= told + doubt:
            faults.append("the dispensers paid out %d, the application was told %d paid, %d in doubt" %
                          (out, told, doubt))
        if books_path is not None and doubt == 0 and books(books_path) != out:
            faults.append("the dispensers paid out %d, the lane booked %d" % (out, books(books_path)))
    return faults


def main():
    if len(sys.argv) == 4 and sys.argv[1] == "--day":
        faults = day(sys.argv[2], sys.argv[3])
        for fault in faults:
            print("money: " + fault)
        return 1 if faults else 0
    parser = argparse.ArgumentParser()
    parser.add_argument("--trace", action="append", default=[])
    parser.add_argument("--books")
    parser.add_argument("--open-doubt", action="store_true")
    parser.add_argument("--all-ledgers", action="store_true")
    parser.add_argument("outputs", nargs="+")
    args = parser.parse_args()
    app = application_lines(args.outputs if args.open_doubt else args.outputs[:-1])
    if args.open_doubt:
        print(payouts(app)[2])
        return 0
    faults = money_faults(app, open(args.outputs[-1]).read(), args.trace, args.books, args.all_ledgers)
    for fault in faults:
        print("money: " + fault)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
