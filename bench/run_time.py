#!/usr/bin/env python3
"""Times a command as the kernel counts it: wall time, CPU time (user and
system, its child processes included) and peak resident memory.

    run_time.py REPETITIONS COMMAND [ARGUMENT...]

Runs the command REPETITIONS times (in a shell when it is a single argument
holding blanks, so that "a && b" times both) and prints one line of medians:
    wall_ms=W cpu_ms=C rss_mb=M
Exits with the command's status when a run fails.
"""
import os
import statistics
import subprocess
import sys
import time


def main():
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    reps = int(sys.argv[1])
    command = sys.argv[2:]
    shell = len(command) == 1 and " " in command[0]
    walls, cpus, rss = [], [], []
    for _ in range(reps):
        start = time.perf_counter()
        child = subprocess.Popen(command[0] if shell else command, shell=shell,
                                 stdout=subprocess.DEVNULL)
        _, status, usage = os.wait4(child.pid, 0)
        walls.append((time.perf_counter() - start) * 1000)
        if os.waitstatus_to_exitcode(status) != 0:
            print(f"run_time.py: {command} failed with status {status}", file=sys.stderr)
            sys.exit(os.waitstatus_to_exitcode(status) or 1)
        cpus.append((usage.ru_utime + usage.ru_stime) * 1000)
        rss.append(usage.ru_maxrss / 1024)
    print(f"wall_ms={statistics.median(walls):.1f} cpu_ms={statistics.median(cpus):.1f} "
          f"rss_mb={max(rss):.1f}")


if __name__ == "__main__":
    main()
