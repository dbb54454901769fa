# The money of a lanehost run with the board program, checked from both ends: what the
# application stand-in said (totals, tenders, change, payouts) against the board's ledgers
# (what the acceptors took and the dispensers paid out). Every line must add up; prints what
# does not and exits 1.
#
# Usage: python3 Money.py <lanehost output> <board program output>
import re
import sys

# The sample lane's acceptor codes and note cassettes (Config/Lane/CashDevices.xml), in cents.
ACCEPTED = {"B8": 100, "B24": 1000, "C33": 25, "C34": 10}
CASSETTES = {"A": 100, "B": 500}


def cents(text):
    return int(round(float(text.replace("$", "")) * 100))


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
        partial = re.match(r"pay: \$[\d.]+ taken; paid (\$[\d.]+) of", line)
        ended = re.match(r"pay: total (\$[\d.]+), paid (\$[\d.]+), change (\$[\d.]+)", line)
        late = re.match(r"pay: (\$[\d.]+) taken after the payment ended", line)
        dropped = re.match(r"transaction ended unpaid: .*; the (\$[\d.]+) paid is paid back", line)
        if partial:
            open_payment = cents(partial.group(1))
        elif ended:
            total, paid, change = (cents(group) for group in ended.groups())
            if paid - total != change:
                faults.append("change %s is not %s paid less %s" % ended.group(3, 2, 1))
            taken += paid
            open_payment = 0
        elif late:
            taken += cents(late.group(1))
        elif dropped:
            taken += cents(dropped.group(1))
            open_payment = 0
    taken += open_payment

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
        if whole:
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
