#!/usr/bin/env python3
"""Times the first run after a pause against runs back to back.

    cold_run.py [--runs N] [--idle-runs N] [--pause SECONDS] FILE PROGRAM...

Each PROGRAM (a gapfind build, or any program that takes a value file's name
and prints its minimum gap) runs on FILE in fresh processes: first one
untimed round, so that the first timed run follows another as closely as
the rest do, then --runs rounds back to back, then --idle-runs rounds with a pause of --pause seconds
before each run, the programs taking turns in every round. A pause is what a
user's run usually follows; on a virtual machine whose balloon driver hands
free memory back to the host, memory that sat free for a second or two must
come back from the host first, which runs back to back never show.

For each program it prints the median wall time back to back, the slowest
run against that median, the median after a pause against it, and the
median and largest system time of each phase, where the cost of memory
shows. Every run's output must be the same, or it stops. Needs only
python3; make a value file with make_values.py. Timings on a busy machine
are noise: compare programs within one run.
"""

import argparse
import resource
import statistics
import subprocess
import sys
import time


def timed_run(program, path):
    """One fresh run: (output, wall seconds, system seconds)."""
    before = resource.getrusage(resource.RUSAGE_CHILDREN)
    start = time.perf_counter()
    done = subprocess.run([program, path], capture_output=True, check=False)
    wall = time.perf_counter() - start
    after = resource.getrusage(resource.RUSAGE_CHILDREN)
    if done.returncode != 0:
        sys.exit(f"{program} {path} failed: {done.stderr.decode(errors='replace')}")
    return done.stdout, wall, after.ru_stime - before.ru_stime


def rounds(programs, path, count, pause, outputs):
    """count rounds of every program in turn: {program: [(wall, sys)]}."""
    times = {program: [] for program in programs}
    for _ in range(count):
        for program in programs:
            if pause:
                time.sleep(pause)
            output, wall, system = timed_run(program, path)
            outputs.add(output)
            times[program].append((wall, system))
    return times


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--runs", type=int, default=21)
    parser.add_argument("--idle-runs", type=int, default=7)
    parser.add_argument("--pause", type=float, default=3.0)
    parser.add_argument("file")
    parser.add_argument("programs", nargs="+")
    args = parser.parse_args()

    outputs = set()
    rounds(args.programs, args.file, 1, 0, outputs)
    warm = rounds(args.programs, args.file, args.runs, 0, outputs)
    cold = rounds(args.programs, args.file, args.idle_runs, args.pause, outputs)
    if len(outputs) != 1:
        sys.exit(f"the runs printed different results: {sorted(outputs)}")

    print(f"{args.runs} runs back to back, {args.idle_runs} after "
          f"{args.pause:g} s idle; ms")
    print(f"{'program':40} {'median':>7} {'slowest/median':>15} "
          f"{'after idle/median':>18} {'sys warm':>9} {'sys idle':>9}")
    for program in args.programs:
        walls = [wall for wall, _ in warm[program]]
        median = statistics.median(walls)
        idle = statistics.median(wall for wall, _ in cold[program])
        sys_warm = [system for _, system in warm[program]]
        sys_cold = [system for _, system in cold[program]]
        print(f"{program[-40:]:40} {median * 1000:7.0f} "
              f"{max(walls) / median:15.2f} {idle / median:18.2f} "
              f"{statistics.median(sys_warm) * 1000:4.0f}/{max(sys_warm) * 1000:<4.0f} "
              f"{statistics.median(sys_cold) * 1000:4.0f}/{max(sys_cold) * 1000:<4.0f}")


if __name__ == "__main__":
    main()
