#!/usr/bin/env python3
"""Start-up and idle memory of the program beside a bare Qt Quick window.

Starts the program (to its login page) and the reference window alternately,
many rounds, on the X server of $DISPLAY. For each start: the wall-clock time
from launching the process to its first frame, then, after an idle pause, its
resident memory (VmRSS) and whether libmpv is mapped. Prints the medians side
by side with their ratio. Run it through startup.sh, which provides the
virtual X server.
"""
import os
import re
import statistics
import subprocess
import sys
import tempfile
import time

GOAL = 1.25


def start_once(cmd, env, idle_s):
    begin = time.time()
    proc = subprocess.Popen(cmd, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
    frame_ms = None
    try:
        for line in proc.stderr:
            m = re.match(r"first-frame-epoch-ms=(\d+)", line)
            if m:
                frame_ms = int(m.group(1)) - begin * 1000
                break
        if frame_ms is None:
            raise RuntimeError(f"{cmd[0]} showed no frame (exit {proc.wait()})")
        time.sleep(idle_s)
        with open(f"/proc/{proc.pid}/status") as f:
            rss_kb = int(re.search(r"VmRSS:\s+(\d+) kB", f.read()).group(1))
        with open(f"/proc/{proc.pid}/maps") as f:
            mpv = "libmpv" in f.read()
    finally:
        proc.terminate()
        try:
            proc.wait(10)
        except subprocess.TimeoutExpired:
            proc.kill()
            proc.wait()
    return frame_ms, rss_kb / 1024.0, mpv


def main():
    build = os.environ.get("NOXA_BUILD_DIR") or os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "build")
    rounds = int(sys.argv[1]) if len(sys.argv) > 1 else 10
    idle_s = float(os.environ.get("NOXA_BENCH_IDLE_S", "2"))
    programs = {
        "bare Qt Quick window": [os.path.join(build, "benchmarks", "noxa_bare_quick_window")],
        "Noxa login page": [os.path.join(build, "src", "noxa")],
    }
    with tempfile.TemporaryDirectory() as scratch:
        env = dict(os.environ)
        for key in ("XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"):
            env[key] = os.path.join(scratch, key.lower())
        env["NOXA_REPORT_FIRST_FRAME"] = "1"
        env.pop("NOXA_EXIT_AFTER_FIRST_FRAME", None)
        # Warm-up: the first start creates the settings and database files and
        # fills the page cache for both.
        for cmd in programs.values():
            start_once(cmd, env, 0.2)
        results = {name: [] for name in programs}
        names = list(programs)
        for r in range(rounds):
            # Alternate which goes first so neither always meets a busier machine.
            for name in names if r % 2 == 0 else reversed(names):
                results[name].append(start_once(programs[name], env, idle_s))
    ref, own = names
    print(f"{rounds} rounds each, alternating, idle reading after {idle_s:g} s (median; best in brackets)")
    print(f"{'measure':34} {ref:>22} {own:>22} {'ratio':>7} {'goal':>6}")
    for label, index, unit in (("process start to first frame", 0, "ms"), ("resident memory when idle", 1, "MiB")):
        a = [x[index] for x in results[ref]]
        b = [x[index] for x in results[own]]
        ma, mb = statistics.median(a), statistics.median(b)
        print(f"{label:34} {f'{ma:.0f} {unit} ({min(a):.0f})':>22} {f'{mb:.0f} {unit} ({min(b):.0f})':>22}"
              f" {mb / ma:>6.2f}x {GOAL:>5.2f}x")
    mapped = sum(1 for x in results[own] if x[2])
    print(f"libmpv mapped by the idle login page: {mapped} of {rounds} starts")


if __name__ == "__main__":
    main()
