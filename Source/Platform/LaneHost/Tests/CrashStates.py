# The states a power cut may leave of the lane's cash data files, from the operations that
# Tests/CashDataFileOps.cpp recorded (its log, one operation a line). Every operation of a file
# before its last sync lasts; its writes after it last as any first part of them; the creations,
# renames and removals after the folder's last sync last as any first part of them. The files
# there before the record began last as they stood (the folder given as the first start's).
#
# Usage: python3 CrashStates.py <log> <folder of the files before the record> <out folder>
# Writes each state as <out folder>/<n>/ holding the cash data files it has (PersistedCashData.xml
# and its copy; a file the state lacks is not there), and <out folder>/<n>.txt saying what of the
# operations it leaves out. Alike states are written once. Prints how many it wrote.
import os
import sys
from itertools import product

FILES = ["PersistedCashData.xml", "PersistedCashData.copy.xml"]


def read_ops(path):
    ops = []
    for line in open(path).read().splitlines():
        words = line.split(" ")
        if not words or not words[0]:
            continue
        op = {"kind": words[0], "name": words[1] if len(words) > 1 else ""}
        if op["kind"] == "R":
            op["other"] = words[2]
        if op["kind"] == "W":
            op["at"] = int(words[2])
            op["data"] = bytes.fromhex(words[3]) if len(words) > 3 else b""
        ops.append(op)
    return ops


def states(ops, before):
    # Each file's content history ("inode"): what it held first, its writes and how many of
    # them are synced.
    inodes = []
    names = []
    now = {}
    for name, data in before.items():
        inodes.append({"base": data, "changes": [], "synced": 0})
        now[name] = len(inodes) - 1
    initial = dict(now)
    lasting = 0
    for op in ops:
        kind, name = op["kind"], op["name"]
        if kind == "O":
            inodes.append({"base": b"", "changes": [], "synced": 0})
            now[name] = len(inodes) - 1
            names.append(("O", name, None, len(inodes) - 1))
        elif kind == "W" and name in now:
            inodes[now[name]]["changes"].append(op)
        elif kind == "S" and name in now:
            inodes[now[name]]["synced"] = len(inodes[now[name]]["changes"])
        elif kind == "R" and name in now:
            names.append(("R", name, op["other"], now[name]))
            now[op["other"]] = now.pop(name)
        elif kind == "U" and name in now:
            names.append(("U", name, None, now.pop(name)))
        elif kind == "D":
            lasting = len(names)
    seen = {}
    # How many of the name changes after the folder's last sync last; then, of the files the
    # names then hold, how many of each one's writes after its last sync.
    for lasted in range(lasting, len(names) + 1):
        held = dict(initial)
        for kind, name, other, inode in names[:lasted]:
            if kind == "O":
                held[name] = inode
            elif kind == "R":
                held[other] = held.pop(name, inode)
            else:
                held.pop(name, None)
        present = [name for name in FILES if name in held]
        choices = [range(inodes[held[name]]["synced"], len(inodes[held[name]]["changes"]) + 1) for name in present]
        for kept in product(*choices):
            files = {}
            left_out = ["%d name changes" % (len(names) - lasted)] if lasted < len(names) else []
            for name, count in zip(present, kept):
                inode = inodes[held[name]]
                if count < len(inode["changes"]):
                    left_out.append("%d writes of %s" % (len(inode["changes"]) - count, name))
                data = bytearray(inode["base"])
                for change in inode["changes"][:count]:
                    end = change["at"] + len(change["data"])
                    if len(data) < end:
                        data.extend(b"\0" * (end - len(data)))
                    data[change["at"]:end] = change["data"]
                files[name] = bytes(data)
            key = tuple(sorted(files.items()))
            if key not in seen:
                seen[key] = "; ".join(left_out) or "nothing"
    return seen


def main():
    log, before_folder, out = sys.argv[1:4]
    before = {}
    for name in FILES:
        path = os.path.join(before_folder, name)
        if os.path.exists(path):
            before[name] = open(path, "rb").read()
    found = states(read_ops(log), before)
    os.makedirs(out, exist_ok=True)
    for number, (files, left_out) in enumerate(found.items(), 1):
        folder = os.path.join(out, str(number))
        os.makedirs(folder)
        for name, data in files:
            open(os.path.join(folder, name), "wb").write(data)
        open(folder + ".txt", "w").write("left out: %s\n" % left_out)
    print(len(found))


if __name__ == "__main__":
    main()
