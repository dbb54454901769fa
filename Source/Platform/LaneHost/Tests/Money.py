# The money of a lanehost run with the board program, checked from both ends: what the
# application stand-in said (totals, tenders, change, payouts) against the board's ledgers
# (what the acceptors took and the dispensers paid out), and each sale's lines against their
# own arithmetic. Every line must add up; prints what does not and exits 1.
#
# Usage: python3 Money.py <lanehost output> <board program output>
import re
import sys

# The sample lane's acceptor codes and note cassettes (Config/Lane/CashDevices.xml), in cents.
ACCEPTED = {"B8": 100, "B24": 1000, "C33": 25, "C34": 10}
CASSETTES = {"A": 100, "B": 500}


def cents(text):
    return int(round(float(text.replace("$", "")) * 100))


# The stand-in's lines of a payment: a tender that leaves some to pay, the one that ends the
# payment, and a transaction ended unpaid.
PARTIAL = re.compile(r"pay: (\$[\d.]+) taken; paid (\$[\d.]+) of (\$[\d.]+), (\$[\d.]+) to pay")
ENDED = re.compile(r"pay: total (\$[\d.]+), paid (\$[\d.]+), change (\$[\d.]+)")
DROPPED = re.compile(r"transaction ended unpaid: (\$[\d.]+) not charged(?:; the (\$[\d.]+) paid is paid back)?")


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


def dollars(amount):
    return "$%d.%02d" % (amount // 100, amount % 100) if amount >= 0 else "-" + dollars(-amount)


def main(app_path, board_path):
    app = [line[len("application: "):] for line in open(app_path).read().splitlines()
           if line.startswith("application: ")]
    board = open(board_path).read()
    faults = []

    # What the application counted as taken: each payment's amount paid when it ended (or
    # was paid back at the transaction's end), what an open payment holds, and tenders that
    # came after a payment ended.
    taken = 0
    open_payment = 0
    for line in app:
        partial, ended, dropped = (pattern.match(line) for pattern in (PARTIAL, ENDED, DROPPED))
        late = re.match(r"pay: (\$[\d.]+) taken after the payment ended", line)
        if partial:
            open_payment = cents(partial.group(2))
        elif ended:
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
    taken += open_payment

    faults += sale_arithmetic(app)

    # A payout asked is paid out whole, or the error says what was paid of it and what of it
    # is in doubt; a payout in doubt is settled later with what was paid of it.
    asked = [cents(a) for a in re.findall(r"^pay: paying out (\$[\d.]+)", "\n".join(app), re.M)]
    paid_out = []
    doubt = 0
    settled = 0
    for line in app:
        whole = re.match(r"pay: paid out (\$[\d.]+)$", line)
        part = re.match(r"error: pay: the lane paid out (\$[\d.]+) of (\$[\d.]+);( what it paid of (\$[\d.]+) is unknown)?",
                        line)
        settle = re.match(r"(?:error: )?pay: the payout in doubt is settled: (\$[\d.]+) of (\$[\d.]+) paid out", line)
        stopped = re.match(r"error: pay: the lane stops while paying out (\$[\d.]+); what it paid", line)
        if stopped:
            # The stop's word on a payout with no report: all of it in doubt.
            paid_out.append((0, cents(stopped.group(1))))
            doubt += cents(stopped.group(1))
        elif whole:
            paid_out.append((cents(whole.group(1)), cents(whole.group(1))))
        elif part:
            paid_out.append((cents(part.group(1)), cents(part.group(2))))
            if part.group(4):
                doubt += cents(part.group(4))
        elif settle:
            settled += cents(settle.group(1))
            doubt -= cents(settle.group(2))
    if doubt < 0:
        faults.append("more was settled than was in doubt")
    if [of for _, of in paid_out] != asked:
        faults.append("payouts asked %s, reported %s" % (asked, paid_out))

    ledger = re.search(r"^laneboard: acceptor ledger:(.*)$", board, re.M)
    coins = re.search(r"^laneboard: coin dispenser ledger:(.*)$", board, re.M)
    notes = re.search(r"^laneboard: note dispenser ledger:(.*)$", board, re.M)
    if not (ledger and coins and notes):
        faults.append("the board printed no ledgers")
    else:
        in_box = sum(ACCEPTED.get(entry.split(":")[0], 0) for entry in ledger.group(1).split()
                     if entry.endswith(":taken"))
        if in_box != taken:
            faults.append("the acceptors took %d, the application counted %d" % (in_box, taken))
        out = sum(int(coin) for coin in coins.group(1).split())
        out += sum(CASSETTES[note] for note in notes.group(1).split() if ":" not in note)
        told = sum(paid for paid, _ in paid_out) + settled
        # What is still in doubt may have been paid, or not.
        if not told <= out <= told + doubt:
            faults.append("the dispensers paid out %d, the application was told %s, settled %d, %d in doubt" %
                          (out, paid_out, settled, doubt))
    for fault in faults:
        print("money: " + fault)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1], sys.argv[2]))
