#!/usr/bin/env python3
"""Compares builds with benchmark runs that take turns, one run per process.

  tools/bench-turns.py step ROUNDS STEPS ENEMIES NAME=BENCH_SIM_STEP ...
  tools/bench-turns.py draw ROUNDS FILTER NAME=BENCH_FRAME_DRAW ...

Each round runs every build once, in the order given, pinned to one core (CORE, default 13) at
real-time priority, with the step (or frame) times logged. The runs are seeded, so every run of a
build times the same steps (frames); on a shared machine most of a single run's slowest ones are
ones the machine slowed. Per build it prints the percentiles of each step's (frame's) fastest run,
and of the single runs (minimum / median over the rounds). Taking turns run by run gives every
build the same share of the machine's quiet and busy spells.
"""
import os
import statistics
import subprocess
import sys
import tempfile


def pct(values, p):
    v = sorted(values)
    return v[min(len(v) - 1, int(p * (len(v) - 1)))]


def run(cmd, env):
    subprocess.run(["chrt", "-f", "10", "taskset", "-c", os.environ.get("CORE", "13")] + cmd, env=env,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True)


def main(argv):
    if len(argv) < 4 or argv[0] not in ("step", "draw"):
        sys.exit(__doc__)
    kind, rounds = argv[0], int(argv[1])
    if kind == "step":
        steps, enemies, builds = argv[2], argv[3], argv[4:]
        hi, unit = 0.99, "us"
    else:
        bench_filter, builds = argv[2], argv[3:]
        hi, unit = 0.95, "ms"
    builds = [b.split("=", 1) for b in builds]
    if not builds or any(len(b) != 2 for b in builds):
        sys.exit(__doc__)
    logs = {name: [] for name, _ in builds}
    heads = set()
    with tempfile.TemporaryDirectory() as tmp:
        for r in range(rounds):
            for name, prog in builds:
                path = os.path.join(tmp, f"{name}-{r}.txt")
                env = dict(os.environ)
                if kind == "step":
                    env.update(QV_BENCH_STEPS=steps, QV_BENCH_STEP_LOG=path)
                    run([prog, f"--benchmark_filter=BM_SimulationStep/{enemies}/"], env)
                else:
                    env.update(QV_BENCH_FRAME_LOG=path, SDL_VIDEODRIVER="dummy")
                    run([prog, f"--benchmark_filter={bench_filter}"], env)
                with open(path) as f:
                    lines = f.read().split("\n")
                heads.add(lines[0])
                logs[name].append([float(x) for x in lines[1:] if x])
    if kind == "step":
        print("every play ended alike" if len(heads) == 1 else "the plays did not end alike: " + " | ".join(heads))
    first = None
    for name, runs in logs.items():
        n = min(len(x) for x in runs)
        fastest = [min(x[i] for x in runs) for i in range(n)]
        p50s = [pct(x, 0.5) for x in runs]
        his = [pct(x, hi) for x in runs]
        tag = f"p{int(hi * 100)}"
        line = (f"{name:12s} fastest run: p50 {pct(fastest, 0.5):8.2f} {tag} {pct(fastest, hi):8.2f} {unit}"
                f" | single runs: p50 {min(p50s):.2f}/{statistics.median(p50s):.2f}"
                f" {tag} {min(his):.2f}/{statistics.median(his):.2f} {unit} (min/median)")
        if first is None:
            first = fastest
        else:
            line += f" | each step against {builds[0][0]}: median ratio {statistics.median(b / a for a, b in zip(first, fastest)):.3f}"
        print(line)


if __name__ == "__main__":
    main(sys.argv[1:])
