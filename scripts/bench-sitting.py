#!/usr/bin/env python3
"""A benchmark sitting: an old tree against a new one, alternated round by round, on pinned
cores, every program built from one bench source (the new tree's Bench/ unless --bench names
another tree) against each tree's own libraries, so that a change to a bench does not read as
a change to the framework. A tree whose Bench/ is the source's runs its own build/bin (build
it first); for any other tree, the sitting checks out that tree's state (its HEAD with its
uncommitted changes) beside the logs, puts the source's Bench/ in it and builds the bench
programs there (their libraries from the tree's own sources, --build-with a command that
holds a build slot). A program that does not build against a tree's libraries is named, and
its rows are left out of that tree's figures.

  scripts/bench-sitting.py --old TREE --new TREE [options] table
      The hot-path table: in each round each program of the table runs once in each tree
      (which tree goes first alternates), with --benchmark_repetitions and interleaved
      repetitions, so both sides of every ratio and each floor come from one program's run.
      Prints every ratio line of the new tree (and of the old where it has the rows) per
      round, in how many rounds each goal held, and the table's rows new / old. The first
      event's goals on several cores are read against its floors run on a thread started
      for them (the load's own hop), on one core against those on the caller's thread; the
      other floor's ratio is printed beside.
  scripts/bench-sitting.py --old TREE --new TREE [options] rows [PROGRAM ...]
      Nothing slower than before: every row of every bench program (or of those named),
      new / old per round from the medians of the repetitions, and the rows above --limit in
      most rounds, to be rechecked alone.
  scripts/bench-sitting.py --old TREE --new TREE [options] recheck PROGRAM:REGEX ...
      Those rows alone, alternated, new / old per round.
  scripts/bench-sitting.py --old TREE --new TREE [options] instructions
      The goal rows under callgrind (the machine has no instruction counters: perf stat
      -e instructions reads "not supported"), each row alone in a run of its own, new and
      old: instructions a request (every thread's, counted from the loop's start to the
      benchmark's end by BENCH_COUNTED_LOOP, in the run the library reports, over its
      iterations), new / old, and each goal's
      ratio in instructions beside it, each run on --one-core (no thread spins there: valgrind
      runs one thread at a time). Repeatable whatever the machine's load; the programs
      and libraries run from copies without their debug sections (valgrind 3.19 does not read
      this compiler's).
  scripts/bench-sitting.py --old TREE --new TREE [options] build
      Only builds the bench source against the trees, and names what does not build.

Each program's console output and JSON go to --out (one file per round, tree and run); a
program that ends non-zero, or runs past --timeout, is named and makes the sitting end
non-zero. The sitting prints what else the machine ran (the load average, and the busiest
processes) before and after, since the machine may be shared."""

import argparse
import json
import os
import re
import shutil
import statistics
import subprocess
import sys
import time

# The table: (key, program, filter, where). "cores" runs on --cores, "one core" on --one-core.
TABLE_RUNS = [
    ("database", "DBRequestBench",
     "ThreadRoundTrip|RawOdbcParseAndHops/|RawOdbcParseAndHopsNowAndThen|RawOdbcWrapperParseHandedOverAndHops|"
     "DirectQuery|RawOdbcTwoWrapperParses|"
     "RawOdbcAndParse/|RowDocument|RowParseReused|RowWrapperParseReused", "cores"),
    ("first event", "StateEngineBench", "FirstEvent[A-Za-z]*/1000|^FreshLoad", "cores"),
    ("first event, one core", "StateEngineBench", "FirstEvent[A-Za-z]*/1000", "one core"),
    ("board", "CashInBench", "Board_BareBoardRoundTrip", "cores"),
    ("tcp", "CommPathBench", "RoundTrip_(CommThreads|BareHops|RawSocket)/", "cores"),
]

# The floor each first-event goal is read against, by the table's key: on several cores the
# client's load runs on a thread of its own that the scheduler may place on another core, so
# the goal is read against the floor that makes the same hop (its work on a thread started
# for it); on one core against the floor on the caller's thread. The other floor's ratio is
# printed beside, without a verdict.
FIRST_EVENT_GOAL_FLOORS = {"first event": "OnThread", "first event, one core": ""}
FIRST_EVENT_FLOOR = re.compile(r"/ (FirstEventFloor(?:Plan|SqliteC))(OnThread)?/")


def goal_read_here(key):
    """False for a first-event ratio whose floor is not the one its goal is read against there."""
    m = re.match(r"^\[(.*?)\] ", key)
    floor = FIRST_EVENT_FLOOR.search(key)
    if not m or not floor or m.group(1) not in FIRST_EVENT_GOAL_FLOORS:
        return True
    return (floor.group(2) or "") == FIRST_EVENT_GOAL_FLOORS[m.group(1)]


# Rows of the table compared new / old: (program, row, counter or "" for the time).
TABLE_ROWS = [
    ("StateEngineBench", "FreshLoad/real_time", ""),
    ("CashInBench", "Board_BareBoardRoundTrip/iterations:200/manual_time", "median_us"),
    ("DBRequestBench", "ThreadRoundTrip/real_time", ""),
    ("DBRequestBench", "ThreadRoundTrip/real_time", "proc_cpu_us"),
    ("DBRequestBench", "DirectQuery/real_time", ""),
    ("StateEngineBench", "FirstEventAfterStart/1000/manual_time", ""),
    ("CommPathBench", "BM_RoundTrip_CommThreads/16384/real_time", "median_us"),
]

# The rows read in instructions: (program, row as its benchmark names it).
INSTRUCTION_ROWS = [
    ("DBRequestBench", "ThreadRoundTrip/real_time"),
    ("DBRequestBench", "RawOdbcWrapperParseHandedOverAndHops/real_time"),
    ("DBRequestBench", "DirectQuery/real_time"),
    ("DBRequestBench", "RawOdbcTwoWrapperParsesHandingOver/real_time"),
    ("DBRequestBench", "ThreadPing/real_time"),
    ("DBRequestBench", "BarePing/real_time"),
    ("CommPathBench", "BM_RoundTrip_CommThreads/16384/real_time"),
    ("CommPathBench", "BM_RoundTrip_BareHops/16384/real_time"),
    ("CommPathBench", "BM_RoundTrip_CommThreads/99999/real_time"),
    ("CommPathBench", "BM_RoundTrip_BareHops/99999/real_time"),
    ("StateEngineBench", "FirstEventAfterStart/1000/manual_time"),
    ("StateEngineBench", "FirstEventFloorPlan/1000/manual_time"),
    ("StateEngineBench", "FirstEventFloorPlanOnThread/1000/manual_time"),
    ("StateEngineBench", "FirstEventToCommit/1000/manual_time"),
    ("StateEngineBench", "FirstEventFloorSqliteC/1000/manual_time"),
    ("StateEngineBench", "FirstEventFloorSqliteCOnThread/1000/manual_time"),
    ("StorageListBench", "BM_ActiveListTextSearch"),
    ("StorageListBench", "BM_ActiveListXPathSearch"),
    ("ThreadBaseBench", "BM_Broadcast_ThreadBase/32/real_time"),
    ("ThreadBaseBench", "BM_Broadcast_SyncQueue/32/real_time"),
]
# Goals in instructions: (side, floor, goal or None), rows of INSTRUCTION_ROWS.
INSTRUCTION_RATIOS = [
    ("ThreadRoundTrip/real_time", "RawOdbcWrapperParseHandedOverAndHops/real_time", 1.3),
    ("DirectQuery/real_time", "RawOdbcTwoWrapperParsesHandingOver/real_time", 1.1),
    ("ThreadPing/real_time", "BarePing/real_time", None),
    ("FirstEventAfterStart/1000/manual_time", "FirstEventFloorPlan/1000/manual_time", 2.0),
    ("FirstEventAfterStart/1000/manual_time", "FirstEventFloorPlanOnThread/1000/manual_time", 2.0),
    ("FirstEventToCommit/1000/manual_time", "FirstEventFloorSqliteC/1000/manual_time", 2.0),
    ("FirstEventToCommit/1000/manual_time", "FirstEventFloorSqliteCOnThread/1000/manual_time", 2.0),
    ("BM_RoundTrip_CommThreads/16384/real_time", "BM_RoundTrip_BareHops/16384/real_time", None),
    ("BM_RoundTrip_CommThreads/99999/real_time", "BM_RoundTrip_BareHops/99999/real_time", None),
    ("BM_Broadcast_ThreadBase/32/real_time", "BM_Broadcast_SyncQueue/32/real_time", None),
]
# Slopes in instructions: what the larger size costs more than the smaller, the path's over
# its floor's ((side to - side from) / (floor to - floor from)), with its goal. The TCP slope
# in wall time divides by the difference of two round trips of the floor, which a loaded
# machine's noise can exceed; in instructions it reads as it is.
INSTRUCTION_SLOPES = [
    (("BM_RoundTrip_CommThreads/99999/real_time", "BM_RoundTrip_CommThreads/16384/real_time"),
     ("BM_RoundTrip_BareHops/99999/real_time", "BM_RoundTrip_BareHops/16384/real_time"), 2.0),
]


def stripped_copy(args, name, tree):
    """bin/ and lib/ of the tree's build without debug sections, for valgrind."""
    copy = os.path.join(args.out, "callgrind-" + name)
    build = os.path.join(tree, "build")
    for folder in ("bin", "lib"):
        os.makedirs(os.path.join(copy, folder), exist_ok=True)
    for entry in os.listdir(os.path.join(build, "lib")):
        source = os.path.join(build, "lib", entry)
        target = os.path.join(copy, "lib", entry)
        if os.path.islink(source) or not entry.endswith(".so") and ".so." not in entry:
            continue
        subprocess.run(["objcopy", "--strip-debug", source, target], check=True)
    for program in sorted({p for p, _ in INSTRUCTION_ROWS}):
        source = os.path.join(build, "bin", program)
        if os.access(source, os.X_OK):
            subprocess.run(["objcopy", "--strip-debug", source, os.path.join(copy, "bin", program)], check=True)
    return copy


# Iterations at least in the counted window a row's figure is read from: a window of one
# iteration under valgrind counts what is made once (a thread's start, a first connection)
# as that one request's work. A row with fewer runs again, its time raised to give them.
FEW_ITERATIONS = 5
# Rows that count each iteration's timed part as a window of its own (Span): read from their
# first window, as before. Their windows after the first read some 100M instructions more
# (the first event: 134.7M, then 231.5M and 247.4-248.3M each over 31 more), while the same
# iterations take less CPU time outside valgrind (one core: 32.6 ms the first, 20.2 ms
# later): they count work that is not the timed part's, which is not settled.
SPAN_ROWS = {"FirstEventAfterStart/1000/manual_time", "FirstEventToCommit/1000/manual_time"}


def instructions_of(args, name, tree, copy, program, row):
    """Instructions a request of one row, or None (the failure named): run again, for longer,
    until the run the library reports counted at least FEW_ITERATIONS iterations (not the
    rows of SPAN_ROWS)."""
    min_time = 0.2
    for _ in range(4):
        count, failure, counted = instructions_run(args, name, tree, copy, program, row, min_time)
        if failure or counted >= FEW_ITERATIONS:
            return count, failure
        min_time = min(60.0, min_time * 1.5 * FEW_ITERATIONS / max(counted, 1))
    return None, "%s %s (%s): fewer than %d iterations counted at --benchmark_min_time=%.1f" % (
        program, row, name, FEW_ITERATIONS, min_time)


def instructions_run(args, name, tree, copy, program, row, min_time):
    """One run under callgrind: (instructions a request, failure, iterations counted)."""
    stem = os.path.join(args.out, "callgrind-%s-%s-%s" % (name, program, re.sub(r"[^A-Za-z0-9]+", "_", row)))
    for old in [f for f in os.listdir(args.out) if f.startswith(os.path.basename(stem) + ".out")]:
        os.remove(os.path.join(args.out, old))
    exe = os.path.join(copy, "bin", program)
    if not os.access(exe, os.X_OK):
        return None, "%s not built in %s" % (program, name), 0
    env = dict(os.environ)
    env["LD_LIBRARY_PATH"] = os.path.join(copy, "lib") + ":" + os.path.join(tree, "build", "lib")
    env["BENCH_ITERATIONS_FILE"] = stem + ".iterations"
    if os.path.exists(stem + ".iterations"):
        os.remove(stem + ".iterations")
    name_filter = "^%s$" % re.escape(row)
    # On one core: valgrind runs one thread at a time, and a thread that looks for a packet
    # before it sleeps would count its look's spinning as work; on one CPU the framework's
    # threads and the floors' workers do not look.
    command = ["taskset", "-c", args.one_core, "valgrind", "--tool=callgrind", "--callgrind-out-file=" + stem + ".out",
               exe, "--benchmark_filter=" + name_filter, "--benchmark_min_time=%g" % min_time]
    with open(stem + ".log", "w") as log:
        done = subprocess.run(command, stdout=log, stderr=subprocess.STDOUT, env=env, timeout=args.timeout)
    if done.returncode != 0:
        return None, "%s %s (%s) ended with %d under callgrind (see %s.log)" % (program, row, name, done.returncode,
                                                                               stem), 0
    # The parts in the order dumped (callgrind numbers them .out.1, .out.2, ...); the last
    # window is the run the library reports, after its calibration runs.
    windows = []
    parts = [f for f in os.listdir(args.out) if f.startswith(os.path.basename(stem) + ".out.")]
    for part in sorted(parts, key=lambda f: int(f.rsplit(".", 1)[1]) if f.rsplit(".", 1)[1].isdigit() else 0):
        text = open(os.path.join(args.out, part)).read()
        if "bench-window" not in text.split("\nevents:", 1)[0]:
            continue
        m = re.search(r"^(?:summary|totals): ([0-9]+)", text, re.M)
        windows.append(int(m.group(1)) if m else 0)
    try:
        runs = [int(line) for line in open(stem + ".iterations").read().split()]
    except (OSError, ValueError):
        runs = []
    if not runs or len(runs) != len(windows):
        return None, "%s %s (%s): no counted loop (is BENCH_COUNTED_LOOP before its loop?)" % (program, row, name), 0
    total, iterations = windows[-1], runs[-1]
    if iterations <= 0 or total <= 0:
        return None, "%s %s (%s): nothing counted" % (program, row, name), 0
    counted = FEW_ITERATIONS if row in SPAN_ROWS else iterations
    return total / iterations, None, counted


def sitting_instructions(args, trees):
    failures = []
    copies = {name: stripped_copy(args, name, trees[name]) for name in ("new", "old")}
    counts = {"new": {}, "old": {}}
    print("instructions a request (callgrind), new / old:")
    for program, row in INSTRUCTION_ROWS:
        for name in ("new", "old"):
            count, failure = instructions_of(args, name, trees[name], copies[name], program, row)
            if failure:
                failures.append(failure)
            else:
                counts[name][row] = count
        new, old = counts["new"].get(row), counts["old"].get(row)
        print("  %s %s: new %s, old %s%s" % (program, row, "%.0f" % new if new else "-", "%.0f" % old if old else "-",
                                             ", new / old %.3f" % (new / old) if new and old else ""), flush=True)
    print("goals in instructions (side / floor):")
    for side, base, goal in INSTRUCTION_RATIOS:
        for name in ("new", "old"):
            a, b = counts[name].get(side), counts[name].get(base)
            if not a or not b:
                continue
            verdict = "" if goal is None else " (goal <= %.2f: %s)" % (goal, "held" if a / b <= goal else "missed")
            print("  %s: %s %.0f / %s %.0f = %.3f%s" % (name, side, a, base, b, a / b, verdict))
    for (side_to, side_from), (base_to, base_from), goal in INSTRUCTION_SLOPES:
        for name in ("new", "old"):
            values = [counts[name].get(r) for r in (side_to, side_from, base_to, base_from)]
            if not all(values) or values[2] == values[3]:
                continue
            quotient = (values[0] - values[1]) / (values[2] - values[3])
            print("  %s: slope %s - %s over %s - %s: %.0f / %.0f = %.3f (goal <= %.2f: %s)" % (
                name, side_to, side_from, base_to, base_from, values[0] - values[1], values[2] - values[3], quotient,
                goal, "held" if quotient <= goal else "missed"))
    return failures


# A program the bench source does not build against a tree: its rows are left out there.
NOT_BUILT = "not built from the bench source"

RATIO_LINE = re.compile(r"^  (.*) = (-?[0-9.]+|nan|inf)(?: \(goal <= ([0-9.]+): (held|missed) by [0-9.]+ %\))?$")
NUMBER = re.compile(r"(?<=\s)-?[0-9]+\.[0-9]+(?=[\s)])")


def machine_note():
    load = open("/proc/loadavg").read().split()[:3]
    # One snapshot of top: what ran at that moment, not since each process started.
    lines = subprocess.run(["top", "-b", "-n", "1", "-o", "%CPU", "-w", "200"], capture_output=True,
                           text=True).stdout.splitlines()
    start = next((i + 1 for i, l in enumerate(lines) if l.lstrip().startswith("PID")), len(lines))
    busiest = []
    for line in lines[start:start + 8]:
        fields = line.split()
        if len(fields) >= 12 and fields[8] != "0.0":
            busiest.append("%s %s%%" % (fields[11], fields[8]))
    return "load average %s; busiest: %s" % (" ".join(load), ", ".join(busiest) or "none")


def bench_targets(build):
    """The bench programs a configured build makes, as its build file names them."""
    done = subprocess.run(["ninja", "-C", build, "-t", "targets", "all"], capture_output=True, text=True)
    names = set()
    for line in done.stdout.splitlines():
        m = re.match(r"^bin/([A-Za-z0-9_]+Bench): ", line)
        if m:
            names.add(m.group(1))
    return sorted(names)


def same_folder(a, b):
    done = subprocess.run(["diff", "-rq", a, b], capture_output=True, text=True)
    return done.returncode == 0


def git(tree, *command):
    done = subprocess.run(["git", "-C", tree] + list(command), capture_output=True, text=True)
    if done.returncode != 0:
        sys.exit("git %s in %s: %s" % (" ".join(command), tree, done.stderr.strip()))
    return done.stdout.strip()


def with_bench_source(args, name, tree, source):
    """The folder whose build/bin holds the bench programs of source built against tree, and the
    programs that did not build there. tree itself when its Bench/ is the source's."""
    if same_folder(os.path.join(tree, "Bench"), os.path.join(source, "Bench")):
        build = os.path.join(tree, "build")
        return tree, [p for p in bench_targets(build) if not os.access(os.path.join(build, "bin", p), os.X_OK)]
    # The tree's state as it stands, uncommitted changes included (not its untracked files).
    state = git(tree, "stash", "create") or git(tree, "rev-parse", "HEAD")
    copy = os.path.join(args.out, "with-bench-source", name)
    stamp = os.path.join(copy, ".bench-sitting-state")
    if os.path.isdir(copy) and (not os.path.exists(stamp) or open(stamp).read().strip() != state):
        subprocess.run(["git", "-C", tree, "worktree", "remove", "--force", copy], capture_output=True)
        shutil.rmtree(copy, ignore_errors=True)
    if not os.path.isdir(copy):
        os.makedirs(os.path.dirname(copy), exist_ok=True)
        git(tree, "worktree", "add", "--detach", copy, state)
        with open(stamp, "w") as f:
            f.write(state + "\n")
    shutil.rmtree(os.path.join(copy, "Bench"))
    shutil.copytree(os.path.join(source, "Bench"), os.path.join(copy, "Bench"))
    # A stand-in's source the bench programs name (a scripted host's journal, say) that the tree
    # does not have yet comes with the bench source: it is the bench's, not the framework's.
    named = re.findall(r"\$\{PROJECT_SOURCE_DIR\}/(\S+?\.cpp)", open(os.path.join(source, "Bench", "CMakeLists.txt")).read())
    for path in named:
        for part in (path, path[:-4] + ".h"):
            if not os.path.exists(os.path.join(copy, part)) and os.path.exists(os.path.join(source, part)):
                shutil.copy2(os.path.join(source, part), os.path.join(copy, part))
                print("%s: %s taken from the bench source" % (name, part), flush=True)
    print("%s: the bench source of %s against %s (%s), built in %s" % (name, source, tree, state[:8], copy), flush=True)
    build = os.path.join(copy, "build")
    configure = ["cmake", "-S", copy, "-B", build, "-G", "Ninja", "-DCMAKE_BUILD_TYPE=RelWithDebInfo",
                 "-DLANE_CI_BUILD=OFF"]
    if shutil.which("ccache"):
        configure += ["-DCMAKE_CXX_COMPILER_LAUNCHER=ccache", "-DCMAKE_C_COMPILER_LAUNCHER=ccache"]
    log = open(os.path.join(args.out, "with-bench-source-%s.log" % name), "w")
    if subprocess.run(args.build_with + configure, stdout=log, stderr=subprocess.STDOUT).returncode != 0:
        sys.exit("%s: the bench source does not configure against %s (see %s)" % (name, tree, log.name))
    programs = bench_targets(build)
    if not programs:
        sys.exit("%s: the build in %s names no bench program (see %s)" % (name, build, log.name))
    # A program left from an earlier build of the copy would pass for this source's.
    for p in programs:
        if os.path.exists(os.path.join(build, "bin", p)):
            os.remove(os.path.join(build, "bin", p))
    # -k 0: every program that can be built is, whatever the others do.
    subprocess.run(args.build_with + ["ninja", "-C", build, "-k", "0", "-j", str(args.build_jobs)] + programs,
                   stdout=log, stderr=subprocess.STDOUT)
    missing = [p for p in programs if not os.access(os.path.join(build, "bin", p), os.X_OK)]
    return copy, missing


def run_program(tree, program, args, cores, out_base, timeout):
    """Runs one bench program of a tree pinned to cores; its ratio lines and JSON medians."""
    binary = os.path.join(tree, "build", "bin", program)
    json_path = out_base + ".json"
    if not os.access(binary, os.X_OK):
        return NOT_BUILT, {}, {}, 0.0
    command = ["taskset", "-c", cores, binary, "--benchmark_repetitions=%d" % args.reps,
               "--benchmark_enable_random_interleaving=true", "--benchmark_report_aggregates_only=true",
               "--benchmark_out=" + json_path, "--benchmark_out_format=json"] + args.filter_args
    started = time.time()
    try:
        done = subprocess.run(command, capture_output=True, text=True, timeout=timeout,
                              cwd=os.path.dirname(out_base))
        status = done.returncode
        output = done.stdout + done.stderr
    except subprocess.TimeoutExpired as e:
        status = "timed out after %d s" % timeout
        output = (e.stdout or b"").decode(errors="replace") + (e.stderr or b"").decode(errors="replace")
    with open(out_base + ".txt", "w") as log:
        log.write(" ".join(command) + "\n" + output)
    ratios = {}
    for line in output.splitlines():
        m = RATIO_LINE.match(line)
        if m:
            key = re.sub(r"\s+", " ", NUMBER.sub("", m.group(1))).strip()
            ratios[key] = (float(m.group(2)), float(m.group(3)) if m.group(3) else None, line.strip())
    return status, ratios, read_medians(json_path), time.time() - started


def read_medians(path):
    """Row name -> {"": real time in ns, counter: value} from the medians of a JSON run."""
    scale = {"ns": 1.0, "us": 1e3, "ms": 1e6, "s": 1e9}
    try:
        data = json.load(open(path))
    except (OSError, ValueError):
        return {}
    rows = {}
    for b in data.get("benchmarks", []):
        if b.get("run_type") != "aggregate" or b.get("aggregate_name") != "median" or b.get("error_occurred"):
            continue
        name = b.get("run_name", b["name"])
        values = {"": b["real_time"] * scale.get(b.get("time_unit", "ns"), 1.0)}
        for k, v in b.items():
            if isinstance(v, (int, float)) and k not in ("real_time", "cpu_time", "iterations", "repetitions",
                                                          "repetition_index", "threads", "family_index",
                                                          "per_family_instance_index"):
                values[k] = float(v)
        rows[name] = values
    return rows


def trees_in_order(round_no):
    return ["old", "new"] if round_no % 2 == 1 else ["new", "old"]


def fmt(x):
    return "-" if x is None else ("%.2f" % x)


def sitting_table(args, trees):
    failures = []
    ratio_rounds = {}    # (tree, key) -> [quotient per round]
    goals = {}           # key -> goal
    row_rounds = {}      # (program, row, counter) -> [new/old per round]
    for r in range(1, args.rounds + 1):
        print("round %d: %s" % (r, machine_note()), flush=True)
        medians = {"old": {}, "new": {}}
        for key, program, flt, where in TABLE_RUNS:
            cores = args.cores if where == "cores" else args.one_core
            for tree in trees_in_order(r):
                args.filter_args = ["--benchmark_filter=" + flt]
                base = os.path.join(args.out, "r%d-%s-%s" % (r, tree, key.replace(" ", "-").replace(",", "")))
                status, ratios, rows, seconds = run_program(trees[tree], program, args, cores, base, args.timeout)
                if status == NOT_BUILT:
                    print("  %s %-22s %s" % (tree, key, NOT_BUILT), flush=True)
                    continue
                if status != 0:
                    failures.append("round %d %s %s (%s): exit %s" % (r, tree, program, key, status))
                for k, (q, goal, _) in ratios.items():
                    full = "[%s] %s" % (key, k)
                    ratio_rounds.setdefault((tree, full), [None] * args.rounds)[r - 1] = q
                    if goal is not None:
                        goals[full] = goal
                medians[tree].setdefault(program, {}).update(rows)
                print("  %s %-22s %5.0f s  exit %s" % (tree, key, seconds, status), flush=True)
        for program, row, counter in TABLE_ROWS:
            new = medians["new"].get(program, {}).get(row, {}).get(counter)
            old = medians["old"].get(program, {}).get(row, {}).get(counter)
            if new is not None and old:
                row_rounds.setdefault((program, row, counter), [None] * args.rounds)[r - 1] = new / old
    print("\nafter the sitting: %s\n" % machine_note())
    print("ratios of each tree, per round (a goal counts when it holds in most rounds):")
    for (tree, key) in sorted(ratio_rounds, key=lambda k: (k[1], k[0])):
        values = ratio_rounds[(tree, key)]
        done = [v for v in values if v is not None]
        line = "  %-3s %s: %s" % (tree, key, " ".join(fmt(v) for v in values))
        if done:
            line += "  median %.2f" % statistics.median(done)
        if key in goals and done and goal_read_here(key):
            held = sum(1 for v in done if v <= goals[key])
            line += "  goal <= %.2f held in %d of %d" % (goals[key], held, len(done))
        elif key in goals and done:
            line += "  (beside: the goal is read against the other floor here)"
        print(line)
    print("\nthe table's rows, new / old per round:")
    for (program, row, counter), values in row_rounds.items():
        done = [v for v in values if v is not None]
        print("  %s %s %s: %s  median %.2f" % (program, row, counter or "time", " ".join(fmt(v) for v in values),
                                               statistics.median(done)))
    return failures


def bench_programs(tree):
    folder = os.path.join(tree, "build", "bin")
    return sorted(p for p in os.listdir(folder) if p.endswith("Bench") and os.access(os.path.join(folder, p), os.X_OK))


def compare_rows(args, trees, runs, label):
    """runs: [(program, filter or None)]; new / old of every row, per round."""
    failures = []
    ratios = {}
    for r in range(1, args.rounds + 1):
        print("round %d: %s" % (r, machine_note()), flush=True)
        for program, flt in runs:
            medians = {}
            for tree in trees_in_order(r):
                args.filter_args = ["--benchmark_filter=" + flt] if flt else []
                safe = re.sub(r"[^A-Za-z0-9]+", "-", (program + "-" + (flt or "all")))[:80]
                base = os.path.join(args.out, "%s-r%d-%s-%s" % (label, r, tree, safe))
                status, _, rows, seconds = run_program(trees[tree], program, args, args.cores, base, args.timeout)
                if status == NOT_BUILT:
                    print("  %s %-28s %s" % (tree, program, NOT_BUILT), flush=True)
                    continue
                if status != 0:
                    failures.append("round %d %s %s: exit %s" % (r, tree, program, status))
                medians[tree] = rows
                print("  %s %-28s %5.0f s  exit %s  %d rows" % (tree, program, seconds, status, len(rows)), flush=True)
            for row in sorted(set(medians.get("new", {})) & set(medians.get("old", {}))):
                old = medians["old"][row][""]
                if old > 0:
                    ratios.setdefault((program, row), [None] * args.rounds)[r - 1] = medians["new"][row][""] / old
    print("\nafter the sitting: %s\n" % machine_note())
    print("every row, new / old per round (time per iteration):")
    slower = []
    for (program, row), values in sorted(ratios.items()):
        done = [v for v in values if v is not None]
        above = sum(1 for v in done if v > args.limit)
        mark = ""
        if above * 2 > len(done):
            mark = "  <- above %.2f in %d of %d" % (args.limit, above, len(done))
            slower.append("%s:^%s(/|$)" % (program, re.escape(re.sub(r"/(real|manual)_time$", "", row))))
        print("  %s %s: %s  median %.2f%s" % (program, row, " ".join(fmt(v) for v in values),
                                            statistics.median(done), mark))
    print("\nrows above %.2f in most rounds: %d" % (args.limit, len(slower)))
    for s in slower:
        print("  " + s)
    return failures


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--old", required=True, help="the old tree (its build/bin)")
    parser.add_argument("--new", required=True, help="the new tree (its build/bin)")
    parser.add_argument("--rounds", type=int, default=5)
    parser.add_argument("--reps", type=int, default=5, help="--benchmark_repetitions of each run")
    parser.add_argument("--cores", default="9-12", help="the cores every run is pinned to")
    parser.add_argument("--one-core", default="12", help="the core of the table's one-core runs")
    parser.add_argument("--limit", type=float, default=1.10, help="new / old above which a row is rechecked")
    parser.add_argument("--timeout", type=int, default=1800, help="seconds a program may run")
    parser.add_argument("--out", default="bench-sitting", help="the folder of the logs")
    parser.add_argument("--bench", help="the tree whose Bench/ every program is built from (the new tree's)")
    parser.add_argument("--build-with", default="", help="a command the builds of the bench source run under "
                        "(one that holds a build slot, say)")
    parser.add_argument("--build-jobs", type=int, default=3, help="compile jobs of those builds")
    parser.add_argument("what", choices=["table", "rows", "recheck", "build", "instructions"])
    parser.add_argument("items", nargs="*", help="rows: programs; recheck: PROGRAM:REGEX")
    args = parser.parse_args()
    trees = {"old": os.path.abspath(args.old), "new": os.path.abspath(args.new)}
    source = os.path.abspath(args.bench or args.new)
    args.build_with = args.build_with.split()
    os.makedirs(args.out, exist_ok=True)
    args.out = os.path.abspath(args.out)
    if shutil.which("taskset") is None:
        sys.exit("taskset is needed to pin the runs")
    cannot = []
    for name in ("old", "new"):
        trees[name], missing = with_bench_source(args, name, trees[name], source)
        if not os.path.isdir(os.path.join(trees[name], "build", "bin")):
            sys.exit("no build/bin in %s: build it first" % trees[name])
        cannot += ["%s (%s)" % (p, name) for p in missing]
    print("old %s, new %s, bench source %s; %d rounds, %d repetitions, cores %s (one core %s)" %
          (trees["old"], trees["new"], source, args.rounds, args.reps, args.cores, args.one_core))
    if cannot:
        print("not built from the bench source, so their rows are left out there: " + ", ".join(cannot))
    if args.what == "build":
        failures = []
    elif args.what == "table":
        failures = sitting_table(args, trees)
    elif args.what == "instructions":
        failures = sitting_instructions(args, trees)
    elif args.what == "rows":
        programs = args.items or [p for p in bench_programs(trees["new"]) if p in bench_programs(trees["old"])]
        failures = compare_rows(args, trees, [(p, None) for p in programs], "rows")
    else:
        runs = [tuple(item.split(":", 1)) for item in args.items]
        if not runs or any(len(run) != 2 for run in runs):
            sys.exit("recheck takes PROGRAM:REGEX items")
        failures = compare_rows(args, trees, runs, "recheck")
    if cannot:
        print("rows the sitting could not run from the bench source: those of " + ", ".join(cannot))
    for failure in failures:
        print("FAILED " + failure, file=sys.stderr)
    if failures:
        sys.exit("bench sitting: %d run(s) failed (logs in %s)" % (len(failures), args.out))
    print("bench sitting: done (logs in %s)" % args.out)


if __name__ == "__main__":
    main()
