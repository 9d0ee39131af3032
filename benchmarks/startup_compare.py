#!/usr/bin/env python3
"""Start-up and idle memory of the program beside a bare Qt Quick window.

Starts the program (to its login page) and the reference window alternately,
many rounds, on the X server of $DISPLAY. For each start: the wall-clock time
from launching the process to its first frame, then, after an idle pause, its
proportional memory (Pss of /proc/<pid>/smaps_rollup), its resident memory
(Rss) and whether libmpv is mapped.

Each round pairs one start of each, one right after the other, so both meet
the same machine load; the ratio is taken per pair. Printed for every
measure: each side's median, and the min, median and max of the paired
ratios. The median ratio is the figure held against the goal. Run it through
startup.sh, which provides the virtual X server.

NOXA_BENCH_MAPS=1 also lists the shared objects the program maps beyond the
reference's (from the last round), heaviest first by Pss.
"""
import os
import re
import statistics
import subprocess
import sys
import tempfile
import time

GOAL = 1.25
# Modules that only later pages or first uses need: the idle login page maps none.
LATE = ("libQt6Multimedia", "libpulse", "GraphicalEffects", "libQt6ShaderTools", "QtQuick/Dialogs", "libQt6QuickDialogs",
        "QtQuick/Controls")


def read_memory(pid):
    """Pss and Rss in MiB, and the mapped files with their Pss in KiB."""
    with open(f"/proc/{pid}/smaps_rollup") as f:
        text = f.read()
    pss = int(re.search(r"^Pss:\s+(\d+) kB", text, re.M).group(1)) / 1024.0
    rss = int(re.search(r"^Rss:\s+(\d+) kB", text, re.M).group(1)) / 1024.0
    files = {}
    current = None
    with open(f"/proc/{pid}/smaps") as f:
        for line in f:
            head = re.match(r"^[0-9a-f]+-[0-9a-f]+ \S+ \S+ \S+ \S+\s*(.*)$", line)
            if head:
                current = head.group(1).strip() or None
                continue
            m = re.match(r"^Pss:\s+(\d+) kB", line)
            if m and current and current.startswith("/"):
                files[current] = files.get(current, 0) + int(m.group(1))
    return pss, rss, files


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
        pss, rss, files = read_memory(proc.pid)
    finally:
        proc.terminate()
        try:
            proc.wait(10)
        except subprocess.TimeoutExpired:
            proc.kill()
            proc.wait()
    return {"frame": frame_ms, "pss": pss, "rss": rss, "files": files,
            "mpv": any("libmpv" in name for name in files),
            "late": sorted({mark for name in files for mark in LATE if mark in name})}


def spread(values):
    return min(values), statistics.median(values), max(values)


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
        # fills the page cache (and the shader caches) for both.
        for cmd in programs.values():
            start_once(cmd, env, 0.2)
        results = {name: [] for name in programs}
        names = list(programs)
        for r in range(rounds):
            # Alternate which goes first so neither always meets a busier machine.
            for name in names if r % 2 == 0 else reversed(names):
                results[name].append(start_once(programs[name], env, idle_s))
    ref, own = names
    try:
        load = os.getloadavg()
        load_text = f"load average {load[0]:.2f} {load[1]:.2f} {load[2]:.2f}, {os.cpu_count()} cores"
    except OSError:
        load_text = "load unknown"
    print(f"{rounds} paired rounds, alternating order, idle reading after {idle_s:g} s; {load_text}")
    print(f"{'measure':30} {'reference (median)':>20} {'Noxa (median)':>16} "
          f"{'ratio of pairs min/median/max':>30} {'goal':>6}")
    worst = 0.0
    for label, key, unit in (("process start to first frame", "frame", "ms"),
                             ("proportional memory (PSS) idle", "pss", "MiB"),
                             ("resident memory (RSS) idle", "rss", "MiB")):
        a = [x[key] for x in results[ref]]
        b = [x[key] for x in results[own]]
        lo, mid, hi = spread([y / x for x, y in zip(a, b)])
        if key != "rss":
            worst = max(worst, mid)
        goal = f"{GOAL:.2f}x" if key != "rss" else "-"
        print(f"{label:30} {f'{statistics.median(a):.0f} {unit}':>20} {f'{statistics.median(b):.0f} {unit}':>16} "
              f"{f'{lo:.2f}x / {mid:.2f}x / {hi:.2f}x':>30} {goal:>6}")
    mapped = sum(1 for x in results[own] if x["mpv"])
    print(f"libmpv mapped by the idle login page: {mapped} of {rounds} starts")
    late = sorted({mark for x in results[own] for mark in x["late"]})
    print(f"later pages' modules mapped by the idle login page: {', '.join(late) if late else 'none'}")
    print(f"goal (median ratio of start-up and PSS at most {GOAL:.2f}x): {'met' if worst <= GOAL else 'not met'}")
    if os.environ.get("NOXA_BENCH_MAPS"):
        theirs = results[ref][-1]["files"]
        extra = sorted(((kb, name) for name, kb in results[own][-1]["files"].items() if name not in theirs),
                       reverse=True)
        print(f"shared objects and files mapped beyond the reference's ({sum(kb for kb, _ in extra) / 1024:.1f} MiB PSS):")
        for kb, name in extra:
            print(f"  {kb:>7} KiB  {name}")


if __name__ == "__main__":
    main()
