#!/usr/bin/env python3
"""Times a command as the kernel counts it: wall time, CPU time (user and
system, its child processes included) and peak resident memory.

    run_time.py REPETITIONS COMMAND [ARGUMENT...]
    run_time.py --side-by-side REPETITIONS COMMAND_A COMMAND_B

Runs the command REPETITIONS times (in a shell when it is a single argument
holding blanks, so that "a && b" times both) and prints one line of medians:
    wall_ms=W cpu_ms=C rss_mb=M
With --side-by-side, runs two commands (each one argument, run by a shell)
in turn, A then B, REPETITIONS times, so that both meet the same load of a
busy machine, and prints a line for each. Exits with the command's status
when a run fails.
"""
import os
import statistics
import subprocess
import sys
import time


def run(command, figures):
    shell = len(command) == 1 and " " in command[0]
    start = time.perf_counter()
    child = subprocess.Popen(command[0] if shell else command, shell=shell,
                             stdout=subprocess.DEVNULL)
    _, status, usage = os.wait4(child.pid, 0)
    figures["wall"].append((time.perf_counter() - start) * 1000)
    if os.waitstatus_to_exitcode(status) != 0:
        print(f"run_time.py: {command} failed with status {status}", file=sys.stderr)
        sys.exit(os.waitstatus_to_exitcode(status) or 1)
    figures["cpu"].append((usage.ru_utime + usage.ru_stime) * 1000)
    figures["rss"].append(usage.ru_maxrss / 1024)


def report(figures):
    print(f"wall_ms={statistics.median(figures['wall']):.1f} "
          f"cpu_ms={statistics.median(figures['cpu']):.1f} rss_mb={max(figures['rss']):.1f}")


def main():
    pair = len(sys.argv) > 1 and sys.argv[1] == "--side-by-side"
    args = sys.argv[2:] if pair else sys.argv[1:]
    if len(args) < 2 or (pair and len(args) != 3):
        sys.exit(__doc__)
    reps = int(args[0])
    commands = [[a] for a in args[1:]] if pair else [args[1:]]
    figures = [{"wall": [], "cpu": [], "rss": []} for _ in commands]
    for _ in range(reps):
        for command, f in zip(commands, figures):
            run(command, f)
    for f in figures:
        report(f)


if __name__ == "__main__":
    main()
