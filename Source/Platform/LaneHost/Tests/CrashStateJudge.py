# The judge of one crash state of the lane's crash-state test (LaneCrashStates.sh): the
# runs of lanehost up to the point and the next lane's on that state, against the ledgers of
# the boards they met (Money.py): nothing paid twice, nothing taken or owed told to nobody, no
# payout or tender told twice as new, each start counted once and the day's summary equal to
# the ledgers. Each fault is put in its class, and printed with it:
#   application   the state is in one of the application stand-in's own windows, which the
#                 judge names: a record of its sale journal (the day's record of each step,
#                 one append a step) that the stop had written is lost; a payout was told and
#                 the journal does not hold its word; a start is counted twice or not at all.
#                 A day an older stand-in began keeps its steps in a second file
#                 (Application.money) too: with that file written, the stop between a step's
#                 record in one of the two files and its record in the other is one as well
#   note-untold   a note the acceptor handed back that no one was told of: a note in escrow
#                 from before the start, handed back when the next shopper's coins come first
#   books-lost    the state holds neither the cash data nor its copy as a file that reads
#   no-sale-coin  the point lies in the save that books a coin taken for no sale, and that
#                 coin is told to nobody or told as what it is not
#   lane          any other: the lane's books (the cash data and its copy, the framework's
#                 side), and a next lane that does not serve its shopper
# The three in the middle are windows that the books' and the acceptors' own mends close: they
# fail the test as the lane's do, and so do the application stand-in's.
# Prints "judge: <class>: <fault>" for each fault (the windows found first, "judge: window:
# ..."), and a last line "judge: <classes>" ("none": no fault). Exit 1 when a fault is of any
# class (each fails: the books' and acceptors' mends closed their windows, and the stand-in's
# one record its own), else 0.
#
# Usage: python3 CrashStateJudge.py --state <folder> --log <Application.log>
#            --boards <ledgers of every board, one line each> --ops <operations recorded>
#            --step <step of the run> [--unserved <what the next lane did not do>]
#            <lanehost output>...
#        python3 CrashStateJudge.py --told <lanehost output>...
# The outputs are the runs of the recorded run, the last of them the one the point stopped,
# then the next lane's. The second form ends with 0 when every payout asked in the outputs has
# a report.
import argparse
import os
import re
import sys
import xml.etree.ElementTree as ElementTree
from collections import Counter

import Money

CLASSES = ("lane", "application", "note-untold", "books-lost", "no-sale-coin")
JOURNAL = "SaleJournal.txt"
DAY = "Application.money"
REPORT_LINES = (Money.WHOLE, Money.PART, Money.STOPPED, Money.NOT_TAKEN)


def appends(ops_path):
    """The stand-in's appends the record holds, in their order: (file, offset, records), the
    records as text (the zeros kept beyond them dropped). The sale journal's are those after
    its last rewrite: what the file the stop left holds at their offsets."""
    found = []
    for line in open(ops_path, errors="replace").read().splitlines():
        words = line.split(" ")
        if len(words) >= 3 and words[0] == "R" and words[1].startswith(JOURNAL + ".tmp.") and words[2] == JOURNAL:
            found = [append for append in found if append[0] != JOURNAL]
        elif len(words) == 4 and words[0] == "W" and words[1] in (JOURNAL, DAY):
            text = bytes.fromhex(words[3]).rstrip(b"\0").decode("latin-1")
            if text:
                found.append((words[1], int(words[2]), text))
    return found


def state_file(state, name):
    path = os.path.join(state, name)
    return open(path, "rb").read().decode("latin-1") if os.path.exists(path) else None


def records(text):
    return [record for record in text.split("\n") if record]


def crashed_run_reports(output):
    """How many payouts the run told (its reports and the words that stand for them)."""
    return sum(1 for line in Money.application_lines([output]) if any(pattern.match(line) for pattern in REPORT_LINES))


def journal_records(text):
    """The records of a journal's text, each its fields (kind, time, ...) without its check."""
    found = []
    for record in records(text.split("\0", 1)[0]):
        fields = record.split(" ")
        if len(fields) >= 2 and fields[-1].startswith("#"):
            found.append(fields[:-1])
    return found


def is_time(field):
    return re.match(r"^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d$", field) is not None


def windows(state, ops_path, crashed_output, log_path):
    """The stand-in's windows the state is in, each said in a line."""
    found = []
    held = {name: state_file(state, name) for name in (JOURNAL, DAY)}
    written = appends(ops_path)
    for name, offset, text in written:
        contents = held[name]
        if contents is None or contents[offset:offset + len(text)] != text:
            found.append("%s's record %r, written before the stop, is lost" % (name, text.strip()))
    # A stand-in that writes the older day's file beside the journal: the stop between a
    # step's record in one file and its record in the other (an ask is one only when it is what
    # a sale the start told cut off owes: its U and the day's D follow).
    day_written = any(name == DAY for name, _, _ in written)
    if written and day_written:
        name, _, text = written[-1]
        last = records(text)[-1].split(" ")
        kind = last[0]
        owed_sales = set(re.findall(r"^error: pay: sale (\d+)(?: was cut off by|'s payment ended before) the lane's stop",
                                    "\n".join(Money.application_lines([crashed_output])), re.M))
        first_of_two = ((name == JOURNAL and kind in ("E", "U")) or
                        (name == JOURNAL and kind == "A" and last[1].split(".")[0] in owed_sales) or
                        (name == DAY and kind in ("T", "P", "D") and not last[1].startswith("owed:")))
        if first_of_two:
            found.append("the stop came after %s's record %r and before its step's record in the other file" %
                         (name, records(text)[-1]))
    # A payout told before the day's record holds its word: the journal's reports and the words
    # that stand for them since the run's start (or the older file's, when it is written).
    day_words = 0
    day = held[DAY] or ""
    starts_held = 0
    if day_written:
        starts = [match.start() for match in re.finditer(r"(^|\n)S\n", day)]
        for record in records(day[starts[-1]:] if starts else day):
            fields = record.split(" ")
            if fields[0] in ("P", "D") and len(fields) > 1 and not fields[1].startswith("owed:"):
                day_words += 1
        starts_held = len(re.findall(r"(^|\n)S(?=\n)", day))
    else:
        journal = journal_records(held[JOURNAL] or "")
        last_start = max([number for number, fields in enumerate(journal) if fields[0] == "S"], default=-1)
        day_words = sum(1 for fields in journal[last_start + 1:]
                        if fields[0] in ("R", "U", "W") and len(fields) > 1 and is_time(fields[1]))
        starts_held = sum(1 for fields in journal if fields[0] == "S" and len(fields) > 1 and is_time(fields[1]))
    told = crashed_run_reports(crashed_output)
    if told > day_words:
        found.append("%d payouts told by the run the stop cut, %d in the day's record" % (told, day_words))
    # Each start counted once: the starts the log holds, and those the day's record holds
    # (with the next lane's).
    log_starts = len(re.findall(r"--- lanehost starts", open(log_path).read()))
    if log_starts != starts_held + 1:
        found.append("the log holds %d starts, the day's record %d" % (log_starts, starts_held + 1))
    return found


def books_lost(state):
    """Whether neither the cash data nor its copy reads as a file."""
    for name in ("PersistedCashData.xml", "PersistedCashData.copy.xml"):
        path = os.path.join(state, name)
        try:
            ElementTree.parse(path)
            return False
        except (OSError, ElementTree.ParseError):
            continue
    return True


def notes_handed_back_untold(app, boards):
    """Notes the acceptor handed back beyond those the application was told of. A note the
    acceptor did not take in (the module not listening: the lane had stopped) is in its ledger
    as returned, though it never held it: nobody is told of that one."""
    returned = sum(entries.split().count("B24:returned") for entries in
                   re.findall(r"^laneboard: acceptor ledger:(.*)$", boards, re.M))
    refused = sum(int(count) for count in
                  re.findall(r"^laneboard: notes the acceptor did not take in: (\d+)$", boards, re.M))
    told = sum(1 for line in app if "was handed back by the acceptor" in line)
    return returned - refused - told


def judge(args):
    app = Money.application_lines(args.outputs)
    boards = open(args.boards).read()
    faults = Money.money_faults(app, boards) + Money.day(args.log, args.boards)
    if args.unserved:
        faults.append("the next lane did not serve its shopper: " + args.unserved)
    untold = notes_handed_back_untold(app, boards)
    if untold > 0:
        faults.append("%d notes handed back by the acceptor told to no one" % untold)
    if not faults:
        return [], []
    found = windows(args.state, args.ops, args.outputs[-2], args.log)
    if args.unserved:
        kind = "lane"
    elif untold > 0:
        kind = "note-untold"
    elif books_lost(args.state):
        kind = "books-lost"
    elif found:
        kind = "application"
    elif args.step == "no-sale-coin" and any("took" in fault for fault in faults):
        kind = "no-sale-coin"
    else:
        kind = "lane"
    return found, [(kind, fault) for fault in faults]


def main():
    if len(sys.argv) > 2 and sys.argv[1] == "--told":
        # Whether every payout asked so far has a report (one told twice is the judge's).
        asks = {}
        Money.payouts(Money.application_lines(sys.argv[2:]), asks)
        return 0 if not Counter(asks["asked"]) - Counter(asks["reported"]) else 1
    parser = argparse.ArgumentParser()
    parser.add_argument("--state", required=True)
    parser.add_argument("--log", required=True)
    parser.add_argument("--boards", required=True)
    parser.add_argument("--ops", required=True)
    parser.add_argument("--step", required=True, help="the step of the recorded run the point lies in")
    parser.add_argument("--unserved", help="what the next lane did not do for its shopper")
    parser.add_argument("outputs", nargs="+")
    args = parser.parse_args()
    found, faults = judge(args)
    for window in found:
        print("judge: window: " + window)
    for kind, fault in faults:
        print("judge: %s: %s" % (kind, fault))
    kinds = sorted(set(kind for kind, _ in faults))
    print("judge: " + (" ".join(kinds) if kinds else "none"))
    return 1 if kinds else 0


if __name__ == "__main__":
    sys.exit(main())
