#!/usr/bin/env python3
"""Where the first event's load runs, round by round: a plain loop timed on each core of
--cores, then StateEngineBench's first event and its floors on those cores with
BENCH_THREAD_SAMPLES (each iteration's threads: the CPU each last ran on, its CPU time, its
migrations, switches and page faults), the loops again, and the same on --one-core (the two
alternate which goes first). For each run it prints, per row, the median wall and process
CPU time an iteration and, for the row's busiest thread (the client's load thread; the
floor's own thread), its median CPU time and page faults, that time on each CPU it was found
on, and on the caller's CPU against another; then the bench's own ratio lines.

  scripts/first-event-placement.py --tree TREE [--rounds N] [--cores 0-3] [--one-core 3]"""

import argparse
import os
import re
import statistics
import subprocess
import sys

FILTER = "FirstEvent(AfterStart|ToCommit|FloorPlan|FloorPlanOnThread|FloorSqliteC|FloorSqliteCOnThread)/1000"
LOOP = "import time\nt = time.perf_counter()\nx = 0\nfor i in range(2000000):\n    x += i\nprint(time.perf_counter() - t)"
SAMPLE = re.compile(r"^(\S+) wall_ms=([0-9.]+) cpu_ms=([0-9.]+) caller_cpu=(-?\d+)(.*)$")
THREAD = re.compile(r"\[tid=(\d+) cpu=(-?\d+) run_ms=([0-9.]+) migrations=(-?\d+) switches=(-?\d+)/(-?\d+) faults=(-?\d+) started=([01])\]")


def cpus_of(text):
    cpus = []
    for part in text.split(","):
        low, _, high = part.partition("-")
        cpus += range(int(low), int(high or low) + 1)
    return cpus


def loops(cpus):
    """Milliseconds of the plain loop on each CPU, one after the other."""
    times = {}
    for cpu in cpus:
        done = subprocess.run(["taskset", "-c", str(cpu), sys.executable, "-c", LOOP], capture_output=True, text=True,
                              check=True)
        times[cpu] = float(done.stdout) * 1e3
    return times


def run(tree, cores, out, reps):
    if os.path.exists(out):
        os.remove(out)
    env = dict(os.environ, BENCH_THREAD_SAMPLES=out)
    command = ["taskset", "-c", cores, os.path.join(tree, "build", "bin", "StateEngineBench"),
               "--benchmark_filter=" + FILTER, "--benchmark_repetitions=%d" % reps,
               "--benchmark_enable_random_interleaving=true", "--benchmark_report_aggregates_only=true"]
    done = subprocess.run(command, capture_output=True, text=True, env=env)
    if done.returncode != 0:
        sys.exit("StateEngineBench on %s ended with %d:\n%s" % (cores, done.returncode, done.stdout[-3000:]))
    rows = {}
    for line in open(out):
        m = SAMPLE.match(line.strip())
        if not m:
            continue
        threads = [(int(c), float(r), int(g), int(v), int(i), int(f), n == "1")
                   for _, c, r, g, v, i, f, n in THREAD.findall(m.group(5))]
        rows.setdefault(m.group(1), []).append((float(m.group(2)), float(m.group(3)), threads, int(m.group(4))))
    ratios = [line.strip() for line in done.stdout.splitlines() if re.match(r"^  FirstEvent\S+ .* / .* = ", line)]
    return rows, ratios


def report(label, rows, ratios, before, after):
    print("  %s: loops before %s; after %s" % (label, " ".join("%d:%.0f" % kv for kv in sorted(before.items())),
                                               " ".join("%d:%.0f" % kv for kv in sorted(after.items()))))
    for row in sorted(rows):
        samples = rows[row]
        busiest = [s[2][0] for s in samples if s[2]]
        per_cpu = {}
        beside = {True: [], False: []}
        for s in samples:
            if s[2]:
                per_cpu.setdefault(s[2][0][0], []).append(s[2][0][1])
                beside[s[2][0][0] == s[3]].append(s[2][0][1])
        migrations = sum(1 for t in busiest if t[2] > 1)
        print("    %-36s wall %6.2f  cpu %6.2f  thread %6.2f ms %5.0f faults  by cpu %s; on the caller's cpu %s, "
              "on another %s%s" % (
            row, statistics.median(s[0] for s in samples), statistics.median(s[1] for s in samples),
            statistics.median(t[1] for t in busiest) if busiest else 0,
            statistics.median(t[5] for t in busiest) if busiest else 0,
            " ".join("%d:%.1f(%d)" % (c, statistics.median(v), len(v)) for c, v in sorted(per_cpu.items())),
            *["%.1f(%d)" % (statistics.median(beside[k]), len(beside[k])) if beside[k] else "-" for k in (True, False)],
            "  (moved in %d of %d)" % (migrations, len(busiest)) if migrations else ""))
    for line in ratios:
        print("    " + line)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--tree", required=True, help="the tree whose build/bin/StateEngineBench runs")
    parser.add_argument("--rounds", type=int, default=5)
    parser.add_argument("--reps", type=int, default=3)
    parser.add_argument("--cores", default="0-3")
    parser.add_argument("--one-core", default="3")
    parser.add_argument("--out", default="first-event-placement")
    args = parser.parse_args()
    os.makedirs(args.out, exist_ok=True)
    cpus = cpus_of(args.cores)
    for r in range(1, args.rounds + 1):
        print("round %d (load average %s)" % (r, " ".join(open("/proc/loadavg").read().split()[:3])), flush=True)
        order = [args.cores, args.one_core] if r % 2 == 1 else [args.one_core, args.cores]
        for cores in order:
            before = loops(cpus)
            rows, ratios = run(args.tree, cores, os.path.join(args.out, "r%d-%s.txt" % (r, cores)), args.reps)
            after = loops(cpus)
            report("cores " + cores, rows, ratios, before, after)
            sys.stdout.flush()


if __name__ == "__main__":
    main()
