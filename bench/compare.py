#!/usr/bin/env python3
"""Runs every benchmark that has a budget for two builds in turn and prints each ratio beside its budget.

    python3 bench/compare.py [-n ROUNDS] [-o DIR] [--only REGEX] A B

A and B are folders holding the benchmark programs of two builds (a build's build/bench, or the
programs copied out of it); nothing is built. Each round runs every benchmark once from each
build, the two builds taking turns to go first from one round to the next, so both meet the
machine alike. The PostgreSQL runs use the server of ORV_TEST_PG_HOST (ORV_TEST_PG_USER,
ORV_TEST_PG_PASSWORD), as the benchmarks do; without it they are left out, and the table says so.
Each run's whole output is kept in DIR (default: a new folder under /tmp). The table gives every
round's ratio of both builds, marked "!" over its budget, with the disk's flush latency the runs
measured at their start and the load average (one minute) as they started.
"""
import argparse
import os
import re
import subprocess
import sys
import tempfile
import time

# What runs, in the order it runs: (program, arguments, on PostgreSQL).
RUNS = [
    ("bench_receipts", ["2000"], False),
    ("bench_receipts", ["pg", "2000"], True),
    ("bench_receipts", ["pg", "growth"], True),
    ("bench_posting", [], False),
    ("bench_posting", ["pg"], True),
    ("bench_sales", [], False),
    ("bench_sales", ["pg"], True),
    ("bench_stocktaking", [], False),
    ("bench_stocktaking", ["pg"], True),
    ("bench_goodslist", [], False),
    ("bench_goodslist", ["pg"], True),
    ("bench_purchaselists", [], False),
    ("bench_purchaselists", ["pg"], True),
    ("bench_ledgers", [], False),
    ("bench_ledgers", ["pg"], True),
    ("bench_dataset", [], False),
    ("bench_dataset", ["pg"], True),
    ("bench_report", [], False),
]

# The figures each program prints with its budget: a pattern with the groups ratio and budget
# (and label, where one program prints several of a kind), and the figure's name.
N = r"(?P<ratio>\d+\.\d+)"
B = r"(?P<budget>\d+(?:\.\d+)?)"
FIGURES = {
    "bench_receipts": [
        (rf"posting / floor {N} .*budget <= {B}", "receipt posting"),
        (rf"reversal / floor {N} .*budget <= {B}", "red-ink reversal"),
        (rf"growth from 10,000 to 1,000,000 voucher lines: {N} x \(goal <= {B}\)", "receipt posting, 1M lines / 10k"),
    ],
    "bench_posting": [
        (rf"ledger (?P<label>10k|1M)\s*: .*services / floor {N} .*budget <= {B}", "posting at {label} lines"),
        (rf"1M ledger against 10k: services {N}, .*goal <= {B}", "posting, 1M lines / 10k"),
    ],
    "bench_sales": [(rf"save / floor {N} .*goal <= {B}", "sales bill save")],
    "bench_stocktaking": [(rf"posting / floor {N} .*goal <= {B}", "stock taking posting")],
    "bench_goodslist": [
        (rf"open to first screen: .*list / floor {N} \(goal <= {B}\)", "goods list, open"),
        (rf"one keystroke of search: .*list / floor {N} \(goal <= {B}\)", "goods list, keystroke"),
    ],
    "bench_purchaselists": [
        (rf"open to first screen: .*list / floor {N} \(goal <= {B}[;)]", "receipt list, open"),
        (rf"one search keystroke: .*list / floor {N} \(goal <= {B}[;)]", "receipt list, keystroke"),
        (rf"move to the next row: .*list / floor {N} \(goal <= {B}\)", "receipt list, row move"),
    ],
    "bench_ledgers": [(rf"^\s+(?P<label>\S.*?)\s+floor .*window / floor {N} \(goal <= {B}\)", "{label}")],
    "bench_dataset": [(rf"walk \d+ rows(?P<label>(?: \(bound condition\))?): .*ratio {N} \(goal <= {B}\)",
                       "dataset walk{label}")],
    "bench_report": [(rf"PDF writing / floor: {N} \(goal <= {B}\)", "PDF writing")],
}
FLUSH = re.compile(r"disk flush latency (\d+\.\d+) ms")


def figures(program, output):
    """{figure name: (ratio, budget)} of one run's output."""
    found = {}
    for line in output.splitlines():
        for pattern, name in FIGURES[program]:
            m = re.search(pattern, line)
            if m:
                label = (m.groupdict().get("label") or "").rstrip(":")
                found[name.format(label=label)] = (float(m["ratio"]), float(m["budget"]))
    return found


def run(folder, program, args, log):
    env = dict(os.environ, QT_QPA_PLATFORM=os.environ.get("QT_QPA_PLATFORM", "offscreen"))
    load = os.getloadavg()[0]
    started = time.monotonic()
    with open(log, "w") as out:
        rc = subprocess.run([os.path.join(folder, program)] + args, stdout=out, stderr=subprocess.STDOUT,
                            env=env, cwd=folder).returncode
    text = open(log, encoding="utf-8", errors="replace").read()
    flush = FLUSH.search(text)
    return {
        "rc": rc,
        "seconds": time.monotonic() - started,
        "figures": figures(program, text),
        "flush": float(flush[1]) if flush else None,
        "load": load,
    }


def main():
    p = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    p.add_argument("a", help="folder of build A's benchmark programs")
    p.add_argument("b", help="folder of build B's benchmark programs")
    p.add_argument("-n", "--rounds", type=int, default=6)
    p.add_argument("-o", "--out", help="folder for the runs' output")
    p.add_argument("--only", help="only the runs whose command line matches this regular expression")
    o = p.parse_args()
    builds = {"A": os.path.abspath(o.a), "B": os.path.abspath(o.b)}
    for name, folder in builds.items():
        if not os.path.isdir(folder):
            sys.exit(f"{name}: no folder {folder}")
    pg = bool(os.environ.get("ORV_TEST_PG_HOST"))
    runs = [r for r in RUNS if (pg or not r[2]) and (not o.only or re.search(o.only, " ".join([r[0]] + r[1])))]
    missing = [f"{n} in {b}" for n, _, _ in runs for b in builds.values() if not os.access(os.path.join(b, n), os.X_OK)]
    if missing:
        sys.exit("no benchmark program " + ", ".join(sorted(set(missing))) +
                 " (ORV_TARGETS=\"...\" bash scripts/build.sh builds them)")
    out = o.out or tempfile.mkdtemp(prefix="orv-bench-compare.")
    os.makedirs(out, exist_ok=True)
    print(f"A: {builds['A']}\nB: {builds['B']}\n{o.rounds} rounds; each run's output in {out}")
    if not pg:
        print("ORV_TEST_PG_HOST is not set: the PostgreSQL runs are left out")
    sys.stdout.flush()

    # results[(command, figure)][build] = list of (ratio, flush) by round; budgets by (command, figure)
    results, budgets, order = {}, {}, []
    failures = []
    for rnd in range(1, o.rounds + 1):
        turn = ["A", "B"] if rnd % 2 else ["B", "A"]
        for program, args, _ in runs:
            command = " ".join([program] + args)
            for build in turn:
                log = os.path.join(out, f"r{rnd}-{build}-{command.replace(' ', '_')}.log")
                r = run(builds[build], program, args, log)
                if r["rc"] != 0 or not r["figures"]:
                    failures.append(f"round {rnd}, {build}: {command} exited {r['rc']} ({log})")
                for fig, (ratio, budget) in r["figures"].items():
                    key = (command, fig)
                    if key not in budgets:
                        order.append(key)
                    budgets[key] = budget
                    results.setdefault(key, {"A": [], "B": []})[build].append((ratio, r["flush"], r["load"]))
                print(f"round {rnd} {build} {command}: " +
                      ", ".join(f"{f} {v[0]:.2f}" for f, v in r["figures"].items()) +
                      f" (flush {r['flush']} ms, load {r['load']:.1f}, {r['seconds']:.0f} s)", flush=True)

    def cell(values, budget):
        return " ".join(f"{v:.2f}{'!' if v > budget else ' '}" for v, _, _ in values)

    def spread(values, at, digits):
        f = [v[at] for v in values if v[at] is not None]
        return f"{min(f):.{digits}f}-{max(f):.{digits}f}" if f else "-"

    print()
    print("| run | figure | budget | A by round | B by round | A over | B over | flush, ms | load |")
    print("|---|---|---|---|---|---|---|---|---|")
    for key in order:
        command, fig = key
        budget = budgets[key]
        a, b = results[key]["A"], results[key]["B"]
        over = lambda v: sum(1 for x, _, _ in v if x > budget)
        print(f"| {command} | {fig} | {budget:g} | {cell(a, budget)} | {cell(b, budget)} | {over(a)}/{len(a)} | "
              f"{over(b)}/{len(b)} | {spread(a + b, 1, 2)} | {spread(a + b, 2, 1)} |")
    for f in failures:
        print("failed:", f)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
