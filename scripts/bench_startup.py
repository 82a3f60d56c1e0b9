#!/usr/bin/env python3
"""Start-up benchmark: the app to its first frame on a fresh home, beside a
minimal Qt Quick Controls window started the same way.

Runs both alternately (pairs), each in a fresh home under one virtual X
server, and reports the medians: the time from launch to the first rendered
frame (and the ratio app / baseline, target <= 1.3x), and the resident memory
once the app has settled (read --settle seconds after the first frame; the
default, 6.5 s, comes after the silent update check has loaded the network
stack), with the difference app - baseline in MB (target <= 40 MB).

    xvfb-run -a -s "-screen 0 1280x1024x24" scripts/bench_startup.py [--runs 9] [--bin build-rel/bin]
"""
import argparse
import os
import re
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
DEFAULT_BIN = os.path.join(os.path.dirname(HERE), "build", "bin")
FRAME = re.compile(r"Frame (rendered|prepared)")


def fresh_home():
    home = tempfile.mkdtemp(prefix="vantrel-bench-")
    for d in ("data", "config", "cache", "runtime", "tmp"):
        os.makedirs(os.path.join(home, d))
    os.chmod(os.path.join(home, "runtime"), 0o700)
    # Settings that keep the start-up's update check off the network, so runs compare alike.
    os.makedirs(os.path.join(home, "data", "Vantrel"))
    with open(os.path.join(home, "data", "Vantrel", "shared_preferences.json"), "w") as f:
        f.write('{"version": 6, "config": "{\\"appSettingProps\\": {\\"autoCheckUpdate\\": false}}"}')
    return home


def home_env(home):
    """The environment of an app run in `home`, a fresh home, drawn through X."""
    env = dict(os.environ)
    env.update({
        "HOME": home,
        "XDG_DATA_HOME": f"{home}/data",
        "XDG_CONFIG_HOME": f"{home}/config",
        "XDG_CACHE_HOME": f"{home}/cache",
        "XDG_RUNTIME_DIR": f"{home}/runtime",
        "TMPDIR": f"{home}/tmp",
        "QT_QPA_PLATFORM": "xcb",
    })
    return env


def rss_kib(pid):
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith("VmRSS:"):
                return int(line.split()[1])
    return 0


def run_once(program, settle):
    home = fresh_home()
    env = home_env(home)
    # Qt reports every rendered frame in this category.
    env["QT_LOGGING_RULES"] = "qt.scenegraph.time.renderloop=true"
    start = time.perf_counter()
    proc = subprocess.Popen([program], env=env, stderr=subprocess.PIPE, stdout=subprocess.DEVNULL, text=True)
    first_frame = None
    try:
        for line in proc.stderr:
            if FRAME.search(line):
                first_frame = time.perf_counter() - start
                break
        if first_frame is None:
            raise RuntimeError(f"{program} drew no frame")
        time.sleep(settle)
        rss = rss_kib(proc.pid)
    finally:
        proc.kill()
        proc.wait()
        shutil.rmtree(home, ignore_errors=True)
    return first_frame, rss


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--runs", type=int, default=9)
    parser.add_argument("--settle", type=float, default=6.5,
                        help="seconds after the first frame before memory is read (at least 6: the silent update "
                             "check loads the network stack 5 s after start)")
    parser.add_argument("--bin", default=DEFAULT_BIN, help="folder of vantrel and bench_minimal_window (default: build/bin)")
    args = parser.parse_args()
    if not os.environ.get("DISPLAY"):
        sys.exit("needs an X display: run it under xvfb-run")
    app = os.path.join(args.bin, "vantrel")
    baseline = os.path.join(args.bin, "bench_minimal_window")
    results = {"app": [], "baseline": []}
    # Both sides share the machine, but a loaded one stretches the fixed costs they share.
    load_before = os.getloadavg()
    run_once(baseline, 0.1)  # warm the file cache for both
    run_once(app, 0.1)
    for i in range(args.runs):
        # Alternate which starts first, so drift hits both alike.
        order = [("app", app), ("baseline", baseline)] if i % 2 == 0 else [("baseline", baseline), ("app", app)]
        for name, program in order:
            results[name].append(run_once(program, args.settle))
    med = {k: (statistics.median(t for t, _ in v), statistics.median(m for _, m in v)) for k, v in results.items()}
    load_after = os.getloadavg()
    print(f"runs: {args.runs} pairs, load average {load_before[0]:.1f} before, {load_after[0]:.1f} after")
    for name in ("app", "baseline"):
        t, m = med[name]
        print(f"{name:9s} first frame {t * 1000:7.1f} ms   resident {m / 1024:7.1f} MB")
    print(f"app vs baseline: first frame {med['app'][0] / med['baseline'][0]:.2f}x (target <= 1.3x), "
          f"resident {(med['app'][1] - med['baseline'][1]) / 1024:+.1f} MB (target <= 40 MB) after {args.settle:g} s")


if __name__ == "__main__":
    main()
